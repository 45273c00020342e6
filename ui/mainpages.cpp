/*
 * Spells out, as constant tables of names, how the main window is put together: which sheets nest
 * in which page control, and which panel, dataset, grid, picture strip, technical-data frame or
 * status menu belongs where. Each function builds its table on the first call and returns a
 * reference to that same table from then on, so callers may keep the reference and the char
 * pointers in it. The tables link through shared spellings: a sheet name leads from MainPageTables
 * to DatasetPlaces, and the dataset name found there leads on to DatasetGrids and
 * PictureStripHosts. A name changed in one table must change in the others too.
 */
#include "ui/mainpages.h"

#include <QByteArray>
#include <QString>

namespace vorak {

// Rows run from the outside in: the host sheet of a row is listed among the tabs of an earlier
// row, so a single pass from top to bottom finds each host already built. Keep that order when
// adding a page control. Going the other way, tabPKPos sits in pgPKost on tabPKost, that in
// pgProjekt on tabPProjekt, that in pgProjMain on tabProjekt, and that in pgMain, whose null host
// ends the climb.
const std::vector<TPageTable>& MainPageTables() {
    static const std::vector<TPageTable> t = {
        {"pgMain", nullptr,
         {"tabBauteil", "tabProjekt", "tabBestell", "tabSuche", "tabCase", "tabKiste", "tabTyp", "tabAdr", "tabExtras"}},
        {"pgBauteil", "tabBauteil",
         {"tabBBauteil", "tabBGehause", "tabBKiste", "tabBLief", "tabBBestell", "tabBProjekt", "tabBBeweg"}},
        {"pgProjMain", "tabProjekt", {"tabPProjekt", "tabPGeraet", "tabPEinzelgeraet", "tabPDoku"}},
        {"pgProjekt", "tabPProjekt",
         {"tabPUebers", "tabPPos", "tabPHistorie", "tabPPDoku", "tabPVersion", "tabPKost", "tabPBestell"}},
        {"pgPKost", "tabPKost", {"tabPKUeb", "tabPKPos"}},
        {"pgGeraet", "tabPGeraet",
         {"tabPGUebers", "tabPGPos", "tabPGHistorie", "tabPGDoku", "tabPGVersion", "tabPGKost", "tabPGBestell"}},
        {"pgGeraetPos", "tabPGPos", {"tabPGPPos", "tabPGPPPos"}},
        {"pgPGKost", "tabPGKost", {"tabPGKUeb", "tabPGKPos"}},
        {"pgProjektEinzel", "tabPEinzelgeraet", {"tabPEUebers", "tabPEHistorie"}},
        {"pgAdr", "tabAdr", {"tabAdrUeb", "tabAdrKontakt"}},
        {"pgExtra", "tabExtras",
         {"tabExtraCalc", "tabExtraHistorie", "tabExtraWissen", "tabExtraTermin", "tabExtraTerminal", "tabExtraLog",
          "tabExtraDatabase", "tabExtraInfo", "tabExtraMP3"}},
    };
    return t;
}

// A sheet has at most one row here, so its name picks one panel and one dataset. Sheets that
// merely hold another page control, such as tabProjekt or tabPKost, have no row, and neither have
// some inner ones such as tabBBeweg, so a lookup must cope with finding nothing. Outer and inner
// sheets can both have one: tabBauteil gives qBauteil, while tabBGehause inside it gives qBVari.
// The names follow no fixed pattern, which is why all three are written out.
const std::vector<TDatasetPlace>& DatasetPlaces() {
    static const std::vector<TDatasetPlace> t = {
        {"panTopBauteil", "tabBauteil", "qBauteil"},      {"panTopBLager", "tabBGehause", "qBVari"},
        {"panTopBKiste", "tabBKiste", "qBKiste"},         {"panTopBLief", "tabBLief", "qBAdr"},
        {"panTopBBestell", "tabBBestell", "qBBestell"},   {"panTopBProjekt", "tabBProjekt", "qBProjekt"},
        {"panTopBestell", "tabBestell", "qBestell"},      {"panTopProjekt", "tabPProjekt", "qProjekt"},
        {"panTopProjektPos", "tabPPos", "qPPos"},         {"panTopKost", "tabPKUeb", "qPKost"},
        {"panTopKostPos", "tabPKPos", "qPKostPos"},       {"panTopProjektHist", "tabPHistorie", "qHist1"},
        {"panTopPVers", "tabPVersion", "qPVers"},         {"panTopPPDoku", "tabPPDoku", "qPDoku"},
        {"panTopPGeraet", "tabPGeraet", "qPGeraet"},      {"panTopProjektGPos", "tabPGPPos", "qPGPos"},
        {"panTopProjektGHist", "tabPGHistorie", "qHist2"}, {"panTopPGDoku", "tabPGDoku", "qPGDoku"},
        {"panTopPGVers", "tabPGVersion", "qPGVers"},      {"panTopPGKost", "tabPGKUeb", "qPGKost"},
        {"panTopGKostPos", "tabPGKPos", "qPGKostPos"},    {"panTopPEinzelg1", "tabPEinzelgeraet", "qPEinzel"},
        {"panTopProjektEHist", "tabPEHistorie", "qHist3"}, {"panTopPDoku", "tabPDoku", "qDoku"},
        {"panTopExtraHist", "tabExtraHistorie", "qHist"}, {"panTopAddr", "tabAdr", "qAdr"},
        {"panTopAdrK", "tabAdrKontakt", "qAdrK"},         {"panTopCase", "tabCase", "qGehause"},
        {"panTopKiste", "tabKiste", "qKiste"},            {"panTopSuch", "tabSuche", ""},
        {"panTopTyp", "tabTyp", "qTyp"},                  {"panTopWissen", "tabExtraWissen", "qWissen"},
        {"panTopDebug", "tabExtraDatabase", "qDebug"},    {"panTopTermin", "tabExtraTermin", "qTermin"},
        {"panTopMP3", "tabExtraMP3", "qMP3"},
    };
    return t;
}

// Each dataset appears once, so it leads to a single grid. Datasets with a place but no grid in
// this list, such as qProjekt, qHist2 or qPGPos, are normal, and so is the reverse: qPVersB or
// qTypB have a grid but no row in DatasetPlaces. The search page cannot be reached by way of its
// place, because tabSuche has an empty dataset there while grdSuche is listed under qSuch.
const std::vector<std::pair<const char*, const char*>>& DatasetGrids() {
    static const std::vector<std::pair<const char*, const char*>> t = {
        {"qBauteil", "grdBauteil"}, {"qBVari", "grdBVari"},       {"qBAdr", "grdBLief"},      {"qBBestell", "grdBBestell"},
        {"qBProjekt", "grdBProjekt"}, {"qBBew", "grdBBew"},       {"qAdr", "grdAddr"},        {"qAdrK", "grdAdrK"},
        {"qPPos", "grdPPos"},       {"qPKost", "grdPKostUeb"},    {"qPKostPos", "grdPKostDet"}, {"qPVers", "grdPVers"},
        {"qPVersB", "grdPVersB"},   {"qAdrB1", "grdAdrBest"},     {"qPDoku", "grdPPDoku"},    {"qPBestell", "grdPBestell"},
        {"qPGDoku", "grdPGDoku"}, {"qDoku", "grdPDoku"},      {"qDokuB", "grdPDokuB"},      {"qHist", "grdHist"},       {"qHist1", "grdHist1"},
        {"qBestell", "grdBestell"}, {"qSuch", "grdSuche"},        {"qGehauseB", "grdCaseBaut"}, {"qTypB", "grdTypBaut"},
        {"qWissen", "grdWissen"},   {"qKisteB", "grdKisteBaut"},  {"qAdrB", "grdAdrBaut"},    {"qTermin", "grdTermin"},
    };
    return t;
}

// The row order is the creation order, so a new strip goes where it should be created and not into
// an alphabetical position. No dataset occurs twice, so a dataset name identifies its strip. The
// qLager datasets appear in no other table here. BildCaseExp has an empty dataset, so code that
// looks datasets up by name has to treat that row separately.
const std::vector<TPictureStripHost>& PictureStripHosts() {
    static const std::vector<TPictureStripHost> t = {
        {"BildBauteil", "panBauteilBild", "qBauteil"},
        {"BildCase", "panCaseBild", "qGehause"},
        {"BildKiste", "panKisteBild", "qKiste"},
        {"BildAdr", "panAdrBild", "qAdr"},
        {"BildAdrKontakt", "panAdrKontaktBild", "qAdrK"},
        {"BildProjekt", "panProjektBild", "qProjekt"},
        {"BildHist1", "panHist1Bild", "qHist1"},
        {"BildHist2", "panHist2Bild", "qHist2"},
        {"BildHist3", "panHist3Bild", "qHist3"},
        {"BildHist", "panHistBild", "qHist"},
        {"BildPVers", "panPVBild", "qPVers"},
        {"BildWissen", "panWissenBild", "qWissen"},
        {"BildTyp", "panTypBild", "qTyp"},
        {"BildTypDet", "panTypBildDet", "qTypB"},
        {"BildMP3", "panMP3Bild", "qMP3"},
        {"BildPGeraet", "panPGeraetBild", "qPGeraet"},
        {"BildPDoku", "panPPDBild", "qPDoku"},
        {"BildDoku", "panPDBild", "qDoku"},
        {"BildPGDoku", "panPGDBild", "qPGDoku"},
        {"BildPGVers", "panPGVBild", "qPGVers"},
        {"BildPGEinzel", "panPGEBild", "qPEinzel"},
        {"BildProjektPos", "panProjektPosBild", "qPPos"},
        {"BildPGeraetPos", "panProjektGPosBild", "qPGPos"},
        {"BildKost", "panPKBild", "qPKost"},
        {"BildKostPos", "panPKPBild", "qPKostPos"},
        {"BildPGKost", "panPGKBild", "qPGKost"},
        {"BildPGKostPos", "panPGKPBild", "qPGKostPos"},
        {"BildCaseBauteil", "panCaseBauteil", "qBVari"},
        {"BildKisteBauteil", "panBKisteBild", "qBKiste"},
        {"BildBauteilAdr", "panBauteilAdr", "qBAdr"},
        {"BildBestellung", "panBestellungBild", "qBestell"},
        {"BildBestellKiste", "panBestellKisteBild", "qLagerBestell"},
        {"BildPPosKiste", "panPPosKisteBild", "qLagerPPos"},
        {"BildPGPosKiste", "panPGPosKisteBild", "qLagerPGPos"},
        {"BildCaseExp", "panCaseExpBild", ""},
        {"BildBVarKiste", "panBVarKisteBild", "qLagerBVar"},
        {"BildKKiste", "panKKisteBild", "qLagerKKiste"},
    };
    return t;
}

// The last two columns go together: the four read-only frames have an empty field, and the six
// editable ones name the field they are bound to. Change both when a frame switches from one kind
// to the other.
const std::vector<TTecDataHost>& TecDataHosts() {
    static const std::vector<TTecDataHost> t = {
        {"tcsiSuche", "panSuchTecDataR", true, ""},
        {"tcsiPPos", "panPPTecData", true, ""},
        {"tcsiGPos", "panGPTecData", true, ""},
        {"tcsiTyp", "panTypTecData1", true, ""},
        {"tcsiBVari", "panBTecData", false, "qBVariTecData"},
        {"tcsiProjekt", "panPTecData", false, "qProjektTecData"},
        {"tcsiPGeraet", "panPGTecData", false, "qPGeraetTecData"},
        {"tcsiGehause", "panGTecData", false, "qGehauseTecData"},
        {"tcsiAdr", "panATecData", false, "qAdrTecData"},
        {"tcsiWissen", "panWTecData", false, "qWissenTecData"},
    };
    return t;
}

// The table is filled by a lambda that runs once, because part of it is written out and part is
// generated from repeating name patterns. The rows come in this order: five written-out filters,
// four history status menus, four history bug menus, five more written-out menus and five version
// and document menus. That is also the creation order, so moving a block changes it.
const std::vector<TFilterPopup>& FilterPopups() {
    static const std::vector<TFilterPopup> t = [] {
        std::vector<TFilterPopup> v = {
            {"popPKFilter", "mnPKFiltClick",
             {"spPKSAngebot", "spPKSAngebotG", "spPKSBestellt", "spPKSGeliefert", "spPKSFertig", "spPKSStorno"}},
            {"popPKPFilter", "mnPKPFiltClick",
             {"spPKPOffen", "spPKPAktiv", "spPKPFertig", "spPKPNichtB", "spPKPStorno", "spPKPTest"}},
            {"popPGKFilter", "mnPGKFiltClick",
             {"spPGKSAngebot", "spPGKSAngebotG", "spPGKSBestellt", "spPGKSGeliefert", "spPGKSFertig", "spPGKSStorno"}},
            {"popPGKPFilter", "mnPGKPFiltClick",
             {"spPGKPOffen", "spPGKPAktiv", "spPGKPFertig", "spPGKPNichtB", "spPGKPStorno", "spPGKPTest"}},
            {"popPEFilter", "mnPEFiltClick", {"spPE0", "spPE1", "spPE2", "spPE3", "spPE4", "spPE5", "spPE6"}},
        };
        // These are the endings of button names, and their order is the order of the controls in
        // each generated menu.
        static const char* const status[] = {"Hist", "Offen", "Aktiv", "Fertig", "Nicht", "Spaeter", "Testen"};
        static const char* const bugs[] = {"BugN", "Bug", "BugF", "BugO"};
        // the names of the generated rows live as long as the table
        static std::vector<QByteArray> names;
        // The table keeps bare pointers into these byte arrays. Each pointer leads to the
        // character buffer a QByteArray holds on the heap, which stays in place when the vector
        // grows and moves its elements, so the reserve only saves allocations. A string type that
        // stores short text inside the object would leave dangling pointers here. Since names is
        // constructed before the table is finished, it is also destroyed after it.
        names.reserve(4 * 11 + 4 * 3);
        // Stores a generated name and returns a pointer that stays valid, where the constData of a
        // temporary QByteArray would dangle at once. Stored entries must not be modified or
        // removed later.
        auto name = [](const QString& n) {
            names.push_back(n.toLatin1());
            return names.back().constData();
        };
        const char* const suffix[] = {"", "1", "2", "3"};
        // The suffix goes in the middle of the handler and button names, not at the end. For "1"
        // the row is popHistStatus1 with mnHistStatus1Click and the buttons spHist1Hist,
        // spHist1Offen and so on; the empty suffix gives popHistStatus and spHistOffen. The four
        // suffixes are those of qHist, qHist1, qHist2 and qHist3.
        for (const char* sfx : suffix) {
            TFilterPopup p{name(QStringLiteral("popHistStatus") + QLatin1String(sfx)),
                           name(QStringLiteral("mnHistStatus") + QLatin1String(sfx) + QStringLiteral("Click")), {}};
            for (const char* st : status)
                p.controls.push_back(name(QStringLiteral("spHist") + QLatin1String(sfx) + QLatin1String(st)));
            v.push_back(std::move(p));
        }
        // Same scheme for the second menu of each history: suffix "2" gives popHistFStatus2,
        // mnHistFStatus2Click and the buttons spHist2BugN to spHist2BugO. A separate loop keeps
        // these four rows behind all the status rows.
        for (const char* sfx : suffix) {
            TFilterPopup p{name(QStringLiteral("popHistFStatus") + QLatin1String(sfx)),
                           name(QStringLiteral("mnHistFStatus") + QLatin1String(sfx) + QStringLiteral("Click")), {}};
            for (const char* b : bugs)
                p.controls.push_back(name(QStringLiteral("spHist") + QLatin1String(sfx) + QLatin1String(b)));
            v.push_back(std::move(p));
        }
        // Builds one menu with six release states, for instance spPVersNichtFrg to spPVersGesperrt
        // from the prefix spPVers. The popup and handler pointers are stored as passed, so they
        // must be string literals; only the button names go through name.
        auto versions = [&](const char* popup, const char* handler, const char* prefix) {
            TFilterPopup p{popup, handler, {}};
            for (const char* st : {"NichtFrg", "FrgAktiv", "Freigabe", "Prototyp", "Storno", "Gesperrt"})
                p.controls.push_back(name(QLatin1String(prefix) + QLatin1String(st)));
            v.push_back(std::move(p));
        };
        v.push_back({"popPPStat", "mnPPStatClick",
                     {"spPPosKein", "spPPosOffen", "spPPosAktiv", "spPPosFertig", "spPPosPruefen", "spPPosNicht"}});
        v.push_back({"popPGPStat", "mnPGPStatClick",
                     {"spPGPosKein", "spPGPosOffen", "spPGPosAktiv", "spPGPosFertig", "spPGPosPruefen", "spPGPosNicht"}});
        v.push_back({"popBestell", "mnBestFiltClick",
                     {"spBestOffen", "spBestBestellt", "spBestTeil", "spBestGeliefert", "spBestEingelagert",
                      "spBestSpaeter", "spBestStorno"}});
        v.push_back({"popWissenStatus", "mnWissenStatusClick",
                     {"spWissenStat0", "spWissenStat1", "spWissenStat2", "spWissenStat3", "spWissenStat4",
                      "spWissenStat5", "spWissenStat6"}});
        // The controls of this menu start with chk, unlike the sp buttons of the other rows, so
        // code must not rely on the sp prefix.
        v.push_back({"popAdrChk", "mnAdrChkClick",
                     {"chkAdrLief", "chkAdrHerst", "chkAdrKunde", "chkAdrProjekt", "chkAdrPrivat", "chkAdrGesperrt"}});
        // Handlers are passed in full because they cannot be derived from the popup name:
        // popPGDokuStatus belongs to mnPGPDokuClick.
        versions("popPVersStatus", "mnPVersClick", "spPVers");
        versions("popPGVersStatus", "mnPGVersClick", "spPGVers");
        versions("popPDokuStatus", "mnPDokuClick", "spPDoku");
        versions("popPPDokuStatus", "mnPPDokuClick", "spPPDoku");
        versions("popPGDokuStatus", "mnPGPDokuClick", "spPGDoku");
        return v;
    }();
    return t;
}


// The entries are plain char pointers, so a search has to compare the text; comparing with ==
// would compare addresses. A button missing from this list is not treated as one with a mouse-up
// handler of its own.
const std::vector<const char*>& MouseUpSpeedButtons() {
    static const std::vector<const char*> names = {
        "spACopy", "spAKCopy", "spAKPrint", "spAPrint", "spBCopy", "spBCopy1", "spBestAuftragFct",
        "spBestellFilter", "spBestellFilterAuftrag", "spBestellFilterProjekt", "spBestelltArchiv",
        "spBestelltFilter", "spBestelltScanner", "spBKPrint", "spBPrint", "spBPrint1", "spDirZielExec",
        "spFilterCaseTyp", "spFilterDokuThema", "spFilterPDokuThema", "spFilterPGDokuThema",
        "spFilterPGPStatus", "spFilterPPStatus", "spFilterVariante", "spFilterVGeh", "spFilterWissenThema",
        "spGetKVCode", "spHandbuchExec", "spHist1Filter", "spHist1FilterBF", "spHist2Filter",
        "spHist2FilterBF", "spHist3Filter", "spHist3FilterBF", "spHistFilter", "spHistFilterBF", "spHPrint",
        "spHPrint1", "spHPrint2", "spHPrint3", "spInfoEtikett", "spKPrint", "spMDelete", "spOCopy", "spOPrint",
        "spPCopy", "spPCopy1", "spPDokuFilter", "spPDokuVersion", "spPDPrint", "spPEFilter", "spPEPrint",
        "spPGCopy1", "spPGDokuFilter", "spPGDPrint", "spPGDVersion", "spPGFilterVariante", "spPGKFilter",
        "spPGKPFilter", "spPGKPrint", "spPGPrint", "spPGPrint1", "spPGVersFilter", "spPGVPrint", "spPKCopy",
        "spPKFilter", "spPKPFilter", "spPKPrint", "spPPDokuFilter", "spPPDPrint", "spPGPStatus", "spPPStatus", "spPPDVersion", "spPPrint",
        "spPPrint1", "spProjAuftragFct", "spPVersFilter", "spPVPrint", "spTel1", "spTelK1", "spWissenFilterS",
        "spWPrint",
    };
    return names;
}

}  // namespace vorak
