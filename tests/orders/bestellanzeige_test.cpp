// Cell colours of the order grids, the edit permissions of an order line and the colour of
// its delivered-quantity field.
#include <gtest/gtest.h>

#include "orders/bestellanzeige.h"

using namespace vorak;

namespace {

// Checks the display rules of an order line through plain value structs, so no grid, dialog or
// database takes part. Cell and Values build a neutral input that a test alters in one or two
// fields, and Rule and Changes look up one control in the returned rule list. The colour functions
// return an optional, where std::nullopt means that the rule gives no colour of its own. The date
// rules receive this fixed day as an input, so their results do not depend on the clock of the
// machine.
const QDate kToday(2024, 6, 12);

// The defaults describe a live line in a writable field, so a row of the table names just what
// differs. The order-line colour comes from the code under test, while the part status colour is
// supplied here as a callback.
std::optional<TColor> Cell(const char* field, const QVariant& value, int archiv = 0, bool readOnly = false) {
    TBestellCell c;
    c.fieldName = QString::fromLatin1(field);
    c.value = value;
    c.archiv = archiv;
    c.fieldReadOnly = readOnly;
    c.today = kToday;
    // The stub answers 7 with a colour that occurs nowhere else in the table. A result of 0x123456
    // therefore proves that the callback was asked.
    c.partStatusColor = [](int s) { return s == 7 ? TColor(0x123456) : TColor(0x00A0FFA0); };
    return BestellCellColor(c);
}

// The rows also fix which rule wins when several apply. An empty Status gives no colour even in a
// read-only field, whereas a read-only LagerMenge turns clBtnFace. Around 12 June 2024 the dates
// split as follows: 11 June gives 0x00A0A0FF, 12 and 13 June give 0x00A0FFFF, and 14 June gives
// 0x00A0FFA0. LStatus 8 expects clBtnFace although the stub would answer 0x00A0FFA0, so the
// callback's colour must not be used for it.
TEST(OrderDisplay, CellColoursOfTheOrderGrid) {
    const struct {
        const char* field;
        QVariant value;
        int archiv;
        bool readOnly;
        std::optional<TColor> brush;
    } cases[] = {
        {"Lief2_GPreis", 3.0, 0, false, clBtnFace},
        {"Status", 3, 0, true, 0x00FFA0A0},
        {"status", 9, 0, true, clBtnFace},
        {"Status", QVariant(), 0, true, std::nullopt},
        {"Status", 2, 1, true, 0x00A0FFA0},  // an archived line keeps its status colour
        {"Termin1", kToday, 0, false, 0x00A0FFFF},
        {"Termin2", kToday.addDays(1), 0, false, 0x00A0FFFF},
        {"Termin1", kToday.addDays(-1), 0, false, 0x00A0A0FF},
        {"Termin1", kToday.addDays(2), 0, false, 0x00A0FFA0},
        {"Termin1", QVariant(), 0, false, std::nullopt},
        {"Termin1", kToday, 1, false, clBtnFace},
        {"LagerMenge", 4.0, 0, true, clBtnFace},
        {"ProjSum", 4.0, 0, true, clBtnFace},
        {"Bezeichnung", "X", 1, false, clBtnFace},
        {"Bezeichnung", "X", 0, false, std::nullopt},
        {"LStatus", 7, 0, false, 0x123456},  // the button's colour of the moment
        {"LStatus", 8, 0, false, clBtnFace},
        {"LStatus", 7, 1, false, clBtnFace},
        {"Lief1_BauteilAdr", "x", 0, false, DarkenColor(clWindow, 15)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cell(c.field, c.value, c.archiv, c.readOnly), c.brush) << c.field << " " << c.value.toString().toStdString();
}

TEST(OrderDisplay, OrderGridsOfOtherPages) {
    EXPECT_EQ(BPBestellCellColor("Lief1_GPreis", 0, 0, false), clBtnFace);
    // A null value and a missing field are different inputs: a null Status paints clWindow, while
    // std::nullopt as the value yields no colour at all.
    EXPECT_EQ(BPBestellCellColor("Status", QVariant(), 0, false), clWindow);
    EXPECT_EQ(BPBestellCellColor("Status", 1, 0, false), TColor(0x00A0FFFF));
    // The last argument flips bits of a colour that was already chosen: 0x00A0FFFF ^ 0x1F1F1F is
    // 0x00BFE0E0. Where no rule gave a colour, as for Menge below, the flag adds none.
    EXPECT_EQ(BPBestellCellColor("Status", 1, 0, true), TColor(0x00A0FFFF ^ 0x1F1F1F));
    EXPECT_EQ(BPBestellCellColor("Menge", 1, 1, false), clBtnFace);
    EXPECT_EQ(BPBestellCellColor("Menge", 1, 0, true), std::nullopt);
    EXPECT_EQ(BPBestellCellColor("Status", std::nullopt, 0, false), std::nullopt);  // no such field
    // An unknown archive flag yields no colour here; it is not taken for an archived line.
    EXPECT_EQ(BPBestellCellColor("Menge", 1, std::nullopt, false), std::nullopt);
}

// Describes a line that nothing but its arguments can lock: the list is active and filled, a part
// is chosen and no delivery dates are set. A lock seen in a test then comes from the state, the
// archive flag, the read-only mode or the supplier choice.
TBestellLineValues Values(int status, int archiv = 0, bool readOnly = false, int use = 0) {
    TBestellLineValues v;
    v.active = true;
    v.listEmpty = false;
    v.readOnlyMode = readOnly;
    v.status = status;
    v.archiv = archiv;
    v.useLief12 = use;
    // Must not be 0, because cboBestellCase is disabled without a part and the checks over kEdits
    // would fail.
    v.bauteilIndex = 1;
    v.today = kToday;
    v.liefMengeVPE = 1;
    return v;
}

// Returns the raw value of the first rule with that name. A name without a rule fails the test
// explicitly, since the false returned afterwards would otherwise satisfy an EXPECT_FALSE.
bool Rule(const TBestellEnable& e, const char* name) {
    for (const TControlRule& r : e.rules)
        if (QLatin1String(r.name) == QLatin1String(name)) return r.value;
    ADD_FAILURE() << name;
    return false;
}

// true when the control lets the line be changed
bool Changes(const TBestellEnable& e, const char* name) {
    // Rules for Enabled are taken as they stand, and rules for another property are inverted, so a
    // value of true there counts as locked. This lets one loop cover controls that are locked in
    // different ways.
    for (const TControlRule& r : e.rules)
        if (QLatin1String(r.name) == QLatin1String(name)) return r.prop == TControlProp::Enabled ? r.value : !r.value;
    ADD_FAILURE() << name;
    return false;
}

// Controls the user can change on an open line. The last four are the general fields that stay
// editable in state 3. Each name needs a rule in the result, or Changes reports a failure.
const char* const kEdits[] = {"cboBestellAdr1", "cboBestellAdr2", "cboBestellBauteil", "cboBestellCase", "dbedBestellLief1Nr",
                              "dbedBestellBez", "dbedBestellMenge", "cboBestellProjekt", "dbcboBestellAuftrag",
                              "dbedBestellMenge1", "dbedBestTerm1", "dbedBestTerm2", "dbedBestellLief1EP", "dbedBestellLief2EP",
                              "dbedBestellSDatum", "dbedHandbuch9", "dbedBestInfo", "DBMemoBestellen"};

// The archive flag and the read-only mode each lock the whole list, even in state 0, which is
// otherwise fully editable. State 4 is as free as state 0, and state 3 keeps just the four general
// fields open.
TEST(OrderDisplay, EditPermissionsFollowTheLineState) {
    for (const TBestellLineValues& v : {Values(0, 1), Values(0, 0, true)}) {
        const TBestellEnable e = BestellLiefEnable(v);
        for (const char* n : kEdits) EXPECT_FALSE(Changes(e, n)) << n;
    }
    const TBestellEnable open = BestellLiefEnable(Values(0)), later = BestellLiefEnable(Values(4));
    for (const char* n : kEdits) {
        EXPECT_TRUE(Changes(open, n)) << n;
        EXPECT_TRUE(Changes(later, n)) << n;
    }
    const TBestellEnable stored = BestellLiefEnable(Values(3));
    for (const char* n : kEdits) {
        const QLatin1String name(n);
        const bool general = name == QLatin1String("dbedBestellSDatum") || name == QLatin1String("dbedHandbuch9") ||
                             name == QLatin1String("dbedBestInfo") || name == QLatin1String("DBMemoBestellen");
        EXPECT_EQ(Changes(stored, n), general) << n;
    }
    // In state 1 the price fields depend on the chosen supplier. With useLief12 = 0 the price of
    // supplier 1 is locked; with 1 it opens, while that of supplier 2 stays locked.
    EXPECT_FALSE(Rule(BestellLiefEnable(Values(1)), "dbedBestellLief1EP"));
    EXPECT_TRUE(Rule(BestellLiefEnable(Values(1, 0, false, 1)), "dbedBestellLief1EP"));
    EXPECT_FALSE(Rule(BestellLiefEnable(Values(1, 0, false, 1)), "dbedBestellLief2EP"));
    // the totals and packing units are never typed into
    EXPECT_FALSE(Rule(open, "dbedBestellLief1GP"));
    EXPECT_FALSE(Rule(open, "dbedBestellLief2MVpe"));
    TBestellLineValues noPart = Values(0);
    noPart.bauteilIndex = 0;
    EXPECT_FALSE(Rule(BestellLiefEnable(noPart), "cboBestellCase"));
}

// The line is in state 3, so its date fields are locked, and termin1 lies three days back, on 9
// June 2024. The overdue colour has to win over the grey of a locked field, and the soft font is
// expected together with it.
TEST(OrderDisplay, DateEditColours) {
    TBestellLineValues v = Values(3);
    v.termin1 = kToday.addDays(-3);
    const TBestellEnable e = BestellLiefEnable(v);
    for (const TControlColor& c : e.colours) {
        if (QLatin1String(c.name) == QLatin1String("dbedBestTerm1")) {
            EXPECT_EQ(c.brush, TColor(0x00A0A0FF));
            EXPECT_TRUE(c.softFont);
        }
        if (QLatin1String(c.name) == QLatin1String("dbedBestTerm2")) {
            EXPECT_EQ(c.brush, clBtnFace);  // stored, no date
        }
        if (QLatin1String(c.name) == QLatin1String("dbedBestellBez")) {
            EXPECT_EQ(c.brush, clBtnFace);
        }
        // One of the general fields, still editable in state 3, so it keeps the default colour.
        if (QLatin1String(c.name) == QLatin1String("dbedBestInfo")) {
            EXPECT_EQ(c.brush, clDefault);
        }
    }
    EXPECT_EQ(BestellLiefEnable(Values(0)).colours.back().brush, clDefault);
}

// The limit is lief1MengeVPE = 10, because useLief12 is 1; against menge = 99 no row would exceed
// anything. Adding 3 makes 8 + 3 = 11 delivered, which is too much, but 5 + 3 = 8 stored, which
// fits. Adding 6 makes 14 and 11, both over the limit, and adding 1 makes 9 and 6, both within it.
TEST(OrderDisplay, DeliveredQuantityColour) {
    TBestellLieferung l;
    l.useLief12 = 1;
    l.lief1MengeVPE = 10;
    l.menge = 99;
    l.liefSum = 8;
    l.lagerSum = 5;
    EXPECT_EQ(BestellMengeColor(l, 3, true, true), TColor(0x00A0FFFF));  // too much to deliver, not to store
    EXPECT_EQ(BestellMengeColor(l, 6, true, true), TColor(0x00A0A0FF));
    EXPECT_EQ(BestellMengeColor(l, 1, true, true), std::nullopt);
    // The same 3 pieces give the stronger colour once the last flag is false. With the first flag
    // false no warning is expected, not even for 6 pieces.
    EXPECT_EQ(BestellMengeColor(l, 3, true, false), TColor(0x00A0A0FF));
    EXPECT_EQ(BestellMengeColor(l, 3, false, true), std::nullopt);
    EXPECT_EQ(BestellMengeColor(l, 6, false, false), std::nullopt);
    EXPECT_EQ(BestellMengeDefaultColor(true, true), clBtnFace);
    EXPECT_EQ(BestellMengeDefaultColor(false, false), clBtnFace);
    EXPECT_EQ(BestellMengeDefaultColor(false, true), clDefault);
}

}  // namespace
