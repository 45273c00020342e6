// The addresses page over a generated database with two extra suppliers: the first offers
// 5,000 variants and is named by 2,000 order lines, the second offers a few.
// Cases:
//   - a cursor step on grdAddr between the two suppliers, each step reloading the parts and
//     orders lists, against the raw qAdrB and qAdrB1 SELECTs read forward-only in the same
//     run (counter "ratio", goal at most 1.3);
//   - the record display of a step that stays on the same address (no reload), goal under
//     5 ms (counter "p95_ms").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <memory>

#include "app/forms/fMain.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/queryfactory.h"
#include "mainwindow_copy.h"
#include "orders/adr.h"
#include "parts_page_db.h"
#include "percentile.h"
#include "ui/components.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

constexpr qint64 kBig = 900001, kSmall = 900002;

bench::PartsDbSizes Sizes() {
    bench::PartsDbSizes s;
    s.parts = 10000;
    s.variants = 40000;
    s.stockRows = 40000;
    s.offers = 40000;
    s.movements = 20000;
    s.positions = 1000;
    s.orderLines = 10000;
    return s;
}

struct Window : bench::MainWindowOnCopy<bench::CollectingDialogs> {
    Window()
        : MainWindowOnCopy(Sizes(), [](TZConnection& c) {
            c.ExecSQL(QStringLiteral("INSERT INTO adr (ID, Bezeichnung, Lieferant, Status) VALUES (%1, 'AAA Großhandel', 1, 0)").arg(kBig));
            c.ExecSQL(QStringLiteral("INSERT INTO adr (ID, Bezeichnung, Lieferant, Status) VALUES (%1, 'AAB Versand', 1, 0)").arg(kSmall));
            c.ExecSQL(QStringLiteral("UPDATE bauteiladr SET Adr_ID=%1 WHERE ID <= 5000").arg(kBig));
            c.ExecSQL(QStringLiteral("UPDATE bauteiladr SET Adr_ID=%1 WHERE ID > 5000 AND ID <= 5010").arg(kSmall));
            c.ExecSQL(QStringLiteral("UPDATE bestellen SET Lief1_Adr_ID=%1, UseLief12=0 WHERE ID <= 2000").arg(kBig));
          }) {
        control<TPageControl>("pgMain")->setActivePage(control<TTabSheet>("tabAdr"));
        settle();
        CallHandler(frm, QStringLiteral("spFilterAdrClick"), nullptr);
        settle();
        qAdr = dynamic_cast<TDataSet*>(frm->FindMainComponent(QStringLiteral("qAdr")));
        if (!qAdr || !qAdr->Active()) qFatal("the address list did not open");
    }
    TDataSet* qAdr = nullptr;
};

std::unique_ptr<Window> g_window;

Window& W() {
    if (!g_window) g_window = std::make_unique<Window>();
    return *g_window;
}

// The two list statements of an address read raw, forward-only.
long RawLists(qint64 id) {
    long rows = 0;
    QSqlQuery parts(DB().Handle());
    parts.setForwardOnly(true);
    if (!parts.exec(AdaptSQL(AdrPartsSql(id).join(QLatin1Char('\n')), DataBaseTypeIndex))) qFatal("parts list failed");
    for (const int n = parts.record().count(); parts.next(); ++rows)
        for (int c = 0; c < n; ++c) benchmark::DoNotOptimize(parts.value(c));
    QSqlQuery orders(DB().Handle());
    orders.setForwardOnly(true);
    const ParsedSQL parsed = ParseSQLParams(AdrOrdersSql().join(QLatin1Char('\n')));
    if (!orders.prepare(parsed.positional)) qFatal("orders list failed");
    for (int i = 0; i < parsed.names.size(); ++i) orders.addBindValue(qlonglong(id));
    if (!orders.exec()) qFatal("orders list failed");
    for (const int n = orders.record().count(); orders.next(); ++rows)
        for (int c = 0; c < n; ++c) benchmark::DoNotOptimize(orders.value(c));
    return rows;
}

void BM_AddressStepReloadsLists(benchmark::State& state) {
    Window& w = W();
    QElapsedTimer t;
    qint64 stepNs = 0, rawNs = 0;
    bool big = false;
    long rows = 0;
    for (auto _ : state) {
        big = !big;
        const qint64 id = big ? kBig : kSmall;
        t.start();
        w.qAdr->Locate(QStringLiteral("ID"), qlonglong(id));
        Window::settle();
        stepNs += t.nsecsElapsed();
        t.start();
        rows = RawLists(id);
        rawNs += t.nsecsElapsed();
    }
    state.counters["ratio"] = rawNs > 0 ? double(stepNs) / double(rawNs) : 0;
    state.counters["raw_rows"] = double(rows);
    if (!w.dialogs.messages.isEmpty()) state.SkipWithError(qPrintable(w.dialogs.messages.join(QLatin1Char('\n'))));
}
BENCHMARK(BM_AddressStepReloadsLists)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_AddressDisplaySameAddress(benchmark::State& state) {
    Window& w = W();
    w.qAdr->Locate(QStringLiteral("ID"), qlonglong(kBig));
    Window::settle();
    QObject* source = w.frm->FindMainComponent(QStringLiteral("dsAdr"));
    bench::Percentile p;
    for (auto _ : state) {
        p.start();
        CallHandler(w.frm, QStringLiteral("dsAdrDataChange"), source);
        p.stop();
    }
    state.counters["p95_ms"] = p.p95();
}
BENCHMARK(BM_AddressDisplaySameAddress)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWindowBenchmarks(argc, argv, [] { g_window.reset(); });
}
