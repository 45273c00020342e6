#pragma once
// The database transfer: the whole database, or chosen tables, copied with their row IDs
// into an SQLite transfer file (".sq3", the program's backup format) and read back into
// the database in use, whatever its type.
//
//   TTransfer t(DB(), DataBaseTypeIndex);
//   t.OnRow = [&](qint64 pos) { bar->setValue(pos); };
//   t.Export(file, tables, exportAll);              // throws; the file stays as it was
//   TImportResult r = t.Import(file, tables, hooks); // one transaction, all or nothing
//
// Every copy goes through one engine (TRowCopier): rows read forward-only, written with
// prepared INSERTs per table inside one transaction on the target, values converted by
// the field kinds of the dataset layer. An export of an SQLite database attaches it to the
// file's connection and copies each table with INSERT … SELECT when every value of the
// table is already in the form the row copy would write.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/dialect.h"

namespace vorak {

class TZConnection;

// ---- names ---------------------------------------------------------------------------

// The window's proposal: two-digit year, the month as one hexadecimal digit, the day,
// "_Backup.sq3" (15 Dec 2025 → "25C15_Backup.sq3").
QString TransferProposalName(const QDate& day);
// The proposal with its directory: "./Backup/" + name when backupDirExists, else the
// temporary directory, relative ("." + the rest) when it lies below programDir.
QString TransferProposal(const QDate& day, bool backupDirExists, const QString& programDir, const QString& tempDir);
// ".sq3" appended unless the name's extension is ".sq3" in any case.
QString WithSq3Extension(const QString& name);
// A relative name against dir (the program's directory); the process's current directory
// is never changed.
QString ResolveTransferPath(const QString& name, const QString& dir);

// ---- statements per engine -----------------------------------------------------------

// Opening and closing identifier quote of the database in use (the double quote for the
// MS SQL family, else QuoteChar split).
std::pair<QString, QString> TransferQuotes(int dbType);
// The export's source query of a table.
QString ExportSourceQuery(int dbType, const QString& table);
// The statement that empties a table before the import (param keeps its version row).
QString ImportEmptyStatement(int dbType, const QString& table);
// Statements around the copy of one table and the whole import, for the engines that
// need them (empty lists for the others).
QStringList ImportConstraintsOffStatements(int dbType, const QStringList& tables);
QStringList ImportConstraintsOnStatements(int dbType, const QStringList& tables);
QStringList ImportTableStartStatements(int dbType, const QString& table);  // identity insert on
QStringList ImportTableEndStatements(int dbType, const QString& table, qint64 maxId);

// ---- counting ------------------------------------------------------------------------

// Keeps the schema layer's module state (connection, type, identifier quotes) and puts it
// back on scope exit; PointAtFile aims it at an SQLite file meanwhile.
class SchemaStateGuard {
public:
    SchemaStateGuard() : conn_(SchemaConnection), type_(SchemaDBType), open_(QuoteOpen), close_(QuoteClose) {}
    ~SchemaStateGuard() {
        SchemaConnection = conn_;
        SchemaDBType = type_;
        QuoteOpen = open_;
        QuoteClose = close_;
    }
    SchemaStateGuard(const SchemaStateGuard&) = delete;
    SchemaStateGuard& operator=(const SchemaStateGuard&) = delete;
    void PointAtFile(TZConnection& file) {
        SchemaConnection = &file;
        SchemaDBType = dbtSQLite;
        QuoteOpen = QStringLiteral("`");
        QuoteClose = QStringLiteral("`");
    }

private:
    TZConnection* conn_;
    int type_;
    QString open_, close_;
};

// Rows of the tables; with onlyExisting only the tables the SQLite file behind conn has.
qint64 GetCount(TZConnection& conn, int dbType, const QStringList& tables, bool onlyExisting);
// The transfer file's own test: "SELECT name FROM sqlite_master  WHERE type='table' AND
// name= :Name".
bool FileTableExists(TZConnection& fileConn, const QString& table);

// ---- SQLite files --------------------------------------------------------------------

// Copies the database behind an open SQLite handle into file with the online backup API
// (WAL content included). Throws with SQLite's message.
void SqliteBackupFromHandle(QSqlDatabase& source, const QString& file);
// Copies an SQLite file (opened read-only) into another with the backup API.
void SqliteBackupFile(const QString& source, const QString& file);
// Checks a finished backup: opens read-only, param row 1 must be there. Throws otherwise.
void CheckBackupFile(const QString& file);
// fsync of a file and of its directory.
bool SyncFile(const QString& file);
// The end of a backup written to temporary: checked (CheckBackupFile), synced and renamed
// over file. Throws; file is untouched then.
void FinishBackupFile(const QString& temporary, const QString& file);
// Creates (or truncates) file with mode 0600.
void CreatePrivateFile(const QString& file);

// ---- the transfer --------------------------------------------------------------------

// What the import asks of the user and the window.
struct TImportHooks {
    // Yes/No: take the proxy and distributor credentials (param 4, 40–42) from the file.
    std::function<bool()> TakeCredentials;
    // The file has an mp3 table the database does not list: the window adds its box.
    std::function<void()> AddMp3Box;
};

struct TImportResult {
    enum Kind { Done, Newer, Failed } kind = Done;
    QString message;                 // Failed: the error
    std::map<QString, qint64> rows;  // rows copied per table
};

class TTransfer {
public:
    TTransfer(TZConnection& db, int dbType);

    // Export into file (".sq3" as given): tables in check-box order; the copy runs from the
    // last to the first. allTables lists every box (dropped and created in the file). With
    // viaTemporary the rows go to "<file>.tmp" (0600), are checked against GetCount,
    // synced and renamed over file; on failure file stays and the temporary file goes.
    // Returns the rows copied per table.
    std::map<QString, qint64> Export(const QString& file, const QStringList& allTables, const QStringList& checked,
                                     bool mp3, bool viaTemporary = false);

    // Import from file into the database in use: checked tables in check-box order. The
    // user's file is never written: a private copy is upgraded and read.
    TImportResult Import(const QString& file, QStringList& checked, bool mp3Option, const TImportHooks& hooks);

    std::function<void(const QString& table)> OnTable;  // the table being copied, "" at the end
    std::function<void(qint64 max)> OnMaximum;
    std::function<void(qint64 pos)> OnRow;              // after each row
    std::function<void(const QString& text, int colour)> Log;

private:
    TZConnection& db_;
    int type_;
};

// Test seam: the field kind of a column (table, column, kind the catalogue gives); the
// hook may return another kind. Empty restores the catalogue's kinds.
void SetTransferKindHook(std::function<TFieldKind(const QString& table, const QString& column, TFieldKind kind)> hook);
// Test seam: called before each row is written (table, source ID); may throw.
void SetTransferRowHook(std::function<void(const QString& table, qint64 id)> hook);
// Tests: SQLite targets written through the Qt driver's own binding, as every other target.
void SetTransferDriverBinding(bool on);
// Tests: told of each table the export copies, and whether it was copied inside SQLite.
void SetTransferCopyObserver(std::function<void(const QString& table, bool inEngine)> observer);

}  // namespace vorak
