// How the main road grows from 100,000 to 1,000,000 parts. The program's main window is
// built by its wiring on a copy of each generated file (parts_page_db.h): 100,000 parts with
// 300,000 variants, stock rows and offers and 600,000 movements, and 1,000,000 parts with
// 3,000,000 variants, stock rows and offers, 6,000,000 movements, 1,000,000 project positions
// and order lines (generated once and cached like the smaller file; the first run takes a
// few minutes and some 2.5 GB of disk).
//
// Each size runs in a process of its own (forked before any Qt object exists, so resident
// memory is that of one window), one benchmark per case:
//   FirstPaint     the main window made and shown with the parts page painted (goal 1M/100k <= 1.5)
//   OpenPart       moving the parts list to another part of its first screens, as a click does:
//                  its variants, stock rows, offers and side grids (median of 15; goal <= 1.5).
//                  The counters say how far the list had read: while it still reads its rest
//                  in idle time, the slices of that reading that run in the event loop between
//                  the moves count in their times
//   OpenPartListRead the same moves once the list has read every row: the move alone
//   GotoPart       moving to a part anywhere in the list by its ID, as a jump from another page
//                  does: the list reads on up to it, so it grows with the parts by nature
//   StockButton    "+" and "-" of the parts page on a variant (median of 20; goal <= 1.5)
//   PickerFirstRows  the record picker's part search for "B", its first rows painted
//                  (median of 5; goal <= 1.5)
//   StorageNumbers the storage-place list (slKisteLagerNr) refilled: reads every stock row,
//                  so it grows with them by nature
//   QuickSearch    the parts page's quick filter for "Teil 0005" (a contains search over the
//                  descriptions: it scans every part by nature)
//   OrdersPage     the orders page shown the first time (its list and totals over every order
//                  line, its tree over the order numbers)
//   Memory         resident memory with the parts page open, in MB (goal <= 2)
// After both sizes the program prints each case's figures side by side with the ratio.
//   bench_million --sizes=small   only the 100,000-part file (a quick look)
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "database/connection.h"
#include "database/dataset.h"
#include "mainwindow_copy.h"
#include "parts/kiste.h"
#include "parts_page_db.h"
#include "ui/fielddisplay.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/fAuswahl.h"

using namespace vorak;

namespace {

bench::PartsDbSizes SizesOf(bool million) {
    bench::PartsDbSizes s;
    if (!million) return s;
    s.parts = 1000000;
    s.variants = 3000000;
    s.stockRows = 3000000;
    s.offers = 3000000;
    s.movements = 6000000;
    s.positions = 1000000;
    s.orderLines = 1000000;
    return s;
}

// Part 1001 of both files: variant 20001 with its one stock row 60001.
constexpr qint64 kPart = 1001, kVariant = 20001;

struct Window : bench::MainWindowOnCopy<bench::CollectingDialogs> {
    explicit Window(const bench::PartsDbSizes& s) : MainWindowOnCopy(s, {}) {}
    TDataSet* dataset(const char* name) { return dynamic_cast<TDataSet*>(frm->FindMainComponent(QLatin1String(name))); }
    void show(const char* pageControl, const char* sheet) {
        control<TPageControl>(pageControl)->setActivePage(control<TTabSheet>(sheet));
        settle();
    }
};

std::unique_ptr<Window> g_window;
bench::PartsDbSizes g_sizes;
std::map<std::string, double> g_results;  // case → ms (Memory: MB)
std::vector<qint64> g_shownParts;          // the parts OpenPart moved to

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

double ResidentMb() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void Record(benchmark::State& state, const char* name, double value, const char* unit = "ms") {
    g_results[name] = value;
    state.counters[unit] = value;
}

void FirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        g_window.reset();
        state.ResumeTiming();
        g_window = std::make_unique<Window>(g_sizes);
        g_window->control<TDBGrid>("grdBauteil")->viewport()->repaint();
    }
    Record(state, "FirstPaint", g_window->openMs + 0.0);
    state.counters["copy_ms"] = g_window->copyMs;
}

void Memory(benchmark::State& state) {
    Window& w = *g_window;
    w.show("pgMain", "tabBauteil");
    for (auto _ : state) benchmark::DoNotOptimize(w.frm);
    Record(state, "Memory", ResidentMb(), "MB");
}

// Moving to parts: ids in the order given, the median of their times.
double MoveToParts(benchmark::State& state, const std::vector<qint64>& ids) {
    Window& w = *g_window;
    TDataSet* parts = w.dataset("qBauteil");
    std::vector<double> ms;
    const bool trace = qEnvironmentVariableIsSet("VORAK_BENCH_SQL");
    for (qint64 id : ids) {
        if (trace) std::fprintf(stderr, "---- moving to part %lld\n", static_cast<long long>(id));
        QElapsedTimer t;
        t.start();
        if (!parts->Locate(QStringLiteral("ID"), id)) {
            state.SkipWithError("part not found");
            return 0;
        }
        Window::settle();
        ms.push_back(Ms(t));
    }
    return Median(ms);
}

void OpenPart(benchmark::State& state) {
    Window& w = *g_window;
    w.show("pgMain", "tabBauteil");
    // parts of the first screens of the list, as a click in the grid opens them
    TDataSet* parts = w.dataset("qBauteil");
    std::vector<qint64> shown;
    parts->First();
    for (int i = 0; i < 200 && !parts->Eof(); ++i, parts->Next()) shown.push_back(parts->FieldByName(QStringLiteral("ID"))->AsLargeInt());
    QRandomGenerator rnd(7);
    std::vector<qint64> ids;
    for (int i = 0; i < 15; ++i) ids.push_back(shown[size_t(rnd.bounded(quint32(shown.size())))]);
    // the list may still read its rest in idle time: slices of it run in the event loop
    // between the moves and count in their times
    state.counters["rows_read"] = parts->ViewRowCount();
    state.counters["list_reading"] = parts->HasMoreRows() ? 1 : 0;
    g_shownParts = ids;
    for (auto _ : state) Record(state, "OpenPart", MoveToParts(state, ids));
    state.counters["rows_read_after"] = parts->ViewRowCount();
}

// The same moves once the list has read every row, as after the program has sat idle
// for a while: only the work of the move itself.
void OpenPartListRead(benchmark::State& state) {
    Window& w = *g_window;
    w.show("pgMain", "tabBauteil");
    if (g_shownParts.empty()) {
        state.SkipWithError("runs after OpenPart, over its parts");
        return;
    }
    TDataSet* parts = w.dataset("qBauteil");
    parts->FetchAllRows();
    Window::settle();
    state.counters["rows_read"] = parts->ViewRowCount();
    for (auto _ : state) Record(state, "OpenPartListRead", MoveToParts(state, g_shownParts));
}

void GotoPart(benchmark::State& state) {
    // a part from anywhere in the list, as a jump from another page asks for it: the list reads
    // on up to it
    QRandomGenerator rnd(11);
    std::vector<qint64> ids;
    for (int i = 0; i < 15; ++i)
        ids.push_back(bench::kLargeParts + 1 + qint64(rnd.bounded(quint32(g_sizes.parts - bench::kLargeParts))));
    g_window->show("pgMain", "tabBauteil");
    for (auto _ : state) Record(state, "GotoPart", MoveToParts(state, ids));
}

void StockButton(benchmark::State& state) {
    Window& w = *g_window;
    w.show("pgMain", "tabBauteil");
    w.show("pgBauteil", "tabBGehause");
    if (!w.dataset("qBauteil")->Locate(QStringLiteral("ID"), kPart) || !w.dataset("qBVari")->Locate(QStringLiteral("ID"), kVariant)) {
        state.SkipWithError("variant not found");
        return;
    }
    Window::settle();
    auto* amount = w.control<QLineEdit>("edLagerMani");
    auto* plus = w.control<QAbstractButton>("btnLagerManiP");
    auto* minus = w.control<QAbstractButton>("btnLagerManiM");
    std::vector<double> ms;
    for (auto _ : state)
        for (int i = 0; i < 20; ++i) {
            amount->setText(QStringLiteral("1"));
            QElapsedTimer t;
            t.start();
            QTest::mouseClick(i % 2 == 0 ? plus : minus, Qt::LeftButton);
            Window::settle();
            ms.push_back(Ms(t));
        }
    Record(state, "StockButton", Median(ms));
    if (!w.dialogs.messages.isEmpty()) state.SkipWithError(qPrintable(w.dialogs.messages.join(QLatin1Char('\n'))));
}

void PickerFirstRows(benchmark::State& state) {
    auto f = std::make_unique<TfrmAuswahl>(nullptr, &DB());
    f->Mode = 1;
    f->resize(900, 600);
    f->show();
    Window::settle();
    for (int i = 0; i < f->tvTyp->topLevelItemCount(); ++i)
        if (f->tvTyp->topLevelItem(i)->text(0) == QLatin1String("*")) f->tvTyp->setCurrentItem(f->tvTyp->topLevelItem(i));
    Window::settle();
    std::vector<double> ms;
    for (auto _ : state)
        for (int i = 0; i < 5; ++i) {
            f->edSuch->setText(QString());
            Window::settle();
            QElapsedTimer t;
            t.start();
            f->edSuch->setText(QStringLiteral("B"));
            f->grdAuswahl->viewport()->repaint();
            ms.push_back(Ms(t));
        }
    state.counters["rows_shown"] = f->qAuswahl->ViewRowCount();
    Record(state, "PickerFirstRows", Median(ms));
}

void StorageNumbers(benchmark::State& state) {
    std::vector<double> ms;
    IdTextCache list;
    for (auto _ : state)
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            FillslKisteLagerNr(DB(), list);
            ms.push_back(Ms(t));
        }
    state.counters["rows"] = double(list.count());
    Record(state, "StorageNumbers", Median(ms));
}

void QuickSearch(benchmark::State& state) {
    Window& w = *g_window;
    w.show("pgMain", "tabBauteil");
    auto* quick = w.control<QLineEdit>("edSchnellsuche");
    auto* filter = w.control<QAbstractButton>("spFilterBauteil");
    std::vector<double> ms;
    int rows = 0;
    for (auto _ : state)
        for (int i = 0; i < 3; ++i) {
            const bool b = quick->blockSignals(true);
            quick->setText(QStringLiteral("Teil 0005"));
            quick->blockSignals(b);
            QElapsedTimer t;
            t.start();
            filter->click();  // down: the list filtered
            w.control<TDBGrid>("grdBauteil")->viewport()->repaint();
            ms.push_back(Ms(t));
            rows = w.dataset("qBauteil")->ViewRowCount();
            filter->click();  // up again: every part
            Window::settle();
        }
    state.counters["rows_shown"] = rows;
    Record(state, "QuickSearch", Median(ms));
}

void OrdersPage(benchmark::State& state) {
    Window& w = *g_window;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        w.show("pgMain", "tabBestell");
        w.control<TDBGrid>("grdBestell")->viewport()->repaint();
        Record(state, "OrdersPage", Ms(t));
    }
}

const char* const kCases[] = {"FirstPaint", "Memory", "OpenPart", "GotoPart", "OpenPartListRead", "StockButton", "PickerFirstRows", "StorageNumbers", "QuickSearch", "OrdersPage"};

// One size in this process: its benchmarks, the figures written to results.
int RunSize(bool million, int argc, char** argv, const char* results) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_sizes = SizesOf(million);
    bench::EnsurePartsDb(QCoreApplication::applicationDirPath(), g_sizes);  // made before any timing
    const std::string tag = million ? "/1M" : "/100k";
    using Fn = void (*)(benchmark::State&);
    const Fn fns[] = {FirstPaint, Memory, OpenPart, GotoPart, OpenPartListRead, StockButton, PickerFirstRows, StorageNumbers, QuickSearch, OrdersPage};
    for (size_t i = 0; i < std::size(fns); ++i)
        benchmark::RegisterBenchmark((std::string("BM_Million_") + kCases[i] + tag).c_str(), fns[i])
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_window.reset();
    std::ofstream out(results);
    for (const auto& [name, value] : g_results) out << name << ' ' << value << '\n';
    return 0;
}

std::map<std::string, double> ReadResults(const std::string& file) {
    std::map<std::string, double> r;
    std::ifstream in(file);
    std::string name;
    double v = 0;
    while (in >> name >> v) r[name] = v;
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    bool smallOnly = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--sizes=small") == 0) smallOnly = true;
    char dir[] = "/tmp/vorak-million-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    std::map<bool, std::map<std::string, double>> figures;
    for (bool million : {false, true}) {
        if (million && smallOnly) break;
        const std::string results = std::string(dir) + (million ? "/1m.txt" : "/100k.txt");
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid < 0) return 1;
        if (pid == 0) _exit(RunSize(million, argc, argv, results.c_str()));
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "the run over %s parts failed\n", million ? "1,000,000" : "100,000");
            return 1;
        }
        figures[million] = ReadResults(results);
        std::remove(results.c_str());
    }
    rmdir(dir);
    std::printf("\n%-16s %12s %12s %8s  %s\n", "case", "100k", "1M", "1M/100k", "goal");
    for (const char* c : kCases) {
        const double a = figures[false][c], b = figures[true][c];
        const std::string name = c;
        const char* goal = name == "Memory" ? "<= 2" : (name == "GotoPart" || name == "StorageNumbers" || name == "QuickSearch" || name == "OrdersPage") ? "grows with the data" : "<= 1.5";
        const char* unit = name == "Memory" ? "MB" : "ms";
        std::printf("%-16s %9.1f %-2s %9.1f %-2s %8.2f  %s\n", c, a, unit, b, unit, a > 0 ? b / a : 0.0, goal);
    }
    return 0;
}
