#pragma once
// "Bestellschein drucken": before an order form is printed the user chooses the supplier,
// optionally one order number, and whether the printed lines get a due date and the status
// "bestellt". The caller reads the choices after OK.
#include <QDateTime>
#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorak {

class TZConnection;

class TfrmBestellDruck : public QDialog {
    Q_OBJECT
public:
    TfrmBestellDruck(TZConnection& db, QWidget* owner);

    // The date typed into edDateTermin (month names of the locale accepted); invalid when
    // it cannot be read.
    QDateTime GetDateTermin() const;
    qint64 SupplierID() const;        // the address ID of the chosen supplier, 0 when none
    bool AllOrders() const;           // "*" chosen
    QString OrderNumber() const;      // the chosen order number (cboAuftrag's text)
    bool SetTermin() const;
    bool SetStatus() const;
    QString DateText() const;
    QString TemplateFile;             // the template's full name, set by the caller

    QLabel* lbForm = nullptr;
    QComboBox* cboLief = nullptr;
    QComboBox* cboAuftrag = nullptr;
    QCheckBox* chkSetTermin = nullptr;
    QCheckBox* chkSetStatusB = nullptr;
    QLineEdit* edDateTermin = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    void cboLiefChange();
    void edDateTerminChange();

private:
    void FillSuppliers();
    TZConnection& db_;
};

// How the print shows the dialog (default: exec); tests answer it here.
std::function<int(TfrmBestellDruck&)>& BestellDruckExecSeam();
// The date of a text with the locale's long and short month names replaced by numbers.
QDateTime ParseTerminDate(const QString& text);

}  // namespace vorak
