#pragma once
// Projects and devices are rows of one table (projekt, Typ 0/NULL and 1) shown on two tabs
// of pgProjMain with twin components. RecordKind names the twin; kindInfo holds every name,
// condition and text that differs between the two, so each routine is written once.
// Later work adds its own twin tables keyed by RecordKind.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "projects/data/uPPos.h"

namespace vorak {

enum class RecordKind { Project, Device };

struct RecordKindInfo {
    RecordKind kind;
    int typ;                   // Typ written on a new record
    const char* query;         // qProjekt / qPGeraet
    const char* updateObject;  // uProjekt / uPGeraet
    const char* dataSource;    // dsProjekt / dsPGeraet
    const char* tree;          // tvProjekt / tvPGeraet
    const char* grid;          // grdProjekt / grdPGeraet
    const char* baseIdRoutine; // GetProjektID / GetPGeraetID
    const char* doOpen;        // qProjektDoOpen / qPGeraetDoOpen
    const char* treeRefresh;   // ProjektTreeRefresh / PGeraetTreeRefresh
    const char* enableRoutine; // qProjektEnable / qPGeraetEnable
    const char* handlerPrefix; // "qProjekt" / "qPGeraet" (trace names of the dataset handlers)
    // kind conditions: name check, list, tree
    const char* nameCheckKind;  // "(Typ=0 OR Typ IS NULL)"
    const char* listKind;       // " (p.Typ = 0 OR p.Typ IS NULL)"
    const char* treeKind;       // " WHERE (Typ=0 OR Typ IS NULL)"
    // UI texts: name missing, duplicate caption, duplicate question
    int textNameMissing, textDuplicateCaption, textDuplicateQuestion;
    const char* tab;           // tabPProjekt / tabPGeraet
    const char* tabCaption;    // "Projekte" / "Geräte"
    const char* subTabs;       // pgProjekt / pgGeraet
    const char* overviewTab;   // tabPUebers / tabPGUebers
    const char* nameEdit;      // dbedProjBez / dbedPGeraetBez
    const char* quickEdit;     // edSchnellsucheProj / edSchnellsuchePGerat
    const char* filterButton;  // spFilterProjekt / spFilterPGerat
    const char* versionMenu;   // mnPVersZeig / mnPGVersZeig
    const char* topPanel;      // panTopProjekt / panTopPGeraet
    // positions tab and the tabs that follow its visibility
    QStringList dependentTabs;
    // lists reopened after open: {dataset, routine}
    QList<std::pair<const char*, const char*>> reopenedLists;
    QStringList combosAfterOpen, combosAfterPost, combosEmptiedOnClose;
    // buttons of the record
    const char *btnAbort, *btnSave, *btnNew, *btnCopy, *btnDelete, *btnPrint, *btnExp;
    QStringList furtherButtons;     // disabled on close
    QStringList listsClosedOnClose; // dependent lists closed on close
    bool unlinkOrdersOnDelete;      // step 5.1 of the delete
    const char* historyList;        // qHist1 / qHist2
    bool restoreReadOnlyAfterDelete;
    bool reopenFallback;            // positioning tries the base and the version row too
    const char* pictureStrip;       // BildProjekt / BildPGeraet
    const char* tecDataFrame;       // tcsiProjekt / tcsiPGeraet
    const char* detailToggle;       // spProjektDetClick / spPGeraetDetClick
};

const RecordKindInfo& kindInfo(RecordKind kind);

// The kind of the sheet pgProjMain shows: Project on tabPProjekt, Device on tabPGeraet, none
// on the other sheets.
std::optional<RecordKind> activeKindStrict(const QString& activeSheet);
// For bookings: Project on tabPProjekt, Device on every other sheet.
RecordKind activeKindBooking(const QString& activeSheet);

// What the main window keeps per kind for the tree and the list.
struct ProjectPageState {
    qint64 SelectID = 0;      // ProjektSelectID / PGeraetSelectID
    bool TreeBusy = false;    // ProjektTreeBusy
    bool TreeSkipOnce = false;
    QList<qint64> TreePending; // queued node IDs, newest first
    std::optional<qint64> TreePrevNode;
    TPositionIndex Positions;  // lstPPos / lstPGPos with lstPPosProjektID / lstPGPosGeraetID
    // ProjektLockFields / PGeraetLockFields: the fields locked on a version row, of the
    // record list and of its positions; each half built once, when its list first is open
    struct LockList {
        bool recordBuilt = false, positionsBuilt = false;
        QStringList record, positions;
    } LockFields;
    qint64 OpenedID = 0;        // ProjektOpenedID: the base ID the dependent lists were reopened for
    qint64 CaseBauteilID = -1;  // ProjektCaseBauteilID: the part and variant the variant combo
    qint64 CaseVarianteID = -1; //   was filled for (-1 refills it)
};

// Versions shown in the lists: captions by projektversion ID and their status, same index.
struct VersionTextCache {
    QStringList captions;
    QList<qint64> ids;
    QList<int> statuses;  // VersionStatusList
    int indexOf(qint64 id) const { return int(ids.indexOf(id)); }
    bool empty() const { return ids.isEmpty(); }
    void clear() {
        captions.clear();
        ids.clear();
        statuses.clear();
    }
    void drop(qint64 id) {
        const int i = indexOf(id);
        if (i < 0) return;
        captions.removeAt(i);
        ids.removeAt(i);
        statuses.removeAt(i);
    }
};

// State shared by both kinds.
struct ProjectSharedState {
    VersionTextCache Versions;
    QSet<qint64> ProjKisteList;  // empty at start, never stored
    ProjectPageState& of(RecordKind k) { return k == RecordKind::Project ? project : device; }
    ProjectPageState project, device;
};

}  // namespace vorak
