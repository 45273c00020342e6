#pragma once
// Actions on the current position of a project or device: "Historien-Eintrag erzeugen"
// (mnPPosToHist / mnPGPosToHist) starts a service-history entry for the position.
class QWidget;

namespace vorak {

class TPageProjekt;

// popPGPExpPopup after its focus step: the device positions' items by their rules (an item
// not on the menu is skipped).
void PrepareDevicePositionMenu(QWidget* owner);

// Puts the items into popPPExp / popPGPExp and registers mnPPosToHistClick and
// mnPGPosToHistClick.
void WirePositionActions(QWidget* owner, TPageProjekt& page);

}  // namespace vorak
