#pragma once
// Dialog with one or two labelled text fields (the second pair hidden until a caller
// shows it); the text fields are editable combo boxes that can carry proposals.
#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace vorak {

class TfrmEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEdit(QWidget* owner = nullptr);

    QLabel* lb1;
    QComboBox* ed1;
    QLabel* lb2;
    QComboBox* ed2;
    QWidget* panBtn;
    QPushButton* btnOK;
    QPushButton* btnAbbruch;

protected:
    void showEvent(QShowEvent* event) override;
};

// The texts of a small dialog at its creation: its named children become its components,
// then the first and the second language file and the rows of table translate (over the
// program's connection, when it is connected) are applied, and run-time caption editing
// is hooked in (FormlbChangeSetEvents).
void TranslateDialog(QWidget* form);

// TfrmMain.FormlbChangeSetEvents: gives the labels, group boxes, data-aware check boxes and
// page controls of form the caption-editing mouse handler. The main window installs
// TCaptionEditor (ui/forms/captionedit.h) with SetCaptionEditHook at its creation; without
// it (tests of single windows) nothing happens.
void FormlbChangeSetEvents(QWidget* form);
void SetCaptionEditHook(std::function<void(QWidget*)> hook);

}  // namespace vorak
