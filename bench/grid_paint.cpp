// Painting the data grid: one repaint of a 40-row by 12-column viewport over 100,000 rows
// through the generic colour pipeline, and one Ctrl+wheel notch (a page of records).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <memory>

#include "ui/forms/dbgrid.h"

namespace {

// Measures drawing and paging of a grid that is filled once and then shared by the benchmarks. The
// fixture builds an in-memory table, sorts it, moves to the middle and shows a grid sized for the
// wanted rows and columns. paint() renders the grid's viewport into an image in the draw mode it
// is given, and the wheel benchmark moves the current record of the same grid. As the grid is
// shared, paint() puts the draw mode back when it is done. main() has to release the fixture while
// the application object still exists.
constexpr int kRows = 100000;
constexpr int kVisibleRows = 40;
constexpr int kColumns = 12;
constexpr int kRowHeight = 20;
constexpr int kColumnWidth = 80;

// A parts list: ID, Bezeichnung, Menge and nine more columns.
struct GridFixture {
    vorak::TMemDataset ds;
    vorak::TDataSource src;
    // Declared last and so destroyed first: the grid goes before the data source and the dataset
    // it is connected to.
    std::unique_ptr<vorak::TDBGrid> grid;

    GridFixture() {
        using vorak::TFieldKind;
        ds.setObjectName(QStringLiteral("qBauteil"));
        ds.AddField(QStringLiteral("ID"), TFieldKind::Integer);
        ds.AddField(QStringLiteral("Bezeichnung"), TFieldKind::String, 40);
        ds.AddField(QStringLiteral("Menge"), TFieldKind::Integer);
        for (int c = 3; c < kColumns; ++c) ds.AddField(QStringLiteral("Feld%1").arg(c), TFieldKind::String, 20);
        ds.Open();
        for (int i = 1; i <= kRows; ++i) {
            ds.Append();
            ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(i);
            ds.FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QStringLiteral("Teil %1").arg(i));
            ds.FieldByName(QStringLiteral("Menge"))->SetAsInteger(i % 50);
            // Fields are addressed by position here, so the AddField order above must stay: 0 to 2
            // are the named fields, 3 to 11 the nine fillers.
            for (int c = 3; c < kColumns; ++c)
                ds.Fields(c)->SetAsString(QStringLiteral("W%1").arg(i % 997));
            ds.Post();
        }
        // Set only after the filling loop, which has to write the ID.
        ds.FieldByName(QStringLiteral("ID"))->SetReadOnly(true);
        ds.SetSortedFields(QStringLiteral("Bezeichnung;ID"));
        ds.First();
        // Starts 50,000 records below the first, so there are full pages in both directions.
        ds.MoveBy(kRows / 2);
        src.SetDataSet(&ds);
        grid = std::make_unique<vorak::TDBGrid>();
        grid->SetDataSource(&src);
        grid->SetRowHighlight(true);
        grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
        grid->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
        for (int c = 0; c < kColumns; ++c) grid->setColumnWidth(c, kColumnWidth);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The frame takes its width on both sides. With it and the header added, 12 x 80 = 960 and
        // 40 x 20 = 800 pixels are left for the cells; the scroll bars are off so that they take
        // none of this.
        const int frame = 2 * grid->frameWidth();
        grid->resize(kColumns * kColumnWidth + frame, grid->horizontalHeader()->sizeHint().height() +
                                                          kVisibleRows * kRowHeight + frame);
        grid->show();
        // Lets the pending show and resize events run now, not inside the first measurement.
        QApplication::processEvents();
    }
};

// The holder is separate from fixture() so that main() can empty it without building a grid first.
std::unique_ptr<GridFixture>& fixturePtr() {
    static std::unique_ptr<GridFixture> f;
    return f;
}

// Made once, inside the application's lifetime.
GridFixture& fixture() {
    if (!fixturePtr()) fixturePtr() = std::make_unique<GridFixture>();
    return *fixturePtr();
}

void paint(benchmark::State& state, vorak::TGridDrawMode mode) {
    GridFixture& f = fixture();
    f.grid->SetDrawMode(mode);
    QWidget* viewport = f.grid->viewport();
    QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The painter lives for one iteration, so its setup and end are part of the measured time.
        QPainter p(&image);
        viewport->render(&p);
    }
    state.counters["visibleRows"] = f.grid->VisibleRowCount();
    state.counters["columns"] = f.grid->model()->columnCount();
    f.grid->SetDrawMode(vorak::TGridDrawMode::Generic);
}

// The generic colour pipeline (grdDrawColumnCell) on every cell.
void GridPaint(benchmark::State& state) { paint(state, vorak::TGridDrawMode::Generic); }
BENCHMARK(GridPaint)->Unit(benchmark::kMillisecond);

// The same viewport drawn by the item view alone, for comparison.
void GridPaintPlain(benchmark::State& state) { paint(state, vorak::TGridDrawMode::Plain); }
BENCHMARK(GridPaintPlain)->Unit(benchmark::kMillisecond);

void GridCtrlWheelNotch(benchmark::State& state) {
    GridFixture& f = fixture();
    // Down and up alternate, which keeps the record near the middle; notches in one direction
    // would soon reach the end of the table, where there is nothing left to page.
    bool down = true;
    for (auto _ : state) {
        if (down)
            f.grid->DoMouseWheelDown(Qt::ControlModifier);
        else
            f.grid->DoMouseWheelUp(Qt::ControlModifier);
        down = !down;
    }
    state.counters["recNo"] = f.ds.RecNo();
}
BENCHMARK(GridCtrlWheelNotch)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which reads the variable when it is built. A platform set by
    // the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Widgets must be gone before the application object, which is destroyed when main() returns.
    fixturePtr().reset();
    return 0;
}
