#pragma once
// Project and device records without widgets: the base ID, the display texts, the version
// captions, the name check, the delete rules and cascade, the list statement, the
// sub-record walk, the tree, the drag rules and the reparent service.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

#include "parts/partsrecords.h"
#include "projects/data/RecordKind.h"

namespace vorak {

class TDataSet;
class TZConnection;

// GetProjektID / GetPGeraetID: 0 when the list is closed (or has no row); the row's
// ID_ID_Version when that is 1 or more; else its ID.
qint64 ProjektBaseId(const TDataSet* ds);

// UI text n of the main window's list (the built-in text while it is empty).
QString ProjektLangText(int n);

// qProjektStatusGetText: NULL "", 0..7 the hints of the status buttons, others decimal.
QString ProjektStatusText(const QVariant& status);
// qProjektTypGetText: "" for an empty list, 0/NULL the project tab's caption, 1 the device
// tab's, others decimal.
QString ProjektTypText(bool listEmpty, const QVariant& typ);

// qProjektProjektVersion_IDGetText over the shared cache: the first miss on an empty cache
// loads every version, later misses the one row; an ID below 1 runs no statement. Unknown:
// UI text 123 ("<aktuell>").
QString ProjektVersionText(VersionTextCache& cache, TZConnection& conn, const QVariant& versionId);

// The duplicate-name statement of the post check (name as :Bezeichnung).
SqlText DuplicateNameSQL(RecordKind kind, const QString& name, qint64 id, qint64 idIdVersion);
// The first row the check finds, or 0.
qint64 FindDuplicateName(TZConnection& conn, RecordKind kind, const QString& name, qint64 id, qint64 idIdVersion);

// True when projekteinzel rows belong to the base ID.
bool HasSingleDevices(TZConnection& conn, qint64 baseId);
// True when a base record of any kind has the base ID as its parent.
bool HasSubRecords(TZConnection& conn, qint64 baseId);
// Removes or unlinks the rows that depend on the base ID, in the order the delete needs
// (orders unlinked for projects only). Runs inside the caller's transaction.
void DeleteProjektDependants(RecordKind kind, TZConnection& conn, qint64 baseId);

// The record and all its sub-records at any depth, breadth first through ID_ID (any kind,
// version rows too). Each ID is expanded once, so a cycle in the data ends.
QList<qint64> CollectSubRecords(TZConnection& conn, qint64 nodeId);

// The quick-search pattern, or nothing for an empty text or "**".
std::optional<QString> ProjektQuickPattern(const QString& text);

// The grouping line of the list by database type; alias "v" in the list, "l" in the
// refresh. fieldList: GetFieldList("projekt", "p.") (types 4..7).
QString ProjektGroupingLine(int dbType, const QString& fieldList, const QString& alias);

struct ProjektListInput {
    RecordKind kind = RecordKind::Project;
    QList<qint64> nodeIds;  // node and its sub-records; empty: no node
    bool quickSearch = false;
    QString quickText;
    qint64 versionShown = 0;
    qint64 previousBase = 0;
    int dbType = 0;
    QString fieldList;
};
// The list statement (parameter Like1 when the quick search applies).
SqlText ProjektListSQL(const ProjektListInput& in);
// The refresh statement: one row by :ID with the list's columns.
QStringList ProjektRefreshSQL(int dbType, const QString& fieldList);

// The tree of one kind: base records from the top-level ones down (one query per node),
// sorted by name; a record whose parent is missing is left out.
struct ProjektTreeNode {
    qint64 id = 0;
    QString text;
    std::vector<ProjektTreeNode> children;
};
std::vector<ProjektTreeNode> LoadProjektTree(TZConnection& conn, RecordKind kind);

// Drag over: a source ID (> 0) may drop on the target when the target exists, differs
// from the source and none of its ancestors is the source.
bool ProjektDropAccepted(qint64 sourceId, std::optional<qint64> targetId, const QList<qint64>& targetAncestors);

// Moves a record below a new parent (0 = top level) in one bound UPDATE of ID_ID.
class ReparentService {
public:
    enum class Result { Moved, ReadOnly, OwnSubtree, NoRecord };
    static Result move(TZConnection& conn, RecordKind kind, qint64 recordId, qint64 newParent, bool readOnlyMode);
};

}  // namespace vorak
