/*
 * Holds the enable rules of the main window's controls as an ordered list of predicates, and the
 * read-only state of some datasets. buildRules creates the list once; EvaluateEnableRules runs it
 * from front to back against a TRuleEnv and records each result, so a later rule can refer to an
 * earlier control by name. Nothing here touches a widget: the results are name and flag pairs for
 * the caller to apply. DatasetReadOnlyRules works separately, from the same kind of environment.
 */
#include "ui/readonlyrules.h"

#include <QHash>

namespace vorak {

namespace {

using Env = TRuleEnv;
using Sofar = TEnabledSoFar;

// The order of the add calls is part of the rules. A rule that refers to another control must come
// after it, since a control not yet evaluated reads as disabled.
std::vector<TEnableRule> buildRules() {
    std::vector<TEnableRule> v;
    auto add = [&](const char* name, std::function<bool(const Env&, const Sofar&)> f) {
        v.push_back({QString::fromLatin1(name), std::move(f)});
    };
    // For controls that depend on nothing but the write mode; the state of their dataset plays no
    // part.
    auto rwOnly = [](const Env& e, const Sofar&) { return e.rw(); };
    for (const char* n :
         {"spBNew", "spBCopy", "spBNew1", "spBCopy1", "spBDelete1", "spBLCase", "spBKNew", "spBKCopy", "spBNew2",
          "spBCopy2", "spBDelete2", "spONew", "spOCopy", "spODelete", "spCNew", "spCCopy", "spCDelete", "spKNew",
          "spKCopy", "spANew", "spACopy", "spADelete", "spAKNew", "spAKCopy", "spAKDelete", "spTNew", "spTCopy",
          "spTDelete", "spDDelete", "spPNew", "spPCopy", "cboPVersCase", "cboPVersBauteil", "cboPGeraetBauteil",
          "cboPGeraetCase", "cboPGAdr", "spHNew", "spHCopy", "spHDelete", "spHNew1", "spHCopy1", "spHDelete1",
          "spPKNew", "spPKCopy", "spPKDelete", "spPKPNew", "spPKPCopy", "spPKPDelete", "spPGKNew", "spPGKCopy",
          "spPGKDelete", "spPGKPNew", "spPGKPCopy", "spPGKPDelete", "spWNew", "spWCopy", "spWDelete",
          "cboKiste", "cboLagerNr", "cboCase", "cboAdrLG", "cboAdr", "cboBauteilLib", "cboBLagerLib", "cboTypLib",
          "cboBKisteBWare", "cboCaseLib", "dbBestArchiv", "cboProjekt", "cboProjektEinzel", "cboWissenThema",
          "cboKisteLagerort", "cboCaseTyp", "cboPPDokuBauteil", "cboPPDokuCase", "cboPGDokuBauteil", "cboPGDokuCase",
          "cboPPDoku", "cboPGDoku"})
        add(n, rwOnly);

    // These controls need write mode and an open, non-empty dataset. Several of them, such as
    // spBestTerm1, spHistFDatum and spGetKVCode, are referred to by rules further down, so this
    // table has to stay ahead of those.
    const std::pair<const char*, std::vector<const char*>> byDataset[] = {
        {"qBauteil", {"spBDelete", "spBauteilTyp", "spHandbuch", "btnBestellBauteil1"}},
        {"qBVari", {"spHandbuch1", "spBLBarFormat"}},
        {"qProjekt", {"spHandbuch2", "spProjTermin", "spProjWartung"}},
        {"qHist1", {"spHandbuch3", "spHist1FDatum"}},
        {"qHist", {"spHandbuch4", "spHistFDatum"}},
        {"qWissen", {"spHandbuch5"}},
        {"qGehause", {"spHandbuch6"}},
        {"qKiste", {"spHandbuch7", "spKBarFormat"}},
        {"qPPos", {"spHandbuch8", "btnBestellBauteil4", "spPPBauteil"}},
        {"qAdr", {"spHandbuch10", "spGeburtstag"}},
        {"qAdrK", {"spHandbuch11", "spGeburtstagK"}},
        {"qMP3", {"spHandbuch12"}},
        {"qPGeraet", {"spHandbuch13"}},
        {"qPVers", {"spHandbuch14"}},
        {"qDoku", {"spHandbuch15", "spHandbuchPDF16"}},
        {"qPDoku", {"spHandbuch17", "spHandbuchPDF18", "spPPDokuDatum"}},
        {"qPGDoku", {"spHandbuch20", "spHandbuchPDF21", "spPGDokuDatum"}},
        {"qBestell", {"spBestTerm1"}},
        {"qPKost", {"spGetKVCode"}},
        {"qPGKost", {"spGetPGKVCode"}},
    };
    for (const auto& [ds, controls] : byDataset) {
        const QString d = QString::fromLatin1(ds);
        // The name is captured by value because the rules live in a static list long after this
        // loop has ended.
        for (const char* c : controls) add(c, [d](const Env& e, const Sofar&) { return e.rw() && e.ds(d).openNotEmpty(); });
    }

    // Copies the result already found for another control, so the two cannot drift apart when the
    // condition of the first changes.
    auto as = [](const char* other) {
        const QString o = QString::fromLatin1(other);
        return [o](const Env&, const Sofar& s) { return s(o); };
    };
    // Follows another control and also wants a real choice in the combo box: with one entry it
    // stays disabled, with two it is enabled.
    auto asAndMore = [](const char* other, const char* combo) {
        const QString o = QString::fromLatin1(other), c = QString::fromLatin1(combo);
        return [o, c](const Env& e, const Sofar& s) { return s(o) && e.comboCount(c) > 1; };
    };
    // Like the spHandbuch entries of the table, but an order with a non-zero Archiv also disables
    // it.
    add("spHandbuch9", [](const Env& e, const Sofar&) {
        const TDsView b = e.ds(QStringLiteral("qBestell"));
        return e.rw() && b.openNotEmpty() && b.intField(QStringLiteral("Archiv")) == 0;
    });
    // Tests the dataset's writable flag instead of its open state, so a read-only qBKiste disables
    // the button even in write mode.
    add("spHandbuch18", [](const Env& e, const Sofar&) {
        const TDsView k = e.ds(QStringLiteral("qBKiste"));
        return e.rw() && k.writable && !k.empty;
    });
    // Status 7 of the variant blocks ordering here and in btnBestellBauteil3, so a change of that
    // value concerns both rules.
    add("btnBestellBauteil2", [](const Env& e, const Sofar&) {
        const TDsView b = e.ds(QStringLiteral("qBVari"));
        return e.rw() && b.openNotEmpty() && b.intField(QStringLiteral("Status")) != 7;
    });
    add("btnBestellBauteil8", as("btnBestellBauteil2"));
    // Draws on two datasets: the supplier row must exist in qBAdr, while the blocking status is
    // read from the variant in qBVari.
    add("btnBestellBauteil3", [](const Env& e, const Sofar&) {
        return e.rw() && e.ds(QStringLiteral("qBAdr")).openNotEmpty() &&
               e.ds(QStringLiteral("qBVari")).intField(QStringLiteral("Status")) != 7;
    });
    // Does not ask rw(): the writable flag of qBKiste alone decides.
    add("spBKDelete", [](const Env& e, const Sofar&) { return e.ds(QStringLiteral("qBKiste")).writable; });
    add("spHaltbarBis", [](const Env& e, const Sofar&) {
        const TDsView b = e.ds(QStringLiteral("qBVari"));
        return b.open && e.rw() && !b.empty;  // the stock rule of the same button is replaced here
    });
    // Needs a stored variant (ID of at least 1) or one that is being edited, so a new record
    // without an ID passes while its dataset is editing.
    add("edLagerMani", [](const Env& e, const Sofar&) {
        const TDsView b = e.ds(QStringLiteral("qBVari"));
        return b.open && e.rw() && (b.intField(QStringLiteral("ID")) >= 1 || b.editing);
    });
    add("btnLagerManiP", as("edLagerMani"));
    // Taking stock out needs something in stock: with Menge 0 only the plus button stays enabled.
    // Write mode is covered through btnLagerManiP, which follows edLagerMani.
    add("btnLagerManiM", [](const Env& e, const Sofar& s) {
        const TDsView b = e.ds(QStringLiteral("qBVari"));
        return b.open && s(QStringLiteral("btnLagerManiP")) && b.floatField(QStringLiteral("Menge")) > 0;
    });
    add("cboH1Pos", [](const Env& e, const Sofar&) {
        return e.rw() && e.ds(QStringLiteral("qProjekt")).openNotEmpty() && !e.ds(QStringLiteral("qPPos")).empty;
    });
    add("spBestTerm2", as("spBestTerm1"));
    add("spBestellBauteil", as("spBestTerm1"));
    // Narrows spBestTerm1 to orders with Status 0; spBestellResetStaffel below follows this
    // result, so the chain is three rules long.
    add("spBestellCalc", [](const Env& e, const Sofar& s) {
        return s(QStringLiteral("spBestTerm1")) && e.ds(QStringLiteral("qBestell")).intField(QStringLiteral("Status")) == 0;
    });
    add("spBestellResetStaffel", as("spBestellCalc"));
    // One rule per supplier, with the field names built from the prefix: "Lief2" reads
    // Lief2_BestellNr, Lief2_Adr_ID and Lief2_EPreis.
    for (const char* lief : {"Lief1", "Lief2"}) {
        const QString l = QString::fromLatin1(lief);
        add(l == QLatin1String("Lief1") ? "spBestellLief1SetStaffel" : "spBestellLief2SetStaffel",
            [l](const Env& e, const Sofar& s) {
                const TDsView b = e.ds(QStringLiteral("qBestell"));
                // All parts must be present: a linked part, an order number, a supplier address
                // and a price above 0. An order with number and address but price 0 keeps the
                // button disabled.
                return s(QStringLiteral("spBestTerm1")) && b.intField(QStringLiteral("Bauteil_ID")) > 0 &&
                       !b.textField(l + QStringLiteral("_BestellNr")).isEmpty() &&
                       b.intField(l + QStringLiteral("_Adr_ID")) > 0 && b.floatField(l + QStringLiteral("_EPreis")) > 0;
            });
    }
    for (const char* n : {"cboHVorg", "cboHKost", "cboHAbrech", "spGetRMACode1", "cboHAdr"}) add(n, as("spHistFDatum"));
    // The contact combo is tested on its own entry count, so the count must be up to date when the
    // rules are evaluated.
    add("cboHAdr1", asAndMore("spHistFDatum", "cboHAdr1"));
    for (const char* n : {"cboH1Vorg", "cboH1Kost", "cboH1Abrech", "spGetRMACode", "cboH1Adr"}) add(n, as("spHist1FDatum"));
    add("cboH1Adr1", asAndMore("spHist1FDatum", "cboH1Adr1"));
    // Open is enough here; unlike the buttons above, these menu items stay enabled on an empty
    // order list.
    for (const char* n : {"mnImpBest", "mnBestMengeMin"})
        add(n, [](const Env& e, const Sofar&) { return e.rw() && e.ds(QStringLiteral("qBestell")).open; });
    // A non-zero ProjektVersion_ID disables these. DatasetReadOnlyRules makes qProjekt and qPPos
    // read-only on the same condition, so the two places belong together.
    for (const char* n : {"spPNew1", "spPCopy1", "spPDelete1"})
        add(n, [](const Env& e, const Sofar&) {
            return e.rw() && e.ds(QStringLiteral("qProjekt")).intField(QStringLiteral("ProjektVersion_ID")) == 0;
        });
    add("mnPPEPreis", as("spPPBauteil"));
    add("mnPGPEPreis", [](const Env& e, const Sofar&) { return e.rw() && e.ds(QStringLiteral("qPGPos")).openNotEmpty(); });
    add("cboPKAdr", as("spGetKVCode"));
    add("cboPKAdr1", asAndMore("spGetKVCode", "cboPKAdr1"));
    // The base rule for the cost positions: the case and position combos and the date, supplier
    // and price buttons below take their state from these two.
    for (const char* n : {"cboPKPBauteil", "spPKPBauteil"})
        add(n, [](const Env& e, const Sofar&) { return e.rw() && !e.ds(QStringLiteral("qPKostPos")).empty; });
    add("cboPKPCase", asAndMore("cboPKPBauteil", "cboPKPCase"));
    add("cboPKPPos", asAndMore("cboPKPBauteil", "cboPKPPos"));
    add("spPKPTermin", as("spPKPBauteil"));
    add("spPKPLief", as("spPKPBauteil"));
    // The price button also needs a variant on the position; a part without one,
    // BauteilVariante_ID 0, is not enough.
    add("spPKPVPreis", [](const Env& e, const Sofar& s) {
        return s(QStringLiteral("spPKPBauteil")) &&
               e.ds(QStringLiteral("qPKostPos")).intField(QStringLiteral("BauteilVariante_ID")) > 0;
    });
    // Looks only for a linked part and does not go through spPKPBauteil.
    add("btnBestellBauteil5", [](const Env& e, const Sofar&) {
        return e.rw() && e.ds(QStringLiteral("qPKostPos")).intField(QStringLiteral("Bauteil_ID")) > 0;
    });
    add("cboPGKAdr", as("spGetPGKVCode"));
    add("cboPGKAdr1", asAndMore("spGetPGKVCode", "cboPGKAdr1"));
    // Mirrors the qPKostPos group above for the device costs in qPGKostPos; a change to one group
    // usually has a counterpart in the other.
    for (const char* n : {"cboPGKPBauteil", "spPGKPBauteil"})
        add(n, [](const Env& e, const Sofar&) { return e.rw() && !e.ds(QStringLiteral("qPGKostPos")).empty; });
    add("cboPGKPCase", asAndMore("cboPGKPBauteil", "cboPGKPCase"));
    add("cboPGKPPos", asAndMore("cboPGKPBauteil", "cboPGKPPos"));
    add("spPGKPTermin", as("spPGKPBauteil"));
    add("spPGKPLief", as("spPGKPBauteil"));
    add("spPGKPVPreis", [](const Env& e, const Sofar& s) {
        return s(QStringLiteral("spPGKPBauteil")) &&
               e.ds(QStringLiteral("qPGKostPos")).intField(QStringLiteral("BauteilVariante_ID")) > 0;
    });
    add("btnBestellBauteil7", [](const Env& e, const Sofar&) {
        return e.rw() && e.ds(QStringLiteral("qPGKostPos")).intField(QStringLiteral("Bauteil_ID")) > 0;
    });
    // Here writable replaces rw(), so the read-only state given to qPEinzel governs the whole
    // group.
    for (const char* n : {"cboPEProjekt", "cboPEBauteil", "cboPEAdr", "spPEBauteil", "spHandbuch21"})
        add(n, [](const Env& e, const Sofar&) { return e.ds(QStringLiteral("qPEinzel")).writable; });
    // A case can be chosen only after a part is set; cboPEAdrK depends on Adr_ID in the same way.
    add("cboPECase", [](const Env& e, const Sofar&) {
        const TDsView p = e.ds(QStringLiteral("qPEinzel"));
        return p.writable && p.intField(QStringLiteral("Bauteil_ID")) >= 1;
    });
    add("cboPEAdrK", [](const Env& e, const Sofar&) {
        const TDsView p = e.ds(QStringLiteral("qPEinzel"));
        return p.writable && p.intField(QStringLiteral("Adr_ID")) >= 1;
    });
    // An archived document, Archiv not 0, keeps its date even in write mode.
    add("spPDokuDatum", [](const Env& e, const Sofar&) {
        const TDsView d = e.ds(QStringLiteral("qDoku"));
        return e.rw() && d.openNotEmpty() && d.intField(QStringLiteral("Archiv")) == 0;
    });
    return v;
}

}  // namespace

// Built at the first call and then shared; the reference stays valid until the program ends.
const std::vector<TEnableRule>& ReadOnlyEnableRules() {
    static const std::vector<TEnableRule> v = buildRules();
    return v;
}

// Returns the results in rule order. If a control were listed twice, both results would be
// returned, and later rules would see the second.
std::vector<std::pair<QString, bool>> EvaluateEnableRules(const TRuleEnv& env) {
    std::vector<std::pair<QString, bool>> out;
    QHash<QString, bool> sofar;
    // Holds sofar by reference, so a rule sees the results added earlier in this run. An unknown
    // or later name gives false.
    const TEnabledSoFar lookup = [&sofar](const QString& n) { return sofar.value(n, false); };
    for (const TEnableRule& r : ReadOnlyEnableRules()) {
        const bool on = r.when(env, lookup);
        sofar.insert(r.control, on);
        out.emplace_back(r.control, on);
    }
    return out;
}

std::vector<TDatasetRule> DatasetReadOnlyRules(const TRuleEnv& env, bool ro, bool* related) {
    const TDsView bk = env.ds(QStringLiteral("qBKiste"));
    const int variant = bk.intField(QStringLiteral("BauteilVariante_ID"));
    // True when the box entry belongs to a different variant than the one shown: entry variant 12
    // with qBVari ID 15 is related, with ID 12 it is not. Below 1 the entry has no variant and
    // never counts.
    const bool rel = bk.open && !bk.empty && variant >= 1 &&
                     variant != env.ds(QStringLiteral("qBVari")).intField(QStringLiteral("ID"));
    if (related) *related = rel;
    const bool version = env.ds(QStringLiteral("qProjekt")).intField(QStringLiteral("ProjektVersion_ID")) != 0;
    std::vector<TDatasetRule> out{{QStringLiteral("qPEinzel"), ro}};
    // The entry is left out while qBKiste is closed, so callers must not expect a fixed number of
    // rules. A related entry is read-only even when ro is false.
    if (bk.open) out.push_back({QStringLiteral("qBKiste"), ro || rel});
    // A project version locks the project and its positions together, whatever ro says.
    out.push_back({QStringLiteral("qProjekt"), ro || version});
    out.push_back({QStringLiteral("qPPos"), ro || version});
    return out;
}

const QStringList& ReadOnlyGrids() {
    static const QStringList l = {"grdBauteil", "grdBVari", "grdBLief", "grdBestell", "grdCase", "grdKiste", "grdAddr",
                                  "grdProjekt", "grdPPos", "grdHist", "grdHist1", "grdWissen", "grdDebug"};
    return l;
}

const QStringList& ReadOnlyMemos() {
    static const QStringList l = {
        "DBMemoAdr", "DBMemoAdr1", "DBMemoCase", "DBMemoKiste", "DBMemoBauteil", "DBMemoBLager", "DBMemoBKiste",
        "DBMemoBLief", "DBMemoProjektVers", "DBMemoProjektPos", "DBMemoProjektK", "DBMemoProjektKPos", "DBMemoPGeraet",
        "DBMemoHist", "DBMemoHistK", "DBMemoHistR", "DBMemoHist1", "DBMemoHist1K", "DBMemoHist1R", "DBMemoWissen",
        "DBMemoWissenBem", "DBMemoTyp", "dbmemExtraDB", "DBMemoProjektGPos", "DBMemoHist2", "DBMemoPGDoku",
        "DBMemoProjektGVers", "DBMemoProjektGK", "DBMemoProjektGKPos", "DBMemoPEinzel", "DBMemoPDoku", "DBMemoPPDoku"};
    return l;
}

}  // namespace vorak
