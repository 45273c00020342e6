#pragma once
// A small calculator for the parts page's "Taschenrechner" buttons: the value edit edValue
// (preset by the caller), "=" (btnEquals) evaluates it as a number entry (arithmetic such as
// "12*3+4"), "C" (btnClear) empties it. The result is shown only; nothing is written.
//
//   TfrmCalcDialog dlg(owner);
//   dlg.SetValue(menge);
//   CalcDialogExecSeam()(dlg);
#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace vorak {

class TfrmCalcDialog : public QDialog {
public:
    explicit TfrmCalcDialog(QWidget* owner = nullptr);
    void SetValue(double v);
    QString Text() const;
    // "=": the entry evaluated; an entry that is no number stays as it is.
    void btnEqualsClick();
    void btnClearClick();

    QLineEdit* edValue;
    QPushButton* btnEquals;
    QPushButton* btnClear;
};

// How the dialog is shown modally (tests drive it instead).
std::function<void(TfrmCalcDialog&)>& CalcDialogExecSeam();

}  // namespace vorak
