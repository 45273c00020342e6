// The type picker window: OK needs a selection, the quick jump by typing, and the size
// kept in the layout file under its layout number.
#include "ui/forms/fTypAuswahl.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "testutil.h"
#include "ui/windowbounds.h"

using namespace vorak;

namespace {

// Each node is an ID, a text and its children. The roots are deliberately not in alphabetical
// order: the picker sorts them to Diode, Widerstand, Wire, and the tests index the tree in that
// order.
std::vector<TypAuswahlNode> Nodes() {
    return {{1, "Widerstand", {{11, "SMD", {}}, {12, "wickel", {}}}}, {2, "Diode", {{21, "Zener", {}}}}, {3, "Wire", {}}};
}

// Returns the ID kept in the user data of column 0, or -1 when no node is current.
int CurrentID(const TfrmTypAuswahl& f) {
    QTreeWidgetItem* c = f.tvTyp->currentItem();
    return c ? c->data(0, Qt::UserRole).toInt() : -1;
}

}  // namespace

TEST(TypeTreePicker, OkTakesTheSelectedNodeOnly) {
    TfrmTypAuswahl f(nullptr);
    f.SetNodes(Nodes());
    f.show();
    EXPECT_FALSE(f.btnOK->isEnabled());
    // click() does nothing on a disabled button, so the window must still be open afterwards.
    f.btnOK->click();
    EXPECT_TRUE(f.isVisible()) << "no selection: the window stays open";
    ASSERT_TRUE(f.SelectID(21));
    EXPECT_TRUE(f.btnOK->isEnabled());
    f.btnOK->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.TypID, 21);
    EXPECT_EQ(f.tvTyp->topLevelItem(0)->text(0), "Diode") << "sorted by text";
}

TEST(TypeTreePicker, TypingJumpsToTheFirstNodeBeginningWithTheText) {
    test::FakeClock clock;
    TfrmTypAuswahl f(nullptr);
    f.SetNodes(Nodes());
    f.tvTyp->expandAll();
    f.show();
    // Keys typed in quick succession add up: w finds Widerstand (1), "wi" stays there, and "wic"
    // moves on to wickel (12). After 2000 ms d starts a new search and finds Diode, and after 1500
    // ms z does the same and finds Zener. A pause of 500 ms thus continues the text and one of
    // 1500 ms ends it.
    struct Step {
        char key;
        qint64 afterMs;
        int selected;
    } steps[] = {{'w', 0, 1}, {'i', 500, 1}, {'c', 300, 12}, {'d', 2000, 2}, {'z', 1500, 21}};
    for (const Step& s : steps) {
        clock.advanceMs(s.afterMs);
        QTest::keyClick(f.tvTyp, s.key);
        EXPECT_EQ(CurrentID(f), s.selected) << s.key;
    }
}

TEST(TypeTreePicker, SizeIsKeptUnderItsLayoutNumber) {
    test::TempDir dir;
    const QString file = dir.file("layout.txt");
    const QString key = TypAuswahlLayoutKey("frmTypAuswahl", 2);
    ASSERT_EQ(key, "frmTypAuswahl_2");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The third number is a tree width. This window shows no pictures, so it is not used and
        // is dropped when the size is saved.
        out.write("frmTypAuswahl_2=420;330;999\r\n");
    }
    {
        TfrmTypAuswahl f(nullptr, file);
        // The number has to be set before show(), by which time the stored size is applied.
        f.LayoutNr = 2;
        f.show();
        EXPECT_EQ(f.width(), 420);
        EXPECT_EQ(f.height(), 330);
        f.resize(500, 350);
    }
    // Read only after the block, because the window must be gone before its new size can be relied
    // on to be in the file.
    EXPECT_EQ(ReadTableFileValue(file, key), std::optional<QString>("500;350")) << "no tree width without pictures";
    {
        TfrmTypAuswahl f(nullptr, file);  // LayoutNr 0: nothing read or written
        f.resize(222, 333);
        f.show();
        EXPECT_EQ(f.width(), 222);
    }
    EXPECT_EQ(ReadTableFileValue(file, key), std::optional<QString>("500;350"));
    EXPECT_FALSE(ReadTableFileValue(file, TypAuswahlLayoutKey("frmTypAuswahl", 0)));
}

// Each part falls back on its own: "x;330" keeps the width of 300 but takes the height of 330. A
// value with one part only is ignored as a whole, and the third part counts only when pictures are
// shown.
TEST(TypeTreePicker, StoredLayoutValues) {
    const TypAuswahlSize now{300, 400, 150};
    struct Case {
        const char* value;
        bool showBild;
        TypAuswahlSize expected;
    } cases[] = {
        {"420;330;120", true, {420, 330, 120}}, {"420;330;120", false, {420, 330, 150}},
        {"420;330", true, {420, 330, 150}},     {"x;330", false, {300, 330, 150}},
        {"420", false, {300, 400, 150}},        {"", true, {300, 400, 150}},
    };
    for (const Case& c : cases) EXPECT_EQ(ApplyTypAuswahlLayout(c.value, c.showBild, now), c.expected) << c.value;
    EXPECT_EQ(TypAuswahlLayoutValue({420, 330, 120}, true), "420;330;120");
    EXPECT_EQ(TypAuswahlLayoutValue({420, 330, 120}, false), "420;330");
}

TEST(TypeTreePicker, JumpOpensCollapsedBranchesAndKeysCollapseAll) {
    test::FakeClock clock;
    TfrmTypAuswahl f(nullptr);
    f.SetNodes(Nodes());
    f.show();
    ASSERT_FALSE(f.tvTyp->topLevelItem(0)->isExpanded());
    // Zener lies under Diode, which is still collapsed, so the jump must search closed branches
    // and open the one it lands in.
    QTest::keyClick(f.tvTyp, 'z');
    EXPECT_EQ(CurrentID(f), 21);
    EXPECT_TRUE(f.tvTyp->topLevelItem(0)->isExpanded()) << "the found node is visible";
    f.tvTyp->expandAll();
    QTest::keyClick(f.tvTyp, Qt::Key_Minus, Qt::ShiftModifier | Qt::ControlModifier);
    for (int i = 0; i < f.tvTyp->topLevelItemCount(); ++i) EXPECT_FALSE(f.tvTyp->topLevelItem(i)->isExpanded());
    QTest::keyClick(f.tvTyp, Qt::Key_Plus, Qt::ShiftModifier | Qt::ControlModifier);
    // Index 1 is Widerstand after sorting, a node with children; Wire has none to show.
    EXPECT_TRUE(f.tvTyp->topLevelItem(1)->isExpanded());
}

TEST(TypeTreePicker, PicturePanelWidensTheWindowAndKeepsTheTreeWidth) {
    test::TempDir dir;
    const QString file = dir.file("layout.txt");
    int plain = 0;
    {
        TfrmTypAuswahl f(nullptr);
        f.SetNodes(Nodes());
        f.show();
        plain = f.width();
        EXPECT_TRUE(f.panBild->isHidden());
    }
    int tree = 0;
    {
        TfrmTypAuswahl f(nullptr);
        f.ShowBild = true;
        f.SetNodes(Nodes());
        f.SelectID(12);
        f.show();
        EXPECT_EQ(f.width(), plain + 200);
        EXPECT_FALSE(f.panBild->isHidden());
        tree = f.tvTyp->width();
        const QString shots = QDir::currentPath() + QStringLiteral("/test-output");
        // Saving a picture does not create directories, so the folder must exist first.
        QDir().mkpath(shots);
        f.grab().save(shots + QStringLiteral("/frmTypAuswahl.png"));
    }
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Only width and height are stored, so the tree width has to come from the window itself.
        out.write("frmTypAuswahl_1=640;480\r\n");
    }
    TfrmTypAuswahl f(nullptr, file);
    f.ShowBild = true;
    f.LayoutNr = 1;
    f.SetNodes(Nodes());
    f.show();
    EXPECT_EQ(f.size(), QSize(640, 480));
    // Without this check, two trees of width 0 would pass the comparison below.
    EXPECT_GT(f.tvTyp->width(), 0);
    EXPECT_LE(std::abs(f.tvTyp->width() - tree), 1) << "no stored tree width: the tree keeps its width";
}
