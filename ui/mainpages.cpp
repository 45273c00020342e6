#include "ui/mainpages.h"

namespace vorak {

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
        {"panTopGKostPos", "tabPGKPos", "qPGKostPos"},    {"panTopPEinzelg", "tabPEinzelgeraet", "qPEinzel"},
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

}  // namespace vorak
