/*
 * Supplies the static tables of tab captions, detail toggles and date buttons, and decides which
 * lists have to be opened when the sub-page of a device changes. The tables are built on first use
 * and hold plain names, which a caller has to match to its widgets and datasets. The decision
 * reads nothing but its input struct and returns routine names and a flag; closing and opening are
 * left to the caller.
 */
#include "projects/pages/projektframe.h"

namespace vorak {

// The sheet name is the key, as captions repeat: tabPUebers and tabPGUebers are both "Übersicht".
// The captions contain umlauts, so they need decoding as UTF-8 rather than as Latin-1.
const std::vector<TabCaption>& ProjektTabCaptions() {
    static const std::vector<TabCaption> t = {
        {"tabPProjekt", "Projekte"},      {"tabPGeraet", "Geräte"},
        {"tabPEinzelgeraet", "Einzelgeräte"}, {"tabPDoku", "Dokumentation"},
        {"tabPUebers", "Übersicht"},      {"tabPPos", "Positionen"},
        {"tabPHistorie", "Historie"},     {"tabPPDoku", "Dokumentation"},
        {"tabPVersion", "Version"},       {"tabPKost", "Kostenvoranschlag"},
        {"tabPBestell", "Bestellungen"},  {"tabPKUeb", "Übersicht"},
        {"tabPKPos", "Positionen"},       {"tabPGUebers", "Übersicht"},
        {"tabPGPos", "Positionen"},       {"tabPGHistorie", "Historie"},
        {"tabPGDoku", "Dokumentation"},   {"tabPGVersion", "Version"},
        {"tabPGKost", "Kostenvoranschlag"}, {"tabPGBestell", "Bestellungen"},
        {"tabPGPPos", "Bauteile und Projekte"}, {"tabPGPPPos", "Projektpositionen / Bestückungsvarianten"},
        {"tabPGKUeb", "Übersicht"},       {"tabPGKPos", "Positionen"},
        {"tabPEUebers", "Übersicht"},     {"tabPEHistorie", "Historie"},
    };
    return t;
}

// The five names are placed by position, so two swapped ones still compile. The second panel
// follows no naming pattern (panPGeraetDetBaut, panHistDet3) and has to be written out.
const std::vector<DetailToggleRow>& ProjektDetailToggles() {
    static const std::vector<DetailToggleRow> t = {
        {"spPGeraetDet", "panGeraet", "panTopPGeraet", "panPGeraetDet", "panPGeraetDetBaut"},
        {"spPGPosDet", "panPGPos", "panTopProjektGPos", "panPGPosDet", "panPGPosDet2"},
        {"spPPosDet", "panPPos", "panTopProjektPos", "panPPosDet", "panPPosDet2"},
        {"spHist1Det", "panHist1", "panTopProjektHist", "panPHistDet", "panPHistDet2"},
        {"spHist2Det", "panHist2", "panTopProjektGHist", "panPGHistDet", "panPGHistDet2"},
        {"spHist3Det", "panHist3", "panTopProjektEHist", "panPEHistDet", "panPEHistDet2"},
        {"spHistDet", "panHist", "panTopExtraHist", "panHistDet", "panHistDet3"},
        {"spPEinzelDet", "panPEMain", "panTopPEinzelg1", "panPEDet", "panPEDet2"},
    };
    return t;
}

// A field name alone does not identify a column: DLief occurs with qPEinzel, qPKost, qPKostPos,
// qPGKost and qPGKostPos. Use dataset and field together.
const std::vector<DateButtonRow>& ProjektDateButtons() {
    static const std::vector<DateButtonRow> t = {
        {"spHist2FDatum", "qHist2", "FDatum"},       {"spHist3FDatum", "qHist3", "FDatum"},
        {"spPPDokuDatum", "qPDoku", "Datum"},        {"spPGDokuDatum", "qPGDoku", "Datum"},
        {"spPDokuDatum", "qDoku", "Datum"},          {"spPEBearb", "qPEinzel", "BearbeiterD"},
        {"spPEPruef", "qPEinzel", "PrueferD"},       {"spPEService", "qPEinzel", "ServiceD"},
        {"spPELief", "qPEinzel", "DLief"},           {"spPKAngebot", "qPKost", "DAngebot"},
        {"spPKGueltig", "qPKost", "DGueltig"},       {"spPKLief", "qPKost", "DLief"},
        {"spPKAbnahme", "qPKost", "DAbnahme"},       {"spPKPLief", "qPKostPos", "DLief"},
        {"spPKPTermin", "qPKostPos", "Termin"},      {"spPGKAngebot", "qPGKost", "DAngebot"},
        {"spPGKGueltig", "qPGKost", "DGueltig"},     {"spPGKLief", "qPGKost", "DLief"},
        {"spPGKAbnahme", "qPGKost", "DAbnahme"},     {"spPGKPLief", "qPGKostPos", "DLief"},
        {"spPGKPTermin", "qPGKostPos", "Termin"},    {"spPGVersDatum", "qPGVers", "Datum"},
        {"spPGVersDFreig", "qPGVers", "FreigeberD"}, {"spPGVersPruefung", "qPGVers", "PrueferD"},
        {"spPGVersTermin", "qPGVers", "Termin"},
    };
    return t;
}

// Rules bound to a sheet come first, the position list last. Example: sheet tabPGKost, baseId 7, a
// filled estimate list of owner 5 and open positions of owner 7 give closeEstimates true and the
// single routine DoOpenPGKosten.
DevicePageCalls DecideDevicePageChange(const DevicePageInput& in) {
    DevicePageCalls c;
    // Only the open flag of the history counts here; its owner and empty values are not read.
    if (in.sheet == QLatin1String("tabPGHistorie") && !in.history.open) c.routines << QStringLiteral("DoOpenHist2");
    // The input carries no state for this list, so the routine is named on every change to the
    // sheet.
    if (in.sheet == QLatin1String("tabPGBestell")) c.routines << QStringLiteral("DoOpenPGBestell");
    if (in.sheet == QLatin1String("tabPGKost")) {
        // an open but empty list stays as it is
        if (!in.estimates.open) {
            c.routines << QStringLiteral("DoOpenPGKosten");
        } else if (!in.estimates.empty && in.estimates.owner != in.baseId) {
            // The owner comes from the current row and means something only if there is one, which
            // is why the empty test stands before the comparison.
            c.closeEstimates = true;
            c.routines << QStringLiteral("DoOpenPGKosten");
        }
    }
    // Checked for whatever sheet is shown. There is no exception for an empty list: open with
    // owner 0 and baseId 7, it is opened again.
    if (!in.positions.open || in.positions.owner != in.baseId) c.routines << QStringLiteral("qPGPosDoOpen");
    return c;
}

}  // namespace vorak
