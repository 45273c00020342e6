/*
 * Creates queries with a shared owner, connection and before-open handler, and fits their SQL to
 * the connected database. On opening, qryBeforeOpen finds the database type, sends the text
 * through AdaptSQL, stores a changed text back in the query and may log it; ExecQuerySQL calls the
 * same handler by hand. The owner and the default before-post handler sit in process-wide slots
 * that are read when a query is created, so later changes do not reach existing queries. The
 * schema helpers choose their statement by type number: 0 SQLite, 1 MySQL, 2 Firebird, 3
 * PostgreSQL, 4 to 7 SQL Server.
 */
#include "database/queryfactory.h"

#include "database/dblog.h"
#include "database/dbtypes.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

QObject*& ownerSlot() {
    static QObject* o = nullptr;
    return o;
}

TDataSet::Handler& beforePostSlot() {
    static TDataSet::Handler h;
    return h;
}

bool identChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Marks every character that lies in a string literal, quoted name or comment.
std::vector<bool> codeMask(const QString& s) {
    // True means code, false means literal, quoted name or comment. The result has one entry per
    // character of s, so it must be rebuilt whenever the text changes length.
    const int n = int(s.size());
    std::vector<bool> code(n, true);
    int i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            int j = i + 1;
            while (j < n) {
                if (s.at(j) == c) {
                    // A doubled quote is an escaped one and does not end the literal: 'a''b' is
                    // masked as one run of six characters.
                    if (j + 1 < n && s.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unclosed quote leaves j at n, so the rest of the text is masked without running
            // past the end.
            const int end = std::min(j, n - 1);
            for (int k = i; k <= end; ++k) code[k] = false;
            i = end + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
            int j = s.indexOf(QLatin1Char('\n'), i);
            // The line break itself stays code; without one the comment reaches the end of the
            // text.
            if (j < 0) j = n;
            for (int k = i; k < j; ++k) code[k] = false;
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            int j = s.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            for (int k = i; k < j; ++k) code[k] = false;
            i = j;
        } else {
            ++i;
        }
    }
    return code;
}

// First (or last) occurrence of what outside literals; -1 when none.
int findCode(const QString& s, const std::vector<bool>& code, const QString& what, Qt::CaseSensitivity cs,
             bool last = false) {
    // Only the first character of a match is checked against the mask, which must have been built
    // from this same s.
    int found = -1;
    for (int p = s.indexOf(what, 0, cs); p >= 0; p = s.indexOf(what, p + 1, cs)) {
        if (code[p]) {
            found = p;
            if (!last) return p;
        }
    }
    return found;
}

}  // namespace

QObject* QueryOwner() {
    // The fallback is built on first use and is not stored in the slot, so an owner set later
    // still takes effect.
    if (!ownerSlot()) {
        static QObject processOwner;
        return &processOwner;
    }
    return ownerSlot();
}

void SetQueryOwner(QObject* owner) { ownerSlot() = owner; }

void SetDefaultBeforePost(TDataSet::Handler h) { beforePostSlot() = std::move(h); }

TZQuery* CreateQuery(TZConnection* conn) {
    auto* q = new TZQuery(QueryOwner());
    q->SetConnection(conn ? conn : &DB());
    q->BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    // An empty default leaves BeforePost as the constructor set it.
    if (beforePostSlot()) q->BeforePost = beforePostSlot();
    return q;
}

TZReadOnlyQuery* CreateROQuery(TZConnection* conn) {
    auto* q = new TZReadOnlyQuery(QueryOwner());
    q->SetConnection(conn ? conn : &DB());
    q->BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    return q;
}

// Two rewrites in sequence: LIKE becomes ILIKE for type 3 only, then a sort by Bezeichnung is made
// case-free for every type. Neither rewritten form matches its own search again, which matters
// because qryBeforeOpen stores the result in the query and sees it again at the next open.
QString AdaptSQL(const QString& sqlIn, int type) {
    QString s = sqlIn;
    if (type == 3) {
        const std::vector<bool> code = codeMask(s);
        QString out;
        int last = 0;
        for (int p = s.indexOf(QLatin1String(" LIKE "), 0, Qt::CaseInsensitive); p >= 0;
             p = s.indexOf(QLatin1String(" LIKE "), p + 1, Qt::CaseInsensitive)) {
            // p and p + 5 are the spaces around the word; both must be code, so a LIKE inside a
            // literal stays as it is. The copy resumes at p + 6, just behind the match.
            if (!code[p] || !code[p + 5]) continue;
            out += QStringView(s).mid(last, p - last);
            out += QStringLiteral(" ILIKE ");
            last = p + 6;
        }
        out += QStringView(s).mid(last);
        s = out;
    }
    // Built anew because each ILIKE made the text one character longer and shifted the positions
    // after it.
    const std::vector<bool> code = codeMask(s);
    const QString key = QStringLiteral("ORDER BY Bezeichnung");
    int p = -1;
    for (int q = s.indexOf(key); q >= 0; q = s.indexOf(key, q + 1)) {
        if (!code[q]) continue;
        const int after = q + int(key.size());
        // Without this test "ORDER BY Bezeichnung2" would match and be torn into
        // "UPPER(Bezeichnung)2".
        if (after < s.size() && identChar(s.at(after))) continue;  // a longer column name
        p = q;
        break;
    }
    // p is -1 when there is no such clause. A clause starting at p = 9 or earlier is also left
    // alone; p = 10 is the first that is rewritten.
    if (p < 0 || p + 1 <= 10) return s;
    const int collate = findCode(s, code, QStringLiteral("COLLATE NOCASE"), Qt::CaseSensitive);
    // A collation behind the sort key already makes the sort case-free, as with the text
    // NoCaseExpr gives for type 0. One before the key belongs to another part and does not count.
    if (collate >= 0 && collate > p) return s;
    // After a UNION, databases such as PostgreSQL accept only result columns in ORDER BY, not an
    // expression like UPPER(...).
    if (findCode(s, code, QStringLiteral("UNION"), Qt::CaseSensitive) >= 0) return s;
    if (findCode(s, code, QStringLiteral("LEFT JOIN"), Qt::CaseSensitive) < 0) {
        // Only the key is replaced, so what follows survives: "ORDER BY Bezeichnung DESC" becomes
        // "ORDER BY UPPER(Bezeichnung) DESC". With a LEFT JOIN the bare name could be ambiguous,
        // so the code below puts a table or alias in front.
        s.replace(p, key.size(), QStringLiteral("ORDER BY UPPER(Bezeichnung)"));
        return s;
    }
    // alias of the table after the last FROM: the whole word, skipping AS
    int f = -1;
    // The character before must not belong to a name, otherwise a column ending in "FROM" would be
    // taken for the keyword.
    for (int q = s.indexOf(QLatin1String("FROM ")); q >= 0; q = s.indexOf(QLatin1String("FROM "), q + 1))
        if (code[q] && (q == 0 || !identChar(s.at(q - 1)))) f = q;
    if (f < 0) return s;
    const int n = int(s.size());
    int i = f + 5;
    while (i < n && s.at(i).isSpace()) ++i;
    const int tableStart = i;
    // A quoted table name is read up to its closing quote and keeps its quotes, so it can be used
    // as a qualifier unchanged.
    if (i < n && (s.at(i) == QLatin1Char('"') || s.at(i) == QLatin1Char('`'))) {
        const int e = s.indexOf(s.at(i), i + 1);
        i = e < 0 ? n : e + 1;
    } else {
        while (i < n && (identChar(s.at(i)) || s.at(i) == QLatin1Char('.'))) ++i;
    }
    const QString table = s.mid(tableStart, i - tableStart);
    // Skips spaces, returns the next word or quoted name and moves k behind it. The result is
    // empty at any other character, such as a bracket or comma.
    auto readWord = [&](int& k) {
        while (k < n && s.at(k).isSpace()) ++k;
        const int st = k;
        if (k < n && (s.at(k) == QLatin1Char('"') || s.at(k) == QLatin1Char('`'))) {
            const int e = s.indexOf(s.at(k), k + 1);
            k = e < 0 ? n : e + 1;
        } else {
            while (k < n && identChar(s.at(k))) ++k;
        }
        return s.mid(st, k - st);
    };
    int k = i;
    // "FROM bauteil AS b LEFT JOIN" reads "AS", then "b", giving UPPER(b.Bezeichnung). "FROM
    // bauteil LEFT JOIN" reads "LEFT", which the keyword list rejects, giving
    // UPPER(bauteil.Bezeichnung).
    QString alias = readWord(k);
    if (alias.compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0) alias = readWord(k);
    static const QStringList keywords = {QStringLiteral("LEFT"),  QStringLiteral("RIGHT"), QStringLiteral("INNER"),
                                         QStringLiteral("OUTER"), QStringLiteral("JOIN"),  QStringLiteral("WHERE"),
                                         QStringLiteral("ORDER"), QStringLiteral("GROUP"), QStringLiteral("ON"),
                                         QStringLiteral("CROSS"), QStringLiteral("FULL"),  QStringLiteral("NATURAL"),
                                         QStringLiteral("HAVING"), QStringLiteral("LIMIT")};
    if (alias.isEmpty() || keywords.contains(alias, Qt::CaseInsensitive)) alias = table;  // no alias: the table name
    // Both are empty when FROM is followed by a bracketed subquery; the statement then stays
    // unchanged.
    if (alias.isEmpty()) return s;
    s.replace(p, key.size(), QStringLiteral("ORDER BY UPPER(") + alias + QStringLiteral(".Bezeichnung)"));
    return s;
}

int QueryLogLevel() { return dblog::DebugMode(); }
void SetQueryLogLevel(int level) { dblog::SetDebugMode(level); }

// Each exit must call TraceLeave to match the TraceEnter above it.
void qryBeforeOpen(TDataSet& ds) {
    TraceEnter(QStringLiteral("qryBeforeOpen_") + ds.Name());
    auto* q = dynamic_cast<TZQuery*>(&ds);
    TZConnection* c = q && q->Connection() ? q->Connection() : &DB();
    int type = DBProtocolType(c->Protocol());
    // An unknown protocol is treated as type 0.
    if (type < 0) type = 0;
    // A dataset that is no TZQuery has no SQL text to adapt.
    if (!q) {
        TraceLeave();
        return;
    }
    const QString before = q->SQL().Text();
    const QString adapted = AdaptSQL(before, type);
    if (adapted != before) q->SQL().SetText(adapted);
    const MainWindowHooks& mw = MainWindow();
    // The hook may be unset, so it is tested before the call. An active monitor suppresses the log
    // line.
    const bool monitor = mw.sqlMonitorActive && mw.sqlMonitorActive();
    if (!monitor && QueryLogLevel() >= 1) {
        // The text goes through MaskSecrets before it is written, and line breaks become spaces so
        // that a statement takes one log line.
        QString line = MaskSecrets(adapted);
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        dblog::Write(line, 0, 0);
    }
    TraceLeave(adapted);
}

QString GetFieldList(const QString& table, const QString& prefix) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery());
    // The condition is false for every row, so the result has the columns but no data. The table
    // name goes in as given; quoting it is up to the caller.
    q->SQL().SetText(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 0=1"));
    q->Open();
    QString r;
    for (int i = 0; i < q->FieldCount(); ++i)
        r += (i == 0 ? QStringLiteral(" ") : QStringLiteral(", ")) + prefix + QuoteChar + q->Fields(i)->FieldName() + QuoteChar;
    return r;
}

void GetFieldList2(const QString& table, const QString& prefix, QStringList* list) {
    TraceScope trace(QStringLiteral("GetFieldList2(") + table + QStringLiteral(")"));
    // Names are appended unquoted, and entries already in the list stay.
    if (!list) return;
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery());
    q->SQL().SetText(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 0=1"));
    q->Open();
    for (int i = 0; i < q->FieldCount(); ++i) list->append(prefix + q->Fields(i)->FieldName());
}

void ExecQuerySQL(TZQuery& q, const QString& sql) {
    if (!sql.isEmpty()) q.SQL().SetText(sql);
    // Called directly so that statements which open no result set are adapted and logged too. With
    // an empty sql the text already in q is used.
    qryBeforeOpen(q);
    q.ExecSQL();
}

void RefreshKeepID(TDataSet& ds) {
    if (!ds.Active() || ds.IsEmpty()) return;
    TField* idf = ds.FindField(QStringLiteral("ID"));
    // Read before anything moves the cursor. Without an ID field it is 0, and no row is searched
    // for afterwards.
    const qint64 id = idf ? idf->AsLargeInt() : 0;
    if (ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert) ds.Post();
    // Taken after the Post and before the Refresh, so the comparison shows only what the Refresh
    // changed.
    const int count = ds.RecordCount();
    bool found = false;
    ds.DisableControls();
    try {
        ds.Refresh();
        // rows came or went: the list is read afresh
        if (ds.RecordCount() != count) {
            ds.Close();
            ds.Open();
        }
        found = id > 0 && ds.Locate(QStringLiteral("ID"), qlonglong(id));
    } catch (...) {
        // Controls must be enabled again on the failure path too, or the bound views would stay
        // frozen.
        ds.EnableControls();
        throw;
    }
    ds.EnableControls();
    if (found) ds.RequestCentreRow();  // the grids hear it once they show the data again
}

namespace {
// A separate query leaves the caller's statement and rows untouched. It shares the caller's
// connection because temporary tables are visible only there.
std::unique_ptr<TZReadOnlyQuery> ownQuery(TZQuery& like) {
    auto q = std::make_unique<TZReadOnlyQuery>(like.parent());
    q->SetConnection(like.Connection() ? like.Connection() : &DB());
    q->BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    return q;
}
}  // namespace

bool TableExists(TZQuery& q, const QString& table, int type) {
    TraceScope trace(QStringLiteral("TableExists"));
    QString sql, like = table;
    switch (type) {
        case 0:
            sql = QStringLiteral("SELECT tbl_name FROM\n(SELECT * FROM sqlite_master UNION ALL\nSELECT * FROM sqlite_temp_master)\n"
                                 "WHERE tbl_name LIKE :Like1 AND type!='meta'\nORDER BY type DESC, name");
            break;
        case 1: sql = QStringLiteral("SHOW TABLES LIKE :Like1"); break;
        case 2:
            sql = QStringLiteral("SELECT 1 FROM rdb$relations where rdb$relation_name = :Like1");
            // Firebird stores unquoted names in upper case, PostgreSQL in lower case, so the value
            // is folded to match the catalog.
            like = table.toUpper();
            break;
        case 3:
            sql = QStringLiteral("select * from pg_tables where schemaname='public' AND tablename LIKE :Like1");
            like = table.toLower();
            break;
        case 4: case 5: case 6: case 7:
            sql = QStringLiteral("SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = :Like1");
            break;
        default: return false;
    }
    auto t = ownQuery(q);
    t->SQL().SetText(sql);
    t->ParamByName(QStringLiteral("Like1"))->SetAsString(like);
    try {
        t->Open();
    } catch (const EDatabaseError&) {
        // Firebird 3 refuses a value longer than its 31-byte names: no such table
        if (type == 2 && like.toUtf8().size() > 31) return false;
        // Other failures reach the caller instead of passing for a missing table.
        throw;
    }
    return !t->IsEmpty();
}

bool TableFieldExists(TZQuery& q, const QString& table, const QString& column, int type) {
    TraceScope trace(QStringLiteral("TableFieldExists"));
    // Selecting from a missing table would raise an error, so existence is checked first.
    if (!TableExists(q, table, type)) return false;
    QString t = table;
    if (type == 2) t = t.toUpper();
    if (type == 3) t = t.toLower();
    if (type >= 4 && type <= 7) t = QLatin1Char('"') + t + QLatin1Char('"');
    auto x = ownQuery(q);
    x->SQL().SetText(QStringLiteral("SELECT * FROM ") + t);
    SQLAddLimitOne(*x, type);
    x->Open();
    const bool r = x->FindField(column) != nullptr;
    x->Close();
    return r;
}

// The column filter must stay the last line, because IndexFieldExists replaces that line for its
// second run.
QString IndexFieldSQL() {
    return QStringList{QStringLiteral("SELECT OBJECT_NAME(i.object_id) AS Tabelle"),
                       QStringLiteral("    ,COL_NAME(ic.object_id,ic.column_id) AS column_name"),
                       QStringLiteral("    ,i.name AS index_name"), QStringLiteral("    ,is_unique"),
                       QStringLiteral("    ,is_primary_key"), QStringLiteral("FROM sys.indexes AS i"),
                       QStringLiteral("INNER JOIN sys.data_spaces AS ds ON i.data_space_id = ds.data_space_id"),
                       QStringLiteral("INNER JOIN sys.index_columns AS ic ON i.object_id = ic.object_id AND i.index_id = ic.index_id"),
                       QStringLiteral("WHERE is_hypothetical = 0 AND i.index_id <> 0"),
                       QStringLiteral("AND i.object_id = OBJECT_ID(:Tab)"),
                       QStringLiteral("AND COL_NAME(ic.object_id,ic.column_id) LIKE :Col")}
        .join(QLatin1Char('\n'));
}

// Returns index name, uniqueness and columns, such as "IX_A;UNIQUE;Name;Ort;" or "IX_A;;Name;" for
// a non-unique index. The first run finds an index holding the column, the second lists all
// columns of that index. Empty means no index, no table or a type outside 4 to 7.
QString IndexFieldExists(TZQuery& q, const QString& table, const QString& column, int type) {
    TraceScope trace(QStringLiteral("IndexFieldExists"));
    if (type < 4 || type > 7) return {};
    if (!TableExists(q, table, type)) return {};
    auto x = ownQuery(q);
    x->SQL().SetText(IndexFieldSQL());
    x->ParamByName(QStringLiteral("Tab"))->SetAsString(table);
    x->ParamByName(QStringLiteral("Col"))->SetAsString(column);
    x->Open();
    if (x->IsEmpty()) return {};
    const QString index = x->FieldByName(QStringLiteral("index_name"))->AsString();
    QString r = index + QLatin1Char(';') + (x->FieldByName(QStringLiteral("is_unique"))->AsBoolean() ? QStringLiteral("UNIQUE;") : QStringLiteral(";"));
    x->Close();
    // The :Tab condition remains and relies on the value set for the first run; it is needed
    // because SQL Server index names are unique only within a table.
    x->SQL().SetLine(x->SQL().Count() - 1, QStringLiteral("AND i.Name=:Idx"));
    x->ParamByName(QStringLiteral("Idx"))->SetAsString(index);
    x->Open();
    for (x->First(); !x->Eof(); x->Next()) r += x->FieldByName(QStringLiteral("column_name"))->AsString() + QLatin1Char(';');
    return r;
}

void GetViewList(TZQuery& q, QStringList& list, int type) {
    QString sql;
    if (type == 0) sql = QStringLiteral("SELECT name FROM sqlite_master WHERE type='view'");
    else if (type == 1) sql = QStringLiteral("SHOW FULL TABLES WHERE table_type = 'VIEW'");
    else return;
    // Works in the caller's own query, so its former statement and rows are lost. For unsupported
    // types q is not touched.
    q.Close();
    q.SQL().SetText(sql);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) list.append(q.Fields(0)->AsString());
    q.Close();
}

void GetFunctionList(TZQuery& q, QStringList& list, int type) {
    if (type != 1) return;
    q.Close();
    q.SQL().SetText(QStringLiteral("SHOW FUNCTION STATUS"));
    q.Open();
    // Read by name because the first column of this result is the database, not the function.
    for (q.First(); !q.Eof(); q.Next()) list.append(q.FieldByName(QStringLiteral("Name"))->AsString());
    q.Close();
}

void SQLAddLimitOne(TZQuery& q, int type) {
    // Firebird and SQL Server have no LIMIT clause, so their statement stays as it is.
    if (type == 2 || (type >= 4 && type <= 7)) return;
    q.SQL().Add(QStringLiteral("LIMIT 1 OFFSET 0"));
}

// The leading space lets the result follow "ORDER BY" directly: " Name COLLATE NOCASE" for type 0,
// " UPPER(Name)" for type 3. Other types get the plain column and sort by the database's own
// collation.
QString NoCaseExpr(int type, const QString& column) {
    if (type == 0) return QStringLiteral(" ") + column + QStringLiteral(" COLLATE NOCASE");
    if (type == 3) return QStringLiteral(" UPPER(") + column + QStringLiteral(")");
    return QStringLiteral(" ") + column;
}

}  // namespace vorak
