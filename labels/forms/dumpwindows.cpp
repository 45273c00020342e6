/*
 * Registers, under the scanner's class name, a factory that builds a new window.
 */
#include "labels/forms/dumpwindows.h"

#include "labels/forms/fScaner.h"
#include "ui/langfiles.h"

namespace vorak {

void RegisterLabelsDumpWindows() {
    RegisterLangDumpWindow(QStringLiteral("TfrmScaner"), [](QWidget* o) { return new TfrmScaner(o); });
}

}  // namespace vorak
