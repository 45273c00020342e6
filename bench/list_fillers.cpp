// The parts page's list of storage places (slKisteLagerNr) on the generated SQLite file of
// 300,000 stock rows in 1,000 boxes: one full refill, as the box-row display runs it for an
// ID it does not know yet.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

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
}

BENCHMARK(BM_ListFillers_FillslKisteLagerNr)->Unit(benchmark::kMillisecond);

}  // namespace

VORAK_QT_BENCHMARK_MAIN()
