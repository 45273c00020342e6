#pragma once
// Moving, merging and copying list entries on the main window: the menu popPosMove
// (mnBauteilCopy "Kopiere Eintrag", mnBauteilMove "Verschiebe Eintrag",
// mnBauteilZusammenfassen "Variante zusammenfassen", mnMoveAdrKontakt) opened by a right
// click on spBCopy1 (Tag 1), spPCopy1 (Tag 2), spACopy (Tag 3), spAKCopy (Tag 4) and
// spPGCopy1 (Tag 5), and the menu
// popBautCopy with mnCpBautMit ("Kopiere mit Gehäuse/Variante") opened by a right click on
// spBCopy. Handlers by name: popPosMovePopup, mnBauteilMoveClick,
// mnBauteilZusammenfassenClick, mnBauteilCopyClick, mnCpBautMitClick. Each writing action
// runs in one transaction; an error rolls it back, is logged and shown.
namespace vorak {

class TfrmMain;

void WireEntryMove(TfrmMain* frm);

}  // namespace vorak
