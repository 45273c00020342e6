#pragma once
// Stock service: the one path for every change of a stock quantity.
//
// A booking reads the stock row under a write lock inside a transaction, applies the
// change relatively (Menge = COALESCE(Menge,0) + d), moves MengeV against it and appends
// the journal row to bauteilbewegung, all in the same transaction. Questions to the user
// (reason, storage-place picker) are asked before the transaction starts, so no lock is
// held while a dialog is open.
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>
#include "foundation/sourcelocation.h"
#include <string>

#include "database/connection.h"
#include "database/dberror.h"

namespace vorak {

// A database error or a refused booking; the message holds the database's text.
class StockError : public EDatabaseError {
public:
    explicit StockError(const QString& message, SourceLocation where = SourceLocation::current())
        : EDatabaseError(message, where) {}
    explicit StockError(const std::string& message, SourceLocation where = SourceLocation::current())
        : EDatabaseError(QString::fromStdString(message), where) {}
    explicit StockError(const char* message, SourceLocation where = SourceLocation::current())
        : EDatabaseError(QString::fromUtf8(message), where) {}
};

// SQL dialect of the connection, as far as locking and new IDs differ.
enum class StockDialect { SQLite, MySQL, Firebird, PostgreSQL, MsSQL };

// Maps the program's database type index (0 SQLite, 1 MySQL/MariaDB, 2 Firebird,
// 3 PostgreSQL, 4..7 MS SQL/Sybase) to the dialect.
StockDialect StockDialectFromTypeIndex(int typeIndex);
// Derives the dialect from a Qt SQL driver name (QSQLITE, QPSQL, QMYSQL, QIBASE, QODBC...).
StockDialect StockDialectFromDriver(const QString& driverName);

// One journal row; the fields are the journal writer's arguments.
struct StockMovement {
    int BauteilID = 0;
    int BauteilVarianteID = 0;
    qint64 BauteilKisteID = 0;  // 0: let the journal find it (prepareMovement)
    int BestellenID = 0;
    int ProjektID = 0;
    int ProjektPosID = 0;
    QString Fracht;
    double Menge = 0;    // quantity of the stock row after the change
    double PMMenge = 0;  // signed change
    double EPreis = 0;
    QString Grund;
};

// Result of one booking on a stock row.
struct StockBooking {
    double realChange = 0;   // the change actually applied (cut so the row stays >= 0)
    double newMenge = 0;     // the row's quantity afterwards
    bool journalled = false; // a journal row was written
};

// Options of one booking; the defaults cut a withdrawal so the row stays >= 0.
struct StockBookOptions {
    // The row may go below 0 (a forced production booking takes what the boxes lack).
    bool allowNegative = false;
    // The quantity the caller planned from the row: when the locked read finds less
    // (within StockTolerance), the booking throws StockError and writes nothing.
    std::optional<double> requireAtLeast;
};

// Tolerance of "exactly 0" and "at least" for a quantity: 1e-9 x max(1, |need|).
double StockTolerance(double need);
// have >= need within the tolerance of need.
bool StockAtLeast(double have, double need);
// value is 0 within the tolerance of scale.
bool StockIsZero(double value, double scale = 1.0);

// An edited or new stock row handed to the central check.
struct StockRowEdit {
    bool insert = false;
    qint64 id = 0;          // the row's ID (edit); ignored on insert
    QVariantMap values;     // column -> value of the edited record (foreign columns are ignored)
    QVariant value(const QString& column) const;  // by column name in any case
    double mengeOld = 0;    // quantity when the edit began (BKisteMengeOld)
    int art = 0;            // kind of the row's variant; 1 keeps no stock bookkeeping
};

struct StockCheckResult {
    qint64 id = 0;          // the written row (new rows: the driver's ID)
    double realChange = 0;
    bool journalled = false;
};

class StockService;

// Transaction scope on the service's connection. Joins a transaction that is already
// open on the same connection (only the outermost scope commits); otherwise begins one
// (SQLite: BEGIN IMMEDIATE, so a second writer waits on the busy timeout instead of
// failing half-way). Not committed when it goes out of scope: rolled back.
class StockTransaction {
public:
    explicit StockTransaction(StockService& service);
    ~StockTransaction();
    StockTransaction(const StockTransaction&) = delete;
    StockTransaction& operator=(const StockTransaction&) = delete;
    void commit();
    bool owner() const { return owner_; }

private:
    StockService& service_;
    bool owner_ = false;
    bool done_ = false;
};

class StockService {
public:
    // On the program's connection: joins its transactions (TransactionGuard) and reports
    // every statement to its listeners (SQL monitor).
    explicit StockService(TZConnection& connection);
    // On a plain Qt connection (tools, tests, benchmarks).
    explicit StockService(QSqlDatabase db);
    StockService(QSqlDatabase db, StockDialect dialect);

    QSqlDatabase database() const;
    TZConnection* connection() const { return conn_; }
    StockDialect dialect() const;

    // Setting BauteilMengeGrund (param row 32): > 0 asks for a reason on every
    // interactive quantity change and fills an empty reason from the order or project.
    void setMengeGrund(int value) { mengeGrund_ = value; }
    int mengeGrund() const { return mengeGrund_; }

    // Defaults: environment variable USER and the host's node name.
    void setUserName(const QString& name) { userName_ = name; }
    void setComputerName(const QString& name) { computerName_ = name; }
    QString userName() const { return userName_; }
    QString computerName() const { return computerName_; }

    // Called with the text of every statement the service runs (SQL monitor, tests).
    void setStatementHook(std::function<void(const QString&)> hook) { hook_ = std::move(hook); }

    // Called after the commit for every journal row written in it (the movements list
    // of the parts page re-reads itself when it shows the booked part).
    void setMovementHook(std::function<void(const StockMovement&)> hook) { movementHook_ = std::move(hook); }

    // True while a transaction of this connection is open (any service instance).
    bool inTransaction() const;

    // The journal guard: part and variant > 0 and a change other than exactly 0.
    static bool movementWanted(const StockMovement& m);

    // Before any transaction: default reason (order line before project) while the
    // reason switch is on and the reason is empty; stock-row lookup when
    // BauteilKisteID is 0 (one row: its ID; none or several: the storage-place picker,
    // cancel leaves 0). Does nothing for a movement the guard refuses.
    void prepareMovement(StockMovement& m);

    // The INSERT text of one journal row (IDs > 0 of the optional references only).
    static QString movementInsertSql(const StockMovement& m);
    // Appends the journal row; requires an open transaction on the connection.
    // A movement the guard refuses writes nothing.
    void writeMovement(const StockMovement& m);

    // Locked read, relative update, MengeV, AendDatum and the journal row in one
    // transaction (joins an open one). refs carries order, project, price, freight and
    // reason; part, variant and stock row of the journal row are the row's own.
    // options: see StockBookOptions (defaults unchanged).
    StockBooking book(qint64 rowId, double delta, const StockMovement& refs = {}, const StockBookOptions& options = {});

    // Sets a counted quantity (qty below 0 counts 0): locked read, change = qty - stored
    // (nothing written when equal), MengeV := max(0, MengeV - change), status "Menge
    // pruefen" (6) back to "Freigabe" (0), journal row with Menge = qty; one transaction.
    StockBooking setCounted(qint64 rowId, double qty, const StockMovement& refs = {});

    // Books the row's whole locked quantity out (journal Menge 0) and deletes the row, in
    // one transaction.
    StockBooking removeRow(qint64 rowId, const StockMovement& refs = {});

    // Moves the source's whole locked quantity q into target: target + q (journal row of
    // the target's part and variant), source - q and deleted; both rows locked in ID
    // order, one transaction. A missing row or source == target is a StockError and
    // changes nothing. The result is the target's booking.
    StockBooking transfer(qint64 sourceId, qint64 targetId, const StockMovement& refs = {});

    // The journal writer with its eleven arguments: prepare, then write in one
    // transaction (joining an open one).
    void BauteilBewegen(int BauteilID, int BauteilVarianteID, qint64 BauteilKisteID, int BestellenID, int ProjektID,
                        int ProjektPosID, const QString& Fracht, double Menge, double PMMenge, double EPreis,
                        const QString& Grund);

    // The central check of an edited or new stock row: writes the row and books the
    // quantity change. The reason is asked before the transaction (see mengeGrund).
    StockCheckResult checkPost(const StockRowEdit& edit);

    // Deletes a stock row in one transaction; beforeDelete (e.g. the picture clean-up)
    // runs inside it. No movement is booked.
    void deleteRow(qint64 rowId, const std::function<void()>& beforeDelete = {});

    // Stock sum of a variant and every variant of its related group; 0 for variant 0.
    double CalcKisteMenge(int variantId);

    // The statement that reads a stock row under a write lock in this dialect.
    QString lockedReadSql(qint64 rowId) const;

    // Runs one statement (hook, bound values by name); throws StockError on failure.
    QSqlQuery exec(const QString& sql, const QVariantMap& binds = {});

    // Inserts a row and returns the driver's new ID.
    qint64 insertRow(const QString& table, const QVariantMap& values);

    // The reason dialog (UI texts 91/92), trimmed; Cancel gives an empty text.
    static QString askReason();

private:
    friend class StockTransaction;
    // The stock row read under the write lock (inside an open transaction).
    struct LockedRow {
        double menge = 0, mengeV = 0;
        int bauteil = 0, variante = 0;
    };
    LockedRow readLocked(qint64 rowId);
    void begin();
    void commitTx();
    void rollbackTx();
    QStringList tableColumns(const QString& table);
    QString defaultReason(const StockMovement& m);

    QSqlDatabase db_;
    TZConnection* conn_ = nullptr;
    StockDialect dialect_;
    int mengeGrund_ = 0;
    QString userName_;
    QString computerName_;
    std::function<void(const QString&)> hook_;
    std::function<void(const StockMovement&)> movementHook_;
    QList<StockMovement> written_;  // journal rows of the open transaction
};

// Day number of a moment since 1899-12-30 with the time as fraction (IDGUIDT).
double StockDayNumber(const QDateTime& t);
// A new GUID in text form with braces, 38 characters.
QString StockNewGuid();
// A quantity as text: up to four decimals, no trailing zeros, the process separator.
QString StockFormatQuantity(double value);

}  // namespace vorak
