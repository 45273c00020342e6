/*
 * Collects one set of values to be applied to many music records. Ask constructs the dialog, fills
 * it through Prefill, runs it and reads the result with Change. Typing into an edit ticks the box
 * beside it, and chkClick then decides whether OK is available. Prefill has to come before the
 * user's input, since it resets the four value boxes.
 */
#include "media/forms/fMP3Aend.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "ui/forms/fEdit.h"
#include "ui/forms/statusbutton.h"

namespace vorak {

QPointer<TfrmMP3Aend> frmMP3Aend;

namespace {
// Function-local static storage that SetRunner writes and Run reads. An empty function means that
// the dialog runs through exec().
TfrmMP3Aend::Runner& RunnerSlot() {
    static TfrmMP3Aend::Runner runner;
    return runner;
}
}  // namespace

void TfrmMP3Aend::SetRunner(Runner runner) { RunnerSlot() = std::move(runner); }

TfrmMP3Aend::TfrmMP3Aend(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmMP3Aend"));
    setWindowTitle(QStringLiteral("MP3 globale Änderungen"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setVerticalSpacing(4);
    auto box = [this](const char* name, const char* caption) {
        auto* c = new QCheckBox(QString::fromUtf8(caption), this);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    chkArtist = box("chkArtist", "Artist");
    edArtist = edit("edArtist");
    chkAlbum = box("chkAlbum", "Album");
    edAlbum = edit("edAlbum");
    chkJahr = box("chkJahr", "Jahr");
    edJahr = edit("edJahr");
    chkGenre = box("chkGenre", "Genre");
    cboGenre = new QComboBox(this);
    cboGenre->setObjectName(QStringLiteral("cboGenre"));
    cboGenre->setEditable(true);
    cboGenre->setInsertPolicy(QComboBox::NoInsert);
    cboGenre->setMaxVisibleItems(16);
    chkComment = box("chkComment", "Leere MP3 Bemerkung (Comment)");
    const std::pair<QCheckBox*, QWidget*> rows[] = {
        {chkArtist, edArtist}, {chkAlbum, edAlbum}, {chkJahr, edJahr}, {chkGenre, cboGenre}};
    for (int r = 0; r < 4; ++r) {
        grid->addWidget(rows[r].first, r, 0);
        grid->addWidget(rows[r].second, r, 1);
    }
    grid->addWidget(chkComment, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    auto* bar = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Abbruch"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    bar->addStretch();
    bar->addWidget(btnOK);
    bar->addWidget(btnCancel);
    grid->setRowStretch(5, 1);
    grid->addLayout(bar, 6, 0, 1, 2);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QCheckBox* c : {chkArtist, chkAlbum, chkJahr, chkGenre, chkComment})
        connect(c, &QCheckBox::toggled, this, [this] { chkClick(); });
    connect(edArtist, &QLineEdit::textChanged, this, [this] { edArtistChange(); });
    connect(edAlbum, &QLineEdit::textChanged, this, [this] { edAlbumChange(); });
    connect(edJahr, &QLineEdit::textChanged, this, [this] { edJahrChange(); });
    connect(cboGenre, &QComboBox::editTextChanged, this, [this] { cboGenreChange(); });
    // Needed beside editTextChanged: choosing another item with the same text leaves the edit text
    // unchanged, yet it should still tick chkGenre.
    connect(cboGenre, &QComboBox::currentIndexChanged, this, [this] { cboGenreChange(); });
    setFixedSize(320, 180);
    FormCreate();
}

TfrmMP3Aend::~TfrmMP3Aend() { FormDestroy(); }

void TfrmMP3Aend::FormCreate() {
    TranslateDialog(this);
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
    // No box is ticked yet, so this first call disables btnOK.
    chkClick();
    frmMP3Aend = this;
}

void TfrmMP3Aend::FormDestroy() {
    if (frmMP3Aend == this) frmMP3Aend = nullptr;
}

// Takes back a tick on artist or album when its edit is empty, then enables btnOK if a box is
// still ticked. Year and genre may stay ticked without text, which sets them to an empty value.
// With nothing else ticked, ticking chkArtist beside an empty edit unticks it again and leaves
// btnOK disabled.
void TfrmMP3Aend::chkClick() {
    if (inClick_) return;
    // The setChecked calls below emit toggled, which leads back here. The flag ends that nested
    // call at once, so the outer one finishes with the final states.
    inClick_ = true;
    if (chkArtist->isChecked() && edArtist->text().isEmpty()) chkArtist->setChecked(false);
    if (chkAlbum->isChecked() && edAlbum->text().isEmpty()) chkAlbum->setChecked(false);
    bool any = false;
    for (const QCheckBox* c : {chkArtist, chkAlbum, chkJahr, chkGenre, chkComment}) any = any || c->isChecked();
    btnOK->setEnabled(any);
    inClick_ = false;
}

void TfrmMP3Aend::edArtistChange() { chkArtist->setChecked(!edArtist->text().isEmpty()); }
void TfrmMP3Aend::edAlbumChange() { chkAlbum->setChecked(!edAlbum->text().isEmpty()); }
// Emptying the year also ticks the box, unlike artist and album, because an empty year is a valid
// change.
void TfrmMP3Aend::edJahrChange() { chkJahr->setChecked(true); }
void TfrmMP3Aend::cboGenreChange() { chkGenre->setChecked(true); }

void TfrmMP3Aend::Prefill(const Mp3GlobalPrefill& values) {
    edAlbum->setText(values.album);
    edArtist->setText(values.artist);
    edJahr->setText(values.year);
    cboGenre->clear();
    cboGenre->addItems(values.genres);
    // An index past the end selects nothing: with three genres, index 5 becomes -1.
    cboGenre->setCurrentIndex(values.genreIndex < cboGenre->count() ? values.genreIndex : -1);
    // Set after the index, since selecting an item overwrites the edit text. A genre that is not
    // in the list is thus shown as well.
    cboGenre->setEditText(values.genreText);
    // Filling the controls above has ticked boxes through the change signals, so the unticking has
    // to come last.
    for (QCheckBox* c : {chkAlbum, chkArtist, chkGenre, chkJahr}) c->setChecked(false);
}

int TfrmMP3Aend::Run() { return RunnerSlot() ? RunnerSlot()(*this) : exec(); }

// Reads the boxes as they stand, and a value whose box is not ticked is left unset. Artist and
// album are tested for text once more, while a ticked year or genre is passed on even when empty.
Mp3GlobalChange TfrmMP3Aend::Change() const {
    Mp3GlobalChange c;
    if (chkArtist->isChecked() && !edArtist->text().isEmpty()) c.artist = edArtist->text();
    if (chkAlbum->isChecked() && !edAlbum->text().isEmpty()) c.album = edAlbum->text();
    if (chkJahr->isChecked()) c.year = edJahr->text();
    if (chkGenre->isChecked()) c.genre = cboGenre->currentText();
    c.clearComment = chkComment->isChecked();
    return c;
}

std::optional<Mp3GlobalChange> TfrmMP3Aend::Ask(QWidget* owner, const Mp3GlobalPrefill& values) {
    TfrmMP3Aend dlg(owner);
    dlg.Prefill(values);
    if (dlg.Run() != QDialog::Accepted) return std::nullopt;
    // The change is copied out of the controls before dlg goes out of scope.
    return dlg.Change();
}

}  // namespace vorak
