// The scan list window on its own: rows and values of a scan, emptying, the height it fits
// to, keys passed on to the main window, a double click into the picker and the clipboard,
// and the marks cleared when it hides.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "labels/forms/fScanList.h"
#include "labels/scanlookup.h"

using namespace vorak;

namespace {

// Recorder plays the main window behind a TfrmScanList: host() hands the list callbacks that write
// key texts, picker searches and mark clearings into its fields. Each test drives the list and
// then reads those fields and the list's own rows, values, colour and height. The callbacks
// capture this, so a Recorder has to outlive its list; both tests declare it first, which makes it
// go last.
struct Recorder {
    QStringList keys;
    QStringList picker;
    int marksCleared = 0;
    TfrmScanList::Host host() {
        TfrmScanList::Host h;
        h.keyToMain = [this](QKeyEvent& e) { keys << e.text(); };
        h.clearMarks = [this] { ++marksCleared; };
        h.pickerSearch = [this](const QString& t) {
            picker << t;
            return true;
        };
        return h;
    }
};

TEST(ScanListWindow, RowsValuesAndEmptying) {
    QWidget owner;
    Recorder r;
    TfrmScanList list(&owner, r.host());
    EXPECT_EQ(list.windowTitle(), QStringLiteral("2D Scan Liste"));
    EXPECT_EQ(list.size(), QSize(320, 240));
    EXPECT_TRUE(list.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(list.property("HelpContext").toInt(), 580);
    EXPECT_EQ(ScanListForm(), &list);

    list.AddElem(QStringLiteral("11K12345"), false);
    list.AddElem(QStringLiteral("1P  abc "), false);
    list.AddElem(QStringLiteral("12Pxyz"), false);
    list.AddElem(QString(), false);  // adds nothing
    list.AddElem(QStringLiteral("1Pdef"), false);
    // Four rows come from five calls, as the empty text adds none. 12P has no name, so its label
    // ends after the bracket, and "  abc " loses its blanks.
    EXPECT_EQ(list.RowLabels(), (QStringList{"(11K) Packing List Number", "(1P) Supplier Part Number", "(12P) ",
                                             "(1P) Supplier Part Number"}));
    EXPECT_EQ(list.RowValues(), (QStringList{"12345", "abc", "xyz", "def"}));
    EXPECT_EQ(list.Values().value(19), QStringLiteral("12345"));
    EXPECT_EQ(list.Values().value(ScanValues::P1), QStringLiteral("def"));  // the later one is kept
    list.SetHeight();
    EXPECT_EQ(list.height(), list.NextTop());
    EXPECT_GT(list.NextTop(), 0);

    list.SetFailColour(clScanFail);
    EXPECT_EQ(list.Colour(), clScanFail);
    list.ClearAll();
    // Clearing also takes back the fail colour set above, not just rows and values.
    EXPECT_EQ(list.Colour(), clMoneyGreen);
    EXPECT_TRUE(list.RowLabels().isEmpty());
    EXPECT_EQ(list.NextTop(), 0);
    EXPECT_FALSE(list.Values().given(ScanValues::P1));
}

TEST(ScanListWindow, KeysGoOnExceptCtrlCAndDoubleClickFillsThePicker) {
    QWidget owner;
    Recorder r;
    TfrmScanList list(&owner, r.host());
    list.AddElem(QStringLiteral("?BC547B"), true);
    list.show();
    auto* ed = list.findChild<QLineEdit*>();
    ASSERT_NE(ed, nullptr);
    QTest::keyClick(ed, Qt::Key_X);
    // Ctrl+C stays in the window: keys holds only the x typed before it.
    QTest::keyClick(ed, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(r.keys, QStringList{QStringLiteral("x")});

    QTest::mouseDClick(ed, Qt::LeftButton);
    // The x typed above stands in front, and the question mark of the scan is gone.
    EXPECT_EQ(r.picker.value(0), QStringLiteral("xBC547B"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("xBC547B"));

    list.hide();
    // A lower bound, so clearing the marks more than once passes too.
    EXPECT_GE(r.marksCleared, 1);
}

}  // namespace
