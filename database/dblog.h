#pragma once
// Log and level seam of the database layer. Database code writes its log lines through
// dblog::Write (kind 0 log list and day file, 1 list only, 2 file only; colour 0 none).
// The program routes the sink to the process log writer; tests install a capture.
// DebugMode is the trace level ([Debug] Mode) as the database code sees it.
#include <QString>
#include <functional>

namespace vorak::dblog {

using Sink = std::function<void(const QString& text, int kind, int colour)>;

void SetSink(Sink sink);  // empty sink: lines go to the process log writer
Sink CurrentSink();       // the installed sink (empty when none)
void Write(const QString& text, int kind = 0, int colour = 0);

int DebugMode();
void SetDebugMode(int mode);

}  // namespace vorak::dblog
