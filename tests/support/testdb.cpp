/*
 * Turns one colon-separated environment variable per database kind into server parameters and
 * reports whether the run is in CI.
 */
#include "testdb.h"

#include <QStringList>

namespace vorak::test {

bool inCI() { return qEnvironmentVariable("CI") == QLatin1String("true"); }

std::optional<ServerParams> testServer(const QString& kind) {
    const char* var = kind == QLatin1String("postgresql") ? "VORAK_TEST_PG" : "VORAK_TEST_MYSQL";
    const QString v = qEnvironmentVariable(var);
    const QStringList p = v.split(QLatin1Char(':'));
    // An unset variable splits into one empty part, so it ends here too.
    if (p.size() != 5) return std::nullopt;
    ServerParams s;
    s.protocol = kind;
    s.host = p[0];
    s.port = p[1].toInt();
    s.database = p[2];
    s.user = p[3];
    s.password = p[4];
    return s;
}

}  // namespace vorak::test
