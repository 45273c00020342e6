#pragma once
// "Telefon Parameter": how the phone buttons dial (modem on a serial port or an external
// program) and the settings of both ways.
//
//   TfrmTelParam d(owner);
//   d.SetSettings(page->Tel);
//   if (d.exec() == QDialog::Accepted) page->Tel = d.Settings();
#include <QDialog>

#include "orders/telefon.h"

class QLineEdit;
class QPushButton;
class QLabel;

namespace vorak {

class TRadioGroup;
class TPageControl;
class TTabSheet;

class TfrmTelParam : public QDialog {
public:
    explicit TfrmTelParam(QWidget* owner);
    ~TfrmTelParam() override;

    // Fills the controls; a dialling kind outside the list is clamped to it.
    void SetSettings(const TelSettings& s);
    TelSettings Settings() const;

    void FormShow();
    void rgrpAuswahlClick();
    void edPortChange();
    void lbEXE1DblClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TRadioGroup* rgrpAuswahl_ = nullptr;
    TPageControl* pgAuswahl_ = nullptr;
    TTabSheet* tabModem_ = nullptr;
    TTabSheet* tabEXE_ = nullptr;
    QLineEdit* edPort_ = nullptr;
    QLineEdit* edATInit_ = nullptr;
    QLineEdit* edDialPrefix_ = nullptr;
    QLineEdit* edEXE_ = nullptr;
    QLineEdit* edExeParam_ = nullptr;
    QLabel* lbEXE1_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};

}  // namespace vorak
