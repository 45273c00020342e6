#pragma once
// The program's own command codes ("Vorak:" + command, printed from the log page's menu): the
// grammar of a command and the action it asks for on the page that shows. Pure: the caller
// gives the page state and carries the action out by pressing the page's own buttons.
//
//   const ScanCommand c = ParseScanCommand(QStringLiteral("F2>-1"));   // stock, amount -1
//   const ScanCommandAction a = DecideScanCommand(c, state);           // minus on the variant
#include <QString>

namespace vorak {

struct ScanCommand {
    enum Kind { None, Stock, ProjectBooking, PositionStatus, DeviceStatus, HistoryStatus, OrderQuantity, Delivered, Stored };
    Kind kind = None;
    int amount = 0;       // Stock: signed, never 0
    int status = 0;       // the status digit
    bool newEntry = false;  // HistoryStatus: "N", a new entry
};

// The command text after "Vorak:" (case-sensitive). "F4" with anything else after it only takes
// the ordered quantity over (OrderQuantity); a malformed command is None.
ScanCommand ParseScanCommand(const QString& command);

// What the main window shows when a command arrives.
struct ScanCommandState {
    bool readOnly = false;         // read-only mode or qBestell read-only
    bool modalOpen = false;        // a dialog is open: nothing behind it is pressed
    QString mainPage;              // pgMain's sheet
    QString partsSubPage;          // pgBauteil's sheet
    QString projectMain;           // pgProjMain's sheet: tabPProjekt, tabPGeraet, tabPEinzelgeraet
    QString projectSub;            // pgProjekt's sheet (tabPPos, tabPHistorie, …)
    QString deviceSub;             // pgGeraet's sheet (tabPGPos, tabPGHistorie, …)
    QString devicePosSub;          // the device positions' own sheet (tabPGPPos)
};

struct ScanCommandAction {
    enum Kind {
        Nothing,
        VariantStock,    // edLagerMani + btnLagerManiP/M
        StockRowStock,   // edKisteMani + btnKisteManiP/M
        BookPosition,    // mnPPBuchen on the project positions, then the next position
        SetPositionStatus,
        SetDeviceStatus,
        ProjectHistory,  // pgProjekt → tabPHistorie, qHist1, spHNew1
        DeviceHistory,   // pgGeraet → tabPGHistorie, qHist2, spHNew2
        SingleDeviceHistory,  // pgProjektEinzel → tabPEHistorie, qHist3, spHNew3
        OrderQuantity,   // dbedBestellMenge1DblClick only
        OrderDelivered,  // … then btnBestellLiefBuch
        OrderStored      // … then btnBestellLagerBuch
    };
    Kind kind = Nothing;
    int amount = 0;   // without sign
    bool plus = true;
    int status = 0;
    bool newEntry = false;
};

ScanCommandAction DecideScanCommand(const ScanCommand& command, const ScanCommandState& state);

}  // namespace vorak
