// The status buttons of the stock tab, offscreen.
#include <gtest/gtest.h>

#include <QImage>

#include "parts/bkiste.h"
#include "parts/forms/bkiste_statuspanel.h"

using namespace vorak;

namespace {

// Checks the row of status buttons: captions and colours by index, showStatus, and the click
// handler. The handler gets the clicked button, a read-only flag, the stored status and a
// callback, and calls the callback only for a real change.
TEST(StockGridForm, StatusButtonsCaptionsColoursAndClicks) {
    TBKisteStatusPanel panel;
    QString captions;
    for (TStatusButton* b : panel.buttons()) captions += b->text();
    EXPECT_EQ(captions.toStdString(), "FGLPNAM");
    EXPECT_EQ(panel.button(5)->objectName().toStdString(), "spBKSAktiv");
    EXPECT_EQ(panel.button(5)->Color(), clStockTeal);
    EXPECT_EQ(panel.button(6)->toolTip().toStdString(), "Menge prüfen");

    panel.showStatus(2);
    EXPECT_TRUE(panel.button(2)->isChecked());
    EXPECT_FALSE(panel.button(0)->isChecked());

    QList<int> set;
    auto setStatus = [&](int v) { set << v; };
    panel.spBKSClick(panel.button(4), false, 2, setStatus);
    EXPECT_EQ(set, QList<int>{4});
    EXPECT_TRUE(panel.button(4)->isChecked());
    panel.spBKSClick(panel.button(4), false, 4, setStatus);  // already that status
    // Button 1 differs from the stored status 4, so the read-only flag alone keeps the callback
    // quiet; set still holds the single 4 from the first click.
    panel.spBKSClick(panel.button(1), true, 4, setStatus);   // read-only: only shows the stored state
    panel.spBKSClick(nullptr, false, 4, setStatus);
    EXPECT_EQ(set, QList<int>{4});
    EXPECT_TRUE(panel.button(4)->isChecked());
    EXPECT_FALSE(panel.button(1)->isChecked());
}

}  // namespace
