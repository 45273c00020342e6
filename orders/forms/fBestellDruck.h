#pragma once
// "Bestellschein drucken": before an order form is printed, the supplier, one order number
// or all, and whether the printed open lines get a due date and the state "bestellt". The
// print reads Result() after the window closes; the window changes no data.
#include <QDialog>
#include <functional>

#include "orders/bestelldruck.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace vorak {

class TDateEdit;
class TZConnection;

class TfrmBestellDruck : public QDialog {
public:
    TfrmBestellDruck(QWidget* owner, TZConnection& conn);
    ~TfrmBestellDruck() override;

    void cboLiefChange();
    void edDateTerminChange();
    // The date of a date edit as a day number; 0.0 when it cannot be read.
    static double GetDateTermin(const TDateEdit* edit);
    BestellDruckResult Result() const;
    QString TemplateFile;  // the template's full name, set by the caller

    QLabel *lbFormular, *lbForm;
    QComboBox *cboLief, *cboAuftrag;
    QCheckBox *chkSetTermin, *chkSetStatusB;
    TDateEdit* edDateTermin;
    QPushButton *btnOK, *btnCancel;

private:
    TZConnection& conn_;
};

// How the order-form print shows the dialog (default: exec); tests answer it here.
std::function<int(TfrmBestellDruck&)>& BestellDruckExecSeam();

}  // namespace vorak
