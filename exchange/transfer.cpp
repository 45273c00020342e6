/*
 * Moves whole tables between the database in use and an SQLite transfer file, in both directions.
 * Export builds the schema in the file anew and fills it; Import works on a private copy of the
 * file, empties the chosen tables and fills them from it. copyRows sets the rules for how a value
 * is stored, while bulkCopy and directImport are faster ways between two SQLite databases that
 * return nullopt, before writing a row, when a table holds values copyRows would store
 * differently. Each transfer writes its data in one transaction on the target, and on an SQLite
 * target the indexes are dropped and made again inside it. A few process-wide hooks can watch the
 * copy or force the row copy.
 */
#include "exchange/transfer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "database/alter.h"
#include "database/connection.h"
#include "database/indexes.h"
#include "database/creators.h"
#include "database/dbtypes.h"
#include "database/dialect.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "database/version.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

// Held in a function-local static, so it is one setting for the whole process. While it is empty,
// columnsOf keeps the kinds the catalogue reports.
std::function<TFieldKind(const QString&, const QString&, TFieldKind)>& kindHook() {
    static std::function<TFieldKind(const QString&, const QString&, TFieldKind)> h;
    return h;
}

// Called only from copyRows. Export and Import therefore leave the engine copies aside while it is
// set, so that the hook sees the rows.
std::function<void(const QString&, qint64)>& rowHook() {
    static std::function<void(const QString&, qint64)> h;
    return h;
}

// When true, RowWriter binds through QSqlQuery on SQLite too, and Export and Import stay with the
// row copy.
bool& driverBinding() {
    static bool b = false;
    return b;
}

// Told the way of each table: true from bulkCopy and directImport once their check has passed,
// false just before copyRows is used instead.
std::function<void(const QString&, bool)>& copyObserver() {
    static std::function<void(const QString&, bool)> h;
    return h;
}

// The schema the export attaches an SQLite source under.
const QString kSourceSchema = QStringLiteral("vx_src");

// The schema code works on process-wide state (connection, type, quotes); a transfer
// points it at the transfer file for a while and puts it back afterwards.
QString backticked(const QString& t) { return QLatin1Char('`') + t + QLatin1Char('`'); }

int connectionCounter = 0;
// The counter is raised first, so the names run dbExt1, dbExt2 and so on, and one transfer does
// not reuse the connection name of another.
QString uniqueConnectionName(const char* base) {
    return QLatin1String(base) + QString::number(++connectionCounter);
}

// The transfer file's connection: the file as given, foreign keys and checks off.
void openFile(TZConnection& c, const QString& file, bool untrusted) {
    c.SetProtocol(QStringLiteral("sqlite-3"));
    c.SetDatabase(file);
    // True for the import's copy of an outside file, false for the file the export writes.
    c.SetUntrusted(untrusted);
    c.Connect();
}

void execAll(TZConnection& c, const QStringList& statements) {
    for (const QString& s : statements) c.ExecSQL(s);
}

// The Qt driver hands out its native handle in a QVariant whose type name tells the engine;
// another driver gives another name and so nullptr here. The variant holds the pointer itself,
// hence the extra dereference. The handle still belongs to the Qt connection and must not be
// closed by the caller.
sqlite3* sqliteHandle(QSqlDatabase& db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0) return *static_cast<sqlite3* const*>(h.data());
    return nullptr;
}

// Copies src's main database into a new file with the backup API.
void backupInto(sqlite3* src, const QString& file) {
    sqlite3* dst = nullptr;
    const QByteArray name = QFile::encodeName(file);
    int rc = sqlite3_open_v2(name.constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and has to be
        // closed; it is null only when memory ran out.
        const QString msg = dst ? QString::fromUtf8(sqlite3_errmsg(dst)) : QStringLiteral("out of memory");
        sqlite3_close(dst);
        throw Exception(QStringLiteral("Cannot open \"") + file + QStringLiteral("\": ") + msg);
    }
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    if (!b) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(dst));
        sqlite3_close(dst);
        throw Exception(QStringLiteral("Backup into \"") + file + QStringLiteral("\" failed: ") + msg);
    }
    do {
        // With -1 one step copies all remaining pages, so the loop repeats mainly when a database
        // is busy or locked, after a pause of 20 ms.
        rc = sqlite3_backup_step(b, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(20);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(b);
    // The message belongs to dst, so it is read before the close; after a failed step, finishing
    // the backup leaves the error there.
    const QString msg = QString::fromUtf8(sqlite3_errmsg(dst));
    sqlite3_close(dst);
    if (rc != SQLITE_DONE) throw Exception(QStringLiteral("Backup into \"") + file + QStringLiteral("\" failed: ") + msg);
}

// ---- the row copy --------------------------------------------------------------------

struct TargetColumn {
    QString name;  // as the catalogue writes it
    TFieldKind kind;
};

QList<TargetColumn> columnsOf(TZConnection& c, const QString& table) {
    QList<TargetColumn> out;
    for (const TZQuery::ColumnInfo& ci : TZQuery::TableColumns(c, table)) {
        // The hook sees the catalogue's kind and its answer replaces it, for source and target
        // tables alike.
        TFieldKind k = ci.kind;
        if (kindHook()) k = kindHook()(table, ci.name, k);
        out.push_back({ci.name, k});
    }
    return out;
}

// Typed values are taken as they are and floating numbers as day numbers; anything else goes
// through its text. Returns an invalid QDateTime when nothing fits, and the callers then pass the
// value on in its given form.
QDateTime parseDateTime(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::QDateTime: return v.toDateTime();
        case QMetaType::QDate: return v.toDate().startOfDay();
        case QMetaType::Double: case QMetaType::Float: return DayNumberToDateTime(v.toDouble());
        default: break;
    }
    const QString s = v.toString().trimmed();
    // A format must match the whole text, so a text in the form dd.MM.yyyy fails the others and is
    // read by the last one.
    for (const char* f : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-ddThh:mm:ss", "yyyy-MM-ddThh:mm:ss.zzz",
                          "yyyy-MM-dd hh:mm", "yyyy-MM-dd", "dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy"}) {
        const QDateTime d = QDateTime::fromString(s, QLatin1String(f));
        if (d.isValid()) return d;
    }
    // A whole number has no case in the switch above and arrives here as its digits, so it too
    // ends up as a day number.
    bool ok = false;
    const double days = s.toDouble(&ok);
    if (ok) return DayNumberToDateTime(days);
    return {};
}

// A value for a column of the given kind, in the form the target engine takes it (SQLite
// keeps dates as the dataset layer writes them). Throws for a kind outside the copy rules.
QVariant convert(TFieldKind kind, const QVariant& v, SqlFamily target, const QString& table, const QString& field) {
    const bool sqlite = target == SqlFamily::SQLite;
    switch (kind) {
        case TFieldKind::String: case TFieldKind::FixedChar: case TFieldKind::WideString:
        case TFieldKind::FixedWideChar: case TFieldKind::Memo: case TFieldKind::FmtMemo: case TFieldKind::WideMemo:
            // Some values of text columns arrive as bytes; they are read as UTF-8.
            if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
            if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
            return v.toString();
        case TFieldKind::Smallint: case TFieldKind::Integer: case TFieldKind::Word: case TFieldKind::AutoInc:
        case TFieldKind::Largeint:
            if (v.typeId() == QMetaType::Bool) return qlonglong(v.toBool() ? 1 : 0);
            // The cast makes the variant a LongLong, the type copyRows looks for when it turns a
            // reference of 0 into NULL.
            return qlonglong(v.toLongLong());
        case TFieldKind::Boolean: {
            // Any number other than 0 counts as true, so a stored 5 becomes 1, or true on
            // PostgreSQL, which takes a real truth value.
            const bool b = v.typeId() == QMetaType::Bool ? v.toBool() : v.toLongLong() != 0;
            if (target == SqlFamily::PostgreSQL) return b;
            return qlonglong(b ? 1 : 0);
        }
        case TFieldKind::Float: case TFieldKind::Currency: case TFieldKind::BCD: case TFieldKind::FMTBcd:
            return v.toDouble();
        case TFieldKind::Date: {
            const QDateTime d = parseDateTime(v);
            // A date that cannot be read is passed on as its text instead of being dropped;
            // date-times and times do the same.
            if (!d.isValid()) return v.toString();
            return sqlite ? QVariant(d.date().toString(QStringLiteral("yyyy-MM-dd"))) : QVariant(d.date());
        }
        case TFieldKind::DateTime: case TFieldKind::TimeStamp: {
            const QDateTime d = parseDateTime(v);
            if (!d.isValid()) return v.toString();
            // SQLite gets finished text, because a bound QDateTime would be stored in ISO form
            // with a T and milliseconds instead of this form.
            return sqlite ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))) : QVariant(d);
        }
        case TFieldKind::Time: {
            // Tried in turn: a typed time, a text in the form hh:mm:ss, then the time part of
            // whatever parseDateTime makes of the value.
            QTime t = v.typeId() == QMetaType::QTime ? v.toTime() : QTime::fromString(v.toString(), QStringLiteral("hh:mm:ss"));
            if (!t.isValid()) t = parseDateTime(v).time();
            if (!t.isValid()) return v.toString();
            return sqlite ? QVariant(t.toString(QStringLiteral("hh:mm:ss"))) : QVariant(t);
        }
        case TFieldKind::Bytes: case TFieldKind::VarBytes: case TFieldKind::Blob: case TFieldKind::Graphic:
            return v.toByteArray();
        case TFieldKind::Variant: return v;
        default: break;
    }
    throw Exception(QStringLiteral("Cannot decode FieldTyp: ") + table + QLatin1Char('.') + field + QLatin1Char(' ') +
                    FieldKindName(kind));
}

// First "_ID" at the second character or later: a reference to another table.
bool isReference(const QString& field) { return field.toUpper().indexOf(QLatin1String("_ID")) >= 1; }

// For AendDatum, which copyRows writes as a date-time whatever kind its column has. A value that
// cannot be read comes back unchanged.
QVariant dateTimeValue(const QVariant& v, SqlFamily target) {
    const QDateTime d = parseDateTime(v);
    if (!d.isValid()) return v;
    if (target == SqlFamily::SQLite) return d.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return d;
}

// Export takes the column kinds from the source and leaves references of 0 alone. Import takes the
// kinds from the target, writes references of 0 as NULL, leaves out orphans and overwrites the
// param row with ParNr 1. Both make a missing GUID.
enum class Rules { Export, Import };

// Writes rows into one table of the target through prepared INSERTs, one per set of
// written columns (a NULL is not written, so the column keeps its default). An SQLite target
// gets its values bound straight into the engine's statement, by the rules its Qt driver binds
// them with (so the stored values and their types are the same), without a copy per row.
class RowWriter {
public:
    RowWriter(TZConnection& target, const QString& table, const QList<TargetColumn>& columns)
        : target_(target), columns_(columns) {
        tableSql_ = target.QuoteIdent(TableNameFor(target.Family(), table));
        // This decides the way of every Insert: with a handle the values go straight to the
        // engine, without one through QSqlQuery. Update uses QSqlQuery in either case.
        if (target.Family() == SqlFamily::SQLite && !driverBinding()) sqlite_ = sqliteHandle(target.Handle());
    }
    // The raw statements belong to this object and must be finalized while the target's connection
    // is still open, so a writer must not outlive it.
    ~RowWriter() {
        for (auto& [key, st] : direct_) sqlite3_finalize(st);
    }
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;
    // values: one per column; an invalid QVariant is not written.
    void Insert(const std::vector<QVariant>& values) {
        // One character per column, '1' for written: with columns ID, Name and Foto_ID and no
        // value for the last, the key is "110". Rows with the same key share one prepared INSERT,
        // which names just those columns.
        QByteArray key(int(values.size()), '0');
        for (size_t i = 0; i < values.size(); ++i)
            if (values[i].isValid()) key[int(i)] = '1';
        if (sqlite_) {
            insertDirect(key, values);
            return;
        }
        auto it = inserts_.find(key);
        if (it == inserts_.end()) {
            const QString sql = insertSql(values);
            auto q = std::make_unique<QSqlQuery>(target_.Handle());
            target_.NotifyStatement(sql);
            if (!q->prepare(sql)) throw Exception(q->lastError().text() + QStringLiteral(" (") + sql + QLatin1Char(')'));
            it = inserts_.emplace(key, std::move(q)).first;
        }
        QSqlQuery& q = *it->second;
        int pos = 0;
        // An invalid variant has no placeholder and is passed over, so pos counts written columns
        // only. A valid variant that is null, such as a reference of 0, does have one and is
        // written as NULL.
        for (const QVariant& v : values)
            if (v.isValid()) q.bindValue(pos++, v.isNull() ? nullFor(v) : v);
        if (!q.exec()) throw Exception(q.lastError().text());
    }
    // Overwrites the row where keyColumn = key; false when there is none.
    bool Update(const std::vector<QVariant>& values, const QString& keyColumn, const QVariant& key) {
        QStringList sets;
        for (size_t i = 0; i < values.size(); ++i)
            if (values[i].isValid()) sets << target_.QuoteIdent(columns_[int(i)].name) + QStringLiteral("=?");
        // With nothing to set the row counts as updated, so the caller does not insert it.
        if (sets.isEmpty()) return true;
        // The key column is looked up in the catalogue's spelling, since a quoted name is matched
        // with its case on some engines.
        const QString sql = QStringLiteral("UPDATE ") + tableSql_ + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
                            QStringLiteral(" WHERE ") + target_.QuoteIdent(catalogName(keyColumn)) + QStringLiteral("=?");
        QSqlQuery q(target_.Handle());
        target_.NotifyStatement(sql);
        if (!q.prepare(sql)) throw Exception(q.lastError().text());
        int pos = 0;
        for (const QVariant& v : values)
            if (v.isValid()) q.bindValue(pos++, v.isNull() ? nullFor(v) : v);
        // The key's placeholder stands after those of the SET list, so it is bound last.
        q.bindValue(pos, key);
        if (!q.exec()) throw Exception(q.lastError().text());
        // No row affected tells copyRows that the key is missing and the row has to be inserted.
        return q.numRowsAffected() > 0;
    }

private:
    // Names and marks are gathered in column order, the order in which both insert paths bind. A
    // row without any value still becomes a row, made of defaults.
    QString insertSql(const std::vector<QVariant>& values) const {
        QStringList names, marks;
        for (size_t i = 0; i < values.size(); ++i)
            if (values[i].isValid()) {
                names << target_.QuoteIdent(columns_[int(i)].name);
                marks << QStringLiteral("?");
            }
        return names.isEmpty() ? QStringLiteral("INSERT INTO ") + tableSql_ + QStringLiteral(" DEFAULT VALUES")
                               : QStringLiteral("INSERT INTO ") + tableSql_ + QStringLiteral(" (") +
                                     names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                     marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    void insertDirect(const QByteArray& key, const std::vector<QVariant>& values) {
        auto it = direct_.find(key);
        if (it == direct_.end()) {
            const QString sql = insertSql(values);
            target_.NotifyStatement(sql);
            sqlite3_stmt* st = nullptr;
            const QByteArray text = sql.toUtf8();
            if (sqlite3_prepare_v2(sqlite_, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
                // The text is fetched before sqlite3_finalize, as later calls on the connection
                // may replace it.
                const QString e = QString::fromUtf8(sqlite3_errmsg(sqlite_));
                sqlite3_finalize(st);
                throw Exception(e + QStringLiteral(" (") + sql + QLatin1Char(')'));
            }
            it = direct_.emplace(key, st).first;
        }
        sqlite3_stmt* st = it->second;
        int pos = 0;
        // SQLite numbers its parameters from 1, so pos is raised before it is used.
        for (const QVariant& v : values)
            if (v.isValid()) bindLikeTheDriver(st, ++pos, v);
        const int rc = sqlite3_step(st);
        // Reset before the result is judged: the statement can then take the next row, and after
        // an error it does not stay active on the connection. The cleared bindings release the
        // values of this row.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc != SQLITE_DONE) throw Exception(QString::fromUtf8(sqlite3_errmsg(sqlite_)));
    }
    // A value bound as the Qt SQLite driver binds it: null values (also null strings, byte
    // arrays, dates and times) as NULL, byte arrays as blobs, whole numbers and truth values as
    // integers, doubles as reals, date-times as ISO text with milliseconds, times as
    // "hh:mm:ss.zzz", everything else as its text.
    static void bindLikeTheDriver(sqlite3_stmt* st, int pos, const QVariant& v) {
        if (isNullValue(v)) {
            sqlite3_bind_null(st, pos);
            return;
        }
        switch (v.typeId()) {
        case QMetaType::QByteArray: {
            const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
            // SQLITE_TRANSIENT makes the engine take its own copy of the bytes.
            sqlite3_bind_blob(st, pos, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::Int:
        case QMetaType::Bool: sqlite3_bind_int(st, pos, v.toInt()); break;
        case QMetaType::Double: sqlite3_bind_double(st, pos, v.toDouble()); break;
        case QMetaType::UInt:
        case QMetaType::LongLong: sqlite3_bind_int64(st, pos, v.toLongLong()); break;
        case QMetaType::QString: {
            const QString& t = *static_cast<const QString*>(v.constData());
            // The length is given in bytes, not characters: "100n" has 4 characters and is bound
            // with 8.
            sqlite3_bind_text16(st, pos, t.utf16(), int(t.size() * sizeof(QChar)), SQLITE_TRANSIENT);
            break;
        }
        default: {
            QString t;
            if (v.typeId() == QMetaType::QDateTime)
                t = v.toDateTime().toString(Qt::ISODateWithMs);
            else if (v.typeId() == QMetaType::QTime)
                t = v.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
            else
                t = v.toString();
            // t ends with this block, before sqlite3_step reads the parameter, so the engine needs
            // its own copy.
            sqlite3_bind_text16(st, pos, t.utf16(), int(t.size() * sizeof(QChar)), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    // In Qt 6 QVariant::isNull does not ask the value inside, so a null QString or an unset date
    // in a variant has to be looked at by type.
    static bool isNullValue(const QVariant& v) {
        if (v.isNull()) return true;
        switch (v.typeId()) {
        case QMetaType::QString: return static_cast<const QString*>(v.constData())->isNull();
        case QMetaType::QByteArray: return static_cast<const QByteArray*>(v.constData())->isNull();
        case QMetaType::QDateTime: return static_cast<const QDateTime*>(v.constData())->isNull();
        case QMetaType::QDate: return static_cast<const QDate*>(v.constData())->isNull();
        case QMetaType::QTime: return static_cast<const QTime*>(v.constData())->isNull();
        default: return false;
        }
    }
    // The null keeps the type of the value, so the driver still learns which type the parameter
    // has.
    static QVariant nullFor(const QVariant& v) { return QVariant(v.metaType()); }
    // The column's name as the catalogue writes it (Firebird: upper case, PostgreSQL: lower case).
    QString catalogName(const QString& name) const {
        for (const TargetColumn& c : columns_)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0) return c.name;
        return name;
    }

    TZConnection& target_;
    QList<TargetColumn> columns_;
    QString tableSql_;
    // Keyed by the pattern of written columns that Insert builds; used only while sqlite_ is null.
    std::map<QByteArray, std::unique_ptr<QSqlQuery>> inserts_;
    // Borrowed from the target's connection, never closed here.
    sqlite3* sqlite_ = nullptr;
    // The counterpart of inserts_ for direct binding; the destructor finalizes what it holds.
    std::map<QByteArray, sqlite3_stmt*> direct_;
};

struct CopyOptions {
    Rules rules = Rules::Export;
    int targetType = 0;
    // Gets the running number of the row: across all tables when position is set, otherwise within
    // the table.
    std::function<void(qint64)> onRow;
    // The caller's counter, passed from table to table so that progress runs through the whole
    // transfer; may be null.
    qint64* position = nullptr;
    std::set<int> skipParNr;  // param rows of the file that are not copied
};

// rows counts what was written, maxId the highest ID that was read, including rows left out as
// orphans. bulkCopy leaves maxId at 0, since the export does not use it.
struct CopyOutcome {
    qint64 rows = 0;
    qint64 maxId = 0;
};

// Copies the rows of sourceSql into table on the target by the export or import rules.
CopyOutcome copyRows(TZConnection& source, const QString& sourceSql, TZConnection& target, const QString& table,
                     const CopyOptions& o) {
    TraceScope trace(QStringLiteral("Tbl: ") + table);
    const QList<TargetColumn> targetCols = columnsOf(target, table);
    const QList<TargetColumn> sourceCols = columnsOf(source, table);
    QSqlQuery src(source.Handle());
    // Rows are read once from front to back, so the driver need not keep earlier ones in memory.
    src.setForwardOnly(true);
    source.NotifyStatement(sourceSql);
    if (!src.exec(sourceSql)) throw Exception(src.lastError().text() + QStringLiteral(" (") + sourceSql + QLatin1Char(')'));
    const QSqlRecord rec = src.record();

    // pairs of (source position, target column) by name, ignoring case; the kind comes
    // from the source on export and from the target on import
    struct Pair {
        int src;
        int dst;
        TFieldKind kind;
        bool guid, aend, reference;
    };
    std::vector<Pair> pairs;
    // idPos and parNrPos are positions in the source row, refPos is an index into pairs; -1 means
    // the column is not there.
    int idPos = -1, parNrPos = -1, refPos = -1;
    const bool variante = table.compare(QLatin1String("bauteilvariante"), Qt::CaseInsensitive) == 0;
    const bool projektpos = table.compare(QLatin1String("projektpos"), Qt::CaseInsensitive) == 0;
    const bool param = table.compare(QLatin1String("param"), Qt::CaseInsensitive) == 0;
    for (int d = 0; d < targetCols.size(); ++d) {
        const QString& name = targetCols[d].name;
        const int s = rec.indexOf(name);
        // A target column the source lacks is never written and so takes its default in every row.
        if (s < 0) continue;
        TFieldKind kind = targetCols[d].kind;
        // The source's kind replaces the target's, so an export reads a value by the column it
        // came from.
        if (o.rules == Rules::Export)
            for (const TargetColumn& sc : sourceCols)
                if (sc.name.compare(name, Qt::CaseInsensitive) == 0) kind = sc.kind;
        const bool guid = name.compare(QLatin1String("IDGUID"), Qt::CaseInsensitive) == 0;
        const bool aend = name.compare(QLatin1String("AendDatum"), Qt::CaseInsensitive) == 0;
        const bool ref = o.rules == Rules::Import && isReference(name);
        pairs.push_back({s, d, kind, guid, aend, ref});
        if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) idPos = s;
        if (param && name.compare(QLatin1String("ParNr"), Qt::CaseInsensitive) == 0) parNrPos = s;
        if ((variante && name.compare(QLatin1String("Bauteil_ID"), Qt::CaseInsensitive) == 0) ||
            (projektpos && name.compare(QLatin1String("Projekt_ID"), Qt::CaseInsensitive) == 0))
            refPos = int(pairs.size()) - 1;
    }
    // When the file lacks the reference column, refPos stays -1 and no row is treated as an
    // orphan.
    const bool orphanRule = o.rules == Rules::Import && (variante || projektpos);

    RowWriter writer(target, table, targetCols);
    const SqlFamily fam = target.Family();
    CopyOutcome out;
    std::vector<QVariant> values(size_t(targetCols.size()));
    // id and field live outside the try block so that the handler can name the place of a failure.
    qint64 id = 0;
    QString field;
    try {
        while (src.next()) {
            id = idPos >= 0 ? src.value(idPos).toLongLong() : 0;
            if (rowHook()) rowHook()(table, id);
            // The vector is reused for all rows; without this a NULL would leave the previous
            // row's value standing.
            std::fill(values.begin(), values.end(), QVariant());
            for (const Pair& p : pairs) {
                field = targetCols[p.dst].name;
                const QVariant v = src.value(p.src);
                if (v.isNull()) {
                    // A NULL is normally left invalid, so the column keeps its default; a missing
                    // IDGUID gets a new one instead.
                    if (p.guid) {
                        QString g;
                        GetGUID(g, true);
                        values[size_t(p.dst)] = g;
                    }
                    continue;
                }
                // Handled before convert, so the column's declared kind does not matter: a text in
                // the form dd.MM.yyyy hh:mm:ss reaches SQLite as yyyy-MM-dd hh:mm:ss.
                if (p.aend) {
                    values[size_t(p.dst)] = dateTimeValue(v, fam);
                    continue;
                }
                QVariant c = convert(p.kind, v, fam, table, field);
                // A typed null is still a valid variant, so NULL is written outright; leaving the
                // value invalid would give the column its default instead.
                if (p.reference && c.typeId() == QMetaType::LongLong && c.toLongLong() == 0) c = QVariant(QMetaType(QMetaType::LongLong));
                values[size_t(p.dst)] = c;
            }
            // From here on an error concerns the row as a whole, so the trace must not name the
            // last field.
            field.clear();
            // Counted before orphans and skipped param rows are sorted out, so that progress can
            // reach the total GetCount announced, which includes them.
            if (o.position) ++*o.position;
            if (o.onRow) o.onRow(o.position ? *o.position : out.rows + 1);
            if (idPos >= 0 && id > out.maxId) out.maxId = id;
            if (orphanRule && refPos >= 0) {
                // The converted value is tested, so a 0 already turned into NULL, a NULL and a
                // negative number all count as an orphan.
                const QVariant& ref = values[size_t(pairs[size_t(refPos)].dst)];
                if (!ref.isValid() || ref.isNull() || ref.toLongLong() <= 0) continue;  // an orphan: not imported
            }
            if (parNrPos >= 0) {
                const int parNr = src.value(parNrPos).toInt();
                // These rows stay out of the target; Import puts the database's own back with
                // reinsertRows.
                if (o.skipParNr.count(parNr)) continue;
                // ImportEmptyStatement leaves the row with ParNr 1 standing, so it is overwritten
                // in place. When the target has none, Update returns false and the row is inserted
                // below.
                if (o.rules == Rules::Import && parNr == 1 && writer.Update(values, QStringLiteral("ParNr"), 1)) {
                    ++out.rows;
                    continue;
                }
            }
            writer.Insert(values);
            ++out.rows;
        }
    } catch (const std::exception& e) {
        // the trace path names the table, row and field
        trace.rename(QStringLiteral("Tbl: ") + table + QStringLiteral(" ID: ") + QString::number(id) +
                     (field.isEmpty() ? QString() : QStringLiteral(" FI: ") + field));
        throw;
    }
    return out;
}

// ---- the copy inside SQLite --------------------------------------------------------

// SQLite's affinity of a declared column type (the rules of its documentation, in order).
enum class Affinity { Integer, Text, Blob, Real, Numeric };
// The order of the tests counts, since the first match wins: "BIGINT" gives Integer, "VARCHAR(50)"
// Text, "DOUBLE" Real, and "DATETIME", which matches none, Numeric.
Affinity affinityOf(const QString& declared) {
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("INT"))) return Affinity::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
        return Affinity::Text;
    if (t.isEmpty() || t.contains(QLatin1String("BLOB"))) return Affinity::Blob;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
        return Affinity::Real;
    return Affinity::Numeric;
}

struct SqliteColumnInfo {
    QString declared, defaultSql;
};

// Keyed by the column name in lower case, as engineColumns looks it up. table_info gives the
// default as SQL text, so a default of empty text arrives as two quotes and is still told apart
// from no default.
std::map<QString, SqliteColumnInfo> sqliteColumns(TZConnection& c, const QString& schema, const QString& table) {
    std::map<QString, SqliteColumnInfo> out;
    QSqlQuery q(c.Handle());
    const QString sql = QStringLiteral("PRAGMA ") + schema + QStringLiteral(".table_info(") + backticked(table) + QLatin1Char(')');
    c.NotifyStatement(sql);
    if (!q.exec(sql)) throw Exception(q.lastError().text() + QStringLiteral(" (") + sql + QLatin1Char(')'));
    while (q.next()) out[q.value(1).toString().toLower()] = {q.value(2).toString(), q.value(4).isNull() ? QString() : q.value(4).toString()};
    return out;
}

// vx_guid(): a new GUID per call, made by NewGUIDText as the row copy makes it.
void sqliteGuid(sqlite3_context* ctx, int, sqlite3_value**) {
    const QByteArray g = NewGUIDText().toUtf8();
    sqlite3_result_text(ctx, g.constData(), int(g.size()), SQLITE_TRANSIENT);
}

void registerGuidFunction(TZConnection& c) {
    sqlite3* h = sqliteHandle(c.Handle());
    // Registered without the deterministic flag, so the engine may not reuse one result for
    // several rows. The function belongs to this connection, and a statement that names vx_guid
    // can only be prepared after this call.
    if (!h || sqlite3_create_function_v2(h, "vx_guid", 0, SQLITE_UTF8, nullptr, sqliteGuid, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw Exception(QStringLiteral("Cannot register vx_guid: ") + (h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString()));
}

// The condition a stored value meets when the row copy would write it unchanged: the
// value the engine hands over is the value convert() makes of it. Empty: no such
// condition (the kind is outside the copy rules).
QString unchangedCondition(TFieldKind kind, const QString& x, Affinity target) {
    const QString type = QStringLiteral("typeof(") + x + QLatin1Char(')');
    // GLOB has to match the whole text, so a date column holding a time as well, or a date-time
    // with a T in the middle, fails the test and sends the table to the row copy.
    const QString d = QStringLiteral("[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]"), t = QStringLiteral("[0-9][0-9]:[0-9][0-9]:[0-9][0-9]");
    switch (kind) {
        case TFieldKind::String: case TFieldKind::FixedChar: case TFieldKind::WideString:
        case TFieldKind::FixedWideChar: case TFieldKind::Memo: case TFieldKind::FmtMemo: case TFieldKind::WideMemo:
            return type + QStringLiteral("='text'");
        case TFieldKind::Smallint: case TFieldKind::Integer: case TFieldKind::Word: case TFieldKind::AutoInc:
        case TFieldKind::Largeint:
            return type + QStringLiteral("='integer'");
        // convert would turn a stored 5 into 1, so only 0 and 1 count as unchanged.
        case TFieldKind::Boolean: return type + QStringLiteral("='integer' AND ") + x + QStringLiteral(" IN (0, 1)");
        case TFieldKind::Float: case TFieldKind::Currency: case TFieldKind::BCD: case TFieldKind::FMTBcd:
            // a whole number becomes a real; the column's affinity stores both alike unless it keeps types
            if (target == Affinity::Text || target == Affinity::Blob) return type + QStringLiteral("='real'");
            return type + QStringLiteral(" IN ('real', 'integer')");
        case TFieldKind::Date: return type + QStringLiteral("='text' AND ") + x + QStringLiteral(" GLOB '") + d + QLatin1Char('\'');
        case TFieldKind::DateTime: case TFieldKind::TimeStamp:
            return type + QStringLiteral("='text' AND ") + x + QStringLiteral(" GLOB '") + d + QLatin1Char(' ') + t + QLatin1Char('\'');
        case TFieldKind::Time: return type + QStringLiteral("='text' AND ") + x + QStringLiteral(" GLOB '") + t + QLatin1Char('\'');
        // an empty blob is read as a null byte array, which the row copy does not write
        case TFieldKind::Bytes: case TFieldKind::VarBytes: case TFieldKind::Blob: case TFieldKind::Graphic:
            return type + QStringLiteral("='blob' AND length(") + x + QStringLiteral(") > 0");
        case TFieldKind::Variant:
            return type + QStringLiteral(" IN ('integer', 'real', 'text') OR (") + type + QStringLiteral("='blob' AND length(") + x +
                   QStringLiteral(") > 0)");
        default: return {};
    }
}

// Also the step of the progress display, since bulkCopy reports once per chunk.
constexpr int kBulkChunkRows = 20000;

// A column of both tables as a copy inside SQLite writes it: the source's value `read`
// ("s.<column>"), the condition under which that value is what the row copy would write, and
// the target column's default (SQL, empty for none).
struct EngineColumn {
    QString name;  // the target's
    TFieldKind kind;
    // All three are pieces of SQL text, put into the statements as they are.
    QString read, unchanged, byDefault;
    bool guid = false;
};

// The columns of table the target shares with the source, the kinds from the source (export)
// or the target (import); nullopt when a kind is outside the copy rules.
std::optional<std::vector<EngineColumn>> engineColumns(TZConnection& source, TZConnection& target, const QString& table,
                                                       Rules rules) {
    const QList<TargetColumn> targetCols = columnsOf(target, table);
    const QList<TargetColumn> sourceCols = columnsOf(source, table);
    const std::map<QString, SqliteColumnInfo> targetInfo = sqliteColumns(target, QStringLiteral("main"), table);
    std::vector<EngineColumn> out;
    for (const TargetColumn& tc : targetCols) {
        const TargetColumn* sc = nullptr;
        for (const TargetColumn& c : sourceCols)
            if (c.name.compare(tc.name, Qt::CaseInsensitive) == 0) sc = &c;
        // Left out just as in copyRows, so the column takes its default.
        if (!sc) continue;
        EngineColumn e;
        e.name = tc.name;
        e.kind = rules == Rules::Export ? sc->kind : tc.kind;
        // Read under the source's spelling of the name, written under the target's.
        e.read = QStringLiteral("s.") + backticked(sc->name);
        e.guid = tc.name.compare(QLatin1String("IDGUID"), Qt::CaseInsensitive) == 0;
        const bool aend = tc.name.compare(QLatin1String("AendDatum"), Qt::CaseInsensitive) == 0;
        auto info = targetInfo.find(tc.name.toLower());
        // A column without catalogue data is treated as Blob, the strictest case for floats: only
        // values already stored as real pass.
        const Affinity aff = info != targetInfo.end() ? affinityOf(info->second.declared) : Affinity::Blob;
        // AendDatum is tested as a date-time whatever its kind, because copyRows writes it as one.
        const QString cond = unchangedCondition(aend ? TFieldKind::DateTime : e.kind, e.read, aff);
        // One such column sends the whole table to the row copy, where convert raises its error if
        // a value turns up.
        if (cond.isEmpty()) return std::nullopt;
        // NULL passes for every kind, as it is replaced by a default or a GUID later. AND binds
        // tighter than OR, so the condition needs no brackets of its own.
        e.unchanged = QStringLiteral("(") + e.read + QStringLiteral(" IS NULL OR ") + cond + QLatin1Char(')');
        if (info != targetInfo.end()) e.byDefault = info->second.defaultSql;
        out.push_back(std::move(e));
    }
    return out;
}

// Copies a table of an SQLite source attached to the SQLite target as `from` with
// INSERT … SELECT, a chunk of rows per statement, by the export rules of copyRows: the
// same columns, a NULL left to the column's default, a missing GUID made. When a value
// would not be stored as copyRows stores it (a date in another form, a number in a text
// column, ...) nothing is copied and nullopt asks for the row copy.
std::optional<CopyOutcome> bulkCopy(TZConnection& source, const QString& from, TZConnection& target, const QString& table,
                                    const CopyOptions& o) {
    TraceScope trace(QStringLiteral("Tbl: ") + table);
    const auto columns = engineColumns(source, target, table, Rules::Export);
    if (!columns) return std::nullopt;
    QStringList names, exprs, unchanged;
    for (const EngineColumn& c : *columns) {
        QString value = c.read;
        // One statement names the same columns for all rows, so it cannot leave a NULL out as
        // copyRows does; COALESCE puts in what would appear instead. With a default of 0 the value
        // reads COALESCE(s.`column`, 0). IDGUID gets a GUID ahead of any default.
        if (c.guid) value = QStringLiteral("COALESCE(") + c.read + QStringLiteral(", vx_guid())");
        else if (!c.byDefault.isEmpty()) value = QStringLiteral("COALESCE(") + c.read + QStringLiteral(", ") + c.byDefault + QLatin1Char(')');
        unchanged << c.unchanged;
        names << backticked(c.name);
        exprs << value;
    }
    if (names.isEmpty()) return std::nullopt;
    const QString src = from + QLatin1Char('.') + backticked(table) + QStringLiteral(" AS s");
    // Returns the first cell, or an invalid variant when there is no row; the callers distinguish
    // that from a NULL cell.
    auto scalar = [&](const QString& sql) {
        QSqlQuery q(target.Handle());
        q.setForwardOnly(true);
        target.NotifyStatement(sql);
        if (!q.exec(sql)) throw Exception(q.lastError().text() + QStringLiteral(" (") + sql + QLatin1Char(')'));
        return q.next() ? q.value(0) : QVariant();
    };
    // A single row that fails is enough. The check comes before the first INSERT, so a fallback to
    // copyRows starts with nothing written.
    if (scalar(QStringLiteral("SELECT 1 FROM ") + src + QStringLiteral(" WHERE NOT (") + unchanged.join(QStringLiteral(" AND ")) +
               QStringLiteral(") LIMIT 1"))
            .isValid())
        return std::nullopt;
    if (copyObserver()) copyObserver()(table, true);

    const QString insert = QStringLiteral("INSERT INTO main.") + backticked(table) + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
                           QStringLiteral(") SELECT ") + exprs.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + src;
    CopyOutcome out;
    // MIN gives NULL for an empty table, and the loop then does not run.
    QVariant lo = scalar(QStringLiteral("SELECT MIN(rowid) FROM ") + src);
    while (!lo.isNull() && lo.isValid()) {
        // hi is the first rowid of the next chunk. With rowids 1 to 50000 the chunks start at 1,
        // 20001 and 40001; the last finds no hi and takes the remaining 10000 rows. OFFSET counts
        // rows, not numbers, so gaps in the rowids do not shrink a chunk.
        const QVariant hi = scalar(QStringLiteral("SELECT rowid FROM ") + src + QStringLiteral(" WHERE rowid >= ") +
                                   QString::number(lo.toLongLong()) + QStringLiteral(" ORDER BY rowid LIMIT 1 OFFSET ") +
                                   QString::number(kBulkChunkRows));
        QString sql = insert + QStringLiteral(" WHERE s.rowid >= ") + QString::number(lo.toLongLong());
        if (hi.isValid()) sql += QStringLiteral(" AND s.rowid < ") + QString::number(hi.toLongLong());
        sql += QStringLiteral(" ORDER BY s.rowid");
        QSqlQuery q(target.Handle());
        target.NotifyStatement(sql);
        if (!q.exec(sql)) throw Exception(q.lastError().text() + QStringLiteral(" (") + sql + QLatin1Char(')'));
        const qint64 n = q.numRowsAffected();
        out.rows += n;
        if (o.position) *o.position += n;
        if (o.onRow) o.onRow(o.position ? *o.position : out.rows);
        // An invalid hi ends the loop.
        lo = hi;
    }
    return out;
}

// A prepared statement of the engine, finalized with its scope.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const QString& sql) : db_(db) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st_, nullptr) != SQLITE_OK) {
            const QString e = QString::fromUtf8(sqlite3_errmsg(db));
            // The destructor does not run when the constructor throws, so the statement is
            // released here.
            sqlite3_finalize(st_);
            throw Exception(e + QStringLiteral(" (") + sql + QLatin1Char(')'));
        }
    }
    ~SqliteStatement() { sqlite3_finalize(st_); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    sqlite3_stmt* get() const { return st_; }
    // Describes the latest failed call on the connection, so it has to be read before another call
    // is made there.
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(db_)); }

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

// The kinds convert returns as whole numbers for SQLite. Only for these does copyRows turn a
// reference of 0 into NULL, so directImport asks the same question.
bool integerKind(TFieldKind k) {
    switch (k) {
        case TFieldKind::Smallint: case TFieldKind::Integer: case TFieldKind::Word: case TFieldKind::AutoInc:
        case TFieldKind::Largeint: case TFieldKind::Boolean:
            return true;
        default: return false;
    }
}

// Copies a table of the transfer file into the SQLite database in use by the import rules of
// copyRows: the same columns, a NULL left to the column's default, a reference 0 written as
// NULL, a missing GUID made, the orphans of bauteilvariante and projektpos left out. The file
// is read by its own connection (defensive, its schema untrusted) and never attached to the
// database in use; each row goes through one prepared INSERT with the values bound by
// position as the engine holds them, without a conversion per value. When a value would not
// be stored as copyRows stores it, nothing is copied and nullopt asks for the row copy.
std::optional<CopyOutcome> directImport(TZConnection& file, TZConnection& target, const QString& table, const CopyOptions& o) {
    TraceScope trace(QStringLiteral("Tbl: ") + table);
    sqlite3* from = sqliteHandle(file.Handle());
    sqlite3* into = sqliteHandle(target.Handle());
    // Without both native handles the row copy takes over.
    if (!from || !into) return std::nullopt;
    const auto columns = engineColumns(file, target, table, Rules::Import);
    if (!columns) return std::nullopt;
    const bool variante = table.compare(QLatin1String("bauteilvariante"), Qt::CaseInsensitive) == 0;
    const bool projektpos = table.compare(QLatin1String("projektpos"), Qt::CaseInsensitive) == 0;
    QStringList read, names, exprs, unchanged;
    int idPos = -1, refPos = -1;
    bool guids = false;
    for (const EngineColumn& c : *columns) {
        const int pos = int(read.size());
        // Numbered placeholders let one value stand twice in an expression, as the reference case
        // needs. Column 0 of the SELECT belongs to ?1, column 1 to ?2.
        const QString p = QStringLiteral("?") + QString::number(pos + 1);
        QString value = p;
        if (c.guid) {
            value = QStringLiteral("COALESCE(") + p + QStringLiteral(", vx_guid())");
            guids = true;
        } else if (isReference(c.name) && integerKind(c.kind)) {
            // For a reference in third place without a default this reads CASE WHEN ?3 IS NULL
            // THEN NULL ELSE NULLIF(?3, 0) END: 7 stays 7 and 0 becomes NULL. A NULL from the file
            // takes the column's default, whereas a 0 does not.
            value = QStringLiteral("CASE WHEN ") + p + QStringLiteral(" IS NULL THEN ") + (c.byDefault.isEmpty() ? QStringLiteral("NULL") : c.byDefault) +
                    QStringLiteral(" ELSE NULLIF(") + p + QStringLiteral(", 0) END");
        } else if (!c.byDefault.isEmpty()) {
            value = QStringLiteral("COALESCE(") + p + QStringLiteral(", ") + c.byDefault + QLatin1Char(')');
        }
        if (c.name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) idPos = pos;
        if ((variante && c.name.compare(QLatin1String("Bauteil_ID"), Qt::CaseInsensitive) == 0) ||
            (projektpos && c.name.compare(QLatin1String("Projekt_ID"), Qt::CaseInsensitive) == 0))
            refPos = pos;
        read << c.read;
        unchanged << c.unchanged;
        names << backticked(c.name);
        exprs << value;
    }
    // The rows are read in the order of ID, and errors name it, so a table without that column
    // goes to the row copy.
    if (names.isEmpty() || idPos < 0) return std::nullopt;
    const QString src = backticked(table) + QStringLiteral(" AS s");
    {
        const QString check = QStringLiteral("SELECT 1 FROM ") + src + QStringLiteral(" WHERE NOT (") + unchanged.join(QStringLiteral(" AND ")) +
                              QStringLiteral(") LIMIT 1");
        file.NotifyStatement(check);
        // Lives only in this block, so the check is finalized before the copy starts reading.
        SqliteStatement q(from, check);
        const int rc = sqlite3_step(q.get());
        if (rc == SQLITE_ROW) return std::nullopt;
        if (rc != SQLITE_DONE) throw Exception(q.error() + QStringLiteral(" (") + check + QLatin1Char(')'));
    }
    if (copyObserver()) copyObserver()(table, true);
    // Must come before the INSERT is prepared, since preparing resolves the function name.
    if (guids) registerGuidFunction(target);

    const QString select = QStringLiteral("SELECT ") + read.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + src +
                           QStringLiteral(" ORDER BY s.") + backticked(QStringLiteral("ID"));
    const QString insert = QStringLiteral("INSERT INTO ") + backticked(table) + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
                           QStringLiteral(") VALUES (") + exprs.join(QStringLiteral(", ")) + QLatin1Char(')');
    file.NotifyStatement(select);
    SqliteStatement rows(from, select);
    target.NotifyStatement(insert);
    SqliteStatement ins(into, insert);
    const int n = int(read.size());
    CopyOutcome out;
    qint64 id = 0;
    try {
        for (;;) {
            const int rc = sqlite3_step(rows.get());
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) throw Exception(rows.error() + QStringLiteral(" (") + select + QLatin1Char(')'));
            // Noted before the row is written, so that the handler can name it.
            id = sqlite3_column_int64(rows.get(), idPos);
            // Orphans count here as well, as in copyRows, so that the position matches the
            // announced total.
            if (o.position) ++*o.position;
            if (o.onRow) o.onRow(o.position ? *o.position : out.rows + 1);
            if (id > out.maxId) out.maxId = id;
            // an orphan: not imported
            if (refPos >= 0 && (sqlite3_column_type(rows.get(), refPos) == SQLITE_NULL || sqlite3_column_int64(rows.get(), refPos) <= 0))
                continue;
            // The value goes over with its storage class, and binding takes a copy of it. All n
            // parameters are bound anew for each row, so nothing remains from the row before and
            // the bindings need no clearing.
            for (int i = 0; i < n; ++i) sqlite3_bind_value(ins.get(), i + 1, sqlite3_column_value(rows.get(), i));
            const int wrc = sqlite3_step(ins.get());
            // Reset in either case, so the statement is ready for the next row and is not left
            // active after an error.
            sqlite3_reset(ins.get());
            if (wrc != SQLITE_DONE) throw Exception(ins.error());
            ++out.rows;
        }
    } catch (const std::exception&) {
        trace.rename(QStringLiteral("Tbl: ") + table + QStringLiteral(" ID: ") + QString::number(id));
        throw;
    }
    return out;
}

// The indexes of the tables on an SQLite connection's main database, dropped while their rows
// are copied and made again afterwards (one sort per index instead of one insert per row and
// index); the same statements, so the file ends with the same indexes.
class IndexesAside {
public:
    IndexesAside(TZConnection& c, const QStringList& tables) : c_(c) {
        QSqlQuery q(c.Handle());
        q.setForwardOnly(true);
        // Indexes without SQL text are those SQLite makes itself for UNIQUE and PRIMARY KEY; they
        // cannot be dropped and are left alone.
        const QString sql = QStringLiteral("SELECT name, tbl_name, sql FROM main.sqlite_master WHERE type='index' AND sql IS NOT NULL");
        c.NotifyStatement(sql);
        if (!q.exec(sql)) throw Exception(q.lastError().text() + QStringLiteral(" (") + sql + QLatin1Char(')'));
        while (q.next())
            for (const QString& t : tables)
                if (q.value(1).toString().compare(t, Qt::CaseInsensitive) == 0) indexes_.push_back({q.value(0).toString(), q.value(2).toString()});
        // The SELECT must be finished first, as an open read of the catalogue would block the DROP
        // statements.
        q.finish();
        for (const auto& [name, create] : indexes_) c.ExecSQL(QStringLiteral("DROP INDEX main.") + backticked(name));
    }
    // Called before the commit. A unique index over rows that violate it throws here and so fails
    // the whole transfer. The emptied list makes a second call do nothing.
    void Restore() {
        for (const auto& [name, create] : indexes_) c_.ExecSQL(create);
        indexes_.clear();
    }

private:
    TZConnection& c_;
    // The name and the statement that creates the index.
    std::vector<std::pair<QString, QString>> indexes_;
};

qint64 countRows(TZConnection& c, const QString& sql) {
    QSqlQuery q(c.Handle());
    c.NotifyStatement(sql);
    if (!q.exec(sql)) throw Exception(q.lastError().text() + QStringLiteral(" (") + sql + QLatin1Char(')'));
    return q.next() ? q.value(0).toString().toLongLong() : 0;
}

// A failed transfer leaves no temporary file behind.
struct RemoveOnFailure {
    QString file;
    bool keep = false;
    // Runs on every way out of Export. An empty name means there is nothing to remove, and keep is
    // set only after the last step.
    ~RemoveOnFailure() {
        if (!keep && !file.isEmpty()) {
            QFile::remove(file);
            QFile::remove(file + QStringLiteral("-journal"));
        }
    }
};

// credentialRows addresses these columns by number, so their count and order must match its loop.
QString paramKeyColumns() { return QStringLiteral("ParNr, ParName, ValText, ValInt, ValFloat, ValMemo"); }

// Rows 4 and 40–42 of param as comparable text.
QStringList credentialRows(TZConnection& c, const QString& paramTable) {
    QSqlQuery q(c.Handle());
    const QString sql = QStringLiteral("SELECT ") + paramKeyColumns() + QStringLiteral(" FROM ") + paramTable +
                        QStringLiteral(" WHERE ParNr IN (4, 40, 41, 42) ORDER BY ParNr, ParName");
    c.NotifyStatement(sql);
    if (!q.exec(sql)) throw Exception(q.lastError().text());
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < 6; ++i) {
            const QVariant v = q.value(i);
            // Column 4 is ValFloat: it goes through a double so that 1 and 1.0 from two engines
            // give the same text. The character 1 stands for NULL and keeps it apart from an empty
            // text.
            cells << (v.isNull() ? QStringLiteral("\x01") : i == 4 ? QString::number(v.toDouble()) : v.toString());
        }
        out << cells.join(QLatin1Char('\x1f'));
    }
    return out;
}

// definition is the text PostgreSQL gives for the constraint; Import adds the key again from it.
struct PgForeignKey {
    QString name, table, definition;
};

// A quote inside the name is doubled, so a"b becomes "a""b".
QString pgIdent(const QString& s) { return QLatin1Char('"') + QString(s).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

// The foreign keys of the current schema that start at or point to one of the tables.
std::vector<PgForeignKey> pgForeignKeys(TZConnection& db, const QStringList& tables) {
    QSet<QString> chosen;
    for (const QString& t : tables) chosen.insert(t.toLower());
    const QString sql = QStringLiteral(
        "SELECT con.conname, rel.relname, ref.relname, pg_get_constraintdef(con.oid) FROM pg_constraint con "
        "JOIN pg_class rel ON rel.oid = con.conrelid JOIN pg_class ref ON ref.oid = con.confrelid "
        "JOIN pg_namespace ns ON ns.oid = rel.relnamespace WHERE con.contype = 'f' AND ns.nspname = current_schema() "
        "ORDER BY rel.relname, con.conname");
    QSqlQuery q(db.Handle());
    db.NotifyStatement(sql);
    if (!q.exec(sql)) throw Exception(q.lastError().text());
    std::vector<PgForeignKey> out;
    while (q.next())
        if (chosen.contains(q.value(1).toString()) || chosen.contains(q.value(2).toString()))
            out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(3).toString()});
    return out;
}

}  // namespace

// ---- names ---------------------------------------------------------------------------

QString TransferProposalName(const QDate& day) {
    return QStringLiteral("%1%2%3_Backup.sq3")
        .arg(day.year() % 100, 2, 10, QLatin1Char('0'))
        .arg(QString::number(day.month(), 16).toUpper())
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

// An existing backup folder wins. Otherwise the temporary folder is proposed, shortened to a
// relative path when it lies inside the program's folder.
QString TransferProposal(const QDate& day, bool backupDirExists, const QString& programDir, const QString& tempDir) {
    const QString name = TransferProposalName(day);
    if (backupDirExists) return QStringLiteral("./Backup/") + name;
    QString dir = tempDir;
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    // The closing slash keeps "/opt/prog" from passing as a part of "/opt/p". With "/opt/p" as
    // program folder, "/opt/p/tmp" becomes "./tmp/".
    const QString base = programDir.endsWith(QLatin1Char('/')) ? programDir : programDir + QLatin1Char('/');
    if (!programDir.isEmpty() && dir.startsWith(base)) dir = QStringLiteral("./") + dir.mid(base.size());
    return dir + name;
}

// "a.SQ3" stays as it is, "a.db" becomes "a.db.sq3"; another extension is kept, not replaced.
QString WithSq3Extension(const QString& name) {
    if (QFileInfo(name).suffix().compare(QLatin1String("sq3"), Qt::CaseInsensitive) == 0) return name;
    return name + QStringLiteral(".sq3");
}

// A relative name is taken from dir, not from the working directory: "./Backup/a.sq3" with dir
// "/opt/p" gives "/opt/p/Backup/a.sq3".
QString ResolveTransferPath(const QString& name, const QString& dir) {
    if (name.isEmpty() || QDir::isAbsolutePath(name)) return QDir::cleanPath(name);
    return QDir::cleanPath(dir + QLatin1Char('/') + name);
}

// ---- statements ----------------------------------------------------------------------

std::pair<QString, QString> TransferQuotes(int dbType) {
    if (IsMsSQLFamily(dbType)) return {QStringLiteral("\""), QStringLiteral("\"")};
    return QuotePair(QuoteChar);
}

QString ExportSourceQuery(int dbType, const QString& table) {
    switch (dbType) {
        case dbtSQLite: return QStringLiteral("SELECT * FROM ") + backticked(table);
        // Unquoted on purpose of the engine's own folding: Firebird looks the name up in upper
        // case, PostgreSQL in lower case.
        case dbtFirebird: case dbtPostgreSQL: return QStringLiteral("SELECT * FROM ") + table.toUpper();
        default: {
            const auto [o, c] = TransferQuotes(dbType);
            return QStringLiteral("SELECT * FROM ") + o + table + c;
        }
    }
}

namespace {
// PostgreSQL names are quoted and therefore written in lower case, Firebird names stay unquoted in
// upper case. SQLite and MySQL always get backticks, independent of QuoteChar.
QString importTableName(int dbType, const QString& table) {
    if (dbType == dbtFirebird) return table.toUpper();
    if (dbType == dbtPostgreSQL) return pgIdent(table.toLower());
    if (IsMsSQLFamily(dbType)) return QLatin1Char('"') + table + QLatin1Char('"');
    const auto [o, c] = QuotePair(dbType == dbtSQLite || dbType == dbtMySQL ? QStringLiteral("`") : QuoteChar);
    return o + table + c;
}
QString importColumnName(int dbType, const QString& column) {
    if (dbType == dbtFirebird) return column.toUpper();
    if (dbType == dbtPostgreSQL) return pgIdent(column.toLower());
    if (IsMsSQLFamily(dbType)) return QLatin1Char('"') + column + QLatin1Char('"');
    return QLatin1Char('`') + column + QLatin1Char('`');
}
// Puts rows read from the same table back, under their own ID when it is free.
void reinsertRows(TZConnection& db, int dbType, const QString& table, const std::vector<QSqlRecord>& rows) {
    const QList<TargetColumn> cols = columnsOf(db, table);
    RowWriter writer(db, table, cols);
    for (const QSqlRecord& r : rows) {
        std::vector<QVariant> values(size_t(cols.size()));
        qint64 id = 0;
        for (int i = 0; i < cols.size(); ++i) {
            const int s = r.indexOf(cols[i].name);
            // A NULL is left out, so the column gets its default.
            if (s < 0 || r.value(s).isNull()) continue;
            values[size_t(i)] = r.value(s);
            if (cols[i].name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) id = r.value(s).toLongLong();
        }
        const QString name = importTableName(dbType, table);
        // The file's rows are already in and may have taken the ID. With ID 4 taken and 90 as the
        // highest, the row goes in as 91. The maximum is asked anew for each row, so two displaced
        // rows do not get the same number.
        if (countRows(db, QStringLiteral("SELECT COUNT(*) FROM ") + name + QStringLiteral(" WHERE ID=") + QString::number(id)) > 0) {
            const qint64 next = countRows(db, QStringLiteral("SELECT MAX(ID) FROM ") + name) + 1;
            for (int i = 0; i < cols.size(); ++i)
                if (cols[i].name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) values[size_t(i)] = qlonglong(next);
        }
        writer.Insert(values);
    }
}

}  // namespace

// The param row with ParNr 1 survives the emptying; copyRows later overwrites it with the file's
// row.
QString ImportEmptyStatement(int dbType, const QString& table) {
    QString sql = QStringLiteral("DELETE FROM ") + importTableName(dbType, table);
    if (table.compare(QLatin1String("param"), Qt::CaseInsensitive) == 0)
        sql += QStringLiteral(" WHERE ") + importColumnName(dbType, QStringLiteral("ParNr")) + QStringLiteral("<>1");
    return sql;
}

QStringList ImportConstraintsOffStatements(int dbType, const QStringList& tables) {
    QStringList out;
    if (dbType == dbtMySQL) out << QStringLiteral("SET FOREIGN_KEY_CHECKS=0");
    if (IsMsSQLFamily(dbType))
        for (const QString& t : tables) out << QStringLiteral("ALTER TABLE ") + importTableName(dbType, t) + QStringLiteral(" NOCHECK CONSTRAINT ALL");
    return out;
}

// On SQL Server WITH CHECK tests the rows already in the table, so a file with broken references
// fails here, still inside the transaction. MySQL only checks rows written from then on.
QStringList ImportConstraintsOnStatements(int dbType, const QStringList& tables) {
    QStringList out;
    if (dbType == dbtMySQL) out << QStringLiteral("SET FOREIGN_KEY_CHECKS=1");
    if (IsMsSQLFamily(dbType))
        for (const QString& t : tables)
            out << QStringLiteral("ALTER TABLE ") + importTableName(dbType, t) + QStringLiteral(" WITH CHECK CHECK CONSTRAINT ALL");
    return out;
}

// SQL Server refuses explicit IDs without this and allows it for one table at a time in a session,
// so ImportTableEndStatements must switch it off before the next table starts.
QStringList ImportTableStartStatements(int dbType, const QString& table) {
    if (IsMsSQLFamily(dbType)) return {QStringLiteral("SET IDENTITY_INSERT ") + importTableName(dbType, table) + QStringLiteral(" ON")};
    return {};
}

// Rows went in with their own IDs, so the engine's counter has to be moved past them. With maxId
// 90, PostgreSQL is set to 90 as used and gives 91 next, and Firebird restarts with 91. For an
// empty table PostgreSQL gets 1 as not yet used, so 1 comes first.
QStringList ImportTableEndStatements(int dbType, const QString& table, qint64 maxId) {
    if (IsMsSQLFamily(dbType))
        return {QStringLiteral("SET IDENTITY_INSERT ") + importTableName(dbType, table) + QStringLiteral(" OFF"),
                QStringLiteral("DBCC CHECKIDENT ('") + table + QStringLiteral("', RESEED, ") + QString::number(maxId) +
                    QLatin1Char(')')};
    if (dbType == dbtPostgreSQL) {
        const QString seq = QStringLiteral("pg_get_serial_sequence('") + table.toLower() + QStringLiteral("', 'id')");
        if (maxId < 1) return {QStringLiteral("SELECT setval(") + seq + QStringLiteral(", 1, false)")};
        return {QStringLiteral("SELECT setval(") + seq + QStringLiteral(", ") + QString::number(maxId) + QStringLiteral(", true)")};
    }
    if (dbType == dbtFirebird)
        return {QStringLiteral("ALTER TABLE ") + table.toUpper() + QStringLiteral(" ALTER COLUMN ID RESTART WITH ") +
                QString::number(std::max<qint64>(maxId, 0) + 1)};
    return {};
}

// ---- counting ------------------------------------------------------------------------

bool FileTableExists(TZConnection& fileConn, const QString& table) {
    TraceScope trace(QStringLiteral("TableExists"));
    QSqlQuery q(fileConn.Handle());
    const QString sql = QStringLiteral("SELECT name FROM sqlite_master \n WHERE type='table' AND name= :Name");
    fileConn.NotifyStatement(sql);
    q.prepare(sql);
    q.bindValue(QStringLiteral(":Name"), table);
    if (!q.exec()) throw Exception(q.lastError().text());
    return q.next();
}

// onlyExisting is for the transfer file: tables it lacks are passed over, and names get backticks
// without regard to dbType. Without it a missing table raises an error.
qint64 GetCount(TZConnection& conn, int dbType, const QStringList& tables, bool onlyExisting) {
    TraceScope trace(QStringLiteral("GetCount"));
    qint64 n = 0;
    for (const QString& t : tables) {
        if (onlyExisting && !FileTableExists(conn, t)) continue;
        const QString name = onlyExisting ? backticked(t) : importTableName(dbType, t);
        n += countRows(conn, QStringLiteral("SELECT COUNT(ID) AS Cnt FROM ") + name);
    }
    return n;
}

// ---- SQLite files --------------------------------------------------------------------

void SqliteBackupFromHandle(QSqlDatabase& source, const QString& file) {
    sqlite3* h = sqliteHandle(source);
    if (!h) throw Exception(QStringLiteral("The database connection has no SQLite handle"));
    backupInto(h, file);
}

void SqliteBackupFile(const QString& source, const QString& file) {
    sqlite3* src = nullptr;
    const QByteArray name = QFile::encodeName(source);
    const int rc = sqlite3_open_v2(name.constData(), &src, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = src ? QString::fromUtf8(sqlite3_errmsg(src)) : QStringLiteral("out of memory");
        sqlite3_close(src);
        throw Exception(QStringLiteral("Cannot open \"") + source + QStringLiteral("\": ") + msg);
    }
    // an outside file: no extensions, its schema is not trusted
    sqlite3_db_config(src, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(src, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // The source handle has to be closed on both ways out, so the exception is caught and passed
    // on.
    try {
        backupInto(src, file);
    } catch (...) {
        sqlite3_close(src);
        throw;
    }
    sqlite3_close(src);
}

// A backup counts as usable when param has a row with ParNr 1. Without the table, preparing fails
// and its message is added to the error; with the table but no such row, the error comes without
// one.
void CheckBackupFile(const QString& file) {
    sqlite3* db = nullptr;
    const QByteArray name = QFile::encodeName(file);
    int rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    bool found = false;
    QString msg;
    if (rc == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM param WHERE ParNr=1", -1, &st, nullptr);
        if (rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) found = sqlite3_column_int64(st, 0) > 0;
        if (rc != SQLITE_OK) msg = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
    } else if (db) {
        msg = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_close(db);
    if (!found)
        throw Exception(QStringLiteral("The backup \"") + file + QStringLiteral("\" has no version row") +
                        (msg.isEmpty() ? QString() : QStringLiteral(": ") + msg));
}

bool SyncFile(const QString& file) {
    bool ok = true;
    int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    if (fd < 0) return false;
    ok = ::fsync(fd) == 0;
    ::close(fd);
    // The folder is synced too, so that a new or renamed entry is on disk and not just the
    // contents. Only the file's own result goes into the return value.
    fd = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return ok;
}

// The order carries the guarantee: the temporary file is checked and on disk before the rename
// puts it in place of an older backup, so a failure before that leaves the older one untouched.
void FinishBackupFile(const QString& temporary, const QString& file) {
    ::chmod(QFile::encodeName(temporary).constData(), 0600);
    CheckBackupFile(temporary);
    if (!SyncFile(temporary)) throw Exception(QStringLiteral("Cannot sync \"") + temporary + QLatin1Char('"'));
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(file).constData()) != 0)
        throw Exception(QStringLiteral("Cannot rename \"") + temporary + QStringLiteral("\" to \"") + file + QStringLiteral("\": ") +
                        QString::fromLocal8Bit(strerror(errno)));
    // The second sync is for the folder, which now holds the new name.
    SyncFile(file);
}

void CreatePrivateFile(const QString& file) {
    // The mode here applies only when the file is created; an existing file is emptied but keeps
    // its rights, which is why fchmod follows.
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) throw Exception(QStringLiteral("Cannot create \"") + file + QStringLiteral("\": ") + QString::fromLocal8Bit(strerror(errno)));
    ::fchmod(fd, 0600);
    ::close(fd);
}

// ---- the transfer --------------------------------------------------------------------

TTransfer::TTransfer(TZConnection& db, int dbType) : db_(db), type_(dbType) {}

// allTables are dropped and made anew in the file, but only those in checked are filled. With
// viaTemporary the work goes into a ".tmp" file beside the target, which is verified and then
// renamed. Returns the rows copied per table and throws on failure.
std::map<QString, qint64> TTransfer::Export(const QString& fileIn, const QStringList& allTables, const QStringList& checked,
                                            bool mp3, bool viaTemporary) {
    TraceScope trace(QStringLiteral("Tabelle"));
    const QString file = fileIn;
    const QString work = viaTemporary ? file + QStringLiteral(".tmp") : file;
    // Without a temporary file the name is empty, so a failed export never deletes the file the
    // user chose.
    RemoveOnFailure cleanup{viaTemporary ? work : QString()};
    if (viaTemporary) {
        // A journal left by a broken run would otherwise be taken by SQLite as belonging to the
        // new file.
        QFile::remove(work + QStringLiteral("-journal"));
        CreatePrivateFile(work);
    } else if (QFileInfo::exists(work)) {
        ::chmod(QFile::encodeName(work).constData(), 0600);
    } else {
        CreatePrivateFile(work);
    }
    TZQuery::ClearColumnCache();
    std::map<QString, qint64> copied;
    {
        TZConnection ext(uniqueConnectionName("dbExt"));
        openFile(ext, work, false);
        // Set before the transaction starts, since foreign_keys cannot be changed inside one. With
        // synchronous off nothing waits for the disk; for a backup, FinishBackupFile syncs the
        // file at the end.
        execAll(ext, {QStringLiteral("PRAGMA synchronous=0"), QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"),
                      QStringLiteral("PRAGMA foreign_keys = OFF"), QStringLiteral("PRAGMA ignore_check_constraints = 1")});
        // the transfer file keeps its rollback journal in memory: a failed export is rolled
        // back, a crashed one leaves only the temporary file or a file that is written anew
        execAll(ext, {QStringLiteral("PRAGMA journal_mode=MEMORY"), QStringLiteral("PRAGMA cache_size=-65536")});
        // an SQLite database is read by the file's own connection: the rows go from table to
        // table inside the engine. Only committed rows are read that way, so a database with
        // a transaction open (and the seams of the tests) take the row copy.
        const bool attached = type_ == dbtSQLite && db_.Family() == SqlFamily::SQLite && !db_.InTransaction() &&
                              !rowHook() && !driverBinding() && QFileInfo(db_.Database()).isFile();
        if (attached) {
            // read-only: no statement of the export can change the database in use
            const QString uri = QUrl::fromLocalFile(QFileInfo(db_.Database()).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                                QStringLiteral("?mode=ro");
            // the database in use stays open to its own connection while it is read: only the
            // file is held exclusively (an attached database takes the connection's default mode)
            execAll(ext, {QStringLiteral("PRAGMA locking_mode=NORMAL"), QStringLiteral("PRAGMA main.locking_mode=EXCLUSIVE")});
            // ATTACH has to come before the transaction, as DETACH comes after the commit; SQLite
            // refuses both inside one. The file name is bound as a value, so quotes in it do no
            // harm to the statement.
            ext.ExecSQL(QStringLiteral("ATTACH DATABASE :File AS ") + kSourceSchema, {{QStringLiteral("File"), uri}});
            registerGuidFunction(ext);
            // An exclusive start would extend to the attached source, so a plain one is used; the
            // file is already held by its locking mode.
            ext.StartTransaction();
        } else {
            ext.BeginExclusive();
        }
        try {
            // with the source attached a bare name could mean its table: the file's are named
            for (qsizetype i = allTables.size() - 1; i >= 0; --i)
                ext.ExecSQL(QStringLiteral("DROP TABLE IF EXISTS ") + (attached ? QStringLiteral("main.") : QString()) +
                            backticked(allTables[i]));
            {
                // Ends with this block, so the schema state belongs to the database in use again
                // when GetCount and ExportSourceQuery build their names.
                SchemaStateGuard schema;
                schema.PointAtFile(ext);
                std::unique_ptr<TZQuery> q(CreateQuery(&ext));
                CreateTables2(*q, dbtSQLite, false, false);
                if (mp3 && !FileTableExists(ext, QStringLiteral("mp3"))) CreateOneTable(*q, QStringLiteral("mp3"), dbtSQLite);
            }
            // The tables have just been made anew, and RowWriter and engineColumns must see their
            // present columns.
            TZQuery::ClearColumnCache();
            QStringList tables = checked;
            // Taken out before the counting, so that the total and the copied tables agree.
            if (!mp3) tables.removeAll(QStringLiteral("mp3"));
            // Counted in the source before the copy; the check at the end compares the file with
            // this number.
            const qint64 total = GetCount(db_, type_, tables, false);
            if (OnMaximum) OnMaximum(total);
            // Created after the transaction has begun, so a rollback also brings the indexes back.
            IndexesAside indexes(ext, tables);
            qint64 position = 0;
            for (qsizetype i = allTables.size() - 1; i >= 0; --i) {
                const QString& t = allTables[i];
                if (!FileTableExists(ext, t)) continue;
                // Emptied whether chosen or not, so that rows put in while the schema was made do
                // not mix with copied ones.
                ext.ExecSQL(QStringLiteral("DELETE FROM ") + backticked(t));
                if (!tables.contains(t)) continue;
                if (OnTable) OnTable(t);
                CopyOptions o;
                o.rules = Rules::Export;
                o.onRow = OnRow;
                o.position = &position;
                std::optional<CopyOutcome> bulk;
                // Stays empty when the source is not attached or its values need converting;
                // copyRows then does the table.
                if (attached) bulk = bulkCopy(db_, kSourceSchema, ext, t, o);
                if (!bulk && copyObserver()) copyObserver()(t, false);
                copied[t] = bulk ? bulk->rows : copyRows(db_, ExportSourceQuery(type_, t), ext, t, o).rows;
            }
            // Before the commit, so the file never becomes visible without its indexes.
            indexes.Restore();
            ext.Commit();
            if (attached) ext.ExecSQL(QStringLiteral("DETACH DATABASE ") + kSourceSchema);
            if (viaTemporary) {
                // every row arrived: the file's counts against the source's
                qint64 inFile = 0;
                // First each table is compared with the number of rows its copy reported, then the
                // sum with the total counted in the source: tables of 10, 5 and 0 rows need a
                // total of 15.
                for (const auto& [t, n] : copied) {
                    const qint64 c = countRows(ext, QStringLiteral("SELECT COUNT(ID) FROM ") + backticked(t));
                    if (c != n) throw Exception(QStringLiteral("Backup check: table ") + t + QStringLiteral(" has ") +
                                                QString::number(c) + QStringLiteral(" rows of ") + QString::number(n));
                    inFile += c;
                }
                if (inFile != total)
                    throw Exception(QStringLiteral("Backup check: ") + QString::number(inFile) + QStringLiteral(" rows of ") +
                                    QString::number(total));
            }
        } catch (...) {
            // The count check fails after the commit, when no transaction is open any more, hence
            // the question.
            if (ext.InTransaction()) ext.Rollback();
            ext.Disconnect();
            throw;
        }
        execAll(ext, {QStringLiteral("PRAGMA ignore_check_constraints = 0"), QStringLiteral("PRAGMA foreign_keys = ON")});
        // Closed before FinishBackupFile, which opens the file by itself and could not read it
        // while it is held exclusively.
        ext.Disconnect();
    }
    // An empty name tells the display that no table is being worked on.
    if (OnTable) OnTable(QString());
    if (viaTemporary) FinishBackupFile(work, file);
    // Reached only when everything succeeded, including the rename; an exception before it removes
    // the temporary file.
    cleanup.keep = true;
    return copied;
}

// Errors before the target's transaction are thrown; from there on they are caught, rolled back
// and returned as Failed with a message. checked may grow by mp3, so the caller sees what was
// really imported.
TImportResult TTransfer::Import(const QString& file, QStringList& checked, bool mp3Option, const TImportHooks& hooks) {
    TImportResult result;
    // a private copy: the user's file stays byte for byte as it is
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vorak-import-XXXXXX"));
    if (!dir.isValid()) throw Exception(QStringLiteral("Cannot create a temporary directory"));
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Lives in dir, which deletes it with the folder when Import returns or throws.
    const QString copy = dir.filePath(QStringLiteral("import.sq3"));
    SqliteBackupFile(file, copy);
    ::chmod(QFile::encodeName(copy).constData(), 0600);
    TZQuery::ClearColumnCache();

    TZConnection ext(uniqueConnectionName("dbExt"));
    openFile(ext, copy, true);
    {
        SchemaStateGuard schema;
        // A false answer ends the import as Newer before anything in the database in use is
        // touched.
        if (!CheckDBUpdate(&ext, dbtSQLite)) {
            result.kind = TImportResult::Newer;
            ext.Disconnect();
            return result;
        }
    }
    // The check can leave the connection closed, and all further reading needs it open.
    if (!ext.Connected()) openFile(ext, copy, true);
    TZQuery::ClearColumnCache();
    {
        SchemaStateGuard schema;
        std::unique_ptr<TZQuery> q(CreateQuery(&db_));
        if (mp3Option) {
            schema.PointAtFile(ext);
            if (!FileTableExists(ext, QStringLiteral("mp3"))) CreateTableMP3(ext, dbtSQLite);
        }
        if (mp3Option && !TableExists(*q, QStringLiteral("mp3"), type_)) CreateTableMP3(db_, type_);
        // A file that brings mp3 gets it imported even when it was not chosen. The table goes to
        // the front of the list, which is filled from the back, so it comes last; the hook lets
        // the caller show the addition.
        if (!checked.contains(QStringLiteral("mp3")) && FileTableExists(ext, QStringLiteral("mp3"))) {
            if (!TableExists(*q, QStringLiteral("mp3"), type_)) CreateTableMP3(db_, type_);
            checked.prepend(QStringLiteral("mp3"));
            if (hooks.AddMp3Box) hooks.AddMp3Box();
        }
    }
    TZQuery::ClearColumnCache();

    // tables the file lacks keep their rows
    QStringList tables;
    for (const QString& t : checked) {
        if (FileTableExists(ext, t))
            tables << t;
        else if (Log)
            Log(QStringLiteral("Import: Table not exists: ") + t, 0);
    }
    // the credentials are taken from the file only when the user says so
    std::set<int> keepParNr;
    if (tables.contains(QStringLiteral("param"))) {
        const QStringList mine = credentialRows(db_, importTableName(type_, QStringLiteral("param")));
        const QStringList theirs = credentialRows(ext, backticked(QStringLiteral("param")));
        // A missing hook counts as no. With equal rows nobody is asked, and the file's rows are
        // taken like any others.
        if (mine != theirs && !(hooks.TakeCredentials && hooks.TakeCredentials())) keepParNr = {4, 40, 41, 42};
    }
    const qint64 total = GetCount(ext, dbtSQLite, tables, true);
    if (OnMaximum) OnMaximum(total);
    execAll(ext, {QStringLiteral("PRAGMA foreign_keys = off"), QStringLiteral("PRAGMA ignore_check_constraints = 1")});

    TraceScope trace(QStringLiteral("Tabelle"));
    bool sqliteKeys = false;
    if (type_ == dbtSQLite) {
        sqliteKeys = countRows(db_, QStringLiteral("PRAGMA foreign_keys")) != 0;
        execAll(db_, {QStringLiteral("PRAGMA foreign_keys = OFF"), QStringLiteral("PRAGMA ignore_check_constraints = 1")});
    }
    std::vector<PgForeignKey> droppedKeys;
    try {
        db_.BeginExclusive();
        if (type_ == dbtPostgreSQL) {
            // without the right to switch triggers off, the keys of and onto the tables go for the copy
            const bool replica = db_.TrySavepoint([&] { db_.ExecSQL(QStringLiteral("SET LOCAL session_replication_role = replica")); });
            // The attempt runs in a savepoint because PostgreSQL would otherwise refuse every
            // further statement after the failed SET. A successful one is LOCAL and ends with the
            // transaction.
            if (!replica) {
                // Noted before they are dropped, so they can be added again after the copy; after
                // a failure the rollback restores them.
                droppedKeys = pgForeignKeys(db_, tables);
                for (const PgForeignKey& k : droppedKeys)
                    db_.ExecSQL(QStringLiteral("ALTER TABLE ") + pgIdent(k.table) + QStringLiteral(" DROP CONSTRAINT ") + pgIdent(k.name));
            }
        }
        execAll(db_, ImportConstraintsOffStatements(type_, tables));
        // the database's own credential rows, put back after the copy
        std::vector<QSqlRecord> kept;
        // Has to run before the tables are emptied below.
        if (!keepParNr.empty()) {
            QSqlQuery k(db_.Handle());
            const QString sql = QStringLiteral("SELECT * FROM ") + importTableName(type_, QStringLiteral("param")) +
                                QStringLiteral(" WHERE ") + importColumnName(type_, QStringLiteral("ParNr")) +
                                QStringLiteral(" IN (4, 40, 41, 42) ORDER BY ID");
            db_.NotifyStatement(sql);
            if (!k.exec(sql)) throw Exception(k.lastError().text());
            while (k.next()) kept.push_back(k.record());
        }
        // All tables are emptied before the first is filled. Emptying follows the list and filling
        // runs against it, so the table listed last is emptied last and filled first.
        for (const QString& t : tables) {
            trace.rename(QStringLiteral("TblDel: ") + t);
            if (OnTable) OnTable(t);
            db_.ExecSQL(ImportEmptyStatement(type_, t));
        }
        std::optional<IndexesAside> indexes;
        // After the deletes and before the first insert, so the copy has no index to maintain.
        if (type_ == dbtSQLite) indexes.emplace(db_, tables);
        const bool sqliteDirect = type_ == dbtSQLite && db_.Family() == SqlFamily::SQLite && !rowHook() && !driverBinding();
        qint64 position = 0;
        for (qsizetype i = tables.size() - 1; i >= 0; --i) {
            const QString& t = tables[i];
            trace.rename(QStringLiteral("TblTest: ") + t);
            trace.rename(QStringLiteral("Tbl: ") + t);
            if (OnTable) OnTable(t);
            execAll(db_, ImportTableStartStatements(type_, t));
            CopyOptions o;
            o.rules = Rules::Import;
            o.targetType = type_;
            o.onRow = OnRow;
            // One counter for all tables, so the display runs through to the total.
            o.position = &position;
            if (t == QLatin1String("param")) o.skipParNr = keepParNr;
            // SQLite into SQLite: value for value between the engines, the param rows by their own rules
            std::optional<CopyOutcome> direct;
            // param needs skipped rows and the overwriting of ParNr 1, which only copyRows knows.
            if (sqliteDirect && t != QLatin1String("param")) direct = directImport(ext, db_, t, o);
            if (!direct && copyObserver()) copyObserver()(t, false);
            const CopyOutcome c = direct ? *direct
                                         : copyRows(ext, QStringLiteral("SELECT * FROM ") + backticked(t) + QStringLiteral(" ORDER BY ID"),
                                                    db_, t, o);
            result.rows[t] = c.rows;
            // After the copy, so the file's rows keep their IDs and a displaced row moves; before
            // the counter is set, so that its ID is included.
            if (t == QLatin1String("param") && !kept.empty()) reinsertRows(db_, type_, t, kept);
            // The Firebird counters are restarted after the commit, further down.
            if (type_ != dbtFirebird) {
                qint64 maxId = c.maxId;
                // The table can hold a higher ID than the file had, for instance after kept param
                // rows were put back, so the table itself is asked as well.
                if (type_ == dbtPostgreSQL || IsMsSQLFamily(type_))
                    maxId = std::max(maxId, countRows(db_, QStringLiteral("SELECT MAX(ID) FROM ") + importTableName(type_, t)));
                execAll(db_, ImportTableEndStatements(type_, t, maxId));
            }
        }
        if (indexes) indexes->Restore();
        // NOT VALID makes the key apply to rows written from now on without testing those already
        // there, so a dangling reference in the file does not stop the import.
        for (const PgForeignKey& k : droppedKeys)
            db_.ExecSQL(QStringLiteral("ALTER TABLE ") + pgIdent(k.table) + QStringLiteral(" ADD CONSTRAINT ") + pgIdent(k.name) +
                        QLatin1Char(' ') + k.definition + QStringLiteral(" NOT VALID"));
        // Still inside the transaction, so a violation found here undoes the import.
        execAll(db_, ImportConstraintsOnStatements(type_, tables));
        db_.Commit();
    } catch (const std::exception& e) {
        if (db_.InTransaction()) {
            // An error of the rollback itself is dropped, so that the user is told what went wrong
            // first.
            try {
                db_.Rollback();
            } catch (const std::exception&) {
            }
        }
        // This is a setting of the session, which a rollback does not reset.
        if (type_ == dbtMySQL) {
            try {
                db_.ExecSQL(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
            } catch (const std::exception&) {
            }
        }
        result.kind = TImportResult::Failed;
        result.message = ExceptionMessage(e);
        // The rollback has undone these rows, so they must not be reported.
        result.rows.clear();
    }
    if (type_ == dbtSQLite) {
        try {
            execAll(db_, {QStringLiteral("PRAGMA ignore_check_constraints = 0"),
                          sqliteKeys ? QStringLiteral("PRAGMA foreign_keys = ON") : QStringLiteral("PRAGMA foreign_keys = OFF")});
        } catch (const std::exception&) {
        }
    }
    if (result.kind == TImportResult::Done && type_ == dbtFirebird) {
        // identities are restarted outside the data transaction (DDL)
        for (const QString& t : tables) {
            // The rows are already committed, so a counter that cannot be restarted is logged and
            // does not turn the import into a failure.
            try {
                const qint64 maxId = countRows(db_, QStringLiteral("SELECT MAX(ID) FROM ") + t.toUpper());
                execAll(db_, ImportTableEndStatements(type_, t, maxId));
            } catch (const std::exception& e) {
                if (Log) Log(QStringLiteral("W: Import: ") + ExceptionMessage(e), 0);
            }
        }
    }
    // Closed here, before dir removes the copy.
    ext.Disconnect();
    // the imported rows are read through our own indexes too
    if (result.kind == TImportResult::Done) CreateExtraIndexes(db_, type_);
    if (OnTable) OnTable(QString());
    return result;
}

// Applies to all later transfers of the process; an empty function takes the hook away again.
void SetTransferKindHook(std::function<TFieldKind(const QString&, const QString&, TFieldKind)> hook) {
    kindHook() = std::move(hook);
}

void SetTransferRowHook(std::function<void(const QString&, qint64)> hook) { rowHook() = std::move(hook); }

// Each RowWriter looks at this in its constructor, so a change reaches the writers made
// afterwards, not one already at work.
void SetTransferDriverBinding(bool on) { driverBinding() = on; }

void SetTransferCopyObserver(std::function<void(const QString&, bool)> observer) { copyObserver() = std::move(observer); }

}  // namespace vorak
