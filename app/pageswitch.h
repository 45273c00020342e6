#pragma once
// Page switching of the main window without widgets: the page path of the history
// (one character per level: "0"-"9", then "A"-"Z" for 10..35), the history list, the
// "*" rule of the search fields and the database tree of the SQL console.
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace vorak {

// ---- page paths ------------------------------------------------------------------------

// Tab indices of the page controls that take part in a path (-1 = unknown).
struct PageIndices {
    int main = 0;       // pgMain
    int bauteil = 0;    // pgBauteil (parts page)
    int projMain = 0;   // pgProjMain (projects page)
    int projekt = 0;    // pgProjekt (on tabPProjekt)
    int pkost = 0;      // pgPKost (on tabPKost)
    int geraet = 0;     // pgGeraet (on tabPGeraet)
    int geraetPos = 0;  // pgGeraetPos (on tabPGPos)
    int pgkost = 0;     // pgPGKost (on tabPGKost)
    int adr = 0;        // pgAdr (addresses page)
    int extra = 0;      // pgExtra (extras page)
};

// Indices of pgMain's pages and of the sub-pages that lead deeper.
enum MainPage { tabBauteil = 0, tabProjekt, tabBestell, tabSuche, tabCase, tabKiste, tabTyp, tabAdr, tabExtras };
inline constexpr int kTabPProjekt = 0, kTabPGeraet = 1, kTabPKost = 5, kTabPGPos = 1, kTabPGKost = 5;

QChar PageIndexChar(int index);     // '?' outside 0..35
int PageIndexFromChar(QChar c);     // -1 for any other character
QString PagePath(const PageIndices& p);
// The levels of a path as indices; nullopt when a character is no level index.
std::optional<std::vector<int>> DecodePagePath(const QString& path);

// slTabLast: starts with "00", at most 50 entries, the oldest dropped first.
class TPageHistory {
public:
    static constexpr int kMaxEntries = 50;
    TPageHistory() : entries_{QStringLiteral("00")} {}
    // Records the path of the page being left unless the guard (pgMain.Tag) is non-zero.
    void Record(const QString& path, int guardTag);
    const QStringList& Entries() const { return entries_; }
    // Ctrl+T: takes the last entry (nullopt when empty).
    std::optional<QString> TakeLast();

private:
    QStringList entries_;
};

// The page controls whose OnChanging records the history.
bool RecordsPageHistory(const QString& pageControlName);

// Help context of each page of pgMain (index 0..8).
int MainPageHelpContext(int mainIndex);

// ---- search field --------------------------------------------------------------------

struct SearchFieldSelection {
    QString text;
    int selStart = 0;
    int selLength = 0;
    bool operator==(const SearchFieldSelection&) const = default;
};
// An empty text becomes "*"; the selection starts after a leading "*" and runs to the end.
SearchFieldSelection StarSearchSelection(const QString& text);

// ---- database tree -----------------------------------------------------------------------

enum class DbObjectKind { Table, View, Function };

struct DbTreeColumn {
    QString text;  // field name, for string columns "Name (size)"
    int image = 65;
};

struct DbTreeNode {
    QString name;
    DbObjectKind kind = DbObjectKind::Table;
    int image = 56;
    std::vector<DbTreeColumn> columns;
};

struct DbTree {
    std::vector<DbTreeNode> nodes;  // sorted by name
    QStringList highlighterTables;  // names with a blank quoted
    QStringList completionWords;    // objects and "object.column"
};

// Highlighter quoting: square brackets for the MS SQL and Sybase types (4..7), else backquotes.
QString QuoteHighlighterName(const QString& name, int dbType);
// An identifier quoted with the given quote characters, any closing quote inside doubled.
QString QuoteIdentifierWith(const QString& name, QChar open, QChar close);
QChar IdentifierOpenQuote(int dbType);
QChar IdentifierCloseQuote(int dbType);
// "SELECT * FROM <quoted name> WHERE 0=1" with the dialect's identifier quote.
QString ColumnProbeSQL(const QString& name, int dbType);

int DbObjectImage(DbObjectKind kind);
// Column image and node text from the column's name, value type and declared size.
DbTreeColumn DbColumnNode(const QString& fieldName, QMetaType type, int size);

// Builds the tree: tables, views and functions, sorted; for every table and view the probe
// returns the columns of its empty SELECT (it may throw; nodes built before stay in *out).
using DbColumnProbe = std::function<QSqlRecord(const QString& sql, const QString& objectName)>;
// A probe over a connection: runs the SELECT and takes its record; where the driver reports
// no declared sizes (SQLite) they are read from the table's declaration. Throws
// vorak::Exception when the SELECT fails.
DbColumnProbe MakeColumnProbe(const QSqlDatabase& db);

void BuildDatabaseTree(const QStringList& tables, const QStringList& views, const QStringList& functions, int dbType,
                       const DbColumnProbe& probe, DbTree& out);

}  // namespace vorak
