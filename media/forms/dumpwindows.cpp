/*
 * Registers one factory per window name for the text dump; each lambda builds its window under the
 * owner it is given, the last two through MadeBesideOpen with frmMP3Aend or frmBildSize as its
 * first argument.
 */
#include "media/forms/dumpwindows.h"

#include "database/connection.h"
#include "media/forms/fBild.h"
#include "media/forms/fBildSize.h"
#include "media/forms/fMP3Aend.h"
#include "ui/forms/langdump.h"
#include "ui/langfiles.h"

namespace vorak {

void RegisterMediaDumpWindows() {
    RegisterLangDumpWindow(QStringLiteral("TfrmBild"), [](QWidget* o) { return new TfrmBild(o, &DB()); });
    RegisterLangDumpWindow(QStringLiteral("TfrmMP3Aend"), [](QWidget* o) {
        return MadeBesideOpen(frmMP3Aend, [o] { return new TfrmMP3Aend(o); });
    });
    RegisterLangDumpWindow(QStringLiteral("TfrmBildSize"), [](QWidget* o) {
        return MadeBesideOpen(frmBildSize, [o] { return new TfrmBildSize(o, 0); });
    });
}

}  // namespace vorak
