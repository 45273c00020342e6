// The grid context menu's rules: which items a grid shows for its dataset and row, where an
// order goes, which stock row the box jump takes, the SQL text with the values written in,
// and the fields of the column chooser.
#include <gtest/gtest.h>

#include "ui/gridmenu.h"

using namespace vorak;

namespace {

// Visible/enabled of the named items as "name:VE", "name:V-", "name:--".
QStringList states(const TGridMenuInput& in, const QStringList& items) {
    // The rules are evaluated once for the input, and the result is then read by item name, so the
    // output follows the order of the items asked for and the expected lists must be written in
    // that same order.
    const auto s = PopPrintState(in);
    QStringList out;
    for (const QString& n : items)
        out << n + QLatin1Char(':') + (s.at(n).visible ? QLatin1Char('V') : QLatin1Char('-')) +
                   (s.at(n).enabled ? QLatin1Char('E') : QLatin1Char('-'));
    return out;
}

// Builds the base input of a case: a grid on a dataset that has records. Every other member keeps
// its default from TGridMenuInput, and the cases rely on that. "box jump without", for example, is
// this input with nothing added, so changing a default in the struct can change what a case means.
TGridMenuInput row(const char* grid, const char* dataset) {
    TGridMenuInput in;
    in.grid = QLatin1String(grid);
    in.dataset = QLatin1String(dataset);
    in.hasRecords = true;
    return in;
}

}  // namespace

// Compares the whole table at once, so adding, moving, renaming or recaptioning an item has to be
// repeated here.
TEST(GridMenuRules, ItemsInOrderWithCaptionsAndImages) {
    QStringList got;
    for (const TPopPrintItem& i : PopPrintItems())
        got << QStringLiteral("%1|%2|%3|%4").arg(QLatin1String(i.name), QString::fromUtf8(i.caption)).arg(i.image).arg(i.initiallyVisible);
    // Two items start hidden, mnPopPrintInfo and mnPopBestellen. The state rules have to bring
    // them up for a grid that supports them.
    EXPECT_EQ(got, (QStringList{"mnPopPrint|Drucken|5|1", "mnPopPrintInfo|Drucke Etikett \"Info\"|6|0",
                                "mnPopRefresh|Aktualisieren|-1|1", "mnPopExportCsv|Export CSV-Format|-1|1",
                                "mnPopBestellen|Bestelle Bauteil|15|0",
                                "mnAdrAnsBaut|Anzeige Bauteile des Lieferanten/Herstellers|-1|1",
                                "mnAdrAnsBest|Anzeige Bestellungen|-1|1",
                                QString::fromUtf8("mnGotoBautLgGeh|Gehezu Bauteil / Gehäuse/Variante|19|1"),
                                "mnGotoBautKiste|Gehezu Bauteil / Kiste/Lagerplatz|21|1",
                                "mnPopSQLCopy|Kopiere SQL Befehl in Zwischenablage|-1|1"}));
}

// Each case judges only the items it lists. The results keep two ways of withholding an item
// apart: "V-" leaves it visible but disabled, while "-E" hides it and leaves its enabled flag set.
// An order item on an empty list is "V-", on a grid that orders nothing it is "-E".
TEST(GridMenuRules, StateTable) {
    struct Case {
        const char* name;
        TGridMenuInput in;
        QStringList items;
        QStringList expected;
    };
    // Takes the input by value, so each case changes its own copy of what row() built and no
    // setting leaks into the next case.
    auto with = [](TGridMenuInput in, const std::function<void(TGridMenuInput&)>& f) {
        f(in);
        return in;
    };
    // Items ruled by the same conditions are asked for together. The two address items exclude
    // each other: each of the two address grids offers the view it is not showing itself.
    const QStringList adr = {"mnAdrAnsBaut", "mnAdrAnsBest"};
    const QStringList outputs = {"mnPopPrint", "mnPopExportCsv", "mnPopBestellen"};
    const QStringList part = {"mnGotoBautLgGeh"};
    const QStringList info = {"mnPopPrintInfo"};
    // For the info label, a missing info field hides the item even with defaultStockInfo set, and
    // a non-empty text shows it. With an empty text the grid decides: grdBKiste shows it when
    // defaultStockInfo is set, grdBauteil does not, and grdBVari with partsOnVariantsTab follows
    // spVInfoEtikettEnabled and ignores defaultStockInfo. The part jump needs the part field, then
    // a part other than 0: no id gives "V-", id 4 gives "VE", yet grdBVari hides it even with id
    // 4.
    const std::vector<Case> cases = {
        {"supplier orders: the supplier's parts", row("grdAdrBest", "qAdrBest"), adr, {"mnAdrAnsBaut:VE", "mnAdrAnsBest:-E"}},
        {"supplier parts: the supplier's orders", row("grdAdrBaut", "qAdrB"), adr, {"mnAdrAnsBaut:-E", "mnAdrAnsBest:VE"}},
        {"any other grid: neither", row("grdBauteil", "qBauteil"), adr, {"mnAdrAnsBaut:-E", "mnAdrAnsBest:-E"}},
        {"empty list: print, export and order off", with(row("grdBauteil", "qBauteil"), [](auto& i) { i.hasRecords = false; }),
         outputs, {"mnPopPrint:V-", "mnPopExportCsv:V-", "mnPopBestellen:V-"}},
        {"read-only mode: order off", with(row("grdBauteil", "qBauteil"), [](auto& i) { i.readOnlyMode = true; }), outputs,
         {"mnPopPrint:VE", "mnPopExportCsv:VE", "mnPopBestellen:V-"}},
        {"cost positions with their order button off", row("grdPKostPos", "qPKostPos"), outputs,
         {"mnPopPrint:VE", "mnPopExportCsv:VE", "mnPopBestellen:V-"}},
        {"cost positions with their order button on",
         with(row("grdPKostPos", "qPKostPos"), [](auto& i) { i.kostPosOrderEnabled = true; }), outputs,
         {"mnPopPrint:VE", "mnPopExportCsv:VE", "mnPopBestellen:VE"}},
        {"a list that orders nothing", row("grdKiste", "qKiste"), {"mnPopBestellen"}, {"mnPopBestellen:-E"}},
        {"part 0: the part jump off",
         with(row("grdBBestell", "qBBestell"), [](auto& i) { i.hasBauteilField = true; }), part, {"mnGotoBautLgGeh:V-"}},
        {"a part: the part jump on",
         with(row("grdBBestell", "qBBestell"), [](auto& i) { i.hasBauteilField = true, i.bauteilId = 4; }), part,
         {"mnGotoBautLgGeh:VE"}},
        {"variants: no part jump", with(row("grdBVari", "qBVari"), [](auto& i) { i.hasBauteilField = true, i.bauteilId = 4; }),
         part, {"mnGotoBautLgGeh:-E"}},
        {"no part field: no part jump", row("grdKiste", "qKiste"), part, {"mnGotoBautLgGeh:-E"}},
        {"empty info, default stock info, stock rows: shown",
         with(row("grdBKiste", "qBKiste"), [](auto& i) { i.hasInfoField = true, i.defaultStockInfo = true; }), info,
         {"mnPopPrintInfo:VE"}},
        {"empty info, default stock info, parts: hidden",
         with(row("grdBauteil", "qBauteil"), [](auto& i) { i.hasInfoField = true, i.defaultStockInfo = true; }), info,
         {"mnPopPrintInfo:-E"}},
        {"empty info, variants on their sheet: the label button's state",
         with(row("grdBVari", "qBVari"), [](auto& i) { i.hasInfoField = true, i.partsOnVariantsTab = true, i.spVInfoEtikettEnabled = true; }),
         info, {"mnPopPrintInfo:VE"}},
        {"empty info, variants on their sheet, label button off",
         with(row("grdBVari", "qBVari"), [](auto& i) { i.hasInfoField = true, i.partsOnVariantsTab = true, i.defaultStockInfo = true; }),
         info, {"mnPopPrintInfo:-E"}},
        {"an info text: shown", with(row("grdBauteil", "qBauteil"), [](auto& i) { i.hasInfoField = true, i.infoText = "x"; }), info,
         {"mnPopPrintInfo:VE"}},
        {"no info field: hidden", with(row("grdBKiste", "qBKiste"), [](auto& i) { i.defaultStockInfo = true; }), info,
         {"mnPopPrintInfo:-E"}},
        {"box jump with a variant", with(row("grdKisteBaut", "qKisteB"), [](auto& i) { i.stockVariantId = 3; }),
         {"mnGotoBautKiste"}, {"mnGotoBautKiste:VE"}},
        {"box jump without", row("grdKisteBaut", "qKisteB"), {"mnGotoBautKiste"}, {"mnGotoBautKiste:-E"}},
    };
    // The case name is printed on a mismatch, and EXPECT lets the remaining rows run.
    for (const Case& c : cases) EXPECT_EQ(states(c.in, c.items), c.expected) << c.name;
}

// Each line reads "grid variantDataset.variantField stockDataset.stockField". A "|" inside a field
// entry separates alternative field names, which PickField resolves against the fields a dataset
// really has.
TEST(GridMenuRules, BoxJumpSourcesOfTheSixGrids) {
    QStringList got;
    for (const QString& g : GotoStockGrids()) {
        const TGotoStockSource s = GotoStockSource(g);
        got << QStringLiteral("%1 %2.%3 %4.%5").arg(g, QLatin1String(s.variantDataset), QLatin1String(s.variantField),
                                                   QLatin1String(s.stockDataset), QLatin1String(s.stockField));
    }
    // The variant and the stock row usually come from two datasets, such as qBestell and
    // qLagerBestell. For grdKisteBaut both are read from qKisteB, so there the two differ by field
    // alone.
    EXPECT_EQ(got, (QStringList{"grdLagerBestell qBestell.BauteilVariante_ID qLagerBestell.ID",
                                "grdLagerPPos qPPos.BauteilVariante_ID qLagerPPos.ID",
                                "grdLagerPGPos qPGPos.BauteilVariante_ID qLagerPGPos.ID", "grdBVarKiste qBVari.ID qLagerBVar.ID",
                                "grdKKiste qKisteB.VID|BauteilVariante_ID qLagerKKiste.ID",
                                "grdKisteBaut qKisteB.VID|BauteilVariante_ID qKisteB.LID|BauteilKiste_ID"}));
    // A grid outside the list still gets a source back, and valid() is what tells it apart.
    EXPECT_FALSE(GotoStockSource("grdBauteil").valid());
    // Plays a dataset whose only field is BauteilKiste_ID. The first alternative, LID, is missing
    // there, so PickField moves on to the second. If no alternative exists the result is an empty
    // name.
    const auto has = [](const QString& n) { return n == QLatin1String("BauteilKiste_ID"); };
    EXPECT_EQ(PickField("LID|BauteilKiste_ID", has), "BauteilKiste_ID");
    EXPECT_EQ(PickField("LID", has), "");
}

// An order goes one of three ways: directly with a part and a variant field, through the click
// handler of an existing button, or nowhere.
TEST(GridMenuRules, OrderRoutes) {
    struct Case {
        const char* dataset;
        TOrderRoute::Kind kind;
        // The meaning depends on the kind: for DoBestellen these are the part field and the
        // variant field, for Button a is the handler and b is not used, and for None neither is.
        QString a, b;
    };
    // Short field names belong to their dataset. LID names the variant in qAdrB, whereas the box
    // jump reads LID of qKisteB as the stock row, so an entry cannot be copied from one dataset to
    // another unchecked.
    const std::vector<Case> cases = {
        {"qKisteB", TOrderRoute::DoBestellen, "ID|Bauteil_ID", "VID|BauteilVariante_ID"},
        {"qSuch", TOrderRoute::DoBestellen, "ID|Bauteil_ID", "VID|BauteilVariante_ID"},
        {"qAdrB", TOrderRoute::DoBestellen, "ID|Bauteil_ID", "LID|BauteilVariante_ID"},
        {"qBAdr", TOrderRoute::Button, "btnBestellBauteil3Click", ""},
        {"qPKostPos", TOrderRoute::Button, "btnBestellBauteil5Click", ""},
        {"qKiste", TOrderRoute::None, "", ""},
    };
    for (const Case& c : cases) {
        const TOrderRoute r = OrderRoute(QLatin1String(c.dataset));
        EXPECT_EQ(r.kind, c.kind) << c.dataset;
        // Only the members that the kind uses are compared; for None the kind itself is the whole
        // result.
        if (c.kind == TOrderRoute::DoBestellen) {
            EXPECT_EQ(r.partField, c.a) << c.dataset;
            EXPECT_EQ(r.variantField, c.b) << c.dataset;
        } else if (c.kind == TOrderRoute::Button) {
            EXPECT_EQ(r.handler, c.a) << c.dataset;
        }
    }
}

TEST(GridMenuRules, SqlWithParamValues) {
    struct Case {
        const char* name;
        QString sql;
        // Keyed by the parameter name without its colon, the form in which SqlWithParamValues asks
        // for it.
        std::map<QString, QVariant> values;
        QString expected;
    };
    // Values become quoted literals whatever their type, so 42 is written as '42'. A name is read
    // to its end before it is looked up: replacing the plain text ":Like1" would turn ":Like10"
    // into "'v'0". The colons of a "::text" cast and a "?" inside a literal are not parameters and
    // stay as they are.
    const std::vector<Case> cases = {
        {"quote doubled", "SELECT * FROM adr WHERE Bezeichnung LIKE :Like1", {{"Like1", "O'Neil"}},
         "SELECT * FROM adr WHERE Bezeichnung LIKE 'O''Neil'"},
        {"a number becomes a text literal", "SELECT * FROM bauteilvariante WHERE Bauteil_ID = :BauteilID", {{"BauteilID", 42}},
         "SELECT * FROM bauteilvariante WHERE Bauteil_ID = '42'"},
        {"no value: NULL", "SELECT * FROM t WHERE A = :A", {}, "SELECT * FROM t WHERE A = NULL"},
        {"a null value: NULL", "SELECT * FROM t WHERE A = :A", {{"A", QVariant(QMetaType(QMetaType::QString))}},
         "SELECT * FROM t WHERE A = NULL"},
        {"Like1 and Like10 each their own", "WHERE a LIKE :Like1 OR b LIKE :Like10", {{"Like1", "v"}, {"Like10", "w"}},
         "WHERE a LIKE 'v' OR b LIKE 'w'"},
        {"inside a literal or comment untouched", "WHERE a = ':Like1' AND b = :Like1 -- :Like1", {{"Like1", "v"}},
         "WHERE a = ':Like1' AND b = 'v' -- :Like1"},
        {"a parameter used twice", "WHERE a = :X OR b = :X", {{"X", "1"}}, "WHERE a = '1' OR b = '1'"},
        {"no parameters: unchanged", "SELECT a::text, '?' FROM t", {}, "SELECT a::text, '?' FROM t"},
    };
    for (const Case& c : cases) {
        // A name absent from the map gives an invalid QVariant. The function writes NULL for it,
        // just as for a typed null value.
        const QString got = SqlWithParamValues(c.sql, [&](const QString& n) {
            auto it = c.values.find(n);
            return it == c.values.end() ? QVariant() : it->second;
        });
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(GridMenuRules, ChooserFields) {
    // IDGUID and idguidt are left out although they differ in case and ending, while the plain ID
    // stays and the remaining fields keep their order.
    EXPECT_EQ(ColumnChooserFields({"ID", "IDGUID", "idguidt", "Bezeichnung"}), (QStringList{"ID", "Bezeichnung"}));
    // The ending _ID alone does not decide: Foto_ID is kept, Bauteil_ID is not. The match ignores
    // the case of id_id, and IDGUID is not kept although it begins with ID.
    for (const char* kept : {"ID", "id_id", "AendDatum", "Foto_ID"}) EXPECT_TRUE(KeptByShowAll(kept)) << kept;
    for (const char* shown : {"Menge", "IDGUID", "Bauteil_ID"}) EXPECT_FALSE(KeptByShowAll(shown)) << shown;
}
