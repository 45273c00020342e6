// The amount field and buttons of the stock sub-pages, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

#include "parts/forms/bewegung_manipanel.h"
#include "testutil.h"

using namespace vorak;

namespace {

TEST(StockButtonsForm, KeyFilterOfTheAmountField) {
    // Fixes the decimal separator for the test, so the expected texts do not depend on the locale
    // of the machine.
    test::ScopedDecimalSeparator sep('.');
    TStockManiPanel panel(QStringLiteral("Lager"));
    QSignalSpy plus(&panel, &TStockManiPanel::plusRequested);
    QSignalSpy minus(&panel, &TStockManiPanel::minusRequested);
    // The letters are dropped and the comma becomes the separator in force, so "1a,5x" ends up as
    // "1.5".
    QTest::keyClicks(panel.amountEdit(), QStringLiteral("1a,5x"));
    EXPECT_EQ(panel.amountText().toStdString(), "1.5");
    // A plus or minus sign acts like the matching button: it sends the signal and does not enter
    // the text, which is still "1.5" afterwards.
    QTest::keyClicks(panel.amountEdit(), QStringLiteral("+"));
    EXPECT_EQ(plus.count(), 1);
    QTest::keyClicks(panel.amountEdit(), QStringLiteral("-"));
    EXPECT_EQ(minus.count(), 1);
    EXPECT_EQ(panel.amountText().toStdString(), "1.5");
    // Text set from outside (a paste) passes the same filter.
    panel.amountEdit()->clear();
    // insert() bypasses the key events, so this reaches the filter by another way. From "2,5
    // Stück+" the blank, the letters and the sign are removed, leaving "2.5".
    panel.amountEdit()->insert(QStringLiteral("2,5 Stück+"));
    EXPECT_EQ(panel.amountText().toStdString(), "2.5");
}

TEST(StockButtonsForm, NamesHintsAndEnabling) {
    TStockManiPanel panel(QStringLiteral("Kiste"));
    EXPECT_EQ(panel.objectName().toStdString(), "panBKistePM");
    EXPECT_EQ(panel.minusButton()->objectName().toStdString(), "btnKisteManiM");
    EXPECT_EQ(panel.plusButton()->objectName().toStdString(), "btnKisteManiP");
    EXPECT_EQ(panel.amountEdit()->objectName().toStdString(), "edKisteMani");
    EXPECT_EQ(panel.minusButton()->toolTip().toStdString(), "Lagerbestand mit Minus manipulieren");
    EXPECT_EQ(panel.plusButton()->toolTip().toStdString(), "Lagerbestand mit Plus manipulieren");
    EXPECT_EQ(panel.amountEdit()->toolTip().toStdString(), "Lagerbestand mit Plus/Minus manipulieren");

    // The last argument is the total. At 0 minus is off while plus stays usable, so stock can
    // still be added.
    panel.updateEnabling(false, 5, false, 0);
    EXPECT_TRUE(panel.plusButton()->isEnabled());
    EXPECT_FALSE(panel.minusButton()->isEnabled());  // nothing to take at total 0
    // With the first argument true everything is disabled, although a total of 3 would otherwise
    // allow taking stock out.
    panel.updateEnabling(true, 5, false, 3);
    EXPECT_FALSE(panel.plusButton()->isEnabled());
    EXPECT_FALSE(panel.minusButton()->isEnabled());
    EXPECT_FALSE(panel.amountEdit()->isEnabled());
}

// The right button has a signal of its own and must not also book an amount, so plusRequested
// stays at 0 until the left click.
TEST(StockTransferForm, RightClickOnPlus) {
    TStockManiPanel panel(QStringLiteral("Kiste"));
    panel.show();
    QSignalSpy right(&panel, &TStockManiPanel::plusRightClicked);
    QSignalSpy plus(&panel, &TStockManiPanel::plusRequested);
    QTest::mouseClick(panel.plusButton(), Qt::RightButton);
    EXPECT_EQ(right.count(), 1);
    EXPECT_EQ(plus.count(), 0);
    QTest::mouseClick(panel.plusButton(), Qt::LeftButton);
    EXPECT_EQ(plus.count(), 1);
}

}  // namespace
