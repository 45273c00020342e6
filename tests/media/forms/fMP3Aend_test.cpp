/*
 * Drives the dialog TfrmMP3Aend without a user and checks which values it hands on. Two tests
 * build it directly, fill it with Prefill and read the check boxes, the OK button and Change().
 * The third goes through the static Ask, where a function installed with SetRunner plays the user,
 * so the runner has to be in place before Ask is called. The global pointer frmMP3Aend is checked
 * as well: it names the living dialog and is null once that is gone.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "media/forms/fMP3Aend.h"

namespace vorak {
namespace {

// The members go in as album, artist, year, genre list, list index and genre text. Index 1 and the
// text both mean "Rock", so the combo box ends up the same by either of them.
Mp3GlobalPrefill Filled() {
    return {QStringLiteral("Platte"), QStringLiteral("Band"), QStringLiteral("1999"),
            {QStringLiteral("Pop"), QStringLiteral("Rock"), QStringLiteral("Jazz")}, 1, QStringLiteral("Rock")};
}

TEST(Mp3GlobalDialog, ShowsItsControlsFilledButNothingTicked) {
    {
        // The inner block ends the dialog's life before the test does, so the check after it can
        // see the global pointer fall back to null.
        TfrmMP3Aend dlg(nullptr);
        EXPECT_EQ(frmMP3Aend.data(), &dlg);
        EXPECT_EQ(dlg.windowTitle(), "MP3 globale Änderungen");
        EXPECT_EQ(dlg.size(), QSize(320, 180));
        EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
        EXPECT_EQ(dlg.chkComment->text(), "Leere MP3 Bemerkung (Comment)");
        EXPECT_EQ(dlg.btnCancel->text(), "Abbruch");
        EXPECT_EQ(dlg.cboGenre->maxVisibleItems(), 16);
        dlg.Prefill(Filled());
        EXPECT_EQ(dlg.edArtist->text(), "Band");
        EXPECT_EQ(dlg.edAlbum->text(), "Platte");
        EXPECT_EQ(dlg.edJahr->text(), "1999");
        EXPECT_EQ(dlg.cboGenre->count(), 3);
        EXPECT_EQ(dlg.cboGenre->currentIndex(), 1);
        EXPECT_EQ(dlg.cboGenre->currentText(), "Rock");
        for (QCheckBox* c : {dlg.chkArtist, dlg.chkAlbum, dlg.chkJahr, dlg.chkGenre, dlg.chkComment})
            EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();
        // OK at once is impossible
        EXPECT_FALSE(dlg.btnOK->isEnabled());
        EXPECT_FALSE(dlg.Change().Any());
    }
    EXPECT_EQ(frmMP3Aend.data(), nullptr);
}

TEST(Mp3GlobalDialog, TypingAndClickingTickTheBoxesByTheirRules) {
    struct Case {
        const char* name;
        // Runs after Prefill, so the flags that follow describe the reaction to a change from the
        // filled state.
        std::function<void(TfrmMP3Aend&)> act;
        bool artist, album, year, genre, ok;
    };
    const Case cases[] = {
        {"artist typed", [](TfrmMP3Aend& d) { d.edArtist->setText(QStringLiteral("Neu")); }, true, false, false, false, true},
        {"artist cleared", [](TfrmMP3Aend& d) { d.edArtist->clear(); }, false, false, false, false, false},
        {"album cleared then ticked by hand",
         [](TfrmMP3Aend& d) {
             d.edAlbum->clear();
             // With the text gone the tick does not hold: an empty album is no value to write,
             // unlike an empty year.
             d.chkAlbum->click();
         },
         false, false, false, false, false},
        {"artist ticked by hand with text", [](TfrmMP3Aend& d) { d.chkArtist->setChecked(true); }, true, false, false, false, true},
        {"year emptied: an empty year is a value", [](TfrmMP3Aend& d) { d.edJahr->clear(); }, false, false, true, false, true},
        {"another genre chosen", [](TfrmMP3Aend& d) { d.cboGenre->setCurrentIndex(2); }, false, false, false, true, true},
        {"a genre typed", [](TfrmMP3Aend& d) { d.cboGenre->setEditText(QStringLiteral("Folk")); }, false, false, false, true, true},
        {"the comment alone", [](TfrmMP3Aend& d) { d.chkComment->setChecked(true); }, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmMP3Aend dlg(nullptr);
        dlg.Prefill(Filled());
        c.act(dlg);
        EXPECT_EQ(dlg.chkArtist->isChecked(), c.artist);
        EXPECT_EQ(dlg.chkAlbum->isChecked(), c.album);
        EXPECT_EQ(dlg.chkJahr->isChecked(), c.year);
        EXPECT_EQ(dlg.chkGenre->isChecked(), c.genre);
        EXPECT_EQ(dlg.btnOK->isEnabled(), c.ok);
    }
}

TEST(Mp3GlobalDialog, AskReturnsTheTickedValuesAfterOkOnly) {
    TfrmMP3Aend::SetRunner([](TfrmMP3Aend& d) {
        d.edArtist->setText(QStringLiteral("O'Brien"));
        d.edJahr->clear();
        d.chkComment->setChecked(true);
        d.btnOK->click();
        return d.result();
    });
    std::optional<Mp3GlobalChange> c = TfrmMP3Aend::Ask(nullptr, Filled());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->artist, std::optional<QString>(QStringLiteral("O'Brien")));
    EXPECT_FALSE(c->album);
    // An optional that holds an empty string means "empty the year"; the optional without a value,
    // as for the album, means "leave it as it is".
    EXPECT_EQ(c->year, std::optional<QString>(QString()));
    EXPECT_FALSE(c->genre);
    EXPECT_TRUE(c->clearComment);
    EXPECT_EQ(frmMP3Aend.data(), nullptr);
    // cancelled with values typed: nothing
    TfrmMP3Aend::SetRunner([](TfrmMP3Aend& d) {
        d.edArtist->setText(QStringLiteral("Neu"));
        d.btnCancel->click();
        return d.result();
    });
    EXPECT_FALSE(TfrmMP3Aend::Ask(nullptr, Filled()));
    // The runner belongs to the class, not to one dialog, so it would stay set for later tests.
    TfrmMP3Aend::SetRunner({});
}

}  // namespace
}  // namespace vorak
