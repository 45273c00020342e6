// The pickers' rules: the statements a chosen variant copies from, and which keys the
// arrow guard of the page's combos drops.
#include <gtest/gtest.h>

#include "projects/pages/pickers.h"

using namespace vorak;

// The count is keyed by the part through Bauteil_ID, the copy statements by the variant's own ID.
// Each kind reads just its own columns, and Nothing yields an empty statement that must not be
// run.
TEST(ProjectPickers, VariantStatementsPerList) {
    EXPECT_EQ(VariantCountSQL(12), QStringLiteral("SELECT MAX(ID) AS ID, COUNT(ID) AS CNT FROM bauteilvariante WHERE Bauteil_ID = 12"));
    EXPECT_EQ(VariantCopySQL(VariantCopy::SingleDevice, 7), QStringLiteral("SELECT VPreis, ArtikelNr FROM bauteilvariante WHERE ID=7"));
    EXPECT_EQ(VariantCopySQL(VariantCopy::CostPosition, 7),
              QStringLiteral("SELECT Bezeichnung, Barcode, ArtikelNr, VPreis, Art FROM bauteilvariante WHERE ID=7"));
    EXPECT_EQ(VariantCopySQL(VariantCopy::Version, 7),
              QStringLiteral("SELECT ID, Barcode, ArtikelNr, ArtikelNr2 FROM bauteilvariante WHERE ID=7"));
    EXPECT_TRUE(VariantCopySQL(VariantCopy::Nothing, 7).isEmpty());
    // every combo of the table leads to its row
    const PickerRow* row = PickerRowOf(QStringLiteral("cboPECase"));
    // A combo missing from the table gives a null pointer, as cboPAdr does below, so the test has
    // to stop here before the row is read.
    ASSERT_TRUE(row);
    EXPECT_STREQ(row->partCombo, "cboPEBauteil");
    EXPECT_FALSE(row->remembersPart);
    EXPECT_EQ(PickerRowOf(QStringLiteral("cboPAdr")), nullptr);
}

// A key is dropped only if it is an arrow, the list is browsing and no real modifier is held. The
// keypad flag merely tells where the key sits, so Right with it is still blocked, while Shift+Down
// passes.
TEST(ProjectPickers, ArrowGuardDropsPlainArrowsWhileBrowsing) {
    const struct {
        int key;
        Qt::KeyboardModifiers shift;
        bool browsing;
        bool blocked;
    } cases[] = {
        {Qt::Key_Down, Qt::NoModifier, true, true},      {Qt::Key_Left, Qt::NoModifier, true, true},
        {Qt::Key_Down, Qt::NoModifier, false, false},    {Qt::Key_Down, Qt::ShiftModifier, true, false},
        {Qt::Key_Up, Qt::ControlModifier, true, false},  {Qt::Key_PageDown, Qt::NoModifier, true, false},
        {Qt::Key_A, Qt::NoModifier, true, false},        {Qt::Key_Right, Qt::KeypadModifier, true, true},
    };
    for (const auto& c : cases) EXPECT_EQ(ArrowKeyBlocked(c.key, c.shift, c.browsing), c.blocked) << c.key;
}
