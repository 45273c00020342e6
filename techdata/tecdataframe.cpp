/*
 * Keeps a process-wide pointer to the installed frame, with a shared do-nothing frame as the
 * fallback.
 */
#include "techdata/tecdataframe.h"

namespace vorak {

namespace {
TTecDataShowFrame* installed = nullptr;
}

QString TecDataFrameName(const QString& showName) { return QStringLiteral("frmTecDataShowInline_") + showName; }

TTecDataShowFrame& TecDataBVariFrame() {
    static TTecDataShowFrame none;
    return installed ? *installed : none;
}

// Only the bare pointer is kept: pass nullptr before the installed frame is destroyed.
void SetTecDataBVariFrame(TTecDataShowFrame* frame) { installed = frame; }

}  // namespace vorak
