/*
 * Registers six technical-data windows for the language text dump, each under its class name with
 * a factory that takes the owner widget. The function only hands over the factories and builds no
 * window itself.
 */
#include "techdata/forms/dumpwindows.h"

#include "database/dbtypes.h"
#include "techdata/forms/fNexarQuery.h"
#include "techdata/forms/fSuchTecDataInline.h"
#include "techdata/forms/fTecDataDef.h"
#include "techdata/forms/fTecDataOnline.h"
#include "techdata/forms/fTecDataShowInline.h"
#include "techdata/forms/fWebShop.h"
#include "ui/forms/langdump.h"
#include "ui/langfiles.h"

namespace vorak {

void RegisterTechdataDumpWindows() {
    RegisterLangDumpWindow(QStringLiteral("TfrmSuchTecDataInline"),
                           [](QWidget* o) { return new TfrmSuchTecDataInline(o, DataBaseTypeIndex); });
    RegisterLangDumpWindow(QStringLiteral("TfrmTecDataShowInline"),
                           [](QWidget* o) { return new TfrmTecDataShowInline(o); });
    RegisterLangDumpWindow(QStringLiteral("TfrmTecDataDef"), [](QWidget* o) { return new TfrmTecDataDef(o); });
    RegisterLangDumpWindow(QStringLiteral("TfrmNexarQuery"), [](QWidget* o) {
        // The TfrmNexarQuery constructor sets frmNexarQuery to the new window, so the global
        // pointer goes in together with the factory; the two windows below follow the same
        // pattern.
        return MadeBesideOpen(frmNexarQuery, [o] { return new TfrmNexarQuery(o); });
    });
    RegisterLangDumpWindow(QStringLiteral("TfrmWebShop"), [](QWidget* o) {
        return MadeBesideOpen(frmWebShop, [o] { return new TfrmWebShop(o); });
    });
    RegisterLangDumpWindow(QStringLiteral("TfrmTecDataOnline"), [](QWidget* o) {
        return MadeBesideOpen(frmTecDataOnline, [o] { return new TfrmTecDataOnline(o); });
    });
}

}  // namespace vorak
