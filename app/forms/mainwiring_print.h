#pragma once
// The HTML prints of the main window: the page-list print of every print button, the grid
// menu's "Drucken" and Ctrl+P (spPrintClick), the right button's popups popHP and popBInfo,
// the print flags, the single-record templates and the special templates of popHP.
#include <QString>

#include "exchange/htmlprint_data.h"

namespace vorak {

class TDataSet;
class TfrmMain;

void WirePrinting(TfrmMain* frm);

// Shared by the print units of the window.
namespace print {
TDataSet* Dataset(TfrmMain* frm, const QString& name);
TDataSet* FindQuery(TfrmMain* frm, QObject* sender);  // nullptr when none (no exception)
// The environment of a list print; the file is opened through open (default: browser or
// default application).
ListPrintEnv Env(TfrmMain* frm);
void OpenPrinted(const QString& file, bool html);
void PostPending(TDataSet* ds);
// The special print of a popHP entry (Caption, Hint = template file, the kind's dataset).
void mnHPrintSonderClick(TfrmMain* frm, QObject* sender);
}  // namespace print

}  // namespace vorak
