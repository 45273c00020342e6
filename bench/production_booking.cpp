// Production booking on the generated parts database (bench/parts_page_db.h) plus 200
// variants, each with one stock row that covers its line, and a project of 200 positions
// over them. BM_ProductionBooking: the 200 lines planned and applied in one transaction;
// BM_PositionBooking: one position planned and booked from its selected row. The
// statement counter reports the statements per iteration.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "parts/stock.h"
#include "parts_page_db.h"
#include "projects/data/posbooking.h"
#include "projects/data/prodstock.h"
#include "projects/data/production.h"
#include "foundation/clock.h"
#include "qt_bench_main.h"

using namespace vorak;

namespace {

// The three benchmarks share one static ProductionDb and commit what they book, so stock rows
// change from iteration to iteration and a later benchmark starts from what the earlier ones left.
// Planning works out the bookings from the connection and the lines, and applying writes them
// through a StockService on the same connection. The fixture's lines and rows lists run in
// parallel: entry i of one belongs to entry i of the other.
constexpr int kLines = 200;

struct ProductionDb {
    ProductionDb() : conn(QStringLiteral("bench_production")) {
        bench::ConnectPartsDbCopy(conn, QCoreApplication::applicationDirPath(), dir.filePath(QStringLiteral("production.sq3")));
        auto scalar = [this](const QString& sql) { return bench::ScalarOf(conn, sql); };
        // All new variants hang on this one existing part, so the database must hold at least one.
        part = scalar(QStringLiteral("SELECT MIN(ID) FROM bauteil"));
        qint64 variant = scalar(QStringLiteral("SELECT MAX(ID) FROM bauteilvariante")) + 1;
        qint64 row = scalar(QStringLiteral("SELECT MAX(ID) FROM bauteilkiste")) + 1;
        qint64 pos = scalar(QStringLiteral("SELECT MAX(ID) FROM projektpos")) + 1;
        TransactionGuard tx(conn);
        projekt = bench::AddBenchProject(conn, 1);
        // The three IDs advance together with i, so a line's variant, stock row and position are
        // found at the same offset from their first numbers.
        for (int i = 0; i < kLines; ++i, ++variant, ++row, ++pos) {
            conn.ExecSQL(QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID, Art, Bezeichnung) VALUES (%1, %2, 0, 'P%3')")
                             .arg(variant)
                             .arg(part)
                             .arg(i));
            // The amount is large because the library chooses the number of iterations: at 2
            // pieces a booking, one row lasts for 500,000,000 of them.
            conn.ExecSQL(QStringLiteral("INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Status, Menge, MengeV)"
                                        " VALUES (%1, %2, %3, 0, 1000000000, 0)")
                             .arg(row)
                             .arg(part)
                             .arg(variant));
            conn.ExecSQL(QStringLiteral("INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung,"
                                        " Menge, Status, Verwandt) VALUES (%1, %2, %3, %4, 'P%5', 2, 0, 0)")
                             .arg(pos)
                             .arg(projekt)
                             .arg(part)
                             .arg(variant)
                             .arg(i));
            // Repeats the IDs and the amount of 2 just inserted, so the benchmarks need not read
            // the positions back.
            lines << TPPosMenge(int(projekt), int(pos), int(part), int(variant), 2, false, 0);
            rows << row;
        }
        tx.Commit();
    }
    // Comes before conn so that it is destroyed after it, once the connection no longer needs the
    // file.
    QTemporaryDir dir;
    TZConnection conn;
    qint64 projekt = 0, part = 0;
    QList<TPPosMenge> lines;
    QList<qint64> rows;
};

ProductionDb& Db() {
    static ProductionDb db;
    return db;
}

void BM_ProductionBooking(benchmark::State& state) {
    ProductionDb& db = Db();
    StockService stock(db.conn);
    // Created after the StockService and the fixture, so their statements stay out of the count.
    bench::StatementCounter c(db.conn);
    int planned = 0;
    for (auto _ : state) {
        // A fresh copy per iteration keeps db.lines as the fixture made it, whatever planning does
        // with its list. The cost of the copy is part of the time.
        QList<TPPosMenge> lines = db.lines;
        // Opened before planning, so the reads of the plan and the writes that follow from it
        // share one transaction.
        StockTransaction t(stock);
        const ProdPlan plan = planProduction(db.conn, lines, ProdContext{}, false);
        applyProduction(stock, plan);
        t.commit();
        planned = int(plan.rows.size());
    }
    state.counters["lines"] = kLines;
    state.counters["rows_booked"] = planned;
    state.counters["statements"] = double(c.n) / double(state.iterations());
}
BENCHMARK(BM_ProductionBooking)->Unit(benchmark::kMillisecond);

void BM_PositionBooking(benchmark::State& state) {
    ProductionDb& db = Db();
    StockService stock(db.conn);
    const TPPosMenge& line = db.lines.first();
    PosBookingInput in;
    in.positionId = line.ProjektPos_ID;
    in.projektId = line.Projekt_ID;
    in.bauteilId = line.BID;
    in.variantId = line.VID;
    in.menge = 2;
    in.mengeOffen = 1;
    // Must be the stock row of the same variant as the line above; both are entry 0 of their
    // lists.
    in.selectedRow = db.rows.first();
    bench::StatementCounter c(db.conn);
    for (auto _ : state) {
        // Planned ahead of the transaction here, unlike in BM_ProductionBooking; only the applying
        // runs inside it.
        const PosBookingPlan plan = PlanPositionBooking(db.conn, in);
        StockTransaction t(stock);
        ApplyPositionBooking(stock, in, plan);
        t.commit();
    }
    state.counters["statements"] = double(c.n) / double(state.iterations());
}
BENCHMARK(BM_PositionBooking)->Unit(benchmark::kMillisecond);

// The whole production run without widgets: the finished unit put into the product's row,
// the 200 lines, the history row and the counters, planned and then applied in one
// transaction.
void BM_ProductionRun(benchmark::State& state) {
    ProductionDb& db = Db();
    StockService stock(db.conn);
    ProductionRun run;
    run.record.rowId = run.record.baseId = db.projekt;
    run.record.name = QStringLiteral("Bench");
    run.record.bauteilId = int(db.part);
    // This is also the variant of the first line, so one run both adds finished units to it and
    // takes pieces from it.
    run.record.varianteId = db.lines.first().VID;
    run.units = 1;
    run.history.projektId = db.projekt;
    run.history.projekt = run.record.name;
    run.history.bezeichnung = QStringLiteral("Buche Menge nach Produktion");
    run.history.beschreibung = QStringLiteral("Menge: 1");
    run.history.datum = run.history.fDatum = Clock::instance().today();
    bench::StatementCounter c(db.conn);
    for (auto _ : state) {
        QList<TPPosMenge> lines = db.lines;
        QList<TPPosMenge> finished{*FinishedUnitsLine(run.record, run.units, 10.0)};
        // Both plans are made before anything is applied, so the plan for the lines does not see
        // the finished unit that is booked first.
        const ProdPlan finishedPlan = planProduction(db.conn, finished, ProdContext{}, false);
        const ProdPlan plan = planProduction(db.conn, lines, ProdContext{}, false);
        // No commit appears here because ApplyProductionRun handles the transaction; the two stock
        // bookings are handed to it as a callback so that they fall inside it.
        ApplyProductionRun(stock, run, [&] {
            applyProduction(stock, finishedPlan);
            applyProduction(stock, plan);
        });
    }
    state.counters["lines"] = kLines;
    state.counters["statements"] = double(c.n) / double(state.iterations());
}
BENCHMARK(BM_ProductionRun)->Unit(benchmark::kMillisecond);

}  // namespace

VORAK_QT_BENCHMARK_MAIN()
