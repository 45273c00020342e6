// Stock bookings on a large SQLite file: 300,000 stock rows and 2,000,000 movements.
// Each iteration is one user action: the central check of an edited quantity, a "-1"/"+1"
// booking on a random row, or a transfer between two rows, transaction and journal
// row(s) included. The statement counter reports the statements per action.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

#include "parts/bewegung.h"
#include "parts/stock.h"

using namespace vorak;

namespace {

// Measures the stock service on a generated SQLite file in a temporary folder. The file is filled
// by SQL alone, with recursive queries that count up to the row numbers below, and is built before
// the first benchmark starts. All benchmarks work on this one database and change it, so each
// finds the bookings of those that ran before it. Every benchmark makes its own service on the
// shared connection; two of them hang a hook on it to count statements.
constexpr int kRows = 300000;
constexpr int kMovements = 2000000;

// A failing statement ends the process through qFatal, so no benchmark runs on a half-built
// database.
void run(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql)) qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

// The generated database, built once per process.
struct BigStock {
    BigStock() {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_stock"));
        db.setDatabaseName(dir.filePath(QStringLiteral("stock.sq3")));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open()) qFatal("open: %s", qPrintable(db.lastError().text()));
        // SQLite cannot switch to WAL inside a transaction, so this stands before the BEGIN.
        run(db, "PRAGMA journal_mode=WAL");
        run(db, "PRAGMA synchronous=NORMAL");
        run(db, "CREATE TABLE bauteilvariante (ID INTEGER PRIMARY KEY AUTOINCREMENT, Bauteil_ID INTEGER, Art INTEGER,"
                " BauteilVerwandt_ID INTEGER, Geloescht INTEGER)");
        run(db, "CREATE TABLE bauteilkiste (ID INTEGER PRIMARY KEY AUTOINCREMENT, Bauteil_ID INTEGER,"
                " BauteilVariante_ID INTEGER, Kiste_ID INTEGER, Foto_ID INTEGER, Projekt_ID INTEGER,"
                " Bezeichnung VARCHAR(100), Menge DOUBLE, MengeV DOUBLE, MengeMin DOUBLE, Status INTEGER,"
                " Einzel INTEGER, Lagernr VARCHAR(40), Info VARCHAR(200), IDGUID VARCHAR(38), IDGUIDT DOUBLE,"
                " Geloescht INTEGER, AendDatum DATETIME)");
        run(db, "CREATE INDEX bauteilkiste_var ON bauteilkiste (BauteilVariante_ID)");
        run(db, "CREATE TABLE bauteilbewegung (ID INTEGER PRIMARY KEY AUTOINCREMENT, Bauteil_ID INTEGER,"
                " BauteilVariante_ID INTEGER, BauteilKiste_ID INTEGER, Bestellen_ID INTEGER, Projekt_ID INTEGER,"
                " ProjektPos_ID INTEGER, UserName VARCHAR(50), ComputerName VARCHAR(50), PMMenge DOUBLE,"
                " Menge DOUBLE, EPreis DOUBLE, Datum DATETIME, AendDatum DATETIME, IDGUID VARCHAR(38),"
                " IDGUIDT DOUBLE, Fracht VARCHAR(50), Grund VARCHAR(200), Geloescht INTEGER)");
        run(db, "CREATE INDEX bauteilbewegung_bauteil ON bauteilbewegung (Bauteil_ID)");
        run(db, "BEGIN");
        // The counter x runs from 1 to 300,000 and equals the ID the new table assigns. The
        // divisions are integer divisions: x = 7 gives part 3, variant 4 and box 8. The percent
        // sign before 50 is followed by a blank, so arg() does not take it for a place marker.
        run(db, QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c WHERE x < %1)"
                               " INSERT INTO bauteilkiste (Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV,"
                               " Status, Info) SELECT x / 3 + 1, x / 2 + 1, x % 50 + 1, 1000000, 0, 0, 'Info' FROM c")
                    .arg(kRows));
        // The doubled percent signs become single ones in the last replace, after arg() has filled
        // %1 and %2. With 2,000,000 movements over 300,000 rows, each stock row gets six or seven
        // of them.
        run(db, QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c WHERE x < %1)"
                               " INSERT INTO bauteilbewegung (Bauteil_ID, BauteilVariante_ID, BauteilKiste_ID,"
                               " UserName, PMMenge, Menge, Datum, AendDatum, IDGUIDT) SELECT x %% %2 / 3 + 1,"
                               " x %% %2 / 2 + 1, x %% %2 + 1, 'bench', 1, x, '2026-01-01T00:00:00', "
                               "'2026-01-01T00:00:00', 46023 FROM c")
                    .arg(kMovements)
                    .arg(kRows)
                    .replace(QStringLiteral("%%"), QStringLiteral("%")));
        run(db, "COMMIT");
    }
    QTemporaryDir dir;
    QSqlDatabase db;
};

// The local static builds the database at the first call and returns the same object afterwards.
BigStock& big() {
    static BigStock b;
    return b;
}

// bounded() gives 0 to 299,999, so the added 1 hits exactly the IDs 1 to 300,000.
qint64 randomRow() { return 1 + QRandomGenerator::global()->bounded(kRows); }

void BM_StockBooking_CentralCheck(benchmark::State& state) {
    StockService s(big().db);
    int statements = 0;
    s.setStatementHook([&](const QString&) { ++statements; });
    int actions = 0;
    for (auto _ : state) {
        const qint64 id = randomRow();
        StockRowEdit e;
        e.id = id;
        // The old quantity is the one the generator wrote, so each check sees a change by one
        // piece.
        e.mengeOld = 1000000;
        e.values = {{"ID", id}, {"Menge", 999999.0}, {"Info", "geändert"}, {"Status", 0}};
        // A check that writes no journal row would make the timing meaningless, so it is reported
        // as an error.
        if (!s.checkPost(e).journalled) state.SkipWithError("no journal row written");
        ++actions;
    }
    state.counters["statements_per_check"] = double(statements) / actions;  // BEGIN and COMMIT included
}
BENCHMARK(BM_StockBooking_CentralCheck)->Unit(benchmark::kMillisecond);

void BM_StockBooking_MinusPlusOne(benchmark::State& state) {
    StockService s(big().db);
    int n = 0;
    // The sign alternates, beginning with -1, so the total stock drifts by at most one piece
    // however many iterations run.
    for (auto _ : state) s.book(randomRow(), (n++ % 2) ? 1.0 : -1.0);
}
BENCHMARK(BM_StockBooking_MinusPlusOne)->Unit(benchmark::kMillisecond);

void BM_StockBooking_Transfer(benchmark::State& state) {
    StockService s(big().db);
    StockButtons buttons(s);
    int statements = 0;
    s.setStatementHook([&](const QString&) { ++statements; });
    int actions = 0;
    for (auto _ : state) {
        const qint64 a = randomRow();
        // The target is the next row, and the last row wraps round to row 1, so source and target
        // always differ.
        const qint64 b = a == kRows ? 1 : a + 1;
        buttons.transfer(a, b, 1, QStringLiteral("von: Bench"));
        ++actions;
    }
    state.counters["statements_per_transfer"] = double(statements) / actions;
}
BENCHMARK(BM_StockBooking_Transfer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Building here keeps the generation out of the first benchmark's time. It comes after the
    // application object, which Qt's SQL drivers need.
    big();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
