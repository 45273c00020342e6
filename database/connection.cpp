/*
 * Runs one database session on top of Qt SQL: opening and closing, transactions, statements with
 * named parameters, and lists whose rows are still being read. Connect picks a driver from the
 * protocol, asks for a login if wanted and prepares the session. Statements and transaction
 * commands are announced through NotifyStatement before they run, and that call first finishes
 * half-read lists when a write or a transaction command is coming. Lists register in pending_ and
 * are read on by a timer in idle time; on PostgreSQL a second session is lent to one list at a
 * time. TransactionGuard wraps the begin, commit and rollback calls for a scope.
 */
#include "database/connection.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <dlfcn.h>

#include "database/dataset.h"
#include "database/dberror.h"
#include "database/dblog.h"
#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

// Qt keeps connections under process-wide names, and adding a name again replaces the older one.
// The counter rises with each attempt, so the name DB gives vorak_DB_1, then vorak_DB_2 if that
// login was refused.
std::atomic<int> connectionCounter{0};

bool startsWithCI(const QString& s, const char* prefix) {
    return s.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// Code page names go into a SET statement: only plain names are accepted.
QString checkedCodepage(const QString& cp) {
    // Quotes, spaces and semicolons do not match, so a name cannot end the SET statement or the
    // option it is put into. An empty name fails as well, which is why the callers test for empty
    // first.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (!re.match(cp).hasMatch()) throw EDatabaseError(QStringLiteral("Invalid client code page: ") + cp);
    return cp;
}

using sqlite3_db_config_fn = int (*)(void*, int, ...);

}  // namespace

TZConnection::TZConnection(const QString& name)
    : name_(name.isEmpty() ? QStringLiteral("conn") : name) {}

// Pending lists go first because reading their rest needs the open connection, and no exception
// may leave a destructor. The connection name is copied before the handle is released, since
// removeDatabase needs the name and Qt expects no handle to be in use by then. Unlike Disconnect,
// this neither announces a rollback nor calls AfterDisconnect.
TZConnection::~TZConnection() {
    try {
        ReadPendingResults();
    } catch (...) {
        // a result that failed has let go of the connection as well
    }
    DropStreamHandle();
    const QString cn = db_.connectionName();
    if (db_.isValid()) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(cn);
    }
}

// Matches by prefix, so sqlite-3 gives QSQLITE, while mssql must match as a whole. An unknown
// protocol throws here, whereas TypeIndex answers 0 for it.
QString TZConnection::DriverFor(const QString& protocol) {
    const QString p = protocol.trimmed();
    if (startsWithCI(p, "sqlite")) return QStringLiteral("QSQLITE");
    if (startsWithCI(p, "mysql") || startsWithCI(p, "mariadb")) return QStringLiteral("QMYSQL");
    if (startsWithCI(p, "postgresql")) return QStringLiteral("QPSQL");
    if (startsWithCI(p, "firebird") || startsWithCI(p, "interbase")) return QStringLiteral("QIBASE");
    if (startsWithCI(p, "freetds") || p.compare(QLatin1String("mssql"), Qt::CaseInsensitive) == 0 ||
        startsWithCI(p, "sybase"))
        return QStringLiteral("QODBC");
    throw EDatabaseError(QStringLiteral("Unknown database protocol: ") + protocol);
}

// The dialect follows TypeIndex, so a userType_ that is set decides it even where the protocol,
// and with it the driver, says something else. Numbers outside 1 to 7 count as SQLite.
SqlFamily TZConnection::Family() const {
    switch (TypeIndex()) {
        case 1: return SqlFamily::MySQL;
        case 2: return SqlFamily::Firebird;
        case 3: return SqlFamily::PostgreSQL;
        case 4: case 5: return SqlFamily::MSSQL;
        case 6: case 7: return SqlFamily::Sybase;
        default: return SqlFamily::SQLite;
    }
}

// A negative userType_ means that the type is derived from the protocol. That way yields only 0,
// 1, 2, 3, 5 or 6; types 4 and 7 can come from userType_ alone.
int TZConnection::TypeIndex() const {
    if (userType_ >= 0) return userType_;
    const QString p = protocol_.trimmed();
    if (startsWithCI(p, "mysql") || startsWithCI(p, "mariadb")) return 1;
    if (startsWithCI(p, "firebird") || startsWithCI(p, "interbase")) return 2;
    if (startsWithCI(p, "postgresql")) return 3;
    if (startsWithCI(p, "sybase")) return 6;
    if (startsWithCI(p, "freetds") || p.compare(QLatin1String("mssql"), Qt::CaseInsensitive) == 0) return 5;
    return 0;
}

QString TZConnection::QuoteIdent(const QString& name) const { return QuoteIdentFor(Family(), name); }

// A port of 0 or less becomes 1433. Only type 6 speaks TDS 5.0; type 7 belongs to the Sybase
// family too but gets 7.4 like SQL Server. The client charset is fixed to UTF-8 here, and
// ApplyCodepage does nothing for these families.
QString TZConnection::FreeTDSConnectString() const {
    const bool sybase = Family() == SqlFamily::Sybase && TypeIndex() == 6;
    QStringList parts;
    parts << QStringLiteral("Driver=FreeTDS") << QStringLiteral("Server=") + host_
          << QStringLiteral("Port=") + QString::number(port_ > 0 ? port_ : 1433)
          << QStringLiteral("Database=") + database_ << QStringLiteral("UID=") + user_
          << QStringLiteral("PWD=") + password_ << QStringLiteral("ClientCharset=UTF-8")
          << QStringLiteral("TDS_Version=") + (sybase ? QStringLiteral("5.0") : QStringLiteral("7.4"));
    return parts.join(QLatin1Char(';'));
}

bool TZConnection::Connected() const { return db_.isValid() && db_.isOpen(); }

// Does nothing when already open. Each turn of the loop builds a fresh Qt connection; a refused
// login leads to another turn when there is a prompt and to an exception when there is none.
// Cancelling the prompt throws ELoginCancelled.
void TZConnection::Connect() {
    if (Connected()) return;
    if (BeforeConnect) BeforeConnect(*this);
    const QString driver = DriverFor(protocol_);
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw EDatabaseError(QStringLiteral("Database driver %1 for protocol %2 is not available").arg(driver, protocol_));
    const bool prompt = loginPrompt_ && OnLogin;
    QString refusal;
    for (;;) {
        if (prompt) {
            QString user = user_, password;
            if (!OnLogin(*this, user, password, refusal)) throw ELoginCancelled(QStringLiteral("Login cancelled"));
            user_ = user;
            password_ = password;
        }
        // The second session was cloned from the connection about to be replaced, so it goes
        // first; StreamHandle clones again from the new one when needed.
        DropStreamHandle();
        if (db_.isValid()) {
            const QString old = db_.connectionName();
            // Assigning an empty handle drops this object's reference; with it still held,
            // removeDatabase would warn that the connection is in use.
            db_ = QSqlDatabase();
            QSqlDatabase::removeDatabase(old);
        }
        const QString cn = QStringLiteral("vorak_%1_%2").arg(name_).arg(++connectionCounter);
        db_ = QSqlDatabase::addDatabase(driver, cn);
        QStringList options = properties_;
        const SqlFamily fam = Family();
        if (driver == QLatin1String("QODBC")) {
            db_.setDatabaseName(FreeTDSConnectString());
        } else {
            db_.setDatabaseName(database_);
            if (!host_.trimmed().isEmpty() && driver != QLatin1String("QSQLITE")) db_.setHostName(host_);
            if (port_ > 0) db_.setPort(port_);
            db_.setUserName(user_);
            db_.setPassword(password_);
        }
        // The Firebird driver takes the character set as a connect option, so it must be known
        // before open; ApplyCodepage has no case for this family.
        if (fam == SqlFamily::Firebird && !codepage_.isEmpty())
            options << QStringLiteral("ISC_DPB_LC_CTYPE=") + checkedCodepage(codepage_);
        // rows matched, not rows changed: an UPDATE writing the same value still finds its row
        if (driver == QLatin1String("QMYSQL")) options << QStringLiteral("CLIENT_FOUND_ROWS");
        db_.setConnectOptions(options.join(QLatin1Char(';')));
        if (db_.open()) break;
        QString err = db_.lastError().text();
        // The text ends up in the next prompt or in an exception, so the password is masked. The
        // test for empty matters: replacing an empty string would put the asterisks between all
        // characters.
        if (!password_.isEmpty()) err.replace(password_, QStringLiteral("*****"));
        const QString where = driver == QLatin1String("QSQLITE") ? database_ : host_ + QLatin1Char(':') + database_;
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(cn);
        if (prompt) {
            // the typed password is dropped; the prompt asks again with the server's answer
            password_.clear();
            refusal = err;
            continue;
        }
        throw EDatabaseError(QStringLiteral("Cannot connect to %1: %2").arg(where, err));
    }
    if (prompt) {
        // reconnects (upgrade steps, the second session of a list) use what was typed
        loginPrompt_ = false;
        passwordFromLogin_ = true;
    }
    // A new session has no open transaction, whatever the flag said of the one before.
    inTransaction_ = false;
    // If the preparation fails, the connection is closed, so Connected answers false and a later
    // Connect starts anew. AfterConnect runs outside this block: an exception from it leaves the
    // connection open.
    try {
        if (driver == QLatin1String("QSQLITE") && untrusted_) ApplyUntrusted();
        // a page cache of 16 MiB (SQLite's default is 2 MiB): the rows behind picture blobs
        // and the large lists are read again without walking the file
        if (driver == QLatin1String("QSQLITE")) QSqlQuery(db_).exec(QStringLiteral("PRAGMA cache_size=-16384"));
        ApplyCodepage();
        if (driver == QLatin1String("QMYSQL")) ProbeBinaryDates();
    } catch (...) {
        db_.close();
        throw;
    }
    if (AfterConnect) AfterConnect(*this);
}

// Puts an SQLite connection into defensive mode through the C interface, since Qt offers no call
// for it. If the handle or the function cannot be reached it throws, and Connect then closes the
// connection instead of going on without the mode.
void TZConnection::ApplyUntrusted() {
    ExecSQL(QStringLiteral("PRAGMA trusted_schema=OFF"));
    const QVariant h = db_.driver()->handle();
    void* handle = nullptr;
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0) handle = *static_cast<void* const*>(h.data());
    if (!handle) throw EDatabaseError(QStringLiteral("Cannot reach the SQLite handle for defensive mode"));
    // RTLD_NOLOAD finds the library only if it is already in the process. Loading a second copy
    // would be wrong, because the handle belongs to the copy that the Qt driver uses. The dlclose
    // calls give back just this reference.
    void* lib = dlopen("libsqlite3.so.0", RTLD_LAZY | RTLD_NOLOAD);
    auto fn = lib ? reinterpret_cast<sqlite3_db_config_fn>(dlsym(lib, "sqlite3_db_config")) : nullptr;
    if (!fn) {
        if (lib) dlclose(lib);
        throw EDatabaseError(QStringLiteral("Cannot switch SQLite to defensive mode"));
    }
    int out = 0;
    const int SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION = 1005, SQLITE_DBCONFIG_DEFENSIVE = 1010,
              SQLITE_DBCONFIG_TRUSTED_SCHEMA = 1017;
    fn(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, &out);
    fn(handle, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, &out);
    fn(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &out);
    dlclose(lib);
}

// Runs a statement with a bound value, because such rows reach the client in MySQL's binary form,
// and compares the date that comes back with the one sent. The flag is reset first, so each
// connect decides anew; if the probe itself cannot run, it stays false.
void TZConnection::ProbeBinaryDates() {
    textResults_ = false;
    QSqlQuery q(db_);
    if (!q.prepare(QStringLiteral("SELECT CAST('2026-03-14' AS DATE), CAST(? AS SIGNED)"))) return;
    q.addBindValue(1);
    if (!q.exec() || !q.next()) return;
    if (q.value(0).toDate() == QDate(2026, 3, 14)) return;
    textResults_ = true;
    dblog::Write(QStringLiteral("W: The MySQL client library returns invalid dates for prepared statements: "
                                "rows of statements with parameters are read as text"),
                 0, clLogNote);
}

// Sets the session's character set after opening. PostgreSQL gets UTF8 for UTF-8, MySQL gets
// utf8mb4 for either spelling, and other names pass through once checked.
void TZConnection::ApplyCodepage() {
    if (codepage_.isEmpty()) return;
    switch (Family()) {
        case SqlFamily::MySQL: {
            QString cs = checkedCodepage(codepage_);
            // utf8 spellings mean the full UTF-8 set
            if (cs.compare(QLatin1String("utf8"), Qt::CaseInsensitive) == 0 ||
                cs.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
                cs = QStringLiteral("utf8mb4");
            ExecSQL(QStringLiteral("SET NAMES ") + cs);
            break;
        }
        case SqlFamily::PostgreSQL: {
            QString cs = checkedCodepage(codepage_);
            if (cs.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0) cs = QStringLiteral("UTF8");
            ExecSQL(QStringLiteral("SET client_encoding TO '%1'").arg(cs));
            break;
        }
        default: break;
    }
}

// The order counts: pending lists read their rest while the connection is open, the second session
// goes next, and an open transaction is announced and rolled back before the close. The closed
// handle stays in db_ until the next Connect replaces it, and AfterDisconnect is called only if
// the connection was open.
void TZConnection::Disconnect() {
    if (!db_.isValid()) return;
    if (db_.isOpen()) {
        ReadPendingResults();
        DropStreamHandle();
        if (inTransaction_) {
            NotifyStatement(QStringLiteral("ROLLBACK"), StatementKind::Transaction);
            db_.rollback();
        }
        db_.close();
        inTransaction_ = false;
        if (AfterDisconnect) AfterDisconnect(*this);
    }
}

QString TZConnection::LastDriverError() const { return db_.isValid() ? db_.lastError().text() : QString(); }

void TZConnection::StartTransaction() {
    if (!Connected()) throw EDatabaseError(QStringLiteral("Not connected"));
    if (inTransaction_) throw EDatabaseError(QStringLiteral("A transaction is already open"));
    // Announced before the transaction starts, so that half-read lists are finished outside it.
    // The flag is set only once the driver has agreed.
    NotifyStatement(QStringLiteral("BEGIN"), StatementKind::Transaction);
    if (!db_.transaction())
        throw EDatabaseError(QStringLiteral("Cannot start a transaction: ") + db_.lastError().text());
    inTransaction_ = true;
}

// Qt's own transaction call sends a plain BEGIN, which on SQLite takes its locks only when they
// are first needed. The statement is therefore sent by hand, with the same checks and notice as
// StartTransaction. Commit and Rollback end it like any other transaction.
void TZConnection::BeginExclusive() {
    if (Family() != SqlFamily::SQLite) {
        StartTransaction();
        return;
    }
    if (!Connected()) throw EDatabaseError(QStringLiteral("Not connected"));
    if (inTransaction_) throw EDatabaseError(QStringLiteral("A transaction is already open"));
    const QString sql = QStringLiteral("BEGIN EXCLUSIVE TRANSACTION");
    NotifyStatement(sql, StatementKind::Transaction);
    QSqlQuery q(db_);
    if (!q.exec(sql)) throw EDatabaseError(QStringLiteral("Cannot start a transaction: ") + q.lastError().text());
    inTransaction_ = true;
}

void TZConnection::Commit() {
    if (!inTransaction_) throw EDatabaseError(QStringLiteral("No transaction is open"));
    NotifyStatement(QStringLiteral("COMMIT"), StatementKind::Transaction);
    if (!db_.commit()) {
        // Copied before the rollback, which may overwrite the driver's last error.
        const QString err = db_.lastError().text();
        // a failed commit leaves the transaction open on some servers: end it
        db_.rollback();
        inTransaction_ = false;
        throw EDatabaseError(QStringLiteral("Commit failed: ") + err);
    }
    inTransaction_ = false;
}

void TZConnection::Rollback() {
    if (!inTransaction_) return;
    NotifyStatement(QStringLiteral("ROLLBACK"), StatementKind::Transaction);
    // Cleared before the driver is asked, so after a failed rollback the object no longer counts
    // as in a transaction and TransactionGuard does not try again. With no transaction open the
    // call does nothing, whereas Commit throws.
    inTransaction_ = false;
    if (!db_.rollback()) throw EDatabaseError(QStringLiteral("Rollback failed: ") + db_.lastError().text());
}

// After an error PostgreSQL refuses every further statement of the transaction until it is rolled
// back, so the attempt gets a savepoint to return to. Elsewhere, or outside a transaction, fn
// simply runs. Only an EDatabaseError becomes false; other exceptions pass through.
bool TZConnection::TrySavepoint(const std::function<void()>& fn) {
    const bool sp = inTransaction_ && Family() == SqlFamily::PostgreSQL;
    if (sp) ExecSQL(QStringLiteral("SAVEPOINT vorak_try"));
    try {
        fn();
    } catch (const EDatabaseError&) {
        if (sp) ExecSQL(QStringLiteral("ROLLBACK TO SAVEPOINT vorak_try"));
        return false;
    }
    if (sp) ExecSQL(QStringLiteral("RELEASE SAVEPOINT vorak_try"));
    return true;
}

int TZConnection::ExecSQL(const QString& sql, const NamedValues& values) {
    if (!Connected()) throw EDatabaseError(QStringLiteral("Not connected"));
    const ParsedSQL p = ParseSQLParams(sql);
    QSqlQuery q(db_);
    bool ok;
    QVariantList vals;
    QString missing;
    // Values are collected in the order of p.names, not in the order given, and names match
    // without regard to case. With the names x, y and the values Y=2, X=1, the list becomes 1, 2.
    for (const QString& name : p.names) {
        const auto it = std::find_if(values.begin(), values.end(),
                                     [&](const auto& nv) { return nv.first.compare(name, Qt::CaseInsensitive) == 0; });
        if (it == values.end()) {
            missing = name;
            break;
        }
        vals << it->second;
    }
    // Listeners hear of the statement even if a parameter has no value; they then get an empty
    // list, and the exception follows.
    NotifyStatement(sql, StatementKind::Statement, missing.isEmpty() ? vals : QVariantList());
    if (!missing.isEmpty()) throw EDatabaseError(QStringLiteral("No value for parameter ") + missing);
    if (p.names.isEmpty()) {
        ok = q.exec(sql);
    } else if (NeedsInlineValues(Family(), sql)) {
        ok = q.exec(InlineValues(db_.driver(), p, vals));
    } else {
        if (!q.prepare(p.positional)) throw EDatabaseError(QStringLiteral("SQL error: ") + q.lastError().text() + QStringLiteral("\n") + sql);
        for (const QVariant& v : vals) q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok) throw EDatabaseError(QStringLiteral("SQL error: ") + q.lastError().text() + QStringLiteral("\n") + sql);
    // Qt answers -1 when the driver cannot tell the number of rows, so callers must not take the
    // result as a plain count.
    return q.numRowsAffected();
}

int TZConnection::AddStatementListener(StatementListener l) {
    const int id = nextListener_++;
    listeners_.emplace_back(id, std::move(l));
    return id;
}

int TZConnection::AddStatementValuesListener(StatementValuesListener l) {
    const int id = nextListener_++;
    valuesListeners_.emplace_back(id, std::move(l));
    return id;
}

// Both kinds of listener draw their ids from one counter, so an id stands in at most one of the
// two lists and one call serves both.
void TZConnection::RemoveStatementListener(int id) {
    std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
    std::erase_if(valuesListeners_, [id](const auto& p) { return p.first == id; });
}

void TZConnection::NotifyStatement(const QString& sql, StatementKind kind, const QVariantList& values) {
    // a write or a transaction never runs while a list still reads its result: the list
    // holds the rows as they were when it was opened, and a rollback cannot cut it short
    if (!pending_.empty() && (kind == StatementKind::Transaction || !IsPlainRead(sql))) ReadPendingResults();
    // Works on a copy, so a listener may add or remove listeners while it is called. One removed
    // during the round is still called in that round.
    const auto copy = listeners_;
    for (const auto& [id, l] : copy)
        if (l) l(sql, kind);
    if (valuesListeners_.empty()) return;
    const auto withValues = valuesListeners_;
    for (const auto& [id, l] : withValues)
        if (l) l(sql, kind, values);
}

void TZConnection::AddPendingResult(const void* owner, std::function<void()> readRest, std::function<int(int)> readSome) {
    std::erase_if(pending_, [owner](const auto& p) { return p.owner == owner; });  // the stream it holds stays its own
    const bool idle = bool(readSome);
    // One clock serves all entries, so their start times can be compared with each other and with
    // the present in ReadInIdleTime.
    if (!idleClock_) {
        idleClock_ = std::make_unique<QElapsedTimer>();
        idleClock_->start();
    }
    pending_.push_back({owner, std::move(readRest), std::move(readSome), idleClock_->elapsed()});
    // A list without readSome is left out of idle reading and waits for ReadPendingResult or
    // ReadPendingResults. Without an application object there is no event loop to drive the timer.
    if (!idle || !QCoreApplication::instance()) return;
    if (!idle_) {
        idle_ = std::make_unique<QTimer>();
        idle_->setSingleShot(true);
        QObject::connect(idle_.get(), &QTimer::timeout, [this] { ReadInIdleTime(); });
    }
    // A running timer is left alone; starting it again with each new list would keep putting off
    // those already waiting.
    if (!idle_->isActive()) idle_->start(kIdleDelayMs);
}

void TZConnection::RemovePendingResult(const void* owner) {
    std::erase_if(pending_, [owner](const auto& p) { return p.owner == owner; });
    if (streamOwner_ == owner) streamOwner_ = nullptr;
}

void TZConnection::ReadPendingResult(const void* owner) {
    auto it = std::find_if(pending_.begin(), pending_.end(), [owner](const Pending& p) { return p.owner == owner; });
    if (it == pending_.end()) {
        if (streamOwner_ == owner) streamOwner_ = nullptr;
        return;
    }
    // Copied and erased before the call, because readRest may itself remove the entry, which would
    // destroy the function while it runs.
    const auto entry = *it;
    pending_.erase(it);
    entry.readRest();
}

// Lends the second PostgreSQL session to one owner. If another list holds it, that list's rest is
// read first. A null answer, for other families or when the session cannot be opened, means that
// the caller has to do without it.
QSqlDatabase* TZConnection::StreamHandle(const void* owner) {
    if (Family() != SqlFamily::PostgreSQL || !Connected()) return nullptr;
    if (streamOwner_ && streamOwner_ != owner) ReadPendingResult(streamOwner_);
    streamOwner_ = nullptr;
    if (!stream_.isOpen()) {
        if (!stream_.isValid()) stream_ = QSqlDatabase::cloneDatabase(db_, db_.connectionName() + QStringLiteral("_stream"));
        if (!stream_.open()) {
            dblog::Write(QStringLiteral("W: Lists are read whole: no second session for their rows (%1)").arg(stream_.lastError().text()),
                         0, clLogNote);
            return nullptr;
        }
        // The second session does not inherit the SET that ApplyCodepage ran on the first, so the
        // encoding is set here again each time it is opened.
        if (!codepage_.isEmpty()) {
            QString cs = checkedCodepage(codepage_);
            if (cs.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0) cs = QStringLiteral("UTF8");
            QSqlQuery(stream_).exec(QStringLiteral("SET client_encoding TO '%1'").arg(cs));
        }
    }
    streamOwner_ = owner;
    return &stream_;
}

void TZConnection::DropStreamHandle() {
    streamOwner_ = nullptr;
    if (!stream_.isValid()) return;
    const QString name = stream_.connectionName();
    stream_.close();
    stream_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

void TZConnection::ReadPendingResults() {
    // Looks at the front afresh each time, since readRest may change the list. An entry is removed
    // before its read, so one that throws is not tried again.
    while (!pending_.empty()) {
        const auto entry = pending_.front();
        pending_.erase(pending_.begin());
        entry.readRest();  // reads the rest and lets go of the connection
    }
}

// Reads waiting lists in small steps until the time slice is used up, then sets the timer for the
// next one. readSome answers above 0 when rows remain, 0 when the list is whole and below 0 when
// it cannot grow now. The clock is checked between steps only, so one slow step can overrun the
// slice.
void TZConnection::ReadInIdleTime() {
    QElapsedTimer slice;
    slice.start();
    const qint64 now = idleClock_->elapsed();
    qint64 wait = -1;  // until the next list is due; -1: none waits
    std::vector<const void*> later;  // lists that cannot grow now (being edited, closed meanwhile)
    while (slice.elapsed() < kIdleSliceMs) {
        // Searched anew after each step, because readSome may add or remove entries and make an
        // iterator invalid.
        auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) {
            return p.readSome && p.since + kIdleDelayMs <= now && std::find(later.begin(), later.end(), p.owner) == later.end();
        });
        if (it == pending_.end()) break;
        const void* owner = it->owner;
        const auto readSome = it->readSome;  // the list lets go of its entry when it is read whole
        int more = 0;
        // a read that breaks off is reported like any failed handler; the list keeps the rows it read
        const bool ok = RunReported(nullptr, [&] { more = readSome(kIdleRowsPerStep); });
        if (!ok || more == 0) RemovePendingResult(owner);
        else if (more < 0) later.push_back(owner);
    }
    for (const Pending& p : pending_) {
        if (!p.readSome) continue;
        const bool waiting = std::find(later.begin(), later.end(), p.owner) != later.end();
        // A list that could not grow waits a full delay. The others wait for what is left: with a
        // delay of 1000, a list registered at 5000 and seen at 5400 is due in 600. One that is
        // overdue gives 0, so the timer fires again as soon as other events have had their turn.
        const qint64 due = waiting ? kIdleDelayMs : std::max<qint64>(0, p.since + kIdleDelayMs - idleClock_->elapsed());
        wait = wait < 0 ? due : std::min(wait, due);
    }
    if (wait >= 0 && idle_) idle_->start(int(wait));
}

// Looks only at how the text begins. A query that starts with WITH or with a comment is not
// recognised, which merely makes NotifyStatement finish the pending lists earlier than needed.
bool TZConnection::IsPlainRead(const QString& sql) {
    const QString t = sql.trimmed();
    return t.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("PRAGMA table_info"), Qt::CaseInsensitive);
}

// Joins a transaction that is already open: owns_ then stays false, exclusive has no effect, and
// both Commit and the destructor leave the ending to whoever began it.
TransactionGuard::TransactionGuard(TZConnection& c, bool exclusive) : c_(c) {
    if (!c_.InTransaction()) {
        exclusive ? c_.BeginExclusive() : c_.StartTransaction();
        owns_ = true;
    }
}

TransactionGuard::~TransactionGuard() {
    // Asks the connection as well, since a Commit that failed has already ended the transaction
    // while done_ is still false. Exceptions are swallowed because the destructor may run while
    // another one is under way.
    if (owns_ && !done_ && c_.InTransaction()) {
        try {
            c_.Rollback();
        } catch (...) {
        }
    }
}

void TransactionGuard::Commit() {
    if (owns_ && !done_) c_.Commit();
    done_ = true;
}

// Created at first use and never deleted, so its destructor does not run at program exit, when
// Qt's drivers may already be gone.
TZConnection& DB() {
    static TZConnection* db = new TZConnection(QStringLiteral("DB"));
    return *db;
}

// An in-memory SQLite database, handed out unconnected: the caller has to call Connect. Its tables
// live only as long as the connection, so Disconnect empties it.
TZConnection& DBExp() {
    static TZConnection* db = [] {
        auto* c = new TZConnection(QStringLiteral("DBExp"));
        c->SetProtocol(QStringLiteral("sqlite-3"));
        c->SetDatabase(QStringLiteral(":memory:"));
        return c;
    }();
    return *db;
}

// Tests by really loading the library, which also fails if something it depends on is absent.
// RTLD_LOCAL keeps its symbols from being used by libraries loaded later, and the handle is given
// back at once.
bool CanLoadLibrary(const QString& name) {
    if (name.isEmpty()) return false;
    void* h = dlopen(name.toUtf8().constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!h) return false;
    dlclose(h);
    return true;
}

}  // namespace vorak
