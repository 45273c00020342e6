#pragma once
// The few tables the barcode numbers and the label dialog read, created by hand on a
// scratch database (SQLite file or a loopback server): types, parts, variants, stock
// places, boxes, single devices and settings.
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <QStringList>
#include <memory>

#include "../database/schema_testdb.h"
#include "foundation/uErrMessages.h"

namespace vorak::test {

inline void CreateLabelTables(ScratchDb& db) {
    QString id = QStringLiteral("ID INTEGER PRIMARY KEY");
    if (db.type == dbtPostgreSQL) id = QStringLiteral("ID SERIAL PRIMARY KEY");
    if (db.type == dbtMySQL) id = QStringLiteral("ID INT AUTO_INCREMENT PRIMARY KEY");
    const QString dt = db.type == dbtPostgreSQL ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATETIME");
    const QStringList tables = {
        QStringLiteral("tree_typ (%1, ID_ID INTEGER, Bezeichnung VARCHAR(100), BarFormat VARCHAR(40))"),
        QStringLiteral("bauteil (%1, tree_typ_ID INTEGER, Bezeichnung VARCHAR(100))"),
        QStringLiteral("gehause (%1, Bezeichnung VARCHAR(100))"),
        QStringLiteral("bauteilvariante (%1, Bauteil_ID INTEGER, Gehause_ID INTEGER, Bezeichnung VARCHAR(100), "
                       "ArtikelNr VARCHAR(40), Barcode VARCHAR(40))"),
        QStringLiteral("kiste (%1, Bezeichnung VARCHAR(100), ParEtikett VARCHAR(150))"),
        QStringLiteral("bauteilkiste (%1, Kiste_ID INTEGER, Bauteil_ID INTEGER, BauteilVariante_ID INTEGER, "
                       "LagerNr VARCHAR(20), LagerPosX INTEGER, LagerPosY INTEGER, LagerPosZ INTEGER, Barcode VARCHAR(40))"),
        QStringLiteral("projekteinzel (%1, Projekt_ID INTEGER, Bauteil_ID INTEGER, BauteilVariante_ID INTEGER, "
                       "Barcode VARCHAR(40))"),
        QStringLiteral("param (%1, ParNr INTEGER, ParName VARCHAR(40), ValInt INTEGER, ValFloat DOUBLE PRECISION, "
                       "ValText VARCHAR(250), AendDatum %2)"),
    };
    for (const QString& t : tables) {
        QSqlQuery q(db.conn->Handle());
        if (!q.exec(QStringLiteral("CREATE TABLE ") + QString(t).replace(QStringLiteral("%1"), id).replace(QStringLiteral("%2"), dt)))
            throw Exception(QStringLiteral("fixture: ") + q.lastError().text());
    }
}

// Runs statements on the fixture; throws on the first failure.
inline void ExecAll(ScratchDb& db, const QStringList& statements) {
    for (const QString& s : statements) {
        QSqlQuery q(db.conn->Handle());
        if (!q.exec(s)) throw Exception(QStringLiteral("fixture: ") + s + QStringLiteral(": ") + q.lastError().text());
    }
}

// The log lines written through WriteLog for its lifetime.
class LogLines {
public:
    LogLines() {
        SetLogHook([this](const QString& m, int, TColor) { lines << m; });
    }
    ~LogLines() { SetLogHook([](const QString&, int, TColor) {}); }  // quiet, not into a day file
    QStringList lines;
};

// The log lines of the optional library's loader stay in the test, not in a day file.
class QuietLog : public ::testing::Environment {
public:
    void SetUp() override { SetLogHook([](const QString&, int, TColor) {}); }
    void TearDown() override { SetLogHook({}); }
};

}  // namespace vorak::test
