#pragma once
// "Status": the options of importing a distributor's order basket (new status, archive
// flag, order number, the order number matched against, the supplier). The import reads
// Result() after the window closes; the window changes no data.
#include <QDialog>

#include "orders/importstatus.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorak {

class TfrmStatus : public QDialog {
public:
    explicit TfrmStatus(QWidget* owner = nullptr);
    ~TfrmStatus() override;

    static constexpr int HelpContext = 3000;

    void rGrpClick();
    void chkAuftragClick();
    void chkAuftragFClick();
    void chkAendArchivClick();
    // The chosen item of rGrp (-1 none).
    int ItemIndex() const;
    StatusImportResult Result() const;

    QLabel* Panel1;
    QGroupBox* rGrp;
    QButtonGroup* rGrpItems;
    QCheckBox *chkAendArchiv, *chkArchiv, *chkAuftrag, *chkAuftragF;
    QLineEdit *edAuftrag, *edAuftragF;
    QLabel* lbAdrLief;
    QComboBox* cboAdrLief;
    QPushButton* btnOK;
};

}  // namespace vorak
