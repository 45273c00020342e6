#pragma once
// The program's own command codes on the main window: the executor that a scanned "Vorak:" code
// reaches (it presses the page's own buttons, so their checks, questions and transactions apply
// unchanged) and the log page's menu pop2DVorak that prints the codes.
//
//   WireScanCommands(frm, std::make_unique<MainScanCommandHost>(frm));  // the main window's wiring
//   RunScanCommand(frm, QStringLiteral("F2>-1"));                        // a scanned stock code
#include <QString>
#include <functional>
#include <memory>

class QObject;

namespace vorak {

// What the command codes need of the main window.
class ScanCommandHost {
public:
    virtual ~ScanCommandHost() = default;
    virtual bool ReadOnlyMode() const = 0;
    virtual void LogMsg(const QString& text, int colour) = 0;
    // The orders page's take-over of the delivered quantity (its quantity field's double click).
    virtual void OrderQuantityTakeOver() = 0;
    virtual void ShowHelp(int context) = 0;
};

// pop2DVorak with the codes to print and spEx2DVorakClick, registered on form (which owns host
// from then on).
void WireScanCommands(QObject* form, std::unique_ptr<ScanCommandHost> host);
// Carries out a scanned command (the text after "Vorak:") on the page that shows, by pressing
// that page's buttons; nothing before WireScanCommands.
void RunScanCommand(QObject* form, const QString& command);
// Where pop2DVorak's items send their code and caption (tests); none: the label printer.
void SetCommandCodePrinter(std::function<bool(const QString& code, const QString& text)> printer);

}  // namespace vorak
