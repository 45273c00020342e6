#pragma once
// Scratch databases for the schema tests: an SQLite file in a temporary directory, or a
// fresh database on the loopback PostgreSQL / MariaDB test server (created for the test
// and dropped afterwards, so parallel tests never see each other's tables).
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QFileInfo>
#include <QProcess>
#include <QUuid>
#include <memory>
#include <vector>

#include "database/connection.h"
#include "database/dblog.h"
#include "database/dialect.h"
#include "tablerows.h"
#include "testdb.h"
#include "testutil.h"

namespace vorak::test {

struct CapturedLine {
    QString text;
    int kind;
    int colour;
};

// Captures the database layer's log lines for its lifetime.
class LogCapture {
public:
    LogCapture() {
        dblog::SetSink([this](const QString& t, int k, int c) { lines.push_back({t, k, c}); });
    }
    ~LogCapture() { dblog::SetSink({}); }
    bool has(const QString& text) const {
        for (const auto& l : lines)
            if (l.text == text) return true;
        return false;
    }
    const CapturedLine* find(const QString& text) const {
        for (const auto& l : lines)
            if (l.text == text) return &l;
        return nullptr;
    }
    int countStartingWith(const QString& prefix) const {
        int n = 0;
        for (const auto& l : lines)
            if (l.text.startsWith(prefix)) ++n;
        return n;
    }
    std::vector<CapturedLine> lines;
};

class ScratchDb {
public:
    ~ScratchDb() {
        conn.reset();
        if (!adminName_.isEmpty()) {
            {
                QSqlDatabase admin = QSqlDatabase::database(adminName_);
                QSqlQuery q(admin);
                q.exec((type == dbtPostgreSQL ? QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                                              : QStringLiteral("DROP DATABASE IF EXISTS %1"))
                           .arg(dbName_));
                admin.close();
            }
            QSqlDatabase::removeDatabase(adminName_);
        }
    }

    static std::unique_ptr<ScratchDb> sqlite(const QString& file) {
        auto s = std::unique_ptr<ScratchDb>(new ScratchDb);
        s->type = dbtSQLite;
        s->conn = std::make_unique<TZConnection>(uniqueName());
        s->conn->SetProtocol(QStringLiteral("sqlite-3"));
        s->conn->SetDatabase(file);
        s->conn->Connect();
        return s;
    }

    // kind "postgresql" or "mariadb"; returns nullptr (with error) when the server refuses.
    static std::unique_ptr<ScratchDb> server(const ServerParams& p, QString* error) {
        auto s = std::unique_ptr<ScratchDb>(new ScratchDb);
        const bool pg = p.protocol == QLatin1String("postgresql");
        s->type = pg ? dbtPostgreSQL : dbtMySQL;
        s->dbName_ = QStringLiteral("vks_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        s->adminName_ = uniqueName();
        {
            QSqlDatabase admin = QSqlDatabase::addDatabase(pg ? QStringLiteral("QPSQL") : QStringLiteral("QMYSQL"), s->adminName_);
            admin.setHostName(p.host);
            admin.setPort(p.port);
            admin.setDatabaseName(p.database);
            admin.setUserName(p.user);
            admin.setPassword(p.password);
            if (!admin.open()) {
                *error = admin.lastError().text();
                return nullptr;
            }
            QSqlQuery q(admin);
            if (!q.exec(QStringLiteral("CREATE DATABASE ") + s->dbName_)) {
                *error = q.lastError().text();
                return nullptr;
            }
        }
        s->conn = std::make_unique<TZConnection>(uniqueName());
        s->conn->SetProtocol(pg ? QStringLiteral("postgresql") : QStringLiteral("mysql"));
        s->conn->SetUserTypeIndex(s->type);
        s->conn->SetHostName(p.host);
        s->conn->SetPort(p.port);
        s->conn->SetDatabase(s->dbName_);
        s->conn->SetUser(p.user);
        s->conn->SetPassword(p.password);
        s->conn->Connect();
        return s;
    }

    // A Firebird database file in dir, created with isql-fb and opened through the embedded
    // engine (no host). nullptr (with error) when the engine or the tool is missing.
    static std::unique_ptr<ScratchDb> firebird(const QString& dir, QString* error) {
        const QString file = dir + QStringLiteral("/schema.fdb");
        QProcess isql;
        isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q")});
        if (!isql.waitForStarted(10000)) {
            *error = QStringLiteral("isql-fb not available");
            return nullptr;
        }
        isql.write(QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;\n").arg(file).toUtf8());
        isql.closeWriteChannel();
        isql.waitForFinished(30000);
        if (!QFileInfo::exists(file)) {
            *error = QStringLiteral("isql-fb could not create the database: ") + QString::fromLocal8Bit(isql.readAllStandardError());
            return nullptr;
        }
        auto s = std::unique_ptr<ScratchDb>(new ScratchDb);
        s->type = dbtFirebird;
        s->conn = std::make_unique<TZConnection>(uniqueName());
        s->conn->SetProtocol(QStringLiteral("firebird-3.0"));
        s->conn->SetUserTypeIndex(dbtFirebird);
        s->conn->SetDatabase(file);
        s->conn->SetUser(QStringLiteral("SYSDBA"));
        s->conn->SetClientCodepage(QStringLiteral("UTF8"));
        try {
            s->conn->Connect();
        } catch (const std::exception& e) {
            *error = QString::fromUtf8(e.what());
            return nullptr;
        }
        return s;
    }

    // A second connection to the same database (own transactions).
    std::unique_ptr<TZConnection> second() const {
        auto c = std::make_unique<TZConnection>(uniqueName());
        c->SetProtocol(conn->Protocol());
        c->SetUserTypeIndex(conn->UserTypeIndex());
        c->SetHostName(conn->HostName());
        c->SetPort(conn->Port());
        c->SetDatabase(conn->Database());
        c->SetUser(conn->User());
        c->SetPassword(conn->Password());
        c->Connect();
        return c;
    }

    // Runs a statement directly on the driver; returns the first column of every row.
    QStringList column(const QString& sql) {
        QSqlQuery q(conn->Handle());
        QStringList out;
        if (!q.exec(sql)) {
            out << (QStringLiteral("<error> ") + q.lastError().text());
            return out;
        }
        while (q.next()) out << q.value(0).toString();
        return out;
    }
    bool exec(const QString& sql) {
        QSqlQuery q(conn->Handle());
        return q.exec(sql);
    }

    int type = dbtSQLite;
    std::unique_ptr<TZConnection> conn;

private:
    ScratchDb() = default;
    static QString uniqueName() { return QStringLiteral("schema_") + QUuid::createUuid().toString(QUuid::Id128); }
    QString adminName_;
    QString dbName_;
};

// A scratch database of one engine for a test run over all of them: "sqlite" (the file
// sqliteName in dir), "firebird" (embedded, in dir) or a test server ("postgresql",
// "mariadb"). Without it, problem says why; inCI() tells whether that fails the test.
struct EngineScratch {
    std::unique_ptr<ScratchDb> db;
    std::string problem;
};
inline EngineScratch OpenEngineScratch(const QString& kind, const TempDir& dir, const char* sqliteName) {
    EngineScratch e;
    QString error;
    if (kind == QLatin1String("sqlite")) {
        e.db = ScratchDb::sqlite(dir.file(QLatin1String(sqliteName)));
    } else if (kind == QLatin1String("firebird")) {
        e.db = ScratchDb::firebird(dir.path(), &error);
    } else if (const auto p = testServer(kind)) {
        e.db = ScratchDb::server(*p, &error);
    } else {
        error = QStringLiteral("test server ") + kind + QStringLiteral(" not available");
    }
    if (!e.db) e.problem = error.toStdString();
    return e;
}

}  // namespace vorak::test

// Body line of a SetUp: db := the engine's scratch database, or the test is skipped (failed in CI).
#define VORAK_OPEN_ENGINE(db, kind, dir, sqliteName)                                      \
    do {                                                                                 \
        auto engine_ = ::vorak::test::OpenEngineScratch(kind, dir, sqliteName);          \
        if (!engine_.db) {                                                               \
            if (::vorak::test::inCI()) FAIL() << engine_.problem;                        \
            GTEST_SKIP() << engine_.problem;                                             \
        }                                                                                \
        db = std::move(engine_.db);                                                      \
    } while (0)

// Body line: yields a ScratchDb on the named test server or skips/fails the test.
#define SCHEMA_SCRATCH_SERVER(var, kind)                                                     \
    VORAK_REQUIRE_SERVER(var##_params, kind);                                            \
    QString var##_error;                                                                 \
    auto var = ::vorak::test::ScratchDb::server(var##_params, &var##_error);             \
    ASSERT_TRUE(var) << "cannot create a scratch database: " << var##_error.toStdString()

// Body line: a ScratchDb on an embedded Firebird file in tempdir; skips outside CI when
// the engine is missing, fails in CI.
#define SCHEMA_SCRATCH_FIREBIRD(var, tempdir)                                                     \
    QString var##_error;                                                                        \
    auto var = ::vorak::test::ScratchDb::firebird((tempdir).path(), &var##_error);              \
    if (!var) {                                                                                 \
        if (::vorak::test::inCI()) FAIL() << "Firebird not available in CI: " << var##_error.toStdString(); \
        GTEST_SKIP() << "Firebird not available: " << var##_error.toStdString();                \
    }

// SetUp line: fills db (a std::unique_ptr<ScratchDb>) on the engine kind names: "sqlite" (the
// file fileName in tempdir), "firebird" (as above) or a test server ("postgresql", "mysql").
#define SCHEMA_SCRATCH_ENGINE(db, kind, tempdir, fileName)                                      \
    do {                                                                                       \
        if (QLatin1String(kind) == QLatin1String("sqlite")) {                                   \
            db = ::vorak::test::ScratchDb::sqlite((tempdir).file(QStringLiteral(fileName)));    \
        } else if (QLatin1String(kind) == QLatin1String("firebird")) {                          \
            SCHEMA_SCRATCH_FIREBIRD(engine_db_, tempdir);                                       \
            db = std::move(engine_db_);                                                         \
        } else {                                                                                \
            SCHEMA_SCRATCH_SERVER(engine_db_, kind);                                            \
            db = std::move(engine_db_);                                                         \
        }                                                                                       \
    } while (false)

#include "database/alter.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/queryfactory.h"
#include "database/tabledefs.h"

namespace vorak::test {

// Creates the listed tables (all but mp3 when empty) from their rewritten definitions.
inline void createTables(ScratchDb& s, QStringList names = {}) {
    if (names.isEmpty())
        for (const TableDef& t : TableDefs())
            if (!t.optional) names << t.tableName();
    std::unique_ptr<TZQuery> q(CreateQuery(s.conn.get()));
    for (const QString& n : names) {
        q->SQL().SetText(NeutralCreateSQL(*FindTableDef(n)));
        if (ChgQueryCreateSQL(*q, n, s.type)) ExecQuerySQL(*q);
    }
}

// Module quotes as the version check sets them for a type.
struct ScopedQuotes {
    explicit ScopedQuotes(int type) : open(QuoteOpen), close(QuoteClose) {
        const QString q = type == dbtSQLite || type == dbtMySQL ? QStringLiteral("`")
                          : IsMsSQLFamily(type)                 ? QStringLiteral("[")
                                                                : QStringLiteral("\"");
        std::tie(QuoteOpen, QuoteClose) = QuotePair(q);
    }
    ~ScopedQuotes() {
        QuoteOpen = open;
        QuoteClose = close;
    }
    QString open, close;
};

}  // namespace vorak::test
