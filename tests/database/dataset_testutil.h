#pragma once
// Helpers of the dataset tests: scratch SQLite files and server connections, a capture of
// executed statements and of the database log.
#include <QCoreApplication>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dblog.h"
#include "schema_testdb.h"
#include "testdb.h"
#include "testutil.h"

namespace vorak::dstest {

// Statements (kind Statement) a connection executes while the capture lives.
class Statements {
public:
    explicit Statements(TZConnection& c) : c_(c) {
        id_ = c.AddStatementListener([this](const QString& sql, StatementKind k) {
            if (k == StatementKind::Statement) list.push_back(sql);
            else transactions.push_back(sql);
        });
    }
    ~Statements() { c_.RemoveStatementListener(id_); }
    void clear() { list.clear(); transactions.clear(); }
    std::vector<QString> list, transactions;

private:
    TZConnection& c_;
    int id_;
};

struct Line {
    QString text;
    int kind;
    int colour;
};

class Log {
public:
    Log() { dblog::SetSink([this](const QString& t, int k, int c) { lines.push_back({t, k, c}); }); }
    ~Log() { dblog::SetSink({}); }
    bool has(const QString& t) const {
        for (const auto& l : lines)
            if (l.text == t) return true;
        return false;
    }
    std::vector<Line> lines;
};

// An open connection on a scratch database: SQLite file, or a database of its own on the
// loopback servers (dropped at the end).
struct Db {
    test::TempDir dir;
    std::unique_ptr<test::ScratchDb> scratch;  // server database; outlives conn
    std::unique_ptr<TZConnection> conn = std::make_unique<TZConnection>(QStringLiteral("dstest"));
    QStringList tables;  // dropped at the end

    ~Db() {
        if (conn->Connected()) {
            if (conn->InTransaction()) conn->Rollback();
            for (const QString& t : tables) {
                try {
                    conn->ExecSQL(QStringLiteral("DROP TABLE IF EXISTS ") + t);
                } catch (...) {
                }
            }
        }
    }
    // Unique table name on a shared server.
    QString table(const QString& base) {
        const QString t = base + QStringLiteral("_") + QUuid::createUuid().toString(QUuid::Id128).left(10);
        tables << t;
        return t;
    }
};

inline std::unique_ptr<Db> sqliteDb() {
    auto d = std::make_unique<Db>();
    d->conn->SetProtocol(QStringLiteral("sqlite-3"));
    d->conn->SetDatabase(d->dir.file(QStringLiteral("test.db")));
    d->conn->Connect();
    return d;
}

// Connects with the protocol names of a configuration ("postgresql-9", "MariaDB-10").
inline std::unique_ptr<Db> serverDb(const test::ServerParams& p) {
    auto d = std::make_unique<Db>();
    QString error;
    d->scratch = test::ScratchDb::server(p, &error);
    if (!d->scratch) throw EDatabaseError(QStringLiteral("cannot create a scratch database: ") + error);
    d->conn->SetProtocol(p.protocol == QLatin1String("postgresql") ? QStringLiteral("postgresql-9") : QStringLiteral("MariaDB-10"));
    d->conn->SetHostName(p.host);
    d->conn->SetPort(p.port);
    d->conn->SetDatabase(d->scratch->conn->Database());
    d->conn->SetUser(p.user);
    d->conn->SetPassword(p.password);
    d->conn->Connect();
    return d;
}

// An embedded Firebird file; nullptr (with error) when the engine is missing.
inline std::unique_ptr<Db> firebirdDb(QString* error) {
    auto d = std::make_unique<Db>();
    d->scratch = test::ScratchDb::firebird(d->dir.path(), error);
    if (!d->scratch) return nullptr;
    d->conn = std::move(d->scratch->conn);
    return d;
}

// Values of one field over all rows in view order (moves the dataset).
inline QStringList column(TDataSet& ds, const QString& field) {
    QStringList l;
    for (ds.First(); !ds.Eof(); ds.Next()) l << (ds.FieldByName(field)->IsNull() ? QStringLiteral("<null>") : ds.FieldByName(field)->AsString());
    return l;
}

}  // namespace vorak::dstest
