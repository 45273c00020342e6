/*
 * Catches key presses for the whole application and turns those of the main window, and in part
 * those of windows marked for forwarding, into commands. A press runs from eventFilter to
 * keyPress, then through controlKey and FormKeyDown as a virtual key and through FormUTF8KeyPress
 * as a character; a key set to 0 or a character emptied means "consumed", and the filter then
 * stops the event. Characters pass the scan collector first, which may hold one back for a timer
 * to replay. What a command acts on is found by name, from the visible pages and the focused
 * control.
 */
#include "app/forms/mainkeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QAbstractItemView>

#include "app/appentry.h"
#include "app/forms/fMain.h"
#include "app/forms/mainhandlers.h"
#include "ui/memolinks.h"
#include "ui/pagebuttons.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/clock.h"
#include "foundation/uErrMessages.h"
#include "parts/listfillers.h"
#include "projects/data/forms/projektrecords_form.h"
#include "projects/pages/forms/pageprojekt.h"
#include "ui/components.h"
#include "ui/deferredtimer.h"
#include "ui/deletepolicy.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/fMemoEdit.h"
#include "ui/vkeys.h"

namespace vorak {

namespace {

// Dynamic property that marks another window whose keys also go through this object, as far as
// they belong to a scan.
const char* const kForwarding = "ScanForwarding";

// A null dataset counts as not editing, so postIfEditing can be handed the result of a failed
// lookup directly.
bool editing(const TDataSet* ds) {
    return ds && (ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert);
}

void postIfEditing(TDataSet* ds) {
    if (editing(ds)) ds->Post();
}

// Edit is called just from the browsing state; a record already being edited or inserted keeps its
// pending values.
void editIfBrowsing(TDataSet* ds) {
    if (ds && !editing(ds)) ds->Edit();
}

bool open(const TDataSet* ds) { return ds && ds->Active(); }

// Stops at both ends instead of wrapping: on record 5 of 5 "next" does nothing, and on record 1
// "previous" does nothing. The dataset must not be null, which callers ensure with open().
void stepRecord(TDataSet* ds, bool next) {
    if (next) {
        if (ds->RecNo() < ds->RecordCount()) ds->Next();
    } else if (ds->RecNo() > 1) {
        ds->Prior();
    }
}

// Returns false for a null or closed dataset and for a record that is no longer in the list; the
// row is centred just after a hit.
bool locateAndCentre(TDataSet* ds, qint64 id) {
    if (!open(ds) || !ds->Locate(QStringLiteral("ID"), qlonglong(id))) return false;
    ds->RequestCentreRow();
    return true;
}

// 0 stands for "no record": no dataset, no ID field or a NULL in it.
qint64 idOf(const TDataSet* ds) {
    TField* f = ds ? ds->FindField(QStringLiteral("ID")) : nullptr;
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

bool isDateField(const TField* f) {
    const TFieldKind k = f->DataType();
    return k == TFieldKind::Date || k == TFieldKind::DateTime || k == TFieldKind::TimeStamp;
}

// A contact-person frame of the addresses page: the commands act and the character passes.
bool insideAdrInline(const QObject* o) {
    // Walks up the parents and, for each one, up its class chain, so a control deep inside the
    // frame and a class derived from the frame both match. The end of the name is compared because
    // Qt puts the namespace in front of it.
    for (; o; o = o->parent())
        for (const QMetaObject* m = o->metaObject(); m; m = m->superClass())
            if (QByteArray(m->className()).endsWith("TfrmAdrInline")) return true;
    return false;
}

}  // namespace

// The handlers are looked up once, here, so they have to exist before this object is made. Without
// them handlers_ stays null and the methods that use it skip that part.
TMainKeys::TMainKeys(TfrmMain* frm) : QObject(frm), frm_(frm), handlers_(TMainHandlers::Of(frm)) {
    setObjectName(QStringLiteral("MainKeys"));
    pendingTimer_ = new TDeferredTimer(this, QStringLiteral("tmrScanStart"), ScanCollector::kScannerGapMs);
    connect(pendingTimer_, &TDeferredTimer::timeout, this, [this] {
        // The timer is just a prompt; the collector decides by the clock whether the held
        // character is really due.
        if (scan_.pendingDue(Clock::instance().now())) deliverPending();
    });
    // The filter sits on the application because keys go to the focused child widget, and other
    // windows can forward theirs too.
    qApp->installEventFilter(this);
}

TMainKeys::~TMainKeys() {
    // At shutdown the application object may already be gone.
    if (qApp) qApp->removeEventFilter(this);
}

TMainKeys* TMainKeys::Of(const QObject* frm) {
    return frm ? frm->findChild<TMainKeys*>(QStringLiteral("MainKeys"), Qt::FindDirectChildrenOnly) : nullptr;
}

TMainKeys* InstallMainKeys(TfrmMain* frm) {
    // A second call returns the existing object; two filters would run each command twice.
    if (TMainKeys* k = TMainKeys::Of(frm)) return k;
    auto* keys = new TMainKeys(frm);
    // other parts (the grid menu's refresh) hand a character over by name, in the sender's UTF8Key
    QPointer<TMainKeys> guard(keys);
    // The handler is registered on the window and may outlive the keys object, hence the guard.
    // The character is a local copy, so the sender does not learn whether it was consumed.
    RegisterHandler(frm, QStringLiteral("FormUTF8KeyPress"), [guard](QObject* sender) {
        QString key = sender ? sender->property("UTF8Key").toString() : QString();
        if (guard && !key.isEmpty()) guard->FormUTF8KeyPress(key);
    });
    return keys;
}

void TMainKeys::installScanForwarding(QWidget* window) {
    if (window) window->setProperty(kForwarding, true);
}

// The scan buffer is kept in a window property so that code outside this class can read and empty
// it; FormUTF8KeyPress loads it into the collector before each character and writes it back
// afterwards.
QString TMainKeys::Scan2DBuffer() const { return frm_->property("ScanBuffer").toString(); }

// While something is in the buffer, whatever arrives belongs to the scan. With an empty buffer the
// collector judges whether this character could start one.
bool TMainKeys::Check2DFormUTF8KeyPress(QChar key) const {
    if (!Scan2DBuffer().isEmpty()) return true;
    return scan_.check(key);
}

// ---- the event filter ---------------------------------------------------------------------

bool TMainKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        // The press is over. Event objects are compared by address, and a later press may be
        // placed at the same address, so the old one has to be forgotten.
        lastEvent_ = nullptr;
        return false;
    }
    // While deliverPending replays a held key, its events must reach the widget untouched;
    // otherwise the collector would hold the same key again.
    if (event->type() != QEvent::KeyPress || replaying_ || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    // the same press reaching the parents of its receiver
    if (event == lastEvent_ && lastReceiver_ && w->isAncestorOf(qobject_cast<QWidget*>(lastReceiver_.data()))) {
        // Qt offers an unaccepted key press to one parent after the other. Without this test a
        // single F12 could step several records. The receiver moves up with the event, so the next
        // parent is recognised as well.
        lastReceiver_ = w;
        return false;
    }
    lastEvent_ = event;
    lastReceiver_ = w;
    QWidget* top = w->window();
    const bool main = top == frm_;
    // A window other than the main one takes part when it carries the property or is the memo
    // editor.
    const bool forwarded = !main && top && (top->property(kForwarding).toBool() || top == frmMemoEdit);
    if (!main && !forwarded) return false;
    bool swallow = false;
    DispatchGuarded(frm_, [&] {
        swallow = keyPress(w, static_cast<QKeyEvent*>(event), forwarded);
        return true;
    });
    return swallow;
}

// For the main window the three stages run in turn, and the first that consumes the key ends the
// chain. A forwarding window skips controlKey, and its keys and characters go on just when
// Check2DFormUTF8KeyPress assigns them to a scan, so ordinary typing there stays ordinary typing.
bool TMainKeys::keyPress(QWidget* receiver, QKeyEvent* event, bool forwarded) {
    receiver_ = receiver;
    const int vk = VirtualKeyOf(*event);
    if (!forwarded && vk && controlKey(receiver, vk, ShiftStateOf(event->modifiers()))) return true;
    // A forwarded key has no character yet at this point, so the check is made with a NUL; with a
    // filled buffer it answers true whatever the character is.
    if (vk && (!forwarded || Check2DFormUTF8KeyPress(QChar(char16_t(0))))) {
        int key = vk;
        FormKeyDown(key, ShiftStateOf(event->modifiers()));
        if (key == 0) return true;
    }
    QString ch = KeyCharOf(*event);
    if (ch.isEmpty()) return false;
    if (forwarded && !Check2DFormUTF8KeyPress(ch.at(0))) return false;
    FormUTF8KeyPress(ch);
    // FormUTF8KeyPress empties the string when it has used the character; the filter then swallows
    // the event.
    return ch.isEmpty();
}

// The key handlers of single controls: the data memos and the document-path edits.
bool TMainKeys::controlKey(QWidget* receiver, int vk, Qt::KeyboardModifiers shift) {
    // A scrolling text control can receive its events through its inner viewport, so the parent of
    // the receiver is tried as well.
    QObject* memoOrViewport = receiver;
    auto* memo = qobject_cast<TDBMemo*>(memoOrViewport);
    if (!memo && receiver->parent()) memo = qobject_cast<TDBMemo*>(receiver->parent());
    if (memo && vk == VK_DELETE) {
        // DBMemoKeyDown: the deletion must reach the field
        TField* f = memo->Field();
        // Just puts the dataset into edit state. The result is false, so the memo still gets the
        // key and does the deletion itself.
        if (f && open(f->DataSet()) && !memo->isReadOnly()) editIfBrowsing(f->DataSet());
        return false;
    }
    if (vk != VK_RETURN || (shift != Qt::NoModifier && shift != Qt::ControlModifier)) return false;
    // dbedHandbuchKeyDown and its family: Ctrl+Enter chooses, Enter opens
    const std::optional<DocumentButtons> buttons = DocumentButtonsOf(receiver->objectName());
    if (!buttons) return false;
    auto* b = FindComponentAs<QAbstractButton>(frm_, shift == Qt::ControlModifier ? buttons->choose : buttons->open);
    // The Enter key is not consumed by the click; it goes on to FormKeyDown and then to the
    // control.
    if (b && b->isEnabled()) b->click();
    return false;
}

// Replays the held character as the Ctrl+A press it came from, at the widget it was typed in. The
// target is taken out of the member first, so that it cannot be delivered a second time.
void TMainKeys::deliverPending() {
    QPointer<QWidget> target = pendingTarget_;
    pendingTarget_ = nullptr;
    if (!target) return;
    replaying_ = true;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QString(QChar(char16_t(1))));
    QCoreApplication::sendEvent(target, &press);
    // Handling the press may have destroyed the widget; the QPointer is then null and no release
    // is sent.
    if (target) {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier, QString(QChar(char16_t(1))));
        QCoreApplication::sendEvent(target, &release);
    }
    replaying_ = false;
}

// ---- page state ---------------------------------------------------------------------------

QString TMainKeys::activeName(const char* pageControl) const {
    // A missing page control or one without an active page gives an empty name. It matches none of
    // the sheet names it is compared with, so callers need no test of their own.
    auto* pc = FindComponentAs<TPageControl>(frm_, QLatin1String(pageControl));
    TTabSheet* s = pc ? pc->ActivePage() : nullptr;
    return s ? s->objectName() : QString();
}

// Builds the path of sheet names from the outside in, one to four entries long. With the cost page
// of a project open it is tabProjekt, tabPProjekt, tabPKost and then the sheet of pgPKost. Readers
// use value(1), which is empty when there is no second level.
QStringList TMainKeys::place() const {
    QStringList p{activeName("pgMain")};
    const QString main = p.first();
    auto add = [&](const char* pc) {
        p << activeName(pc);
        return p.last();
    };
    if (main == QLatin1String("tabBauteil")) add("pgBauteil");
    if (main == QLatin1String("tabAdr")) add("pgAdr");
    if (main == QLatin1String("tabExtras")) add("pgExtra");
    if (main == QLatin1String("tabProjekt")) {
        const QString sub = add("pgProjMain");
        // add() appends its sheet before the comparison, so the sheet of pgProjekt is in the list
        // even when it is not tabPKost.
        if (sub == QLatin1String("tabPProjekt") && add("pgProjekt") == QLatin1String("tabPKost")) add("pgPKost");
        if (sub == QLatin1String("tabPGeraet") && add("pgGeraet") == QLatin1String("tabPGKost")) add("pgPGKost");
    }
    return p;
}

// Order of preference: the override, then the widget that last had the focus in the main window,
// then the receiver of the current key. The result can be null.
QObject* TMainKeys::focused() const {
    if (handlers_ && handlers_->ActiveControlOverride) return handlers_->ActiveControlOverride;
    if (QWidget* f = frm_->focusWidget()) return f;
    return receiver_.data();
}

TDataSet* TMainKeys::dataset(const QString& name) const {
    return name.isEmpty() ? nullptr : dynamic_cast<TDataSet*>(frm_->FindMainComponent(name));
}

QString TMainKeys::findQueryName(QObject* control) const {
    if (!handlers_ || !control) return {};
    // The lookup throws when the control belongs to no known place. For a key that is no error, so
    // it becomes an empty name, which dataset() turns into null.
    try {
        return vorak::FindQuery(control, *handlers_);
    } catch (const Exception&) {
        return {};  // no place: nothing to act on
    }
}

TDataSet* TMainKeys::findQuery(QObject* control) const { return dataset(findQueryName(control)); }

bool TMainKeys::showPage(const char* pageControl, const QString& sheet) {
    auto* pc = FindComponentAs<TPageControl>(frm_, QLatin1String(pageControl));
    auto* s = sheet.isEmpty() ? nullptr : FindComponentAs<TTabSheet>(frm_, sheet);
    // The sheet must belong to the page control named; otherwise nothing is switched and the
    // result is false.
    if (!pc || !s || s->PageControl() != pc) return false;
    pc->setActivePage(s);
    return true;
}

// A registered handler takes precedence and gets the button as its sender, or null. It is called
// whether or not the button is enabled, so a caller that cares tests this first, as mediaKey does.
// Without a handler the button is clicked, which Qt ignores while it is disabled.
void TMainKeys::press(const QString& handler, const QString& button) {
    QObject* b = button.isEmpty() ? nullptr : FindComponent(frm_, button);
    if (HasHandler(frm_, handler)) {
        CallHandler(frm_, handler, b);
        return;
    }
    if (auto* ab = qobject_cast<QAbstractButton*>(b)) ab->click();
}

// The generic handler tells its target from the sender: the focused control for Focused, the
// button itself for Button. A button with a registered handler of its own, its name plus "Click",
// uses that one instead.
void TMainKeys::pressButton(const PageButton& b, const QString& generic) {
    switch (b.kind) {
        case PageButton::None: return;
        case PageButton::Handler: press(b.name, {}); return;
        case PageButton::Focused: CallHandler(frm_, generic, focused()); return;
        case PageButton::Button: {
            QObject* button = FindComponent(frm_, b.name);
            if (!button) return;
            const QString own = b.name + QStringLiteral("Click");
            CallHandler(frm_, HasHandler(frm_, own) ? own : generic, button);
            return;
        }
    }
}

// ---- FormKeyDown -------------------------------------------------------------------------

void TMainKeys::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    // Dispatches by the exact modifier state: none, Ctrl, or Ctrl+Shift. Setting key to 0 tells
    // keyPress that the key is used up; a key left as it is goes on to the character stage and to
    // the control.
    TraceScope trace(QStringLiteral("FormKeyDown"));
    shift = ShiftStateOf(shift);
    if (shift == Qt::NoModifier) {
        const QString main = activeName("pgMain");
        if (key == VK_RETURN && main == QLatin1String("tabSuche")) {
            if (handlers_) handlers_->StartSuchTimer(2);
            key = 0;
            return;
        }
        // Outside a writable date field dateKey returns false, and space, plus and minus are typed
        // as usual.
        if ((key == VK_SPACE || key == VK_ADD || key == VK_SUBTRACT) && dateKey(key)) {
            key = 0;
            return;
        }
        if ((key == VK_UP || key == VK_DOWN) && main == QLatin1String("tabSuche")) {
            // A search kind other than 1 to 3 gives an empty name and so no dataset; the arrow key
            // then stays with the control.
            const int kind = handlers_ ? handlers_->SearchKind() : 0;
            TDataSet* ds = dataset(kind == 1   ? QStringLiteral("qSuch")
                                   : kind == 2 ? QStringLiteral("qSuchH")
                                   : kind == 3 ? QStringLiteral("qSuchW")
                                               : QString());
            if (open(ds)) {
                stepRecord(ds, key == VK_DOWN);
                key = 0;
                return;
            }
        }
        // F2 to F10, each for one main page. The key is consumed even when its sheet does not
        // exist.
        if (key >= VK_F1 + 1 && key <= VK_F1 + 9) {
            switchMainPage(key);
            key = 0;
            return;
        }
        if (mediaKey(key)) {
            key = 0;
            return;
        }
        // F11 and F12 step through the main list; with Ctrl, further down, they step through the
        // detail list.
        if ((key == VK_F1 + 10 || key == VK_F1 + 11) && mainListKey(key)) key = 0;
        return;
    }
    if (shift == Qt::ControlModifier) {
        // Runs for every Ctrl key and leaves it unconsumed. Keys without a bookmark are ignored
        // inside, so the tests below still see them.
        ShortCutRestore(key);
        if (key == VK_F1 + 10 || key == VK_F1 + 11) {
            if (detailListKey(key)) key = 0;
            return;
        }
        // With Ctrl all of F2 to F10 do the same: they move to the next sub-page of the current
        // main page.
        if (key >= VK_F1 + 1 && key <= VK_F1 + 9) {
            cycleSubPage();
            key = 0;
            return;
        }
        if ((key == VK_PRIOR || key == VK_NEXT) && stepTab(key)) key = 0;
        return;
    }
    if (shift == (Qt::ControlModifier | Qt::ShiftModifier)) ShortCutSave(key);
}

// Acts just when the focus is in a data edit on a writable date field of an open dataset; in each
// other case false lets the key pass to the control.
bool TMainKeys::dateKey(int key) {
    auto* edit = qobject_cast<TDBEdit*>(focused());
    if (!edit || frm_->ReadOnlyMode() || edit->isReadOnly()) return false;
    TField* f = edit->Field();
    if (!f || !isDateField(f) || f->ReadOnly()) return false;
    TDataSet* ds = f->DataSet();
    if (!open(ds)) return false;
    if (key == VK_SPACE) {
        // Space fills an empty field with today at midnight. A field that has a value, or a list
        // without a record, is left alone.
        if (!f->IsNull() || ds->IsEmpty()) return false;
        editIfBrowsing(ds);
        f->SetAsDateTime(QDateTime(Clock::instance().today(), QTime(0, 0)));
        return true;
    }
    // Plus and minus need a date to step from; on an empty field they pass on.
    if (f->IsNull()) return false;
    editIfBrowsing(ds);
    f->SetAsDateTime(StepDays(f->AsDateTime(), key == VK_ADD ? 1 : -1));
    return true;
}

void TMainKeys::switchMainPage(int key) {
    // The order is that of the keys: F2 gives index 0, tabBauteil; F5 index 3, tabSuche; F10 index
    // 8, tabExtras. The caller guarantees the range, and moving an entry moves its key.
    static const char* const sheets[] = {"tabBauteil", "tabProjekt", "tabBestell", "tabSuche", "tabCase",
                                         "tabKiste",   "tabTyp",     "tabAdr",     "tabExtras"};
    const int i = key - (VK_F1 + 1);
    showPage("pgMain", QLatin1String(sheets[i]));
    if (key == VK_F1 + 4) {  // F5: the search text, behind a leading "*"
        if (auto* ed = FindComponentAs<QLineEdit>(frm_, QStringLiteral("edSuch"))) {
            CallHandler(frm_, QStringLiteral("tmrSetFocus"), ed);
            const QString t = ed->text();
            // The star stays outside the selection, so typing replaces just the text: of "*abc"
            // the three characters from position 1 are selected.
            if (t.startsWith(QLatin1Char('*')))
                ed->setSelection(1, int(t.size()) - 1);
            else
                ed->selectAll();
        }
    }
    if (key == VK_F1 + 7)  // F8
        if (QObject* tv = FindComponent(frm_, QStringLiteral("tvTyp"))) CallHandler(frm_, QStringLiteral("tmrSetFocus"), tv);
}

bool TMainKeys::mediaKey(int key) {
    auto enabled = [this](const char* n) {
        auto* b = FindComponentAs<QAbstractButton>(frm_, QLatin1String(n));
        return b && b->isEnabled() ? b : nullptr;
    };
    if (key == VK_MEDIA_STOP) {
        QAbstractButton* stop = enabled("spTimerStop");
        if (!stop) return false;
        press(QStringLiteral("spTimerStopClick"), QStringLiteral("spTimerStop"));
        return true;
    }
    if (key != VK_MEDIA_PLAY_PAUSE) return false;
    // The first enabled button in this order is pressed, so the one key starts, pauses or stops
    // depending on which buttons the page has enabled. Changing the order changes what the key
    // does.
    for (const char* n : {"spTimerStart", "spTimerPause", "spTimerStop"})
        if (enabled(n)) {
            press(QLatin1String(n) + QStringLiteral("Click"), QLatin1String(n));
            return true;
        }
    return false;
}

// Chooses the list by the visible page, not by the focus, for parts, projects, addresses and
// extras. The type page has no list here, so the key passes on.
bool TMainKeys::mainListKey(int key) {
    const QString main = activeName("pgMain");
    QString name;
    if (main == QLatin1String("tabTyp")) return false;
    if (main == QLatin1String("tabBauteil")) {
        name = QStringLiteral("qBauteil");
    } else if (main == QLatin1String("tabProjekt")) {
        const QString sub = activeName("pgProjMain");
        // Any other project sub-page falls back to the project list, while an unlisted extras
        // sheet gives an empty name and leaves the key unused.
        name = sub == QLatin1String("tabPDoku")           ? QStringLiteral("qDoku")
               : sub == QLatin1String("tabPGeraet")       ? QStringLiteral("qPGeraet")
               : sub == QLatin1String("tabPEinzelgeraet") ? QStringLiteral("qPEinzel")
                                                          : QStringLiteral("qProjekt");
    } else if (main == QLatin1String("tabAdr")) {
        name = QStringLiteral("qAdr");
    } else if (main == QLatin1String("tabExtras")) {
        const QString sub = activeName("pgExtra");
        name = sub == QLatin1String("tabExtraDatabase")   ? QStringLiteral("qDebug")
               : sub == QLatin1String("tabExtraHistorie") ? QStringLiteral("qHist")
               : sub == QLatin1String("tabExtraWissen")   ? QStringLiteral("qWissen")
                                                          : QString();
    } else {
        // On the remaining main pages the focused control decides which list is meant.
        name = findQueryName(focused());
    }
    TDataSet* ds = dataset(name);
    if (!open(ds)) return false;
    // F12 goes forward, F11 back. The key counts as used at either end of the list too.
    stepRecord(ds, key == VK_F1 + 11);
    return true;
}

bool TMainKeys::detailListKey(int key) {
    // Each row names a main page, its page control, the sheet that must be active there and the
    // dataset to step through. A new detail list needs just a new row.
    static const std::tuple<const char*, const char*, const char*, const char*> rows[] = {
        {"tabBauteil", "pgBauteil", "tabBGehause", "qBVari"},   {"tabBauteil", "pgBauteil", "tabBKiste", "qBKiste"},
        {"tabBauteil", "pgBauteil", "tabBLief", "qBAdr"},       {"tabBauteil", "pgBauteil", "tabBBestell", "qBBestell"},
        {"tabBauteil", "pgBauteil", "tabBProjekt", "qBProjekt"}, {"tabProjekt", "pgProjekt", "tabPPos", "qPPos"},
        {"tabProjekt", "pgProjekt", "tabPHistorie", "qHist1"},  {"tabAdr", "pgAdr", "tabAdrKontakt", "qAdrK"},
    };
    const QString main = activeName("pgMain");
    for (const auto& [page, pc, sub, ds] : rows) {
        if (main != QLatin1String(page) || activeName(pc) != QLatin1String(sub)) continue;
        TDataSet* d = dataset(QLatin1String(ds));
        // Each pair of page and sheet occurs once in the table, so after a match with a closed
        // dataset no later row could fit.
        if (!open(d)) return false;
        stepRecord(d, key == VK_F1 + 11);
        return true;
    }
    return false;
}

void TMainKeys::cycleSubPage() {
    const QString main = activeName("pgMain");
    const char* name = main == QLatin1String("tabBauteil")   ? "pgBauteil"
                       : main == QLatin1String("tabProjekt") ? "pgProjekt"
                       : main == QLatin1String("tabAdr")     ? "pgAdr"
                       : main == QLatin1String("tabExtras")  ? "pgExtra"
                                                             : nullptr;
    auto* pc = name ? FindComponentAs<TPageControl>(frm_, QLatin1String(name)) : nullptr;
    if (!pc || pc->PageCount() == 0) return;
    int i = pc->currentIndex();
    // Skips hidden tabs and wraps at the end: from index 2 of 3 pages, (2 + 1) % 3 gives 0. The
    // loop makes at most one full round, so it ends on the starting page when no other tab is
    // visible.
    for (int n = 0; n < pc->PageCount(); ++n) {
        i = (i + 1) % pc->PageCount();
        if (pc->isTabVisible(i)) break;
    }
    pc->setCurrentIndex(i);
}

// Page Up and Page Down act on the page control around the focused control. Unlike cycleSubPage
// this does not wrap: at the first or last page it returns false and the key goes on to the
// control.
bool TMainKeys::stepTab(int key) {
    TPageControl* pc = nullptr;
    if (handlers_) try {
            pc = qobject_cast<TPageControl*>(vorak::FindPageControl(focused(), *handlers_));
        } catch (const Exception&) {
            return false;  // no page control around the control
        }
    if (!pc) return false;
    const int i = pc->currentIndex();
    // Reads as: going back is impossible at index 0, going forward at the last index, for example
    // 3 of 4 pages.
    if (key == VK_PRIOR ? i <= 0 : i >= pc->PageCount() - 1) return false;
    pc->setCurrentIndex(key == VK_PRIOR ? i - 1 : i + 1);
    // The old control is on a sheet now hidden; with the focus on the new sheet the next press
    // starts from there.
    if (QWidget* sheet = pc->currentWidget()) sheet->setFocus(Qt::OtherFocusReason);
    return true;
}

// ---- bookmarks ----------------------------------------------------------------------------

void TMainKeys::ShortCutSave(int key) {
    // A negative index means the key is no bookmark key.
    const int d = ShortCutIndex(key);
    if (d < 0) return;
    TraceScope trace(QStringLiteral("ShortCutSave"));
    TShortCutMark m;
    // -1 marks a usable bookmark and 0 an unusable one; ShortCutRestore tests just for 0.
    m.Valid = -1;
    m.PageMain = activeName("pgMain");
    m.PageBauteil = activeName("pgBauteil");
    m.PageProjMain = activeName("pgProjMain");
    m.PageProjekt = activeName("pgProjekt");
    m.PagePKost = activeName("pgPKost");
    m.PageGeraet = activeName("pgGeraet");
    m.PageAdr = activeName("pgAdr");
    m.PageExtra = activeName("pgExtra");
    // The query is looked up from the sheet, not from the focused control, so a bookmark does not
    // depend on where the cursor is.
    auto sheet = [this](const QString& name) { return FindComponent(frm_, name); };
    const QString main = m.PageMain;
    if (main == QLatin1String("tabProjekt")) {
        // Other project sub-pages leave the name empty. No dataset is found for it below, and the
        // mark becomes invalid.
        m.Query = m.PageProjMain == QLatin1String("tabPProjekt")   ? QStringLiteral("qProjekt")
                  : m.PageProjMain == QLatin1String("tabPGeraet") ? QStringLiteral("qPGeraet")
                  : m.PageProjMain == QLatin1String("tabPDoku")   ? QStringLiteral("qDoku")
                                                                  : QString();
    } else if (main == QLatin1String("tabExtras")) {
        m.Query = findQueryName(sheet(m.PageExtra));
    } else {
        m.Query = findQueryName(sheet(main));
    }
    if (TDataSet* q = dataset(m.Query); open(q))
        m.QueryID = idOf(q);
    else
        m.Valid = 0;
    if (m.Valid != 0) {
        if (main == QLatin1String("tabBauteil")) {
            m.Query2 = findQueryName(sheet(m.PageBauteil));
        } else if (main == QLatin1String("tabProjekt") && m.PageProjMain == QLatin1String("tabPProjekt")) {
            m.Query2 = findQueryName(sheet(m.PageProjekt));
            // The cost page has two lists below the project, so both the cost record and its
            // position are remembered.
            if (m.PageProjekt == QLatin1String("tabPKost")) {
                m.Query2 = QStringLiteral("qPKost");
                m.Query3 = QStringLiteral("qPKostPos");
            }
        } else if (main == QLatin1String("tabProjekt") && m.PageProjMain == QLatin1String("tabPGeraet")) {
            m.Query2 = findQueryName(sheet(m.PageGeraet));
        } else if (main == QLatin1String("tabProjekt") && m.PageProjMain == QLatin1String("tabPDoku")) {
            m.Query2 = QStringLiteral("qDoku");
        } else if (main == QLatin1String("tabAdr")) {
            m.Query2 = QStringLiteral("qAdrK");
        }
    } else if (main == QLatin1String("tabExtras") && PagesOnlyExtrasSheet(m.PageExtra)) {
        // Some extras sheets have no open list to remember; their bookmark is still valid, for the
        // page alone.
        m.Valid = -1;
    }
    if (TDataSet* q = dataset(m.Query2); open(q)) m.Query2ID = idOf(q);
    if (TDataSet* q = dataset(m.Query3); open(q)) m.Query3ID = idOf(q);
    // The slot is overwritten even by an invalid mark, so a key saved on such a page no longer
    // restores its earlier place.
    ShortCuts[d] = m;
}

void TMainKeys::ShortCutRestore(int key) {
    const int d = ShortCutIndex(key);
    if (d < 0 || ShortCuts[d].Valid == 0) return;
    TraceScope trace(QStringLiteral("ShortCutRestore"));
    // Works on a copy, because the page switches below run other handlers.
    const TShortCutMark m = ShortCuts[d];
    showPage("pgMain", m.PageMain);
    // The page actually reached is read back. If the saved sheet could not be shown, just the
    // sub-page of the page still open is restored.
    const QString main = activeName("pgMain");
    if (main == QLatin1String("tabBauteil")) showPage("pgBauteil", m.PageBauteil);
    if (main == QLatin1String("tabProjekt")) {
        showPage("pgProjMain", m.PageProjMain);
        if (m.PageProjMain == QLatin1String("tabPProjekt")) {
            showPage("pgProjekt", m.PageProjekt);
            if (m.PageProjekt == QLatin1String("tabPKost")) showPage("pgPKost", m.PagePKost);
        }
        if (m.PageProjMain == QLatin1String("tabPGeraet")) showPage("pgGeraet", m.PageGeraet);
    }
    if (main == QLatin1String("tabAdr")) showPage("pgAdr", m.PageAdr);
    if (main == QLatin1String("tabExtras")) showPage("pgExtra", m.PageExtra);
    if (m.Query.isEmpty()) return;
    // The master comes before its details, because moving it can change what they contain: qBVari,
    // for instance, is loaded for the current qBauteil record. A record that no longer exists is
    // simply not found, and the list stays where it is.
    locateAndCentre(dataset(m.Query), m.QueryID);
    locateAndCentre(dataset(m.Query2), m.Query2ID);
    locateAndCentre(dataset(m.Query3), m.Query3ID);
}

// ---- FormUTF8KeyPress ------------------------------------------------------------------

void TMainKeys::FormUTF8KeyPress(QString& key) {
    if (key.isEmpty()) return;
    // A NUL carries no character; it is consumed before it can reach the scan buffer.
    if (key.size() == 1 && key.at(0) == QChar(char16_t(0))) {
        key.clear();
        return;
    }
    // the decoding may have emptied the buffer since the last character
    scan_.setBuffer(Scan2DBuffer());
    const QDateTime now = Clock::instance().now();
    ScanCollector::Result r;
    auto* scanner = FindComponentAs<QAbstractButton>(frm_, QStringLiteral("spBestelltScanner"));
    // Whether the scanner button on the orders page is pressed down is passed to the collector
    // with each single character.
    const bool ordersScanner =
        activeName("pgMain") == QLatin1String("tabBestell") && scanner && scanner->isCheckable() && scanner->isChecked();
    if (key.size() == 1) {
        // The widget this character was typed in, noted before anything is replayed.
        QPointer<QWidget> target = receiver_;
        r = scan_.offer(key.at(0), now, ordersScanner);
        // An earlier held character is delivered before the new one is dealt with, which keeps the
        // order of typing.
        if (r.releasePending) deliverPending();
        if (r.kind == ScanCollector::Kind::Pending) {
            pendingTarget_ = target;
            pendingTimer_->start();
        }
    } else if (!scan_.buffer().isEmpty() && scan_.time().msecsTo(now) <= ScanCollector::kScanGapMs) {
        // Text of several characters cannot start a scan; it is added just when one is running and
        // its last character is recent enough. The result of the last character decides what
        // follows.
        for (QChar c : key) r = scan_.offer(c, now);
    }
    // Written back before the timer is started, so that whoever reads the property finds the
    // complete buffer.
    frm_->setProperty("ScanBuffer", scan_.buffer());
    if (r.kind == ScanCollector::Kind::Collected) {
        if (handlers_) handlers_->StartSuchTimer(4);
        key.clear();
        return;
    }
    if (r.kind == ScanCollector::Kind::Pending) {
        // The character is withheld for now. If no scan follows in time, the timer has
        // deliverPending replay it.
        key.clear();
        return;
    }
    // Commands are single characters; longer text is ordinary input and passes on.
    const std::optional<CharCommand> cmd = key.size() == 1 ? CharCommandOf(key.at(0)) : std::nullopt;
    if (cmd) charCommand(key, *cmd);
}

// A character that stands for a command is normally consumed, even when the page, a disabled
// button or read-only mode keeps the command from running. It reaches the control just when the
// command sets pass or the focus is inside a contact frame.
void TMainKeys::charCommand(QString& key, CharCommand cmd) {
    TraceScope trace(QStringLiteral("FormUTF8KeyPress"));
    bool pass = false;
    const bool passInFrame = insideAdrInline(focused());
    const QStringList where = place();
    const QString main = where.value(0);
    // Level 1 of the delete protection blocks copying a record as well as deleting one.
    const bool mayChange = !frm_->ReadOnlyMode() && DeleteProtectionLevel() != 1;
    const bool notExtras = main != QLatin1String("tabExtras");
    // Printing and aborting are offered on each main page except extras, where just the database
    // sheet allows them.
    const bool printable = notExtras || where.value(1) == QLatin1String("tabExtraDatabase");
    // a contact frame handles these on its own dataset
    if (passInFrame && (cmd == CharCommand::Delete || cmd == CharCommand::New || cmd == CharCommand::Refresh ||
                        cmd == CharCommand::Save))
        return;
    switch (cmd) {
        case CharCommand::ReadOnlyToggle: frm_->ToggleReadOnly(); break;
        case CharCommand::CopyText: copyText(); break;
        case CharCommand::Delete:
            if (mayChange) pressButton(DeleteCopyButtonsOf(where).del, QStringLiteral("spDeleteClick"));
            break;
        case CharCommand::CopyRecord:
            if (mayChange) pressButton(DeleteCopyButtonsOf(where).copy, QStringLiteral("spCopyClick"));
            break;
        case CharCommand::ExtrasMenu: {
            QStringList parents;
            // The names of the surrounding controls, innermost first, let the menu depend on the
            // panel the focus is in as well as on the page.
            for (QObject* o = focused() ? focused()->parent() : nullptr; o; o = o->parent()) parents << o->objectName();
            const std::optional<ExtrasMenu> menu = ExtrasMenuOf(where, parents);
            if (menu)
                press(menu->handler, menu->button);
            else
                pass = true;
            break;
        }
        case CharCommand::QuickSearch:
            if (auto* ed = FindComponentAs<QLineEdit>(frm_, QuickSearchFieldOf(main))) FocusAndSelectAll(ed);
            break;
        case CharCommand::Fach: {
            // The storage-place command has one button on the parts page and another elsewhere;
            // without an enabled button nothing happens.
            const char* guard = main == QLatin1String("tabBauteil") ? "spBKFach" : "spKFach";
            auto* b = FindComponentAs<QAbstractButton>(frm_, QLatin1String(guard));
            if (b && b->isEnabled()) CallHandler(frm_, QStringLiteral("spFachClick"), b);
            break;
        }
        case CharCommand::New:
            if (!frm_->ReadOnlyMode() && notExtras) CallHandler(frm_, QStringLiteral("spNewClick"), focused());
            break;
        case CharCommand::Print:
            if (printable) CallHandler(frm_, QStringLiteral("spPrintClick"), focused());
            break;
        case CharCommand::Abort:
            if (printable && !qobject_cast<TDBMemo*>(focused()))
                CallHandler(frm_, QStringLiteral("spAbortClick"), focused());
            break;
        case CharCommand::Refresh:
            if (TDataSet* d = findQuery(focused())) refresh(d);
            break;
        case CharCommand::Save:
            if (!frm_->ReadOnlyMode())
                if (TDataSet* d = findQuery(focused())) save(d);
            break;
        // With an empty history there is nowhere to go, and the character passes to the control.
        case CharCommand::Back: pass = !back(); break;
        case CharCommand::Wissen:
            showPage("pgMain", QStringLiteral("tabExtras"));
            showPage("pgExtra", QStringLiteral("tabExtraWissen"));
            // Called explicitly, because showing a sheet that is already active raises no change
            // signal and the page would not be brought up to date.
            CallHandler(frm_, QStringLiteral("pgExtraChange"), FindComponent(frm_, QStringLiteral("pgExtra")));
            break;
        case CharCommand::LagerMani:
            if (main == QLatin1String("tabBauteil") && where.value(1) == QLatin1String("tabBGehause"))
                if (auto* ed = FindComponentAs<QLineEdit>(frm_, QStringLiteral("edLagerMani"))) FocusAndSelectAll(ed);
            break;
    }
    if (!pass && !passInFrame) key.clear();
}

void TMainKeys::FocusAndSelectAll(QLineEdit* edit) {
    if (!edit) return;
    CallHandler(frm_, QStringLiteral("tmrSetFocus"), edit);
    // The selection is set after the focus handler has been called, and it leaves the cursor at
    // the end of the text.
    edit->setSelection(0, int(edit->text().size()));
}

void TMainKeys::copyText() {
    QObject* f = focused();
    QString text;
    if (auto* e = qobject_cast<QLineEdit*>(f)) {
        text = e->selectedText();
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(f)) {
        text = m->textCursor().selectedText();
    } else if (auto* t = qobject_cast<QTextEdit*>(f)) {
        text = t->textCursor().selectedText();
    } else if (auto* c = qobject_cast<QComboBox*>(f)) {
        // An editable combo box gives its selected part, any other the whole current entry.
        text = c->isEditable() && c->lineEdit() ? c->lineEdit()->selectedText() : c->currentText();
    } else if (auto* l = qobject_cast<QListWidget*>(f)) {
        const QList<QListWidgetItem*> sel = l->selectedItems();
        // Without a selected row the clipboard keeps its content. With several rows just the first
        // is copied.
        if (sel.isEmpty()) return;
        text = sel.first()->text();
    } else {
        return;
    }
    // a selection across lines comes with paragraph separators
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    QGuiApplication::clipboard()->setText(text);
}

// Posts one level at a time. If the list itself is being edited, it is posted and the details
// wait. With qBauteil and qBVari both in edit, the first press posts the part and a second one the
// variant, provided its sheet is open.
void TMainKeys::save(TDataSet* d) {
    if (editing(d)) {
        d->Post();
        return;
    }
    const QString name = d->objectName();
    const QStringList where = place();
    const QString sub = where.value(1);
    if (name == QLatin1String("qBauteil")) {
        if (sub == QLatin1String("tabBGehause")) postIfEditing(dataset(QStringLiteral("qBVari")));
        if (sub == QLatin1String("tabBKiste")) CallHandler(frm_, QStringLiteral("qBKisteBeforePost"), nullptr);
        if (sub == QLatin1String("tabBLief")) postIfEditing(dataset(QStringLiteral("qBAdr")));
    }
    if (name == QLatin1String("qProjekt")) {
        const QString pp = activeName("pgProjekt");
        if (pp == QLatin1String("tabPPos")) postIfEditing(dataset(QStringLiteral("qPPos")));
        if (pp == QLatin1String("tabPHistorie")) postIfEditing(dataset(QStringLiteral("qHist1")));
        if (pp == QLatin1String("tabPKost")) {
            // The cost record is posted before its positions.
            postIfEditing(dataset(QStringLiteral("qPKost")));
            postIfEditing(dataset(QStringLiteral("qPKostPos")));
        }
    }
}

void TMainKeys::PostRefreshKeepID(TDataSet& ds) {
    // Pending input is posted first, as reading the list again would otherwise meet an unfinished
    // record.
    postIfEditing(&ds);
    if (!ds.Active()) return;
    ds.FieldByName(QStringLiteral("ID"));  // required here: a list without it is an error
    if (ds.IsEmpty())
        ds.Refresh();
    else
        RefreshKeepID(ds);
}

// The order matters: cached names are dropped first, then the list itself is read again, then its
// details on the visible sheet, and last the tree and the part lists. The details are read after
// their master so that they fit its current record. The dataset must not be null.
void TMainKeys::refresh(TDataSet* d) {
    TraceScope trace(QStringLiteral("Refresh"));
    const QString name = d->objectName();
    // the address names are read again whatever is refreshed
    FieldDisplay& fd = MainFieldDisplay();
    fd.AdrMainList.clear();
    fd.AdrContactList.clear();
    // the project tree is built again: its selected node remembered, its rebuild lock released
    TProjektRecords* projects = frm_->PageProjekt ? frm_->PageProjekt->Records(RecordKind::Project) : nullptr;
    qint64 node = 0;
    if (name == QLatin1String("qProjekt") && projects) {
        // The selected node has to be read before ClearTree, which removes it; 0 means that none
        // was selected.
        node = projects->SelectedNodeId().value_or(0);
        projects->ClearTree();
        projects->State().TreeBusy = false;
    }
    // the list reopened with its master's key, back on the same record
    auto reopen = [this](TDataSet* ds, const char* param, const char* master) {
        if (!open(ds)) return;
        // Taken before Close, after which there is no current record to ask.
        const qint64 id = idOf(ds);
        bool found = false;
        // Keeps the bound controls from following each step. Every way out must enable them again,
        // which is why the catch block does so before it passes the error on.
        ds->DisableControls();
        try {
            ds->Close();
            // A dataset that is not a query, or has no such parameter, is just closed and opened
            // again. A master without a record gives the key 0.
            if (auto* q = dynamic_cast<TZQuery*>(ds))
                if (TParam* p = q->FindParam(QLatin1String(param))) p->SetAsInteger(idOf(dataset(QLatin1String(master))));
            ds->Open();
            found = ds->Locate(QStringLiteral("ID"), qlonglong(id));
        } catch (...) {
            ds->EnableControls();
            throw;
        }
        ds->EnableControls();
        if (found) ds->RequestCentreRow();
    };
    if (name == QLatin1String("qPPos")) {
        // The handler opens the list anew, so the record to return to is noted first.
        const qint64 id = idOf(d);
        CallHandler(frm_, QStringLiteral("qPPosDoOpen"), nullptr);
        locateAndCentre(d, id);
    } else if (name == QLatin1String("qBVari")) {
        reopen(d, "BauteilID", "qBauteil");
    } else if (name == QLatin1String("qBKiste") || name == QLatin1String("qBAdr")) {
        reopen(d, "BauteilVarianteID", "qBVari");
    } else {
        PostRefreshKeepID(*d);
    }
    const QStringList where = place();
    const QString sub = where.value(1);
    // keep reads an open list again without posting; postKeep posts pending input first. Both
    // ignore a list that is missing or closed.
    auto keep = [this](const char* n) {
        if (TDataSet* ds = dataset(QLatin1String(n)); open(ds)) RefreshKeepID(*ds);
    };
    auto postKeep = [this](const char* n) {
        if (TDataSet* ds = dataset(QLatin1String(n)); open(ds)) PostRefreshKeepID(*ds);
    };
    if (name == QLatin1String("qBauteil")) {
        if (sub == QLatin1String("tabBGehause")) postKeep("qBVari");
        if (sub == QLatin1String("tabBLief")) postKeep("qBAdr");
    } else if (name == QLatin1String("qProjekt")) {
        const QString pp = activeName("pgProjekt");
        if (pp == QLatin1String("tabPPos")) postKeep("qPPos");
        if (pp == QLatin1String("tabPHistorie")) postKeep("qHist1");
        if (projects) {
            auto* tree = FindComponentAs<QAbstractItemView>(frm_, QStringLiteral("tvProjekt"));
            // The tree was cleared above, but reading the projects again may already have filled
            // it; it is rebuilt here just if it is still empty.
            if (tree && tree->model() && tree->model()->rowCount() == 0)
                CallHandler(frm_, QStringLiteral("ProjektTreeRefresh"), nullptr);
            // Possible just now, when the tree has its nodes again.
            if (node > 0) projects->SelectNode(node);
        }
    } else if (name == QLatin1String("qAdr")) {
        keep("qAdrB");
        keep("qAdrB1");
    } else if (name == QLatin1String("qGehause")) {
        keep("qGehauseB");
    } else if (name == QLatin1String("qKiste")) {
        keep("qKisteB");
    }
    // the pages that show variant and part names in their lists read those again too
    const QString main = where.value(0);
    if (main == QLatin1String("tabBauteil") || main == QLatin1String("tabBestell") || main == QLatin1String("tabProjekt")) {
        ClearListe(false);
        // The callback is optional and may be unset.
        if (const auto& offers = ClearListeOfferTexts()) offers();
    }
}

bool TMainKeys::back() {
    if (frm_->slTabLast.isEmpty()) return false;
    TraceScope trace(QStringLiteral("Back"));
    auto setIndex = [this](const char* name, int index) {
        auto* pc = FindComponentAs<TPageControl>(frm_, QLatin1String(name));
        // An index past the last page is ignored, and that control stays on its current page.
        if (pc && index < pc->PageCount()) pc->setCurrentIndex(index);
    };
    // The non-zero tag keeps the history from recording the switches below; otherwise going back
    // would add new entries while it removes one.
    SetTag(frm_->pgMain, -1);
    const QString p = frm_->slTabLast.last();
    // The levels are set from the outside in, and after each one the sheet actually reached
    // decides which control the next index is for. For the cost page of a project, levels 0 to 3
    // belong to pgMain, pgProjMain, pgProjekt and pgPKost.
    setIndex("pgMain", PagePathLevel(p, 0));
    const QString main = activeName("pgMain");
    if (main == QLatin1String("tabBauteil")) setIndex("pgBauteil", PagePathLevel(p, 1));
    if (main == QLatin1String("tabProjekt")) {
        setIndex("pgProjMain", PagePathLevel(p, 1));
        const QString sub = activeName("pgProjMain");
        if (sub == QLatin1String("tabPProjekt")) {
            setIndex("pgProjekt", PagePathLevel(p, 2));
            if (activeName("pgProjekt") == QLatin1String("tabPKost")) setIndex("pgPKost", PagePathLevel(p, 3));
        } else if (sub == QLatin1String("tabPGeraet")) {
            setIndex("pgGeraet", PagePathLevel(p, 2));
            const QString g = activeName("pgGeraet");
            // Level 3 serves either control; the sheet now active in pgGeraet tells which one was
            // meant.
            if (g == QLatin1String("tabPGPos")) setIndex("pgGeraetPos", PagePathLevel(p, 3));
            if (g == QLatin1String("tabPGKost")) setIndex("pgPGKost", PagePathLevel(p, 3));
        }
    }
    if (main == QLatin1String("tabAdr")) setIndex("pgAdr", PagePathLevel(p, 1));
    if (main == QLatin1String("tabExtras")) setIndex("pgExtra", PagePathLevel(p, 1));
    // Recording resumes once the last page has been set.
    SetTag(frm_->pgMain, 0);
    // Tested again because the page switches have run handlers since the first check. The entry is
    // removed at the end, so the next call goes one step further back.
    if (!frm_->slTabLast.isEmpty()) frm_->slTabLast.removeLast();
    return true;
}

}  // namespace vorak
