/*
 * Adds mouse behaviour to the memos, edits and link buttons of one window through an event filter
 * on the whole application. A Ctrl click in a memo follows the word at the cursor to a web page, a
 * file or a record; a Shift double click opens the text in a larger editor; a right click on a
 * link button opens a menu; and moving the mouse shows tool tips or a saying in the status bar.
 * The filter watches without consuming events, so the controls still react as usual. Work that
 * depends on the main window goes through the host object or handlers registered by name.
 */
#include "ui/forms/memolinks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QRegularExpression>
#include <QUrl>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTextBlock>

#include "ui/pagebuttons.h"
#include "ui/linkfieldtag.h"
#include "ui/mainkeys_rules.h"
#include "ui/mainutils.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/clock.h"
#include "foundation/guardedrun.h"
#include "foundation/storedlinks.h"
#include "foundation/uErrMessages.h"
#include "ui/components.h"
#include "ui/datasource.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/fMemoEdit.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

bool editing(const TDataSet* ds) {
    return ds && (ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert);
}

// Accepts the memo or a direct child of it, because the mouse events of a scrolling text widget
// arrive at its viewport.
TDBMemo* memoOf(QObject* o) {
    if (auto* m = qobject_cast<TDBMemo*>(o)) return m;
    return o ? qobject_cast<TDBMemo*>(o->parent()) : nullptr;  // its viewport
}

// The walk starts with the object itself and goes up through its parents; a null object gives
// false.
bool insideContactFrame(const MemoLinksHost& host, const QObject* o) {
    for (; o; o = o->parent())
        if (host.IsContactFrame(o)) return true;
    return false;
}

// The main window's page control (pgMain).
TPageControl* mainPages(const QObject* frm) { return FindComponentAs<TPageControl>(frm, QStringLiteral("pgMain")); }

// The info edits whose double click fills in their default text.
bool isInfoEdit(const QObject* o) {
    // The whole object name has to match, so a renamed edit loses its default text.
    for (const char* n : {"dbedBVarInfo", "dbedBautVarBezKurz", "dbedBKisteInfo", "dbedPEInfo"})
        if (o->objectName() == QLatin1String(n)) return true;
    return false;
}

}  // namespace

TMemoLinks::TMemoLinks(QWidget* window, std::unique_ptr<MemoLinksHost> host)
    : QObject(window), frm_(window), host_(std::move(host)) {
    setObjectName(QStringLiteral("MemoLinks"));
    // The editor, the random source and the two jumps are replaceable functions; the code below
    // calls them and not the host or the dialog directly.
    RunMemoEditor = [](TfrmMemoEdit& f) { return f.exec(); };
    Random = [](int n) { return int(QRandomGenerator::global()->bounded(n)); };
    GotoBauteil = [this](qint64 part, qint64 variant, qint64 kiste) { host_->GotoBauteil(part, variant, kiste); };
    GotoGehause = [this](qint64 id) { host_->GotoGehause(id); };
    // Filtering at the application also reaches widgets made later; eventFilter narrows the events
    // down to this window.
    qApp->installEventFilter(this);
    // every document-path field's choose and open buttons say what they do in the same words,
    // whichever page made them
    static const QRegularExpression names(QStringLiteral("^sp(Handbuch(PDF)?\\d*|DirZiel)(Exec)?$"));
    // Buttons made after this constructor do not get the tool tip, so the object has to be created
    // once the pages are built.
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (names.match(b->objectName()).hasMatch())
            b->setToolTip(b->objectName().endsWith(QLatin1String("Exec")) ? QStringLiteral("Öffne Handbuch")
                                                                           : QStringLiteral("Auswahl Handbuch (Datei)"));
}

TMemoLinks::~TMemoLinks() {
    // qApp is null when the application object is already gone.
    if (qApp) qApp->removeEventFilter(this);
}

TMemoLinks* TMemoLinks::Of(const QObject* frm) {
    return frm ? frm->findChild<TMemoLinks*>(QStringLiteral("MemoLinks"), Qt::FindDirectChildrenOnly) : nullptr;
}

// Sees the events of every widget in the application, so it first drops other event types and then
// widgets of other windows, dialogs included.
bool TMemoLinks::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick &&
        t != QEvent::Enter && t != QEvent::Leave)
        return false;
    if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != frm_) return false;
    auto* w = static_cast<QWidget*>(watched);
    DispatchGuarded(frm_, [&] {
        if (t == QEvent::Enter || t == QEvent::Leave) {
            // the hint of the control under the mouse
            QWidget* under = t == QEvent::Enter ? w : w->parentWidget();
            const QString hint = under ? under->toolTip() : QString();
            // hintSeen_ lets the first hint through even if it is empty; afterwards an unchanged
            // hint does not write the status text again.
            if (!hintSeen_ || hint != hint_) ShowHint(hint);
            return true;
        }
        auto* me = static_cast<QMouseEvent*>(event);
        if (t == QEvent::MouseButtonRelease && me->button() == Qt::RightButton) spHandbuchExecMouseUp(watched, me->button());
        if (t == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
            // The release, not the press, follows the link, so the cursor already stands where the
            // press has put it.
            if (TDBMemo* m = memoOf(watched)) MemoMouseUp(m, me->modifiers());
            // the third click's selection, once the edit has placed its cursor
            if (selectOnRelease_ && (watched == selectOnRelease_ || memoOf(watched) == selectOnRelease_)) {
                if (selectOnRelease_->isEnabled()) {
                    if (auto* e = qobject_cast<QLineEdit*>(selectOnRelease_.data())) e->selectAll();
                    if (auto* m = qobject_cast<TDBMemo*>(selectOnRelease_.data())) m->selectAll();
                }
                // Cleared even when the control is disabled, so that a later plain click does not
                // select its text.
                selectOnRelease_ = nullptr;
            }
        } else if (t == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
            // Qt reports the second press of a fast pair as MouseButtonDblClick, which goes to the
            // branch below and is not passed to clicks_.
            if (auto* e = qobject_cast<QLineEdit*>(watched)) EditMouseDown(e);
            // a contact frame's memo counts the clicks as an edit does
            if (TDBMemo* m = memoOf(watched); m && insideContactFrame(*host_, m) && clicks_.Click(m, Clock::instance().now()))
                selectOnRelease_ = m;
        } else if (t == QEvent::MouseButtonDblClick) {
            if (TDBMemo* m = memoOf(watched)) DBMemoDblClick(m, me->modifiers());
            if (isInfoEdit(watched)) dbedTextHintSetDB(watched);
        }
        return true;
    });
    // The result is false even after a handler has run, so the control gets the event as well.
    return false;
}

// Writes a language text and a word to the status bar: with quoted set, text 89 is followed by the
// path in double quotes.
void TMemoLinks::message(int text, const QString& word, bool quoted) {
    host_->SetStatusText(GetLangText(text) + QLatin1Char(' ') + (quoted ? QLatin1Char('"') + word + QLatin1Char('"') : word));
}

// Does nothing without Ctrl, so ordinary clicks in a memo stay plain cursor moves.
void TMemoLinks::MemoMouseUp(QObject* memo, Qt::KeyboardModifiers shift) {
    if (!(shift & Qt::ControlModifier)) return;
    auto* m = memoOf(memo);
    if (!m) return;
    TraceScope trace(QStringLiteral("MemoMouseUp"));
    const QString word = GetSelWordMemo(m->toPlainText(), m->textCursor().position());
    if (!word.isEmpty()) FollowWord(word);
}

void TMemoLinks::FollowWord(const QString& found) {
    // Macros are expanded before the word is classified, so a shortened path is judged by its full
    // form.
    const QString w = ExpandLinkPath(found, false);
    const LinkWord link = ClassifyLinkWord(w);
    switch (link.kind) {
        case LinkWord::Web:
            message(11, link.text);
            OpenStoredLink(link.text);
            return;
        case LinkWord::Variant: showVariant(link.id); return;
        case LinkWord::Part: showPart(link.id); return;
        case LinkWord::Wissen: showWissen(link.id); return;
        case LinkWord::Gehause: showGehause(link.id); return;
        case LinkWord::Path:
            // The path is checked first; a missing one is named in the status bar and nothing is
            // opened.
            if (QFileInfo::exists(w)) {
                message(12, w);
                OpenStoredLink(w);  // a program or script is only started after the question
            } else {
                message(89, w, true);
            }
            return;
    }
}

// A variant is reached through its part, so the part's ID is read from the database first. An ID
// that is not positive or has no row ends the jump without a message.
void TMemoLinks::showVariant(qint64 id) {
    if (id <= 0) return;
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
    q->SQL().SetText(QStringLiteral("SELECT Bauteil_ID FROM bauteilvariante WHERE ID=") + QString::number(id));
    q->Open();
    if (q->Eof()) return;
    // Read before Close, and the query is closed before the jump starts its own work.
    const qint64 part = q->Fields(0)->AsLargeInt();
    q->Close();
    GotoBauteil(part, id, 0);
}

void TMemoLinks::showPart(qint64 id) {
    if (id <= 0) return;
    // The part filter is released first, because Locate cannot find a row the filter hides.
    CallHandler(frm_, QStringLiteral("UnfilterBauteil"), frm_);
    auto* parts = dynamic_cast<TDataSet*>(FindComponent(frm_, QStringLiteral("qBauteil")));
    if (!parts || !parts->Active() || !parts->Locate(QStringLiteral("ID"), qlonglong(id))) return;
    parts->RequestCentreRow();
    // The page changes after the row is found, so a failed search leaves the user where they were.
    if (auto* sheet = FindComponentAs<TTabSheet>(frm_, QStringLiteral("tabBauteil"))) mainPages(frm_)->setActivePage(sheet);
}

// Opens the knowledge base if needed, releases its filters, posts a pending edit, finds the entry
// and then shows its page. The steps depend on this order: the search needs an open, unfiltered
// dataset.
void TMemoLinks::showWissen(qint64 id) {
    if (id <= 0) return;
    auto* wissen = dynamic_cast<TDataSet*>(FindComponent(frm_, QStringLiteral("qWissen")));
    if (!wissen) return;
    if (!wissen->Active()) {
        auto* q = dynamic_cast<TZQuery*>(wissen);
        if (q && q->SQL().Text().trimmed().isEmpty()) return;  // the knowledge base is not built
        wissen->Open();
    }
    // a filter that hides the entry is released, as its button's click does
    for (const char* name : {"spFilterWissenThema", "spFilterWissen"}) {
        auto* b = FindComponentAs<QAbstractButton>(frm_, QLatin1String(name));
        if (!b || !b->isChecked()) continue;
        // setChecked does not emit clicked, so the click routine is run by hand below, with the
        // button already up: the registered handler if there is one, otherwise the signal.
        b->setChecked(false);
        const QString handler = QLatin1String(name) + QStringLiteral("Click");
        if (HasHandler(frm_, handler))
            CallHandler(frm_, handler, b);
        else
            emit b->clicked(false);
        // Lets events queued by the filter change run before the search.
        QCoreApplication::processEvents();
    }
    // A record still being edited is saved before Locate moves off it.
    if (editing(wissen)) wissen->Post();
    if (!wissen->Locate(QStringLiteral("ID"), qlonglong(id))) return;
    wissen->RequestCentreRow();
    // The inner page control is switched before the outer one, so the right sheet is in front when
    // tabExtras appears.
    if (auto* pg = FindComponentAs<TPageControl>(frm_, QStringLiteral("pgExtra")))
        pg->setActivePage(FindComponentAs<TTabSheet>(frm_, QStringLiteral("tabExtraWissen")));
    mainPages(frm_)->setActivePage(FindComponentAs<TTabSheet>(frm_, QStringLiteral("tabExtras")));
}

void TMemoLinks::showGehause(qint64 id) {
    if (id <= 0) return;
    auto* cases = dynamic_cast<TDataSet*>(FindComponent(frm_, QStringLiteral("qGehause")));
    // A closed dataset is opened through the window's own routine, not directly. The jump follows
    // in either case, even when qGehause is not registered.
    if (cases && !cases->Active()) CallHandler(frm_, QStringLiteral("DoOpenGehause"), nullptr);
    GotoGehause(id);
}

void TMemoLinks::EditMouseDown(QLineEdit* edit) {
    // The selection is only noted here; eventFilter carries it out on the release.
    if (clicks_.Click(edit, Clock::instance().now())) selectOnRelease_ = edit;
}

// Opens the larger editor on a Shift double click and writes the text back if it was changed. The
// editor starts from what the memo shows, including text not yet in the field, and takes over its
// placeholder, colours and locks. An empty or closed dataset ends it early.
void TMemoLinks::DBMemoDblClick(TDBMemo* memo, Qt::KeyboardModifiers shift) {
    if (!(shift & Qt::ShiftModifier)) return;
    TField* field = memo->Field();
    TDataSet* ds = field ? field->DataSet() : nullptr;
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    TraceScope trace(QStringLiteral("DBMemoDblClick"));
    TfrmMemoEdit f(frm_, host_->TableFile());
    host_->InstallScanForwarding(&f);
    f.memo->setPlaceholderText(memo->placeholderText());
    f.memo->setPlainText(memo->toPlainText());
    f.memo->setEnabled(memo->isEnabled());
    f.memo->setReadOnly(memo->isReadOnly());
    f.memo->setPalette(memo->palette());
    // Cleared after loading, so that isModified tells of changes made in the editor alone.
    f.memo->document()->setModified(false);
    f.btnOK->setEnabled(!host_->ReadOnlyMode() && !memo->isReadOnly());
    const int result = RunMemoEditor(f);
    // The OK button is tested as well as the result, so an accepted editor that was locked writes
    // nothing. Unchanged text does not put the dataset into edit state.
    if (result == QDialog::Accepted && f.btnOK->isEnabled() && f.memo->document()->isModified()) {
        // A running edit is continued. The record is not posted here, so the user can still cancel
        // the change.
        if (!editing(ds)) ds->Edit();
        field->SetAsString(f.memo->toPlainText());
    }
}

// The counterpart of DBMemoDblClick for a field without a memo: the text comes from the field, and
// the locks are worked out from the field and its dataset.
void TMemoLinks::EditFieldMemo(TField* field, bool readOnly) {
    TDataSet* ds = field ? field->DataSet() : nullptr;
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    TraceScope trace(QStringLiteral("DBMemoDblClick"));
    TfrmMemoEdit f(frm_, host_->TableFile());
    host_->InstallScanForwarding(&f);
    f.memo->setPlainText(field->AsString());
    // One reason is enough to lock: the caller's wish, the read-only mode, or a dataset or field
    // that cannot be changed. A locked text can still be read in the editor.
    const bool locked = readOnly || host_->ReadOnlyMode() || ds->ReadOnly() || field->ReadOnly() || !ds->CanModify();
    f.memo->setReadOnly(locked);
    f.memo->document()->setModified(false);
    f.btnOK->setEnabled(!locked);
    const int result = RunMemoEditor(f);
    if (result == QDialog::Accepted && f.btnOK->isEnabled() && f.memo->document()->isModified()) {
        if (!editing(ds)) ds->Edit();
        field->SetAsString(f.memo->toPlainText());
    }
}

void TMemoLinks::dbedTextHintSetDB(QObject* sender) {
    auto* e = qobject_cast<TDBEdit*>(sender);
    TField* f = e ? e->Field() : nullptr;
    TDataSet* ds = f ? f->DataSet() : nullptr;
    if (!ds || !ds->Active() || ds->IsEmpty() || e->placeholderText().isEmpty()) return;
    // The default text fills a null or empty field and never overwrites an entry.
    if (!f->IsNull() && !f->AsString().isEmpty()) return;
    if (!editing(ds)) ds->Edit();
    f->SetAsString(e->placeholderText());
}

// Makes the menu and its two entries on first use and finds them by name afterwards. The folder
// entry is connected in the branch that makes it, so repeated calls do not connect it twice.
QMenu* TMemoLinks::popHandb() {
    auto* menu = FindComponentAs<QMenu>(frm_, QStringLiteral("popHandb"));
    if (!menu) menu = MakeComponent<QMenu>(frm_, QStringLiteral("popHandb"), frm_);
    auto* folder = FindComponentAs<QAction>(frm_, QStringLiteral("mnHandbOrdner"));
    if (!folder) {
        folder = MakeComponent<QAction>(frm_, QStringLiteral("mnHandbOrdner"), QStringLiteral("Ordner öffnen"), frm_);
        connect(folder, &QAction::triggered, this, [this, folder] {
            DispatchGuarded(frm_, [&] {
                mnHandbOrdnerClick(folder);
                return true;
            });
        });
    }
    // the download entry belongs to the web wiring, which runs its handler
    auto* download = FindComponentAs<QAction>(frm_, QStringLiteral("mnHandbDownload"));
    if (!download) download = MakeComponent<QAction>(frm_, QStringLiteral("mnHandbDownload"), QStringLiteral("Lade PDF"), frm_);
    // The menu may already hold the entries from an earlier call; adding them blindly would be
    // repeated at every right click.
    if (!menu->actions().contains(folder)) menu->addAction(folder);
    if (!menu->actions().contains(download)) menu->addAction(download);
    return menu;
}

// Finds the dataset and link field behind the button, ties the field to both menu entries and
// shows the entries that suit its text. The page comes from Places(); without it no menu opens.
void TMemoLinks::spHandbuchExecMouseUp(QObject* sender, Qt::MouseButton button) {
    static const QRegularExpression names(QStringLiteral("^sp(Handbuch(PDF)?\\d*|DirZiel)(Exec)?$"));
    auto* b = qobject_cast<QAbstractButton*>(sender);
    if (button != Qt::RightButton || !b || !b->isEnabled() || !names.match(b->objectName()).hasMatch()) return;
    FindQueryHost* places = host_->Places();
    if (!places) return;
    TraceScope trace(QStringLiteral("spHandbuchExecMouseUp"));
    TDataSet* ds = nullptr;
    try {
        ds = dynamic_cast<TDataSet*>(FindComponent(frm_, FindQuery(b, *places)));
    } catch (const Exception&) {
        return;  // a button outside any page
    }
    if (!ds || !ds->Active()) return;
    // Three numbers point to the PDF field: "spHandbuchPDF18Exec" uses HandbuchPDF, while
    // "spHandbuchPDF17" uses Handbuch. A dataset without HandbuchPDF falls back to Handbuch below.
    static const QRegularExpression pdfButtons(QStringLiteral("^spHandbuchPDF(16|18|21)(Exec)?$"));
    TField* field = pdfButtons.match(b->objectName()).hasMatch() ? ds->FindField(QStringLiteral("HandbuchPDF")) : nullptr;
    // the target directory's buttons open the menu on their own field
    if (b->objectName().startsWith(QLatin1String("spDirZiel"))) field = ds->FindField(QStringLiteral("DirZiel"));
    if (!field) field = ds->FindField(QStringLiteral("Handbuch"));
    if (!field) return;
    QString text = field->DisplayText();
    QMenu* menu = popHandb();
    auto* folder = FindComponentAs<QAction>(frm_, QStringLiteral("mnHandbOrdner"));
    auto* download = FindComponentAs<QAction>(frm_, QStringLiteral("mnHandbDownload"));
    // The entries carry the field with them, since their handlers run later and get nothing but
    // the action as sender.
    SetTagField(folder, field);
    SetTagField(download, field);
    folder->setVisible(!text.isEmpty());
    // With an empty field the clipboard is looked at instead, so a copied address can be offered
    // for download.
    if (text.isEmpty() && QGuiApplication::clipboard()) text = QGuiApplication::clipboard()->text();
    const QUrl url(text.trimmed().toLower());
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    // A local path in the field shows the folder entry alone. An empty field with a copied https
    // address ending in ".pdf" shows the download entry alone, enabled; with other clipboard text
    // it is shown but disabled. A web address in the field shows both.
    download->setVisible(web || !folder->isVisible());
    download->setEnabled(web && url.path().endsWith(QLatin1String(".pdf")));
    if (!folder->isVisible() && !download->isVisible()) return;
    // The menu opens at the lower left corner of the button, not at the mouse.
    const QPoint at = b->mapToGlobal(QPoint(0, b->height()));
    host_->PopupAt(menu, at);
}

// Takes the field that spHandbuchExecMouseUp tied to the action and reads its text again at the
// time of the click.
void TMemoLinks::mnHandbOrdnerClick(QObject* sender) {
    TField* field = TagField(sender);
    QString t = field ? field->DisplayText() : QString();
    if (t.isEmpty()) return;
    TraceScope trace(QStringLiteral("mnHandbOrdnerClick"));
    const QFileInfo info(t);
    // A file is replaced by its directory, so "C:\Docs\a.pdf" opens "C:\Docs"; a directory stays
    // as it is. Text that is neither is treated as a web address below.
    if (info.isFile()) t = info.absolutePath();
    if (QFileInfo(t).isDir()) {
        message(12, t);
        OpenStoredLink(t);
        return;
    }
    t = WebLinkWithScheme(t);
    message(11, t);
    OpenStoredLink(t);  // only a valid http, https or ftp address is opened
}

void TMemoLinks::ShowHint(const QString& hint) {
    // Remembered for the comparison in eventFilter, which skips a repeated hint.
    hint_ = hint;
    hintSeen_ = true;
    if (!hint.isEmpty()) {
        host_->SetStatusText(hint);
        return;
    }
    // The sayings are loaded when the first empty hint needs them, not at start.
    if (!Sayings.Loaded()) Sayings.SetLines(LoadSayings());
    const QString saying = Sayings.Current(Clock::instance().now(), Random);
    // Without a saying the status bar gets language text 132, so an old hint does not stay there.
    host_->SetStatusText(saying.isEmpty() ? GetLangText(132) : saying);
}

}  // namespace vorak
