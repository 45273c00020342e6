// Pictures put into a part and taken out again in the window the program shows: the picture
// menu's file insertion, replacing a picture, deleting it after the question, and a file
// dropped on the strip.
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include "media/forms/filedrop.h"
#include "foundation/configvalues.h"
#include "media/forms/fBildSize.h"
#include "media/picturecache.h"
#include "picture_window_fixture.h"

using namespace vorak;

namespace {

// Each test calls start(), then seed(), then acts through menu() or a file drop. The results are
// read back twice, from the database with SQL and from the strip with shown(), so a change that
// reaches only one of them fails.
class PictureInsertWindow : public test::PictureWindowTest {
protected:
    // The size dialog's runner is static and would outlive this fixture, so it is reset before the
    // window is torn down.
    void TearDown() override {
        TfrmBildSize::SetRunner({});
        test::PictureWindowTest::TearDown();
    }
    // Needs start() first, because it uses the running window and its datasets. It leaves one part
    // without a picture and no foto row of its own, which is why the tests can query foto without
    // a WHERE.
    void seed() {
        exec({"INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')"});
        // Foto IDs can repeat between tests, and a leftover entry could stand in for the bytes in
        // the database.
        PictureCache().Clear();
        // a large picture would ask for a size: the first limit
        TfrmBildSize::SetRunner([](TfrmBildSize& d) {
            d.Button1->click();
            return d.result();
        });
        // The row above went in by plain SQL, so a type list that is already open has to be read
        // again to contain it.
        if (TDataSet* typ = dataset("qTyp"); typ && typ->Active()) typ->Refresh();
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        frm_->show();
        showTab("pgBauteil", "tabBBauteil");
        settle();
    }
    // A picture file: a white border around a drawing.
    QString pictureFile(const char* name, QSize size, QColor colour) {
        // The border takes 40 pixels on each side, so both dimensions must exceed 80. A 300 x 200
        // file holds a 220 x 120 drawing.
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            p.fillRect(QRect(QPoint(40, 40), size - QSize(80, 80)), colour);
            p.setPen(Qt::black);
            // The lines end at height - 41, the last row of the coloured rectangle, so they add
            // detail without making the drawing larger.
            for (int x = 40; x < size.width() - 40; x += 50) p.drawLine(x, 40, x, size.height() - 41);
        }
        const QString file = dir_.file(QLatin1String(name));
        EXPECT_TRUE(img.save(file, "PNG"));
        return file;
    }
    // A right click on the strip (or its first picture) and a click on a menu item.
    void menu(const char* item, bool onPicture) {
        // With onPicture the strip must already hold an entry, as Details[0] is read unchecked.
        QWidget* target = onPicture ? static_cast<QWidget*>(strip()->Details[0]->img) : strip()->panPic.data();
        QTest::mouseClick(target, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        auto* popBild = control<QMenu>("popBild");
        ASSERT_TRUE(popBild && popBild->isVisible());
        auto* action = popBild->findChild<QAction*>(QLatin1String(item));
        ASSERT_NE(action, nullptr) << item;
        // Qt ignores trigger() on a disabled action, so without this check a disabled item would
        // only show up later as a missing change.
        ASSERT_TRUE(action->isEnabled() && action->isVisible()) << item;
        popBild->hide();
        action->trigger();
        settle();
    }
    // The pointers belong to the strip, which also keeps entries not in use. Call this again after
    // each change instead of keeping the result.
    std::vector<const TBildDetail*> shown() {
        std::vector<const TBildDetail*> out;
        for (const auto& d : strip()->Details)
            if (d->InUse && d->img->isVisible()) out.push_back(d.get());
        return out;
    }
    QStringList backups() { return QDir(vorak::TempDir).entryList({QStringLiteral("DeletedPicture_*")}, QDir::Files); }
    void insertReplaceAndDelete();
};

// Shared by the three database tests, so each runs the same steps. The steps build on each other:
// the replaced picture is the inserted one, and the deleted one is the replacement.
void PictureInsertWindow::insertReplaceAndDelete() {
    ASSERT_NE(strip(), nullptr);
    // The answer is queued before the menu call because the file dialog asks for it while the
    // action runs.
    dialogs_.openAnswers.push_back(pictureFile("large.png", QSize(1200, 800), Qt::blue));
    ASSERT_NO_FATAL_FAILURE(menu("mnBildEinfDatei", false));
    EXPECT_EQ(dialogs_.openCaptions.value(0), "Vorhandenes Bild auswählen");
    // MAX over an empty table is NULL and converts to 0, so the next check also catches an
    // insertion that stored nothing.
    const qint64 id = value(QStringLiteral("SELECT MAX(ID) FROM foto")).toLongLong();
    ASSERT_GT(id, 0) << dialogs_.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    EXPECT_EQ(table(QStringLiteral("SELECT Tabelle, ID_ID FROM foto")), QStringList{"bauteil|NULL"});
    EXPECT_LE(value(QStringLiteral("SELECT length(Bild) FROM foto")).toInt(), 65500);
    EXPECT_EQ(value(QStringLiteral("SELECT Foto_ID FROM bauteil WHERE ID=1")).toLongLong(), id);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0]->FotoID, id);
    const QSize firstSize = shown()[0]->Picture.size();
    // 1200 - 80 leaves 1120 and 800 - 80 leaves 720; two pixels kept on each side give 1124 x 724.
    EXPECT_EQ(firstSize, QSize(1124, 724));  // the border cut to two pixels

    // replacing: the same row, new bytes, the old picture in the temporary directory
    const QByteArray before = value(QStringLiteral("SELECT Bild FROM foto WHERE ID=%1").arg(id)).toByteArray();
    dialogs_.openAnswers.push_back(pictureFile("small.png", QSize(300, 200), Qt::red));
    ASSERT_NO_FATAL_FAILURE(menu("mnBildEinfgUebDatei", true));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM foto")).toInt(), 1);
    const QByteArray after = value(QStringLiteral("SELECT Bild FROM foto WHERE ID=%1").arg(id)).toByteArray();
    EXPECT_NE(after, before);
    ASSERT_EQ(backups().size(), 1);
    // The size of the first picture shows that the backup was taken from the old bytes and not
    // from the new file.
    EXPECT_EQ(QImage(QDir(vorak::TempDir).filePath(backups()[0])).size(), firstSize);
    // The name is built from the foto ID and the part's Bezeichnung; the file type after the dot
    // is left open.
    EXPECT_TRUE(backups().value(0).startsWith(QStringLiteral("DeletedPicture_%1_BC547.").arg(id)));
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(after));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0]->Picture.size(), stored.size());
    // The last check tells the two backups apart by size alone, so the sizes must differ here.
    EXPECT_NE(stored.size(), firstSize);

    // deleting: "Nein" keeps it, "Ja" removes the row and the link
    dialogs_.yesAnswers = {false};
    // With "Nein" the row count stays 1, and the same menu item is then used again with "Ja".
    ASSERT_NO_FATAL_FAILURE(menu("mnBildDel", true));
    EXPECT_EQ(dialogs_.questionCaptions.value(0), "Bild löschen");
    EXPECT_EQ(dialogs_.questions.value(0), "Soll das Bild wirklich gelöscht werden?");
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM foto")).toInt(), 1);
    dialogs_.yesAnswers = {true};
    ASSERT_NO_FATAL_FAILURE(menu("mnBildDel", true));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM foto")).toInt(), 0);
    EXPECT_TRUE(value(QStringLiteral("SELECT Foto_ID FROM bauteil WHERE ID=1")).isNull());
    EXPECT_TRUE(shown().empty());
    // the deleted picture's backup has the replaced one's name: it now holds the deleted one
    ASSERT_EQ(backups().size(), 1);
    // Still one file, but now with the replacement's size instead of 1124 x 724, so the earlier
    // backup was overwritten.
    EXPECT_EQ(QImage(QDir(vorak::TempDir).filePath(backups()[0])).size(), stored.size());
}

}  // namespace

TEST_F(PictureInsertWindow, InsertReplaceAndDeleteThroughThePictureMenu) {
    start();
    seed();
    insertReplaceAndDelete();
}

TEST_F(PictureInsertWindow, InsertReplaceAndDeleteOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    // The server is chosen before start(), so that the window and the seed work on the same
    // database.
    useServer(server);
    start();
    seed();
    insertReplaceAndDelete();
}

TEST_F(PictureInsertWindow, InsertReplaceAndDeleteOnMariaDB) {
    VORAK_REQUIRE_SERVER(server, "mariadb");
    useServer(server);
    start();
    seed();
    insertReplaceAndDelete();
}

TEST_F(PictureInsertWindow, AFileDroppedOnTheStripIsInsertedUnlessReadOnly) {
    start();
    seed();
    ASSERT_NE(strip(), nullptr);
    const QString file = pictureFile("drop.PNG", QSize(200, 100), Qt::green);
    // Three paths leave one row: the PDF adds none, the upper-case PNG suffix is accepted, and
    // naming the file twice does not insert it twice.
    FormDropFiles(strip()->panPic, {dir_.file(QStringLiteral("none.pdf")), file, file});
    settle();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM foto")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT Foto_ID FROM bauteil WHERE ID=1")).toLongLong(),
              value(QStringLiteral("SELECT ID FROM foto")).toLongLong());
    EXPECT_EQ(shown().size(), 1u);

    frm_->ToggleReadOnly();
    ASSERT_TRUE(frm_->ReadOnlyMode());
    // This drop lands on the picture itself, not on the empty strip, and in read-only mode the
    // count must stay at 1.
    FormDropFiles(strip()->Details[0]->img, {file});
    settle();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM foto")).toInt(), 1);
}
