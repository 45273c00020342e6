#pragma once
// Scans on the main window: the routines "Calc2DScan" and "Calc1DScan" that the search
// timer's scan bit calls (they take the window property "ScanBuffer", clear it and decode the
// copy; "ScanAccepted" tells the timer whether the 2D decoding took the scan), the scan list
// window, the ports of the pages the window has, and "mnLGBarcDruckClick" (the record's 2D
// part code as a label).
#include <QString>
#include <functional>

namespace vorak {

class ScanRoutes;
class TDataSet;
class TfrmMain;

void WireScan(TfrmMain* frm);
// The scan routes of a wired window (nullptr before WireScan).
ScanRoutes* MainScanRoutes(const TfrmMain* frm);
// The object name of the sheet a page control shows ("" when none).
QString ActiveSheetName(TfrmMain* frm, const char* pageControl);
// The 2D part code of the record the window shows (no dataset, no fixed elements).
QString MainPartCode(TfrmMain* frm, bool withFixed, TDataSet* given = nullptr);
// Where "Drucke 2D Barcode" sends its code (tests); none: the label printer.
void SetPartCodePrinter(std::function<bool(const QString& code, const QString& text)> printer);

// The command codes (mainwiring_scan_commands.cpp): pop2DVorak with the codes to print and
// spEx2DVorakClick; RunScanCommand carries out a scanned command (the text after "Vorak:") on the
// page that shows, by pressing that page's buttons.
void WireScanCommands(TfrmMain* frm);
void RunScanCommand(TfrmMain* frm, const QString& command);
// Where pop2DVorak's items send their code and caption (tests); none: the label printer.
void SetCommandCodePrinter(std::function<bool(const QString& code, const QString& text)> printer);

}  // namespace vorak
