#pragma once
// Reading and writing the main window's table file on a window built on the component
// model. Components the window lacks are skipped.
#include <QWidget>

#include "ui/formplace.h"
#include "ui/tablefile.h"

namespace vorak {

// The main window's fields the table file reads and writes.
struct TTableFileState {
    bool TableFileRead = false;  // guard: set by the first read
    TBounds SavedBounds;         // last bounds in normal state
    int SavedWindowState = wsNormal;
    bool BoundsRestorePending = false;
    QString TermConvName;
    TTerminalSettings Terminal;
};

// Runs once per state (guard TableFileRead). Toggles set Down/Checked and then call the
// handler registered under "<name>Click"; the calculator ends with "edExKursChange".
void ReadTableFile(QWidget* form, TTableFileState& state, const QString& fileName, bool tableSaveSort);
// The table-file step of the main window's destruction. The file is saved (with BOM)
// only when a value changed.
void WriteTableFile(QWidget* form, TTableFileState& state, const QString& fileName, bool tableSaveSort);

}  // namespace vorak
