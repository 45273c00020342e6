/*
 * Shows the contacts of one kind as a frame inside the address page. The dataset and its controls
 * come from the ContactRules object, so the code here mostly steers that dataset: buttons and Ctrl
 * keys share handlers that check its state before they act. Controls are looked up by object name
 * and skipped when absent. The constructor runs FormCreate once, FormShow translates and measures
 * again when the program shows the frame, and FormDestroy saves what is pending before the
 * destructor takes the parts down.
 */
#include "orders/forms/fAdrInline.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QShowEvent>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/htmlexport.h"
#include "foundation/KvUtilK.h"
#include "foundation/configvalues.h"
#include "foundation/uErrMessages.h"
#include "media/forms/bildstrip.h"
#include "orders/adrinline.h"
#include "orders/forms/contactrules.h"
#include "orders/forms/pageadr.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/formplaceform.h"
#include "ui/forms/statusbutton.h"
#include "ui/gridlayout.h"
#include "ui/mainhost.h"
#include "ui/windowbounds.h"

namespace vorak {

namespace {

template <class T>
T* Child(const QObject* form, const char* name) {
    return FindComponentAs<T>(form, QLatin1String(name));
}

// Takes the size hint rather than the current width, so the result follows the text and font even
// before a layout has placed the control. A missing control counts as 0.
int Width(const QObject* form, const char* name) {
    auto* w = Child<QWidget>(form, name);
    return w ? w->sizeHint().width() : 0;
}

}  // namespace

TfrmAdrInline::TfrmAdrInline(TPageAdr* page, QWidget* parent) : QWidget(parent), page_(page) {
    setObjectName(QStringLiteral("frmAdrInline"));
    setWindowTitle(QStringLiteral("frmAdrInline"));
    setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
    // Kind 0 already makes the rules behave as a frame, since only a negative kind means the
    // page's own list; SetKontaktArt sets the real kind later. FormCreate needs this object, so it
    // comes first.
    rules_ = std::make_unique<ContactRules>(page, this, 0);
    FormCreate();
}

TfrmAdrInline::~TfrmAdrInline() {
    // FormDestroy posts a pending edit, which can throw; an exception leaving a destructor would
    // end the program, so it is logged here instead.
    try {
        FormDestroy();
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("E: ") + ExceptionMessage(e) + QStringLiteral(" TfrmAdrInline.FormDestroy"), 0, clLogError);
    }
    // the controls go before the dataset they show
    strip_.reset();
    // Left to QWidget, the children would be deleted only after the members, and so after the
    // dataset. Direct children are enough, as each one takes its own children along.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    rules_.reset();
}

qint64 TfrmAdrInline::KontaktArt() const { return rules_->KontaktArt(); }
void TfrmAdrInline::SetKontaktArt(qint64 kind) { rules_->SetKontaktArt(kind); }
TZQuery& TfrmAdrInline::qAdrK() { return rules_->qAdrK(); }

// The derived name also becomes the object name, which tells the frames apart. While it is empty,
// FormDestroy saves no grid layout.
void TfrmAdrInline::SetKontaktArtName(const QString& caption) {
    kontaktArtName_ = vorak::KontaktArtName(caption);
    setObjectName(kontaktArtName_);
}

// Build comes first because every later step finds its controls by name.
void TfrmAdrInline::FormCreate() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    rules_->Build(this);
    // 1. font and scale
    SetFormFontHeight(this);
    if (ScaleFormular() != 100) ScaleForm(this, ScaleFormular());
    // 2. the main connection, read-only with the window
    TZQuery& k = rules_->qAdrK();
    k.SetConnection(&DB());
    k.SetReadOnly(TMainHost::instance() && TMainHost::instance()->ReadOnlyMode());
    // 3. no deleting under the quality rules
    if (ISO9001Konform == 1)
        if (auto* del = Child<QWidget>(this, "spAKDelete")) del->setVisible(false);
    // 4. every frame shares the translations of one name
    const QString own = objectName();
    setObjectName(QStringLiteral("frmAdrInline_Lng"));
    TranslateDialog(this);
    setObjectName(own);
    // 5. the phone buttons look like the address's
    if (auto* tel = qobject_cast<QAbstractButton*>(page_->Find(QStringLiteral("spTel1"))))
        for (const char* n : {"spTelK1", "spTelK2", "spTelKMob"})
            if (auto* b = Child<QAbstractButton>(this, n)) {
                b->setIcon(tel->icon());
                // The text stands in only when the address button has no icon; otherwise it is
                // cleared so that the icon shows alone.
                b->setText(tel->icon().isNull() ? tel->text() : QString());
            }
    // 6. the grids
    for (QObject* o : OwnedComponents(this)) AdaptDataGrid(o);
    // the frame's own buttons and keys
    auto click = [this](const char* name, void (TfrmAdrInline::*fn)()) {
        if (auto* b = Child<QAbstractButton>(this, name))
            connect(b, &QAbstractButton::clicked, this, [this, fn] { RunLogged([this, fn] { (this->*fn)(); }); });
    };
    click("spAKNew", &TfrmAdrInline::spAKNewClick);
    click("spAKSave", &TfrmAdrInline::spAKSaveClick);
    click("spAKAbort", &TfrmAdrInline::spAKAbortClick);
    click("spAKDelete", &TfrmAdrInline::spAKDeleteClick);
    click("spAKCopy", &TfrmAdrInline::spAKCopyClick);
    click("spAKPrint", &TfrmAdrInline::spAKPrintClick);
    // the document buttons: the main window's choose and open rules on this frame's dataset
    setProperty("OwnDataSet", QVariant::fromValue<QObject*>(&k));
    for (const char* n : {"spHandbuch11", "spHandbuch11Exec"})
        if (auto* b = Child<QAbstractButton>(this, n))
            connect(b, &QAbstractButton::clicked, this, [this, b] {
                // One lambda serves both buttons, and the name decides: spHandbuch11Exec opens the
                // document, spHandbuch11 chooses one.
                RunLogged([this, b] { b->objectName().endsWith(QLatin1String("Exec")) ? spHandbuch11ExecClick(b) : spHandbuch11Click(b); });
            });
    if (auto* copy = Child<QWidget>(this, "spAKCopy")) {
        copy->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(copy, &QWidget::customContextMenuRequested, this, [this] { RunLogged([this] { spAKCopyMouseUp(); }); });
    }
    // Covers the controls that exist by now, nested ones included. Widgets added later, such as
    // any the picture strip makes, get no filter here.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    // 7. the frame's own picture strip
    if (auto* host = Child<QWidget>(this, "panAdrKontaktBild")) {
        strip_ = std::make_unique<TBildStrip>(host, &DB(), &k, qobject_cast<QMenu*>(page_->Find(QStringLiteral("popBild"))),
                                              QString());
        // The property carries a bare pointer, so whoever reads it must cast back to exactly
        // TBildStrip*. Ownership stays with strip_.
        host->setProperty("BildList", QVariant::fromValue(static_cast<void*>(strip_.get())));
    }
}

void TfrmAdrInline::spAKNewClick() {
    TZQuery& k = qAdrK();
    if (!k.Active()) return;
    k.Append();
    if (auto* name = Child<QWidget>(this, "DBEdit124"); name && name->isEnabled()) name->setFocus();
}

void TfrmAdrInline::spAKSaveClick() {
    if (Editing(qAdrK())) qAdrK().Post();
}

void TfrmAdrInline::spAKAbortClick() {
    TZQuery& k = qAdrK();
    if (!Editing(k)) return;
    // A new contact that is dropped must not leave its picture behind. With Foto_ID 57, the rows
    // with ID_ID 57 go first, then row 57 itself. This has to happen before Cancel, which discards
    // the record and the id with it. An edit of a stored contact keeps its picture.
    if (k.State() == TDataSetState::Insert)
        if (TField* f = k.FindField(QStringLiteral("Foto_ID")); f && !f->IsNull() && f->AsLargeInt() > 0) {
            const QString id = QString::number(f->AsLargeInt());
            k.Connection()->ExecSQL(QStringLiteral("DELETE FROM foto WHERE ID_ID=") + id);
            k.Connection()->ExecSQL(QStringLiteral("DELETE FROM foto WHERE ID=") + id);
        }
    k.Cancel();
}

void TfrmAdrInline::spAKDeleteClick() {
    TZQuery& k = qAdrK();
    if (!k.Active() || k.IsEmpty()) return;
    // During an edit the button only drops the pending changes; a stored contact stays and needs a
    // second click to be deleted.
    if (Editing(k)) {
        k.Cancel();
        return;
    }
    k.Delete();
}

void TfrmAdrInline::spAKCopyClick() {
    TraceScope t(QStringLiteral("TfrmAdrInline.spAKCopyClick"));
    TZQuery& k = qAdrK();
    if (!k.Active() || k.IsEmpty()) return;
    // These fields are not copied. Foto_ID matters most: if the copy shared the picture, aborting
    // it in spAKAbortClick would delete the picture of the original.
    static const QStringList kept = {QStringLiteral("ID"),     QStringLiteral("Foto_ID"), QStringLiteral("IDGUID"),
                                     QStringLiteral("IDGUIDT"), QStringLiteral("Termin"), QStringLiteral("Datum"),
                                     QStringLiteral("Aufwand"), QStringLiteral("Nr")};
    QList<QPair<QString, QVariant>> values;
    // The values are collected before Post and Append, because afterwards the fields show the new
    // record. Unsaved input is included, and empty fields are left out so that they don't
    // overwrite what the new record starts with.
    for (int i = 0; i < k.FieldCount(); ++i) {
        TField* f = k.Fields(i);
        if (f->IsNull() || f->AsString().isEmpty() || kept.contains(f->FieldName(), Qt::CaseInsensitive)) continue;
        values.append({f->FieldName(), f->AsVariant()});
    }
    if (Editing(k)) k.Post();
    spAKNewClick();
    // Without a new record the loop below would write into the contact that is current.
    if (k.State() != TDataSetState::Insert) return;
    for (const auto& [name, value] : values)
        if (TField* f = k.FindField(name)) WriteLocked(f, value);
}

void TfrmAdrInline::spHandbuch11Click(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmAdrInline.spHandbuch11Click"));
    CallHandler(page_->Owner(), QStringLiteral("spHandbuchClick"), sender);
}

void TfrmAdrInline::spHandbuch11ExecClick(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmAdrInline.spHandbuch11ExecClick"));
    if (!rules_->qAdrK().Active()) return;
    CallHandler(page_->Owner(), QStringLiteral("spHandbuchExecClick"), sender);
}

void TfrmAdrInline::spAKCopyMouseUp() {
    auto* menu = qobject_cast<QMenu*>(page_->Find(QStringLiteral("popPosMove")));
    auto* copy = Child<QWidget>(this, "spAKCopy");
    if (!menu || !copy) return;
    // The menu is shared with the page, so the dataset and the tag must be set before it is shown.
    page_->PosMoveDataSet = &qAdrK();
    SetTag(menu, 4);
    const QPoint at = copy->mapToGlobal(QPoint(0, copy->height()));
    page_->LastPopupPos = at;
    if (page_->ShowPopup) page_->ShowPopup(menu, at);
}

void TfrmAdrInline::spAKPrintClick() {
    TraceScope t(QStringLiteral("TfrmAdrInline.spAKPrintClick"));
    TZQuery& k = qAdrK();
    if (!k.Active()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on every way out, including an exception from the export.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } const restore;
    auto* pg = qobject_cast<TPageControl*>(page_->Find(QStringLiteral("pgMain")));
    const QString page = pg && pg->ActivePage() ? pg->ActivePage()->caption() : QString();
    TField* name = page_->qAdr().Active() && !page_->qAdr().IsEmpty()
                       ? page_->qAdr().FindField(QStringLiteral("Bezeichnung"))
                       : nullptr;
    const QString title = ContactFramePrintTitle(page, kontaktArtName_, name ? name->AsString() : QString());
    const QString file = TempDir + ContactFramePrintFileName(title) + QStringLiteral(".htm");
    ExportDataSetToHTML(k, title, file, VorlageDir);
    // the list holds private numbers
    if (QFile::exists(file)) QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    StartBrowser(file);
}

// Takes control codes, where Ctrl plus a letter gives its place in the alphabet: 1 is A, 4 is D,
// 14 is N, 18 is R and 19 is S. True means the key is used up, even if there was nothing to do.
bool TfrmAdrInline::FormUTF8KeyPress(QChar key) {
    TZQuery& k = qAdrK();
    switch (key.unicode()) {
        case 1:
        case 4:
            // never a delete here
            if (Editing(k)) k.Cancel();
            return true;
        case 14:
            if (!(TMainHost::instance() && TMainHost::instance()->ReadOnlyMode())) spAKNewClick();
            return true;
        case 18:
            if (k.Active()) k.Refresh();
            return true;
        case 19:
            spAKSaveClick();
            return true;
        default: return false;
    }
}

bool TfrmAdrInline::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Delete in the memo starts an edit, so the removed text can be saved
        if (key->key() == Qt::Key_Delete && watched == Child<QObject>(this, "DBMemoAdr1")) {
            TZQuery& k = qAdrK();
            if (k.Active() && !k.IsEmpty() && !Editing(k)) RunLogged([&k] { k.Edit(); });
        }
        QChar c = key->text().size() == 1 ? key->text().at(0) : QChar();
        // Ctrl+S, for example, gives S - A + 1 = 19 and so saves, whatever text the key event
        // carries.
        if ((key->modifiers() & Qt::ControlModifier) && key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z)
            c = QChar(char16_t(key->key() - Qt::Key_A + 1));
        bool used = false;
        RunLogged([&] { used = FormUTF8KeyPress(c); });
        // The control doesn't see a used key, so Ctrl+A cancels the edit here instead of selecting
        // the text.
        if (used) return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmAdrInline::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored, and need no new set-up.
    if (!event->spontaneous()) FormShow();
}

void TfrmAdrInline::FormShow() {
    const QString own = objectName();
    setObjectName(QStringLiteral("frmAdrInline_Lng"));
    TranslateDialog(this);
    setObjectName(own);
    FormlbChangeSetEvents(this);
    // Must follow the translation, since the label widths it measures depend on the texts.
    FormNeuberechnung();
}

void TfrmAdrInline::FormDestroy() {
    if (destroyed_) return;
    // Set before Post, so a second call does nothing even if the first one failed there.
    destroyed_ = true;
    TZQuery& k = rules_->qAdrK();
    if (Editing(k)) k.Post();
    if (!TableFile.isEmpty() && !kontaktArtName_.isEmpty()) SaveGridLayout(this, TableFile, TableSaveSort, ScreenPPI(this));
}

void TfrmAdrInline::FormNeuberechnung() {
    auto* det = Child<QWidget>(this, "panAdrDet1");
    auto* handbuch = Child<QWidget>(this, "dbedHandbuch11");
    auto* name = Child<QWidget>(this, "DBEdit124");
    auto* top = Child<QWidget>(this, "panTopAdrK");
    auto* main = Child<QWidget>(this, "panAdrKMain");
    if (!det || !handbuch || !name || !top || !main) return;
    ContactFrameLayoutIn in;
    // Mapped to the detail panel, because the edit may sit in a nested container and its own y
    // would then be relative to that.
    in.handbuchTop = handbuch->mapTo(det, QPoint(0, 0)).y();
    in.handbuchHeight = handbuch->height();
    in.topBarHeight = top->height();
    in.nameEditHeight = name->height();
    if (auto* l = Child<QWidget>(this, "lbAdrKBez")) in.nameLabelLeft = l->x();
    for (const char* n : {"lbAdrKBez", "lbAdrKName", "lbAdrKStr", "lbAdrKPlz", "lbAdrKLand", "lbAdrKINet", "lbAdrKKundNr",
                          "lbAdrKHandbuch"})
        in.leftLabelWidths << Width(this, n);
    // lbAdrKTel must stay first, as its width is read back below as value(0).
    for (const char* n : {"lbAdrKTel", "lbAdrKTel2", "lbAdrKMobil", "lbAdrKFax", "lbAdrKMail", "lbAdrKMail2", "lbAdrKGebDatum"})
        in.rightLabelWidths << Width(this, n);
    in.detailWidth = det->width();
    for (const char* n : {"chkAdrKLief", "chkAdrKHerst", "chkAdrKKunde", "chkAdrKProjekt", "chkAdrKPrivat", "chkAdrKGesperrt"})
        in.checkBoxWidths << Width(this, n);
    auto* fax = Child<QWidget>(this, "DBEdit131");
    auto* notes = Child<QWidget>(this, "Panel30");
    in.faxEditWidth = fax ? fax->width() : 0;
    in.nameEditWidth = name->width();
    in.notePanelWidth = notes ? notes->width() : 0;
    const ContactFrameLayoutOut out = ContactFrameLayout(in);
    // the grid layout places the controls; the heights and the label column follow the rule
    det->setMinimumHeight(out.detailHeight);
    main->setMinimumHeight(out.mainMinHeight);
    // Leaves 8 pixels between label and edit: with the edit at 120 and the label at 10, the label
    // gets 120 - 10 - 8 = 102.
    if (auto* l = Child<QLabel>(this, "lbAdrKBez")) l->setMinimumWidth(out.nameEditLeft - in.nameLabelLeft - 8);
    if (auto* l = Child<QLabel>(this, "lbAdrKTel")) l->setMinimumWidth(in.rightLabelWidths.value(0) + out.phoneEditSpacing - 8);
    if (notes) {
        notes->update();
        // A negative result means no new minimum, and the panel keeps the one it has.
        if (out.notePanelMinWidth >= 0) notes->setMinimumWidth(out.notePanelMinWidth);
    }
}

}  // namespace vorak
