// The rules of the parts page's tools: the directory pattern of a part, the compact date,
// the enabling of the tools and barcode menus, the related-parts answer and the shaded
// unit price of an offer.
#include <gtest/gtest.h>

#include "parts/bverwandt.h"
#include "parts/movements.h"
#include "parts/partstools.h"

using namespace vorak;

namespace {

// The month, day, minute and second have one digit each, so padding shows: "dd.mm.yy" must give
// 05.03.24 and "nn-ss" 07-09, while the compact date writes the month as a single 3.
const QDateTime kNow(QDate(2024, 3, 5), QTime(14, 7, 9));
// The keys are written in mixed case, but a pattern names them in upper case. The blank in the
// value shows that blanks become "_" in a path.
const QMap<QString, QString> kFields{{"Bezeichnung", "Foo Bar"}, {"ID", "42"}};

// Only the exact upper-case name between two "$" is replaced. Lower case, an unknown name or a
// blank before the name leaves the text as it stands, including its "$" signs. "$$" gives one "$".
// A "D" starts a date format, with "nn" for the minutes; "Da", "DA" and "A" alone give the compact
// date, and a format of one blank leaves nothing.
TEST(PartsTools, PatternPlaceholders) {
    const struct {
        const char* pattern;
        const char* path;
    } cases[] = {
        {"/d/$BEZEICHNUNG$", "/d/Foo_Bar"},
        {"/d/$bezeichnung$", "/d/$bezeichnung$"},
        {"/d/$NOPE$", "/d/$NOPE$"},
        {"/d/$ BEZEICHNUNG$", "/d/$ BEZEICHNUNG$"},
        {"/d/$$x", "/d/$x"},
        {"/d/$ID$/$BEZEICHNUNG$", "/d/42/Foo_Bar"},
        {"/d/$Dyyyy$/$Dmm$", "/d/2024/03"},
        {"/d/$Ddd.mm.yy hh-nn-ss$", "/d/05.03.24 14-07-09"},
        {"$Da$", "24305"},
        {"$DA$", "24305"},
        {"$A$", "24305"},
        {"/d/$D $", "/d/"},
        {"/d/$BEZEICHNUNG", "/d/$BEZEICHNUNG"},  // an unclosed "$" ends the scan and stays
        {"/d/$A$-$BEZEICHNUNG", "/d/24305-$BEZEICHNUNG"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandPartDirPattern(c.pattern, kFields, kNow).path, QString::fromUtf8(c.path)) << c.pattern;
}

// The compact date is a two-digit year, one hex digit for the month and a two-digit day, so it
// always has five characters: December 31, 2024 gives 24, C, 31. The year keeps its leading zero,
// as 2009 shows.
TEST(PartsTools, CompactDateUsesOneHexDigitForTheMonth) {
    EXPECT_EQ(CompactDate(QDate(2024, 3, 5)), "24305");
    EXPECT_EQ(CompactDate(QDate(2024, 12, 31)), "24C31");
    EXPECT_EQ(CompactDate(QDate(2009, 10, 1)), "09A01");
    // The same rule reached through a pattern; it needs no field values.
    EXPECT_EQ(ExpandPartDirPattern("$A$", {}, QDateTime(QDate(2024, 12, 31), QTime(0, 0))).path, "24C31");
}

// A value is inserted once and never scanned again: a date part in it stays, and a
// placeholder in the pattern after it is still replaced.
TEST(PartsTools, InsertedValuesAreNotScannedAgain) {
    // Both values hold text that would mean something in a pattern: a date part, and "$$", which
    // would shrink to one "$" if the result were scanned again.
    const QMap<QString, QString> f{{"Bezeichnung", "$Dyyyy$"}, {"Info", "x$$y"}};
    EXPECT_EQ(ExpandPartDirPattern("/d/$BEZEICHNUNG$", f, kNow).path, "/d/$Dyyyy$");
    EXPECT_EQ(ExpandPartDirPattern("/d/$INFO$/$Dyy$", f, kNow).path, "/d/x$$y/24");
}

// Slashes and backslashes in a value become "_", and so does a dot at its start. "../../etc" is
// changed at the first dot and at both slashes, giving "_._.._etc"; the other dots stay, as they
// no longer form a path step of their own.
TEST(PartsTools, ValuesCannotLeaveThePatternDirectory) {
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"../../etc", "/d/_._.._etc"},
        {"a/b", "/d/a_b"},
        {"a\\b", "/d/a_b"},
        {".hidden", "/d/_hidden"},
    };
    for (const auto& c : cases) {
        const PartDirExpansion e = ExpandPartDirPattern("/d/$BEZEICHNUNG$", {{"Bezeichnung", c.name}}, kNow);
        EXPECT_EQ(e.path, QString::fromUtf8(c.path)) << c.name;
        // The base comes from the fixed text before the placeholder, so it is the same for each of
        // the values and can be used to check the expanded path.
        EXPECT_EQ(e.base, "/d/");
        EXPECT_TRUE(PartDirInside(e.path, e.base)) << c.name;
    }
    // The text begins with the base, but ".." leads out of it, so comparing the beginnings alone
    // is not enough.
    EXPECT_FALSE(PartDirInside("/d/../etc", "/d/"));
    EXPECT_FALSE(PartDirInside("/dx/y", "/d/"));
    // A base without a closing slash may end in the middle of a directory name, as it does when a
    // placeholder follows fixed text. Then "abcFoo" still counts as inside "/d/abc", whereas "/d/"
    // above rejects "/dx/y".
    EXPECT_TRUE(PartDirInside("/d/abcFoo/x", "/d/abc"));
    // A path equal to its base counts as inside.
    EXPECT_TRUE(PartDirInside("/d/x", "/d/x"));
}

TEST(PartsTools, ToolsMenuEnabling) {
    struct Row {
        const char* name;
        ToolsMenuState s;
        bool inventar, gen, barcodes;
    };
    // Builds a state from the four inputs the table varies, so that a row fits on one line; the
    // other members keep their defaults.
    auto state = [](bool ro, int level, bool open, bool empty) {
        ToolsMenuState s;
        s.readOnly = ro;
        s.deleteLevel = level;
        s.partsOpen = open;
        s.partsEmpty = empty;
        return s;
    };
    // In these rows "inventar" needs only open parts. "gen" also needs a writable database and is
    // blocked by delete level 1, but not by 0 or 2, so the level must not be compared as "greater
    // than". The barcodes need a non-empty parts list on top of that.
    const Row rows[] = {
        {"writable", state(false, 0, true, false), true, true, true},
        {"read-only", state(true, 0, true, false), true, false, false},
        {"level 1", state(false, 1, true, false), true, false, false},
        {"level 2", state(false, 2, true, false), true, true, true},
        {"parts closed", state(false, 0, false, true), false, false, false},
        {"no parts", state(false, 0, true, true), true, true, false},
    };
    for (const Row& r : rows) {
        const ToolsMenuEnabled e = PopBExpEnabled(r.s);
        EXPECT_EQ(e.inventar, r.inventar) << r.name;
        EXPECT_EQ(e.gen, r.gen) << r.name;
        EXPECT_EQ(e.barcodeErzeuge, r.barcodes) << r.name;
    }
    // The remaining items depend on members that the table leaves alone, so they are tried first
    // with the defaults and then with the flags set.
    ToolsMenuState s;
    EXPECT_FALSE(PopBExpEnabled(s).verz);
    EXPECT_FALSE(PopBExpEnabled(s).einzelgeratGo);
    EXPECT_FALSE(PopBExpEnabled(s).einzelgerat);
    s.verzPattern = s.singleDevice = true;
    s.singleDevicesReadOnly = false;
    EXPECT_TRUE(PopBExpEnabled(s).verz);
    EXPECT_TRUE(PopBExpEnabled(s).einzelgeratGo);
    EXPECT_TRUE(PopBExpEnabled(s).einzelgerat);
    // Variant 0 stands for the part without a variant and drops the second condition instead of
    // searching for BauteilVariante_ID=0.
    EXPECT_EQ(EinzelgeratOfPartSql(5, 0), "SELECT ID FROM projekteinzel WHERE Bauteil_ID=5");
    EXPECT_EQ(EinzelgeratOfPartSql(5, 9), "SELECT ID FROM projekteinzel WHERE Bauteil_ID=5 AND BauteilVariante_ID=9");
}

TEST(PartsTools, BarcodeMenuItems) {
    BarcodeMenuState s;
    // On the parts page the second info item stays hidden, although the state has an Info field
    // with text in it.
    s.partsPage = true;
    s.hasInfo = true;
    s.info = "x";
    s.formatButton = true;  // spBLBarFormat
    BarcodeMenuItems m = PopBarcodeItems(s);
    EXPECT_TRUE(m.genTestVisible);
    EXPECT_FALSE(m.boxItemsVisible);
    EXPECT_FALSE(m.info2Visible);
    // Starts from the defaults again, so that the format button and the text of the parts page do
    // not carry over.
    s = {};
    s.boxesPage = true;
    s.hasInfo = true;
    m = PopBarcodeItems(s);
    EXPECT_FALSE(m.genTestVisible);
    EXPECT_TRUE(m.boxItemsVisible);
    EXPECT_TRUE(m.info2Visible);
    // Visible and enabled are separate answers: the field's presence shows the item, its text
    // enables it.
    EXPECT_FALSE(m.info2Enabled) << "no Info text";
    s.info = "Regal 3";
    EXPECT_TRUE(PopBarcodeItems(s).info2Enabled);
    s.variantsEmpty = false;
    EXPECT_TRUE(PopBarcodeItems(s).druckEnabled);
}

TEST(PartsTools, RelatedPartsAnswer) {
    const struct {
        int result;
        // 0 means no group, both for the chosen and for the current one.
        qint64 chosen, current;
        VerwandtChange::Kind kind;
        qint64 group;
    } cases[] = {
        {kVerwandtOk, 7, 7, VerwandtChange::Nothing, 0},
        {kVerwandtOk, 7, 0, VerwandtChange::Set, 7},
        {kVerwandtOk, 7, 3, VerwandtChange::Set, 7},
        {kVerwandtOk, 0, 3, VerwandtChange::Clear, 0},
        {kVerwandtNo, 7, 3, VerwandtChange::Clear, 0},
        {kVerwandtNo, 0, 0, VerwandtChange::Nothing, 0},
        {kVerwandtCancel, 7, 3, VerwandtChange::Nothing, 0},
    };
    // OK with another group sets it, and OK with none clears the current one. No clears whatever
    // was chosen, but only if there is a group to clear; Cancel changes nothing. The group is
    // filled for Set alone and is 0 otherwise.
    for (const auto& c : cases) {
        const VerwandtChange r = ApplyVerwandtResult(c.result, c.chosen, c.current);
        EXPECT_EQ(r.kind, c.kind) << c.result << " " << c.chosen << " " << c.current;
        EXPECT_EQ(r.group, c.group);
    }
}

TEST(PartsTools, OfferPriceShadedOnlyWithAPricePerQuantity) {
    // Both numbers must be there: a 0 in either place or a null quantity gives no shading.
    EXPECT_TRUE(OfferPriceFromQuantity(10, 2.5));
    EXPECT_FALSE(OfferPriceFromQuantity(0, 2.5));
    EXPECT_FALSE(OfferPriceFromQuantity(10, 0));
    EXPECT_FALSE(OfferPriceFromQuantity(QVariant(), 2.5));
}

TEST(Movements, VariantColumnTakesTheComboTextFirst) {
    // The first entry is the blank choice with ID 0, as a combo box has it.
    const std::vector<ComboEntry> items{{"", 0}, {"BC547B", 11}, {"BC547C", 12}};
    EXPECT_EQ(qBBewBauteilVariante_IDGetText(12, items, "shared"), "BC547C");
    // An ID that the list lacks, here 13, falls back to the text handed in, and so does a null ID
    // below.
    EXPECT_EQ(qBBewBauteilVariante_IDGetText(13, items, "shared"), "shared");
    EXPECT_EQ(qBBewBauteilVariante_IDGetText(0, items, "shared"), "shared") << "the empty first item is never taken";
    EXPECT_EQ(qBBewBauteilVariante_IDGetText(QVariant(), items, "shared"), "shared");
}

}  // namespace
