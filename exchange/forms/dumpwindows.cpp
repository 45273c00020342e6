/*
 * Registers a factory for the database transfer window, so that the language text dump can build
 * it with the current connection, database type and options.
 */
#include "exchange/forms/dumpwindows.h"

#include "database/connection.h"
#include "database/dbtypes.h"
#include "exchange/forms/fImportExport.h"
#include "foundation/configvalues.h"
#include "ui/langfiles.h"
#include "ui/mainhost.h"

namespace vorak {

void RegisterExchangeDumpWindows() {
    // never the unattended backup: only its texts are wanted
    RegisterLangDumpWindow(QStringLiteral("TfrmImportExport"), [](QWidget* o) {
        TfrmImportExport::Options opt;
        opt.db = &DB();
        opt.dbType = DataBaseTypeIndex;
        opt.mp3Option = MP3Enabled;
        const TMainHost* main = TMainHost::instance();
        // Read each time a window is made; without a main host it counts as writable.
        opt.readOnly = main && main->ReadOnlyMode();
        return new TfrmImportExport(o, opt);
    });
}

}  // namespace vorak
