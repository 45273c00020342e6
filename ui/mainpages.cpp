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

}  // namespace vorak
