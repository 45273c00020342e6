#pragma once
// Database connection over QSqlDatabase.
//
//   TZConnection& db = DB();
//   db.SetProtocol("sqlite-3"); db.SetDatabase("/path/vorak.db");
//   db.Connect();                                   // throws EDatabaseError
//   {
//       TransactionGuard tx(db);                    // joins an open transaction
//       db.ExecSQL("UPDATE lager SET Menge=Menge+:d WHERE ID=:id", {{"d", 5}, {"id", 7}});
//       tx.Commit();                                // leaving without Commit rolls back
//   }
//   int id = db.AddStatementListener([](const QString& sql, StatementKind) { ... });
//   db.AddStatementValuesListener([](const QString& sql, StatementKind, const QVariantList& values) { ... });
//
// Protocol → Qt driver: "sqlite*" QSQLITE, "mysql*"/"mariadb*" QMYSQL, "postgresql*" QPSQL,
// "firebird*"/"interbase*" QIBASE, "FreeTDS*"/"mssql"/"sybase*" QODBC (FreeTDS string).
// Every statement the layer executes is passed (text only, never the bound values) to the
// statement listeners before it runs. Values listeners (in-process diagnostics such as the
// benchmarks' replay; they never log what they get) also receive the values a statement
// with parameters runs with.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QElapsedTimer;
class QTimer;

namespace vorak {

class TZConnection;

// The database family a connection talks to; decides quoting and SQL forms.
enum class SqlFamily { SQLite, MySQL, PostgreSQL, Firebird, MSSQL, Sybase };

enum class StatementKind { Statement, Transaction };

using StatementListener = std::function<void(const QString& sql, StatementKind kind)>;
// values: one per parameter marker of sql in text order (ParseSQLParams' names), empty for a
// statement without parameters.
using StatementValuesListener = std::function<void(const QString& sql, StatementKind kind, const QVariantList& values)>;

// Named values for ExecSQL: {"Name", value} pairs matching ":Name" in the text.
using NamedValues = std::vector<std::pair<QString, QVariant>>;

class TZConnection {
public:
    explicit TZConnection(const QString& name = {});
    ~TZConnection();
    TZConnection(const TZConnection&) = delete;
    TZConnection& operator=(const TZConnection&) = delete;

    // Properties (take effect at the next Connect).
    QString Name() const { return name_; }
    QString Protocol() const { return protocol_; }
    void SetProtocol(const QString& p) { protocol_ = p; }
    QString Database() const { return database_; }
    void SetDatabase(const QString& d) { database_ = d; }
    QString HostName() const { return host_; }
    void SetHostName(const QString& h) { host_ = h; }
    int Port() const { return port_; }
    void SetPort(int p) { port_ = p; }
    QString User() const { return user_; }
    void SetUser(const QString& u) { user_ = u; }
    QString Password() const { return password_; }
    void SetPassword(const QString& p) {
        password_ = p;
        passwordFromLogin_ = false;
    }
    // The catalog the connection works in (MySQL: the database; empty for SQLite). Qt
    // connects to Database; the catalog is kept for the callers that set and read it.
    QString Catalog() const { return catalog_; }
    void SetCatalog(const QString& c) { catalog_ = c; }
    QString ClientCodepage() const { return codepage_; }
    void SetClientCodepage(const QString& c) { codepage_ = c; }
    QString LibraryLocation() const { return libraryLocation_; }
    void SetLibraryLocation(const QString& l) { libraryLocation_ = l; }
    bool AutoEncodeStrings() const { return autoEncode_; }
    void SetAutoEncodeStrings(bool b) { autoEncode_ = b; }
    bool LoginPrompt() const { return loginPrompt_; }
    void SetLoginPrompt(bool b) { loginPrompt_ = b; }
    // Extra "key=value" driver properties.
    QStringList& Properties() { return properties_; }
    // Outside SQLite files: trusted_schema off, defensive mode, no extensions.
    bool Untrusted() const { return untrusted_; }
    void SetUntrusted(bool b) { untrusted_ = b; }
    // Type index of a user-defined protocol (set by CheckProtocoll); -1 = from the protocol.
    int UserTypeIndex() const { return userType_; }
    void SetUserTypeIndex(int t) { userType_ = t; }

    // Events. BeforeConnect runs first in Connect; OnLogin when LoginPrompt is set (may
    // change user/password; return false to cancel the connect: Connect throws
    // ELoginCancelled). A refused login asks again with the server's answer as refusal; once
    // connected the prompt is off, so reconnects use the password typed (kept in memory only,
    // PasswordFromLogin tells it apart from a configured one).
    std::function<void(TZConnection&)> BeforeConnect;
    std::function<void(TZConnection&)> AfterConnect;
    std::function<void(TZConnection&)> AfterDisconnect;
    std::function<bool(TZConnection&, QString& user, QString& password, const QString& refusal)> OnLogin;
    bool PasswordFromLogin() const { return passwordFromLogin_; }

    void Connect();  // throws EDatabaseError
    void Disconnect();
    bool Connected() const;

    // Qt driver name for a protocol; throws EDatabaseError naming an unknown protocol.
    static QString DriverFor(const QString& protocol);
    // ODBC connect string for the FreeTDS family.
    QString FreeTDSConnectString() const;
    SqlFamily Family() const;   // from the protocol (and the user type index)
    int TypeIndex() const;      // database type index: user type, else the protocol's
    QString QuoteIdent(const QString& name) const;  // identifier quoted for the family

    // Transactions. StartTransaction throws when one is already open.
    void StartTransaction();
    void BeginExclusive();  // SQLite "BEGIN EXCLUSIVE TRANSACTION"; else StartTransaction
    void Commit();
    void Rollback();
    bool InTransaction() const { return inTransaction_; }
    // Runs fn; a failure inside a PostgreSQL transaction is rolled back to a savepoint so
    // the transaction stays usable. Returns false (and swallows the error) on failure.
    bool TrySavepoint(const std::function<void()>& fn);

    // Runs a statement without result set; values are bound. Returns rows affected.
    int ExecSQL(const QString& sql, const NamedValues& values = {});

    // Statement hook.
    int AddStatementListener(StatementListener l);
    int AddStatementValuesListener(StatementValuesListener l);
    void RemoveStatementListener(int id);  // either kind
    void NotifyStatement(const QString& sql, StatementKind kind = StatementKind::Statement, const QVariantList& values = {});

    // Results of datasets read on demand (their unread rest): read out before a statement
    // other than a plain read or a transaction statement runs, and before a disconnect.
    // With readSome (reads up to the given rows; gives 1 while rows remain, 0 once the whole
    // result is read, -1 when the list cannot grow now) the rest is also read while the
    // program waits for input: kIdleDelayMs after the list opened, in slices of at most
    // kIdleSliceMs with the event loop running between them.
    void AddPendingResult(const void* owner, std::function<void()> readRest, std::function<int(int rows)> readSome = {});
    static constexpr int kIdleDelayMs = 250;
    static constexpr int kIdleSliceMs = 15;
    static constexpr int kIdleRowsPerStep = 128;
    void RemovePendingResult(const void* owner);
    void ReadPendingResults();
    void ReadPendingResult(const void* owner);  // that list's rest only
    // PostgreSQL: the connection a list read on demand streams its rows from, beside this one.
    // The driver streams one result per connection and drops its rest when the connection
    // runs another statement, so the list reads from a second session of the same login while
    // this connection's statements (detail lists, look-ups) run on. The list that streamed from
    // it before is read out first. nullptr for the other engines or when it cannot be opened.
    QSqlDatabase* StreamHandle(const void* owner);
    // SELECT (and the column catalogue PRAGMA): no write, kept beside a result being read.
    static bool IsPlainRead(const QString& sql);

    QSqlDatabase& Handle() { return db_; }
    QString LastDriverError() const;

    // Some MySQL client libraries hand back the dates of prepared statements as invalid
    // values (libmariadb 10.11.18 under Qt's driver: the binary protocol's date results).
    // Connect tries a prepared date once; when it comes back invalid, statements with
    // parameters that return rows are run through the text protocol, their values still
    // bound (see TZQuery). Tests may force it.
    bool TextResultsForParameters() const { return textResults_ || forceTextResults_; }
    void ForceTextResultsForParameters(bool on) { forceTextResults_ = on; }

private:
    void ApplyUntrusted();
    void ApplyCodepage();
    void ReadInIdleTime();
    void ProbeBinaryDates();
    void DropStreamHandle();

    QString name_;
    QString protocol_ = QStringLiteral("sqlite-3");
    QString database_, host_, user_, password_, codepage_, libraryLocation_, catalog_;
    int port_ = 0;
    int userType_ = -1;
    bool autoEncode_ = true;
    bool loginPrompt_ = false;
    bool passwordFromLogin_ = false;
    bool untrusted_ = false;
    bool inTransaction_ = false;
    bool textResults_ = false;
    bool forceTextResults_ = false;
    QStringList properties_;
    QSqlDatabase db_;
    int nextListener_ = 1;
    std::vector<std::pair<int, StatementListener>> listeners_;
    std::vector<std::pair<int, StatementValuesListener>> valuesListeners_;
    struct Pending {
        const void* owner;
        std::function<void()> readRest;
        std::function<int(int)> readSome;
        qint64 since;  // the clock of idleClock_ when the list opened
    };
    std::vector<Pending> pending_;
    QSqlDatabase stream_;                 // PostgreSQL: the session lists stream from
    const void* streamOwner_ = nullptr;   // the list streaming from it
    std::unique_ptr<QTimer> idle_;
    std::unique_ptr<QElapsedTimer> idleClock_;
};

// Rolls back on scope exit unless committed; joins (does nothing) when a transaction is
// already open on the connection.
class TransactionGuard {
public:
    explicit TransactionGuard(TZConnection& c, bool exclusive = false);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;
    void Commit();
    bool Owns() const { return owns_; }

private:
    TZConnection& c_;
    bool owns_ = false;
    bool done_ = false;
};

// The main database connection and the in-memory export connection (":memory:").
TZConnection& DB();
TZConnection& DBExp();

// True when the shared library can be loaded (it is unloaded again).
bool CanLoadLibrary(const QString& name);

}  // namespace vorak
