#pragma once
// The HTML prints of the main window: the page-list print of every print button, the grid
// menu's "Drucken" and Ctrl+P (spPrintClick), the right button's popups popHP and popBInfo,
// the print flags, the single-record templates and the special templates of popHP. Logic in
// exchange/htmlprint.h and exchange/htmlprint_data.h.
//
//   WirePrinting(mainWindow, {findQuery, projectId, boxInfoDefault, dateFormat});
#include <QString>
#include <functional>

#include "exchange/htmlprint_data.h"

class QObject;
class QWidget;

namespace vorak {

class TDataSet;

// What the prints need of the main window beyond its components, its log and its read-only
// mode (those come through TMainHost and the form's children).
struct TPrintHost {
    // The page dataset of a control (for a menu item: of the active control); may throw when
    // none belongs to it.
    std::function<TDataSet*(QObject*)> findQuery;
    // The base project of the current project record (0 for none).
    std::function<qint64()> projectId;
    // The default information text of box entries (the box label is offered with it).
    std::function<QString()> boxInfoDefault;
    // The date format setting ($DATE$; empty: the system's).
    std::function<QString()> dateFormat;
};

void WirePrinting(QWidget* form, const TPrintHost& host);

// Shared by the print units of the window.
namespace print {
TDataSet* Dataset(QWidget* form, const QString& name);
TDataSet* FindQuery(const TPrintHost& host, QObject* sender);  // nullptr when none (no exception)
// The environment of a list print; the file is opened through open (default: browser or
// default application).
ListPrintEnv Env(QWidget* form, const TPrintHost& host);
PrintClock ClockOf(const TPrintHost& host);
void OpenPrinted(const QString& file, bool html);
void PostPending(TDataSet* ds);
// Locates ID = id and centres the row in its grid.
void LocateAndCentre(TDataSet* ds, qint64 id);
// The special print of a popHP entry (Caption, Hint = template file, the kind's dataset).
void mnHPrintSonderClick(QWidget* form, const TPrintHost& host, QObject* sender);
}  // namespace print

}  // namespace vorak
