#pragma once
// The version, copy, move and directory commands of the projects page, one body for the
// project and the device side: the items of the extras menus popPExp / popPGExp
// ("Version erzeugen", "Version ändern", "Version Zeigen" with "Aktuell" and one item per
// version, "Verschiebe zu Gerät" / "Verschiebe zu Projekt", "Verzeichnisse anlegen"), the
// copy menu popProjCopy of spPCopy / spPGCopy ("Kopiere mit Positionen"), and the routines
// by name. Made by TPageProjekt; the rules without widgets are in projects/data/projversion.*
// and projects/data/projdirs.*.
#include <QObject>

#include "projects/data/RecordKind.h"

class QAction;
class QMenu;
class QWidget;

namespace vorak {

class TPageProjekt;
class TDataSet;

class TProjVersionCommands : public QObject {
public:
    struct Side;
    TProjVersionCommands(QWidget* owner, TPageProjekt& page);
    void CreateComponents();

    // popPExpPopup / popPGExpPopup without the focus step: the enable rules of the items
    // and the version items of "Version Zeigen" rebuilt.
    void PrepareMenu(RecordKind kind);
    // mnPVersNewClick, mnPVersAendClick, mnPVersZeigAktuellClick and their device twins.
    void VersionNew(RecordKind kind);
    void VersionChange(RecordKind kind);
    void VersionShow(RecordKind kind, QObject* sender);
    // mnPMoveGeratClick (mnPMoveGerat, mnPGMoveProjekt), mnPVerzClick (mnPVerz, mnPGVerz).
    void MoveClick(QObject* sender);
    void DirectoriesClick(QObject* sender);
    // popProjCopyPopup, mnCpProjMitClick (projcopy_form.cpp).
    void CopyMenuPopup();
    void CopyWithPositions();

private:
    QObject* Find(const char* name) const;
    QAction* Item(const char* name) const;
    TDataSet* List(RecordKind kind) const;
    qint64 Key(RecordKind kind) const;
    RecordKind KindInForce() const;
    void CreateMenuItems(const Side& side);
    void CreateCopyMenu();
    QWidget* owner_;
    TPageProjekt& page_;
};

// The project or device side's menu as it opens (also run by the project list's export menu).
void PrepareVersionMenu(QWidget* owner, RecordKind kind);

}  // namespace vorak
