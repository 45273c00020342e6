/*
 * Hands out the registered frame or a shared do-nothing one, so callers need no null check.
 */
#include "parts/tecdataframe.h"

namespace vorak {

namespace {
TfrmTecDataShowInline* installed = nullptr;
}

TfrmTecDataShowInline& TecDataBVariFrame() {
    static TfrmTecDataShowInline none;
    return installed ? *installed : none;
}

void SetTecDataBVariFrame(TfrmTecDataShowInline* frame) { installed = frame; }

}  // namespace vorak
