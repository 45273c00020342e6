// The small calculator windows opened by their buttons on the calculator page of the real
// main window: each once, hidden by its close button, computing on every change.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include "extras/forms/calcsmallwindows.h"
#include "extras/forms/calcwindows.h"
#include "mainwindow_fixture.h"

namespace vorak::test {

// Opens the small calculators through their buttons and checks what they compute while values are
// typed. SetUp starts the main window and goes to the calculator page, so a test begins with
// open(), which clicks the button and returns the window in its real type. typeInto() then enters
// values key by key, and the results are read from the window's own fields. The windows are held
// in global pointers, and TearDown frees them before the main window goes.
class SmallCalcWindow : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(start());
        showTab("pgMain", "tabExtras");
        showTab("pgExtra", "tabExtraCalc");
    }
    void TearDown() override {
        // Freed first, while the main window still exists, so that no calculator with typed values
        // is carried over into the next test.
        FreeCalcWindows();
        MainWindowTest::TearDown();
    }
    template <class W>
    W* open(const char* button, QPointer<QWidget>& ref) {
        // The click comes before the pointer is read, because it is the button that fills ref. If
        // the window is missing or of another type, the cast gives null, and the caller has to
        // check for that.
        click(button);
        auto* w = dynamic_cast<W*>(ref.data());
        EXPECT_NE(w, nullptr) << button;
        if (w) {
            EXPECT_TRUE(w->isVisible());
        }
        return w;
    }
    static void typeInto(QLineEdit* e, const QString& text) {
        // Clearing is itself a change and triggers a computation with an empty field. The keys
        // then pass the field's input filter one by one, which setText would skip.
        e->clear();
        e->setFocus();
        QTest::keyClicks(e, text);
    }
    // As a member it is in force before SetUp starts the window, and it stays until the fixture is
    // destroyed.
    ScopedDecimalSeparator comma{QLatin1Char(',')};
};

TEST_F(SmallCalcWindow, Lm317DividerBothWaysAndKeys) {
    auto* w = open<TfrmCalcLM317>("btnCalcLM317", frmCalcLM317);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("LM317/LM350 Rechner"));
    // With R1 at 240 the output is 1,25 * (1 + 720 / 240) = 5.
    typeInto(w->edR2, QStringLiteral("720"));
    EXPECT_EQ(w->edVOut->text(), QStringLiteral("5"));
    // The other direction: R2 = 240 * (12 / 1,25 - 1) = 2064. R1 must keep its 240.
    typeInto(w->edVOut, QStringLiteral("12"));
    EXPECT_EQ(w->edR2->text(), QStringLiteral("2064"));
    EXPECT_EQ(w->edR1->text(), QStringLiteral("240")) << "the results do not trigger each other";
    // R1 is the divisor, so zero gives an empty output field and no number.
    typeInto(w->edR1, QStringLiteral("0"));
    EXPECT_EQ(w->edVOut->text(), QString());
    typeInto(w->edR1, QStringLiteral("2a,4,0"));
    EXPECT_EQ(w->edR1->text(), QStringLiteral("2,40")) << "letters and a second separator are dropped";
    // closing hides; the button shows the same window again
    w->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(open<TfrmCalcLM317>("btnCalcLM317", frmCalcLM317), w);
}

TEST_F(SmallCalcWindow, UripComputesFromTwoValues) {
    auto* w = open<TfrmCalcURIP>("btnCalcURIP", frmCalcURIP);
    ASSERT_NE(w, nullptr);
    typeInto(w->edU, QStringLiteral("12"));
    // One value is not enough, so the result stays empty.
    EXPECT_EQ(w->lbCalcI->text(), QString());
    typeInto(w->edR, QStringLiteral("6"));
    // 12 / 6 = 2 and 12 * 2 = 24. With two values given, the other two fields are locked, so a
    // third value cannot contradict them. Clearing one unlocks them.
    EXPECT_EQ(w->lbCalcI->text(), QStringLiteral("2,0"));
    EXPECT_EQ(w->lbCalcP->text(), QStringLiteral("24,0"));
    EXPECT_FALSE(w->edI->isEnabled());
    EXPECT_FALSE(w->edP->isEnabled());
    w->edR->clear();
    EXPECT_TRUE(w->edI->isEnabled() && w->edP->isEnabled());
    EXPECT_EQ(w->lbCalcP->text(), QString());
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(frmCalcURIP.data(), w) << "hidden, not freed";
}

TEST_F(SmallCalcWindow, AntennaFrequencyAndWavelength) {
    auto* w = open<TfrmCalcLambda>("btnCalcAntenne", frmCalcLambda);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->edFreq->text(), QStringLiteral("5,1"));
    // The speed of light over the frequency: 299,792458 / 5,1 = 58,7828, which is millimetres for
    // gigahertz. A quarter of it is 14,6957.
    EXPECT_EQ(w->edLambda->text(), QStringLiteral("58,7828"));
    EXPECT_EQ(w->edLambda4->text(), QStringLiteral("14,6957"));
    w->cboEinheitL->setCurrentIndex(1);  // cm: again from the frequency
    EXPECT_EQ(w->edLambda->text(), QStringLiteral("5,8783"));
    // Typing here makes the wavelength the given value. The unit changes that follow keep the 2
    // and recompute the frequency: 299,792458 / 2 = 149,8962.
    typeInto(w->edLambda, QStringLiteral("2"));
    w->cboEinheitL->setCurrentIndex(2);  // 2 m, now from the wavelength
    w->cboEinheitF->setCurrentIndex(2);
    EXPECT_EQ(w->edFreq->text(), QStringLiteral("149,8962"));
    EXPECT_EQ(w->edLambda2->text(), QStringLiteral("1,0000"));
    EXPECT_TRUE(w->edLambda2->isReadOnly());
}

}  // namespace vorak::test

namespace vorak::test {

TEST_F(SmallCalcWindow, DividerTableAndCrossCheck) {
    auto* w = open<TfrmCalcR>("btnCalcR", frmCalcR);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Widerstandsteiler"));
    EXPECT_EQ(w->edUFB->text(), QStringLiteral("1,25"));
    auto cell = [w](int r, int c) { return w->grdCalc->item(r, c) ? w->grdCalc->item(r, c)->text() : QString(); };
    EXPECT_EQ(cell(0, 0), QStringLiteral("1,0 KOhm"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("1,25 mA"));
    // 1,25 V across 1 kOhm is 1,25 mA, and 3 kOhm at that current take the 3,75 V left of 5 V.
    EXPECT_EQ(cell(0, 2), QStringLiteral("3,0 KOhm"));
    // A total below the 1,25 V of the tap would need a negative resistor, so the cell is left
    // empty.
    typeInto(w->edUGes, QStringLiteral("1"));
    EXPECT_EQ(cell(0, 2), QString());
    // fix order: Uges, Ufb, then R1 (three); R2 releases Uges
    w->chkFixR1->setChecked(true);
    EXPECT_TRUE(w->chkFixUGes1->isChecked() && w->chkFixUFB1->isChecked());
    // case 1: R1 and Uges fixed, Ufb fixed, R2 empty → R2 from the current
    typeInto(w->edR1, QStringLiteral("3000"));
    // The 3000 take 5 - 1,25 = 3,75 V, so 1,25 mA flow and R2 = 1,25 V / 1,25 mA = 1000. The total
    // of 1 typed above for the table does not enter here.
    EXPECT_EQ(w->edR2->text(), QStringLiteral("1000"));
    EXPECT_EQ(w->lbStrom->text(), QStringLiteral("1,25mA"));
    EXPECT_EQ(w->edR1->text(), QStringLiteral("3000")) << "the written value does not recompute";
    // At most three values can be fixed, since the fourth follows from them. Ticking R2 therefore
    // releases Uges, the first in the order.
    w->chkFixR2->setChecked(true);
    EXPECT_FALSE(w->chkFixUGes1->isChecked());
    EXPECT_TRUE(w->chkFixUFB1->isChecked() && w->chkFixR1->isChecked() && w->chkFixR2->isChecked());
}

}  // namespace vorak::test
