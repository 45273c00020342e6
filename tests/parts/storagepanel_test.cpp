// The storage sub-page without widgets: storage-place texts, the panel's enabling for a
// row, the remaining shelf life, the storage numbers of a box, the positions of a known
// storage number and the arrow-key guard.
#include <gtest/gtest.h>

#include "database/dataset.h"
#include "parts/kiste.h"
#include "parts/storagepanel.h"
#include "ui/uitexts.h"

using namespace vorak;

namespace {

// A default-constructed QVariant is invalid, and the loop below sets only fields with a valid
// value. A field given kNull therefore stays NULL in the appended row.
const QVariant kNull;

// The parts are joined by one blank, the number first without a label, then X, Y and Z. A NULL
// part drops out with its label, so number "A3" with X 2, Y 5 and no Z gives "A3 X:2 Y:5".
TEST(FachText, BuildFachText1OfADataset) {
    struct Case {
        const char* name;
        bool withLagerNr;
        QVariant nr, x, y, z;
        const char* text;
    } const cases[] = {
        {"number and positions", true, QStringLiteral("A3"), 2, 5, kNull, "A3 X:2 Y:5"},
        {"positions only", true, kNull, 1, 1, 3, "X:1 Y:1 Z:3"},
        {"number only", true, QStringLiteral("Fach 7"), kNull, kNull, kNull, "Fach 7"},
        {"no LagerNr field", false, kNull, 4, kNull, kNull, "X:4"},
        {"all NULL", true, kNull, kNull, kNull, kNull, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a dataset of its own because the field list differs: without LagerNr the
        // text has to be built from the positions alone, with the missing field tolerated.
        TMemDataset m;
        if (c.withLagerNr) m.AddField("LagerNr", TFieldKind::String, 40);
        m.AddField("LagerPosX", TFieldKind::Integer);
        m.AddField("LagerPosY", TFieldKind::Integer);
        m.AddField("LagerPosZ", TFieldKind::Integer);
        m.Open();
        EXPECT_EQ(BuildFachText1(m), QString());  // empty dataset
        m.Append();
        const std::pair<const char*, QVariant> values[] = {
            {"LagerNr", c.nr}, {"LagerPosX", c.x}, {"LagerPosY", c.y}, {"LagerPosZ", c.z}};
        // FindField returns null for LagerNr in the case without that field, so the pointer is
        // tested before the value is set.
        for (const auto& [f, v] : values)
            if (TField* fld = m.FindField(QLatin1String(f)); fld && v.isValid()) fld->SetAsVariant(v);
        m.Post();
        EXPECT_EQ(BuildFachText1(m), QString::fromUtf8(c.text));
        m.Close();
        // A closed dataset gives no text, though a row was posted before. QString() compares equal
        // to any empty string, so null and empty are not told apart here.
        EXPECT_EQ(BuildFachText1(m), QString());
    }
}

// One record is changed step by step, so each expectation builds on the fields set above it. A
// position is shown by its flag and not by its value: Y is 7 but flagged NULL and stays out, while
// Z is 0 with the flag cleared and appears as "Z:0".
TEST(FachText, BuildFachText2FollowsTheNullFlags) {
    TKisteFach f;
    f.Kiste_ID = 5;
    f.LagerNr = QStringLiteral("B2");
    f.LagerNrNull = false;
    f.LagerPosX = 1;
    f.LagerPosXNull = false;
    f.LagerPosY = 7;  // flagged NULL: not shown
    EXPECT_EQ(BuildFachText2(f), QStringLiteral("B2 X:1"));
    f.LagerPosZ = 0;
    f.LagerPosZNull = false;  // 0 is a position
    EXPECT_EQ(BuildFachText2(f), QStringLiteral("B2 X:1 Z:0"));
    f.LagerNr.clear();
    f.LagerNrNull = true;
    EXPECT_EQ(BuildFachText2(f), QStringLiteral("X:1 Z:0"));
    f.LagerNr = QStringLiteral("C");  // the text counts whatever its flag says
    EXPECT_EQ(BuildFachText2(f), QStringLiteral("C X:1 Z:0"));

    int node = 0;
    // The address of a local only serves as a non-null value, so that the reset can be seen.
    // InitFachRec may clear this pointer but must not free what it points to.
    f.Node = &node;
    InitFachRec(f);
    EXPECT_EQ(f.Kiste_ID, 0);
    EXPECT_TRUE(f.Kiste.isEmpty() && f.LagerNr.isEmpty());
    EXPECT_TRUE(f.LagerNrNull && f.LagerPosXNull && f.LagerPosYNull && f.LagerPosZNull);
    // Before the reset the values are 1, 7 and 0. The sum shows that the numbers are cleared too,
    // including the 7 that was hidden behind its NULL flag.
    EXPECT_EQ(f.LagerPosX + f.LagerPosY + f.LagerPosZ, 0);
    EXPECT_EQ(f.Node, nullptr);
    EXPECT_EQ(BuildFachText2(f), QString());
}

// The base row for the rule tests. Variant 3 equals the variant id that the tests pass to
// StoragePanelRules, so the row counts as the variant's own; box 4 and amount 5 enable the box and
// minus buttons. Each test changes only the fields its case is about.
StorageRowInput OwnRow() {
    StorageRowInput r;
    r.open = true;
    r.empty = false;
    r.id = 10;
    r.variantId = 3;
    r.kisteId = 4;
    r.menge = 5;
    return r;
}

// A row is related when its variant differs from the one passed as second argument, here 8 against
// 3. That alone makes the panel read-only, even with the read-only argument false.
TEST(StoragePage, RelatedRowIsReadOnly) {
    const StoragePanelEnabled own = StoragePanelRules(OwnRow(), 3, false, QString());
    EXPECT_FALSE(own.related);
    EXPECT_FALSE(own.readOnly);
    EXPECT_TRUE(own.cboKiste && own.cboLagerNr && own.cboBKisteBWare && own.spBKDelete && own.spHandbuch18);

    StorageRowInput rel = OwnRow();
    rel.variantId = 8;
    const StoragePanelEnabled r = StoragePanelRules(rel, 3, false, QString());
    EXPECT_TRUE(r.related);
    EXPECT_TRUE(r.readOnly);
    // The or-chain under EXPECT_FALSE requires every one of these controls to be off, just as the
    // and-chain above requires all of them to be on.
    EXPECT_FALSE(r.cboKiste || r.cboLagerNr || r.cboBKisteBWare || r.spBKDelete || r.spHandbuch18);
    EXPECT_TRUE(r.edKisteMani);  // the amount field follows the read-only mode only

    rel.inserting = rel.editing = true;  // a new row is never related
    EXPECT_FALSE(StoragePanelRules(rel, 3, false, QString()).related);

    // The opposite case: the row is the variant's own, but the third argument switches the panel
    // to read-only. Now the amount field is off as well, which a related row alone does not cause.
    const StoragePanelEnabled ro = StoragePanelRules(OwnRow(), 3, true, QString());
    EXPECT_FALSE(ro.related);
    EXPECT_TRUE(ro.readOnly);
    EXPECT_FALSE(ro.cboKiste || ro.edKisteMani || ro.btnKisteManiP || ro.spHaltbarBis);
}

// Each case departs from the base row in one respect, so a failing column points to one rule.
// Minus needs an amount above zero, the way to the box needs a box id, the manual button needs a
// manual, and the info label needs the row's own info or the default text passed in.
TEST(StoragePage, ButtonRules) {
    struct Case {
        const char* name;
        StorageRowInput row;
        QString hint;
        bool minus, gotoKiste, handbuchExec, infoEtikett, led;
    };
    StorageRowInput empty = OwnRow();
    empty.menge = 0;
    StorageRowInput noBox = OwnRow();
    noBox.kisteId = 0;
    // Copied from noBox, so the box id stays 0 and only the storage number is added. The LED
    // button is then enabled while the way to the box stays off: a box or a number is enough for
    // the LED.
    StorageRowInput nrOnly = noBox;
    nrOnly.lagerNr = QStringLiteral("A3");
    StorageRowInput withManual = OwnRow();
    withManual.handbuch = QStringLiteral("x.pdf");
    withManual.info = QStringLiteral("i");
    const Case cases[] = {
        {"stocked row in a box", OwnRow(), QString(), true, true, false, false, true},
        {"nothing in stock", empty, QString(), false, true, false, false, true},
        {"no box", noBox, QString(), true, false, false, false, false},
        {"storage number without box", nrOnly, QString(), true, false, false, false, true},
        {"manual and info", withManual, QString(), true, true, true, true, true},
        {"default info text", OwnRow(), QStringLiteral("Hinweis"), true, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StoragePanelEnabled e = StoragePanelRules(c.row, 3, false, c.hint);
        EXPECT_EQ(e.btnKisteManiM, c.minus);
        EXPECT_EQ(e.spGotoKiste, c.gotoKiste);
        EXPECT_EQ(e.spHandbuch18Exec, c.handbuchExec);
        EXPECT_EQ(e.spBKInfoEtikett, c.infoEtikett);
        EXPECT_EQ(e.spBLLED, c.led);
    }
    // Only open is set here, while OwnRow also clears empty and fills the ids. An open panel
    // without a row has its controls off until a row is being inserted.
    StorageRowInput none;
    none.open = true;
    const StoragePanelEnabled n = StoragePanelRules(none, 3, false, QString());
    EXPECT_FALSE(n.edKisteMani || n.spBKBarFormat || n.spHaltbarBis || n.spBLLED || n.spHandbuch18);
    none.editing = none.inserting = true;  // a row being added takes amounts
    EXPECT_TRUE(StoragePanelRules(none, 3, false, QString()).edKisteMani);
}

// Expiry today, later and in the past each have their own colour. Up to 25 days the rest is given
// in days, from 26 on in months. The month values fit 30 days each: 40 / 30 = 1.33 gives 1, 45 /
// 30 = 1.5 gives 2, and -45 gives -2. The singular is used for 1 only, so -1 reads "-1 Tage", and
// 0 stands without a unit.
TEST(StoragePage, ShelfLife) {
    const QDate today(2026, 3, 14);
    struct Case {
        int days;
        TColor color;
        const char* rest;
    } const cases[] = {
        {0, 0xA0FFFF, "0"},       {1, 0xA0FFA0, "1 Tag"},     {25, 0xA0FFA0, "25 Tage"},
        {26, 0xA0FFA0, "1 Monat"}, {40, 0xA0FFA0, "1 Monat"}, {45, 0xA0FFA0, "2 Monate"},
        {-3, 0xA0A0FF, "-3 Tage"}, {-1, 0xA0A0FF, "-1 Tage"}, {-45, 0xA0A0FF, "-2 Monate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        // The current day is passed in, so the result does not depend on the clock of the machine
        // running the test.
        const ShelfLifeView v = ShelfLifeDisplay(QVariant(today.addDays(c.days)), today);
        EXPECT_TRUE(v.shown);
        EXPECT_EQ(v.color, c.color);
        EXPECT_EQ(v.fontColor, TColor(0x1F1F1F));
        EXPECT_EQ(v.rest, QString::fromUtf8(c.rest));
    }
    // An invalid QVariant stands for a missing date: nothing is shown, and both colours take the
    // same value, which differs from those of a dated row.
    const ShelfLifeView none = ShelfLifeDisplay(QVariant(), today);
    EXPECT_FALSE(none.shown);
    EXPECT_EQ(none.color, TColor(0x20000000u));
    EXPECT_EQ(none.fontColor, TColor(0x20000000u));
    // A tie goes to the even neighbour, so 2.5 gives 2 and not 3. The 45-day case above could not
    // show this, because 1.5 becomes 2 under ordinary rounding too.
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
}

TEST(StoragePage, ShelfLifeTextsComeFromTheUiTexts) {
    // slLanguage() returns the list shared by the whole program, so a copy is taken before it is
    // changed. Without the restore at the end, later tests expecting "Tage" or "Monat" could read
    // the English words.
    QStringList saved = slLanguage();
    SetLangConstText(slLanguage());
    slLanguage()[97] = QStringLiteral("days");
    slLanguage()[98] = QStringLiteral("month");
    const QDate today(2026, 3, 14);
    EXPECT_EQ(ShelfLifeDisplay(QVariant(today.addDays(5)), today).rest, QStringLiteral("5 days"));
    EXPECT_EQ(ShelfLifeDisplay(QVariant(today.addDays(30)), today).rest, QStringLiteral("1 month"));
    // The checks above are EXPECT and not ASSERT, so this line is reached even when one of them
    // fails.
    slLanguage() = saved;
}

TEST(StoragePage, StorageNumbersOfABox) {
    EXPECT_EQ(StorageNumbersSQL(4), QStringLiteral("SELECT DISTINCT LagerNr FROM bauteilkiste WHERE Kiste_ID = 4\n"
                                                   "ORDER BY LagerNr"));
    // The list starts with one empty entry, which lets the user choose no number. The two empty
    // inputs merge into it and the repeated "A1" appears once; without any input the empty entry
    // remains alone.
    EXPECT_EQ(StorageNumberItems({"", "A1", "A1", "A3", "", "B"}), QStringList({"", "A1", "A3", "B"}));
    EXPECT_EQ(StorageNumberItems({}), QStringList({""}));
}

// A missing box or number is asked for with IS NULL, because in SQL a comparison with = does not
// match NULL. Only the form with a number contains :LagerNr, so only that one has a value to bind.
// The grouping leaves one row per distinct set of positions.
TEST(StoragePage, LagerNrCloseUpStatement) {
    EXPECT_EQ(LagerNrCloseUpSQL(false, 0, false),
              QStringLiteral("SELECT LagerNr, LagerPosX, LagerPosY, LagerPosZ FROM bauteilkiste \n"
                             "WHERE Kiste_ID IS NULL\n"
                             " AND LagerNr= :LagerNr \n"
                             "GROUP BY LagerNr, LagerPosX, LagerPosY, LagerPosZ"));
    EXPECT_EQ(LagerNrCloseUpSQL(true, 12, true),
              QStringLiteral("SELECT LagerNr, LagerPosX, LagerPosY, LagerPosZ FROM bauteilkiste \n"
                             "WHERE Kiste_ID=12\n"
                             " AND LagerNr IS NULL\n"
                             "GROUP BY LagerNr, LagerPosX, LagerPosY, LagerPosZ"));
    // With no set of positions the fields are cleared, with exactly one it is copied, and with two
    // the choice is open, so the present positions are kept.
    EXPECT_EQ(LagerNrCloseUpRule(0), LagerNrPositions::Clear);
    EXPECT_EQ(LagerNrCloseUpRule(1), LagerNrPositions::Copy);
    EXPECT_EQ(LagerNrCloseUpRule(2), LagerNrPositions::Keep);
}

// A key is swallowed only when three things hold together: it is an arrow key, no modifier is
// pressed, and the dataset is browsing. The later cases each break one of these conditions and
// expect the key to pass.
TEST(StoragePage, ArrowKeyGuard) {
    struct Case {
        const char* name;
        int key;
        bool shift, ctrl, alt, browsing, swallowed;
    } const cases[] = {
        {"browse + Down", 40, false, false, false, true, true},
        {"browse + Left", 37, false, false, false, true, true},
        {"Shift+Down", 40, true, false, false, true, false},
        {"Ctrl+Up", 38, false, true, false, true, false},
        {"Alt+Down", 40, false, false, true, true, false},
        {"edit + Down", 40, false, false, false, false, false},
        {"browse + Enter", 13, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ArrowKeySwallowed(c.key, c.shift, c.ctrl, c.alt, c.browsing), c.swallowed);
    }
}

}  // namespace

namespace {

TEST(StoragePage, ConditionItemsOfTheUiText) {
    EXPECT_EQ(ConditionItems(BuiltInLangText(67)),
              QStringList({"", "Neu", "2. Wahl", "gebraucht", "unbrauchbar", "defekt", "nicht lieferbar",
                           QString::fromUtf8("abgekündigt")}));
    // Blank and bar both separate entries. Quotes keep a blank inside an entry, and a doubled
    // quote inside them stands for one quote, so the last part becomes c "d". The empty entry at
    // the front is added by the function.
    EXPECT_EQ(ConditionItems(QStringLiteral("a b|\"c \"\"d\"\"\"")), QStringList({"", "a", "b", "c \"d\""}));
    EXPECT_EQ(ConditionItems(QString()), QStringList({""}));
}

}  // namespace

namespace {

// The type's info is trimmed and used when something is left, otherwise the default text steps in.
// The variant's own info does not appear in the hint but still enables the label, as the last case
// shows with an empty hint.
TEST(StoragePage, TypeHints) {
    struct Case {
        const char* name;
        bool typeEmpty;
        const char *vInfo, *vLibrary, *defaultInfo, *variantInfo;
        const char *infoHint, *libraryHint;
        bool etikett;
    } const cases[] = {
        {"no type record", true, "", "", "Standard", "", "Standard", "", true},
        {"blank type info", false, "  ", "Device", "Standard", "", "Standard", "Device", true},
        {"type info trimmed", false, " Gehäuse ", "", "Standard", "", "Gehäuse", "", true},
        {"nothing at all", false, "", "", "", "", "", "", false},
        {"only the variant's info", false, "", "", "", "x", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TypeHints h = TypeHintsFor(c.typeEmpty, QString::fromUtf8(c.vInfo), QString::fromUtf8(c.vLibrary),
                                         QString::fromUtf8(c.defaultInfo), QString::fromUtf8(c.variantInfo));
        EXPECT_EQ(h.infoHint, QString::fromUtf8(c.infoHint));
        EXPECT_EQ(h.libraryHint, QString::fromUtf8(c.libraryHint));
        EXPECT_EQ(h.infoEtikett, c.etikett);
    }
}

}  // namespace
