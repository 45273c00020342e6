/*
 * Books quantities on the rows of bauteilkiste and keeps the journal bauteilbewegung in step with
 * them. A change follows one path: open a StockTransaction, read the row under a lock, work out
 * the change that is really possible, update the row, then write the journal entry. Transactions
 * nest, and the outermost one begins, commits or rolls back, so the larger operations are built
 * from the smaller ones. Journal entries gather in written_ and reach the movement hook after the
 * commit. Questions to the user and look-ups for the reason come before the service's own
 * transaction, so that no lock waits for an answer.
 */
#include "parts/stock.h"

#include <QDate>
#include <QHash>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/clock.h"
#include "foundation/dialogs.h"
#include "foundation/numberformat.h"
#include "parts/stocktexts.h"
#include "ui/auswahl.h"

namespace vorak {

namespace {

// Open transactions per connection name, shared by every service on that connection.
QMutex g_txMutex;
// Callers hold g_txMutex for as long as they use the reference. An entry is removed when its count
// falls to 0, so a missing name means no open transaction.
QHash<QString, int>& txDepth() {
    static QHash<QString, int> depth;
    return depth;
}

// These nulls carry a type, so the statement binds an empty value as a number or text rather than
// as an untyped null.
QVariant nullDouble() { return QVariant(QMetaType::fromType<double>()); }
QVariant nullString() { return QVariant(QMetaType::fromType<QString>()); }
QVariant nullInt() { return QVariant(QMetaType::fromType<int>()); }

double asDouble(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// Cuts a text to the column size, as the generic before-post does for strict servers.
QString cut(const QString& s, int size) { return s.size() > size ? s.left(size) : s; }

QVariant textOrNull(const QString& s) { return s.isEmpty() ? nullString() : QVariant(s); }

// Columns that the record copy never writes from the edited record.
bool isProtectedColumn(const QString& lower) {
    // checkPost sets these columns itself or leaves them alone. Its map tells upper from lower
    // case, so a copied "menge" beside its own "Menge" would name the column twice in one
    // statement.
    static const QStringList names{QStringLiteral("id"),     QStringLiteral("foto_id"), QStringLiteral("idguid"),
                                   QStringLiteral("idguidt"), QStringLiteral("menge"),   QStringLiteral("mengev"),
                                   QStringLiteral("aenddatum")};
    return names.contains(lower);
}

// Prefers the text from the database and falls back to Qt's general text when the driver gives
// none.
QString errorText(const QSqlQuery& q) {
    const QSqlError e = q.lastError();
    QString t = e.databaseText();
    if (t.isEmpty()) t = e.text();
    return t;
}

}  // namespace

StockDialect StockDialectFromTypeIndex(int typeIndex) {
    switch (typeIndex) {
        case 1: return StockDialect::MySQL;
        case 2: return StockDialect::Firebird;
        case 3: return StockDialect::PostgreSQL;
        case 4:
        case 5:
        case 6:
        case 7: return StockDialect::MsSQL;
        default: return StockDialect::SQLite;
    }
}

StockDialect StockDialectFromDriver(const QString& driverName) {
    // Compares prefixes in capitals. ODBC and TDS drivers are taken for SQL Server, and a name
    // that matches nothing falls through to SQLite.
    const QString d = driverName.toUpper();
    if (d.startsWith(QLatin1String("QPSQL"))) return StockDialect::PostgreSQL;
    if (d.startsWith(QLatin1String("QMYSQL")) || d.startsWith(QLatin1String("QMARIADB"))) return StockDialect::MySQL;
    if (d.startsWith(QLatin1String("QIBASE"))) return StockDialect::Firebird;
    if (d.startsWith(QLatin1String("QODBC")) || d.startsWith(QLatin1String("QTDS"))) return StockDialect::MsSQL;
    return StockDialect::SQLite;
}

// Whole days since 30 December 1899 plus the part of the day gone by: 1 January 1900, 06:00 gives
// 2.25.
double StockDayNumber(const QDateTime& t) {
    static const QDate epoch(1899, 12, 30);
    return double(epoch.daysTo(t.date())) + double(t.time().msecsSinceStartOfDay()) / 86400000.0;
}

QString StockNewGuid() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

// Rounds to four places and drops trailing zeros: 2.5 goes from "2.5000" to "2.5". A tiny negative
// such as -0.00001 becomes "-0.0000", then "-0", and is shown as "0". The decimal separator is put
// in last because the steps before it look for a point.
QString StockFormatQuantity(double value) {
    QString s = QString::number(value, 'f', 4);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    s.replace(QLatin1Char('.'), DecimalSeparator());
    return s;
}

// --- transaction scope ------------------------------------------------------------

StockTransaction::StockTransaction(StockService& service) : service_(service) {
    // With a transaction already open the scope just joins it: owner_ stays unset, and its commit
    // and destructor leave the database transaction to the outer scope.
    if (!service_.inTransaction()) {
        service_.begin();
        owner_ = true;
    }
    // Counted after begin has succeeded. If begin throws, the object was never built and its
    // destructor does not run, so an earlier count would never be taken back.
    QMutexLocker lock(&g_txMutex);
    ++txDepth()[service_.database().connectionName()];
}

StockTransaction::~StockTransaction() {
    {
        QMutexLocker lock(&g_txMutex);
        auto& depth = txDepth();
        const QString name = service_.database().connectionName();
        if (--depth[name] <= 0) depth.remove(name);
    }
    if (owner_ && !done_) {
        // The entries noted so far are rolled back with the transaction; left in the list, they
        // would be reported to the hook after the next commit.
        service_.written_.clear();
        try {
            service_.rollbackTx();
        } catch (...) {
            // The rollback of a failed action must not hide the original error.
        }
    }
}

void StockTransaction::commit() {
    if (done_) return;
    if (owner_) service_.commitTx();
    // done_ is set after this call, so a commit that throws still leads to the rollback in the
    // destructor.
    done_ = true;
    if (owner_) {
        // The list is emptied before the hook runs, so an entry is reported once even if the hook
        // throws halfway through.
        const QList<StockMovement> written = std::exchange(service_.written_, {});
        if (service_.movementHook_)
            for (const StockMovement& m : written) service_.movementHook_(m);
    }
}

// --- service ----------------------------------------------------------------------

namespace {
StockDialect dialectOf(const TZConnection& c) {
    switch (c.Family()) {
        case SqlFamily::MySQL: return StockDialect::MySQL;
        case SqlFamily::PostgreSQL: return StockDialect::PostgreSQL;
        case SqlFamily::Firebird: return StockDialect::Firebird;
        case SqlFamily::MSSQL:
        case SqlFamily::Sybase: return StockDialect::MsSQL;
        case SqlFamily::SQLite: break;
    }
    return StockDialect::SQLite;
}
}  // namespace

StockService::StockService(TZConnection& connection) : StockService(connection.Handle(), dialectOf(connection)) {
    // Set after the delegated constructor has finished; from here on handle and dialect are asked
    // of the connection and the stored copies are not used.
    conn_ = &connection;
}

// The program's connection gets a new handle (and maybe another engine) each time it
// connects: the service follows it instead of keeping the handle of its construction.
QSqlDatabase StockService::database() const { return conn_ ? conn_->Handle() : db_; }

StockDialect StockService::dialect() const { return conn_ ? dialectOf(*conn_) : dialect_; }

StockService::StockService(QSqlDatabase db) : StockService(db, StockDialectFromDriver(db.driverName())) {}

StockService::StockService(QSqlDatabase db, StockDialect dialect) : db_(db), dialect_(dialect) {
    userName_ = qEnvironmentVariable("USER");
    computerName_ = QSysInfo::machineHostName().left(64);
    if (dialect_ == StockDialect::SQLite && db_.isOpen()) {
        // A second writer on the file waits for the lock instead of failing at once.
        QSqlQuery q(db_);
        // A waiting time already set on the connection is kept; the ten seconds apply where it is
        // 0.
        if (q.exec(QStringLiteral("PRAGMA busy_timeout")) && q.next() && q.value(0).toInt() <= 0)
            q.exec(QStringLiteral("PRAGMA busy_timeout = 10000"));
    }
}

// With a program connection the answer is the connection's own, which includes a transaction begun
// outside this class. Otherwise the shared count for the connection name decides, so two services
// on one connection join each other's transaction.
bool StockService::inTransaction() const {
    if (conn_) return conn_->InTransaction();
    QMutexLocker lock(&g_txMutex);
    return txDepth().value(database().connectionName(), 0) > 0;
}

void StockService::begin() {
    if (conn_) {
        if (hook_) hook_(QStringLiteral("BEGIN"));
        conn_->BeginExclusive();  // SQLite: the write lock before the first read
        return;
    }
    if (dialect() == StockDialect::SQLite) {
        // IMMEDIATE takes SQLite's write lock at the start. A plain BEGIN would take it at the
        // first write, and another writer could change the quantity between our read and our
        // update.
        exec(QStringLiteral("BEGIN IMMEDIATE"));
        return;
    }
    if (hook_) hook_(QStringLiteral("BEGIN"));
    if (!database().transaction()) throw StockError(database().lastError().text());
}

void StockService::commitTx() {
    if (conn_) {
        if (hook_) hook_(QStringLiteral("COMMIT"));
        conn_->Commit();
        return;
    }
    if (dialect() == StockDialect::SQLite) {
        exec(QStringLiteral("COMMIT"));
        return;
    }
    if (hook_) hook_(QStringLiteral("COMMIT"));
    if (!database().commit()) throw StockError(database().lastError().text());
}

void StockService::rollbackTx() {
    if (hook_) hook_(QStringLiteral("ROLLBACK"));
    if (conn_) {
        conn_->Rollback();
        return;
    }
    if (dialect() == StockDialect::SQLite) {
        // Runs past exec on purpose: exec throws on failure, and a second failure during clean-up
        // has nobody to handle it.
        QSqlQuery q(database());
        q.exec(QStringLiteral("ROLLBACK"));
        return;
    }
    database().rollback();
}

// The way statements with and without values reach the database: the hook and the connection are
// told first, then it runs. Keys in binds have no colon; it is added here. A failed prepare or run
// throws StockError, which makes the enclosing StockTransaction roll back.
QSqlQuery StockService::exec(const QString& sql, const QVariantMap& binds) {
    if (hook_) hook_(sql);
    if (conn_) conn_->NotifyStatement(sql);
    QSqlQuery q(database());
    bool ok;
    if (binds.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (auto it = binds.cbegin(); it != binds.cend(); ++it)
                q.bindValue(QLatin1Char(':') + it.key(), it.value());
            ok = q.exec();
        }
    }
    if (!ok) throw StockError(errorText(q));
    return q;
}

QStringList StockService::tableColumns(const QString& table) {
    QStringList cols;
    const QSqlRecord rec = database().record(table);
    // Lower case, because engines report names differently; callers compare with lower-case names.
    // An unknown table gives an empty list.
    for (int i = 0; i < rec.count(); ++i) cols << rec.fieldName(i).toLower();
    return cols;
}

qint64 StockService::insertRow(const QString& table, const QVariantMap& values) {
    QStringList cols, holders;
    // Names and placeholders come from the same walk over the map, so they line up.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        cols << it.key();
        holders << QLatin1Char(':') + it.key();
    }
    QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) +
                  QStringLiteral(") VALUES (") + holders.join(QStringLiteral(", ")) + QLatin1Char(')');
    // Firebird hands the new ID back as a result row of the INSERT; the other engines are asked
    // through lastInsertId.
    if (dialect() == StockDialect::Firebird) sql += QStringLiteral(" RETURNING ID");
    QSqlQuery q = exec(sql, values);
    QVariant id;
    if (dialect() == StockDialect::Firebird) {
        if (q.next()) id = q.value(0);
    } else {
        id = q.lastInsertId();
    }
    // Without a usable ID the journal could not point at the row, so this counts as a failure and
    // the insert is rolled back.
    if (!id.isValid() || id.toLongLong() <= 0)
        throw StockError(QStringLiteral("Keine neue ID für %1 erhalten").arg(table));
    return id.toLongLong();
}

// The one test for whether a change belongs in the journal: part and variant known and a quantity
// that moved. writeMovement and the journalled flags both use it, so they cannot disagree.
bool StockService::movementWanted(const StockMovement& m) {
    return m.BauteilID > 0 && m.BauteilVarianteID > 0 && m.PMMenge != 0.0;
}

QString StockService::askReason() {
    const std::optional<QString> answer = Dialogs::instance().input(StockUiText(91), StockUiText(92), QString());
    // A cancelled dialog and an empty entry both give an empty reason; neither stops the booking.
    return answer ? answer->trimmed() : QString();
}

// Takes the order text of the purchase order, and that of the project when there is no purchase
// order. With neither, or with the record gone, the text is empty.
QString StockService::defaultReason(const StockMovement& m) {
    QString sql;
    if (m.BestellenID > 0)
        sql = QStringLiteral("SELECT Auftrag FROM bestellen WHERE ID=") + QString::number(m.BestellenID);
    else if (m.ProjektID > 0)
        sql = QStringLiteral("SELECT Auftrag FROM projekt WHERE ID=") + QString::number(m.ProjektID);
    else
        return QString();
    QSqlQuery q = exec(sql);
    return q.next() ? q.value(0).toString() : QString();
}

// Fills in what the caller left open, the reason and the stock row. It may show a dialog, so it
// belongs before the transaction.
void StockService::prepareMovement(StockMovement& m) {
    if (!movementWanted(m)) return;
    if (mengeGrund_ > 0 && m.Grund.isEmpty()) m.Grund = defaultReason(m);
    if (m.BauteilKisteID == 0) {
        QSqlQuery q = exec(QStringLiteral("SELECT ID FROM bauteilkiste WHERE BauteilVariante_ID=") +
                           QString::number(m.BauteilVarianteID));
        // Two IDs are enough to know that the choice is not clear, so the reading stops there.
        QList<qint64> ids;
        while (q.next() && ids.size() < 2) ids << q.value(0).toLongLong();
        q.finish();
        if (ids.size() == 1) {
            m.BauteilKisteID = ids.first();
        } else {
            // Reached with no stock row or with several. A cancelled choice leaves 0, which the
            // journal stores as NULL.
            const std::optional<AuswahlStockPlace> pick = PickStockPlace(m.BauteilID, m.BauteilVarianteID, 0.0);
            m.BauteilKisteID = pick ? pick->BKisteID : 0;
        }
    }
}

// The optional columns stand in the same order in the name list and in the value list, each under
// the same condition. writeMovement binds by these names and conditions too, so a new column needs
// a change in all three places. Note that the column PMMenge is fed by the placeholder :MengePM.
QString StockService::movementInsertSql(const StockMovement& m) {
    QString sql = QStringLiteral("INSERT INTO bauteilbewegung (Bauteil_ID, BauteilVariante_ID, BauteilKiste_ID,");
    if (m.BestellenID > 0) sql += QStringLiteral(" Bestellen_ID,");
    if (m.ProjektID > 0) sql += QStringLiteral(" Projekt_ID,");
    if (m.ProjektPosID > 0) sql += QStringLiteral(" ProjektPos_ID,");
    sql += QStringLiteral(
        " UserName, ComputerName, PMMenge, Menge, EPreis, Datum, AendDatum, IDGUID, IDGUIDT, Fracht, Grund) VALUES (");
    sql += QString::number(m.BauteilID) + QLatin1Char(',') + QString::number(m.BauteilVarianteID) + QLatin1Char(',');
    // No stock row determined: NULL, since the servers keep a foreign key on the column.
    sql += (m.BauteilKisteID == 0 ? QStringLiteral("NULL") : QString::number(m.BauteilKisteID)) + QLatin1Char(',');
    if (m.BestellenID > 0) sql += QStringLiteral(" :Bestellen_ID ,");
    if (m.ProjektID > 0) sql += QStringLiteral(" :Projekt_ID ,");
    if (m.ProjektPosID > 0) sql += QStringLiteral(" :ProjektPos_ID ,");
    sql += QStringLiteral(
        " :UserName , :ComputerName , :MengePM , :Menge , :EPreis , :Datum , :AendDatum , :IDGUID , :IDGUIDT , "
        ":Fracht , :Grund )");
    return sql;
}

void StockService::writeMovement(const StockMovement& m) {
    if (!movementWanted(m)) return;
    // A journal entry must stand or fall with the stock change it describes, so writing it alone
    // is refused.
    if (!inTransaction()) throw StockError("Journal row written outside a transaction");
    QVariantMap b;
    if (m.BestellenID > 0) b[QStringLiteral("Bestellen_ID")] = m.BestellenID;
    if (m.ProjektID > 0) b[QStringLiteral("Projekt_ID")] = m.ProjektID;
    if (m.ProjektPosID > 0) b[QStringLiteral("ProjektPos_ID")] = m.ProjektPosID;
    b[QStringLiteral("UserName")] = cut(userName_, 50);
    b[QStringLiteral("ComputerName")] = cut(computerName_, 50);
    b[QStringLiteral("MengePM")] = m.PMMenge;
    b[QStringLiteral("Menge")] = m.Menge;
    // A price of 0 is stored as NULL, so it reads as "no price" and not as "free of charge".
    b[QStringLiteral("EPreis")] = m.EPreis == 0.0 ? nullDouble() : QVariant(m.EPreis);
    b[QStringLiteral("Datum")] = Clock::instance().now();
    b[QStringLiteral("AendDatum")] = Clock::instance().now();
    b[QStringLiteral("IDGUID")] = StockNewGuid();
    b[QStringLiteral("IDGUIDT")] = StockDayNumber(Clock::instance().now());
    b[QStringLiteral("Fracht")] = textOrNull(cut(m.Fracht, 50));
    b[QStringLiteral("Grund")] = textOrNull(cut(m.Grund, 200));
    exec(movementInsertSql(m), b);
    // Noted after the INSERT has succeeded; StockTransaction::commit passes it to the hook.
    written_ << m;
}

void StockService::BauteilBewegen(int BauteilID, int BauteilVarianteID, qint64 BauteilKisteID, int BestellenID,
                                  int ProjektID, int ProjektPosID, const QString& Fracht, double Menge, double PMMenge,
                                  double EPreis, const QString& Grund) {
    StockMovement m;
    m.BauteilID = BauteilID;
    m.BauteilVarianteID = BauteilVarianteID;
    m.BauteilKisteID = BauteilKisteID;
    m.BestellenID = BestellenID;
    m.ProjektID = ProjektID;
    m.ProjektPosID = ProjektPosID;
    m.Fracht = Fracht;
    m.Menge = Menge;
    m.PMMenge = PMMenge;
    m.EPreis = EPreis;
    m.Grund = Grund;
    if (!movementWanted(m)) return;
    // Before the transaction opens, since it may wait for the user. The entry is journal only:
    // this method does not touch the quantity in bauteilkiste.
    prepareMovement(m);
    StockTransaction t(*this);
    writeMovement(m);
    t.commit();
}

QString StockService::lockedReadSql(qint64 rowId) const {
    const QString id = QString::number(rowId);
    // Each engine has its own way to hold a row until the transaction ends. The column order is
    // the same in all variants because readLocked and checkPost read the result by position.
    switch (dialect()) {
        case StockDialect::MsSQL:
            return QStringLiteral(
                       "SELECT ID, Menge, MengeV, Bauteil_ID, BauteilVariante_ID FROM bauteilkiste WITH (UPDLOCK, "
                       "ROWLOCK) WHERE ID=") +
                   id;
        case StockDialect::Firebird:
            return QStringLiteral("SELECT ID, Menge, MengeV, Bauteil_ID, BauteilVariante_ID FROM bauteilkiste WHERE ID=") +
                   id + QStringLiteral(" WITH LOCK");
        case StockDialect::PostgreSQL:
        case StockDialect::MySQL:
            return QStringLiteral("SELECT ID, Menge, MengeV, Bauteil_ID, BauteilVariante_ID FROM bauteilkiste WHERE ID=") +
                   id + QStringLiteral(" FOR UPDATE");
        case StockDialect::SQLite: break;  // the write lock is taken by BEGIN IMMEDIATE
    }
    return QStringLiteral("SELECT ID, Menge, MengeV, Bauteil_ID, BauteilVariante_ID FROM bauteilkiste WHERE ID=") + id;
}

// Needs an open transaction, as the lock ends with it. NULL quantities come back as 0, and a
// missing row throws.
StockService::LockedRow StockService::readLocked(qint64 rowId) {
    QSqlQuery q = exec(lockedReadSql(rowId));
    if (!q.next()) throw StockError(QStringLiteral("Lagereintrag %1 nicht gefunden").arg(rowId));
    LockedRow r;
    r.menge = asDouble(q.value(1));
    r.mengeV = asDouble(q.value(2));
    r.bauteil = q.value(3).toInt();
    r.variante = q.value(4).toInt();
    q.finish();
    return r;
}

double StockTolerance(double need) { return 1e-9 * std::max(1.0, std::fabs(need)); }

bool StockAtLeast(double have, double need) { return have >= need - StockTolerance(need); }

bool StockIsZero(double value, double scale) { return std::fabs(value) <= StockTolerance(scale); }

// Changes a row by delta and journals what really moved, which can be less than asked. Callers
// must therefore go on with realChange and newMenge from the result and not with their own delta.
StockBooking StockService::book(qint64 rowId, double delta, const StockMovement& refs, const StockBookOptions& options) {
    StockMovement m = refs;
    // Looked up before the row is locked. Without a purchase order or project there is no text to
    // find, so the query is spared.
    if (mengeGrund_ > 0 && m.Grund.isEmpty() && (m.BestellenID > 0 || m.ProjektID > 0)) m.Grund = defaultReason(m);

    StockTransaction t(*this);
    const LockedRow row = readLocked(rowId);
    const double stored = row.menge;
    const double storedV = row.mengeV;
    const int bauteil = row.bauteil;
    const int variante = row.variante;
    // Tested against the locked value, so a stock that shrank since the caller looked at it is
    // noticed here.
    if (options.requireAtLeast && !StockAtLeast(stored, *options.requireAtLeast))
        throw StockError(QStringLiteral("Lagereintrag %1 hält nur noch %2 statt %3")
                             .arg(rowId)
                             .arg(StockFormatQuantity(stored), StockFormatQuantity(*options.requireAtLeast)));

    StockBooking r;
    // Taking more than there is takes what there is: stored 3 and delta -5 give -3 and a new
    // quantity of 0. With allowNegative the result is -2.
    r.realChange = (!options.allowNegative && stored + delta < 0) ? -stored : delta;
    // Nothing moved, so neither the row nor the journal is written; the commit closes this scope
    // normally.
    if (r.realChange == 0.0) {
        r.newMenge = stored;
        t.commit();
        return r;
    }
    r.newMenge = stored + r.realChange;
    QVariantMap b;
    b[QStringLiteral("d")] = r.realChange;
    // MengeV moves against the stock and stops at 0. With MengeV 1, taking out 3 makes it 4, while
    // putting in 3 makes it 0.
    b[QStringLiteral("MengeV")] = std::max(0.0, storedV - r.realChange);
    b[QStringLiteral("AendDatum")] = Clock::instance().now();
    exec(QStringLiteral("UPDATE bauteilkiste SET Menge = COALESCE(Menge,0) + :d, MengeV = :MengeV, "
                        "AendDatum = :AendDatum WHERE ID=") +
             QString::number(rowId),
         b);

    // The stored row decides which part and variant the entry names; the caller's values serve
    // where the row has none.
    if (bauteil > 0) m.BauteilID = bauteil;
    if (variante > 0) m.BauteilVarianteID = variante;
    m.BauteilKisteID = rowId;
    m.Menge = r.newMenge;
    m.PMMenge = r.realChange;
    writeMovement(m);
    r.journalled = movementWanted(m);
    t.commit();
    return r;
}

// Sets a row to a counted quantity and journals the difference: stored 8 and counted 5 give an
// entry of -3 with 5 left. Unlike book it writes the target itself, and a negative count is taken
// as 0.
StockBooking StockService::setCounted(qint64 rowId, double qty, const StockMovement& refs) {
    StockMovement m = refs;
    if (mengeGrund_ > 0 && m.Grund.isEmpty() && (m.BestellenID > 0 || m.ProjektID > 0)) m.Grund = defaultReason(m);
    const double target = std::max(0.0, qty);

    StockTransaction t(*this);
    const LockedRow row = readLocked(rowId);
    const double stored = row.menge;
    const double storedV = row.mengeV;
    const int bauteil = row.bauteil;
    const int variante = row.variante;

    StockBooking r;
    r.newMenge = stored;
    if (target == stored) {
        t.commit();
        return r;
    }
    r.realChange = target - stored;
    r.newMenge = target;
    QVariantMap b;
    b[QStringLiteral("Menge")] = target;
    b[QStringLiteral("MengeV")] = std::max(0.0, storedV - r.realChange);
    b[QStringLiteral("AendDatum")] = Clock::instance().now();
    // A count that changes the quantity also takes status 6 back to 0; other status values stay.
    exec(QStringLiteral("UPDATE bauteilkiste SET Menge = :Menge, MengeV = :MengeV, AendDatum = :AendDatum, "
                        "Status = CASE WHEN Status = 6 THEN 0 ELSE Status END WHERE ID=") +
             QString::number(rowId),
         b);
    if (bauteil > 0) m.BauteilID = bauteil;
    if (variante > 0) m.BauteilVarianteID = variante;
    m.BauteilKisteID = rowId;
    m.Menge = target;
    m.PMMenge = r.realChange;
    writeMovement(m);
    r.journalled = movementWanted(m);
    t.commit();
    return r;
}

// Books the row down to 0 before deleting it, so the journal shows where the stock went. The outer
// transaction joins the booking and the deletion, and the lock from the first read keeps the
// quantity unchanged until book reads it again.
StockBooking StockService::removeRow(qint64 rowId, const StockMovement& refs) {
    StockTransaction t(*this);
    StockBooking r = book(rowId, -readLocked(rowId).menge, refs);
    exec(QStringLiteral("DELETE FROM bauteilkiste WHERE ID=") + QString::number(rowId));
    t.commit();
    return r;
}

// Moves the whole stock of one row to another and deletes the source. This leaves two journal
// entries, one in and one out, and the result describes the target. The same row on both sides is
// refused, because the removal would delete the stock just booked in.
StockBooking StockService::transfer(qint64 sourceId, qint64 targetId, const StockMovement& refs) {
    if (sourceId == targetId) throw StockError(QStringLiteral("Quelle und Ziel sind derselbe Lagereintrag %1").arg(sourceId));
    StockTransaction t(*this);
    double quantity = 0;
    // both rows locked in ID order, so two opposite moves cannot deadlock
    for (qint64 id : {std::min(sourceId, targetId), std::max(sourceId, targetId)}) {
        const LockedRow row = readLocked(id);
        if (id == sourceId) quantity = row.menge;
    }
    StockBooking r = book(targetId, quantity, refs);
    removeRow(sourceId, refs);
    t.commit();
    return r;
}

// A value of the edited record by its column name in any case: PostgreSQL names the
// record's fields in lower case, the other engines as the table defines them.
QVariant StockRowEdit::value(const QString& column) const {
    // The exact name is tried first as the fast way. A column that is not in the record gives an
    // invalid value, which the callers treat like NULL.
    if (const auto it = values.constFind(column); it != values.cend()) return *it;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0) return *it;
    return {};
}

// Saves an edited or new stock row in place of a plain write of the record. Ordinary columns are
// copied as entered, but the quantity is applied as a difference to what the table holds now, so
// that bookings made during the edit are not lost. The reason is asked for before the transaction;
// the row change and its journal entry then go through together.
StockCheckResult StockService::checkPost(const StockRowEdit& edit) {
    static const QString table = QStringLiteral("bauteilkiste");
    const QStringList columns = tableColumns(table);
    if (columns.isEmpty()) throw StockError("Tabelle bauteilkiste nicht gefunden");

    const QVariant mengeValue = edit.value(QStringLiteral("Menge"));
    const bool mengeEmpty = mengeValue.isNull();
    const double menge = asDouble(mengeValue);
    // With art 1 the quantity is stored as entered: no difference, no limit at 0 and no journal
    // entry.
    const bool keepsStock = edit.art != 1;

    // The record copy: every table column of the record except the protected ones.
    QVariantMap copy;
    for (auto it = edit.values.cbegin(); it != edit.values.cend(); ++it) {
        const QString lower = it.key().toLower();
        // Drops what the record carries beyond the table, such as joined display columns; naming
        // those would make the statement fail.
        if (!columns.contains(lower) || isProtectedColumn(lower)) continue;
        copy[it.key()] = it.value();
    }
    // Left out of the copy above and added here, so that an empty picture ID goes in as a typed
    // null.
    if (columns.contains(QStringLiteral("foto_id"))) {
        const QVariant foto = edit.value(QStringLiteral("Foto_ID"));
        copy[QStringLiteral("Foto_ID")] = foto.isNull() ? nullInt() : foto;
    }

    StockCheckResult result;
    if (edit.insert) {
        QString reason;
        // An empty or zero quantity moves nothing, so neither a reason nor an entry is needed.
        const bool journal = keepsStock && !mengeEmpty && menge != 0.0;
        if (journal && mengeGrund_ > 0) reason = askReason();

        StockTransaction t(*this);
        QVariantMap values = copy;
        values[QStringLiteral("Menge")] = mengeEmpty ? nullDouble() : QVariant(menge);
        values[QStringLiteral("MengeV")] = 0.0;
        values[QStringLiteral("AendDatum")] = Clock::instance().now();
        if (columns.contains(QStringLiteral("idguid"))) values[QStringLiteral("IDGUID")] = StockNewGuid();
        if (columns.contains(QStringLiteral("idguidt")))
            values[QStringLiteral("IDGUIDT")] = StockDayNumber(Clock::instance().now());
        // Must come before the entry, which refers to the new ID.
        result.id = insertRow(table, values);
        if (journal) {
            StockMovement m;
            m.BauteilID = edit.value(QStringLiteral("Bauteil_ID")).toInt();
            m.BauteilVarianteID = edit.value(QStringLiteral("BauteilVariante_ID")).toInt();
            m.BauteilKisteID = result.id;
            m.Menge = menge;
            // For a new row the whole quantity is the change, so both figures are the same.
            m.PMMenge = menge;
            m.Grund = reason;
            writeMovement(m);
            result.realChange = menge;
            result.journalled = movementWanted(m);
        }
        t.commit();
        return result;
    }

    result.id = edit.id;
    const QString where = QStringLiteral(" WHERE ID=") + QString::number(edit.id);
    // What the user changed, not the new total. Edited from 5 to 7 this is +2; if the stored stock
    // has risen to 9 meanwhile, the row ends at 11 and not at 7.
    const double requested = keepsStock ? menge - edit.mengeOld : 0.0;

    // Ask for the reason before any lock, only when an unlocked look shows a real change.
    QString reason;
    if (requested != 0.0 && mengeGrund_ > 0) {
        QSqlQuery pre = exec(QStringLiteral("SELECT ID, Menge, MengeV FROM bauteilkiste") + where);
        const double storedPre = pre.next() ? asDouble(pre.value(1)) : 0.0;
        pre.finish();
        // The same limit as under the lock below, but on an unlocked value. It decides about the
        // question alone; the booking computes the change again.
        const double realPre = (storedPre + requested < 0) ? -storedPre : requested;
        if (realPre != 0.0) reason = askReason();
    }

    StockTransaction t(*this);
    QVariantMap b = copy;
    QStringList sets;
    for (auto it = copy.cbegin(); it != copy.cend(); ++it) sets << it.key() + QStringLiteral(" = :") + it.key();
    sets << QStringLiteral("AendDatum = :AendDatum");
    b[QStringLiteral("AendDatum")] = Clock::instance().now();

    StockMovement m;
    // Three ways to treat the quantity: written directly for art 1, as a locked difference when it
    // was changed, and otherwise left out of the statement unless it was emptied.
    if (!keepsStock) {
        sets << QStringLiteral("Menge = :Menge");
        b[QStringLiteral("Menge")] = mengeEmpty ? nullDouble() : QVariant(menge);
    } else if (requested != 0.0) {
        // Read again under the lock, since the quantity may have changed while the user was typing
        // the reason.
        QSqlQuery q = exec(lockedReadSql(edit.id));
        if (!q.next()) throw StockError(QStringLiteral("Lagereintrag %1 nicht gefunden").arg(edit.id));
        const double stored = asDouble(q.value(1));
        const double storedV = asDouble(q.value(2));
        const int rowPart = q.value(3).toInt();
        const int rowVariant = q.value(4).toInt();
        q.finish();
        // Does not go below 0: stored 1 and a request of -4 give -1.
        result.realChange = (stored + requested < 0) ? -stored : requested;
        if (result.realChange != 0.0) {
            sets << (mengeEmpty ? QStringLiteral("Menge = NULL") : QStringLiteral("Menge = COALESCE(Menge,0) + :d"));
            if (!mengeEmpty) b[QStringLiteral("d")] = result.realChange;
            sets << QStringLiteral("MengeV = :MengeV");
            b[QStringLiteral("MengeV")] = std::max(0.0, storedV - result.realChange);
            // The journal row carries the stored row's own part and variant.
            m.BauteilID = rowPart > 0 ? rowPart : edit.value(QStringLiteral("Bauteil_ID")).toInt();
            m.BauteilVarianteID =
                rowVariant > 0 ? rowVariant : edit.value(QStringLiteral("BauteilVariante_ID")).toInt();
            m.BauteilKisteID = edit.id;
            m.Menge = stored + result.realChange;
            m.PMMenge = result.realChange;
            m.Grund = reason;
        } else if (mengeEmpty) {
            sets << QStringLiteral("Menge = NULL");
        }
    } else if (mengeEmpty) {
        sets << QStringLiteral("Menge = NULL");
    }
    // Runs even when the quantity did not move, as the other columns and AendDatum still have to
    // be saved.
    exec(QStringLiteral("UPDATE bauteilkiste SET ") + sets.join(QStringLiteral(", ")) + where, b);
    writeMovement(m);
    result.journalled = movementWanted(m);
    t.commit();
    return result;
}

// Deletes the row without booking its quantity out; removeRow is the way that leaves a journal
// entry. beforeDelete runs inside the transaction, so if it throws, the row stays and its own
// statements on this connection are rolled back too.
void StockService::deleteRow(qint64 rowId, const std::function<void()>& beforeDelete) {
    StockTransaction t(*this);
    if (beforeDelete) beforeDelete();
    exec(QStringLiteral("DELETE FROM bauteilkiste WHERE ID=") + QString::number(rowId));
    t.commit();
}

// Adds up the stock of the variant and of the variants that share its BauteilVerwandt_ID. Where
// that is NULL the inner comparison matches nothing and the variant's own rows are counted. No
// rows make the sum NULL, which is returned as 0.
double StockService::CalcKisteMenge(int variantId) {
    if (variantId == 0) return 0.0;
    const QString sql = QStringList{QStringLiteral("SELECT Sum(Menge) AS Menge FROM bauteilkiste"),
                                    QStringLiteral("WHERE"),
                                    QStringLiteral("BauteilVariante_ID = :BauteilVariante_ID"),
                                    QStringLiteral("OR"),
                                    QStringLiteral("BauteilVariante_ID IN"),
                                    QStringLiteral("("),
                                    QStringLiteral("SELECT ID FROM bauteilvariante"),
                                    QStringLiteral("WHERE BauteilVerwandt_ID ="),
                                    QStringLiteral("("),
                                    QStringLiteral("SELECT BauteilVerwandt_ID FROM bauteilvariante  WHERE ID = "
                                                   ":BauteilVariante_ID"),
                                    QStringLiteral(")"),
                                    QStringLiteral(")")}
                            .join(QLatin1Char('\n'));
    // The placeholder stands twice in the text but is bound once by name, which covers both
    // places.
    QSqlQuery q = exec(sql, {{QStringLiteral("BauteilVariante_ID"), variantId}});
    return q.next() ? asDouble(q.value(0)) : 0.0;
}

}  // namespace vorak
