#pragma once
// "MP3 globale Änderungen": which of artist, album, year and genre are set to one value, and
// whether the comments are emptied, for many music records at once. Used by the music page
// and the import window:
//
//   Mp3GlobalPrefill p{album, artist, year, genreItems, genreIndex, genreText};
//   if (std::optional<Mp3GlobalChange> c = TfrmMP3Aend::Ask(mainWindow, p))
//       Mp3GlobalChangeAll(list, *c);
//
// Or step by step: construct, Prefill, Run() == QDialog::Accepted, Change(). Tests answer
// the dialog through SetRunner (the runner types into the edits and clicks btnOK).
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

#include "media/mp3globalchange.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace vorak {

// What the dialog shows at its start: the current record's values and the caller's genre
// combo (its items, selected index and text).
struct Mp3GlobalPrefill {
    QString album, artist, year;
    QStringList genres;
    int genreIndex = -1;
    QString genreText;
};

class TfrmMP3Aend : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMP3Aend(QWidget* owner);
    ~TfrmMP3Aend() override;

    // Fills the edits and the genre combo, then unticks the four value boxes (the comment
    // box keeps its state).
    void Prefill(const Mp3GlobalPrefill& values);
    // Shows the dialog modally (through the runner when one is set); QDialog::Accepted on OK.
    int Run();
    // The ticked values (artist and album only with text).
    Mp3GlobalChange Change() const;

    // Creates the dialog, prefills and runs it, frees it: the change after OK, else nothing.
    static std::optional<Mp3GlobalChange> Ask(QWidget* owner, const Mp3GlobalPrefill& values);
    using Runner = std::function<int(TfrmMP3Aend&)>;
    static void SetRunner(Runner runner);

    // The events: the five boxes share chkClick (also when a program step changes one).
    void chkClick();
    void edArtistChange();
    void edAlbumChange();
    void edJahrChange();
    void cboGenreChange();

    QCheckBox *chkArtist = nullptr, *chkAlbum = nullptr, *chkJahr = nullptr, *chkGenre = nullptr,
              *chkComment = nullptr;
    QLineEdit *edArtist = nullptr, *edAlbum = nullptr, *edJahr = nullptr;
    QComboBox* cboGenre = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;

private:
    // The texts translated (language files and database, caption editing), the font height
    // and the scaling; the global pointer set. FormDestroy clears it.
    void FormCreate();
    void FormDestroy();
    bool inClick_ = false;
};

// The dialog while it exists, else nullptr.
extern QPointer<TfrmMP3Aend> frmMP3Aend;

}  // namespace vorak
