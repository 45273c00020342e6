#pragma once
// Test database servers. scripts/test starts PostgreSQL and MariaDB on loopback and
// exports their parameters; tests that need a server ask for it here. Outside CI a
// missing server skips the test; in CI (CI=true) it fails it.
#include <QString>
#include <optional>

namespace vorak::test {

struct ServerParams {
    QString protocol;  // "postgresql" or "mariadb"
    QString host;
    int port = 0;
    QString database;
    QString user;
    QString password;
};

// kind: "postgresql" or "mariadb"; reads VORAK_TEST_PG / VORAK_TEST_MYSQL
// ("host:port:database:user:password").
std::optional<ServerParams> testServer(const QString& kind);
bool inCI();

}  // namespace vorak::test

// Use at the top of a test body: yields the server parameters or skips/fails.
#define VORAK_REQUIRE_SERVER(var, kind)                                                         \
    auto var##_opt = ::vorak::test::testServer(kind);                                           \
    if (!var##_opt) {                                                                           \
        if (::vorak::test::inCI()) FAIL() << "test server " << kind << " not available in CI"; \
        GTEST_SKIP() << "test server " << kind << " not available";                             \
    }                                                                                           \
    const ::vorak::test::ServerParams& var = *var##_opt
