// The progress window the long upgrade steps show.
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

#include "app/forms/upgradeprogress.h"
#include "ui/forms/fPBar.h"

using namespace vorak;

// One progress object goes through two Start and Finish rounds, and the window is read back
// through OpenProgressWindow(), which is null again after Finish. The null checks before the reads
// are ASSERTs because the lines after them dereference the pointer.
TEST(UpgradeProgressWindow, ShowsCaptionLabelAndMaximumAndAdvancesUntilFinished) {
    QWidget owner;
    // Declared after owner, so it is destroyed first, while the window's parent still exists.
    TUpgradeProgressWindow progress(&owner);
    progress.Start(QStringLiteral("Mache Update 66"),
                   QStringLiteral("\nVorak - Datenbankupdate 66\nMache Update der Datenbank, bitte warten."), 16);
    ASSERT_NE(OpenProgressWindow(), nullptr);
    EXPECT_EQ(OpenProgressWindow()->parent(), &owner);
    EXPECT_EQ(OpenProgressWindow()->windowTitle(), QStringLiteral("Mache Update 66"));
    EXPECT_EQ(OpenProgressWindow()->lbMsg->text(), QStringLiteral("\nVorak - Datenbankupdate 66\nMache Update der Datenbank, bitte warten."));
    EXPECT_EQ(OpenProgressWindow()->pBar->maximum(), 16);
    EXPECT_EQ(OpenProgressWindow()->pBar->value(), 0);
    EXPECT_TRUE(OpenProgressWindow()->isVisible());
    progress.Advance();
    progress.Advance();
    // Each Advance adds one step: two calls take the bar from 0 to 2 of 16.
    EXPECT_EQ(OpenProgressWindow()->pBar->value(), 2);
    progress.Finish();
    EXPECT_EQ(OpenProgressWindow(), nullptr);
    progress.Advance();  // no window: nothing happens
    // The next step gets a fresh window.
    progress.Start(QStringLiteral("Mache Update 67"), QString(), 5);
    ASSERT_NE(OpenProgressWindow(), nullptr);
    // The count restarts with the new Start: 0 of 5, with nothing left of the earlier 2 of 16.
    EXPECT_EQ(OpenProgressWindow()->pBar->value(), 0);
    EXPECT_EQ(OpenProgressWindow()->pBar->maximum(), 5);
    progress.Finish();
}
