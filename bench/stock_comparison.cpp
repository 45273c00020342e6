// The stock comparison of the stock-check window on the generated parts database
// (bench/parts_page_db.h) with one ticked project of 2,000 positions over random variants.
// BM_StockComparison_First: positions loaded, the stock cache built over all variants, the
// part list statement opened; BM_StockComparison_Kept: the same run with positions and
// stock cache kept, as a tick or a page change runs it. The statement counter reports the
// statements per iteration; the kept case reports "first_to_kept", the first opening's time
// over the kept run's in this run (goal at most 3: the first opening reads the stock of the
// project's variants and of their related groups, not of every variant).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "parts_page_db.h"
#include "projects/data/stockcheck.h"
#include "qt_bench_main.h"

using namespace vorak;

namespace {

struct StockDb {
    StockDb() : conn(QStringLiteral("bench_stockcheck")) {
        bench::ConnectPartsDbCopy(conn, QCoreApplication::applicationDirPath(), dir.filePath(QStringLiteral("stockcheck.sq3")));
        auto scalar = [this](const QString& sql) { return bench::ScalarOf(conn, sql); };
        qint64 id = scalar(QStringLiteral("SELECT MAX(ID) FROM projektpos")) + 1;
        const qint64 variants = scalar(QStringLiteral("SELECT MAX(ID) FROM bauteilvariante"));
        TransactionGuard tx(conn);
        projekt = int(bench::AddBenchProject(conn, 3));
        QRandomGenerator rnd(34);
        for (int i = 0; i < 2000; ++i) {
            const qint64 v = 1 + qint64(rnd.bounded(quint32(variants)));
            conn.ExecSQL(QStringLiteral("INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung,"
                                        " Menge, Status, Verwandt) VALUES (%1, %2, (SELECT Bauteil_ID FROM bauteilvariante"
                                        " WHERE ID=%3), %3, 'P%4', %5, 0, %6)")
                             .arg(id++)
                             .arg(projekt)
                             .arg(v)
                             .arg(i)
                             .arg(1 + i % 5)
                             .arg(i % 2));
        }
        tx.Commit();
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
        q->SQL().SetText(QStringLiteral("SELECT DISTINCT Lagerort FROM kiste ORDER BY Lagerort"));
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) places << q->Fields(0)->AsString();
    }
    QTemporaryDir dir;
    TZConnection conn;
    int projekt = 0;
    QStringList places;
};

StockDb& Db() {
    static StockDb db;
    return db;
}

// One run as OpenQ does it with the window's defaults: the comparison and the part list
// opened, the calculated values of every row read.
int Run(StockDb& db, TStockComparison& cmp) {
    cmp.lstProjektAdd(db.projekt);
    const TStockRun run = cmp.Compute({TTickedRow{db.projekt, 0, 3, 0, QString()}}, db.places);
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&db.conn));
    q->SQL().SetText(cmp.PBauteilSQL(run, false).join(QLatin1Char('\n')));
    qryBeforeOpen(*q);
    q->Open();
    int rows = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        benchmark::DoNotOptimize(cmp.Calc(q->Fields(1)->AsInteger()));
        ++rows;
    }
    return rows;
}

double g_firstSeconds = 0;  // mean of one first opening in this run

void BM_StockComparison_First(benchmark::State& state) {
    StockDb& db = Db();
    TConnectionStockPort port(db.conn);
    bench::StatementCounter c(db.conn);
    int rows = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        TStockComparison cmp(port, 0);
        rows = Run(db, cmp);
    }
    g_firstSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / double(state.iterations());
    state.counters["rows"] = rows;
    state.counters["statements"] = double(c.n) / double(state.iterations());
}
BENCHMARK(BM_StockComparison_First)->Unit(benchmark::kMillisecond);

void BM_StockComparison_Kept(benchmark::State& state) {
    StockDb& db = Db();
    TConnectionStockPort port(db.conn);
    TStockComparison cmp(port, 0);
    Run(db, cmp);
    bench::StatementCounter c(db.conn);
    int rows = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) rows = Run(db, cmp);
    const double kept = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / double(state.iterations());
    if (g_firstSeconds > 0 && kept > 0) state.counters["first_to_kept"] = g_firstSeconds / kept;
    state.counters["rows"] = rows;
    state.counters["statements"] = double(c.n) / double(state.iterations());
}
BENCHMARK(BM_StockComparison_Kept)->Unit(benchmark::kMillisecond);

}  // namespace

VORAK_QT_BENCHMARK_MAIN()
