// Booking deliveries into stock on SQLite: one "In Lager buchen" (plan and transaction:
// offer price, variant price, stock row, journal row, the line's update) with 20,000
// variants in stock, and a mass booking of 1,000 lines with one stock row each in one
// transaction. Goal: the single booking under 30 ms (p95) with a constant statement count;
// the mass booking's statements grow linearly (the counter reports them per line).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "orders/lagerbuchung.h"
#include "parts/stock.h"
#include "qt_bench_main.h"

using namespace vorak;

namespace {

constexpr int kVariants = 20000;

// A failed statement ends the process with its SQL and error text, so no benchmark runs on a
// half-built database.
void run(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql)) qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

struct DeliveryDb {
    DeliveryDb() {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_delivery"));
        db.setDatabaseName(dir.filePath(QStringLiteral("delivery.sq3")));
        if (!db.open()) qFatal("open: %s", qPrintable(db.lastError().text()));
        // Both settings come before BEGIN, because SQLite does not change them inside a
        // transaction. With WAL and NORMAL a commit does not wait for a disk sync each time, which
        // the booking times depend on.
        run(db, "PRAGMA journal_mode=WAL");
        run(db, "PRAGMA synchronous=NORMAL");
        run(db, "CREATE TABLE bauteilvariante (ID INTEGER PRIMARY KEY, Bauteil_ID INTEGER, Art INTEGER, EPreis DOUBLE,"
                " BauteilVerwandt_ID INTEGER, Geloescht INTEGER)");
        run(db, "CREATE TABLE bauteilkiste (ID INTEGER PRIMARY KEY, Bauteil_ID INTEGER, BauteilVariante_ID INTEGER,"
                " Kiste_ID INTEGER, Menge DOUBLE, MengeV DOUBLE, Geloescht INTEGER, AendDatum DATETIME, IDGUID VARCHAR(38),"
                " IDGUIDT DOUBLE)");
        // With this index a stock row can be found by its variant without scanning all 20,000.
        run(db, "CREATE INDEX bauteilkiste_var ON bauteilkiste (BauteilVariante_ID)");
        run(db, "CREATE TABLE bauteiladr (ID INTEGER PRIMARY KEY, Adr_ID INTEGER, EPreis DOUBLE, EPreisM DOUBLE, MengeEP DOUBLE)");
        run(db, "CREATE TABLE bauteilbewegung (ID INTEGER PRIMARY KEY AUTOINCREMENT, Bauteil_ID INTEGER,"
                " BauteilVariante_ID INTEGER, BauteilKiste_ID INTEGER, Bestellen_ID INTEGER, Projekt_ID INTEGER,"
                " ProjektPos_ID INTEGER, UserName VARCHAR(50), ComputerName VARCHAR(50), PMMenge DOUBLE,"
                " Menge DOUBLE, EPreis DOUBLE, Datum DATETIME, AendDatum DATETIME, IDGUID VARCHAR(38),"
                " IDGUIDT DOUBLE, Fracht VARCHAR(50), Grund VARCHAR(200), Geloescht INTEGER)");
        run(db, "CREATE TABLE bestellen (ID INTEGER PRIMARY KEY, Lager_MengeVPESum DOUBLE, Status INTEGER, Lief_MengeVPE DOUBLE,"
                " BauteilKiste_ID INTEGER)");
        run(db, "BEGIN");
        // The recursive query yields x from 1 to kVariants inside SQLite, so each table is filled
        // by one statement. Variants 2 and 3 share part 2, as x / 2 + 1 is an integer division.
        const QString rows = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c WHERE x < %1) ").arg(kVariants);
        run(db, rows + "INSERT INTO bauteilvariante (ID, Bauteil_ID, Art, EPreis) SELECT x, x / 2 + 1, 0, 1.0 FROM c");
        run(db, rows + "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV) "
                       "SELECT x, x / 2 + 1, x, x % 50 + 1, 100, 0 FROM c");
        run(db, rows + "INSERT INTO bauteiladr (ID, Adr_ID, EPreis, EPreisM, MengeEP) SELECT x, 3, 20, 200, 10 FROM c");
        run(db, rows + "INSERT INTO bestellen (ID, Status) SELECT x, 2 FROM c");
        run(db, "COMMIT");
    }
    QTemporaryDir dir;
    QSqlDatabase db;
};

DeliveryDb& Db() {
    static DeliveryDb d;
    return d;
}

// The line is built from i alone and not read back from bestellen, so a repeated booking starts
// from the same line values. i must lie between 1 and kVariants, and the part formula must agree
// with the seeded rows.
TLagerBuchLine LineOf(int i) {
    TLagerBuchLine l;
    l.id = l.variantId = l.lief1Offer = i;
    l.bauteilId = i / 2 + 1;
    l.menge = 1e9;
    l.status = 2;
    l.useLief12 = 1;
    // The offer rows are seeded with 20, so the line brings a price that differs from the stored
    // one.
    l.lief1EPreis = 25;
    l.liefMengeVPE = 1;
    l.packSize = 10;
    return l;
}

// The plan is made first and then executed. The callback writes the order line from the result,
// through the same service, and captures s and l by reference, so both must live until the call
// has returned.
void Book(StockService& s, const TLagerBuchLine& l) {
    const TLagerBuchPlan plan = PlanLagerBuchung(s, l, {}, false);
    ExecuteLagerBuchung(s, l, plan, [&s, &l](const TLagerBuchResult& r) {
        s.exec(QStringLiteral("UPDATE bestellen SET Lager_MengeVPESum=:S, Status=:St, Lief_MengeVPE=NULL, BauteilKiste_ID=:K WHERE ID=") +
                   QString::number(l.id),
               {{QStringLiteral("S"), r.lagerSum}, {QStringLiteral("St"), r.status}, {QStringLiteral("K"), r.kisteId}});
    });
}

void BM_InLagerBuchen(benchmark::State& state) {
    StockService s(Db().db);
    qint64 statements = 0;
    s.setStatementHook([&statements](const QString&) { ++statements; });
    int i = 0;
    // The line number runs from 1 to 20,000 and then starts again at 1, so successive bookings
    // touch different variants.
    for (auto _ : state) Book(s, LineOf(i++ % kVariants + 1));
    state.counters["statements_per_booking"] = double(statements) / double(state.iterations());
}
// The function gets one value per repetition, already averaged over its iterations. With 5
// repetitions the index is 4 * 0.95 = 3.8, cut to 3: the fourth smallest. The input is const,
// hence the sorted copy.
BENCHMARK(BM_InLagerBuchen)->Unit(benchmark::kMillisecond)->ComputeStatistics("p95", [](const std::vector<double>& v) {
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s[size_t(double(s.size() - 1) * 0.95)];
})->Repetitions(5);

void BM_SichtbareInLagerBuchen(benchmark::State& state) {
    StockService s(Db().db);
    qint64 statements = 0;
    s.setStatementHook([&statements](const QString&) { ++statements; });
    const int lines = int(state.range(0));
    for (auto _ : state) {
        // The transaction is opened and committed within the timed loop, so the cost of the commit
        // is counted.
        StockTransaction t(s);
        for (int i = 1; i <= lines; ++i) Book(s, LineOf(i));
        t.commit();
    }
    // The total is divided by iterations and lines: 1,200 statements in 2 iterations of 100 lines
    // would give 6.
    state.counters["statements_per_line"] = double(statements) / double(state.iterations()) / lines;
}
// Two sizes make the growth visible: if it is linear, statements_per_line is about the same for
// 100 and 1,000.
BENCHMARK(BM_SichtbareInLagerBuchen)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

VORAK_QT_BENCHMARK_MAIN()
