/*
 * Describes the two kinds of record, project and device, as two constant tables of component
 * names, handler names, SQL conditions and numbers, so that shared code can look up what differs
 * by kind. kindInfo selects the table, and the two activeKind functions derive the kind from the
 * name of the active sheet. They differ in how they treat a sheet that belongs to neither kind.
 */
#include "projects/data/RecordKind.h"

namespace vorak {

// Both tables are function-local statics, built once on the first call, so the returned reference
// stays valid and can be kept.
const RecordKindInfo& kindInfo(RecordKind kind) {
    // The values are assigned by position, so a member added or moved in RecordKindInfo needs the
    // same change in both tables. A NULL Typ counts as a project; the brackets keep the OR
    // together when a condition is joined to others with AND.
    static const RecordKindInfo project{
        RecordKind::Project, 0, "qProjekt", "uProjekt", "dsProjekt", "tvProjekt", "grdProjekt", "GetProjektID",
        "qProjektDoOpen", "ProjektTreeRefresh", "qProjektEnable", "qProjekt",
        "(Typ=0 OR Typ IS NULL)", " (p.Typ = 0 OR p.Typ IS NULL)", " WHERE (Typ=0 OR Typ IS NULL)",
        46, 47, 48, "tabPProjekt", "Projekte", "pgProjekt", "tabPUebers", "dbedProjBez", "edSchnellsucheProj",
        "spFilterProjekt", "mnPVersZeig", "panTopProjekt",
        {"tabPPos", "tabPHistorie", "tabPKost", "tabPPDoku", "tabPVersion", "tabPBestell"},
        {{"qPVers", "qPVersDoOpen"}, {"qPPos", "qPPosDoOpen"}, {"qHist1", "DoOpenHist1"}, {"qPDoku", "DoOpenPDoku"}},
        {"cboBestellProjekt", "cboProjekt", "cboPEProjekt"},
        {"cboBestellProjekt", "cboProjekt", "cboPEProjekt"},
        {"cboProjekt", "cboPEProjekt"},
        "spPAbort", "spPSave", "spPNew", "spPCopy", "spPDelete", "spPPrint", "spPExp",
        {"spHandbuch2", "spProjektBauteil", "spProjTermin", "spProjWartung", "spProjIntervall", "spProjektBuch",
         "spProjMengeTest", "spProjMengePruefe", "spProjAuftragFct"},
        {"qPPos", "qPVers"},
        true, "qHist1", true, true, "BildProjekt", "tcsiProjekt", "spProjektDetClick"};
    // Here NULL is not accepted, so that no row falls under both kinds. Lists may be shorter than
    // the project's or empty.
    static const RecordKindInfo device{
        RecordKind::Device, 1, "qPGeraet", "uPGeraet", "dsPGeraet", "tvPGeraet", "grdPGeraet", "GetPGeraetID",
        "qPGeraetDoOpen", "PGeraetTreeRefresh", "qPGeraetEnable", "qPGeraet",
        "(Typ=1)", " (p.Typ = 1)", " WHERE (Typ=1)",
        143, 144, 145, "tabPGeraet", "Geräte", "pgGeraet", "tabPGUebers", "dbedPGeraetBez", "edSchnellsuchePGerat",
        "spFilterPGerat", "mnPGVersZeig", "panTopPGeraet",
        {"tabPGPos", "tabPGHistorie", "tabPGKost", "tabPGDoku", "tabPGVersion", "tabPGBestell"},
        {{"qPGVers", "qPGVersDoOpen"}, {"qPGPos", "qPGPosDoOpen"}, {"qHist2", "DoOpenHist2"}, {"qPGDoku", "DoOpenPGDoku"}},
        {"cboBestellProjekt", "cboProjekt"},
        {"cboBestellProjekt"},
        {},
        "spPGAbort", "spPGSave", "spPGNew", "spPGCopy", "spPGDelete", "spPGPrint", "spPGExp",
        {"spHandbuch13", "spPGeraetBauteil", "spPGeraetTermin", "spPGeraetWartung", "spPGeraetIntervall",
         "spPGeraetBuch", "spPGeraetAuftragFct"},
        {"qPGPos", "qPGVers"},
        false, "qHist2", false, false, "BildPGeraet", "tcsiPGeraet", "spPGeraetDetClick"};
    return kind == RecordKind::Project ? project : device;
}

// For callers that must do nothing on other sheets: "tabPPos" gives no kind, since only the two
// main sheets are recognised.
std::optional<RecordKind> activeKindStrict(const QString& activeSheet) {
    if (activeSheet == QLatin1String("tabPProjekt")) return RecordKind::Project;
    if (activeSheet == QLatin1String("tabPGeraet")) return RecordKind::Device;
    return std::nullopt;
}

// Always yields a kind: "tabPPos" or an empty name gives Device here, where activeKindStrict gives
// none.
RecordKind activeKindBooking(const QString& activeSheet) {
    return activeSheet == QLatin1String("tabPProjekt") ? RecordKind::Project : RecordKind::Device;
}

}  // namespace vorak
