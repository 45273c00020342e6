/*
 * Loads the terminal's conversion tables from rows of param and writes the whole set back. The IDs
 * given out by loading are the ones the save deletes, so both calls work on the same rows. A save
 * returns no IDs for the rows it inserts: load again before the next save, or the old IDs match
 * nothing and the tables are stored a second time.
 */
#include "extras/terminaltables.h"

#include <QUuid>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/clock.h"
#include "foundation/uErrMessages.h"

namespace vorak {

TTermTableRows LoadTermTables(TZConnection& conn, bool log) {
    TTermTableRows out;
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT * FROM param WHERE ParNr=30\nORDER BY ValText"));
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
        TTermStoredTable row;
        row.id = q->FieldByName(QStringLiteral("ID"))->AsLargeInt();
        row.table.name = q->FieldByName(QStringLiteral("ValText"))->AsString();
        TermTableFromText(q->FieldByName(QStringLiteral("ValMemo"))->AsString(), row.table);
        // The skipped row's ID is not handed out either, so a later save with the loaded IDs
        // leaves that row in place.
        if (!row.table.Usable()) {
            out.ignored << row.table.name;
            if (log) WriteLog(QStringLiteral("W: Terminal table ignored: ") + row.table.name);
            continue;
        }
        out.tables.push_back(std::move(row));
    }
    return out;
}

void SaveTermTables(TZConnection& conn, const std::vector<qint64>& loadedIds, const std::vector<TTermTable>& tables) {
    // Deletes and inserts share this guard and Commit comes last: an exception from either skips
    // it, so the old rows are not lost.
    TransactionGuard tx(conn);
    for (const qint64 id : loadedIds) conn.ExecSQL(QStringLiteral("DELETE FROM param WHERE ID=:ID"), {{QStringLiteral("ID"), id}});
    // Taken once, so the rows of one save carry the same time.
    const QDateTime now = Clock::instance().now();
    for (const TTermTable& t : tables) {
        if (!t.Usable()) continue;
        conn.ExecSQL(QStringLiteral("INSERT INTO param (IDGUID, IDGUIDT, ParNr, ParName, ValText, ValMemo, AendDatum) "
                                    "VALUES (:IDGUID, :IDGUIDT, 30, 'TerminalDatenwandlung', :ValText, :ValMemo, :AendDatum)"),
                     {{QStringLiteral("IDGUID"), QUuid::createUuid().toString(QUuid::WithBraces).toUpper()},
                      {QStringLiteral("IDGUIDT"), DateTimeToDayNumber(now)},
                      {QStringLiteral("ValText"), t.name},
                      {QStringLiteral("ValMemo"), TermTableText(t)},
                      {QStringLiteral("AendDatum"), now}});
    }
    tx.Commit();
}

}  // namespace vorak
