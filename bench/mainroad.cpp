// The main road's bookings timed in the window the program shows, on a copy of the large
// parts file of bench_parts_page (100,000 parts, 300,000 variants, stock rows, offers,
// 600,000 movements; see parts_page_db.h). The main window is built by the program's
// wiring on that copy, so each booking runs the handler, its transaction and the page
// refresh a user waits for.
//
//   BM_StockButton      "+" and "-" of the parts page alternating on a variant with one
//                       stock row (relative update plus journal row). Goal: < 20 ms.
//   BM_Delivery         "In Lager buchen" of one pack of an order line into the row chosen
//                       in the side grid (offer and variant price, stock row, journal row,
//                       the line), after a pause of 1.5 s as a user makes before the
//                       first one. Goal: < 50 ms. Run over the file with 100,000 order
//                       lines and over one with 1,000,000 (the argument); the second
//                       reports "ratio_to_100k", its fastest booking over the first's
//                       (goal at most 1.3: the totals box follows the booked line's share,
//                       not a sum over every order line).
//   BM_ProductionBooking  "Buche Menge nach Produktion" of one board of a project with 200
//                       positions, each covered by the one stock row of its variant (200
//                       stock rows lowered, 200 journal rows, the history row and the
//                       counters). Goal: < 1 s.
//
// Each case reports the statements one booking runs and the journal rows it wrote.
// VORAK_BENCH_SQL=1 prints every statement with the time since the one before.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "app/forms/fMain.h"
#include "app/forms/mainwiring.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/dialogs.h"
#include "foundation/paths.h"
#include "orders/forms/pagebestell.h"
#include "parts/forms/pagebauteil.h"
#include "parts/partspage.h"
#include "mainwindow_copy.h"
#include "parts_page_db.h"
#include "ui/components.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

// A user who answers every question with Yes and reads every message (kept for the report).
class BenchDialogs : public bench::CollectingDialogs {
public:
    DialogButton choose(const QString&, const QString&, DialogKind, const QList<DialogButton>& buttons) override {
        return buttons.contains(DialogButton::Yes) ? DialogButton::Yes : buttons.last();
    }
};

// Part 1001 of the generated file: variant 20001 with its one stock row 60001 and offer 40001.
constexpr qint64 kPart = 1001, kVariant = 20001, kStockRow = 60001, kOffer = 40001;
constexpr qint64 kLine = 5000001;  // the order line the delivery case stores from (after the generated ones)
// The project the production case books: one board of 200 positions, variants 20001 to
// 20200 (one stock row each, 60001 to 60200, refilled before every booking).
constexpr qint64 kProject = 5001;
constexpr int kProjectPositions = 200;

bench::PartsDbSizes SizesWith(int orderLines) {
    bench::PartsDbSizes s;
    s.orderLines = orderLines;
    return s;
}

struct Window : bench::MainWindowOnCopy<BenchDialogs> {
    explicit Window(int orderLines)
        : MainWindowOnCopy(SizesWith(orderLines), [](TZConnection& c) {
            // an order line of the variant, delivered and waiting to be stored, far from full
            c.ExecSQL(QStringLiteral(
                "INSERT INTO bestellen (ID, Bezeichnung, Bauteil_ID, BauteilVariante_ID, Status, UseLief12, Menge, "
                "Lief1_Adr_ID, Lief1_BauteilAdr_ID, Lief1_EPreis, Lief1_MengeVPE, Lief_MengeVPESum, Archiv) "
                "VALUES (%1, 'Lieferung', %2, %3, 2, 1, 1000000, 2, %4, 1, 1000000, 1000000, 0)")
                          .arg(kLine)
                          .arg(kPart)
                          .arg(kVariant)
                          .arg(kOffer));
            c.ExecSQL(QStringLiteral("INSERT INTO projekt (ID, Typ, Bezeichnung, MengeOffen, MengeFertig, Status) "
                                     "VALUES (%1, 0, 'Produktion 200', 1, 0, 0)")
                          .arg(kProject));
            c.ExecSQL(bench::Series(kProjectPositions) +
                      QStringLiteral("INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, "
                                     "Menge, Verwandt, Status) SELECT 900000 + x, %1, v.Bauteil_ID, v.ID, 'P' || x, 1, 0, 0 "
                                     "FROM c JOIN bauteilvariante v ON v.ID = %2 + x")
                          .arg(kProject)
                          .arg(kVariant - 1));
            // the rows lie in an open box, each holding plenty
            c.ExecSQL(QStringLiteral("UPDATE bauteilkiste SET Kiste_ID=1, Status=0, Menge=1000000 WHERE ID BETWEEN %1 AND %2")
                          .arg(kStockRow)
                          .arg(kStockRow + kProjectPositions - 1));
          }) {
        trace = qEnvironmentVariableIsSet("VORAK_BENCH_SQL");
        clock.start();
        listener = DB().AddStatementListener([this](const QString& sql, StatementKind k) {
            if (k == StatementKind::Statement) ++statements;
            // the booking's own transaction, from its BEGIN to its COMMIT
            if (sql.startsWith(QLatin1String("BEGIN"))) transaction.start();
            if (sql.startsWith(QLatin1String("COMMIT")) && transaction.isValid()) {
                transactionNs += transaction.nsecsElapsed();
                ++transactions;
                transaction.invalidate();
            }
            // VORAK_BENCH_SQL: each statement with the time since the one before
            if (trace)
                std::fprintf(stderr, "%8.2f ms | %s\n", double(clock.nsecsElapsed()) / 1e6,
                             qPrintable(QString(sql).replace(QLatin1Char('\n'), QLatin1Char(' ')).left(160)));
            clock.restart();
        });
    }
    ~Window() {
        DB().RemoveStatementListener(listener);
    }
    TDataSet* dataset(const char* name) { return dynamic_cast<TDataSet*>(frm->FindMainComponent(QLatin1String(name))); }
    void show(const char* pageControl, const char* sheet) {
        control<TPageControl>(pageControl)->setActivePage(control<TTabSheet>(sheet));
        settle();
    }
    double number(const QString& sql) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
        q->SQL().SetText(sql);
        q->Open();
        return q->Fields(0)->AsFloat();
    }
    void click(const char* name) {
        QTest::mouseClick(control<QAbstractButton>(name), Qt::LeftButton);
        settle();
    }

    int listener = -1;
    long statements = 0;
    bool trace = false;
    QElapsedTimer clock, transaction;
    qint64 transactionNs = 0;
    long transactions = 0;
};

std::unique_ptr<Window> g_window;  // made by the first case, closed before the application ends
int g_windowLines = 0;

// The window over the file with that many order lines (made again when another is asked).
Window& W(int orderLines = 100000) {
    if (!g_window || g_windowLines != orderLines) {
        g_window.reset();
        g_window = std::make_unique<Window>(orderLines);
        g_windowLines = orderLines;
    }
    return *g_window;
}

std::map<int, double> g_fastestDelivery;  // ms of the fastest booking per number of order lines

// Per booking: statements, journal rows, transactions and the time inside them.
void report(Window& w, benchmark::State& state, long statements, double journalBefore, qint64 nsBefore, long txBefore) {
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["statements_per_booking"] = double(statements) / iterations;
    state.counters["transactions_per_booking"] = double(w.transactions - txBefore) / iterations;
    state.counters["transaction_ms"] = double(w.transactionNs - nsBefore) / 1e6 / iterations;
    state.counters["journal_rows_per_booking"] =
        (w.number(QStringLiteral("SELECT COUNT(*) FROM bauteilbewegung")) - journalBefore) / iterations;
    if (!w.dialogs.messages.isEmpty()) state.SkipWithError(qPrintable(w.dialogs.messages.join(QLatin1Char('\n'))));
}

void BM_StockButton(benchmark::State& state) {
    Window& w = W();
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
    const double journal = w.number(QStringLiteral("SELECT COUNT(*) FROM bauteilbewegung"));
    const long before = w.statements;
    const qint64 nsBefore = w.transactionNs;
    const long txBefore = w.transactions;
    bool up = true;
    for (auto _ : state) {
        amount->setText(QStringLiteral("1"));
        QTest::mouseClick(up ? plus : minus, Qt::LeftButton);
        Window::settle();
        up = !up;
    }
    report(w, state, w.statements - before, journal, nsBefore, txBefore);
    state.counters["stock"] = w.number(QStringLiteral("SELECT Menge FROM bauteilkiste WHERE ID=%1").arg(kStockRow));
}
BENCHMARK(BM_StockButton)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_Delivery(benchmark::State& state) {
    const int orderLines = int(state.range(0));
    Window& w = W(orderLines);
    w.show("pgMain", "tabBestell");
    TDataSet* lines = w.dataset("qBestell");
    if (!lines || !lines->Locate(QStringLiteral("ID"), kLine)) {
        state.SkipWithError("order line not listed");
        return;
    }
    Window::settle();
    TSideGrid& side = w.frm->PageBauteil->Logic().qLagerBestell;
    if (!side.Query.Active() || !side.Query.Locate(QStringLiteral("ID"), kStockRow)) {
        state.SkipWithError("the variant's stock row is not in the side grid");
        return;
    }
    auto* packs = w.control<QLineEdit>("dbedBestellMenge1");
    auto* store = w.control<QAbstractButton>("btnBestellLagerBuch");
    // the user looks at the line before typing the packs: the lists of the pages opened so far
    // are read on in idle time meanwhile (VORAK_BENCH_NO_PAUSE=1: the click comes at once, and
    // the first booking reads their rest before it writes)
    if (!qEnvironmentVariableIsSet("VORAK_BENCH_NO_PAUSE")) QTest::qWait(1500);
    const double journal = w.number(QStringLiteral("SELECT COUNT(*) FROM bauteilbewegung"));
    const long before = w.statements;
    const qint64 nsBefore = w.transactionNs;
    const long txBefore = w.transactions;
    double fastest = g_fastestDelivery.count(orderLines) ? g_fastestDelivery[orderLines] : 1e300;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        packs->setFocus();
        packs->clear();
        QTest::keyClicks(packs, QStringLiteral("1"));
        QTest::mouseClick(store, Qt::LeftButton);
        Window::settle();
        fastest = std::min(fastest, double(t.nsecsElapsed()) / 1e6);
    }
    g_fastestDelivery[orderLines] = fastest;
    if (orderLines != 100000 && g_fastestDelivery.count(100000))
        state.counters["ratio_to_100k"] = fastest / g_fastestDelivery[100000];
    report(w, state, w.statements - before, journal, nsBefore, txBefore);
    state.counters["stored"] = w.number(QStringLiteral("SELECT Lager_MengeVPESum FROM bestellen WHERE ID=%1").arg(kLine));
}
BENCHMARK(BM_Delivery)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_ProductionBooking(benchmark::State& state) {
    Window& w = W();
    w.show("pgMain", "tabProjekt");
    TDataSet* project = w.dataset("qProjekt");
    if (!project || !project->Locate(QStringLiteral("ID"), kProject)) {
        state.SkipWithError("the project is not listed");
        return;
    }
    Window::settle();
    w.show("pgProjekt", "tabPPos");
    TDataSet* positions = w.dataset("qPPos");
    if (!positions || !positions->Active() || positions->RecordCount() != kProjectPositions) {
        state.SkipWithError("the project's positions are not listed");
        return;
    }
    auto* book = FindComponentAs<QAction>(w.frm, QLatin1String("mnProjMengeBuche"));
    if (!book) {
        state.SkipWithError("no mnProjMengeBuche on the window");
        return;
    }
    auto refill = [&] {
        TZConnection& c = DB();
        c.ExecSQL(QStringLiteral("UPDATE projekt SET MengeOffen=1, MengeFertig=0 WHERE ID=%1").arg(kProject));
        c.ExecSQL(QStringLiteral("UPDATE projektpos SET Status=0 WHERE Projekt_ID=%1").arg(kProject));
        project->Refresh();
        Window::settle();
    };
    const double journal = w.number(QStringLiteral("SELECT COUNT(*) FROM bauteilbewegung"));
    long statements = 0;
    qint64 ns = 0;
    long tx = 0;
    for (auto _ : state) {
        state.PauseTiming();
        refill();
        const long before = w.statements;
        const qint64 nsBefore = w.transactionNs;
        const long txBefore = w.transactions;
        state.ResumeTiming();
        book->trigger();
        Window::settle();
        state.PauseTiming();
        statements += w.statements - before;
        ns += w.transactionNs - nsBefore;
        tx += w.transactions - txBefore;
        state.ResumeTiming();
    }
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["statements_per_booking"] = double(statements) / iterations;
    state.counters["transactions_per_booking"] = double(tx) / iterations;
    state.counters["transaction_ms"] = double(ns) / 1e6 / iterations;
    state.counters["journal_rows_per_booking"] =
        (w.number(QStringLiteral("SELECT COUNT(*) FROM bauteilbewegung")) - journal) / iterations;
    state.counters["finished"] = w.number(QStringLiteral("SELECT MengeFertig FROM projekt WHERE ID=%1").arg(kProject));
    if (!w.dialogs.messages.isEmpty()) state.SkipWithError(qPrintable(w.dialogs.messages.join(QLatin1Char('\n'))));
}
BENCHMARK(BM_ProductionBooking)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
// the delivery again over the file with ten times the order lines (last: the window is made anew)
BENCHMARK(BM_Delivery)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(3);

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
