#pragma once
// TfrmTermParam "Terminal Parameter": the terminal's port, baud rate (one of the list or
// "andere" with its own number), parity and stop bits. OK only with all four chosen.
#include <QDialog>
#include <QStringList>
#include <functional>

#include "ui/tablefile.h"

class QLineEdit;
class QPushButton;

namespace vorak {

class TRadioGroup;
class TSpeedButton;

class TfrmTermParam : public QDialog {
    Q_OBJECT
public:
    // ports: the serial devices present (full paths), in the list's order.
    TfrmTermParam(QWidget* parent, const QStringList& ports);
    // Preselects the settings: the port by name, the baud rate by its text or "andere".
    void SetSettings(const TTerminalSettings& s);
    // The chosen settings (115200 for a baud text that is no integer).
    TTerminalSettings Settings() const;
    void UpdateOK();

    // The serial devices: /dev/ttyS*, /dev/ttyUSB*, /dev/ttyAM*, /dev/ttyACM*, each group in
    // directory order.
    static QStringList SerialPorts();
    // Shows the dialog modally (tests replace it); true on OK.
    static std::function<bool(TfrmTermParam&)>& Runner();

    TRadioGroup* rgrpPort;
    TRadioGroup* rgrpBaud;
    TRadioGroup* rgrpParity;
    TRadioGroup* rgrpStopBits;
    QLineEdit* edBaud;
    TSpeedButton* spRefreshCOM;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void BaudChanged();
};

}  // namespace vorak
