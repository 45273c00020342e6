/*
 * Runs SQL with named parameters on a TZConnection, loads the result into the column store of the
 * dataset and writes changed rows back. Opening a query parses its markers, reads the column
 * declarations of the update table, executes, defines the fields and fetches rows. A result read
 * on demand stays open in pending_ and is registered with the connection until it is read to the
 * end or released. The origin a field gets at open decides later whether inserts and updates write
 * it. Column declarations are kept in one cache shared by all queries. Separate readers hand rows
 * to a callback without building a dataset.
 */
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <limits>
#include <sqlite3.h>
#include <map>

#include "database/columnstore.h"
#include "database/dataset.h"
#include "database/dberror.h"

namespace vorak {

namespace {
bool identStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool identChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }
}  // namespace

// Goes through the text once and replaces each :name outside literals, comments and dollar-quoted
// bodies by "?". For "a=:X AND b=:x" positional is "a=? AND b=?", positions are 2 and 10, names
// holds X and x, and uniqueNames holds only X. names keeps every occurrence because each marker
// needs its own value.
ParsedSQL ParseSQLParams(const QString& sql) {
    ParsedSQL r;
    const int n = int(sql.size());
    r.positional.reserve(n);
    int i = 0;
    // Copies unchanged text and moves i past it. Each branch of the loop must move i forward, or
    // the loop would not end.
    auto copyUntil = [&](int end) {
        r.positional += QStringView(sql).mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            int j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    // A doubled quote character is part of the literal, so a colon after it is
                    // still literal text.
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Without a closing quote j stands at n, and the minimum keeps the copy inside the
            // text.
            copyUntil(std::min(j + 1, n));
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            int j = sql.indexOf(QLatin1Char('\n'), i);
            copyUntil(j < 0 ? n : j);
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            int j = sql.indexOf(QLatin1String("*/"), i + 2);
            copyUntil(j < 0 ? n : j + 2);
        } else if (c == QLatin1Char('$') && (i == 0 || !identChar(sql.at(i - 1)))) {
            // dollar-quoted body: $tag$ ... $tag$
            int j = i + 1;
            while (j < n && identChar(sql.at(j)) && !(j == i + 1 && sql.at(j).isDigit())) ++j;
            // The tag may be empty, as in $$, but may not begin with a digit: for "$1" the scan
            // stops at once and only the dollar sign is copied.
            if (j < n && sql.at(j) == QLatin1Char('$')) {
                // The tag is taken with both dollar signs, so a body opened by $a$ is not ended by
                // a $$ inside it.
                const QString tag = sql.mid(i, j - i + 1);
                int end = sql.indexOf(tag, j + 1);
                copyUntil(end < 0 ? n : end + int(tag.size()));
            } else {
                copyUntil(i + 1);
            }
        } else if (c == QLatin1Char(':')) {
            if (i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
                // A run of colons is copied whole. In the PostgreSQL cast "x::int" the second
                // colon would otherwise make "int" a parameter.
                int j = i;
                while (j < n && sql.at(j) == QLatin1Char(':')) ++j;
                copyUntil(j);
            } else if (i + 1 < n && (identStart(sql.at(i + 1)) || sql.at(i + 1).isDigit())) {
                int j = i + 1;
                while (j < n && identChar(sql.at(j))) ++j;
                const QString name = sql.mid(i + 1, j - i - 1);
                // The offset is taken before the "?" is appended, so it points at the marker
                // itself. InlineValues cuts the text at these offsets.
                r.positions << int(r.positional.size());
                r.positional += QLatin1Char('?');
                r.names << name;
                bool seen = false;
                for (const QString& u : r.uniqueNames) seen |= u.compare(name, Qt::CaseInsensitive) == 0;
                if (!seen) r.uniqueNames << name;
                i = j;
            } else {
                copyUntil(i + 1);
            }
        } else {
            copyUntil(i + 1);
        }
    }
    return r;
}

// Lines are kept without their line ends, and a carriage return left over from the split is
// removed. An empty text gives no lines at all, which is how a missing refresh statement is
// recognised later. Raising the version makes SyncParams parse again.
void TSQLStrings::SetText(const QString& t) {
    lines_ = t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
    for (QString& l : lines_)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    ++version_;
}

// ---------------------------------------------------------------- write statements

QString QuoteIdentFor(SqlFamily fam, const QString& name) {
    // A quote character inside the name is doubled so that it cannot end the identifier early: a"b
    // becomes "a""b".
    switch (fam) {
        case SqlFamily::SQLite: case SqlFamily::MySQL: {
            QString n = name;
            n.replace(QLatin1Char('`'), QLatin1String("``"));
            return QLatin1Char('`') + n + QLatin1Char('`');
        }
        default: {
            QString n = name;
            n.replace(QLatin1Char('"'), QLatin1String("\"\""));
            return QLatin1Char('"') + n + QLatin1Char('"');
        }
    }
}

// PostgreSQL folds unquoted names to lower case and Firebird to upper case. The statements here
// quote the table name, which switches that folding off, so it has to be done by hand. Column
// names are not folded; they are expected in the spelling of the catalogue, which a field's origin
// has.
QString TableNameFor(SqlFamily fam, const QString& table) {
    if (fam == SqlFamily::PostgreSQL) return table.toLower();
    if (fam == SqlFamily::Firebird) return table.toUpper();
    return table;
}

// The caller binds one value per entry of columns, in that order. Without columns a row of
// defaults is inserted, for which MySQL needs its own form. returnsId tells the caller that the
// new key comes back as a result row; for the other families it has to be asked from the driver.
WriteStatement BuildInsertSQL(SqlFamily fam, const QString& table, const QStringList& columns, const QString& key) {
    WriteStatement w;
    const QString t = QuoteIdentFor(fam, TableNameFor(fam, table));
    if (columns.isEmpty()) {
        w.sql = fam == SqlFamily::MySQL ? QStringLiteral("INSERT INTO %1 () VALUES ()").arg(t)
                                        : QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(t);
    } else {
        QStringList cols, marks;
        for (const QString& c : columns) {
            cols << QuoteIdentFor(fam, c);
            marks << QStringLiteral("?");
        }
        w.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }
    w.columns = columns;
    switch (fam) {
        case SqlFamily::PostgreSQL: case SqlFamily::Firebird:
            w.sql += QStringLiteral(" RETURNING ") + QuoteIdentFor(fam, key);
            w.returnsId = true;
            break;
        case SqlFamily::MSSQL: case SqlFamily::Sybase:
            w.sql += QStringLiteral("; SELECT SCOPE_IDENTITY()");
            w.returnsId = true;
            break;
        default: break;
    }
    return w;
}

// The key is appended to columns because its marker stands last, after those of the SET list. At
// least one column is needed, as an empty SET list is no valid SQL; InternalPost returns before
// calling this when nothing changed.
WriteStatement BuildUpdateSQL(SqlFamily fam, const QString& table, const QStringList& columns, const QString& key) {
    WriteStatement w;
    QStringList sets;
    for (const QString& c : columns) sets << QuoteIdentFor(fam, c) + QStringLiteral("=?");
    w.sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3=?")
                .arg(QuoteIdentFor(fam, TableNameFor(fam, table)), sets.join(QStringLiteral(", ")), QuoteIdentFor(fam, key));
    w.columns = columns;
    w.columns << key;
    return w;
}

WriteStatement BuildDeleteSQL(SqlFamily fam, const QString& table, const QString& key) {
    WriteStatement w;
    w.sql = QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(QuoteIdentFor(fam, TableNameFor(fam, table)), QuoteIdentFor(fam, key));
    w.columns << key;
    return w;
}

// ---------------------------------------------------------------- column declarations

TFieldKind TZQuery::KindFromDeclaration(const QString& declRaw, int* size) {
    // Maps a declared type to a field kind by its name without the length in parentheses.
    // "varchar(50)" gives String with size 50, while "numeric(10,2)" gives Float and size 0, as a
    // size is passed on for text only. The order of the tests matters, since many type names
    // contain others.
    const QString decl = declRaw.trimmed().toUpper();
    int sz = 0;
    const int open = decl.indexOf(QLatin1Char('('));
    if (open > 0) sz = decl.mid(open + 1, decl.indexOf(QLatin1Char(')'), open) - open - 1).section(QLatin1Char(','), 0, 0).trimmed().toInt();
    const QString base = (open > 0 ? decl.left(open) : decl).trimmed();
    if (size) *size = 0;
    auto has = [&](const char* s) { return base.contains(QLatin1String(s)); };
    auto is = [&](const char* s) { return base == QLatin1String(s); };
    if (has("CHAR") || has("CHARACTER") || has("STRING") || is("UNIQUEIDENTIFIER")) {
        // A name holding both CHAR and TEXT counts as long text and gets no size.
        if (has("TEXT")) return TFieldKind::Memo;
        if (size) *size = sz;
        return TFieldKind::String;
    }
    if (has("TEXT") || has("CLOB") || is("MEMO") || is("NTEXT")) return TFieldKind::Memo;
    if (has("BLOB") || has("BYTEA") || has("BINARY") || is("IMAGE")) return TFieldKind::Blob;
    if (is("BIGINT") || is("INT8") || is("LARGEINT")) return TFieldKind::Largeint;
    // MySQL declares its booleans as tinyint(1), so a length of exactly 1 is read as Boolean;
    // "tinyint(4)" and a plain "smallint" stay numbers.
    if (is("SMALLINT") || is("INT2") || is("TINYINT")) return open > 0 && sz == 1 ? TFieldKind::Boolean : TFieldKind::Smallint;
    // Comes after the exact names above, because BIGINT and SMALLINT contain INT as well.
    if (has("INT")) return TFieldKind::Integer;
    if (has("BOOL") || is("BIT")) return TFieldKind::Boolean;
    if (is("DATE")) return TFieldKind::Date;
    // Tested before TIME, since every TIMESTAMP also begins with TIME. DATE above is compared as a
    // whole name so that DATETIME gets through to here.
    if (base.startsWith(QLatin1String("TIMESTAMP")) || base.startsWith(QLatin1String("DATETIME"))) return TFieldKind::DateTime;
    if (base.startsWith(QLatin1String("TIME"))) return TFieldKind::Time;
    if (has("DOUBLE") || has("FLOAT") || has("REAL") || has("NUMERIC") || has("DECIMAL") || has("MONEY"))
        return TFieldKind::Float;
    if (base.isEmpty()) return TFieldKind::String;
    return TFieldKind::String;
}

namespace {
// Shared by all connections and kept for the life of the program. An entry found here is used
// without asking the database again, so after a change to a table's columns ClearColumnCache must
// run, or queries go on with the old kinds and sizes.
std::map<QString, QList<TZQuery::ColumnInfo>>& columnCache() {
    static std::map<QString, QList<TZQuery::ColumnInfo>> c;
    return c;
}

TFieldKind kindFromMeta(const QSqlField& f, int* size) {
    *size = 0;
    switch (f.metaType().id()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort: return TFieldKind::Integer;
        case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::ULong: return TFieldKind::Largeint;
        case QMetaType::Double: case QMetaType::Float: return TFieldKind::Float;
        case QMetaType::Bool: return TFieldKind::Boolean;
        case QMetaType::QDate: return TFieldKind::Date;
        case QMetaType::QTime: return TFieldKind::Time;
        case QMetaType::QDateTime: return TFieldKind::DateTime;
        case QMetaType::QByteArray: return TFieldKind::Blob;
        // A length the driver does not know comes as zero or less and is stored as 0.
        case QMetaType::QString: *size = f.length() > 0 ? int(f.length()) : 0; return TFieldKind::String;
        default: return TFieldKind::String;
    }
}
}  // namespace

QList<TZQuery::ColumnInfo> TZQuery::TableColumns(TZConnection& c, const QString& table) {
    // The control character between the two parts keeps different pairs of connection and table
    // from running together into one key. The table name is lowered, so its spelling in the SQL
    // makes no difference.
    const QString key = c.Handle().connectionName() + QLatin1Char('\x1f') + table.toLower();
    auto it = columnCache().find(key);
    if (it != columnCache().end()) return it->second;
    QList<ColumnInfo> cols;
    QSqlQuery q(c.Handle());
    q.setForwardOnly(true);
    // catalogue statement with the table name bound; name in the first column
    auto readCatalogue = [&](const QString& sql, const std::function<void(const QSqlQuery&, ColumnInfo&)>& kindOf) {
        // The catalogue is searched by plain comparison, so the name must be in the case in which
        // the server stored it.
        const QString name = TableNameFor(c.Family(), table);
        c.NotifyStatement(sql, StatementKind::Statement, {name});
        q.prepare(sql);
        q.addBindValue(name);
        if (!q.exec()) return;
        while (q.next()) {
            ColumnInfo ci;
            ci.name = q.value(0).toString();
            ci.size = 0;
            kindOf(q, ci);
            cols << ci;
        }
    };
    switch (c.Family()) {
        case SqlFamily::SQLite: {
            const QString sql = QStringLiteral("PRAGMA table_info(") + QuoteIdentFor(SqlFamily::SQLite, table) + QLatin1Char(')');
            c.NotifyStatement(sql);
            if (q.exec(sql)) {
                while (q.next()) {
                    ColumnInfo ci;
                    ci.name = q.value(1).toString();
                    ci.kind = KindFromDeclaration(q.value(2).toString(), &ci.size);
                    cols << ci;
                }
            }
            break;
        }
        case SqlFamily::MySQL: case SqlFamily::PostgreSQL: {
            // MySQL is asked for column_type because only that carries the length in "tinyint(1)".
            // PostgreSQL's data_type is a bare name such as "character varying", so the size comes
            // from the third column.
            const QString sql = c.Family() == SqlFamily::MySQL
                ? QStringLiteral("SELECT column_name, column_type, character_maximum_length FROM information_schema.columns "
                                 "WHERE table_schema = DATABASE() AND table_name = ? ORDER BY ordinal_position")
                : QStringLiteral("SELECT column_name, data_type, character_maximum_length FROM information_schema.columns "
                                 "WHERE table_schema = current_schema() AND table_name = ? ORDER BY ordinal_position");
            readCatalogue(sql, [](const QSqlQuery& r, ColumnInfo& ci) {
                ci.kind = KindFromDeclaration(r.value(1).toString(), &ci.size);
                if (ci.kind == TFieldKind::String && !r.value(2).isNull()) ci.size = r.value(2).toInt();
            });
            break;
        }
        case SqlFamily::Firebird: {
            // the driver's record gives text lengths in bytes; the catalogue has characters
            const QString sql = QStringLiteral(
                "SELECT TRIM(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE, f.RDB$FIELD_SCALE, "
                "f.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS rf "
                "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                "WHERE rf.RDB$RELATION_NAME = ? ORDER BY rf.RDB$FIELD_POSITION");
            readCatalogue(sql, [](const QSqlQuery& r, ColumnInfo& ci) {
                // A negative scale marks a decimal number stored as an integer: 1234 with scale -2
                // means 12.34. Read as an integer kind it would lose its fraction.
                const bool scaled = r.value(3).toInt() < 0;
                switch (r.value(1).toInt()) {
                    case 7: ci.kind = scaled ? TFieldKind::Float : TFieldKind::Smallint; break;
                    case 8: ci.kind = scaled ? TFieldKind::Float : TFieldKind::Integer; break;
                    case 16: ci.kind = scaled ? TFieldKind::Float : TFieldKind::Largeint; break;
                    case 10: case 11: case 27: ci.kind = TFieldKind::Float; break;
                    case 12: ci.kind = TFieldKind::Date; break;
                    case 13: ci.kind = TFieldKind::Time; break;
                    case 35: ci.kind = TFieldKind::DateTime; break;
                    case 23: ci.kind = TFieldKind::Boolean; break;
                    case 14: case 37:
                        ci.kind = TFieldKind::String;
                        ci.size = r.value(4).toInt();
                        break;
                    case 261: ci.kind = r.value(2).toInt() == 1 ? TFieldKind::Memo : TFieldKind::Blob; break;
                    default: ci.kind = TFieldKind::String; break;
                }
            });
            break;
        }
        default: {
            // The remaining families rely on what the driver reports for the table.
            const QSqlRecord rec = c.Handle().record(TableNameFor(c.Family(), table));
            for (int i = 0; i < rec.count(); ++i) {
                ColumnInfo ci;
                ci.name = rec.fieldName(i);
                ci.kind = kindFromMeta(rec.field(i), &ci.size);
                cols << ci;
            }
            break;
        }
    }
    // An empty list is not kept, so a table that did not exist yet, or a catalogue read that
    // failed, is looked up again next time.
    if (!cols.isEmpty()) columnCache()[key] = cols;
    return cols;
}

void TZQuery::ClearColumnCache() { columnCache().clear(); }

// ---------------------------------------------------------------- TZQuery

TZQuery::TZQuery(QObject* owner) : TDataSet(owner) {}

// The connection holds callbacks that refer to this object, so they have to be withdrawn before it
// goes.
TZQuery::~TZQuery() { ReleasePending(); }

TZReadOnlyQuery::TZReadOnlyQuery(QObject* owner) : TZQuery(owner) { readOnly_ = true; }

void TZQuery::SyncParams() {
    const QString text = sql_.Text();
    // Parameters are created the first time they are asked for. Existing ones are matched by name
    // and kept, so values set earlier survive a change of the text; those the new text no longer
    // names stay in params_ as well, and FindParam hides them.
    if (parsedVersion_ == sql_.Version() && text == parsedText_) return;
    parsed_ = ParseSQLParams(text);
    parsedText_ = text;
    parsedVersion_ = sql_.Version();
    for (const QString& n : parsed_.uniqueNames) {
        bool found = false;
        for (const auto& p : params_) found |= p->Name().compare(n, Qt::CaseInsensitive) == 0;
        if (!found) params_.push_back(std::make_unique<TParam>(n));
    }
}

TParam* TZQuery::FindParam(const QString& name) {
    SyncParams();
    bool inSql = false;
    // Checked against the parsed text first, because params_ can still hold parameters of an
    // earlier statement.
    for (const QString& n : parsed_.uniqueNames) inSql |= n.compare(name, Qt::CaseInsensitive) == 0;
    if (!inSql) return nullptr;
    for (const auto& p : params_)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0) return p.get();
    return nullptr;
}

TParam* TZQuery::ParamByName(const QString& name) {
    TParam* p = FindParam(name);
    if (!p) throw EDatabaseError(QStringLiteral("%1: Parameter '%2' not found").arg(Name(), name));
    return p;
}

QList<TParam*> TZQuery::Params() {
    SyncParams();
    QList<TParam*> l;
    for (const QString& n : parsed_.uniqueNames) l << FindParam(n);
    return l;
}

int TZQuery::ParamCount() {
    SyncParams();
    return int(parsed_.uniqueNames.size());
}

QVariantList TZQuery::BindValues(const ParsedSQL& p) {
    QVariantList v;
    // Gives one value per marker, not per parameter: for "a=:ID OR b=:ID" the value of ID appears
    // twice.
    for (const QString& n : p.names) {
        TParam* prm = nullptr;
        for (const auto& x : params_)
            if (x->Name().compare(n, Qt::CaseInsensitive) == 0) prm = x.get();
        v << (prm ? prm->Value() : QVariant());
    }
    return v;
}

namespace {

// Table (and alias) after the first FROM of a statement, skipping literals and quoted names.
QString firstFromTable(const QString& sql) {
    // Returns the bare table name without its alias: "SELECT a FROM dbo.bauteil b" gives
    // "bauteil". The first FROM in the text counts, at whatever depth it stands, and a sub-select
    // or anything else that is no name after it gives an empty result. Where that is not the table
    // to write to, updateTable_ has to be set.
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            int j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j + 1;
            continue;
        }
        // A word is looked at only from its first letter and then skipped whole, so names such as
        // valid_from do not count as FROM.
        if (identStart(c) && (i == 0 || !identChar(sql.at(i - 1)))) {
            int j = i;
            while (j < n && identChar(sql.at(j))) ++j;
            if (sql.mid(i, j - i).compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0) {
                int k = j;
                while (k < n && sql.at(k).isSpace()) ++k;
                if (k >= n) return {};
                QString name;
                if (sql.at(k) == QLatin1Char('"') || sql.at(k) == QLatin1Char('`') || sql.at(k) == QLatin1Char('[')) {
                    const QChar close = sql.at(k) == QLatin1Char('[') ? QLatin1Char(']') : sql.at(k);
                    const int e = sql.indexOf(close, k + 1);
                    if (e < 0) return {};
                    name = sql.mid(k + 1, e - k - 1);
                } else if (identStart(sql.at(k))) {
                    int e = k;
                    while (e < n && (identChar(sql.at(e)) || sql.at(e) == QLatin1Char('.'))) ++e;
                    name = sql.mid(k, e - k);
                    if (name.contains(QLatin1Char('.'))) name = name.section(QLatin1Char('.'), -1);
                } else {
                    return {};
                }
                return name;
            }
            i = j;
            continue;
        }
        ++i;
    }
    return {};
}

QVariant bindValueFor(SqlFamily fam, TFieldKind kind, const QVariant& v) {
    // A NULL is bound with a type matching the column, so that the driver does not have to send
    // one without a type.
    if (!v.isValid() || v.isNull()) {
        switch (kind) {
            case TFieldKind::Smallint: case TFieldKind::Integer: case TFieldKind::Word: case TFieldKind::AutoInc:
            case TFieldKind::Largeint: return QVariant(QMetaType(QMetaType::LongLong));
            case TFieldKind::Float: case TFieldKind::Currency: case TFieldKind::BCD: return QVariant(QMetaType(QMetaType::Double));
            case TFieldKind::Blob: case TFieldKind::Graphic: return QVariant(QMetaType(QMetaType::QByteArray));
            default: return QVariant(QMetaType(QMetaType::QString));
        }
    }
    // SQLite has no date type; dates are written as text with the year first, so that comparing
    // them as text also orders them by time. Fractions of a second are dropped. Booleans become 1
    // or 0.
    if (fam == SqlFamily::SQLite) {
        if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (v.typeId() == QMetaType::QTime) return v.toTime().toString(QStringLiteral("hh:mm:ss"));
        if (v.typeId() == QMetaType::Bool) return qlonglong(v.toBool() ? 1 : 0);
    }
    if (fam == SqlFamily::MySQL && v.typeId() == QMetaType::Bool) return qlonglong(v.toBool() ? 1 : 0);
    return v;
}

}  // namespace

// Statements a server cannot prepare: PostgreSQL DO blocks, MS SQL batches, MySQL SHOW.
bool NeedsInlineValues(SqlFamily fam, const QString& text) {
    const QString t = text.trimmed();
    switch (fam) {
        // The character after DO must not be a letter or digit: "DO $$ ..." matches, a word that
        // merely begins with "do" does not.
        case SqlFamily::PostgreSQL: return t.startsWith(QLatin1String("DO"), Qt::CaseInsensitive) && (t.size() == 2 || !t.at(2).isLetterOrNumber());
        case SqlFamily::MySQL: return t.startsWith(QLatin1String("SHOW "), Qt::CaseInsensitive);
        case SqlFamily::MSSQL: case SqlFamily::Sybase: return t.contains(QLatin1String("\nGO"), Qt::CaseInsensitive);
        default: return false;
    }
}

// A marker in the select list: the binary protocol sizes that column before the value is known,
// and a longer text then cannot be fetched (the result ends with "Unable to fetch data").
static bool markerInSelectList(const QString& positional) {
    // the first "?" before the statement's own FROM (sub-selects in parentheses do not count)
    int depth = 0;
    // For "SELECT (SELECT a FROM t), b FROM u WHERE c=?" the inner FROM is passed over at depth 1
    // and the outer one ends the search, giving false. In "SELECT ?, b FROM u" the marker comes
    // first and gives true. A marker inside parentheses counts as well.
    for (int i = 0; i < positional.size(); ++i) {
        const QChar ch = positional.at(i);
        if (ch == QLatin1Char('?')) return true;
        if (ch == QLatin1Char('(')) ++depth;
        else if (ch == QLatin1Char(')')) depth = std::max(0, depth - 1);
        else if (depth == 0 && (ch == QLatin1Char('F') || ch == QLatin1Char('f')) &&
                 positional.mid(i, 4).compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0 &&
                 (i == 0 || !positional.at(i - 1).isLetterOrNumber()) &&
                 (i + 4 >= positional.size() || !positional.at(i + 4).isLetterOrNumber()))
            return false;
    }
    return false;
}

// A statement with "?" markers that returns rows, its values bound. Where the connection's
// client library spoils the dates of prepared statements, or a value stands in the select list,
// the statement text and the values are bound to session variables and the statement is
// prepared and run on the server through the text protocol, whose rows carry their values as text.
static bool execBoundSelect(QSqlQuery& q, TZConnection& c, const QString& positional, const QVariantList& values) {
    // The ordinary way: prepare the text and bind the values in the order of the markers. Only
    // MySQL can take the longer way below.
    if (c.Family() != SqlFamily::MySQL || (!c.TextResultsForParameters() && !markerInSelectList(positional))) {
        if (!q.prepare(positional)) return false;
        for (const QVariant& v : values) q.addBindValue(v);
        return q.exec();
    }
    QStringList vars;
    // With two values this becomes "SET @vorak_sql = ?, @vorak_p1 = ?, @vorak_p2 = ?". The
    // statement text is bound like any value, so it needs no quoting. All variables are set anew
    // on each call, so nothing is left over from the call before.
    QString set = QStringLiteral("SET @vorak_sql = ?");
    for (int i = 0; i < int(values.size()); ++i) {
        vars << QStringLiteral("@vorak_p%1").arg(i + 1);
        set += QStringLiteral(", ") + vars.last() + QStringLiteral(" = ?");
    }
    if (!q.prepare(set)) return false;
    q.addBindValue(positional);
    for (const QVariant& v : values) q.addBindValue(v);
    if (!q.exec()) return false;
    if (!q.exec(QStringLiteral("PREPARE vorak_text FROM @vorak_sql"))) return false;
    // The outcome is kept because the clean-up that follows runs in a query object of its own; q
    // must stay on the rows of the EXECUTE, and a failed clean-up does not change the answer.
    const bool ok = q.exec(vars.isEmpty() ? QStringLiteral("EXECUTE vorak_text")
                                          : QStringLiteral("EXECUTE vorak_text USING ") + vars.join(QStringLiteral(", ")));
    // the rows are held by the client already
    QSqlQuery(c.Handle()).exec(QStringLiteral("DEALLOCATE PREPARE vorak_text"));
    return ok;
}

// The values formatted by the driver in place of the markers (never spliced raw).
QString InlineValues(QSqlDriver* driver, const ParsedSQL& p, const QVariantList& vals) {
    // Copies the text between the markers and puts a formatted value where each "?" stood; the + 1
    // steps over the marker. vals needs an entry for each position, which BindValues provides. An
    // invalid value is treated as a NULL text.
    QString out;
    int last = 0;
    for (int k = 0; k < p.positions.size(); ++k) {
        out += QStringView(p.positional).mid(last, p.positions[k] - last);
        const QVariant& v = vals[k];
        QSqlField f(QStringLiteral("v"), v.isValid() ? v.metaType() : QMetaType(QMetaType::QString));
        f.setValue(v);
        out += driver->formatValue(f);
        last = p.positions[k] + 1;
    }
    out += QStringView(p.positional).mid(last);
    return out;
}

namespace {

[[noreturn]] void sqlError(const QSqlQuery& q, const QString& sql) {
    throw EDatabaseError(QStringLiteral("SQL error: ") + q.lastError().text() + QStringLiteral("\n") + sql);
}

}  // namespace

namespace {

// The aliases the statement gives the update table ("FROM bauteiladr b", "JOIN t AS x"):
// MySQL reports a column's table by its alias.
QStringList updateTableAliases(const QString& sql, const QString& table) {
    QStringList out;
    if (table.isEmpty()) return out;
    // The pattern below takes the word after the table name as its alias. In "FROM bauteil WHERE"
    // that word would be WHERE, so keywords that can follow a table are sorted out.
    static const QStringList reserved = {QStringLiteral("WHERE"), QStringLiteral("LEFT"), QStringLiteral("RIGHT"),
                                         QStringLiteral("INNER"), QStringLiteral("JOIN"), QStringLiteral("ON"),
                                         QStringLiteral("GROUP"), QStringLiteral("ORDER"), QStringLiteral("FULL"),
                                         QStringLiteral("CROSS"), QStringLiteral("OUTER"), QStringLiteral("UNION"),
                                         QStringLiteral("LIMIT"), QStringLiteral("HAVING")};
    // one compiled expression per table: a list opened again does not compile it again
    static QHash<QString, QRegularExpression> cache;
    auto found = cache.constFind(table);
    if (found == cache.constEnd()) {
        // Keeps the cache from growing without end: once it holds more than 256 expressions it
        // starts afresh.
        if (cache.size() > 256) cache.clear();
        found = cache.insert(table, QRegularExpression(QStringLiteral("\\b(?:FROM|JOIN)\\s+") + QRegularExpression::escape(table) +
                                                           QStringLiteral("\\s+(?:AS\\s+)?([A-Za-z_][A-Za-z0-9_]*)"),
                                                       QRegularExpression::CaseInsensitiveOption));
    }
    const QRegularExpression& re = *found;
    for (auto it = re.globalMatch(sql); it.hasNext();) {
        const QString a = it.next().captured(1);
        if (!reserved.contains(a, Qt::CaseInsensitive)) out << a;
    }
    return out;
}

}  // namespace

QString TZQuery::UpdateTable() const {
    // A table set by the caller goes before the one read from the statement.
    if (!updateTable_.isEmpty()) return updateTable_;
    return firstFromTable(sql_.Text());
}

void TZQuery::InternalOpen() {
    // A result still open from an earlier run would keep its place at the connection and add its
    // rows to the new list.
    ReleasePending();
    TZConnection* c = conn_ ? conn_ : &DB();
    if (!c->Connected()) throw EDatabaseError(QStringLiteral("%1: Not connected").arg(Name()));
    SyncParams();
    const QString text = sql_.Text();
    // declarations of the update table first: a server may not run a second statement
    // while this result is still being fetched
    const QString table = UpdateTable();
    QList<ColumnInfo> tcols;
    if (!table.isEmpty()) tcols = TableColumns(*c, table);
    // SQLite keeps a result open beside other statements. PostgreSQL's driver streams a
    // forward-only result row by row, one per session: the list reads from the connection's
    // second session (TZConnection::StreamHandle). MariaDB's driver stores the whole result at
    // exec, so the list is read at once there. Sort and filter need every row.
    const bool streams = c->Family() == SqlFamily::SQLite || c->Family() == SqlFamily::PostgreSQL;
    // Within a transaction the result is read at once, as a rollback could break off a result that
    // is still open.
    bool onDemand = FetchOnDemand() && streams && !c->InTransaction() && SortedFields().isEmpty() && !Filtered();
    QSqlDatabase* stream = onDemand && c->Family() == SqlFamily::PostgreSQL ? c->StreamHandle(this) : nullptr;
    // No second session was handed out, so the whole result is read on the main connection.
    if (onDemand && c->Family() == SqlFamily::PostgreSQL && !stream) onDemand = false;
    auto held = std::make_unique<QSqlQuery>(stream ? *stream : c->Handle());
    QSqlQuery& q = *held;
    q.setForwardOnly(true);
    const QVariantList values = parsed_.names.isEmpty() ? QVariantList() : BindValues(parsed_);
    c->NotifyStatement(text, StatementKind::Statement, values);
    bool ok;
    // A text without markers is executed directly. Otherwise the values are either written into
    // the text, for statements that cannot be prepared, or bound.
    if (parsed_.names.isEmpty()) {
        ok = q.exec(text);
    } else if (NeedsInlineValues(c->Family(), text)) {
        ok = q.exec(InlineValues(c->Handle().driver(), parsed_, values));
    } else {
        ok = execBoundSelect(q, *c, parsed_.positional, values);
    }
    if (!ok) sqlError(q, text);
    if (!q.isSelect()) throw EDatabaseError(QStringLiteral("%1: The statement returned no result set").arg(Name()));
    // field definitions: update table columns from their declarations, others from the driver
    const QSqlRecord rec = q.record();
    std::vector<TField*> fs;
    // Each declaration is given away once. If a join yields two columns named ID with no table
    // name reported, the first gets the origin and the second none, so that only one field writes
    // the column.
    std::vector<bool> used(tcols.size(), false);
    const QStringList aliases = updateTableAliases(text, table);
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField sf = rec.field(i);
        const QString tn = sf.tableName();
        int size = 0;
        TFieldKind kind = kindFromMeta(sf, &size);
        QString origin;
        // Some results carry no table name for a column; then the column name alone decides.
        const bool fromTable = tn.isEmpty() || tn.compare(table, Qt::CaseInsensitive) == 0 ||
                               aliases.contains(tn, Qt::CaseInsensitive);
        if (fromTable) {
            for (int k = 0; k < tcols.size(); ++k) {
                if (!used[k] && tcols[k].name.compare(sf.name(), Qt::CaseInsensitive) == 0) {
                    kind = tcols[k].kind;
                    size = tcols[k].size;
                    origin = tcols[k].name;
                    used[k] = true;
                    break;
                }
            }
        }
        // An empty origin marks a column as foreign to the update table: inserts and updates leave
        // it out.
        fs.push_back(DefineField(sf.name(), kind, size, origin));
    }
    Q_UNUSED(fs);
    ColumnStore& s = Store();
    // Room is made ahead when the driver knows the number of rows, so that the store does not grow
    // step by step.
    if (q.driver() && q.driver()->hasFeature(QSqlDriver::QuerySize) && q.size() > 0)
        s.Reserve(q.size());
    else
        s.ReserveLikeLast();  // the same query opened again: the rows it had last time
    std::vector<TField*> byPos = FieldsByRecord(rec);
    // the rows a grid shows first; the others when they are needed
    constexpr int kFirstRows = 100;
    // True means the limit was reached, not that more rows surely exist. With 250 rows 100 are
    // loaded and the rest waits; with 80 all are read and nothing stays open; with exactly 100 the
    // result stays open and the next read finds the end.
    if (onDemand && FetchInto(q, byPos, kFirstRows)) {
        pending_ = std::move(held);
        pendingFields_ = std::move(byPos);
        pendingConn_ = c;
        // The first callback reads all that is left. The second reads up to the given number of
        // rows and answers 1 when more remain, 0 when nothing is left and -1 when rows remain but
        // the list cannot take them now.
        c->AddPendingResult(
            this,
            [this] {
                if (Active())
                    FetchAllRows();
                else  // still opening: the view is built from the whole store
                    while (pending_) InternalFetchRows(std::numeric_limits<int>::max());
            },
            [this](int rows) {
                // in idle time: only an open list that is not being changed grows
                if (!Active() || State() != TDataSetState::Browse) return pending_ ? -1 : 0;
                FetchMoreRows(rows);
                return HasMoreRows() ? 1 : 0;
            });
        return;
    }
    // Runs when reading on demand was ruled out. If it was allowed but the first rows were already
    // all, nothing is left to read here.
    if (!onDemand) FetchInto(q, byPos, std::numeric_limits<int>::max());
    if (stream) c->RemovePendingResult(this);  // read whole already: the second session is free
    s.Shrink();
}

// Returns how many rows were added. When the end is reached the result is released, which clears
// pending_; the loop in the callback of InternalOpen ends on that.
int TZQuery::InternalFetchRows(int rows) {
    if (!pending_) return 0;
    const int before = Store().RowCount();
    bool more = false;
    try {
        more = FetchInto(*pending_, pendingFields_, rows);
    } catch (...) {
        // After a failed conversion or read the result is given up, so that a later call does not
        // go on from the middle of a row.
        ReleasePending();
        throw;
    }
    if (!more) {
        // The error belongs to the query object that ReleasePending destroys, so it is read first.
        // The rows fetched before the break stay in the store.
        const QSqlError e = pending_->lastError();
        const QString text = SQL().Text();
        ReleasePending();
        Store().Shrink();
        // a read that broke off (a rollback on the connection, a damaged file) is no end of the list
        if (e.isValid() && e.type() != QSqlError::NoError)
            throw EDatabaseError(QStringLiteral("SQL error: ") + e.text() + QStringLiteral("\n") + text);
    }
    return Store().RowCount() - before;
}

void TZQuery::ReleasePending() {
    // Makes the call harmless when nothing is open, so the destructor, close and open can all call
    // it without asking.
    if (!pending_) return;
    pending_.reset();
    pendingFields_.clear();
    if (pendingConn_) pendingConn_->RemovePendingResult(this);
    pendingConn_ = nullptr;
}

void TZQuery::InternalClose() { ReleasePending(); }

// Record position → field of the same name (a repeated column name maps to the field
// named "Name_1" ..., numbered as the open defined them); nullptr for a column without
// field. Names are matched whole, so the order the fields were moved into never matters.
std::vector<TField*> TZQuery::FieldsByRecord(const QSqlRecord& rec) {
    std::vector<TField*> byPos(rec.count(), nullptr);
    QStringList used;
    // A name is free when no earlier column of this record took it and no calculated field bears
    // it. For the columns ID, Name, ID the result is ID, Name and ID_1.
    auto free = [&](const QString& n) {
        const TField* f = FindField(n);
        return !used.contains(n, Qt::CaseInsensitive) && !(f && f->Calculated());
    };
    for (int i = 0; i < rec.count(); ++i) {
        const QString name = rec.fieldName(i);
        QString n = name;
        for (int k = 1; !free(n); ++k) n = name + QLatin1Char('_') + QString::number(k);
        used << n;
        byPos[i] = FindField(n);
    }
    return byPos;
}

// Returns false once the result has no more rows and true when maxRows stopped it first. The query
// stays where it is, so the next call continues with the following row.
bool TZQuery::FetchInto(QSqlQuery& q, const std::vector<TField*>& byPos, int maxRows) {
    ColumnStore& s = Store();
    const int n = int(byPos.size());
    for (int read = 0; read < maxRows; ++read) {
        if (!q.next()) return false;
        const int row = s.AppendRow();
        for (int i = 0; i < n; ++i) {
            TField* f = byPos[i];
            if (!f) continue;
            const QVariant v = q.value(i);
            // Nothing is stored for a NULL; the cell of the new row is left as it was appended.
            if (v.isNull()) continue;
            const int c = ColumnOf(f);
            switch (s.Type(c)) {
                case StoreType::Text:
                    // The usual type is stored straight from the driver's value, without a copy
                    // through Convert. Any other type takes the slower way of conversion.
                    if (v.typeId() == QMetaType::QString)
                        s.SetText(c, row, *static_cast<const QString*>(v.constData()));
                    else
                        s.SetText(c, row, f->Convert(v).toString());
                    break;
                case StoreType::Int:
                    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) s.SetInt(c, row, v.toLongLong());
                    else StorePut(c, row, f->Convert(v));
                    break;
                case StoreType::Float:
                    if (v.typeId() == QMetaType::Double) s.SetFloat(c, row, v.toDouble());
                    else StorePut(c, row, f->Convert(v));
                    break;
                case StoreType::Date: case StoreType::DateTime:
                    // Date texts, as SQLite delivers them, are first tried in a direct way. If
                    // that does not accept the text, the general conversion below gets it.
                    if (v.typeId() == QMetaType::QString &&
                        StoreDateText(c, row, *static_cast<const QString*>(v.constData())))
                        break;
                    [[fallthrough]];
                default: {
                    QVariant cv;
                    try {
                        cv = f->Convert(v);
                    } catch (const EDatabaseError&) {
                        cv = QVariant();  // unreadable stored text stays NULL here; the row is not rewritten
                    }
                    StorePut(c, row, cv);
                    break;
                }
            }
        }
    }
    return true;
}

void ReadRowsForward(TZConnection& c, const QString& sql, const std::function<void(const QSqlQuery&)>& reader) {
    if (!c.Connected()) throw EDatabaseError(QStringLiteral("Not connected"));
    QSqlQuery q(c.Handle());
    // Rows are handed out one at a time and not kept. The reader gets the query standing on the
    // current row and must take what it needs before it returns.
    q.setForwardOnly(true);
    c.NotifyStatement(sql);
    if (!q.exec(sql)) sqlError(q, sql);
    while (q.next()) reader(q);
    if (q.lastError().isValid()) sqlError(q, sql);  // a fetch that broke off is no end of the list
}

namespace {

class DriverRow : public TRawRow {
public:
    // Only a reference to the query is held, so the object is good for the current row and not
    // beyond the call of the reader.
    explicit DriverRow(const QSqlQuery& q) : q_(q) {}
    bool IsNull(int column) const override { return q_.value(column).isNull(); }
    QString Text(int column) const override { return q_.value(column).toString(); }
    double Number(int column) const override { return q_.value(column).toDouble(); }
    qint64 Integer(int column) const override { return q_.value(column).toLongLong(); }

private:
    const QSqlQuery& q_;
};

// The values as the Qt SQLite driver hands them: integers as qlonglong, reals as double,
// texts as QString, blobs as QByteArray.
class SqliteRow : public TRawRow {
public:
    explicit SqliteRow(sqlite3_stmt* st) : st_(st) {}
    bool IsNull(int column) const override { return sqlite3_column_type(st_, column) == SQLITE_NULL; }
    QString Text(int column) const override {
        // SQLite keeps a type with each value and not with the column, so it is asked again for
        // each cell.
        switch (sqlite3_column_type(st_, column)) {
            case SQLITE_NULL: return {};
            case SQLITE_INTEGER: return QString::number(qlonglong(sqlite3_column_int64(st_, column)));
            case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st_, column)).toString();
            case SQLITE_BLOB: return QString::fromUtf8(blob(column));
            default: return text(column);
        }
    }
    double Number(int column) const override {
        switch (sqlite3_column_type(st_, column)) {
            case SQLITE_NULL: return 0.0;
            case SQLITE_INTEGER: return double(sqlite3_column_int64(st_, column));
            case SQLITE_FLOAT: return sqlite3_column_double(st_, column);
            // Texts and blobs are converted by QVariant, as in DriverRow, and not by SQLite. The
            // two differ: "12abc" gives 0 here, while SQLite's own conversion would give 12.
            case SQLITE_BLOB: return QVariant(blob(column)).toDouble();
            default: return QVariant(text(column)).toDouble();
        }
    }
    qint64 Integer(int column) const override {
        switch (sqlite3_column_type(st_, column)) {
            case SQLITE_NULL: return 0;
            case SQLITE_INTEGER: return sqlite3_column_int64(st_, column);
            case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st_, column)).toLongLong();
            case SQLITE_BLOB: return QVariant(blob(column)).toLongLong();
            default: return QVariant(text(column)).toLongLong();
        }
    }

private:
    QString text(int column) const {
        // The text is fetched before its length, so the length is that of the UTF-16 form. It is
        // given in bytes, hence the division by two. QString copies the characters, as SQLite's
        // buffer lasts only until the next step.
        const auto* p = static_cast<const QChar*>(sqlite3_column_text16(st_, column));
        return QString(p, sqlite3_column_bytes16(st_, column) / int(sizeof(QChar)));
    }
    QByteArray blob(int column) const {
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(st_, column)), sqlite3_column_bytes(st_, column));
    }
    sqlite3_stmt* st_;
};

sqlite3* sqliteOf(QSqlDatabase& db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    // The handle arrives inside a QVariant whose data is the pointer itself. The type name is
    // compared before the cast, so another driver's handle gives nullptr and the caller takes the
    // way through Qt.
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0) return *static_cast<sqlite3* const*>(h.data());
    return nullptr;
}

}  // namespace

void ReadRawRows(TZConnection& c, const QString& sql, const std::function<void(const TRawRow&)>& reader) {
    if (!c.Connected()) throw EDatabaseError(QStringLiteral("Not connected"));
    sqlite3* db = c.Family() == SqlFamily::SQLite ? sqliteOf(c.Handle()) : nullptr;
    if (!db) {
        // The row object is built anew for each record and lives only during the call of the
        // reader.
        ReadRowsForward(c, sql, [&reader](const QSqlQuery& q) { reader(DriverRow(q)); });
        return;
    }
    c.NotifyStatement(sql);
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    auto fail = [&] {
        // The message is copied before the statement is finalized, since that call can replace the
        // error of the connection. Finalizing a null statement, as after a failed prepare, does
        // nothing.
        const QString e = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
        throw EDatabaseError(QStringLiteral("SQL error: ") + e + QStringLiteral("\n") + sql);
    };
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) fail();
    // One object serves all rows, because it reads whatever row the statement stands on.
    const SqliteRow row(st);
    int rc;
    try {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) reader(row);
    } catch (...) {
        // The statement is a plain C handle that no destructor frees, so an exception from the
        // reader has to pass through here.
        sqlite3_finalize(st);
        throw;
    }
    if (rc != SQLITE_DONE) fail();  // a read that broke off is no end of the list
    sqlite3_finalize(st);
}

void TZQuery::ExecSQL() {
    TZConnection* c = conn_ ? conn_ : &DB();
    if (!c->Connected()) throw EDatabaseError(QStringLiteral("%1: Not connected").arg(Name()));
    SyncParams();
    const QString text = sql_.Text();
    QSqlQuery q(c->Handle());
    const QVariantList values = parsed_.names.isEmpty() ? QVariantList() : BindValues(parsed_);
    c->NotifyStatement(text, StatementKind::Statement, values);
    bool ok;
    if (parsed_.names.isEmpty()) {
        ok = q.exec(text);
    } else if (NeedsInlineValues(c->Family(), text)) {
        ok = q.exec(InlineValues(c->Handle().driver(), parsed_, values));
    } else {
        // Only the values are bound here, without the detour of execBoundSelect, as no rows are
        // read from the result.
        if (!q.prepare(parsed_.positional)) sqlError(q, text);
        for (const QVariant& v : values) q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok) sqlError(q, text);
    // Qt gives -1 when the driver cannot tell the number.
    rowsAffected_ = q.numRowsAffected();
}

void TZQuery::InternalPost(bool inserting, const std::vector<QVariant>& buffer, const std::vector<bool>& changed,
                           std::vector<QVariant>& reread) {
    TZConnection* c = conn_ ? conn_ : &DB();
    const QString table = UpdateTable();
    if (table.isEmpty()) throw EDatabaseError(QStringLiteral("%1: No table to write to").arg(Name()));
    const SqlFamily fam = c->Family();
    TField* keyField = FindField(keyField_);
    // The origin has the spelling of the catalogue, which matters once the name is quoted; the
    // configured name is the fallback.
    const QString keyName = keyField && !keyField->Origin().isEmpty() ? keyField->Origin() : keyField_;
    // Until something is read back from the database, the result is what the user entered.
    reread = buffer;
    QStringList cols;
    std::vector<TField*> fs;
    for (int i = 0; i < FieldCount(); ++i) {
        TField* f = Fields(i);
        if (f->Calculated() || f->Origin().isEmpty()) continue;
        const QVariant& v = buffer[ColumnOf(f)];
        // An insert leaves NULL fields out so that the defaults of the table apply. An update
        // takes the changed fields only, including those changed to NULL.
        if (inserting ? !(v.isNull() || !v.isValid()) : bool(changed[ColumnOf(f)])) {
            cols << f->Origin();
            fs.push_back(f);
        }
    }
    if (!inserting) {
        if (cols.isEmpty()) return;
        if (!keyField) throw EDatabaseError(QStringLiteral("%1: Key field %2 missing").arg(Name(), keyField_));
        // The old value finds the row even if the key itself was edited.
        const QVariant key = keyField->OldValue();
        if (key.isNull()) throw EDatabaseError(QStringLiteral("%1: Row without key cannot be updated").arg(Name()));
        const WriteStatement w = BuildUpdateSQL(fam, table, cols, keyName);
        QSqlQuery q(c->Handle());
        c->NotifyStatement(w.sql);
        if (!q.prepare(w.sql)) sqlError(q, w.sql);
        for (TField* f : fs) q.addBindValue(bindValueFor(fam, f->Kind(), buffer[ColumnOf(f)]));
        // Bound last, matching the place of the key in the UPDATE statement.
        q.addBindValue(key);
        if (!q.exec()) sqlError(q, w.sql);
        if (q.numRowsAffected() == 0)
            throw EDatabaseError(QStringLiteral("%1: The row to update was not found (changed or deleted by someone else)").arg(Name()));
        return;
    }
    const WriteStatement w = BuildInsertSQL(fam, table, cols, keyName);
    QSqlQuery q(c->Handle());
    c->NotifyStatement(w.sql);
    if (!q.prepare(w.sql)) sqlError(q, w.sql);
    for (TField* f : fs) q.addBindValue(bindValueFor(fam, f->Kind(), buffer[ColumnOf(f)]));
    if (!q.exec()) sqlError(q, w.sql);
    QVariant newId;
    if (w.returnsId) {
        if (fam == SqlFamily::MSSQL || fam == SqlFamily::Sybase) {
            // INSERT and SELECT went out as one batch, and the insert's own result may come first.
            // This moves on to the first result that has rows.
            while (!q.isSelect() && q.nextResult()) {}
        }
        if (q.next()) newId = q.value(0);
    } else {
        newId = q.lastInsertId();
    }
    // A key the caller entered goes before the one the server reports, because the row was stored
    // under it.
    if (keyField && keyField->Origin().isEmpty() == false && !buffer[ColumnOf(keyField)].isNull())
        newId = buffer[ColumnOf(keyField)];
    // Without a key the new row cannot be found again, so the entered values stand as they are.
    if (!keyField || newId.isNull() || !newId.isValid()) return;
    if (!refreshSql_.Lines().isEmpty()) {
        RereadNewRow(*c, newId, buffer, reread);
        return;
    }
    // re-read the new row so that defaults of the table show
    const QString sel = QStringLiteral("SELECT * FROM %1 WHERE %2=?")
                            .arg(QuoteIdentFor(fam, TableNameFor(fam, table)), QuoteIdentFor(fam, keyName));
    QSqlQuery r(c->Handle());
    r.setForwardOnly(true);
    c->NotifyStatement(sel, StatementKind::Statement, {newId});
    if (!execBoundSelect(r, *c, sel, {newId})) sqlError(r, sel);
    if (r.next()) {
        const QSqlRecord rec = r.record();
        for (int i = 0; i < FieldCount(); ++i) {
            TField* f = Fields(i);
            if (f->Calculated() || f->Origin().isEmpty()) continue;
            // Matched by name, so the column order of the table does not matter; a column the
            // table did not return keeps its entered value.
            const int pos = rec.indexOf(f->Origin());
            if (pos < 0) continue;
            QVariant v = r.value(pos);
            try {
                reread[ColumnOf(f)] = f->Convert(v);
            } catch (const EDatabaseError&) {
                reread[ColumnOf(f)] = QVariant();
            }
        }
    } else {
        // The row cannot be read back, but its key is known and is kept so that the row can still
        // be updated or deleted.
        reread[ColumnOf(keyField)] = keyField->Convert(newId);
    }
}

void TZQuery::RefreshRecord() {
    if (!Active()) throw EDatabaseError(QStringLiteral("%1: Dataset not open").arg(Name()));
    CheckBrowseMode();
    TField* keyField = FindField(keyField_);
    const int row = CurrentRow() >= 0 ? StoreRowOf(CurrentRow()) : -1;
    const QVariant key = keyField && row >= 0 ? RowValueAt(row, keyField) : QVariant();
    // Reading a single row needs a refresh statement and a key. Without either, or without a
    // current row, the whole list is read again.
    if (refreshSql_.Lines().isEmpty() || key.isNull()) {
        Refresh();
        return;
    }
    // Indexed by store column and not by field position, as RereadNewRow expects. Calculated
    // fields are left out here and when storing back.
    std::vector<QVariant> buffer(Store().ColumnCount());
    for (int i = 0; i < FieldCount(); ++i)
        if (!Fields(i)->Calculated()) buffer[ColumnOf(Fields(i))] = RowValueAt(row, Fields(i));
    std::vector<QVariant> reread = buffer;
    if (!RereadNewRow(conn_ ? *conn_ : DB(), key, buffer, reread)) {
        Refresh();  // the row is gone: the list as the database has it
        return;
    }
    for (int i = 0; i < FieldCount(); ++i)
        if (!Fields(i)->Calculated()) StorePut(ColumnOf(Fields(i)), row, reread[ColumnOf(Fields(i))]);
    StoreRowReread(row);
}

bool TZQuery::RereadNewRow(TZConnection& c, const QVariant& newId, const std::vector<QVariant>& buffer,
                           std::vector<QVariant>& reread) {
    const QString text = refreshSql_.Text();
    const ParsedSQL p = ParseSQLParams(text);
    QSqlQuery r(c.Handle());
    r.setForwardOnly(true);
    QVariantList values;
    for (const QString& n : p.names) {
        QVariant v;
        // A marker with the name of the key field takes the new key, even if the query has a
        // parameter of that name. Next come the parameters of the query, then the fields of the
        // row; a name found nowhere is bound as NULL.
        if (n.compare(keyField_, Qt::CaseInsensitive) == 0) {
            v = newId;
        } else if (TParam* prm = FindParam(n)) {
            v = prm->Value();
        } else if (TField* f = FindField(n); f && !f->Calculated()) {
            v = bindValueFor(c.Family(), f->Kind(), buffer[ColumnOf(f)]);
        }
        values << v;
    }
    c.NotifyStatement(text, StatementKind::Statement, values);
    if (!execBoundSelect(r, c, p.positional, values)) sqlError(r, text);
    TField* keyField = FindField(keyField_);
    // False tells RefreshRecord that the row is gone or no longer fits the statement. After an
    // insert the answer is ignored and the row keeps its entered values with the new key.
    if (!r.next()) {
        reread[ColumnOf(keyField)] = keyField->Convert(newId);
        return false;
    }
    // Repeated column names are numbered as at open, so the refresh statement should list them in
    // the same order as the main one.
    const std::vector<TField*> byPos = FieldsByRecord(r.record());
    for (int i = 0; i < int(byPos.size()); ++i) {
        if (!byPos[i]) continue;
        try {
            reread[ColumnOf(byPos[i])] = byPos[i]->Convert(r.value(i));
        } catch (const EDatabaseError&) {
            reread[ColumnOf(byPos[i])] = QVariant();
        }
    }
    return true;
}

void TZQuery::InternalDelete(int storeRow) {
    TZConnection* c = conn_ ? conn_ : &DB();
    const QString table = UpdateTable();
    if (table.isEmpty()) throw EDatabaseError(QStringLiteral("%1: No table to write to").arg(Name()));
    TField* keyField = FindField(keyField_);
    if (!keyField) throw EDatabaseError(QStringLiteral("%1: Key field %2 missing").arg(Name(), keyField_));
    // The key comes from the stored row, so edits that were not posted do not matter. Deleting a
    // row that is already gone raises no error, unlike an update.
    const QVariant key = RowValueAt(storeRow, keyField);
    if (key.isNull()) throw EDatabaseError(QStringLiteral("%1: Row without key cannot be deleted").arg(Name()));
    const SqlFamily fam = c->Family();
    const WriteStatement w = BuildDeleteSQL(fam, table, keyField->Origin().isEmpty() ? keyField_ : keyField->Origin());
    QSqlQuery q(c->Handle());
    c->NotifyStatement(w.sql);
    if (!q.prepare(w.sql)) sqlError(q, w.sql);
    q.addBindValue(key);
    if (!q.exec()) sqlError(q, w.sql);
}

}  // namespace vorak
