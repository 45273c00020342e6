#pragma once
// "Alles Öffnen": the console page's button that reopens every list of the main window, also
// run by the transfer window after an import changed the database ("btnDebugOeffnenClick").
#include <QString>
#include <functional>

#include "foundation/uErrMessages.h"

class QWidget;

namespace vorak {

// What the reload needs of the main window's start-up: its background timer, the openers of
// the lists it starts itself and its log (the line of the reload, the window's error line).
struct TReloadHost {
    std::function<void(bool on)> timerSetEnabled;
    std::function<void(const QString& name)> openDataset;
    std::function<void()> openBauteil;
    std::function<void(const QString& text, TColor colour)> logMsg;
    std::function<void(const QString& text)> logError;
};

// Closes the lists, frees the kept windows, reconnects and opens the lists again.
void ReopenAll(QWidget* frm, const TReloadHost& host);
// The button on panTopDebug and the handler by name.
void WireReload(QWidget* frm, const TReloadHost& host);

}  // namespace vorak
