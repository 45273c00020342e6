// The parts page's list of storage places (slKisteLagerNr) on the generated SQLite file of
// 300,000 stock rows in 1,000 boxes: one full refill, as the box-row display runs it for an
// ID it does not know yet. Counter raw_ms: the same SELECT read by a plain forward-only
// QSqlQuery, every value of every row (the floor of the refill).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include "parts_page_db.h"
#include "parts/kiste.h"
#include "ui/fielddisplay.h"
#include "qt_bench_main.h"

using namespace vorak;

namespace {

struct StockDb {
    StockDb() {
        const QString file = vorak::bench::EnsurePartsDb(QCoreApplication::applicationDirPath(), {});
        conn.SetProtocol(QStringLiteral("sqlite-3"));
        conn.SetDatabase(file);
        conn.Connect();
    }
    TZConnection conn;
};

StockDb& db() {
    static StockDb d;
    return d;
}

void BM_ListFillers_FillslKisteLagerNr(benchmark::State& state) {
    TZConnection& conn = db().conn;  // the generated file made (or found) before the timing
    IdTextCache list;
    for (auto _ : state) {
        FillslKisteLagerNr(conn, list);
        benchmark::DoNotOptimize(list.count());
    }
    state.counters["rows"] = double(list.count());
    QElapsedTimer t;
    t.start();
    QSqlQuery raw(conn.Handle());
    raw.setForwardOnly(true);
    raw.exec(QStringLiteral("SELECT b.ID, b.Bezeichnung, b.LagerNr, b.LagerPosX, b.LagerPosY, b.LagerPosZ, \n"
                            " k.Bezeichnung as Ki \n FROM bauteilkiste b \n LEFT JOIN kiste k ON (b.Kiste_ID = k.ID)"));
    while (raw.next())
        for (int i = 0; i < 7; ++i) benchmark::DoNotOptimize(raw.value(i));
    state.counters["raw_ms"] = double(t.nsecsElapsed()) / 1e6;
}

BENCHMARK(BM_ListFillers_FillslKisteLagerNr)->Unit(benchmark::kMillisecond);

}  // namespace

VORAK_QT_BENCHMARK_MAIN()
