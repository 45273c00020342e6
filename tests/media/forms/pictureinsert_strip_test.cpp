// Inserting, replacing and deleting the pictures of a part through its strip, over an SQLite
// file: the rows of the set, the part's Foto_ID, the stored link, the backup files, the size
// question, and a failing write that keeps nothing.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "../../parts/bauteil_fixture.h"
#include "../picture_images.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/configvalues.h"
#include "foundation/uErrMessages.h"
#include "media/forms/bildstrip.h"
#include "media/forms/fBildSize.h"
#include "media/picturecache.h"
#include "media/pictureinsert.h"
#include "ui/deferredtimer.h"
#include "ui/forms/components.h"

#include <QLabel>
#include <QRadioButton>

using namespace vorak;

namespace {

// One colour with a black pixel in each column, running down a diagonal that starts again at the
// top after h columns: with 60 x 40, column 40 is back in row 0. The height must not be 0 because
// of the modulo.
QImage Picture(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    // a little content so that nothing is cut away
    for (int x = 0; x < w; ++x) img.setPixel(x, x % h, qRgb(0, 0, 0));
    return img;
}

QByteArray Bytes(const QImage& img, const char* format = "PNG") { return test::EncodedPicture(img, format); }

// Returns a fixed length whatever the image: 150000 bytes for "PNG", 160000 for any other format.
// PNG is therefore the smaller one, which makes the size in the dialog's text predictable. The
// bytes are no picture, so it only suits a run that is cancelled.
class FixedEncoder : public TPictureEncoder {
public:
    QByteArray Encode(const QImage&, const char* format) const override {
        return QByteArray(qstrcmp(format, "PNG") == 0 ? 150000 : 160000, 'x');
    }
};

// Each test starts with a single part, ID 1 named BC547, and a strip that follows the query on it.
// The tests act through the strip and then read the result back from the database, the tiles and
// the temporary directory.
class PictureInsertStrip : public ::testing::Test {
protected:
    void SetUp() override {
        // Timers now run only when polled, so the fake clock decides when the strip loads and no
        // test has to wait.
        TDeferredTimer::setManualDriving(true);
        test::OpenPartsSchemaCopy(conn, dir);
        PictureCache().Clear();
        SetDefaultBeforePost(qryBeforePost);
        // The hook captures this fixture, so TearDown has to remove it before the object goes
        // away.
        SetLogHook([this](const QString& line, int, TColor) { log << line; });
        Dialogs::setInstance(&dialogs);
        dialogs.answer = true;
        QDir().mkpath(dir.file("tmp"));
        QDir().mkpath(dir.file("bilder"));
        // TempDir is global to the program; the old value is kept for TearDown. The new one ends
        // in a slash and is the directory that backups() lists.
        oldTempDir = vorak::TempDir;
        vorak::TempDir = dir.file("tmp") + QLatin1Char('/');
        // Replaces the picture directory by a short mark and returns other paths unchanged:
        // <dir>/bilder/x.png becomes ($F)/x.png, while <dir>/x.png stays as it is.
        SetPictureLinkShortener([this](const QString& p) {
            const QString pics = dir.file("bilder");
            return p.startsWith(pics) ? QStringLiteral("($F)") + p.mid(pics.size()) : p;
        });
        conn.ExecSQL(QStringLiteral("INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')"));
        conn.ExecSQL(QStringLiteral("INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')"));
        host = new QWidget;
        host->resize(432, 100);
        host->show();
        popup = new TPopupMenu;
        qBauteil.SetName(QStringLiteral("qBauteil"));
        qBauteil.SetConnection(&conn);
        qBauteil.SQL().SetText(QStringLiteral("SELECT * FROM bauteil"));
        qBauteil.Open();
        // The strip gets plain pointers to the host, the connection, the query and the menu, so
        // these have to exist before it.
        strip = std::make_unique<TBildStrip>(host, &conn, &qBauteil, popup, QStringLiteral("BildBauteil"));
        show();
    }
    void TearDown() override {
        // The strip goes first, while the menu and the host it was given still exist. The hooks
        // and globals after it are put back because they would outlast this fixture.
        strip.reset();
        delete popup;
        delete host;
        TfrmBildSize::SetRunner({});
        SetPictureEncoder(nullptr);
        SetPictureLinkShortener({});
        SetDefaultBeforePost({});
        Dialogs::setInstance(nullptr);
        SetLogHook({});
        vorak::TempDir = oldTempDir;
        TDeferredTimer::setManualDriving(false);
    }
    // the part's pictures, as its record-change handler asks for them
    void show() {
        // SetFotoID leaves the loading to the strip's timer, so the clock moves on by 151 ms
        // before the poll lets it run.
        strip->SetFotoID(false, qBauteil.FieldByName(QStringLiteral("Foto_ID"))->AsLargeInt(), 1, 0, 0, 0, 0);
        clock.advanceMs(151);
        strip->Timer->poll();
    }
    // With asNew false the picture replaces the selected tile's. The type has to fit the encoding
    // of the bytes, and the buffer lives only for this call.
    void insert(bool asNew, const QByteArray& bytes, const QString& typ = QStringLiteral("PNG"), const QString& file = {}) {
        QBuffer buf;
        buf.setData(bytes);
        buf.open(QIODevice::ReadOnly);
        strip->EinfBild(asNew, buf, typ, file);
    }
    // First field of the first row, or an invalid QVariant when there is no row. isNull() is thus
    // true both for a NULL field and for a missing row. The query is a fresh one, so it shows what
    // the database holds and not what qBauteil has in memory.
    QVariant value(const QString& sql) {
        TZReadOnlyQuery q;
        q.SetConnection(&conn);
        q.SQL().SetText(sql);
        q.Open();
        return q.IsEmpty() ? QVariant() : q.Fields(0)->AsVariant();
    }
    // A NULL link converts to 0, so 0 stands for a part without a picture.
    qint64 fotoId() { return value(QStringLiteral("SELECT Foto_ID FROM bauteil WHERE ID=1")).toLongLong(); }
    int rows() { return value(QStringLiteral("SELECT COUNT(*) FROM foto")).toInt(); }
    QStringList backups() { return QDir(dir.file("tmp")).entryList(QDir::Files); }
    // The ids in the order of the tiles. Details may also hold tiles that are not in use, and
    // these are left out.
    std::vector<qint64> tiles() {
        std::vector<qint64> ids;
        for (const auto& d : strip->Details)
            if (d->InUse) ids.push_back(d->FotoID);
        return ids;
    }
    void select(qint64 id) {
        // Cleared first, so that an id no tile shows fails the check below instead of leaving the
        // previous tile selected.
        strip->Selected = nullptr;
        for (const auto& d : strip->Details)
            if (d->InUse && d->FotoID == id) strip->Selected = d.get();
        ASSERT_NE(strip->Selected, nullptr);
    }

    // Declared before the connection and the query, so it is destroyed after them.
    test::TempDir dir;
    test::FakeClock clock;
    test::RecordingDialogs dialogs;
    TZConnection conn{"pictureinsert"};
    TZQuery qBauteil;
    QWidget* host = nullptr;
    TPopupMenu* popup = nullptr;
    std::unique_ptr<TBildStrip> strip;
    QStringList log;
    QString oldTempDir;
};

}  // namespace

// The first picture becomes the head of the set: the part's Foto_ID points to it and its own ID_ID
// is NULL. Later pictures are members, whose ID_ID is the head's ID, and the part's link does not
// move.
TEST_F(PictureInsertStrip, InsertsMakeAHeadThenMembersAndReplacingKeepsTheRow) {
    insert(true, Bytes(Picture(60, 40, Qt::blue)));
    const qint64 head = fotoId();
    ASSERT_GT(head, 0);
    EXPECT_EQ(value(QStringLiteral("SELECT Tabelle FROM foto WHERE ID=%1").arg(head)).toString(), "bauteil");
    EXPECT_TRUE(value(QStringLiteral("SELECT ID_ID FROM foto WHERE ID=%1").arg(head)).isNull());
    EXPECT_EQ(value(QStringLiteral("SELECT Bezeichnung FROM foto WHERE ID=%1").arg(head)).toString(), "BC547");
    EXPECT_EQ(tiles(), (std::vector<qint64>{head}));

    insert(true, Bytes(Picture(30, 30, Qt::red)));
    EXPECT_EQ(fotoId(), head);
    const qint64 member = value(QStringLiteral("SELECT MAX(ID) FROM foto")).toLongLong();
    EXPECT_NE(member, head);
    EXPECT_EQ(value(QStringLiteral("SELECT ID_ID FROM foto WHERE ID=%1").arg(member)).toLongLong(), head);
    EXPECT_EQ(tiles(), (std::vector<qint64>{head, member}));

    // replacing: same row and link, new bytes, type and name; the old picture kept as a file
    const QByteArray before = value(QStringLiteral("SELECT Bild FROM foto WHERE ID=%1").arg(head)).toByteArray();
    // Read before the replacement, because the backup file takes the type of the old picture as
    // its extension.
    const QString typ = value(QStringLiteral("SELECT BildTyp FROM foto WHERE ID=%1").arg(head)).toString();
    // Renaming the part tells the two names apart: the replaced row must take the new name BC547B,
    // while the backup still carries BC547, the name stored with the old picture.
    qBauteil.Edit();
    qBauteil.FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QStringLiteral("BC547B"));
    qBauteil.Post();
    select(head);
    insert(false, Bytes(Picture(80, 60, Qt::green), "JPG"), QStringLiteral("JPG"));
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(fotoId(), head);
    EXPECT_NE(value(QStringLiteral("SELECT Bild FROM foto WHERE ID=%1").arg(head)).toByteArray(), before);
    EXPECT_EQ(value(QStringLiteral("SELECT Bezeichnung FROM foto WHERE ID=%1").arg(head)).toString(), "BC547B");
    EXPECT_EQ(backups(), QStringList{QStringLiteral("DeletedPicture_%1_BC547.%2").arg(head).arg(typ)});
    // the tile shows the new picture, not the one of the cache
    EXPECT_EQ(strip->Details[0]->Picture.size(), QSize(80, 60));
    EXPECT_EQ(tiles(), (std::vector<qint64>{head, member}));
}

TEST_F(PictureInsertStrip, AFileInThePictureDirectoryIsLinkedOthersAreNot) {
    const QString inside = dir.file("bilder/x.png"), outside = dir.file("x.png");
    for (const QString& f : {inside, outside}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes(Picture(60, 40, Qt::blue)));
    }
    strip->BildEinfDatei(inside);
    strip->BildEinfDatei(outside);
    // A file that does not exist adds no row and raises nothing; the count of 2 below covers it.
    strip->BildEinfDatei(dir.file("missing.png"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM foto WHERE BildDatei='($F)/x.png'")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM foto WHERE BildDatei IS NULL")).toInt(), 1);
    EXPECT_EQ(rows(), 2);
    // a locked strip and a part list without rows take nothing
    strip->Locked = true;
    strip->BildEinfDatei(inside);
    strip->Locked = false;
    // The strip keeps its pointer to this query, so reopening it with a condition that finds no
    // row puts the strip over an empty part list.
    qBauteil.Close();
    qBauteil.SQL().SetText(QStringLiteral("SELECT * FROM bauteil WHERE ID=0"));
    qBauteil.Open();
    strip->BildEinfDatei(inside);
    EXPECT_EQ(rows(), 2);
}

// The head's row survives its own deletion: the next picture's bytes move into it and that
// picture's row goes. With rows h, b and c, deleting h leaves h with the bytes of b, and c. The
// part's Foto_ID and the ID_ID of the other members therefore stay valid.
TEST_F(PictureInsertStrip, DeletingTheHeadPromotesTheNextAndTheLastClearsTheLink) {
    // Three colours give three different byte strings, otherwise the comparison with the second
    // picture would prove nothing.
    for (QColor c : {QColor(Qt::blue), QColor(Qt::red), QColor(Qt::green)}) insert(true, Bytes(Picture(60, 40, c)));
    const qint64 head = fotoId();
    const std::vector<qint64> ids = tiles();
    ASSERT_EQ(ids.size(), 3u);
    const QByteArray second = value(QStringLiteral("SELECT Bild FROM foto WHERE ID=%1").arg(ids[1])).toByteArray();
    const QString typ = value(QStringLiteral("SELECT BildTyp FROM foto WHERE ID=%1").arg(head)).toString();
    // "No" changes nothing
    dialogs.answer = false;
    select(head);
    strip->mnBildDeleteClick();
    EXPECT_EQ(rows(), 3);
    dialogs.answer = true;
    select(head);
    strip->mnBildDeleteClick();
    EXPECT_EQ(dialogs.questions.last(), "Bild löschen|Soll das Bild wirklich gelöscht werden?");
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(fotoId(), head);
    EXPECT_EQ(value(QStringLiteral("SELECT Bild FROM foto WHERE ID=%1").arg(head)).toByteArray(), second);
    // No row comes back, which value() reports as null: the second picture's old row is gone.
    EXPECT_TRUE(value(QStringLiteral("SELECT ID FROM foto WHERE ID=%1").arg(ids[1])).isNull());
    EXPECT_EQ(value(QStringLiteral("SELECT ID_ID FROM foto WHERE ID=%1").arg(ids[2])).toLongLong(), head);
    EXPECT_TRUE(value(QStringLiteral("SELECT ID_ID FROM foto WHERE ID=%1").arg(head)).isNull());
    EXPECT_EQ(tiles(), (std::vector<qint64>{head, ids[2]}));
    EXPECT_TRUE(backups().contains(QStringLiteral("DeletedPicture_%1_BC547.%2").arg(head).arg(typ)));

    // The member goes first, so the head is then alone and has no successor. Deleting it removes
    // the row, and the link must become NULL, which is why the field is read directly and not
    // through fotoId().
    select(ids[2]);
    strip->mnBildDeleteClick();
    select(head);
    strip->mnBildDeleteClick();
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(value(QStringLiteral("SELECT Foto_ID FROM bauteil WHERE ID=1")).isNull());
    EXPECT_TRUE(tiles().empty());
}

TEST_F(PictureInsertStrip, AFailingWriteKeepsNothing) {
    // The trigger lets the picture's row be written but refuses the link in the part. No row may
    // remain in foto, so both writes have to stand or fall together.
    conn.ExecSQL(QStringLiteral("CREATE TRIGGER no_link BEFORE UPDATE OF Foto_ID ON bauteil "
                                "BEGIN SELECT RAISE(ABORT, 'no link'); END"));
    EXPECT_ANY_THROW(insert(true, Bytes(Picture(60, 40, Qt::blue))));
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(fotoId(), 0);
    // The query must not be left in edit mode after the exception, or the user would sit on a
    // half-made change.
    EXPECT_NE(qBauteil.State(), TDataSetState::Edit);
    EXPECT_TRUE(tiles().empty());
    conn.ExecSQL(QStringLiteral("DROP TRIGGER no_link"));

    for (QColor c : {QColor(Qt::blue), QColor(Qt::red), QColor(Qt::green)}) insert(true, Bytes(Picture(60, 40, c)));
    const qint64 head = fotoId();
    const QByteArray first = value(QStringLiteral("SELECT Bild FROM foto WHERE ID=%1").arg(head)).toByteArray();
    // Now the deletion of a row is refused. Deleting the head also gives it the second picture's
    // bytes, so finding the first picture's bytes afterwards shows that no part of the promotion
    // was kept.
    conn.ExecSQL(QStringLiteral("CREATE TRIGGER no_delete BEFORE DELETE ON foto BEGIN SELECT RAISE(ABORT, 'no delete'); END"));
    select(head);
    EXPECT_ANY_THROW(strip->mnBildDeleteClick());
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(value(QStringLiteral("SELECT Bild FROM foto WHERE ID=%1").arg(head)).toByteArray(), first);
    EXPECT_EQ(tiles().size(), 3u);  // read again from the database
}

TEST_F(PictureInsertStrip, ABackupNameHoldsNoPathCharacters) {
    conn.ExecSQL(QStringLiteral("UPDATE bauteil SET Bezeichnung='a/b:c' WHERE ID=1"));
    // The name was changed by SQL past the query, which would otherwise go on with the old one.
    qBauteil.Refresh();
    insert(true, Bytes(Picture(60, 40, Qt::blue)));
    select(fotoId());
    strip->mnBildDeleteClick();
    const QStringList files = backups();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("DeletedPicture_"))) << files[0].toStdString();
    EXPECT_FALSE(files[0].contains(u'/') || files[0].contains(u':'));
    // A name used as it is could have led out of the temporary directory; the directory above it
    // must hold no backup either.
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("DeletedPicture_*")}).isEmpty());
}

TEST_F(PictureInsertStrip, TheSizeQuestionAsksForALimitOrStopsTheInsertion) {
    // Noise hardly compresses, which keeps the encoded picture above 65500 bytes, the limit the
    // result is measured against further down.
    const QByteArray large = Bytes(test::NoisePicture(500, 400, 11));
    ASSERT_GT(large.size(), 65500);
    // the dialog's texts with the smaller encoding's size
    FixedEncoder fixed;
    SetPictureEncoder(&fixed);
    QString text;
    // Each flag starts as the opposite of what is expected, so the checks also fail if the dialog
    // is never shown.
    bool rb192 = false, rb1024 = true, rb64 = false;
    TfrmBildSize::SetRunner([&](TfrmBildSize& d) {
        text = d.lbTxt->text();
        rb64 = d.rb64->isChecked();
        rb192 = d.rb192->isEnabled();
        rb1024 = d.rb1024->isEnabled();
        d.btnCancel->click();
        return d.result();
    });
    insert(true, large);
    // 150000 is the smaller of the two fixed lengths, so the text names the better encoding.
    EXPECT_TRUE(text.contains(QStringLiteral("\nGröße: 150000\n"))) << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Das Bild ist sehr groß")));
    EXPECT_TRUE(rb64);
    EXPECT_TRUE(rb192);
    EXPECT_FALSE(rb1024);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(fotoId(), 0);
    EXPECT_EQ(frmBildSize, nullptr);  // freed

    // "<= 64KB" with the real encoders
    SetPictureEncoder(nullptr);
    // Only the button is clicked. The limit comes from rb64, which the first run found already
    // chosen.
    TfrmBildSize::SetRunner([](TfrmBildSize& d) {
        d.Button1->click();
        return d.result();
    });
    insert(true, large);
    EXPECT_EQ(rows(), 1);
    // For a BLOB, SQLite's length() counts bytes, so this is the stored size.
    EXPECT_LE(value(QStringLiteral("SELECT length(Bild) FROM foto")).toInt(), 65500);
    EXPECT_GT(fotoId(), 0);
}

TEST_F(PictureInsertStrip, TheClipboardsPictureGoesInAsNewAlsoWhenAskedToReplaceNothing) {
    QApplication::clipboard()->setImage(Picture(60, 40, Qt::yellow));
    // replacing with no picture shown inserts a new one
    strip->mnBildEinfUebZWClick();
    ASSERT_EQ(rows(), 1);
    const qint64 head = fotoId();
    EXPECT_GT(head, 0);
    const QString typ = value(QStringLiteral("SELECT BildTyp FROM foto")).toString();
    EXPECT_TRUE(typ == "PNG" || typ == "JPG") << typ.toStdString();  // never the clipboard's BMP
    // The part has a picture by now, so this one joins as a member under the head.
    strip->mnBildEinfZWClick();
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM foto WHERE ID_ID=%1").arg(head)).toInt(), 1);
    // An empty clipboard inserts nothing, and the count stays at 2.
    QApplication::clipboard()->clear();
    strip->mnBildEinfZWClick();
    EXPECT_EQ(rows(), 2);
}
