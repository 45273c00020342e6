// Per-cell variant look-ups over a large variant cache: 500 long-form texts from a cache
// of 100,000 variants.
#include <benchmark/benchmark.h>

#include <random>

#include "ui/fielddisplay.h"

namespace {

void FieldText(benchmark::State& state) {
    constexpr int kVariants = 100000;
    // every read hands the whole table: the cache keeps only the first text of an ID
    vorak::FieldTextCaches caches([](const QString&, const vorak::CacheParams&, const std::function<void(const vorak::CacheRow&)>& sink) {
        vorak::CacheRow row;
        for (int i = 1; i <= kVariants; ++i) {
            row[QStringLiteral("ID")] = i;
            row[QStringLiteral("Bz")] = QStringLiteral("R%1").arg(i);
            row[QStringLiteral("ArtikelNr")] = QStringLiteral("A-%1").arg(i % 977);
            row[QStringLiteral("Ca")] = QStringLiteral("0805");
            sink(row);
        }
    });
    caches.VariantLong(1);  // fill once, as the first painted cell does
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> pick(1, kVariants);
    std::vector<int> ids(500);
    for (int& id : ids) id = pick(rng);
    for (auto _ : state) {
        for (int id : ids) benchmark::DoNotOptimize(caches.VariantLong(id));
    }
    state.counters["cache"] = caches.VariantTextCache().count();
}
BENCHMARK(FieldText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
