// The progress window the long upgrade steps show.
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

#include "app/forms/upgradeprogress.h"
#include "ui/forms/fPBar.h"

using namespace vorak;

TEST(UpgradeProgressWindow, ShowsCaptionLabelAndMaximumAndAdvancesUntilFinished) {
    QWidget owner;
    TUpgradeProgressWindow progress(&owner);
    progress.Start(QStringLiteral("Mache Update 66"),
                   QStringLiteral("\nVorak - Datenbankupdate 66\nMache Update der Datenbank, bitte warten."), 16);
    ASSERT_NE(frmPBar, nullptr);
    EXPECT_EQ(frmPBar->parent(), &owner);
    EXPECT_EQ(frmPBar->windowTitle(), QStringLiteral("Mache Update 66"));
    EXPECT_EQ(frmPBar->lbMsg->text(), QStringLiteral("\nVorak - Datenbankupdate 66\nMache Update der Datenbank, bitte warten."));
    EXPECT_EQ(frmPBar->pBar->maximum(), 16);
    EXPECT_EQ(frmPBar->pBar->value(), 0);
    EXPECT_TRUE(frmPBar->isVisible());
    progress.Advance();
    progress.Advance();
    EXPECT_EQ(frmPBar->pBar->value(), 2);
    progress.Finish();
    EXPECT_EQ(frmPBar, nullptr);
    progress.Advance();  // no window: nothing happens
    // The next step gets a fresh window.
    progress.Start(QStringLiteral("Mache Update 67"), QString(), 5);
    ASSERT_NE(frmPBar, nullptr);
    EXPECT_EQ(frmPBar->pBar->value(), 0);
    EXPECT_EQ(frmPBar->pBar->maximum(), 5);
    progress.Finish();
}
