#pragma once
// Run-time caption editing: a Shift+Alt double click on a label, group box, data-aware check
// box or the active tab of a page control opens a small dialog with its caption (and, for a
// control bound to a field, the field's display label). The new text shows at once, is
// stored in table translate under "<window>.<control>" (and "<window>.<field>") so that it
// is applied whenever the window is made, and goes into the second language file when there
// is one. InstallCaptionEditor sets the hook of FormlbChangeSetEvents.
#include <QObject>
#include <QPointer>
#include <functional>

#include "ui/captionedit_rules.h"

class QWidget;

namespace vorak {

class TField;

class TCaptionEditor : public QObject {
    Q_OBJECT
public:
    // mainWindow owns the editor and the dialogs it opens.
    explicit TCaptionEditor(QWidget* mainWindow);

    // TfrmMain.FormlbChangeSetEvents: the directly owned labels, group boxes, data-aware
    // check boxes and page controls of form get the release handler (once each).
    void SetEvents(QWidget* form);
    // TfrmMain.lbMouseUp for a release over sender.
    void lbMouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, bool systemDoubleClick);

    // Run after an edit (the main window's layout recalculation).
    std::function<void()> AfterEdit;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Edit(QWidget* control);
    QPointer<QWidget> main_;
    TDoubleReleaseDetector clicks_;
    QPointer<QObject> systemDouble_;
};

// The field a control shows: a label's data-aware buddy's, or a data-aware check box's own.
TField* CaptionBoundField(QWidget* control);
// The name a field has as a component of its window: its dataset's name and the field name.
QString FieldComponentName(const TField* field);
// Stores text as Current of the row key (SWTyp 1) of table translate on the program's
// connection: appended when missing, else edited.
void StoreCaptionText(const QString& key, const QString& text);

// Installs the editor as the hook of FormlbChangeSetEvents; returns it (owned by mainWindow).
TCaptionEditor* InstallCaptionEditor(QWidget* mainWindow);

}  // namespace vorak
