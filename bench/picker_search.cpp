// The record picker's part search (mode 1) in its window on a generated SQLite file of
// 100,000 parts and 300,000 variants (every part's description begins with "B", so both
// searches list every variant). One run is one typed character: the search opened and the
// result grid painted, as the user first sees it.
//
//   BM_PickerSearch_BeginsWith   "B": the begins-with search of one typed character
//   BM_PickerSearch_Contains     "*B": a contains search, for comparison
//
// Counters: rows_shown (rows read for the first paint), rest_ms (reading the rest of the
// result afterwards, as RecordCount or the end of the list asks for it), rows (all), and
// raw_first_row_ms: the statement as the window sent it, run by a plain forward-only
// QSqlQuery to its first row (the floor: SQLite sorts every hit by UPPER(b.Bezeichnung)
// before it gives the first).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTreeWidget>
#include <memory>

#include "parts_page_db.h"
#include "database/dataset.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/fAuswahl.h"

using namespace vorak;

namespace {

struct PickerDb {
    PickerDb() {
        const QString file = vorak::bench::EnsurePartsDb(QCoreApplication::applicationDirPath(), {});
        conn.SetProtocol(QStringLiteral("sqlite-3"));
        conn.SetDatabase(file);
        conn.Connect();
    }
    TZConnection conn;
};

PickerDb& db() {
    static PickerDb d;
    return d;
}

// The picker in mode 1 on the "*" node, shown as the program shows it.
std::unique_ptr<TfrmAuswahl> OpenPicker() {
    auto f = std::make_unique<TfrmAuswahl>(nullptr, &db().conn);
    f->Mode = 1;
    f->resize(900, 600);
    f->show();
    QCoreApplication::processEvents();
    for (int i = 0; i < f->tvTyp->topLevelItemCount(); ++i)
        if (f->tvTyp->topLevelItem(i)->text(0) == QLatin1String("*")) f->tvTyp->setCurrentItem(f->tvTyp->topLevelItem(i));
    QCoreApplication::processEvents();
    return f;
}

void Search(benchmark::State& state, const char* text) {
    db();  // the generated file made (or found) before the timing
    std::unique_ptr<TfrmAuswahl> f = OpenPicker();
    TDataSet* q = f->qAuswahl;
    double restMs = 0, rawMs = 0;
    int shown = 0, rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f->edSuch->setText(QString());  // a new keystroke each run
        QCoreApplication::processEvents();
        state.ResumeTiming();
        f->edSuch->setText(QString::fromLatin1(text));
        f->grdAuswahl->viewport()->repaint();
        state.PauseTiming();
        shown = q->ViewRowCount();
        QElapsedTimer t;
        t.start();
        rows = q->RecordCount();
        restMs = double(t.nsecsElapsed()) / 1e6;
        QSqlQuery raw(db().conn.Handle());
        raw.setForwardOnly(true);
        t.start();
        if (!raw.prepare(f->qAuswahl->SQL().Text())) state.SkipWithError("raw prepare failed");
        for (TParam* p : f->qAuswahl->Params()) raw.bindValue(QLatin1Char(':') + p->Name(), p->Value());
        if (!raw.exec() || !raw.next()) state.SkipWithError("raw statement failed");
        rawMs = double(t.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    state.counters["rows_shown"] = shown;
    state.counters["rest_ms"] = restMs;
    state.counters["raw_first_row_ms"] = rawMs;
    state.counters["rows"] = rows;
}

void BM_PickerSearch_BeginsWith(benchmark::State& state) { Search(state, "B"); }
void BM_PickerSearch_Contains(benchmark::State& state) { Search(state, "*B"); }

BENCHMARK(BM_PickerSearch_BeginsWith)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerSearch_Contains)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
