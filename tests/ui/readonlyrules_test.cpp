/*
 * Checks which controls are enabled and which datasets are read-only for a given state of the
 * data. The fixture environment answers the questions the rules ask: the write mode, and for each
 * dataset whether it is open, empty and writable, along with its current row. A test fills it
 * first and then evaluates the rules, which read it through the TRuleEnv interface. No database or
 * widget is needed.
 */
#include <QHash>
#include <QVariant>
#include <gtest/gtest.h>

#include "ui/readonlyrules.h"

using namespace vorak;

namespace {

// Datasets as small fixtures: open, empty, writable and the current row.
struct ReadOnlyFixtureEnv : TRuleEnv {
    bool rwMode = true;
    QHash<QString, TDsView> sets;
    QHash<QString, QVariantHash> rows;
    bool rw() const override { return rwMode; }
    // Builds the view on each call. The row is captured by value, so the view stays usable after
    // this function returns. A dataset that was not set up comes back as a default view, which the
    // cases use as "closed", and a missing column gives an invalid QVariant.
    TDsView ds(const QString& n) const override {
        TDsView v = sets.value(n);
        const QVariantHash row = rows.value(n);
        v.field = [row](const QString& f) { return row.value(f); };
        return v;
    }
    int comboCount(const QString&) const override { return 0; }
    // Marks the dataset as open and not empty and keeps its row apart, since ds() attaches the
    // field reader later. Calling it again for the same name replaces both.
    void open(const QString& n, QVariantHash row, bool writable = true) {
        sets[n] = TDsView{true, false, writable, false, {}};
        rows[n] = std::move(row);
    }
    // Open but without a row, which is a different state from a dataset that was not set up at
    // all.
    void openEmpty(const QString& n) { sets[n] = TDsView{true, true, true, false, {}}; }
};

// If a control is listed more than once, the last entry counts. A control that no rule names fails
// the test; otherwise a misspelt name would pass wherever false is expected.
bool enabledByRules(const ReadOnlyFixtureEnv& env, const char* control) {
    bool on = false, found = false;
    for (const auto& [n, e] : EvaluateEnableRules(env))
        if (n == QLatin1String(control)) {
            on = e;
            found = true;
        }
    EXPECT_TRUE(found) << control;
    return on;
}

TEST(ReadOnly, EnableRulesOnFixtures) {
    // Each case starts in write mode with all datasets closed, and setup changes just what
    // matters. Neighbouring cases differ in one point: with Menge 0 stock can be added but not
    // taken out, and with 2.5 taking out is allowed.
    struct C {
        const char* what;
        std::function<void(ReadOnlyFixtureEnv&)> setup;
        const char* control;
        bool on;
    } cases[] = {
        {"spBNew in RW", [](ReadOnlyFixtureEnv&) {}, "spBNew", true},
        {"spBNew in RO", [](ReadOnlyFixtureEnv& e) { e.rwMode = false; }, "spBNew", false},
        {"spBDelete, qBauteil empty", [](ReadOnlyFixtureEnv& e) { e.openEmpty("qBauteil"); }, "spBDelete", false},
        {"spBDelete, qBauteil filled", [](ReadOnlyFixtureEnv& e) { e.open("qBauteil", {{"ID", 5}}); }, "spBDelete", true},
        {"spBDelete, filled, RO", [](ReadOnlyFixtureEnv& e) { e.open("qBauteil", {{"ID", 5}}); e.rwMode = false; },
         "spBDelete", false},
        {"btnLagerManiP with stock 0", [](ReadOnlyFixtureEnv& e) { e.open("qBVari", {{"ID", 3}, {"Menge", 0}}); },
         "btnLagerManiP", true},
        {"btnLagerManiM with stock 0", [](ReadOnlyFixtureEnv& e) { e.open("qBVari", {{"ID", 3}, {"Menge", 0}}); },
         "btnLagerManiM", false},
        {"btnLagerManiM with stock", [](ReadOnlyFixtureEnv& e) { e.open("qBVari", {{"ID", 3}, {"Menge", 2.5}}); },
         "btnLagerManiM", true},
        {"edLagerMani, qBVari closed", [](ReadOnlyFixtureEnv&) {}, "edLagerMani", false},
        {"spHaltbarBis, qBVari filled, stock list closed", [](ReadOnlyFixtureEnv& e) { e.open("qBVari", {{"ID", 3}}); },
         "spHaltbarBis", true},
        {"spBestellLief1SetStaffel complete",
         [](ReadOnlyFixtureEnv& e) {
             e.open("qBestell", {{"Bauteil_ID", 4}, {"Lief1_BestellNr", "X-1"}, {"Lief1_Adr_ID", 2}, {"Lief1_EPreis", 0.1}});
         },
         "spBestellLief1SetStaffel", true},
        {"spBestellLief1SetStaffel without price",
         [](ReadOnlyFixtureEnv& e) {
             // Same row as in the case before, but with the price 0. So a zero price alone is
             // enough to disable the button.
             e.open("qBestell", {{"Bauteil_ID", 4}, {"Lief1_BestellNr", "X-1"}, {"Lief1_Adr_ID", 2}, {"Lief1_EPreis", 0}});
         },
         "spBestellLief1SetStaffel", false},
        {"spBestellCalc, status 1", [](ReadOnlyFixtureEnv& e) { e.open("qBestell", {{"Status", 1}}); }, "spBestellCalc", false},
        {"spBestellCalc, status 0", [](ReadOnlyFixtureEnv& e) { e.open("qBestell", {{"Status", 0}}); }, "spBestellCalc", true},
        {"spPNew1 on a version row", [](ReadOnlyFixtureEnv& e) { e.open("qProjekt", {{"ProjektVersion_ID", 9}}); }, "spPNew1",
         false},
        {"spPNew1 on a project", [](ReadOnlyFixtureEnv& e) { e.open("qProjekt", {{"ProjektVersion_ID", 0}}); }, "spPNew1", true},
        {"spPDokuDatum archived", [](ReadOnlyFixtureEnv& e) { e.open("qDoku", {{"Archiv", 1}}); }, "spPDokuDatum", false},
        {"cboPECase needs a part", [](ReadOnlyFixtureEnv& e) { e.open("qPEinzel", {{"Bauteil_ID", 0}}); }, "cboPECase", false},
        {"mnPGPEPreis, device positions closed", [](ReadOnlyFixtureEnv&) {}, "mnPGPEPreis", false},
        {"mnPGPEPreis with device positions", [](ReadOnlyFixtureEnv& e) { e.open("qPGPos", {{"ID", 801}}); }, "mnPGPEPreis", true},
        {"mnPGPEPreis with device positions, RO",
         [](ReadOnlyFixtureEnv& e) {
             e.open("qPGPos", {{"ID", 801}});
             // The row is the same as in the enabled case above, so read-only mode has to win over
             // a filled dataset.
             e.rwMode = false;
         },
         "mnPGPEPreis", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new environment per case, so datasets opened by one setup are not seen by the next.
        ReadOnlyFixtureEnv env;
        c.setup(env);
        EXPECT_EQ(enabledByRules(env, c.control), c.on);
    }
}

// The stock list can show rows of another variant than the selected one. Such a row has to stay
// read-only even in write mode, and the caller is told through the related flag.
TEST(ReadOnly, RelatedVariantStockRowStaysReadOnly) {
    ReadOnlyFixtureEnv env;
    env.open("qBVari", {{"ID", 3}});
    // The stock row belongs to variant 7 while variant 3 is selected, so it counts as related.
    env.open("qBKiste", {{"BauteilVariante_ID", 7}});
    bool related = false;
    const auto rules = DatasetReadOnlyRules(env, false, &related);
    EXPECT_TRUE(related);
    // Looks up the result for one dataset. A name without a rule is reported as a failure and not
    // passed off as writable.
    auto ro = [&](const char* n) {
        for (const auto& r : rules)
            if (r.dataset == QLatin1String(n)) return r.readOnly;
        ADD_FAILURE() << n;
        return false;
    };
    EXPECT_TRUE(ro("qBKiste"));
    // The lock is meant for the stock list and must not spread to other datasets.
    EXPECT_FALSE(ro("qPEinzel"));
    // Now both IDs are 3. The flag is still true from the first call, so this also shows that the
    // function writes false and does not merely leave the flag alone.
    env.open("qBKiste", {{"BauteilVariante_ID", 3}});
    DatasetReadOnlyRules(env, false, &related);
    EXPECT_FALSE(related);
}

}  // namespace
