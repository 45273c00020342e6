// The single-device list in the window the program shows: 5,000 units over 50 projects, the
// parts of the generated file (a small one: the list reads no parts table), cost estimates
// with lines, addresses and contacts.
//
//   BM_SingleDevices_Open  DoOpenPEinzel(0, 0, 0) with every filter up, then each row's
//                          calculated names read once as the grid paints them (project,
//                          part, variant, address, contact, estimate, estimate line).
//                          Goal: < 150 ms. Reports the statements per open: the name look-ups
//                          run once per list, not per row.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "app/forms/fMain.h"
#include "app/forms/mainwiring.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "mainwindow_copy.h"
#include "parts_page_db.h"
#include "ui/components.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

// Measures the cost of opening the single-device list in the real main window, driven without a
// visible display. The window is built on a generated database once, at the first benchmark run,
// and then shared by all repetitions through a global pointer. Each iteration calls the page's own
// handlers by name, fetches the rows and reads the seven name columns. A statement listener on the
// window counts the SQL, and the benchmark takes the difference around each open, so the set-up
// statements stay out of the figures.
constexpr int kUnits = 5000, kProjects = 50;
// Projects get the IDs 7001 to 7050, estimates 70001 to 70050 and units 800001 to 805000, so the
// ranges do not overlap.
constexpr qint64 kFirstProject = 7001, kFirstUnit = 800001, kFirstEstimate = 70001;

bench::PartsDbSizes SmallParts() {
    bench::PartsDbSizes s;
    s.parts = 2000;
    s.variants = 6000;
    s.stockRows = 2000;
    s.offers = 2000;
    s.movements = 2000;
    s.positions = 2000;
    s.orderLines = 2000;
    return s;
}

struct Window : bench::MainWindowOnCopy<bench::CollectingDialogs> {
    Window()
        : MainWindowOnCopy(SmallParts(), [](TZConnection& c) {
            // All 5,150 inserts share this one transaction, which tx.Commit() closes after the
            // last unit.
            TransactionGuard tx(c);
            for (int p = 0; p < kProjects; ++p) {
                const qint64 id = kFirstProject + p;
                c.ExecSQL(QStringLiteral("INSERT INTO projekt (ID, Typ, Bezeichnung, Status) VALUES (%1, 0, 'Gerät %2', 0)")
                              .arg(id)
                              .arg(p));
                c.ExecSQL(QStringLiteral("INSERT INTO kosten (ID, Projekt_ID, Bezeichnung, Status) VALUES (%1, %2, 'KV %3', 0)")
                              .arg(kFirstEstimate + p)
                              .arg(id)
                              .arg(p));
                // The estimate line takes the same ID as its estimate. That is why the unit insert
                // below can use the one argument %8 for both Kosten_ID and KostenPos_ID.
                c.ExecSQL(QStringLiteral("INSERT INTO kostenpos (ID, Projekt_ID, Kosten_ID, Nr, Bezeichnung, Menge) "
                                         "VALUES (%1, %2, %3, 1, 'Zeile %4', 1)")
                              .arg(kFirstEstimate + p)
                              .arg(id)
                              .arg(kFirstEstimate + p)
                              .arg(p));
            }
            for (int u = 0; u < kUnits; ++u) {
                // The remainder spreads the units evenly, 100 to a project. Unit 2345 gets p = 45,
                // so project 7046, estimate 70046, part 346 and variant 2346.
                const int p = u % kProjects;
                c.ExecSQL(QStringLiteral("INSERT INTO projekteinzel (ID, Projekt_ID, Bezeichnung, Status, SNr, GNr, "
                                         "Bauteil_ID, BauteilVariante_ID, Adr_ID, Kosten_ID, KostenPos_ID, Menge, EPreis) "
                                         "VALUES (%1, %2, 'Einheit %3', %4, '%3', 'G-%5', %6, %7, 1, %8, %8, 1, 10)")
                              .arg(kFirstUnit + u)
                              .arg(kFirstProject + p)
                              .arg(u)
                              .arg(u % 7)
                              .arg(p)
                              .arg(1 + u % 2000)
                              .arg(1 + u % 6000)
                              .arg(kFirstEstimate + p));
            }
            tx.Commit();
        }) {
        // The callback captures this, and its number is kept so that the destructor can take it
        // off again.
        listener = DB().AddStatementListener([this](const QString&, StatementKind k) {
            if (k == StatementKind::Statement) ++statements;
        });
        auto* main = control<TPageControl>("pgMain");
        main->setActivePage(control<TTabSheet>("tabProjekt"));
        control<TPageControl>("pgProjMain")->setActivePage(control<TTabSheet>("tabPEinzelgeraet"));
        settle();
        for (const char* b : {"spFilterPEinzel", "spPEFilterProjekt", "spPEFilterBauteil", "spPEFilter"})
            control<TSpeedButton>(b)->setDown(false);
    }
    // The listener has to go before the counter it increments does; at this point the base class
    // with its connection still exists.
    ~Window() { DB().RemoveStatementListener(listener); }
    TDataSet* units() { return dynamic_cast<TDataSet*>(frm->FindMainComponent(QStringLiteral("qPEinzel"))); }
    int listener = 0;
    long statements = 0;
};

std::unique_ptr<Window> g_window;

void BM_SingleDevices_Open(benchmark::State& state) {
    // The window is built ahead of the timed loop, so its cost is not measured.
    if (!g_window) g_window = std::make_unique<Window>();
    Window& w = *g_window;
    static const char* const names[] = {"Projekt", "Bauteil", "BauteilVariante", "Adr", "AdrK", "Kosten", "KostenPos"};
    long statements = 0;
    int rows = 0;
    for (auto _ : state) {
        const long before = w.statements;
        // a reopen reads the names afresh, as after the page's own reopen of all lists
        CallHandler(w.frm, QStringLiteral("ClearKostNameCache"), nullptr);
        CallHandler(w.frm, QStringLiteral("DoOpenPEinzel"), nullptr);
        TDataSet* q = w.units();
        q->FetchAllRows();
        rows = q->RecordCount();
        std::vector<TField*> fields;
        // The fields are looked up once per open and not per row, which keeps 35,000 look-ups by
        // name out of the measured time.
        for (const char* n : names) fields.push_back(q->FieldByName(QLatin1String(n)));
        qint64 length = 0;
        for (int r = 0; r < rows; ++r)
            for (TField* f : fields) length += q->RowValue(r, f).toString().size();
        // Using the sum keeps the compiler from dropping the reads that produce it.
        benchmark::DoNotOptimize(length);
        statements += w.statements - before;
    }
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["statements_per_open"] = double(statements) / iterations;
    state.counters["rows"] = rows;
    // Nothing here empties the message list, so a message from one repetition also marks the later
    // ones as failed.
    if (!w.dialogs.messages.isEmpty()) state.SkipWithError(qPrintable(w.dialogs.messages.join(QLatin1Char('\n'))));
}
BENCHMARK(BM_SingleDevices_Open)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    // The platform has to be chosen before QApplication is constructed; a value set by the caller
    // is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The widgets must be destroyed while the QApplication still exists, which a global left to
    // static destruction would miss.
    g_window.reset();
    benchmark::Shutdown();
    return 0;
}
