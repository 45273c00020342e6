// "Bauteile generieren" for the whole E192 series with three packages and a box, in the
// window a user sees: 192 parts, 576 variants and 576 stock rows posted through the parts
// page's datasets in one transaction (target < 3 s), against the same rows written by bare
// prepared INSERTs in one transaction. The ratio of the two is reported as "ratio".
#include <benchmark/benchmark.h>

#include <QAction>
#include <QComboBox>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QPushButton>
#include <chrono>

#include "database/connection.h"
#include "mainwindow_copy.h"
#include "parts/eserie.h"
#include "parts/forms/fBauteilErzeuge.h"
#include "ui/typauswahl.h"

using namespace vorak;

namespace {

// Times the creation of a whole part series on one prepared database copy, once through the main
// window's menu action and the dialog behind it, once through plain SQL. Both benchmarks call W(),
// which builds the window on first use and seeds the type, packages and box that the rows refer
// to. Each iteration first deletes the rows of the run before, outside the timing. The bare run
// leaves its seconds in g_bare and the window run divides by them, so the bare run has to come
// first.
constexpr qint64 kTyp = 990001, kBox = 990001;
const char* const kPackages[] = {"BE-A", "BE-B", "BE-C"};

bench::PartsDbSizes Sizes() {
    bench::PartsDbSizes s;
    s.parts = 10000;
    s.variants = 30000;
    s.stockRows = 30000;
    s.offers = 10000;
    s.movements = 10000;
    s.positions = 1000;
    s.orderLines = 1000;
    return s;
}

class BenchType : public TypAuswahlPicker {
public:
    // Answers the type request at once with the seeded type, so the run does not wait for a user
    // and clear() can find the new parts by that type.
    std::optional<TypAuswahlResult> pick(const TypAuswahlRequest&) override {
        TypAuswahlResult r;
        r.TypID = int(kTyp);
        return r;
    }
};

struct Window : bench::MainWindowOnCopy<bench::CollectingDialogs> {
    Window()
        : MainWindowOnCopy(Sizes(), [](TZConnection& c) {
            c.ExecSQL(QStringLiteral("INSERT INTO tree_typ (ID, Bezeichnung) VALUES (%1, 'Bench E')").arg(kTyp));
            // Package i gets ID 990001 + i, so BE-C is 990003; the bare inserts compute the same
            // IDs.
            for (int i = 0; i < 3; ++i)
                c.ExecSQL(QStringLiteral("INSERT INTO gehause (ID, Bezeichnung, SMD) VALUES (%1, '%2', 1)")
                              .arg(990001 + i)
                              .arg(QLatin1String(kPackages[i])));
            c.ExecSQL(QStringLiteral("INSERT INTO kiste (ID, Bezeichnung) VALUES (%1, 'Bench Kiste')").arg(kBox));
          }) {
        TypAuswahlPicker::setInstance(&types);
        // Fills in the dialog as a user would. The combo texts must equal the seeded names:
        // findText gives -1 for an unknown text, and that index leaves nothing selected.
        BauteilErzeugeExecSeam() = [](TfrmBauteilErzeuge& w) {
            w.cboReihe->setCurrentText(QStringLiteral("E192"));
            w.edPrefix->setText(QStringLiteral("BE"));
            QTest::mouseClick(w.spBauteilTyp, Qt::LeftButton);
            for (const char* p : kPackages) {
                w.cboCase->setCurrentIndex(w.cboCase->findText(QLatin1String(p)));
                QTest::mouseClick(w.spCaseAdd, Qt::LeftButton);
            }
            w.cboKiste->setCurrentIndex(w.cboKiste->findText(QStringLiteral("Bench Kiste")));
            QTest::mouseClick(w.btnAnlegen, Qt::LeftButton);
        };
    }
    // The destructor body runs before the members are destroyed, so the picker instance is reset
    // while types still exists.
    ~Window() { TypAuswahlPicker::setInstance(nullptr); }
    static void clear() {
        DB().ExecSQL(QStringLiteral("DELETE FROM bauteilkiste WHERE Kiste_ID=%1").arg(kBox));
        // Variants are found through their parts, so they must be deleted before the parts are.
        DB().ExecSQL(QStringLiteral("DELETE FROM bauteilvariante WHERE Bauteil_ID IN (SELECT ID FROM bauteil WHERE tree_typ_ID=%1)").arg(kTyp));
        DB().ExecSQL(QStringLiteral("DELETE FROM bauteil WHERE tree_typ_ID=%1").arg(kTyp));
    }
    static qint64 count(const QString& sql) {
        QSqlQuery q(DB().Handle());
        q.exec(sql);
        // -1 stands for a statement without a result row and can't be mistaken for a real count.
        return q.next() ? q.value(0).toLongLong() : -1;
    }
    BenchType types;
};

std::unique_ptr<Window> g_window;
Window& W() {
    if (!g_window) g_window = std::make_unique<Window>();
    return *g_window;
}
// Seconds of the latest iteration, not a sum or a mean; the ratio compares the last run of each
// side.
double g_bare = 0, g_window_s = 0;

void BM_ESeries_Window(benchmark::State& state) {
    Window& w = W();
    auto* item = w.control<QAction>("mnBGen");
    for (auto _ : state) {
        state.PauseTiming();
        Window::clear();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        item->trigger();
        g_window_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        // 192 parts in 3 packages make 576 stock rows. Any other count means that the dialog run
        // did something else, and its time would be worthless.
        if (Window::count(QStringLiteral("SELECT COUNT(*) FROM bauteilkiste WHERE Kiste_ID=%1").arg(kBox)) != 576)
            state.SkipWithError("the run did not write 576 stock rows");
        state.ResumeTiming();
    }
    state.counters["posts"] = 192 + 576 + 576;
    // g_bare is still 0 when a filter leaves out the bare run; then no ratio is reported.
    if (g_bare > 0) state.counters["ratio"] = g_window_s / g_bare;
}

void BM_ESeries_BareInserts(benchmark::State& state) {
    // Called for its effect only: the database must be open and seeded before the first statement.
    W();
    const QStringList names = ESeriesNames(QStringLiteral("E192"), 1, QStringLiteral("K"), QStringLiteral("BE"),
                                           QStringLiteral("Ohm"), QLatin1Char('.'));
    for (auto _ : state) {
        state.PauseTiming();
        Window::clear();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        TransactionGuard tx(DB());
        QSqlQuery part(DB().Handle()), variant(DB().Handle()), stock(DB().Handle());
        // Preparing lies inside the measured time, but happens once per iteration, not once per
        // row.
        part.prepare(QStringLiteral("INSERT INTO bauteil (Bezeichnung, tree_typ_ID) VALUES (?, ?)"));
        variant.prepare(QStringLiteral("INSERT INTO bauteilvariante (Bauteil_ID, Gehause_ID, SMD) VALUES (?, ?, 1)"));
        stock.prepare(QStringLiteral("INSERT INTO bauteilkiste (Bauteil_ID, BauteilVariante_ID, Kiste_ID) VALUES (?, ?, ?)"));
        for (const QString& n : names) {
            part.addBindValue(n);
            part.addBindValue(kTyp);
            part.exec();
            // Read before the next part is inserted, as all three variants and their stock rows
            // need this key.
            const QVariant pid = part.lastInsertId();
            for (int i = 0; i < 3; ++i) {
                variant.addBindValue(pid);
                variant.addBindValue(990001 + i);
                variant.exec();
                stock.addBindValue(pid);
                stock.addBindValue(variant.lastInsertId());
                stock.addBindValue(kBox);
                stock.exec();
            }
        }
        // Committed before the clock is read, so the cost of the commit counts for the bare side.
        tx.Commit();
        g_bare = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // One part, three variants and three stock rows per name: 192 names give 1344, the sum that
    // the window run reports as posts.
    state.counters["rows"] = double(names.size()) * 7;
}

}  // namespace

// Benchmarks run in the order of registration, which puts g_bare in place for the window run.
BENCHMARK(BM_ESeries_BareInserts)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ESeries_Window)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    // g_window is a global and would keep the window until after main has returned; the callback
    // lets the runner destroy it earlier.
    return bench::RunWindowBenchmarks(argc, argv, [] { g_window.reset(); });
}
