#pragma once
// The terminal's conversion tables as settings rows (param 30 "TerminalDatenwandlung"):
// reading the usable ones with their row IDs, and replacing the rows a dialog loaded by the
// tables it holds, in one transaction.
#include <QStringList>
#include <vector>

#include "extras/terminal.h"

namespace vorak {

class TZConnection;

struct TTermStoredTable {
    qint64 id = 0;  // the row's ID
    TTermTable table;
};

struct TTermTableRows {
    std::vector<TTermStoredTable> tables;  // by name ("ORDER BY ValText")
    QStringList ignored;                   // names of rows without 256 entries
};

// "SELECT * FROM param WHERE ParNr=30" / "ORDER BY ValText"; rows that do not yield 256
// entries are left out and named in ignored (each logged once as "W: Terminal table ignored: ").
TTermTableRows LoadTermTables(TZConnection& conn, bool log = true);

// Deletes the rows of loadedIds and appends one row per usable table (in the given order),
// all or nothing: an error rolls back, keeps the old rows and is thrown on. Rows the caller
// never loaded (unusable ones) stay.
void SaveTermTables(TZConnection& conn, const std::vector<qint64>& loadedIds, const std::vector<TTermTable>& tables);

}  // namespace vorak
