#pragma once
// Scans on the main window: the routines "Calc2DScan" and "Calc1DScan" that the search
// timer's scan bit calls (they take the window property "ScanBuffer", clear it and decode the
// copy; "ScanAccepted" tells the timer whether the 2D decoding took the scan), the scan list
// window and the ports of the pages the window has.
#include <QString>
#include <functional>
#include <memory>

namespace vorak {

class ScanCommandHost;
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

// The host of the command codes (labels/forms/scancommand_form.h) on the main window.
std::unique_ptr<ScanCommandHost> MakeScanCommandHost(TfrmMain* frm);

}  // namespace vorak
