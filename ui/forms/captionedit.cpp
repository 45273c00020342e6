/*
 * Turns mouse releases on hooked controls into caption edits. SetEvents installs the editor as
 * event filter, eventFilter narrows the events to releases on the control itself, and lbMouseUp
 * tests the protection level, the skip list, the double click and the modifiers before Edit opens
 * the dialog. An accepted text goes to the screen first, then to table translate, then to the
 * language file. The filter returns false on every path, so the controls still handle their own
 * clicks.
 */
#include "ui/forms/captionedit.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/KvUtilK.h"
#include "foundation/configvalues.h"
#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"
#include "ui/components.h"
#include "ui/deletepolicy.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/fTranslate.h"
#include "ui/translate.h"

namespace vorak {

namespace {

// Dynamic property set on a control once its filter is installed; a repeated SetEvents on the same
// window skips it.
constexpr const char* kHooked = "CaptionEditHooked";

// Asked when hooking and again in lbMouseUp, which is public and may get a sender that SetEvents
// never saw.
bool IsEditableKind(const QObject* o) {
    return qobject_cast<const QLabel*>(o) || qobject_cast<const QGroupBox*>(o) ||
           qobject_cast<const TDBCheckBox*>(o) || qobject_cast<const QTabWidget*>(o);
}

// The first window among the control's parents.
QWidget* OwningForm(QWidget* control) {
    // The walk starts at the parent, so a control that is itself a window is not its own owner.
    // Without a window above it the result is null, and Edit then builds the key with an empty
    // window name.
    for (QWidget* p = control ? control->parentWidget() : nullptr; p; p = p->parentWidget())
        if (p->isWindow()) return p;
    return nullptr;
}

// Serves only the dialog's label text. Kinds not listed give their meta-object name without the
// namespace, so "vorak::TPanel" becomes "TPanel".
QString ClassNameOf(const QWidget* w) {
    if (qobject_cast<const TTabSheet*>(w)) return QStringLiteral("TTabSheet");
    if (qobject_cast<const TDBCheckBox*>(w)) return QStringLiteral("TDBCheckBox");
    if (qobject_cast<const QGroupBox*>(w)) return QStringLiteral("TGroupBox");
    if (qobject_cast<const QLabel*>(w)) return QStringLiteral("TLabel");
    return QString::fromLatin1(w->metaObject()->className()).section(QStringLiteral("::"), -1);
}

}  // namespace

// A control that is no label leaves buddy null, and qobject_cast of null is null, so it falls
// through to nullptr just like a label without a data-aware buddy.
TField* CaptionBoundField(QWidget* control) {
    if (auto* chk = qobject_cast<TDBCheckBox*>(control)) return chk->Field();
    auto* lb = qobject_cast<QLabel*>(control);
    QWidget* buddy = lb ? lb->buddy() : nullptr;
    if (auto* e = qobject_cast<TDBEdit*>(buddy)) return e->Field();
    if (auto* c = qobject_cast<TDBComboBox*>(buddy)) return c->Field();
    if (auto* m = qobject_cast<TDBMemo*>(buddy)) return m->Field();
    if (auto* c = qobject_cast<TDBCheckBox*>(buddy)) return c->Field();
    return nullptr;
}

// The parts are joined without a separator: dataset "qryA" and field "Name" give "qryAName". A
// field without a dataset gives its bare name, a null field an empty string.
QString FieldComponentName(const TField* field) {
    if (!field) return {};
    return (field->DataSet() ? field->DataSet()->Name() : QString()) + field->FieldName();
}

void StoreCaptionText(const QString& key, const QString& text) {
    std::unique_ptr<TZQuery> q(CreateQuery(&DB()));
    q->SQL().SetText(QStringLiteral("SELECT * FROM translate WHERE SWTyp=1 AND BezName=:Bez"));
    q->ParamByName(QStringLiteral("Bez"))->SetAsString(key);
    q->Open();
    // SELECT * names no column, so a table lacking Current still opens; FindField then gives null
    // and nothing is written.
    if (TField* current = q->FindField(QStringLiteral("Current"))) {
        if (q->IsEmpty()) {
            q->Append();
            q->FieldByName(QStringLiteral("SWTyp"))->SetAsInteger(1);
            q->FieldByName(QStringLiteral("BezName"))->SetAsString(key);
        } else {
            q->Edit();
        }
        current->SetAsString(text);
        q->Post();
        RefreshTranslateEditor();
    }
    q->Close();
}

TCaptionEditor::TCaptionEditor(QWidget* mainWindow) : QObject(mainWindow), main_(mainWindow) {
    setObjectName(QStringLiteral("CaptionEditor"));
}

void TCaptionEditor::SetEvents(QWidget* form) {
    if (!form) return;
    std::vector<QObject*> owned = OwnedComponents(form);
    // A form that reports no owned components has all widgets below it examined instead.
    if (owned.empty())
        for (QWidget* w : form->findChildren<QWidget*>()) owned.push_back(w);
    for (QObject* o : owned) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !IsEditableKind(w) || w->property(kHooked).toBool()) continue;
        w->setProperty(kHooked, true);
        w->installEventFilter(this);
        // the clicks on a page control's tabs reach its tab bar
        if (auto* pages = qobject_cast<QTabWidget*>(w)) pages->tabBar()->installEventFilter(this);
    }
}

bool TCaptionEditor::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick) return false;
    // only a release on the control itself: one on a child reaches its parents too
    if (qobject_cast<QTabWidget*>(watched)) return false;  // its tabs are its tab bar's
    // Both casts hold because SetEvents installs the filter on widgets only and the test above
    // lets only mouse events through.
    auto* w = static_cast<QWidget*>(watched);
    if (w->childAt(static_cast<QMouseEvent*>(event)->position().toPoint())) return false;
    // A release on a tab bar is reported as one on its page control, so the skip list is compared
    // with the page control's object name.
    QObject* control = watched;
    if (auto* bar = qobject_cast<QTabBar*>(watched))
        if (auto* pages = qobject_cast<QTabWidget*>(bar->parentWidget())) control = pages;
    // Qt sends press, release, double click, release. The double click is only noted here; the
    // release after it on the same control picks the mark up as systemDouble.
    if (t == QEvent::MouseButtonDblClick) {
        systemDouble_ = control;
        return false;
    }
    auto* me = static_cast<QMouseEvent*>(event);
    const bool systemDouble = systemDouble_ == control;
    systemDouble_ = nullptr;
    RunReported(control, [&] { lbMouseUp(control, me->button(), me->modifiers(), systemDouble); });
    return false;
}

void TCaptionEditor::lbMouseUp(QObject* sender, Qt::MouseButton, Qt::KeyboardModifiers modifiers,
                               bool systemDoubleClick) {
    // The button is not looked at, so a release of any mouse button counts.
    if (!sender || DeleteProtectionLevel() == 1 || CaptionEditSkipped().contains(sender->objectName())) return;
    // Called before the modifiers are tested, so the detector also sees releases made without the
    // keys held.
    const bool doubleClick = clicks_.Release(systemDoubleClick);
    if (!doubleClick || !IsCaptionEditModifiers(modifiers) || !IsEditableKind(sender)) return;
    auto* control = qobject_cast<QWidget*>(sender);
    // The edit concerns the active page; a page control without pages gives null and no dialog
    // opens.
    if (auto* pages = qobject_cast<QTabWidget*>(control)) control = pages->currentWidget();
    if (control) Edit(control);
}

void TCaptionEditor::Edit(QWidget* control) {
    TraceScope trace(QStringLiteral("TfrmMain.lbMouseUp"));
    // The dialog, the table and the language file hold the escaped form; only the text set on the
    // control is unescaped again.
    const QString caption = LangEscape(ComponentCaption(control));
    QWidget* form = OwningForm(control);
    const QString key = CaptionKey(form ? form->objectName() : QString(), control->objectName());
    TField* field = CaptionBoundField(control);
    const QString fieldKey =
        field ? CaptionKey(form ? form->objectName() : QString(), FieldComponentName(field)) : QString();

    auto dlg = std::make_unique<TfrmEdit>(main_);
    dlg->setProperty("HelpContext", 9850);
    dlg->setWindowTitle(key);
    dlg->lb1->setText(QStringLiteral("Change caption from ") + ClassNameOf(control));
    dlg->ed1->setEditText(caption);
    if (field) {
        dlg->lb2->setVisible(true);
        dlg->ed2->setVisible(true);
        dlg->lb2->setText(QStringLiteral("Change caption from field ") + FieldComponentName(field));
        dlg->ed2->setEditText(field->DisplayLabel());
    }
    const bool ok = dlg->exec() == QDialog::Accepted;
    // Both texts are read before dlg.reset() destroys the edits that hold them.
    const QString text1 = dlg->ed1->currentText(), text2 = dlg->ed2->currentText();
    dlg.reset();
    if (ok) {
        // the screen shows the new text even when storing it fails
        SetComponentCaption(control, LangUnescape(text1));
        StoreCaptionText(key, text1);
        if (field) {
            StoreCaptionText(fieldKey, text2);
            field->SetDisplayLabel(text2);
        }
        if (!LanguageFileName2.isEmpty() && QFileInfo(LanguageFileName2).isFile()) {
            TStringListUTF8 lang;
            lang.LoadFromFile(LanguageFileName2);
            lang.SetValues(key, text1);
            if (field) lang.SetValues(fieldKey, text2);
            lang.SaveToFile(LanguageFileName2);
        }
    }
    // Runs after a cancelled dialog too.
    if (AfterEdit) AfterEdit();
}

TCaptionEditor* InstallCaptionEditor(QWidget* mainWindow) {
    auto* editor = new TCaptionEditor(mainWindow);
    // The hook can outlive the editor, which goes with the main window; the weak pointer then
    // turns it into a no-op.
    QPointer<TCaptionEditor> weak(editor);
    SetCaptionEditHook([weak](QWidget* form) {
        if (weak) weak->SetEvents(form);
    });
    return editor;
}

}  // namespace vorak
