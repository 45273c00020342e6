#pragma once
// TfrmIntervall: the maintenance interval of a project or device, a count and a unit (days,
// weeks, months, years). The caller sets the interval text, shows the dialog and reads the
// text after OK; "&Löschen" closes it with the result No. Tests answer it through SetRunner.
#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vorak {

class TfrmIntervall : public QDialog {
public:
    // The results: OK, Cancel and No ("&Löschen").
    enum Result { Cancel = 0, OK = 1, No = 2 };
    explicit TfrmIntervall(QWidget* owner);
    ~TfrmIntervall() override;

    QString IntervalText;  // in before showing, out after OK

    // FormShow: the controls from the interval text; rbChange: OK only with a unit and a
    // count of at least 1; btnOKClick: the text from the controls.
    void FormShow();
    void rbChange();
    void btnOKClick();

    // Shows the dialog modally (through the runner when one is set) and returns its result.
    int Run();
    using Runner = std::function<int(TfrmIntervall&)>;
    static void SetRunner(Runner runner);

    QLineEdit* edAnzahl = nullptr;
    QRadioButton* rbTag = nullptr;
    QRadioButton* rbWoche = nullptr;
    QRadioButton* rbMonat = nullptr;
    QRadioButton* rbJahr = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnAbbruch = nullptr;
    QPushButton* btnDelete = nullptr;
};

// The dialog while it exists (frmIntervall).
TfrmIntervall* frmIntervall();

}  // namespace vorak
