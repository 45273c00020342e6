// The parts page's picture strip in the window the program shows: a part with pictures
// shows them, stepping away and back takes them from the byte cache, and a right click
// offers the picture menu.
#include <QBuffer>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "foundation/uErrMessages.h"
#include "media/picturecache.h"
#include "picture_window_fixture.h"

using namespace vorak;

namespace {

using test::PngBytes;

// Part 1 has two pictures and part 2 has none, so moving between them fills and empties the strip.
class PictureStripWindow : public test::PictureWindowTest {
protected:
    // Call after start(). No record is chosen here; go() does that and waits for the strip.
    void seed() {
        exec({"INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung, Foto_ID) VALUES (1, 1, 'BC547', 1)",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (2, 1, 'BC548')"});
        DB().ExecSQL(QStringLiteral("INSERT INTO foto (ID, BildTyp, Bild) VALUES (1, 'PNG', :B)"), {{"B", PngBytes(60, 40)}});
        // Only foto 1 is linked from the part. Foto 2 hangs on it through ID_ID = 1, so showing
        // both proves that this link is followed.
        DB().ExecSQL(QStringLiteral("INSERT INTO foto (ID, ID_ID, BildTyp, Bild) VALUES (2, 1, 'PNG', :B)"), {{"B", PngBytes(30, 30)}});
        // Without this, an entry left by an earlier test could satisfy the Holds() checks.
        PictureCache().Clear();
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        frm_->show();
        showTab("pgBauteil", "tabBBauteil");
    }
    void go(qint64 id) {
        ASSERT_TRUE(dataset("qBauteil")->Locate(QStringLiteral("ID"), id));
        settle();
    }
    // An entry counts only once its pixmap is loaded, so the IDs, in strip order, stand for
    // pictures really drawn.
    std::vector<qint64> shown() {
        std::vector<qint64> ids;
        for (const auto& d : strip()->Details)
            if (d->InUse && d->img->isVisible() && !d->img->pixmap().isNull()) ids.push_back(d->FotoID);
        return ids;
    }
    int logLines(const QString& part) {
        int n = 0;
        for (int i = 0; i < frm_->lstDebug->count(); ++i) n += frm_->lstDebug->item(i)->text().contains(part) ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(PictureStripWindow, APartWithPicturesShowsThemAndTheCacheServesTheReturn) {
    // Written before start() so that the program comes up with this debug mode; the test later
    // counts lines in lstDebug.
    writeIni("[Debug]\nMode=2\n");
    start();
    seed();
    ASSERT_NE(strip(), nullptr);
    auto* panel = control<QWidget>("panBauteilBild");
    ASSERT_TRUE(panel && panel->isVisible());
    go(1);
    EXPECT_EQ(shown(), (std::vector<qint64>{1, 2}));
    EXPECT_TRUE(PictureCache().Holds(DB().Name(), 1));
    EXPECT_TRUE(PictureCache().Holds(DB().Name(), 2));

    go(2);
    EXPECT_TRUE(shown().empty());
    // Taken while part 2 is current, so the lines of the first visit are already in the count and
    // the return must add exactly two, one per picture.
    const int loads = logLines(QStringLiteral(" Load ID: "));
    go(1);
    EXPECT_EQ(shown(), (std::vector<qint64>{1, 2}));
    EXPECT_EQ(logLines(QStringLiteral(" Load ID: ")), loads + 2);
    for (const auto& d : strip()->Details) {
        if (!d->InUse) continue;
        // A load is logged on the return as well, so the line count cannot tell where the bytes
        // came from; the tooltip's ending does. Unused entries are skipped above.
        EXPECT_TRUE(d->img->toolTip().endsWith(QLatin1String(" Cache"))) << d->FotoID;
    }
}

TEST_F(PictureStripWindow, ARightClickOnAPictureOffersToCopyIt) {
    start();
    seed();
    go(1);
    ASSERT_FALSE(shown().empty());
    // Details[0] may be read because the check above ended the test if nothing was shown.
    QTest::mouseClick(strip()->Details[0]->img, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    auto* popBild = control<QMenu>("popBild");
    ASSERT_NE(popBild, nullptr);
    EXPECT_TRUE(popBild->isVisible());
    auto* copy = popBild->findChild<QAction*>(QStringLiteral("mnBildCopy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), "Kopieren in Zwischenablage");
    EXPECT_TRUE(copy->isVisible());
    popBild->hide();
}
