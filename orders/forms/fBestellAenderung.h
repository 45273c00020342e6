#pragma once
// "Auftrag globale Änderungen": which values of the shown lines of an order (or of every
// shown line) the orders page changes at once. The window only collects the choice; the
// caller reads Result() after it closes.
#include <QDialog>

#include "orders/bestellaenderung.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorak {

class TDateEdit;
class TStatusButton;

class TfrmBestellAenderung : public QDialog {
public:
    explicit TfrmBestellAenderung(QWidget* owner = nullptr);
    ~TfrmBestellAenderung() override;

    static constexpr int HelpContext = 3000;
    int Status = 0;

    void SetStartWerte(int status, bool archiv, const QString& auftrag);
    void spBestClick(QObject* sender);
    void chkAendClick();
    BestellAenderungResult Result() const;

    QCheckBox *chkAendStatus, *chkAendArchiv, *chkArchiv, *chkAendAuftrag, *chkAendTermin1, *chkAendTermin2,
        *chkAendFracht, *chkAendBemerkung, *chkAlleSichtbare;
    QLineEdit *edAuftrag, *edFracht, *edBemerkung;
    TDateEdit *edTermin1, *edTermin2;
    QPushButton *btnOK, *btnCancel;
    QLabel* Label1;

private:
    TStatusButton* buttons_[7] = {};
};

}  // namespace vorak
