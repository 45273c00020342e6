#pragma once
// Each iteration of a benchmark timed by hand; the 95th percentile in milliseconds.
#include <QElapsedTimer>
#include <algorithm>
#include <vector>

namespace vorak::bench {

struct Percentile {
    std::vector<double> ms;
    QElapsedTimer t;
    void start() { t.start(); }
    void stop() { ms.push_back(double(t.nsecsElapsed()) / 1e6); }
    double p95() {
        if (ms.empty()) return 0;
        std::sort(ms.begin(), ms.end());
        return ms[size_t(double(ms.size() - 1) * 0.95)];
    }
};

}  // namespace vorak::bench
