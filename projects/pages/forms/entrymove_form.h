#pragma once
// Moving, merging and copying list entries on the main window: the menu popPosMove
// (mnBauteilCopy "Kopiere Eintrag", mnBauteilMove "Verschiebe Eintrag",
// mnBauteilZusammenfassen "Variante zusammenfassen", mnMoveAdrKontakt) opened by a right
// click on spBCopy1 (Tag 1), spPCopy1 (Tag 2), spACopy (Tag 3), spAKCopy (Tag 4) and
// spPGCopy1 (Tag 5), and the menu
// popBautCopy with mnCpBautMit ("Kopiere mit Gehäuse/Variante") opened by a right click on
// spBCopy. Handlers by name: popPosMovePopup, mnBauteilMoveClick,
// mnBauteilZusammenfassenClick, mnBauteilCopyClick, mnCpBautMitClick. Each writing action
// runs in one transaction; an error rolls it back, is logged and shown. The datasets, the
// read-only mode and the log come through TMainHost.
#include <QPoint>
#include <QtGlobal>
#include <functional>

class QMenu;
class QWidget;

namespace vorak {

class TPageAdr;
class TPageBauteil;
class TPageProjekt;

// What the menus need of the main window beyond its components.
struct TEntryMoveHost {
    std::function<TPageBauteil*()> partsPage;
    std::function<TPageProjekt*()> projectPage;
    std::function<TPageAdr*()> addressPage;
    // Foto_Copy: a copy of a picture (with its set); the new picture's ID.
    std::function<qint64(qint64 fotoId, bool withSet)> fotoCopy;
    // Shows a menu at a point the way the window's popups open; remember: the point becomes
    // the window's last popup position.
    std::function<void(QMenu*, const QPoint&, bool remember)> showPopup;
};

void WireEntryMove(QWidget* frm, const TEntryMoveHost& host);

}  // namespace vorak
