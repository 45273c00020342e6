// Number edits with their key filters, driven by real key events.
#include "ui/forms/inputfilters_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

using namespace vorak;

namespace {

// The expectations need the comma as decimal mark, so each test runs under a German default
// locale. The default is shared by the whole process and is put back afterwards.
class InputFilterEdit : public ::testing::Test {
protected:
    void SetUp() override {
        // A default-built QLocale is a copy of the current default, so it has to be taken before
        // the default changes.
        old_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override { QLocale::setDefault(old_); }
    QLocale old_;
};

TEST_F(InputFilterEdit, FloatEditTurnsPointIntoCommaAndRefusesSecondMark) {
    QLineEdit ed;
    InstallNumberKeys(&ed, NumberEdit::Float);
    QTest::keyClicks(&ed, "1.5");
    EXPECT_EQ(ed.text(), "1,5");
    // The number already has its comma, so the second one is dropped, and so is the letter.
    QTest::keyClicks(&ed, ",a");
    EXPECT_EQ(ed.text(), "1,5");
    // An operator begins a new number, which may have a comma of its own.
    QTest::keyClicks(&ed, "+2,5");
    EXPECT_EQ(ed.text(), "1,5+2,5");
    QTest::keyClick(&ed, Qt::Key_Backspace);
    EXPECT_EQ(ed.text(), "1,5+2,");
    // Enter replaces the expression by its value; the open "2," counts as 2, so 1,5 + 2 gives 3,5.
    QTest::keyClick(&ed, Qt::Key_Return);
    EXPECT_EQ(ed.text(), "3,5");
}

TEST_F(InputFilterEdit, DataEditTakesItsExtraCharactersFromTheProperty) {
    QLineEdit ed;
    InstallFieldKeys(&ed, FieldChars::Float);
    QTest::keyClicks(&ed, "2*3x.");
    EXPECT_EQ(ed.text(), "23");  // no extra characters yet
    // Set after the filter was installed and still effective, so the property is looked up while
    // typing and not once at installation.
    ed.setProperty("ExtraValidChars", QStringLiteral("*/."));
    QTest::keyClicks(&ed, "*4/2.5x");
    EXPECT_EQ(ed.text(), "23*4/2.5");
    QTest::keyClick(&ed, Qt::Key_Backspace);
    EXPECT_EQ(ed.text(), "23*4/2.");
}

TEST_F(InputFilterEdit, PasteConvertsTheClipboard) {
    QClipboard* cb = QGuiApplication::clipboard();
    cb->setText("1.234");
    if (cb->text() != "1.234") GTEST_SKIP() << "no clipboard on this platform";
    QLineEdit ed;
    InstallNumberKeys(&ed, NumberEdit::Float);
    // The point becomes the decimal comma as it does when typed; it is not dropped as a thousands
    // separator.
    QTest::keyClick(&ed, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ed.text(), "1,234");
}

TEST_F(InputFilterEdit, IntegerEditEvaluatesAndRoundsOnEnter) {
    // Halves go to the even neighbour: 7.5 gives 8, 3.5 gives 4, but 2.5 gives 2. Operators work
    // from left to right without precedence, so 2+3*4 is (2+3)*4 = 20. The x of "1x2" never
    // reaches the text.
    struct { const char* typed; const char* result; } cases[] = {
        {"15/2", "8"}, {"7/2", "4"}, {"5/2", "2"}, {"2+3*4", "20"}, {"2*-3", "-3"}, {"1x2", "12"},
    };
    for (const auto& c : cases) {
        QLineEdit ed;
        InstallNumberKeys(&ed, NumberEdit::Integer);
        QTest::keyClicks(&ed, c.typed);
        QTest::keyClick(&ed, Qt::Key_Enter);
        EXPECT_EQ(ed.text(), c.result) << c.typed;
    }
}

TEST_F(InputFilterEdit, EffortEditKeepsEditingKeysAfterFullTime) {
    QLineEdit ed;
    InstallNumberKeys(&ed, NumberEdit::Effort);
    QTest::keyClicks(&ed, "-1--");
    EXPECT_EQ(ed.text(), "-1");
    // setText goes past the key filter, which sees key events, so the full text can be set up
    // directly; position 6 is its end.
    ed.setText("1:2:3:");
    ed.setCursorPosition(6);
    QTest::keyClicks(&ed, "4");
    EXPECT_EQ(ed.text(), "1:2:3:");
    QTest::keyClick(&ed, Qt::Key_Backspace);
    EXPECT_EQ(ed.text(), "1:2:3");
}

TEST_F(InputFilterEdit, TypedCharacterFromKeyAndCtrl) {
    // With Ctrl the event has no text, so the code comes from the key, as the letter's place in
    // the alphabet: C is 3, V is 22. A key with neither, such as Left, gives 0.
    struct { int key; Qt::KeyboardModifiers mods; const char* text; int code; } cases[] = {
        {Qt::Key_Backspace, Qt::NoModifier, "\b", 8}, {Qt::Key_Tab, Qt::NoModifier, "\t", 9},
        {Qt::Key_Return, Qt::NoModifier, "\r", 13},   {Qt::Key_V, Qt::ControlModifier, "", 22},
        {Qt::Key_C, Qt::ControlModifier, "", 3},      {Qt::Key_Left, Qt::NoModifier, "", 0},
        {Qt::Key_5, Qt::NoModifier, "5", '5'},
    };
    for (const auto& c : cases) {
        QKeyEvent e(QEvent::KeyPress, c.key, c.mods, QString::fromLatin1(c.text));
        EXPECT_EQ(TypedCharacter(e).unicode(), c.code) << c.key;
    }
}

}  // namespace
