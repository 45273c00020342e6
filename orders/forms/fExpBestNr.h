#pragma once
// "Export Bestellnummern": the order numbers and packs of one supplier's open order lines
// as text lines to copy; lines that had no supplier choice get the one they were listed
// with. The walk and the statements are in orders/supplierexport.h.
#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace vorak {

class TZConnection;
class TZReadOnlyQuery;

class TfrmExpBestNr : public QDialog {
public:
    TfrmExpBestNr(QWidget* owner, TZConnection& conn);
    ~TfrmExpBestNr() override;

    void cboLiefChange();
    void btnErzeugeClick();
    void btnCopyClick();

    // Set by the orders page: the order list refreshed on its line (only while it is open),
    // and the first line without order number or packs shown there (filters removed).
    std::function<void()> RefreshOrders;
    std::function<void(qint64 id)> ShowMissingLine;

    bool UseLiefChanged() const { return useLiefChanged_; }
    qint64 FirstMissingID() const { return firstMissingId_; }

    QWidget* Panel1;
    QComboBox *cboLief, *cboTrenn, *cboAuftrag;
    QPushButton *btnErzeuge, *btnClose, *btnCopy;
    QCheckBox *chkInfo2, *chkAnfz, *chkInfo1, *chkLief12Vorwahl;
    QPlainTextEdit* memList;

protected:
    void showEvent(QShowEvent* e) override;

private:
    TZConnection& conn_;
    std::unique_ptr<TZReadOnlyQuery> q_;
    bool useLiefChanged_ = false;
    qint64 firstMissingId_ = 0;
};

}  // namespace vorak
