#pragma once
// The packages page without widgets: footprint references of a package (LibraryRef), the
// footprint snippets and libraries from the configured directories, the cell colours of
// the package grids, the package-type tree of the type filter, the duplicate-name look-up
// and the delete rule.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

#include "ui/colors.h"
#include "ui/typauswahl.h"

namespace vorak {

class TDataSet;
class TZConnection;

// qGehauseLibraryRefGetText: the string values of the stored object's members joined by
// "|" (other member values skipped). NULL and JSON that is no object show ""; a text that
// is no JSON at all shows as it is stored.
QString LibraryRefDisplay(const QVariant& stored);

// The lines the reference editor starts with: the string values of the members, one a
// line; a stored text that is no JSON is offered as one line.
QStringList LibraryRefLines(const QVariant& stored);

// The value the editor's lines give: trimmed, empty lines and repeats (without regard to
// case) dropped, the rest numbered "F1", "F2", ... in the one-line JSON layout; NULL when
// no line remains.
QVariant LibraryRefFromLines(const QStringList& lines);

// The snippets of a library: every "*.kicad_mod" of <dir><library>.pretty, sorted by name,
// as library + ":" + name without extension. dir is dirs[dirIndex], the first directory
// when dirIndex is outside the list. Nothing without directories or without a library.
QStringList FootprintSnippets(const QStringList& dirs, int dirIndex, const QString& library);

// FillcboCaseLib: the footprint libraries with the index of their directory. With
// directories: every entry of each directory (name without extension) once, the first
// directory winning; a repeat is reported through ignored ("W: KiCAD Footprint file
// ignored: " + directory + entry). Without directories: the distinct non-empty values of
// gehause.Library (index -1).
struct CaseLibItem {
    QString name;
    int dir = -1;
};
std::vector<CaseLibItem> CaseLibItems(TZConnection& conn, const QStringList& dirs, QStringList* ignored = nullptr);

// The distinct non-empty package types in the order of "SELECT DISTINCT Typ FROM gehause"
// "ORDER BY Typ" (the items of cboCaseTyp after its empty first item).
QStringList GehauseTypen(TZConnection& conn);

// grdCaseDrawColumnCell: the background of a cell of the Status and LibraryRef columns
// (NULL status: clWindow; 0..7: the colour of spCaseS0..7; others: clBtnFace; LibraryRef:
// clBtnFace); nullopt for the other columns.
std::optional<TColor> GehauseCellColor(const QString& fieldName, const QVariant& status);

// qGehauseStatusGetText: the hint of the status button of the value; other values as
// their number, NULL as "".
QString GehauseStatusText(const QVariant& status);

// The tree of the package-type filter (mnCaseFilterClick) from the values of
// "SELECT DISTINCT Typ FROM gehause ORDER BY Typ": a node "   " first when the first value
// is empty, then each value's levels ("/"-separated, leading "/" dropped, each trimmed)
// merged by exact text. The node of currentTyp is selected ("   " for a package without
// type). paths gives the type text of each node ("" for "   ").
struct GehauseTypTree {
    std::vector<TypAuswahlNode> nodes;
    std::optional<int> selectedId;
    QHash<int, QString> paths;
};
GehauseTypTree BuildGehauseTypTree(const QVariantList& values, const QVariant& currentTyp);
inline constexpr const char* kNoTypeNode = "   ";

// The ID of a package named name (bound as :Bezeichnung), 0 when there is none.
qint64 GehauseDuplicateID(TZConnection& conn, const QString& name);

// qGehauseBeforeDelete in its two steps. Before the delete's transaction: a package that
// no variant uses goes through the generic confirmation; one in use asks with UI texts
// 32/33; a refusal clears the trace and aborts silently. Inside it, on conn: the variants'
// Gehause_ID cleared and the package's pictures deleted.
void GehauseBeforeDeleteAsk(TDataSet& ds, TZConnection& conn);
void GehauseBeforeDelete(TDataSet& ds, TZConnection& conn);

// UI text n of the main window's list, the built-in text while that list is empty.
QString GehauseLangText(int n);

}  // namespace vorak
