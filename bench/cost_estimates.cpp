// Prices and the bill-of-materials take-over of a project of 2,000 linked positions, in the
// window the program shows, over a generated parts file. Each case is reported as a ratio to
// the raw statements it needs, measured in the same run.
//
//   BM_UnitPriceRefresh        "aktualisiere EPreis": every linked position's unit price from
//                              its variant or the variant's offers, changed rows written.
//   BM_UnitPriceRefresh_Raw    one SELECT of the positions, one of their variants' prices and
//                              offers, the UPDATEs in one transaction.
//   BM_TakeOver                "Projektpositionen übernehmen" into an empty estimate.
//   BM_TakeOver_Raw            one SELECT of the positions, one of their variants, the INSERTs
//                              in one transaction.
// Goal: each ratio (counter "ratio" of the first case) at most 2, each case under 1 s.
#include <benchmark/benchmark.h>

#include <QSqlQuery>
#include <QTreeView>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "app/forms/fMain.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "mainwindow_copy.h"
#include "parts_page_db.h"
#include "projects/data/forms/kosten_form.h"
#include "projects/data/forms/positions_form.h"
#include "projects/data/pospreise.h"
#include "projects/pages/forms/pageprojekt.h"
#include "ui/components.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

constexpr int kPositions = 2000;
// Fixed IDs, given explicitly in Seed, let the later statements name the project and the estimate
// without looking them up. Position IDs are kFirstPosition - 1 plus the variant's ID, so variant
// 51 is on position 9000051.
constexpr qint64 kProject = 9001, kEstimate = 9101, kFirstPosition = 9000001;

// The variants must reach at least kPositions, because Seed makes one position from each variant
// with an ID up to that number, and the cases report an error when the count is not 2,000.
bench::PartsDbSizes Sizes() {
    bench::PartsDbSizes s;
    s.parts = 2000;
    s.variants = 6000;
    s.stockRows = 2000;
    s.offers = 6000;
    s.movements = 2000;
    s.positions = 2000;
    s.orderLines = 2000;
    return s;
}

// "Bench" with 2,000 positions, each on its own variant (every second one without own price,
// so its offers count), and an empty estimate.
void Seed(TZConnection& c) {
    TransactionGuard tx(c);
    c.ExecSQL(QStringLiteral("INSERT INTO projekt (ID, Typ, Bezeichnung, Status) VALUES (%1, 0, 'Bench', 0)").arg(kProject));
    c.ExecSQL(QStringLiteral("INSERT INTO kosten (ID, Projekt_ID, Bezeichnung, Status) VALUES (%1, %2, 'KV Bench', 0)")
                  .arg(kEstimate)
                  .arg(kProject));
    // Even IDs get price 0 and so fall back on their offers; odd ones have their own price.
    // Variant 101 gets EPreis 1.01 and VPreis 2.02, variant 102 gets 0 and 2.04.
    c.ExecSQL(QStringLiteral("UPDATE bauteilvariante SET EPreis = CASE WHEN ID % 2 = 0 THEN 0 ELSE 0.01 * ID END, "
                             "VPreis = 0.02 * ID WHERE ID <= %1")
                  .arg(kPositions));
    // Quantities run from 1 to 50, so that different price tiers can be reached: variant 49 gives
    // 1 + 49 = 50 pieces, variant 50 gives 1.
    c.ExecSQL(QStringLiteral("INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Symbol, Menge, "
                             "EPreis, Verwandt, Status) SELECT %1 + ID, %2, Bauteil_ID, ID, 'P' || ID, 'R' || ID, 1 + ID % 50, "
                             "NULL, 0, 0 FROM bauteilvariante WHERE ID <= %3")
                  .arg(kFirstPosition - 1)
                  .arg(kProject)
                  .arg(kPositions));
    tx.Commit();
}

struct Window : bench::MainWindowOnCopy<bench::CollectingDialogs> {
    // The order of the steps matters: the project is selected in the tree before its positions and
    // estimates are opened, and the estimate is located last. TakeOverPositions is given neither
    // project nor estimate, so it depends on this state of the window.
    Window() : MainWindowOnCopy(Sizes(), &Seed) {
        control<TPageControl>("pgMain")->setActivePage(control<TTabSheet>("tabProjekt"));
        settle();
        auto* tv = control<QTreeView>("tvProjekt");
        tv->expandAll();
        const QModelIndexList hits = tv->model()->match(tv->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("Bench"), 1,
                                                        Qt::MatchExactly | Qt::MatchRecursive);
        if (hits.isEmpty()) qFatal("no project Bench");
        tv->setCurrentIndex(hits.first());
        settle();
        control<TPageControl>("pgProjekt")->setActivePage(control<TTabSheet>("tabPPos"));
        CallHandler(frm, QStringLiteral("qPPosDoOpen"), nullptr);
        settle();
        control<TPageControl>("pgProjekt")->setActivePage(control<TTabSheet>("tabPKost"));
        settle();
        if (!kosten().Query().Locate(QStringLiteral("ID"), qlonglong(kEstimate))) qFatal("no estimate");
        settle();
    }
    TProjektKosten& kosten() { return *frm->PageProjekt->Kosten(RecordKind::Project); }
    TProjektPositions& positions() { return *frm->PageProjekt->Positions(RecordKind::Project); }
    // With both prices NULL every position has to be written again. Without the reset the second
    // iteration would find the prices already there, and the case would no longer measure 2,000
    // updates.
    void resetPrices() { DB().ExecSQL(QStringLiteral("UPDATE projektpos SET EPreis=NULL, GPreis=NULL WHERE Projekt_ID=%1").arg(kProject)); }
    // The rows are deleted by SQL, past the open datasets, so the list is opened again and put
    // back on the estimate for the next take-over.
    void clearLines() {
        DB().ExecSQL(QStringLiteral("DELETE FROM kostenpos WHERE Kosten_ID=%1").arg(kEstimate));
        CallHandler(frm, QStringLiteral("DoOpenKosten"), nullptr);
        kosten().Query().Locate(QStringLiteral("ID"), qlonglong(kEstimate));
        settle();
    }
};

std::unique_ptr<Window> g_window;
Window& W() {
    if (!g_window) g_window = std::make_unique<Window>();
    return *g_window;
}

using Clock = std::chrono::steady_clock;
// They stay 0 until the raw case has run; the case that compares itself then leaves the ratio out
// instead of dividing by zero.
double g_rawPrice = 0, g_rawTakeOver = 0;  // seconds per run of the raw cases

// The raw statements of the price refresh, with the same tier rule.
void RawPriceRefresh() {
    QSqlQuery pos(DB().Handle());
    pos.exec(QStringLiteral("SELECT ID, EPreis, GPreis, Menge, Bauteil_ID, BauteilVariante_ID FROM projektpos WHERE Projekt_ID=%1 "
                            "AND Bauteil_ID>0 AND BauteilVariante_ID>0")
                 .arg(kProject));
    struct Row {
        qint64 id, part, variant;
        double menge;
    };
    std::vector<Row> rows;
    while (pos.next())
        rows.push_back({pos.value(0).toLongLong(), pos.value(4).toLongLong(), pos.value(5).toLongLong(), pos.value(3).toDouble()});
    QSqlQuery offers(DB().Handle());
    // The order prepares the tier choice: within a variant the largest tier comes first and, at
    // equal tiers, the cheapest offer. The LEFT JOIN keeps variants without offers, whose own
    // price is still needed.
    offers.exec(QStringLiteral("SELECT v.ID, v.EPreis, a.EPreis, a.EPMenge, a.VPEMenge FROM bauteilvariante v "
                               "LEFT JOIN bauteiladr a ON a.BauteilVariante_ID=v.ID AND a.Bauteil_ID=v.Bauteil_ID "
                               "WHERE v.ID IN (SELECT BauteilVariante_ID FROM projektpos WHERE Projekt_ID=%1) "
                               "ORDER BY v.ID, a.EPMenge DESC, a.EPreis ASC")
                    .arg(kProject));
    struct Offer {
        double price, tier, vpe;
    };
    std::map<qint64, std::pair<double, std::vector<Offer>>> byVariant;
    while (offers.next()) {
        auto& e = byVariant[offers.value(0).toLongLong()];
        e.first = offers.value(1).toDouble();
        // A variant without offers comes back as one row with NULL in the offer's columns; it must
        // not become an offer of price 0.
        if (!offers.value(2).isNull()) e.second.push_back({offers.value(2).toDouble(), offers.value(3).toDouble(), offers.value(4).toDouble()});
    }
    TransactionGuard tx(DB());
    QSqlQuery up(DB().Handle());
    up.prepare(QStringLiteral("UPDATE projektpos SET EPreis=:E, GPreis=:G WHERE ID=:ID"));
    for (const Row& r : rows) {
        const auto& e = byVariant[r.variant];
        double price = e.first;
        // Offers count only when the variant's own price is 0, and a NULL price reads as 0 too.
        // With neither a price nor offers the position is written with 0.
        if (price == 0 && !e.second.empty()) {
            const double m = std::nearbyint(r.menge);
            // The last offer has the smallest tier and is the fallback for a quantity below every
            // tier. With tiers 100, 10 and 5, a quantity of 20 stops at 10, while 3 reaches none
            // and takes the offer of tier 5.
            const Offer* o = &e.second.back();
            for (const Offer& x : e.second)
                if (x.tier <= m) {
                    o = &x;
                    break;
                }
            // The offer's price is taken as that of a whole pack: 4.00 with a VPEMenge of 100
            // gives 0.04 a piece. A pack size that is NULL, 0 or 1 divides by 1, which also rules
            // out a division by zero.
            price = o->price / (std::nearbyint(o->vpe) > 1 ? std::nearbyint(o->vpe) : 1);
        }
        up.bindValue(QStringLiteral(":E"), price);
        up.bindValue(QStringLiteral(":G"), price * r.menge);
        up.bindValue(QStringLiteral(":ID"), r.id);
        up.exec();
    }
    tx.Commit();
}

void BM_UnitPriceRefresh_Raw(benchmark::State& state) {
    Window& w = W();
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.resetPrices();
        state.ResumeTiming();
        // Time is summed here beside the library's own timer because the ratio needs the seconds
        // inside the program. The reset lies before t0 and in the paused stretch, so neither
        // includes it.
        const auto t0 = Clock::now();
        RawPriceRefresh();
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    g_rawPrice = total / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
// Registered ahead of BM_UnitPriceRefresh, which reads g_rawPrice; the cases run in the order of
// registration.
BENCHMARK(BM_UnitPriceRefresh_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UnitPriceRefresh(benchmark::State& state) {
    Window& w = W();
    double total = 0;
    int written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.resetPrices();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        written = RefreshPositionPrices(DB(), kProject);
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    const double run = total / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["rows_written"] = written;
    if (g_rawPrice > 0) state.counters["ratio"] = run / g_rawPrice;
    // The count is that of the last iteration. A smaller one would mean less work than the raw
    // side did, and the ratio would flatter the program.
    if (written != kPositions) state.SkipWithError("not every position was written");
}
BENCHMARK(BM_UnitPriceRefresh)->Unit(benchmark::kMillisecond)->Iterations(3);

void RawTakeOver() {
    QSqlQuery pos(DB().Handle());
    pos.exec(QStringLiteral("SELECT p.ID, p.Bauteil_ID, p.BauteilVariante_ID, p.Menge, p.Bezeichnung, v.VPreis, v.ArtikelNr, "
                            "v.Barcode, v.Handbuch FROM projektpos p LEFT JOIN bauteilvariante v ON v.ID=p.BauteilVariante_ID "
                            "WHERE p.Projekt_ID=%1 ORDER BY p.ID")
                 .arg(kProject));
    TransactionGuard tx(DB());
    QSqlQuery ins(DB().Handle());
    ins.prepare(QStringLiteral("INSERT INTO kostenpos (Projekt_ID, Kosten_ID, Nr, ProjektPos_ID, Bauteil_ID, BauteilVariante_ID, "
                               "Menge, Bezeichnung, VPreis, ArtikelNr, Barcode, Handbuch) "
                               "VALUES (:P, :K, :N, :PP, :B, :V, :M, :BZ, :VP, :A, :BC, :H)"));
    int nr = 0;
    // The SELECT is still being stepped while the INSERTs run. It reads projektpos and
    // bauteilvariante and the INSERTs go to kostenpos, so new lines cannot turn up in the read.
    while (pos.next()) {
        ins.bindValue(QStringLiteral(":P"), kProject);
        ins.bindValue(QStringLiteral(":K"), kEstimate);
        ins.bindValue(QStringLiteral(":N"), ++nr);
        ins.bindValue(QStringLiteral(":PP"), pos.value(0));
        ins.bindValue(QStringLiteral(":B"), pos.value(1));
        ins.bindValue(QStringLiteral(":V"), pos.value(2));
        ins.bindValue(QStringLiteral(":M"), pos.value(3));
        ins.bindValue(QStringLiteral(":BZ"), pos.value(4));
        ins.bindValue(QStringLiteral(":VP"), pos.value(5));
        ins.bindValue(QStringLiteral(":A"), pos.value(6));
        ins.bindValue(QStringLiteral(":BC"), pos.value(7));
        ins.bindValue(QStringLiteral(":H"), pos.value(8));
        ins.exec();
    }
    tx.Commit();
}

void BM_TakeOver_Raw(benchmark::State& state) {
    Window& w = W();
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The raw INSERTs do not look for existing lines, so without this the second run would
        // leave 4,000 of them in the estimate.
        w.clearLines();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        RawTakeOver();
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    g_rawTakeOver = total / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_TakeOver_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TakeOver(benchmark::State& state) {
    Window& w = W();
    double total = 0;
    qint64 lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.clearLines();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        w.kosten().TakeOverPositions(false);
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        // Counted after the total is closed, so the ratio does not include this query. It asks the
        // table itself, so the check does not rest on what the window shows.
        lines = bench::ScalarOf(DB(), QStringLiteral("SELECT COUNT(*) FROM kostenpos WHERE Kosten_ID=%1").arg(kEstimate));
    }
    const double run = total / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["lines"] = double(lines);
    if (g_rawTakeOver > 0) state.counters["ratio"] = run / g_rawTakeOver;
    if (lines != kPositions) state.SkipWithError("the estimate did not get a line per position");
    if (!w.dialogs.messages.isEmpty()) state.SkipWithError(qPrintable(w.dialogs.messages.join(QLatin1Char('\n'))));
}
BENCHMARK(BM_TakeOver)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return bench::RunWindowBenchmarks(argc, argv, [] { g_window.reset(); }); }
