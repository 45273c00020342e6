// The orders page over a generated database with 10,000 order lines (a third archived,
// about 6,000 order numbers in three levels), 100,000 project positions over 1,000 projects
// with a version each, and the reorder window over 5,000 stock rows below their minimum.
// Cases:
//   - a re-query without sender (list, totals, tree, the first rows painted); goal p95 under
//     300 ms; the statements of one re-query, current lines and archive alike;
//   - the list's open through the dataset layer against the same SELECT read raw forward-only
//     (goal: at most 1.3 times);
//   - the order tree alone (goal under 50 ms);
//   - a cursor step with the line display detached (goal under 5 ms);
//   - a move to another line with the line display (side grid, supplier and case combos,
//     prices) as the page runs it (goal p95 under 20 ms);
//   - one "In Lager buchen" from the window (goal under 30 ms, a constant statement count);
//   - opening the reorder window (goal under 500 ms).
// The p95 figures are the counters "p95_ms" (each iteration timed).
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/forms/fMain.h"
#include "app/forms/mainwiring.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/dialogs.h"
#include "foundation/paths.h"
#include "orders/forms/fBestellMin.h"
#include "orders/forms/pagebestell.h"
#include "mainwindow_copy.h"
#include "percentile.h"
#include "parts_page_db.h"
#include "ui/components.h"
#include "ui/datasource.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

using BenchDialogs = bench::CollectingDialogs;

bench::PartsDbSizes Sizes() {
    bench::PartsDbSizes s;
    s.parts = 10000;
    s.variants = 40000;
    s.stockRows = 40000;
    s.offers = 40000;
    s.movements = 20000;
    s.positions = 100000;
    s.orderLines = 10000;
    s.orderTree = true;
    return s;
}

struct Window : bench::MainWindowOnCopy<BenchDialogs> {
    Window()
        : MainWindowOnCopy(Sizes(), [](TZConnection& c) {
            // 5,000 stock rows below their minimum for the reorder window
            c.ExecSQL(QStringLiteral("UPDATE bauteilkiste SET MengeMin = 1000 WHERE ID <= 5000"));
            c.ExecSQL(QStringLiteral("UPDATE bauteilkiste SET MengeMin = 0 WHERE ID > 5000"));
          }) {
        control<TPageControl>("pgMain")->setActivePage(control<TTabSheet>("tabBestell"));
        settle();
        listener = DB().AddStatementListener([this](const QString&, StatementKind k) {
            if (k == StatementKind::Statement) ++statements;
        });
    }
    ~Window() {
        DB().RemoveStatementListener(listener);
    }
    TPageBestell& page() { return *frm->PageBestell; }
    // A rebuild of the tree is not swallowed as the second one within the timer's wait.
    void releaseTree() { SetTag(control<QTreeWidget>("tvBestell"), 0); }

    int listener = -1;
    long statements = 0;
};

std::unique_ptr<Window> g_window;

Window& W() {
    if (!g_window) g_window = std::make_unique<Window>();
    return *g_window;
}

using bench::Percentile;

void report(benchmark::State& state, Window& w, Percentile& p) {
    state.counters["p95_ms"] = p.p95();
    if (!w.dialogs.messages.isEmpty()) state.SkipWithError(qPrintable(w.dialogs.messages.join(QLatin1Char('\n'))));
}

// Arg 0: the current lines; 1: the archive.
void BM_OrderRequery(benchmark::State& state) {
    Window& w = W();
    auto* archive = w.control<QAbstractButton>("spBestelltArchiv");
    if (archive->isChecked() != (state.range(0) == 1)) {
        archive->click();
        Window::settle();
    }
    TDataSet& q = w.page().qBestell();
    Percentile p;
    const long before = w.statements;
    for (auto _ : state) {
        w.releaseTree();
        p.start();
        CallHandler(w.frm, QStringLiteral("spBestelltFilterSQLClick"), nullptr);
        Window::settle();
        p.stop();
    }
    state.counters["statements_per_requery"] = double(w.statements - before) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["lines"] = q.RecordCount();
    state.counters["tree_nodes"] = w.page().Tree().Count();
    report(state, w, p);
    if (archive->isChecked()) {
        archive->click();
        Window::settle();
    }
}
BENCHMARK(BM_OrderRequery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(30);

// The list's statement as the page builds it, with its values.
struct ListStatement {
    QString sql;
    QList<std::pair<QString, QVariant>> params;
};

ListStatement CurrentListStatement(Window& w) {
    auto* q = dynamic_cast<TZQuery*>(&w.page().qBestell());
    if (!q) qFatal("qBestell is no query");
    ListStatement s;
    s.sql = q->SQL().Text();
    for (TParam* par : q->Params()) s.params.append({par->Name(), par->Value()});
    return s;
}

void BM_OrderListOpenDataset(benchmark::State& state) {
    Window& w = W();
    const ListStatement s = CurrentListStatement(w);
    long rows = 0;
    for (auto _ : state) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
        q->SQL().SetText(s.sql);
        for (const auto& [name, value] : s.params) q->ParamByName(name)->SetValue(value);
        q->Open();
        rows = q->RecordCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_OrderListOpenDataset)->Unit(benchmark::kMillisecond);

void BM_OrderListRawForwardOnly(benchmark::State& state) {
    Window& w = W();
    const ListStatement s = CurrentListStatement(w);
    const ParsedSQL parsed = ParseSQLParams(s.sql);
    long rows = 0;
    for (auto _ : state) {
        QSqlQuery q(DB().Handle());
        q.setForwardOnly(true);
        if (!q.prepare(parsed.positional)) qFatal("prepare failed");
        for (const QString& name : parsed.names)
            for (const auto& [n, value] : s.params)
                if (n.compare(name, Qt::CaseInsensitive) == 0) q.addBindValue(value);
        if (!q.exec()) qFatal("exec failed");
        rows = 0;
        const int columns = q.record().count();
        while (q.next()) {
            for (int c = 0; c < columns; ++c) benchmark::DoNotOptimize(q.value(c));
            ++rows;
        }
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_OrderListRawForwardOnly)->Unit(benchmark::kMillisecond);

void BM_CalcBestellTree(benchmark::State& state) {
    Window& w = W();
    Percentile p;
    for (auto _ : state) {
        w.releaseTree();
        p.start();
        w.page().CalcBestellTree();
        p.stop();
    }
    state.counters["tree_nodes"] = w.page().Tree().Count();
    report(state, w, p);
}
BENCHMARK(BM_CalcBestellTree)->Unit(benchmark::kMillisecond)->Iterations(30);

// Moving the cursor one line (the list's scroll events and the grid), the line display detached.
void BM_OrderCursorStep(benchmark::State& state) {
    Window& w = W();
    auto* ds = dynamic_cast<TDataSource*>(FindComponent(w.frm, QStringLiteral("dsBestell")));
    if (!ds) {
        state.SkipWithError("no dsBestell");
        return;
    }
    const auto display = ds->OnDataChange;
    ds->OnDataChange = nullptr;
    TDataSet& q = w.page().qBestell();
    q.First();
    Window::settle();
    Percentile p;
    for (auto _ : state) {
        p.start();
        q.Next();
        if (q.Eof()) q.First();
        QCoreApplication::processEvents();
        p.stop();
    }
    ds->OnDataChange = display;
    report(state, w, p);
}
BENCHMARK(BM_OrderCursorStep)->Unit(benchmark::kMillisecond)->Iterations(200);

// Moving to another line with the line display attached: the grid, the side grid of the
// line's variant, the supplier and case combos and the prices, as the page shows them.
void BM_OrderLineChange(benchmark::State& state) {
    Window& w = W();
    TDataSet& q = w.page().qBestell();
    q.First();
    Window::settle();
    Percentile p;
    long statements = 0;
    for (auto _ : state) {
        const long before = w.statements;
        p.start();
        q.Next();
        if (q.Eof()) q.First();
        Window::settle();
        p.stop();
        statements += w.statements - before;
    }
    state.counters["statements_per_step"] = double(statements) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    report(state, w, p);
}
BENCHMARK(BM_OrderLineChange)->Unit(benchmark::kMillisecond)->Iterations(200);

// One "In Lager buchen" on a delivered current line into the stock row the side grid shows,
// as the button runs it: plan, one transaction, the line saved, the stock lists and the
// part refreshed. The amount is entered before each booking (not timed).
void BM_InLagerBuchenWindow(benchmark::State& state) {
    Window& w = W();
    TDataSet& q = w.page().qBestell();
    std::unique_ptr<TZReadOnlyQuery> pick(CreateROQuery(&DB()));
    pick->SQL().SetText(QStringLiteral(
        "SELECT MIN(b.ID) FROM bestellen b WHERE (b.Archiv=0 OR b.Archiv IS NULL) AND b.Geloescht IS NULL AND b.BauteilVariante_ID IN "
        "(SELECT BauteilVariante_ID FROM bauteilkiste)"));
    pick->Open();
    const qint64 id = pick->Fields(0)->AsLargeInt();
    if (id <= 0) {
        state.SkipWithError("no line with a stock row");
        return;
    }
    DB().ExecSQL(QStringLiteral("UPDATE bestellen SET Status=2, UseLief12=1, Menge=1000000000, Lief1_MengeVPE=1000000000, "
                                "Lief_MengeVPESum=1000000000, Lager_MengeVPESum=0 WHERE ID=") +
                 QString::number(id));
    CallHandler(w.frm, QStringLiteral("spBestelltFilterSQLClick"), nullptr);
    Window::settle();
    if (!q.Locate(QStringLiteral("ID"), qlonglong(id))) {
        state.SkipWithError("line not listed");
        return;
    }
    Window::settle();
    Percentile p;
    long statements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (q.State() != TDataSetState::Edit) q.Edit();
        TField* amount = q.FieldByName(QStringLiteral("Lief_MengeVPE"));
        const bool ro = amount->ReadOnly();
        amount->SetReadOnly(false);
        amount->SetAsFloat(1);
        amount->SetReadOnly(ro);
        Window::settle();
        const long before = w.statements;
        state.ResumeTiming();
        p.start();
        CallHandler(w.frm, QStringLiteral("btnBestellLagerBuchClick"), nullptr);
        Window::settle();
        p.stop();
        statements += w.statements - before;
    }
    state.counters["statements_per_booking"] = double(statements) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    report(state, w, p);
}
BENCHMARK(BM_InLagerBuchenWindow)->Unit(benchmark::kMillisecond)->Iterations(50);

// The reorder window's list read alone (statement, marks, usual order quantities).
void BM_ReorderListLoad(benchmark::State& state) {
    W();
    TBestellMinList list;
    for (auto _ : state) list.Load(DB());
    state.counters["rows"] = double(list.Rows().size());
}
BENCHMARK(BM_ReorderListLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReorderWindowOpen(benchmark::State& state) {
    Window& w = W();
    Percentile p;
    int rows = 0;
    for (auto _ : state) {
        p.start();
        auto* f = new TfrmBestellMin(w.frm, DB(), [](const TBestellMinRow&) {});
        f->show();
        QCoreApplication::processEvents();
        p.stop();
        rows = int(f->List().Rows().size());
        delete f;
    }
    state.counters["rows"] = rows;
    report(state, w, p);
}
BENCHMARK(BM_ReorderWindowOpen)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_window.reset();
    return 0;
}
