/*
 * Sets up a connected database and neutral web settings before a test and undoes both afterwards.
 * Two callbacks installed in SetUp append to the log and statements members, which a test reads
 * directly or through logTexts and colorOf. Both callbacks hold a pointer to the fixture, so
 * TearDown detaches them before the object goes away.
 */
#pragma once
// The web tests' surroundings: the program's connection on an SQLite file with the settings
// table, the fake server's CA trusted, log lines and statements captured, the distributor
// records and endpoints back to their start afterwards.
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

#include "database/connection.h"
#include "fakehttpserver.h"
#include "foundation/uErrMessages.h"
#include "techdata/httpclient.h"
#include "techdata/webabfrage.h"
#include "testutil.h"

namespace vorak::test {

struct LoggedLine {
    QString text;
    TColor color;
};

class WebTest : public ::testing::Test {
protected:
    void SetUp() override {
        DB().SetProtocol(QStringLiteral("sqlite-3"));
        DB().SetDatabase(dir_.file(QStringLiteral("web.sq3")));
        DB().Connect();
        DB().ExecSQL(QStringLiteral("CREATE TABLE param (ID INTEGER PRIMARY KEY, ParNr INTEGER, ParName VARCHAR(50), "
                                    "ValText VARCHAR(250), ValInt INTEGER, ValMemo TEXT, ValFloat DOUBLE PRECISION, "
                                    "AendDatum TIMESTAMP)"));
        // Added after the CREATE TABLE above, so that statement doesn't show up in statements.
        listener_ = DB().AddStatementListener([this](const QString& sql, StatementKind) { statements << sql; });
        SetLogHook([this](const QString& text, int, TColor color) { log.push_back({text, color}); });
        SetHttpSslConfiguration(FakeHttpServer::clientSsl());
        ResetWebshop();
        WebEndpoints() = TWebEndpoints();
        SSLAvailable = true;
    }
    void TearDown() override {
        SetLogHook({});
        SetHttpSslConfiguration(std::nullopt);
        ResetWebshop();
        WebEndpoints() = TWebEndpoints();
        // Uses the id that AddStatementListener returned; removed before Disconnect, while the
        // fixture is still alive.
        DB().RemoveStatementListener(listener_);
        DB().Disconnect();
    }
    QStringList logTexts() const {
        QStringList out;
        for (const auto& l : log) out << l.text;
        return out;
    }
    // The first line with exactly this text decides. A text that was not logged gives 0, the same
    // as a line logged with color 0.
    TColor colorOf(const QString& text) const {
        for (const auto& l : log)
            if (l.text == text) return l.color;
        return 0;
    }

    TempDir dir_;
    std::vector<LoggedLine> log;
    QStringList statements;
    int listener_ = 0;
};

}  // namespace vorak::test
