#pragma once
// Versions of projects and devices, their copies and moves: the rules without widgets.
// A version is one projektversion row, the mark ProjektVersion_ID on the project or device
// row and the mark on every position that was in work; "Version ändern" leaves a frozen
// copy of the row (ID_ID_Version := the main row) and takes the marks off the row.
#include <QString>
#include <QStringList>
#include <functional>

namespace vorak {

class TDataSet;
class TZConnection;

// The caption of a version under "Version Zeigen": "Serie (V2 A)", without a revision "Serie (V2)".
QString VersionItemCaption(const QString& bezeichnung, const QString& version, const QString& revision);

// The enable rules of the version items of a project's or device's extras menu.
struct VersionMenuInput {
    bool rows = false;         // the list has a current row
    bool readOnlyMode = false; // the window's read-only mode
    qint64 mark = 0;           // the row's ProjektVersion_ID (NULL as 0)
    qint64 idIdVersion = 0;    // the row's ID_ID_Version (NULL as 0)
    qint64 newest = 0;         // ID of the newest version of the project (0: none)
};
struct VersionMenu {
    bool create = false;  // "Version erzeugen"
    bool change = false;  // "Version ändern"
    bool show = false;    // "Version Zeigen"
};
VersionMenu DecideVersionMenu(const VersionMenuInput& in);

// The three lines that mark every position in work with version v.
QStringList MarkPositionsSQL(qint64 version, qint64 key);

// The copy name of a project or device: a trailing " (copy)" (its first occurrence, with
// something before it) is dropped, then the first of name + " (copy)", name + " (copy 1)",
// name + " (copy 2)" … that taken() reports free.
QString CopyBaseName(const QString& name);
QString NextCopyName(const QString& name, const std::function<bool(const QString&)>& taken);
// The same with the rows of one kind ("(Typ=0 OR Typ IS NULL)" or "(Typ=1)") as taken names.
QString FreeProjektCopyName(TZConnection& conn, const QString& kindCondition, const QString& name);

// Appends to table the frozen copy of the source's current row: every column the table has
// but ID, IDGUID and IDGUIDT, ID_ID_Version := baseId, and a copy of the whole picture set
// when the row has one. Runs on conn, so it joins the caller's transaction. The copy's ID.
qint64 InsertFrozenCopy(TZConnection& conn, const QString& table, const TDataSet& source, qint64 baseId);

// Turning a project into a device (type 1) or back (type 0): the row and its frozen copies.
QString MoveKindSQL(int type, qint64 key);

}  // namespace vorak
