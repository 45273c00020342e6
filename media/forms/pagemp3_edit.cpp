// The music page's editing rules and file actions: the checks and the automatic tag writing
// before a post, the rating and kind buttons, the file menu's enabling, reading a file's
// tags into the record, writing the listed records' tags into their files, one value for
// every listed record (the global change) and deleting a record with its file.
#include <QAction>
#include <QCursor>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include "database/dataset.h"
#include "database/handlers.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "media/forms/fMP3Aend.h"
#include "media/forms/pagemp3.h"
#include "media/mp3globalchange.h"
#include "media/mp3records.h"
#include "media/mp3tags.h"
#include "ui/datasetscope.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/fPBar.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {

// The busy cursor for the scope of a file action.
struct BusyCursor {
    // Qt keeps override cursors on a stack. The destructor pops the one pushed here on every way
    // out of the scope, early returns and exceptions included, so nested scopes stay balanced.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// A NULL or invalid old value reads as an empty text, so going from NULL to an empty text does not
// count as a change in the comparisons below.
QString OldText(TField* f) {
    const QVariant v = f->OldValue();
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}

}  // namespace

// Any one of three sources makes the page read-only: the program's mode, the host window's mode or
// the list's own flag. The flag counts only while the list is open.
bool TPageMP3::ReadOnly() const {
    const TMainHost* host = TMainHost::instance();
    return MainState().ReadOnlyMode || (host && host->ReadOnlyMode()) || (q_->Active() && q_->ReadOnly());
}

QString TPageMP3::ExpandedPath() const {
    return Mp3ExpandPath(Current("Handbuch"));
}

void TPageMP3::RegisterEditing() {
    // The lambda copies fn because the registered handler outlives this call. Handlers registered
    // through it run inside Guarded, unlike the two before-post handlers.
    auto named = [this](const char* n, std::function<void(QObject*)> fn) {
        RegisterHandler(Owner(), QLatin1String(n), [fn](QObject* s) { Guarded([&] { fn(s); }); });
    };
    // the before-post runs inside the post: its errors and its silent abort reach the post;
    // its check and message come before the post's transaction
    RegisterHandler(Owner(), QStringLiteral("qMP3BeforePostAsk"), [this](QObject* s) {
        if (auto* ds = dynamic_cast<TDataSet*>(s)) qMP3BeforePostAsk(*ds);
    });
    RegisterHandler(Owner(), QStringLiteral("qMP3BeforePost"), [this](QObject* s) {
        if (auto* ds = dynamic_cast<TDataSet*>(s)) qMP3BeforePost(*ds);
    });
    named("btnMP3RatingClick", [this](QObject* s) { btnMP3RatingClick(s); });
    named("rbMP3TypClick", [this](QObject* s) { rbMP3TypClick(s); });
    named("popMP3Popup", [this](QObject*) { popMP3Popup(); });
    named("mnMP3ID3TagReadClick", [this](QObject*) { mnMP3ID3TagReadClick(); });
    named("mnMP3IDTagSaveClick", [this](QObject*) { mnMP3IDTagSaveClick(); });
    named("mnMP3DelClick", [this](QObject*) { mnMP3DelClick(); });
    named("mnMP3GlobAendClick", [this](QObject*) { mnMP3GlobAendClick(); });
    named("spMExpClick", [this](QObject* s) { spMExpClick(s); });
    named("spMDeleteMouseUp", [this](QObject* s) { spMDeleteMouseUp(s); });
    named("mnMP3ReadVerzClick", [this](QObject*) { mnMP3ReadVerzClick(); });
    // Both names lead to the same method, so a caller may use either.
    for (const char* n : {"spHandbuchMP3", "spHandbuch12Click"}) named(n, [this](QObject* s) { spHandbuchMP3(s); });
}

// The general link handler runs first, because the fields are examined for what it has stored.
// FileTyp is then set to 1 only for a path ending in ".mp3", in any case, and before the tags are
// read, since the reader turns away an existing record of another kind.
void TPageMP3::spHandbuchMP3(QObject* sender) {
    TraceScope trace(QStringLiteral("spHandbuchMP3"));
    CallHandler(Owner(), QStringLiteral("spHandbuchClick"), sender);
    TDataSet* mp3 = q_.get();
    TField* path = mp3 && mp3->Active() ? mp3->FindField(QStringLiteral("Handbuch")) : nullptr;
    TField* kind = mp3 && mp3->Active() ? mp3->FindField(QStringLiteral("FileTyp")) : nullptr;
    // only a record being edited takes the mark (a cancelled choice leaves it alone)
    if (path && kind && Editing(*mp3) && path->AsString().endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive))
        kind->SetAsInteger(1);
    CallHandler(Owner(), QStringLiteral("mnMP3ID3TagReadClick"), nullptr);
}

// One filled text among album, artist and title is enough to pass; a field the dataset does not
// have counts as empty. The texts are normalised before the test, so the test sees them as they
// will be posted. When all three are empty the page is brought forward, the message shown and the
// post aborted.
void TPageMP3::qMP3BeforePostAsk(TDataSet& ds) {
    TraceScope t(QStringLiteral("TfrmMain.qMP3BeforePost"));
    qryNormaliseText(ds);
    auto text = [&](const char* n) {
        TField* f = ds.FindField(QLatin1String(n));
        return f ? f->AsString() : QString();
    };
    if (text("IDV2Album").isEmpty() && text("IDV2Artist").isEmpty() && text("IDV2Titel").isEmpty()) {
        if (auto* main = FindAs<TPageControl>(QStringLiteral("pgMain")))
            if (auto* extras = FindAs<TTabSheet>(QStringLiteral("tabExtras"))) main->setActivePage(extras);
        if (Tab()->PageControl()) Tab()->PageControl()->setActivePage(Tab());
        // The focus is set 800 ms later from the event loop, not at once. With the page as context
        // object, the call is dropped if the page is destroyed before then.
        QTimer::singleShot(800, this, [this] {
            if (auto* e = FindAs<QWidget>(QStringLiteral("dbedMP3Titel"))) e->setFocus();
        });
        auto* label = FindAs<QLabel>(QStringLiteral("lbMP3Titel"));
        Dialogs::instance().message(QStringLiteral("Vorak"),
                                    Mp3LangText(57) + QStringLiteral(" (") + Tab()->caption() + QStringLiteral(": ") +
                                        (label ? label->text() : QStringLiteral("Titel")) + QLatin1Char(')'),
                                    DialogKind::Warning);
        // The user has already been told the reason, so the exception that stops the post carries
        // no message of its own.
        throw SilentAbort();
    }
}

// Writes the tags into the file as part of the post, but only when the option is checked, the
// record is an existing music record, its path is unchanged and at least one tag text differs.
// Changing IDV2Year from 1999 to 2000 writes the file; changing only the rating does not.
void TPageMP3::qMP3BeforePost(TDataSet& ds) {
    TraceScope t(QStringLiteral("TfrmMain.qMP3BeforePost"));
    qryBeforePost(ds);
    auto* chk = FindAs<QCheckBox>(QStringLiteral("chkMP3AendInFile"));
    TField* kind = ds.FindField(QStringLiteral("FileTyp"));
    TField* path = ds.FindField(QStringLiteral("Handbuch"));
    // A new record or one whose path was changed in this edit is left out, so a newly linked file
    // does not have its tags replaced by the record's texts.
    if (!chk || !chk->isChecked() || !kind || kind->AsInteger() != 1 || ds.State() == TDataSetState::Insert || !path ||
        OldText(path) != path->AsString())
        return;
    bool changed = false;
    for (const char* n : {"IDV2Album", "IDV2Artist", "IDV2Comment", "IDV2Copyright", "IDV2Encoder", "IDV2Genre",
                          "IDV2Language", "IDV2Link", "IDV2Titel", "IDV2Track", "IDV2Year", "Bemerkung"})
        if (TField* f = ds.FindField(QLatin1String(n)); f && OldText(f) != f->AsString()) changed = true;
    if (!changed) return;
    const BusyCursor busy;
    MP3WriteTags(ds, Mp3ExpandPath(path->AsString()));
}

// Moves the rating one step within -10 to 10, a NULL rating counting as 0. Plus turns 9 into 10
// and leaves 10 alone; minus turns -9 into -10 and leaves -10 alone. A sender not named
// btnMP3RatingP counts as minus.
void TPageMP3::btnMP3RatingClick(QObject* sender) {
    TZQuery& q = *q_;
    if (!q.Active() || q.IsEmpty() || !sender) return;
    const bool plus = sender->objectName() == QLatin1String("btnMP3RatingP");
    TField* f = q.FieldByName(QStringLiteral("Rating"));
    const int r = f->IsNull() ? 0 : f->AsInteger();
    EditIfBrowsing(q);
    // The rating field is otherwise kept read-only, so the lock is lifted just for this assignment
    // and set again afterwards.
    f->SetReadOnly(false);
    if (plus && r < 10) f->SetAsInteger(r + 1);
    else if (!plus && r >= -9) f->SetAsInteger(r - 1);
    else if (f->IsNull()) f->SetAsInteger(r);
    f->SetReadOnly(true);
    dsMP3DataChange();
}

// rbMP3Video stands for FileTyp 2 and any other sender for 1. The record is put into edit state
// and the value set; nothing here posts it.
void TPageMP3::rbMP3TypClick(QObject* sender) {
    TZQuery& q = *q_;
    if (ReadOnly() || !q.Active() || q.IsEmpty() || !sender) return;
    EditIfBrowsing(q);
    q.FieldByName(QStringLiteral("FileTyp"))->SetAsInteger(sender->objectName() == QLatin1String("rbMP3Video") ? 2 : 1);
}

// Sets the entries from the list's present state. mnMP3GlobAendClick calls it too, to decide
// whether its action is allowed at that moment.
void TPageMP3::popMP3Popup() {
    TZQuery& q = *q_;
    const bool ro = ReadOnly();
    const bool empty = !q.Active() || q.IsEmpty();
    auto enable = [this](const char* n, bool on) {
        if (auto* a = FindAs<QAction>(QLatin1String(n))) a->setEnabled(on);
    };
    enable("mnMP3ID3TagRead", !ro && !empty && Current("FileTyp") == QLatin1String("1"));
    enable("mnMP3Integrieren", !ro);
    enable("mnMP3ReadVerz", !ro);
    // The global change touches every listed record, so it is offered only when the list is
    // narrowed: by at least one pressed filter button, or by a tree node exactly two levels deep
    // under kMp3NodeMusic.
    bool glob = false;
    if (!empty && !ro) {
        for (const char* n : {"spFilterMP3", "spMP3FilterTyp", "spMP3FilterArtist", "spMP3FilterAlbum", "spMP3FilterGenre"})
            glob = glob || Down(n);
        const Mp3TreePath node = SelectedNode();
        if (!glob && node.numbers.size() == 2 && node.numbers.first() == kMp3NodeMusic) glob = true;
    }
    enable("mnMP3GlobAend", glob);
    enable("mnMP3IDTagSave", true);
    enable("mnMP3Del", !empty && !ro);
}

namespace {
// The menu opens at the lower left corner of the sending widget, converted to screen coordinates.
// Without a widget as sender it opens at the mouse pointer, and without a menu nothing happens.
void PopupBelow(TPopupMenu* menu, QObject* sender) {
    auto* button = qobject_cast<QWidget*>(sender);
    if (menu) menu->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
}
}  // namespace

void TPageMP3::spMExpClick(QObject* sender) { PopupBelow(FindAs<TPopupMenu>(QStringLiteral("popMP3")), sender); }

void TPageMP3::spMDeleteMouseUp(QObject* sender) {
    const bool empty = !q_->Active() || q_->IsEmpty();
    if (auto* a = FindAs<QAction>(QStringLiteral("mnMP3Del"))) a->setEnabled(!empty && !ReadOnly());
    PopupBelow(FindAs<TPopupMenu>(QStringLiteral("popMP3Del")), sender);
}

// Fills the record from the tags of its file. An existing or newly inserted record must have
// FileTyp 1, and the expanded path must name an MP3 file that exists; otherwise the method returns
// without touching the record.
void TPageMP3::mnMP3ID3TagReadClick() {
    TraceScope t(QStringLiteral("TfrmMain.mnMP3ID3TagReadClick"));
    TZQuery& q = *q_;
    if (!q.Active()) return;
    // A record being inserted does not count as an empty list, even if it is the first one. Its
    // tags go into that record instead of a second one appended below.
    const bool empty = q.IsEmpty() && q.State() != TDataSetState::Insert;
    if (!empty && Current("FileTyp") != QLatin1String("1")) return;
    const QString path = ExpandedPath();
    if (!IsMp3Path(path) || !QFileInfo(path).isFile()) return;
    if (empty) {
        q.Append();
        q.FieldByName(QStringLiteral("FileTyp"))->SetAsInteger(1);
    }
    Mp3DataSetTarget target(q, Mp3Assign::Every);
    MP3ReadTags(path, target);
}

// Walks the whole list after a confirmation and writes each music record's tags into its file.
// Records of another kind or without an existing MP3 file are passed over but still advance the
// bar, so with three records, one of them a video, it ends at 3 of 3.
void TPageMP3::mnMP3IDTagSaveClick() {
    TraceScope t(QStringLiteral("TfrmMain.mnMP3IDTagSaveClick"));
    TZQuery& q = *q_;
    if (!q.Active()) return;
    if (!Dialogs::instance().yesNo(QStringLiteral("Vorak"), Mp3LangText(114))) return;
    TfrmPBar bar(Owner());
    bar.HideMessage();
    bar.setFixedHeight(44);
    bar.pBar->setMaximum(q.RecordCount());
    bar.pBar->setValue(0);
    bar.show();
    // Without this the bound controls would follow the cursor through every record of the walk.
    q.DisableControls();
    const BusyCursor busy;
    // 0 marks an empty list, for which no position is restored.
    const qint64 back = q.IsEmpty() ? 0 : q.FieldByName(QStringLiteral("ID"))->AsLargeInt();
    // Runs on an exception as well. The position is restored before the controls are enabled, so
    // they come back on the record the user had selected.
    struct Restore {
        TZQuery& q;
        qint64 back;
        ~Restore() {
            if (back > 0) q.Locate(QStringLiteral("ID"), qlonglong(back));
            q.EnableControls();
        }
    } restore{q, back};
    for (q.First(); !q.Eof(); q.Next()) {
        const QString path = Mp3ExpandPath(Current("Handbuch"));
        // The write stands last in the chain, so it is tried only once the other tests have
        // passed, and the status text and log entry appear only for a file actually written.
        if (Current("FileTyp") == QLatin1String("1") && IsMp3Path(path) && QFileInfo(path).isFile() &&
            MP3WriteTags(q, path)) {
            if (TMainHost* host = TMainHost::instance()) host->SetStatusText(path);
            WriteLog(QStringLiteral("Change in MP3 file: ") + path, 0);
            QCoreApplication::processEvents();
        }
        bar.pBar->setValue(bar.pBar->value() + 1);
    }
}

void TPageMP3::mnMP3GlobAendClick() {
    TraceScope t(QStringLiteral("TfrmMain.mnMP3GlobAendClick"));
    TZQuery& q = *q_;
    if (!q.Active() || q.IsEmpty()) return;
    // The entry's state may date from an earlier opening of the menu, so it is worked out again
    // before it is tested.
    popMP3Popup();
    if (auto* entry = FindAs<QAction>(QStringLiteral("mnMP3GlobAend")); entry && !entry->isEnabled()) return;
    // The dialog starts with the current record's album, artist and year. Genre index -1 with an
    // empty list stays if the page has no genre combo.
    Mp3GlobalPrefill values{Current("IDV2Album"), Current("IDV2Artist"), Current("IDV2Year"), {}, -1, {}};
    if (cboGenre_) {
        for (int i = 0; i < cboGenre_->count(); ++i) values.genres << cboGenre_->itemText(i);
        values.genreIndex = cboGenre_->currentIndex();
        values.genreText = cboGenre_->currentText();
    }
    const std::optional<Mp3GlobalChange> change = TfrmMP3Aend::Ask(Owner(), values);
    if (!change || !change->Any()) return;
    const ControlsOff off(q);
    Mp3GlobalChangeAll(q, *change);
}

// Deletes the record through the general delete handler, then works out from the dataset whether
// it really went, and only then removes the file.
void TPageMP3::mnMP3DelClick() {
    TraceScope t(QStringLiteral("TfrmMain.mnMP3DelClick"));
    TZQuery& q = *q_;
    if (!q.Active() || q.IsEmpty() || ReadOnly()) return;
    // Path, ID and edit state are taken before the delete, because afterwards the cursor stands on
    // another record and a pending edit may have ended.
    const QString path = ExpandedPath();
    const qint64 id = q.FieldByName(QStringLiteral("ID"))->AsLargeInt();
    const bool pending = Editing(q);
    {
        // the question names the file that goes with the record
        struct Restore {
            // The list's usual question handler is put back when the scope ends, even if the
            // delete throws, so the one holding this path is not asked for another record.
            TZQuery& q;
            TDataSet::Handler saved;
            ~Restore() { q.BeforeDeleteAsk = std::move(saved); }
        } restore{q, q.BeforeDeleteAsk};
        q.BeforeDeleteAsk = [path](TDataSet& ds) { qryBeforeDeleteAsk(ds, path); };
        CallHandler(Owner(), QStringLiteral("spDeleteClick"), Find(QStringLiteral("spMDelete")));
    }
    // the file goes only with its record: a declined question or a cancelled edit keeps both
    if (pending || (q.Active() && q.Locate(QStringLiteral("ID"), qlonglong(id)))) return;
    // Playback of this record is stopped before its file is removed.
    if (player_->MP3PlayID == id) player_->spMP3StopClick();
    const QFileInfo file(path);
    // A symbolic link is left in place, as is a path that is empty or names a directory.
    if (!path.isEmpty() && file.isFile() && !file.isSymLink()) QFile::remove(path);
}

}  // namespace vorak
