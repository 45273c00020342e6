// The music page's "Neue Dateien integrieren": the import window, one for the program run,
// shown or raised.
#include "media/forms/fMP3Integrieren.h"
#include "foundation/uErrMessages.h"
#include "media/forms/pagemp3.h"
#include "ui/components.h"
#include "ui/forms/langdump.h"
#include "ui/langfiles.h"

namespace vorak {

void TPageMP3::mnMP3IntegrierenClick() {
    TraceScope t(QStringLiteral("TfrmMain.mnMP3IntegrierenClick"));
    TfrmMP3Integrieren::ShowWindow(*this);
}

void TPageMP3::RegisterImport() {
    RegisterHandler(Owner(), QStringLiteral("mnMP3IntegrierenClick"),
                    [this](QObject*) { Guarded([this] { mnMP3IntegrierenClick(); }); });
    // the text dump makes the window of this page beside the one that may be open
    RegisterLangDumpWindow(QStringLiteral("TfrmMP3Integrieren"), [this](QWidget* o) {
        return MadeBesideOpen(frmMP3Integrieren, [this, o] { return new TfrmMP3Integrieren(*this, o); });
    });
}

}  // namespace vorak
