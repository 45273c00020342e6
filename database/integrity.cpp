/*
 * Finds and repairs broken references, duplicate names, NULL flags, unused pictures and old text
 * columns, logging what it changes. CheckIntegrity is the full pass: it creates missing tables,
 * tests each table's IDs against the columns that refer to them, then runs CheckDoubleEntry and
 * CheckDefaultValue. CheckFotos and CheckMsSQLFields are passes of their own that it does not
 * call. The work of each pass runs in inTransaction, mostly reading the affected rows into memory,
 * closing the cursor and only then writing. The caller's query is reused for the writes, so its
 * SQL and open result are lost.
 */
#include "database/integrity.h"

#include <QSet>
#include <QSqlField>
#include <QSqlRecord>
#include <memory>

#include "database/alter.h"
#include "database/connection.h"
#include "database/creators.h"
#include "database/dataset.h"
#include "database/dblog.h"
#include "database/dbtypes.h"
#include "database/dialect.h"
#include "database/indexes.h"
#include "database/queryfactory.h"
#include "database/tabledefs.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

// Marks the log lines of rows that checkReference deletes; references it merely clears are logged
// with clLogNote.
constexpr TColor clDelete = 0x00AFAF;

// Takes the answer from the driver's description of the table and compares names without regard to
// case. Without a connection, or when the column is not found, the answer is false, so callers
// then treat the column as one that accepts NULL.
bool declaredNotNull(TZQuery& q, const QString& table, const QString& column) {
    TZConnection* c = q.Connection();
    if (!c) return false;
    const QSqlRecord rec = c->Handle().record(table);
    for (int i = 0; i < rec.count(); ++i)
        if (rec.fieldName(i).compare(column, Qt::CaseInsensitive) == 0) return rec.field(i).requiredStatus() == QSqlField::Required;
    return false;
}

// Reads go through a query of their own, so the columns are those of the statement.
QSet<qint64> readIds(TZQuery& q, const QString& sql) {
    // The first column is taken whatever it holds, so callers also pass a reference column or a
    // COUNT. NULLs are skipped and duplicates collapse in the set.
    std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(q.Connection()));
    QSet<qint64> ids;
    r->SQL().SetText(sql);
    r->Open();
    for (r->First(); !r->Eof(); r->Next())
        if (!r->Fields(0)->IsNull()) ids.insert(r->Fields(0)->AsLargeInt());
    r->Close();
    return ids;
}

// A row whose reference has no target: id names the referring row to repair, value is the missing
// target and serves the log only.
struct Dangling {
    qint64 id;
    qint64 value;
};

// Compares in memory, so one ID set serves all referring tables. With ids {1, 2} and the rows (10,
// 1) and (11, 5) the result is {11, 5}. NULL means no reference and is left out by the statement;
// a zero still stored counts as dangling unless a row with ID 0 exists. The list is complete and
// the cursor closed on return, so the caller may change or delete the rows at once.
std::vector<Dangling> dangling(TZQuery& q, const QString& table, const QString& column, const QSet<qint64>& ids) {
    std::vector<Dangling> out;
    std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(q.Connection()));
    r->SQL().SetText(QStringLiteral("SELECT ID, ") + column + QStringLiteral(" FROM ") + table + QStringLiteral("\nWHERE ") + column +
                     QStringLiteral(" IS NOT NULL"));
    r->Open();
    for (r->First(); !r->Eof(); r->Next()) {
        const qint64 v = r->Fields(1)->AsLargeInt();
        if (!ids.contains(v)) out.push_back({r->Fields(0)->AsLargeInt(), v});
    }
    r->Close();
    return out;
}

// Clears the reference of one row and keeps the row itself.
void setNull(TZQuery& q, const QString& table, const QString& column, qint64 id) {
    ExecQuerySQL(q, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column + QStringLiteral("=NULL WHERE ID=") + QString::number(id));
}

// Zero references become NULL, except in columns the database declares NOT NULL.
void zeroToNull(TZQuery& q, const QString& table, const QString& column) {
    // In a NOT NULL column the zero stays; in checkReference it then turns up as dangling, and the
    // row is deleted there.
    if (declaredNotNull(q, table, column)) return;
    ExecQuerySQL(q, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column + QStringLiteral("=NULL WHERE ") + column +
                        QStringLiteral("=0"));
}

// Reference column col of b into a's IDs; false when a dangling value was found.
bool checkReference(TZQuery& q, const QString& a, const QString& b, const QString& col, const QSet<qint64>& ids, int type) {
    // The type of a part is mandatory, so this one reference is treated the other way round: NULL
    // becomes 0. dangling() skips NULLs, and without this step a part with no type at all would
    // pass unnoticed.
    const bool partType = b == QLatin1String("bauteil") && a == QLatin1String("tree_typ");
    if (partType)
        ExecQuerySQL(q, QStringLiteral("UPDATE ") + b + QStringLiteral(" SET ") + col + QStringLiteral("=0 WHERE ") + col + QStringLiteral(" IS NULL"));
    else
        zeroToNull(q, b, col);
    dblog::Write(QStringLiteral("CheckIntegrity: ") + a + QStringLiteral(".ID <> ") + b + QLatin1Char('.') + col);
    const std::vector<Dangling> bad = dangling(q, b, col, ids);
    if (bad.empty()) return true;
    // Asked only once something has to be repaired, and once for the whole column.
    const bool required = declaredNotNull(q, b, col);
    for (const Dangling& d : bad) {
        // A part without a valid type stops the check; a part is never deleted for its type.
        if (partType) {
            dblog::Write(QStringLiteral("CheckIntegrity E: Nicht alle \"Bauteile-F2\" sind mit Typen hinterlegt!"), 0, clLogError);
            // The exception leaves inTransaction before its Commit, so the whole check ends here
            // and the later tables are not tested.
            throw Exception(IntegrityStopText());
        }
        // Rows of the bauteil… tables that refer to a missing part are deleted, since they
        // describe that part. So are rows whose column cannot take NULL, because clearing the
        // reference is impossible there. In the remaining cases the row survives and loses only
        // the reference: bauteilkiste with bauteil_ID=7 and no part 7 goes, while another table's
        // nullable bauteil_ID=7 becomes NULL.
        if ((a == QLatin1String("bauteil") && b.startsWith(QLatin1String("bauteil"))) || required) {
            dblog::Write(QStringLiteral("CheckIntegrity W: Del ") + b + QStringLiteral(": ") + col + QLatin1Char('=') + QString::number(d.value), 0,
                         clDelete);
            ExecQuerySQL(q, QStringLiteral("DELETE FROM ") + b + QStringLiteral("\nWHERE ID=") + QString::number(d.id));
        } else {
            dblog::Write(QStringLiteral("CheckIntegrity W: ") + b + QStringLiteral(": ") + col + QLatin1Char('=') + QString::number(d.value), 0,
                         clLogNote);
            setNull(q, b, col, d.id);
        }
    }
    (void)type;
    // False although the bad rows have just been repaired: the result tells what was found, not
    // what is left.
    return false;
}

// Commits whatever fn returns, because false means "found and repaired" and those repairs must be
// kept. Only an exception bypasses the Commit. The query must have a connection, as it is
// dereferenced unchecked.
template <typename Fn>
bool inTransaction(TZQuery& q, Fn&& fn) {
    TransactionGuard tx(*q.Connection());
    const bool r = fn();
    tx.Commit();
    return r;
}

}  // namespace

QString IntegrityStopText() { return QStringLiteral("E: STOP CheckIntegrity(bauteil.tree_typ_ID = 0)"); }

// True only when no dangling reference and no duplicate name was found. Created tables, deleted
// bauteiladr rows and filled default values are logged but do not make the result false. Throws an
// Exception with IntegrityStopText() when a part has no valid type.
bool CheckIntegrity(TZQuery& q, int type, bool mp3Option) {
    TraceScope trace(QStringLiteral("CheckIntegrity"));
    InitTableList();
    return inTransaction(q, [&] {
        dblog::Write(QStringLiteral("====================="));
        dblog::Write(QStringLiteral("Start check integrity"));
        // Without the option mp3 is left out of the list, so it is neither created nor tested.
        QStringList tables;
        for (const QString& t : TableList())
            if (mp3Option || t != QLatin1String("mp3")) tables << t;
        // Missing tables come first because the steps below read tables such as bauteiladr by name
        // without testing for them.
        for (const QString& t : tables) {
            if (TableExists(q, t, type)) continue;
            dblog::Write(QStringLiteral("CheckIntegrity: W: Table missing: ") + t, 0, clLogNote);
            CreateOneTable(q, t, type);
        }
        {
            // These rows must go before the reference loop: there a zero in a nullable Adr_ID
            // would become NULL, NULL is no dangling value, and the useless row would stay. The
            // IDs are collected first because the DELETE reuses q.
            std::vector<qint64> ids;
            q.SQL().SetText(QStringLiteral("SELECT * FROM bauteiladr WHERE Adr_ID=0 OR Adr_ID IS NULL"));
            q.Open();
            for (q.First(); !q.Eof(); q.Next()) ids.push_back(q.FieldByName(QStringLiteral("ID"))->AsLargeInt());
            q.Close();
            for (qint64 id : ids) {
                dblog::Write(QStringLiteral("CheckIntegrity: delete bauteiladr.ID[") + QString::number(id) + QStringLiteral("] Adr_ID is 0"), 0,
                             clLogNote);
                ExecQuerySQL(q, QStringLiteral("DELETE FROM bauteiladr WHERE ID=") + QString::number(id));
            }
        }
        bool ok = true;
        // a is the table referred to, b the table that refers. The IDs of a are read at the start
        // of its round, so rows deleted in earlier rounds no longer count as targets.
        for (const QString& a : tables) {
            if (!TableExists(q, a, type)) {
                dblog::Write(QStringLiteral("CheckIntegrity: W: Table not tested: ") + a, 0, clLogNote);
                continue;
            }
            // An empty table is tested too: every reference into it dangles.
            const QSet<qint64> ids = readIds(q, QStringLiteral("SELECT ID FROM ") + a);
            for (const QString& b : tables) {
                // The column name is derived from the table: a = bauteil looks for bauteil_ID in
                // each b, a itself included. The parent column ID_ID does not follow this pattern
                // and is not tested here.
                const QString col = a + QStringLiteral("_ID");
                // The call stands to the left of && on purpose: with ok first, the first finding
                // would stop all further references from being checked and repaired.
                if (TableFieldExists(q, b, col, type)) ok = checkReference(q, a, b, col, ids, type) && ok;
                // A second reference into adr whose name the pattern above does not produce. A
                // dangling value is only cleared here; no row is deleted for it.
                if (a == QLatin1String("adr") && TableFieldExists(q, b, QStringLiteral("AdrK_ID"), type)) {
                    const QString k = QStringLiteral("adrK_ID");
                    zeroToNull(q, b, k);
                    dblog::Write(QStringLiteral("CheckIntegrity: ") + a + QStringLiteral(".ID <> ") + b + QLatin1Char('.') + k);
                    for (const Dangling& d : dangling(q, b, k, ids)) {
                        ok = false;
                        dblog::Write(QStringLiteral("CheckIntegrity W: ") + b + QStringLiteral(": ") + k + QLatin1Char('=') + QString::number(d.value),
                                     0, clLogNote);
                        setNull(q, b, k, d.id);
                    }
                }
                // bestellen also holds references with a prefix: for a = adr the names tried are
                // Lief1_adr_ID and Lief2_adr_ID. Combinations that do not exist as columns are
                // skipped.
                if (b == QLatin1String("bestellen")) {
                    for (const QString& prefix : {QStringLiteral("Lief1_"), QStringLiteral("Lief2_")}) {
                        const QString c = prefix + a + QStringLiteral("_ID");
                        if (!TableFieldExists(q, b, c, type)) continue;
                        zeroToNull(q, b, c);
                        dblog::Write(QStringLiteral("CheckIntegrity: ") + a + QStringLiteral(".ID <> ") + b + QLatin1Char('.') + c);
                        for (const Dangling& d : dangling(q, b, c, ids)) {
                            ok = false;
                            dblog::Write(QStringLiteral("CheckIntegrity W: ") + b + QStringLiteral(": ") + c + QLatin1Char('=') + QString::number(d.value),
                                         0, clLogNote);
                            setNull(q, b, c, d.id);
                        }
                    }
                }
            }
        }
        // Kept in a variable of its own so that the check runs even when ok is already false.
        // CheckDefaultValue's result is ignored because it returns true in every case.
        const bool unique = CheckDoubleEntry(q, type);
        CheckDefaultValue(q, type);
        return ok && unique;
    });
}

namespace {

// Renames every row of a duplicate group to name + " " + N with the next free N.
void renameGroup(TZQuery& q, const QString& table, const QString& name, const QString& parentCond) {
    dblog::Write(QStringLiteral("   -> \"") + name + QLatin1Char('"'), 0, clLogNote);
    // Two separate queries are needed: rows stays open on the group while free tests one candidate
    // name after the other.
    std::unique_ptr<TZQuery> rows(CloneQuery(q));
    std::unique_ptr<TZQuery> free(CloneQuery(q));
    rows->SQL().SetText(QStringLiteral("SELECT ID, Bezeichnung FROM ") + table + QStringLiteral(" WHERE Bezeichnung = :Bez ") + parentCond);
    rows->ParamByName(QStringLiteral("Bez"))->SetAsString(name);
    rows->Open();
    // The counter lives outside the loop and runs on through the group. Three rows "Box" with an
    // existing "Box 2" become "Box 1", "Box 3" and "Box 4"; no row keeps the plain name.
    int n = 0;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        QString candidate;
        for (;;) {
            ++n;
            candidate = name + QLatin1Char(' ') + QString::number(n);
            // The same parent condition as in the group's own query: a name counts as taken only
            // among rows of the same parent, or in the whole table when the condition is empty.
            free->SQL().SetText(QStringLiteral("SELECT ID, Bezeichnung FROM ") + table + QStringLiteral(" WHERE Bezeichnung = :Bez1 ") + parentCond);
            free->ParamByName(QStringLiteral("Bez1"))->SetAsString(candidate);
            free->Open();
            const bool taken = !free->IsEmpty();
            free->Close();
            if (!taken) break;
        }
        dblog::Write(QStringLiteral("     - Rename: ID.") + rows->FieldByName(QStringLiteral("ID"))->AsString() + QStringLiteral(" \"") + name +
                         QStringLiteral("\" to \"") + candidate + QLatin1Char('"'),
                     0, clLogNote);
        rows->Edit();
        rows->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(candidate);
        rows->Post();
    }
    rows->Close();
}

}  // namespace

// Names must be unique within bauteil, gehause and kiste, but in tree_typ only below the same
// parent. Returns false when duplicates were found, even though they have been renamed by then.
bool CheckDoubleEntry(TZQuery& q, int) {
    TraceScope trace(QStringLiteral("CheckDoubleEntry"));
    return inTransaction(q, [&] {
        dblog::Write(QStringLiteral("========================"));
        dblog::Write(QStringLiteral("Start check double entry"));
        bool ok = true;
        const std::pair<const char*, const char*> named[] = {{"bauteil", "Bauteil-F2"}, {"gehause", "Gehäuse-F6"}, {"kiste", "Kiste-F7"}};
        for (auto [tableName, caption] : named) {
            const QString table = QString::fromLatin1(tableName);
            q.SQL().SetText(QStringLiteral("SELECT Bezeichnung, Count(ID) AS CNT FROM ") + table + QStringLiteral(" GROUP BY Bezeichnung ORDER BY CNT DESC"));
            q.Open();
            QStringList groups;
            // Record numbers start at 1. The descending count lets the loop stop at the first
            // group of one: with counts 3, 2, 1, 1 it reads three records and keeps two names.
            for (int r = 1; r <= q.RecordCount(); ++r) {
                q.SetRecNo(r);
                if (q.FieldByName(QStringLiteral("CNT"))->AsInteger() < 2) break;
                groups << q.FieldByName(QStringLiteral("Bezeichnung"))->AsString();
            }
            q.Close();
            if (groups.isEmpty()) continue;
            ok = false;
            dblog::Write(QStringLiteral("Error in \"") + QString::fromUtf8(caption) + QStringLiteral("\", same description found!"), 0, clLogNote);
            for (const QString& g : groups) renameGroup(q, table, g, {});
        }
        q.SQL().SetText(QStringLiteral("SELECT ID_ID, Bezeichnung, Count(ID) AS CNT FROM tree_typ GROUP BY ID_ID, Bezeichnung ORDER BY CNT DESC"));
        q.Open();
        // The parent stays a QVariant so that NULL remains distinct from 0; the condition below
        // depends on that, as "ID_ID = NULL" would match no row in SQL.
        std::vector<std::pair<QVariant, QString>> groups;
        for (int r = 1; r <= q.RecordCount(); ++r) {
            q.SetRecNo(r);
            if (q.FieldByName(QStringLiteral("CNT"))->AsInteger() < 2) break;
            groups.emplace_back(q.FieldByName(QStringLiteral("ID_ID"))->AsVariant(), q.FieldByName(QStringLiteral("Bezeichnung"))->AsString());
        }
        q.Close();
        if (!groups.empty()) {
            ok = false;
            dblog::Write(QStringLiteral("Error in \"Typ-F8\", same description found!"), 0, clLogNote);
            for (const auto& [parent, name] : groups) {
                // Root types have a NULL parent.
                const QString cond = parent.isNull() ? QStringLiteral("AND ID_ID IS NULL")
                                                     : QStringLiteral("AND ID_ID = ") + QString::number(parent.toLongLong());
                renameGroup(q, QStringLiteral("tree_typ"), name, cond);
            }
        }
        // Brings root types stored with parent 0 to the NULL form. This does not affect the
        // result.
        ExecQuerySQL(q, QStringLiteral("UPDATE tree_typ SET ID_ID = NULL WHERE ID_ID=0"));
        return ok;
    });
}

// Corrections are only logged; the result is true in any case.
bool CheckDefaultValue(TZQuery& q, int type) {
    TraceScope trace(QStringLiteral("CheckDefaultValue"));
    return inTransaction(q, [&] {
        dblog::Write(QStringLiteral("========================"));
        dblog::Write(QStringLiteral("Start check default value"));
        // State and flag columns in which a NULL is replaced by 0. A column the database lacks is
        // skipped, so the list may name more than an older database holds.
        const std::pair<const char*, const char*> cols[] = {
            {"bauteilkiste", "Status"}, {"bauteilkiste", "Einzel"}, {"projekt", "BKisteStatus"}, {"historie", "Status"},
            {"historie", "FStatus"},    {"projektdoku", "Status"},  {"doku", "Status"},          {"doku", "Archiv"},
            {"projektversion", "Status"}, {"kosten", "Status"},     {"kostenpos", "Status"},     {"projekteinzel", "Status"},
            {"kiste", "Status"},        {"adr", "Lieferant"},       {"adr", "Hersteller"},       {"adr", "Kunde"},
            {"adr", "Projekt"},         {"adr", "Privat"},          {"adr", "Gesperrt"}};
        for (auto [t, c] : cols) {
            const QString table = QString::fromLatin1(t), column = QString::fromLatin1(c);
            if (!TableFieldExists(q, table, column, type)) continue;
            // readIds serves as a reader for a single number: five NULLs give the set {5}, and
            // value(0, 0) takes the 5 out, or 0 from an empty set.
            const qint64 n = readIds(q, QStringLiteral("SELECT COUNT(ID) FROM ") + table + QStringLiteral(" WHERE ") + column +
                                            QStringLiteral(" IS NULL"))
                                 .values()
                                 .value(0, 0);
            if (n <= 0) continue;
            ExecQuerySQL(q, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column + QStringLiteral("=0 WHERE ") + column +
                                QStringLiteral(" IS NULL"));
            dblog::Write(QStringLiteral("Table ") + table + QLatin1Char('.') + column + QStringLiteral(" has NULL values -> corrected"));
        }
        return true;
    });
}

// A picture with ID_ID NULL heads a group, and the rows of that group carry its ID in their ID_ID.
// Heads that no Foto_ID column refers to are deleted with their group. True means nothing had to
// be deleted.
bool CheckFotos(TZQuery& q, int type) {
    TraceScope trace(QStringLiteral("CheckFotos"));
    InitTableList();
    return inTransaction(q, [&] {
        dblog::Write(QStringLiteral("================="));
        dblog::Write(QStringLiteral("Start check fotos"));
        QSet<qint64> first = readIds(q, QStringLiteral("SELECT ID FROM foto WHERE ID_ID IS NULL"));
        if (first.isEmpty()) return true;
        // Works by elimination: with heads {3, 8, 9} and 3 and 9 in use somewhere, 8 is left over.
        // Only columns named Foto_ID count as use, so a table that referred to pictures under
        // another name would lose them.
        for (const QString& t : TableList()) {
            if (t == QLatin1String("foto") || !TableFieldExists(q, t, QStringLiteral("Foto_ID"), type)) continue;
            for (qint64 used : readIds(q, QStringLiteral("SELECT Foto_ID FROM ") + t + QStringLiteral("\n WHERE Foto_ID>0"))) first.remove(used);
        }
        // A QSet has no fixed order; sorting makes deletions and log lines run by ascending ID.
        QList<qint64> orphans(first.begin(), first.end());
        std::sort(orphans.begin(), orphans.end());
        for (qint64 id : orphans) {
            dblog::Write(QStringLiteral(" Foto delete: ") + QString::number(id));
            // The dependent rows go first, so that no moment leaves them pointing at a deleted
            // head.
            ExecQuerySQL(q, QStringLiteral("DELETE FROM foto WHERE ID_ID=") + QString::number(id));
            ExecQuerySQL(q, QStringLiteral("DELETE FROM foto WHERE ID=") + QString::number(id));
        }
        return orphans.isEmpty();
    });
}

namespace msfields {

namespace {
// Returned by reference so that SetOpsForTest can assign to it. Null means that DefaultOps is
// used.
const Ops*& testOps() {
    static const Ops* ops = nullptr;
    return ops;
}
}  // namespace

// Quotes the names for the IN list: adr and foto become 'adr', 'foto'. The list must not be empty,
// because SQL Server rejects "IN ()".
QStringList ColumnQueryLines(const QStringList& tables) {
    QString list;
    for (qsizetype i = 0; i < tables.size(); ++i) list += (i == 0 ? QStringLiteral("'") : QStringLiteral(", '")) + tables[i] + QLatin1Char('\'');
    // Columns are picked by type or by a differing collation, so an nvarchar column with another
    // collation is found too. Columns without a collation, such as numbers, drop out because the
    // LIKE on NULL is neither true nor false, and NOT does not change that.
    return {QStringLiteral(" SELECT OBJECT_NAME(c.object_id) AS table_name, c.name AS column_name, c.column_id,"),
            QStringLiteral(" t.name AS type_name, c.max_length, c.is_nullable, c.collation_name"),
            QStringLiteral(" FROM sys.columns AS c"),
            QStringLiteral(" JOIN sys.types AS t ON c.user_type_id=t.user_type_id"),
            QStringLiteral(" WHERE (t.name LIKE 'text' OR t.name LIKE 'ntext' OR t.name LIKE 'varchar' OR "
                           "Not(c.collation_name LIKE 'Latin1_General_100_CI_AS_SC'))"),
            QStringLiteral("   AND (OBJECT_NAME(c.object_id) IN (") + list + QStringLiteral("))"),
            QStringLiteral(" ORDER BY c.column_id")};
}

// Turns the reported size into a type text that counts characters. nvarchar with 100 bytes gives
// VARCHAR(50), varchar with 50 bytes gives VARCHAR(50) as well. The (max) types report -1 and
// become TEXT; varchar(8000) exceeds the limit and becomes TEXT, while nvarchar with 8000 bytes
// just fits as VARCHAR(4000).
QString NeutralType(const Column& c) {
    const QString t = c.typeName.toLower();
    // text and ntext report the size of their pointer, not of their contents.
    if (t == QLatin1String("text") || t == QLatin1String("ntext") || c.maxLength < 0) return QStringLiteral("TEXT");
    // National types report two bytes per character.
    const int chars = t.startsWith(QLatin1Char('n')) ? c.maxLength / 2 : c.maxLength;
    if (chars > 4000) return QStringLiteral("TEXT");  // beyond the longest national VARCHAR
    return QStringLiteral("VARCHAR(") + QString::number(chars) + QLatin1Char(')');
}

// Bundles the database actions of CheckMsSQLFields as replaceable functions. The lambdas hold type
// by value, so the bundle stays usable after this call has returned.
Ops DefaultOps(int type) {
    Ops ops;
    ops.columns = [](TZQuery& q, const QStringList& lines) {
        std::unique_ptr<TZQuery> r(CloneQuery(q));
        r->SQL().SetText(lines.join(QLatin1Char('\n')));
        r->Open();
        // Read to the end before returning, since the caller alters the very columns this result
        // describes.
        std::vector<Column> out;
        for (r->First(); !r->Eof(); r->Next())
            out.push_back({r->FieldByName(QStringLiteral("table_name"))->AsString(), r->FieldByName(QStringLiteral("column_name"))->AsString(),
                           r->FieldByName(QStringLiteral("type_name"))->AsString(), r->FieldByName(QStringLiteral("max_length"))->AsInteger(),
                           r->FieldByName(QStringLiteral("is_nullable"))->AsBoolean()});
        r->Close();
        return out;
    };
    ops.indexOf = [type](TZQuery& q, const QString& t, const QString& c) { return IndexFieldExists(q, t, c, type); };
    // The column is left empty because the index is identified by its name.
    ops.dropIndex = [type](TZQuery& q, const QString& t, const QString& name) { DropIndex(q, t, {}, name, type); };
    // Old and new name are the same: the rename serves only to give the column its new type, with
    // its nullability passed along.
    ops.redefine = [type](TZQuery& q, const QString& t, const QString& c, const QString& neutral, bool nullable) {
        RenameField(q, t, c, c, neutral, type, nullable);
    };
    ops.createIndex = [type](TZQuery& q, const QString& t, const QString& c, bool unique, const QString& c2) {
        CreateIndex(q, t, c, type, unique, c2);
    };
    return ops;
}

// Keeps only the pointer, so the object must live until CheckMsSQLFields has copied it. Null
// restores the default functions.
void SetOpsForTest(const Ops* ops) { testOps() = ops; }

}  // namespace msfields

// Does nothing outside the MS SQL family. Each column found goes through three steps: drop its
// index, redefine it, create the index again. A column whose redefinition fails is logged and the
// pass goes on with the next one; the caller gets no result.
void CheckMsSQLFields(TZQuery& q, int type) {
    if (!IsMsSQLFamily(type)) return;
    TraceScope trace(QStringLiteral("CheckMsSQLFields"));
    InitTableList();
    const msfields::Ops ops = msfields::testOps() ? *msfields::testOps() : msfields::DefaultOps(type);
    inTransaction(q, [&] {
        dblog::Write(QStringLiteral("================="));
        dblog::Write(QStringLiteral("Check columns from MsSQL (text, ntext, varchar => nvarchar)..."));
        for (const msfields::Column& c : ops.columns(q, msfields::ColumnQueryLines(TableList()))) {
            // index name; UNIQUE or empty; first column; second column
            const QStringList index = ops.indexOf(q, c.table, c.column).split(QLatin1Char(';'));
            // Splitting an empty answer yields one empty part, so fewer than three parts means
            // there is no index. "X;UNIQUE;A;B" gives four: name, uniqueness and two columns.
            const bool dropped = index.size() >= 3;
            if (dropped) {
                dblog::Write(QStringLiteral(" Index found: ") + index.join(QLatin1Char(';')));
                // SQL Server generally refuses to change the type of a column while an index
                // depends on it.
                ops.dropIndex(q, c.table, index[0]);
            }
            const int depth = TraceDepth();
            try {
                ops.redefine(q, c.table, c.column, msfields::NeutralType(c), c.nullable);
            } catch (const std::exception& e) {
                // The failed routine kept its trace names for an error report; this one goes on.
                while (TraceDepth() > depth) TraceLeave();
                dblog::Write(QStringLiteral("E: CheckMsSQLFields(") + c.table + QLatin1Char(',') + c.column + QStringLiteral(") ") +
                                 ExceptionMessage(e),
                             0, clLogError);
            }
            // Stands after the catch so that a column whose redefinition failed gets its index
            // back too. value(3) yields an empty string when there is no fourth part, which stands
            // for a single-column index.
            if (dropped) ops.createIndex(q, c.table, index[2], index[1] == QLatin1String("UNIQUE"), index.value(3));
        }
        return true;
    });
}

}  // namespace vorak
