// The record picker's part search (mode 1) on a generated SQLite file of 100,000 parts and
// 300,000 variants: one typed character, i.e. a begins-with search, opened and read to the
// rows a grid shows first; a contains search for comparison.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>

#include "parts_page_db.h"
#include "database/queryfactory.h"
#include "ui/auswahl.h"
#include "qt_bench_main.h"

using namespace vorak;

namespace {

struct PickerDb {
    PickerDb() {
        const QString file = vorak::bench::EnsurePartsDb(QCoreApplication::applicationDirPath(), {});
        conn.SetProtocol(QStringLiteral("sqlite-3"));
        conn.SetDatabase(file);
        conn.Connect();
    }
    TZConnection conn;
};

PickerDb& db() {
    static PickerDb d;
    return d;
}

void Search(benchmark::State& state, const char* text) {
    AuswahlSearch s;
    s.mode = 1;
    s.matchesAll = true;
    s.text = QString::fromLatin1(text);
    const AuswahlStatement st = *AuswahlSearchSql(s);
    qint64 rows = 0;
    for (auto _ : state) {
        TZReadOnlyQuery q;
        q.SetConnection(&db().conn);
        q.BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
        for (const QString& l : st.lines) q.SQL().Add(l);
        q.ParamByName(QStringLiteral("Like1"))->SetValue(st.params.value(QStringLiteral("Like1")));
        q.Open();
        rows = q.RecordCount();
        benchmark::DoNotOptimize(q.FieldByName(QStringLiteral("VBez"))->AsString());
    }
    state.counters["rows"] = double(rows);
}

void BM_PickerSearch_BeginsWith(benchmark::State& state) { Search(state, "B"); }
void BM_PickerSearch_Contains(benchmark::State& state) { Search(state, "*B"); }

BENCHMARK(BM_PickerSearch_BeginsWith)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerSearch_Contains)->Unit(benchmark::kMillisecond);

}  // namespace

VORAK_QT_BENCHMARK_MAIN()
