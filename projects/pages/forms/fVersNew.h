#pragma once
// TfrmVersNew, "Neue Version": the name, version, revision, editor and date of a new version,
// beside the last version and revision. OK is enabled while name and version hold text.
#include <QDialog>
#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorak {

class TfrmVersNew : public QDialog {
public:
    explicit TfrmVersNew(QWidget* owner);
    // TfrmVersNew.edChange: the empty one of name and version in the warning colour, OK only
    // with both.
    void edChange();

    QLabel* lbMsg;
    QLineEdit *edBezeichnung, *edVersion, *edRevision, *edBearbeiter, *edVersionOld, *edRevisionOld;
    QDateEdit* edDatum;
    QPushButton *btnOK, *btnCancel;
    int HelpContext = 2200;
};

// How the window is shown (tests answer it).
std::function<int(TfrmVersNew&)>& VersNewExecSeam();

}  // namespace vorak
