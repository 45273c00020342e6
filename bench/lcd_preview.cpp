// The graphic-LCD preview runs on every keystroke in its memo: a 240 × 128 display with 8 lines
// of 30 characters, LCD pixels and the squeeze into 8-pixel rows on (goal below 50 ms). The same
// run draws the 8 lines once with QPainter::drawText into a 1200 × 640 image, the library's own
// share of the work, and reports the ratio.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "extras/lcdpreview.h"

using namespace vorak;

namespace {

LcdPreviewOptions display() {
    LcdPreviewOptions o;
    o.sizeX = 240;
    o.sizeY = 128;
    o.fontFamily = QStringLiteral("DejaVu Sans");
    o.fontHeight = 11;
    o.pixel = true;
    o.squeeze = true;
    for (int l = 0; l < 8; ++l) o.lines << QStringLiteral("Zeile %1: U=12,5V I=0,25A OK").arg(l).left(30);
    return o;
}

double rawDrawTextMs(const LcdPreviewOptions& o) {
    QElapsedTimer t;
    t.start();
    QImage img(1200, 640, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QFont f(o.fontFamily);
    f.setPixelSize(4 * o.fontHeight);
    p.setFont(f);
    for (int l = 0; l < o.lines.size(); ++l) p.drawText(0, (l + 1) * 4 * o.fontHeight, o.lines[l]);
    p.end();
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_LcdPreview_Draw(benchmark::State& state) {
    const LcdPreviewOptions o = display();
    double ms = 0, raw = 0;
    std::int64_t n = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QImage img = DrawLcdPreview(o);
        benchmark::DoNotOptimize(img.constBits());
        ms += double(t.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        raw += rawDrawTextMs(o);
        ++n;
        state.ResumeTiming();
    }
    state.counters["draw_ms"] = ms / double(n);
    state.counters["raw_drawtext_ms"] = raw / double(n);
    state.counters["ratio_to_raw"] = raw > 0 ? ms / raw : 0;
}
BENCHMARK(BM_LcdPreview_Draw)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
