// "Barcode Gehäuse/Variante generieren" from the parts page's tools menu over 10,000
// variants without code, in the window a user sees (one transaction, the progress window,
// the counter rows), against the same number of bare GenerateBarcode calls in one
// transaction without writing the codes. The ratio of the two is reported as "ratio".
#include <benchmark/benchmark.h>

#include <QAction>
#include <chrono>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "mainwindow_copy.h"

using namespace vorak;

namespace {

constexpr int kVariants = 10000;

bench::PartsDbSizes Sizes() {
    bench::PartsDbSizes s;
    s.parts = 3000;
    s.variants = kVariants;
    s.stockRows = 2000;
    s.offers = 2000;
    s.movements = 1000;
    s.positions = 100;
    s.orderLines = 100;
    return s;
}

struct Window : bench::MainWindowOnCopy<bench::CollectingDialogs> {
    Window() : MainWindowOnCopy(Sizes(), nullptr) {}
    // Every variant loses its code, so each run of the menu case starts with the full amount of
    // work; the codes of the run before would otherwise still be there.
    void clearCodes() { DB().ExecSQL(QStringLiteral("UPDATE bauteilvariante SET Barcode=NULL")); }
    int missing() {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
        q->SQL().SetText(QStringLiteral("SELECT COUNT(*) FROM bauteilvariante WHERE Barcode IS NULL OR Barcode=''"));
        q->Open();
        return int(q->Fields(0)->AsLargeInt());
    }
};

// Built by W() on first use and shared by both cases, so that making the window and its database
// copy stays outside the measured loops. main hands over a callback that destroys it.
std::unique_ptr<Window> g_window;
Window& W() {
    if (!g_window) g_window = std::make_unique<Window>();
    return *g_window;
}
// Seconds of the latest run of each case, overwritten and not summed. While g_bare is still 0, as
// when a filter runs the menu case alone, no ratio is reported.
double g_bare = 0, g_menu = 0;

void BM_BarcodeBulk_Menu(benchmark::State& state) {
    Window& w = W();
    auto* item = w.control<QAction>("mnBBarcodeErzeuge");
    for (auto _ : state) {
        state.PauseTiming();
        w.clearCodes();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        item->trigger();
        g_menu = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        if (w.missing() != 0) state.SkipWithError("codes missing after the run");
        state.ResumeTiming();
    }
    state.counters["variants"] = kVariants;
    if (g_bare > 0) state.counters["ratio"] = g_menu / g_bare;
}

void BM_BarcodeBulk_BareGenerate(benchmark::State& state) {
    Window& w = W();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // The guard is made after t0 and the commit comes before the clock is read again, so
        // beginning and ending the transaction count towards the bare time.
        TransactionGuard tx(DB());
        for (int id = 1; id <= kVariants; ++id) {
            QString out;
            w.frm->GenerateBarcode(out, id, 0);
            benchmark::DoNotOptimize(out);
        }
        tx.Commit();
        g_bare = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["variants"] = kVariants;
}

}  // namespace

// The bare case is registered first because the cases run in that order and the menu case divides
// by the g_bare it leaves behind.
BENCHMARK(BM_BarcodeBulk_BareGenerate)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BarcodeBulk_Menu)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
    return bench::RunWindowBenchmarks(argc, argv, [] { g_window.reset(); });
}
