#pragma once

#include <QCoreApplication>

#include <benchmark/benchmark.h>

// main() for a benchmark that needs nothing but a Qt application object around the runs.
#define VORAK_QT_BENCHMARK_MAIN()                   \
    int main(int argc, char** argv) {               \
        QCoreApplication app(argc, argv);           \
        benchmark::Initialize(&argc, argv);         \
        benchmark::RunSpecifiedBenchmarks();        \
        benchmark::Shutdown();                      \
        return 0;                                   \
    }
