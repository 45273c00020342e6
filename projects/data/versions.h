#pragma once
// Versions of a project or device (table projektversion) without widgets: the status table,
// the status text and colour, the version list statement with its status filter and the
// row that stands for the current state, the changed-positions statement, the display
// decisions of the version tab, and the order list of a project with its archive rule.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <utility>

#include "parts/partsrecords.h"  // SqlText
#include "ui/dbgridrules.h"

namespace vorak {

class TZConnection;

// One status of a version: its button (prefix + suffix, e.g. spPVers + "NichtFrg"), caption,
// text (the button's hint) and cell colour ($00BBGGRR).
struct VersionStatusInfo {
    int value;
    const char* suffix;
    const char* caption;
    const char* hint;
    unsigned color;
};
const std::array<VersionStatusInfo, 6>& VersionStatuses();

// UI text of the current-state row's name and status ("<aktuell>").
inline constexpr int kVersionCurrentText = 123;

// qPVersStatusGetText: "" for an empty list; 0..5 the hint of the status's button (hintOf,
// the built-in hint when it gives nothing); -1 the current-state text; other values decimal.
QString VersionStatusText(bool listEmpty, const QVariant& status, const std::function<QString(int)>& hintOf,
                          const QString& currentText);
// The colour of the status cell: the table's colour for 0..5, the button face otherwise.
unsigned VersionStatusColor(const QVariant& status);

// grdPVersDrawColumnCell: the status cell in its colour, read-only shading, the current-state
// row (ID 0) with the extra shade.
CellColors VersionCellColors(const QString& fieldName, const QVariant& status, const QVariant& id, const CellState& state,
                             bool datasetEmpty, bool fieldReadOnly, bool fieldIsBlob);

// The status filter: "Status=" of each checked item (tag, checked) in menu order joined by
// " OR ", " OR Status IS NULL" right after the item with tag 0; "" when nothing is checked.
QString VersionFilterCondition(const QList<std::pair<int, bool>>& items);

// The select line of the current-state row over the table's columns in their order: "0, " for
// ID, the base ID for Projekt_ID, "-1, " for Status, the name parameter BezAkt for
// Bezeichnung, "NULL, " for every other column; the last two characters removed. Firebird
// types the parameter and selects from RDB$DATABASE. usesName: whether BezAkt occurs.
QString VersionCurrentStateLine(const QStringList& columns, qint64 baseId, int dbType, bool* usesName = nullptr);

// The base record's statement (ID, ID_ID_Version, ProjektVersion_ID).
QStringList VersionBaseRecordSQL(qint64 baseId);

struct VersionListInput {
    qint64 baseId = 0;
    bool filterDown = false;
    QList<std::pair<int, bool>> items;  // the filter menu's (tag, checked)
    bool baseFound = false;
    QVariant baseVersionId;             // the base record's ProjektVersion_ID
    QStringList columns;                // projektversion's columns in order
    int dbType = 0;
    QString currentText;                // the current-state row's name
};
// The version list: the versions of the base ID, filtered by status, with the current-state
// row when the base record is one (ProjektVersion_ID NULL or 0), newest first.
SqlText VersionListSQL(const VersionListInput& in);
// Reads the base record and the column list, then builds the list statement.
SqlText BuildVersionListSQL(TZConnection& conn, VersionListInput in);

// The positions changed in a version (0: the current state, mark 0 or none) of a project.
QStringList ChangedPositionsSQL(qint64 versionId, qint64 projektId);

struct VersionDisplayInput {
    bool listOpen = false;
    bool listEmpty = true;
    bool listReadOnly = false;
    QVariant id, status, bauteilId, varianteId, handbuch, info;
};
struct VersionDisplay {
    bool manualOpen = false;  // spHandbuch14Exec
    bool panel = false;       // the detail panel; the grid is read-only while it is off
    bool buttons = false;     // part and date buttons
    bool gotoPart = false, gotoVariant = false, infoLabel = false;
    int statusButton = -1;    // the button set down (0..5), -1 none
};
VersionDisplay DecideVersionDisplay(const VersionDisplayInput& in);

// A version may be deleted only while the record's delete button is enabled and the tab's
// delete button is visible.
inline bool VersionDeleteAllowed(bool recordDeleteEnabled, bool tabDeleteVisible) {
    return recordDeleteEnabled && tabDeleteVisible;
}

// The order lines of a project or device: archived ones only when asked for.
QStringList ProjectOrdersSQL(qint64 baseId, bool withArchive);
// True when the orders page's archive button must be toggled to show a line (Archiv 0 or
// NULL is a current line).
bool OrdersArchiveToggle(const QVariant& archiv, bool archiveDown);

}  // namespace vorak
