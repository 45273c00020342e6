// The KiCad symbol index: building it over 500 library files (entries and times only), the
// first symbol request on a 50,000-line file with 2,000 symbols, and a second, unchanged one.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "parts/libraries.h"
#include "qt_bench_main.h"

namespace {

// Generates two folders of symbol libraries and times the library index on them. The folder with
// many tiny files serves the index build, the one with a single big file serves the symbol
// requests. The fixture is written once, on first use, and the benchmarks only read it. What
// differs between the two request benchmarks is the age of the TLibs object: a new one per
// iteration for the first request, one already asked for the second.
struct Fixture {
    QTemporaryDir many;
    QTemporaryDir big;

    Fixture() {
        // The number is padded to three digits, giving Lib000 to Lib499.
        for (int i = 0; i < 500; ++i) {
            QFile f(many.filePath(QStringLiteral("Lib%1.kicad_sym").arg(i, 3, 10, QLatin1Char('0'))));
            if (f.open(QIODevice::WriteOnly)) f.write("(kicad_symbol_lib\n)\n");
        }
        // 2,000 symbols of 25 lines each
        QByteArray text = "(kicad_symbol_lib (version 20211014) (generator kicad_symbol_editor)\n";
        for (int s = 0; s < 2000; ++s) {
            text += "  (symbol \"S" + QByteArray::number(s) + "\"\n";
            text += "    (property \"Reference\" \"U\" (at 0 0 0)\n      (effects (font (size 1.27 1.27)))\n    )\n";
            // Puts parentheses and escaped quotes inside a string, where they must not count as
            // structure.
            text += "    (property \"Description\" \"part (dnp) of \\\"test\\\"\" (at 0 0 0))\n";
            // Each symbol holds two nested ones, with the endings _0_1 and _1_1. They are not
            // symbols of their own: the check below expects 2000 names, not 6000.
            text += "    (symbol \"S" + QByteArray::number(s) + "_0_1\"\n";
            for (int l = 0; l < 14; ++l) text += "      (polyline (pts (xy -1 1) (xy 1 1)) (stroke (width 0)))\n";
            text += "    )\n    (symbol \"S" + QByteArray::number(s) + "_1_1\"\n      (pin passive line (at 0 0 0))\n    )\n";
            text += "  )\n";
        }
        text += ")\n";
        QFile f(big.filePath(QStringLiteral("Big.kicad_sym")));
        if (f.open(QIODevice::WriteOnly)) f.write(text);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_BuildIndex500Files(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        vorak::TLibs libs(f.many.path());
        benchmark::DoNotOptimize(libs.Libs().size());
    }
}
BENCHMARK(BM_BuildIndex500Files)->Unit(benchmark::kMillisecond);

void BM_FirstSymbols50000Lines(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        // Built anew while timing is paused, so that the request meets an object that has not read
        // the file's symbols yet.
        auto libs = std::make_unique<vorak::TLibs>(f.big.path());
        QStringList out;
        state.ResumeTiming();
        libs->GetSymbols(QStringLiteral("Big"), QVariant(), out);
        benchmark::DoNotOptimize(out.size());
        if (out.size() != 2000) state.SkipWithError("wrong symbol count");
    }
}
BENCHMARK(BM_FirstSymbols50000Lines)->Unit(benchmark::kMillisecond);

void BM_SecondSymbolsUnchanged(benchmark::State& state) {
    Fixture& f = fixture();
    vorak::TLibs libs(f.big.path());
    QStringList warm;
    // This untimed request does the first reading, so the loop sees only repeated ones.
    libs.GetSymbols(QStringLiteral("Big"), QVariant(), warm);
    for (auto _ : state) {
        QStringList out;
        libs.GetSymbols(QStringLiteral("Big"), QVariant(), out);
        benchmark::DoNotOptimize(out.size());
    }
}
BENCHMARK(BM_SecondSymbolsUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace

VORAK_QT_BENCHMARK_MAIN()
