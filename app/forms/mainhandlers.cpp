/*
 * Gives a form its shared behaviour by looking up components, datasets and handlers by name in the
 * form's registry, so the code works without knowing the page classes. InstallMainHandlers creates
 * one object per form, whose Install wires page controls, buttons, file drop and the database
 * tree. Afterwards buttons ask this object which dataset belongs to a sender, whether editing is
 * refused and where to show a menu. Names that are not registered are mostly passed over quietly,
 * so a form may lack some of the components.
 */
#include "app/forms/mainhandlers.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "app/appentry.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/handlers.h"
#include "extras/forms/dbtree.h"
#include "foundation/uErrMessages.h"
#include "media/forms/filedrop.h"
#include "ui/components.h"
#include "ui/forms/comboindex.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/focustimer.h"
#include "ui/forms/linkbuttons.h"
#include "ui/forms/pagebuttons_new_qt.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// A null dataset counts as not editing, which lets callers pass the result of a lookup by name
// without testing it.
bool editing(const TDataSet* ds) {
    return ds && (ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert);
}

void postIfEditing(TDataSet* ds) {
    if (editing(ds)) ds->Post();
}

}  // namespace

// The form becomes the parent and so owns this object. The timer actions are keyed by single bits
// (1, 2, 4 up to 32), matching the bits argument of StartSuchTimer, and they call handlers by name
// when they run, so those may be registered later.
TMainHandlers::TMainHandlers(QWidget* form, TMainHost* host) : QObject(form), form_(form), host_(host) {
    setObjectName(QStringLiteral("MainHandlers"));
    searchTimer_.setParent(this);
    searchTimer_.SetAction(1, [this] { Call(QStringLiteral("edSuchChange"), searchTimer_.Timer()); });
    searchTimer_.SetAction(2, [this] { Call(QStringLiteral("grdSucheDblClick"), searchTimer_.Timer()); });
    searchTimer_.SetAction(4, [this] {
        // the scan buffer holding only the start character is emptied; else 2D, then 1D
        QString buffer = form_->property("ScanBuffer").toString();
        if (buffer == QString(QChar(1))) {
            form_->setProperty("ScanBuffer", QString());
            return;
        }
        // The 1D reading is tried when the 2D call returns false or leaves ScanAccepted unset; a
        // property that does not exist reads as false.
        if (!Call(QStringLiteral("Calc2DScan"), searchTimer_.Timer()) || !form_->property("ScanAccepted").toBool())
            Call(QStringLiteral("Calc1DScan"), searchTimer_.Timer());
    });
    searchTimer_.SetAction(8, [this] { Call(QStringLiteral("edSchnellsucheChange"), searchTimer_.Timer()); });
    searchTimer_.SetAction(16, [this] { Call(QStringLiteral("edSchnellsucheCaseChange"), searchTimer_.Timer()); });
    searchTimer_.SetAction(32, [this] { Call(QStringLiteral("spFilterCaseExpClick"), nullptr); });
    // ShowPopup and Connected are replaceable functions with these defaults. popup() returns at
    // once, unlike exec(), so the caller goes on while the menu is open.
    ShowPopup = [](QWidget* menu, const QPoint& global) {
        if (auto* m = qobject_cast<QMenu*>(menu)) m->popup(global);
    };
    Connected = [this] { return Conn().Connected(); };
}

TMainHandlers::~TMainHandlers() = default;

// The search stops at direct children, so handlers installed on a form nested inside this one are
// not mistaken for its own.
TMainHandlers* TMainHandlers::Of(const QObject* form) {
    return form ? form->findChild<TMainHandlers*>(QStringLiteral("MainHandlers"), Qt::FindDirectChildrenOnly) : nullptr;
}

// Can be called repeatedly: a form that has its handlers gets the same object back, and the host
// passed then is ignored.
TMainHandlers* InstallMainHandlers(QWidget* form, TMainHost* host) {
    if (TMainHandlers* h = TMainHandlers::Of(form)) return h;
    auto* h = new TMainHandlers(form, host);
    h->Install();
    return h;
}

// ---- helpers by name --------------------------------------------------------------------

QObject* TMainHandlers::Component(const QString& name) const { return FindComponent(form_, name); }

TDataSet* TMainHandlers::Dataset(const QString& name) const { return dynamic_cast<TDataSet*>(Component(name)); }

bool TMainHandlers::Call(const QString& handler, QObject* sender) { return CallHandler(form_, handler, sender); }

// A registered tmrSetFocus handler takes precedence and receives the control as sender. Without
// one, a focus timer is made on first use and kept for later calls.
void TMainHandlers::FocusLater(const QString& control) {
    auto* w = qobject_cast<QWidget*>(Component(control));
    if (!w) return;
    if (HasHandler(form_, QStringLiteral("tmrSetFocus"))) {
        Call(QStringLiteral("tmrSetFocus"), w);
        return;
    }
    if (!focusTimer_) focusTimer_ = new TFocusTimer(this);
    focusTimer_->tmrSetFocus(w);
}

TZConnection& TMainHandlers::Conn() const { return conn_ ? *conn_ : vorak::DB(); }

// A negative index from the connection means no type there, so the global DataBaseTypeIndex is
// used instead.
int TMainHandlers::DBType() const {
    const int type = Conn().TypeIndex();
    return type >= 0 ? type : DataBaseTypeIndex;
}

// Calling an empty std::function throws, hence the test before the call; without a function the
// answer is not connected.
bool TMainHandlers::DBConnected() const { return Connected && Connected(); }

QTreeWidget* TMainHandlers::tvTyp() const { return FindComponentAs<QTreeWidget>(form_, QStringLiteral("tvTyp")); }

// ---- install ------------------------------------------------------------------------------

void TMainHandlers::Install() {
    // A second pass would create further button objects and wire the page controls again.
    if (installed_) return;
    installed_ = true;
    using Member = void (TMainHandlers::*)(QObject*);
    const std::pair<const char*, Member> pages[] = {
        // the sub-page switches of the parts, project and extras pages are theirs, called by name
        {"pgMain", &TMainHandlers::pgMainChange},       {"pgBauteil", nullptr},
        {"pgProjekt", nullptr},                         {"pgExtra", nullptr},
        {"pgProjMain", nullptr},                        {"pgPKost", nullptr},
        {"pgGeraet", nullptr},                          {"pgPGKost", nullptr},
        {"pgProjektEinzel", nullptr},
    };
    for (const auto& [name, change] : pages)
        if (auto* pc = FindComponentAs<TPageControl>(form_, QLatin1String(name))) wirePageControl(pc, change);

    const std::pair<const char*, Member> named[] = {
        {"pgMainChange", &TMainHandlers::pgMainChange},
        {"pgChange", &TMainHandlers::pgChange},
    };
    // A handler the form registered earlier under one of these names is kept, so it has to be
    // registered before Install runs. The member is copied into m because C++17 lambdas cannot
    // capture a structured binding directly.
    for (const auto& [name, member] : named)
        if (!HasHandler(form_, QLatin1String(name)))
            RegisterHandler(form_, QLatin1String(name), [this, m = member](QObject* s) { (this->*m)(s); });
    RegisterHandler(form_, QStringLiteral("CheckActiveControlToDB"), [this](QObject*) { CheckActiveControlToDB(); });
    RegisterHandler(form_, QStringLiteral("CheckPostProjekt"), [this](QObject*) { CheckPostProjekt(); });
    RegisterHandler(form_, QStringLiteral("CheckPostPGeraet"), [this](QObject*) { CheckPostPGeraet(); });
    RegisterHandler(form_, QStringLiteral("CheckPostEinzelgerat"), [this](QObject*) { CheckPostEinzelgerat(); });

    buttons_ = new TRecordButtons(form_, *this);
    boundButtons_ << buttons_->Install();
    boundButtons_ << (new TLinkButtons(form_, *this, *this, host_))->Install();
    InstallFileDrop(form_);
    placeDatabaseTree();
}

// Creates the tree when the sheet exists and no tvDatenbank is registered yet. The tree goes first
// in the sheet's layout with stretch 1, and a sheet without a layout gets a horizontal one.
void TMainHandlers::placeDatabaseTree() {
    auto* sheet = FindComponentAs<TTabSheet>(form_, QStringLiteral("tabExtraDatabase"));
    if (!sheet) return;
    QTreeWidget* tv = FindComponentAs<QTreeWidget>(form_, QStringLiteral("tvDatenbank"));
    if (tv) return;  // placed by its page already
    tv = CreateDatabaseTreeView(form_, sheet);
    tv->setHeaderHidden(true);
    tv->setParent(sheet);
    auto* lay = qobject_cast<QBoxLayout*>(sheet->layout());
    if (!sheet->layout()) lay = new QHBoxLayout(sheet);
    // lay is null when the sheet has a layout that is not a box layout; the tree is then a child
    // of the sheet but in no layout.
    if (lay) lay->insertWidget(0, tv, 1);
    tv->show();
}

// ---- FindQueryHost ------------------------------------------------------------------------

QObject* TMainHandlers::PageControl(const QString& name) const { return FindComponentAs<TPageControl>(form_, name); }

bool TMainHandlers::IsPageControl(const QObject* o) const { return qobject_cast<const QTabWidget*>(o) != nullptr; }

// A TPageControl answers with its own active page, a plain QTabWidget with its current widget;
// other objects and null give nullptr.
QObject* TMainHandlers::ActiveSheet(const QObject* pageControl) const {
    auto* pc = qobject_cast<const TPageControl*>(pageControl);
    if (pc) return pc->ActivePage();
    auto* tw = qobject_cast<const QTabWidget*>(pageControl);
    return tw ? tw->currentWidget() : nullptr;
}

bool TMainHandlers::IsMenuItem(const QObject* o) const { return qobject_cast<const QAction*>(o) != nullptr; }

// focusWidget() remembers the form's last focused child even while another window is active, so
// the answer does not depend on the form being in front. ActiveControlOverride, when set, wins.
QObject* TMainHandlers::ActiveControl() const {
    if (ActiveControlOverride) return ActiveControlOverride;
    return form_->focusWidget();
}

// The buttons are tested in this order and the first checked one decides. A missing button counts
// as unchecked, and 0 is the answer when none of the three is checked.
int TMainHandlers::SearchKind() const {
    auto checked = [this](const char* n) {
        auto* rb = FindComponentAs<QAbstractButton>(form_, QLatin1String(n));
        return rb && rb->isChecked();
    };
    if (checked("rbSuchBaut")) return 1;
    if (checked("rbSuchHist")) return 2;
    if (checked("rbSuchWissen")) return 3;
    return 0;
}

void TMainHandlers::PostContactFrame() { Call(QStringLiteral("PostContactFrame")); }

// ---- PageButtonsHost ----------------------------------------------------------------------

TDataSet* TMainHandlers::FindQuery(QObject* sender) {
    if (!sender) return nullptr;
    // The search goes from the most specific source to the most general: the sender itself, then
    // an OwnDataSet property on it or the nearest parent that has one, and last the name worked
    // out from its place in the form.
    if (auto* ds = dynamic_cast<TDataSet*>(sender)) return ds;
    // a form placed in a page with a dataset of its own (a contact kind's frame) names it
    for (QObject* o = sender; o; o = o->parent())
        if (auto* own = dynamic_cast<TDataSet*>(o->property("OwnDataSet").value<QObject*>())) return own;
    // The qualifier is needed because this method hides the free function of the same name. That
    // function asks back through this object for sheets, focus and search kind.
    const QString name = vorak::FindQuery(sender, *this);
    return name.isEmpty() ? nullptr : Dataset(name);
}

// Without a host the form counts as writable, and RefuseEdit likewise refuses nothing.
bool TMainHandlers::ReadOnlyMode() const { return host_ && host_->ReadOnlyMode(); }

void* TMainHandlers::TypSelectedParentNode() { return TypTreeSelectedParent(tvTyp()); }

QVariant TMainHandlers::TypNodeData(void* node) { return TypTreeNodeData(node); }

void TMainHandlers::TypAddNodeAndEdit(void* parent, const QString& text, qint64 id) {
    if (QTreeWidget* tv = tvTyp()) TypTreeAddAndEdit(tv, parent, text, id);
}

void TMainHandlers::TypTreeCopyToBTyp() { Call(QStringLiteral("TypTreeCopyToBTyp")); }

// Runs fn from the event loop after the current handler has returned. With this object as context,
// a call still waiting is dropped when the object is destroyed.
void TMainHandlers::QueueCall(std::function<void()> fn) {
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void TMainHandlers::qPPosDoOpen() { Call(QStringLiteral("qPPosDoOpen")); }

void TMainHandlers::qPGPosDoOpen() { Call(QStringLiteral("qPGPosDoOpen")); }

bool TMainHandlers::RefuseEdit(EditKind kind) const { return host_ && host_->RefuseEdit(kind); }

// The position is stored before the test, so it is known even when no ShowPopup function is set.
void TMainHandlers::PopupAt(QWidget* menu, const QPoint& global) {
    LastPopupPos = global;
    if (ShowPopup) ShowPopup(menu, global);
}

// ---- shared utilities ---------------------------------------------------------------------

void TMainHandlers::Fillcbo(const QString& table, QComboBox* combo, const QString& where) {
    if (!combo) return;
    TraceScope trace(QStringLiteral("Fillcbo.") + combo->objectName() + u'.' + table);
    // The change and close-up handlers stay detached while the list is rebuilt; the
    // blocker restores them also when the query fails.
    const QSignalBlocker block(combo);
    // The old rows go before the query runs, so a query that throws leaves the combo empty rather
    // than showing outdated entries.
    combo->clear();
    // The caption for blocked entries follows the check box's current text, and with it the chosen
    // language; the fixed word serves forms without that box.
    auto* blocked = FindComponentAs<QAbstractButton>(form_, QStringLiteral("chkAdrGesperrt"));
    const QString caption = blocked ? blocked->text() : QStringLiteral("Gesperrt");
    const std::vector<FillcboItem> items =
        FillcboItems(Conn().Handle(), DBType(), table, where, caption);
    ComboItems rows;
    rows.reserve(static_cast<qsizetype>(items.size()));
    for (const FillcboItem& it : items) rows.push_back({it.text, QVariant(it.id)});
    SetComboItems(combo, rows);
}

// Carries the text of the focused edit into its field without waiting for the focus to leave. It
// does nothing unless the control is a TDBEdit with a field whose dataset is in Edit or Insert
// state.
void TMainHandlers::CheckActiveControlToDB() {
    TraceScope trace(QStringLiteral("CheckActiveControlToDB"));
    QObject* active = ActiveControl();
    auto* edit = qobject_cast<TDBEdit*>(active);
    TField* field = edit ? edit->Field() : nullptr;
    if (!field || !editing(field->DataSet())) return;
    const QString text = edit->text();
    // A field with its own OnSetText does its own conversion of the text, so storing the string
    // directly would bypass it.
    if (field->OnSetText) field->OnSetText(*field, text);
    else field->SetAsString(text);
}

// skipParts leaves a pending edit of qBauteil alone while the dependent datasets are still stored.
// For qBKiste the BeforePost handler is called by name in place of Post().
void TMainHandlers::CheckPostBauteil(bool skipParts) {
    TraceScope trace(QStringLiteral("CheckPostBauteil"));
    if (!skipParts) postIfEditing(Dataset(QStringLiteral("qBauteil")));
    postIfEditing(Dataset(QStringLiteral("qBVari")));
    postIfEditing(Dataset(QStringLiteral("qBAdr")));
    if (editing(Dataset(QStringLiteral("qBKiste")))) Call(QStringLiteral("qBKisteBeforePost"), nullptr);
}

// Posts in the order of the list and passes over datasets that are missing or not being edited. An
// exception from Post() ends the loop, so the datasets after it keep their pending edits; the two
// methods below work the same way.
void TMainHandlers::CheckPostProjekt() {
    TraceScope trace(QStringLiteral("CheckPostProjekt"));
    for (const char* n : {"qProjekt", "qPPos", "qHist1", "qPKost", "qPKostPos", "qPVers", "qPDoku"})
        postIfEditing(Dataset(QLatin1String(n)));
}

void TMainHandlers::CheckPostPGeraet() {
    TraceScope trace(QStringLiteral("CheckPostPGeraet"));
    for (const char* n : {"qPGeraet", "qPGPos", "qHist2", "qPGKost", "qPGKostPos", "qPGVers", "qPGDoku"})
        postIfEditing(Dataset(QLatin1String(n)));
}

void TMainHandlers::CheckPostEinzelgerat() {
    TraceScope trace(QStringLiteral("CheckPostEinzelgerat"));
    for (const char* n : {"qPEinzel", "qHist3"}) postIfEditing(Dataset(QLatin1String(n)));
}

void TMainHandlers::StartSuchTimer(int bits) { searchTimer_.StartSuchTimer(bits); }

}  // namespace vorak
