// The parts search of the search page timed in the window the program shows, on a copy of
// the large parts file of bench_parts_page (100,000 parts, 300,000 variants, 300,000 stock
// rows, 300,000 offers; see parts_page_db.h), every variant given technical data of three
// members. One run is edSuchBauteil as the page calls it: the statement built, the query
// opened, the sum walked and the grid bound. Beside each run the same SELECT with the same
// values is read raw by a forward-only QSqlQuery (every value of every row read).
//
//   BM_Search/0   "ab" without supplier (every variant scanned: no index serves the OR'ed LIKEs)
//   BM_Search/1   "ab" with supplier
//   BM_Search/2   an empty text with one number-mode row hFE between 100 and 110
//   BM_Search/3   a scan selection by variant ID (text "*")
//
// Counters: p95_ms (ours), raw_p95_ms, p95_ratio (ours over raw; goal <= 1.3) and rows.
// The scan-selection case has a goal of p95 < 50 ms.
//
//   VORAK_BENCH_SMALL=1   the file with 10,000 parts, 30,000 variants, stock rows and offers.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <vector>

#include "app/forms/fMain.h"
#include "app/forms/mainwiring.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "foundation/dialogs.h"
#include "foundation/paths.h"
#include "parts/forms/pagesuche.h"
#include "mainwindow_copy.h"
#include "parts_page_db.h"
#include "techdata/forms/fSuchTecDataInline.h"
#include "ui/components.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

using BenchDialogs = bench::CollectingDialogs;

bench::PartsDbSizes Sizes() {
    bench::PartsDbSizes s;
    if (qEnvironmentVariableIsSet("VORAK_BENCH_SMALL")) {
        s.parts = 10000;
        s.variants = 30000;
        s.stockRows = 30000;
        s.offers = 30000;
        s.movements = 60000;
        s.positions = 10000;
        s.orderLines = 10000;
    }
    return s;
}

struct Window : bench::MainWindowOnCopy<BenchDialogs> {
    Window()
        : MainWindowOnCopy(Sizes(), [](TZConnection& c) {
            TransactionGuard tx(c);
            c.ExecSQL(QStringLiteral("UPDATE bauteilvariante SET TecData = '{ \"R [Ω]\" : \"' || (ID % 1000) || '\", "
                                     "\"hFE\" : \"' || (ID % 900) || '\", \"Typ\" : \"T' || ID || '\" }'"));
            c.ExecSQL(QStringLiteral("DELETE FROM param WHERE ParNr=23"));
            c.ExecSQL(QString::fromUtf8("INSERT INTO param (ParNr, ParName, ValMemo) VALUES (23, 'TecData', 'R [Ω]\nhFE\nTyp')"));
            tx.Commit();
          }) {
        if (!frm->PageSuche) qFatal("no search page");
        control<TPageControl>("pgMain")->setActivePage(control<TTabSheet>("tabSuche"));
        settle();
    }
    // The search text and the supplier box set without running a search.
    void setSearch(const QString& text, bool supplier) {
        auto* ed = control<QLineEdit>("edSuch");
        auto* lief = control<QCheckBox>("chkSuchMitLieferant");
        const bool b1 = ed->blockSignals(true), b2 = lief->blockSignals(true);
        ed->setText(text);
        lief->setChecked(supplier);
        ed->blockSignals(b1);
        lief->blockSignals(b2);
    }
    // Every criteria row removed, then one hFE row between lo and hi when asked.
    void setRow(bool on) {
        TPageSuche* p = frm->PageSuche;
        while (!p->TecDataRows().empty()) {
            p->FreeTecData(nullptr, int(p->TecDataRows().size()) - 1);
            settle();
        }
        if (!on) return;
        p->spSTecDataClick();
        TfrmSuchTecDataInline* row = p->TecDataRows().back();
        row->cboParam->setCurrentIndex(row->cboParam->findText(QStringLiteral("hFE")));
        row->edVon->setText(QStringLiteral("100"));
        row->edBis->setText(QStringLiteral("110"));
        settle();
    }

};

std::unique_ptr<Window> g_window;

Window& W() {
    if (!g_window) g_window = std::make_unique<Window>();
    return *g_window;
}

double P95(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(double(v.size() - 1) * 0.95)];
}

// The statement the search just opened, run raw with the same values.
int RawRun(TZQuery& q) {
    QSqlQuery plain(DB().Handle());
    plain.setForwardOnly(true);
    if (!plain.prepare(q.SQL().Text())) qFatal("raw prepare failed");
    for (TParam* p : q.Params()) plain.bindValue(QLatin1Char(':') + p->Name(), p->Value());
    if (!plain.exec()) qFatal("raw statement failed");
    int rows = 0;
    const int columns = plain.record().count();
    while (plain.next()) {
        ++rows;
        for (int i = 0; i < columns; ++i) benchmark::DoNotOptimize(plain.value(i));
    }
    return rows;
}

void BM_Search(benchmark::State& state) {
    Window& w = W();
    TPageSuche* page = w.frm->PageSuche;
    const int kind = int(state.range(0));
    const QString text = kind == 2 ? QString() : kind == 3 ? QStringLiteral("*") : QStringLiteral("ab");
    w.setRow(kind == 2);
    w.setSearch(text, kind == 1);
    const qint64 variant = Sizes().variants / 3;
    auto* q = dynamic_cast<TZQuery*>(w.frm->FindMainComponent(QStringLiteral("qSuch")));
    std::vector<double> ours, raw;
    int rows = 0;
    for (auto _ : state) {
        if (kind == 3) page->Scan.VID = variant;
        QElapsedTimer t;
        t.start();
        page->edSuchBauteil(SuchPattern(text), false);
        ours.push_back(double(t.nsecsElapsed()) / 1e6);
        state.PauseTiming();
        rows = q->RecordCount();
        t.start();
        const int rawRows = RawRun(*q);
        raw.push_back(double(t.nsecsElapsed()) / 1e6);
        if (rawRows != rows) state.SkipWithError("the raw statement reads other rows");
        state.ResumeTiming();
    }
    const double p95 = P95(ours), rawP95 = P95(raw);
    state.counters["p95_ms"] = p95;
    state.counters["raw_p95_ms"] = rawP95;
    state.counters["p95_ratio"] = rawP95 > 0 ? p95 / rawP95 : 0;
    state.counters["rows"] = rows;
    if (!w.dialogs.messages.isEmpty()) state.SkipWithError(qPrintable(w.dialogs.messages.join(QLatin1Char('\n'))));
}
BENCHMARK(BM_Search)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_window.reset();
    benchmark::Shutdown();
    return 0;
}
