/*
 * Gives each test a private, throwaway stock database on SQLite, PostgreSQL or MariaDB, along with
 * short helpers to run SQL and read results as text. Opening sets up an empty place first, a file
 * in a temporary directory or a schema on the test server, and then connects to it; the tables
 * come from a separate call. Further connections to the same data can be opened by suffix. The
 * destructor closes those first, then drops the schema and removes the main connection.
 */
#include "stock_fixture.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QSqlError>
#include <QSqlRecord>
#include <stdexcept>

#include "testdb.h"

namespace vorak::test {

namespace {
// Shared by all databases of the process, because Qt keeps its connections in one process-wide
// list by name.
QAtomicInt g_counter;

// Turns the placeholders of a table statement into the types of the given server. A kind other
// than the two servers is treated as SQLite.
QString ddl(QString sql, const QString& kind) {
    const bool pg = kind == QLatin1String("postgresql");
    const bool my = kind == QLatin1String("mariadb");
    sql.replace(QStringLiteral("{PK}"), pg   ? QStringLiteral("SERIAL PRIMARY KEY")
                                        : my ? QStringLiteral("INTEGER AUTO_INCREMENT PRIMARY KEY")
                                             : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"));
    sql.replace(QStringLiteral("{DBL}"), pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("DOUBLE"));
    // MariaDB drops fractions of a second unless a precision is given, hence the 3 for
    // milliseconds.
    sql.replace(QStringLiteral("{DT}"), pg   ? QStringLiteral("TIMESTAMP")
                                        : my ? QStringLiteral("DATETIME(3)")
                                             : QStringLiteral("DATETIME"));
    // Only the two servers get the foreign key; on SQLite the column stays a plain integer.
    sql.replace(QStringLiteral("{FK}"), (pg || my) ? QStringLiteral(" REFERENCES bauteilkiste(ID)") : QString());
    return sql;
}
}  // namespace

// Returns null if no server is set up for the kind, so a caller has to check before using the
// result. A server that is set up but cannot be reached throws instead.
std::unique_ptr<StockDb> StockDb::open(const QString& kind) {
    std::unique_ptr<StockDb> s(new StockDb);
    s->kind_ = kind;
    s->name_ = QStringLiteral("stocktest_%1").arg(g_counter.fetchAndAddRelaxed(1));
    if (kind == QLatin1String("sqlite")) {
        s->dir_ = std::make_unique<TempDir>();
    } else {
        const auto p = testServer(kind);
        if (!p) return nullptr;
        // The process ID keeps test programs running at the same time on one server apart, and the
        // counter separates the databases within one program.
        s->schema_ = QStringLiteral("stock_%1_%2").arg(QCoreApplication::applicationPid()).arg(g_counter.fetchAndAddRelaxed(1));
        // Set up the private schema over a plain connection first.
        {
            // The private schema does not exist yet, so this connection goes to the server's
            // normal database and is used only to create it.
            const QString setup = s->name_ + QStringLiteral("_setup");
            {
                // The inner block ends the handle and its query before removeDatabase below; Qt
                // warns that the connection is still in use if either is left.
                QSqlDatabase db = QSqlDatabase::addDatabase(kind == QLatin1String("postgresql") ? "QPSQL" : "QMYSQL", setup);
                db.setHostName(p->host);
                db.setPort(p->port);
                db.setDatabaseName(p->database);
                db.setUserName(p->user);
                db.setPassword(p->password);
                if (!db.open()) throw std::runtime_error(db.lastError().text().toStdString());
                QSqlQuery q(db);
                // PostgreSQL separates tests by schema within one database, MariaDB by a database
                // of its own. DROP in the destructor has to match.
                const QString create = kind == QLatin1String("postgresql") ? QStringLiteral("CREATE SCHEMA ")
                                                                            : QStringLiteral("CREATE DATABASE ");
                if (!q.exec(create + s->schema_)) throw std::runtime_error(q.lastError().text().toStdString());
                db.close();
            }
            QSqlDatabase::removeDatabase(setup);
        }
    }
    // connect reads dir_ and schema_, so both must be set by now.
    s->connect(s->name_);
    return s;
}

// Opens a connection to this test's data under the given name, for the main connection as well as
// the extra ones.
QSqlDatabase StockDb::connect(const QString& name) {
    if (kind_ == QLatin1String("sqlite")) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dir_->file(QStringLiteral("stock.sq3")));
        // A connection that finds the file locked by another one waits up to ten seconds instead
        // of failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open()) throw std::runtime_error(db.lastError().text().toStdString());
        return db;
    }
    const auto p = testServer(kind_);
    QSqlDatabase db = QSqlDatabase::addDatabase(kind_ == QLatin1String("postgresql") ? "QPSQL" : "QMYSQL", name);
    db.setHostName(p->host);
    db.setPort(p->port);
    db.setUserName(p->user);
    db.setPassword(p->password);
    if (kind_ == QLatin1String("postgresql")) {
        db.setDatabaseName(p->database);
        // Sets the schema for the whole session, so the tests can use table names without a
        // prefix, as on the other databases.
        db.setConnectOptions(QStringLiteral("options=-csearch_path=") + schema_);
    } else {
        db.setDatabaseName(schema_);
    }
    if (!db.open()) throw std::runtime_error(db.lastError().text().toStdString());
    return db;
}

// Asking twice for the same suffix gives the same connection.
QSqlDatabase StockDb::second(const QString& suffix) {
    const QString n = name_ + QLatin1Char('_') + suffix;
    if (QSqlDatabase::contains(n)) return QSqlDatabase::database(n);
    // Noted before connecting, so that the destructor removes the entry even if opening fails.
    extraConnections_ << n;
    return connect(n);
}

StockDb::~StockDb() {
    // The extra connections go first, as one with an open transaction could hold locks that make
    // the DROP below wait.
    for (const QString& n : extraConnections_) {
        // The false keeps Qt from opening a closed connection just to close it again.
        QSqlDatabase::database(n, false).close();
        QSqlDatabase::removeDatabase(n);
    }
    if (!schema_.isEmpty()) {
        // The query lives only in this block, so it is gone before the main connection is removed.
        QSqlQuery q(db());
        // CASCADE reports the dropped objects as notices; this keeps them out of the test output.
        if (kind_ == QLatin1String("postgresql")) q.exec(QStringLiteral("SET client_min_messages = warning"));
        q.exec(kind_ == QLatin1String("postgresql") ? QStringLiteral("DROP SCHEMA ") + schema_ + QStringLiteral(" CASCADE")
                                                    : QStringLiteral("DROP DATABASE ") + schema_);
    }
    QSqlDatabase::database(name_, false).close();
    QSqlDatabase::removeDatabase(name_);
}

void StockDb::exec(const QString& sql) {
    QSqlQuery q(db());
    // The exception carries the statement along with the driver's message, so a failing test shows
    // which SQL was wrong.
    if (!q.exec(sql)) throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
}

// Returns the first column of the first row. No row gives an invalid QVariant, which toInt() turns
// into 0.
QVariant StockDb::scalar(const QString& sql) {
    QSqlQuery q(db());
    if (!q.exec(sql)) throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
    return q.next() ? q.value(0) : QVariant();
}

// Returns one string per row with the cells joined by "|", so that a test can compare a whole
// result at once, such as "4|6|A4".
QStringList StockDb::rows(const QString& sql) {
    QSqlQuery q(db());
    if (!q.exec(sql)) throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            // Checked first, since a null would otherwise become an empty string or 0 and look
            // like a real value.
            if (v.isNull()) {
                cells << QStringLiteral("NULL");
            } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
                // Whole numbers lose their decimals here, so 4.0 reads "4" whichever database it
                // came from. The default is six significant digits, so 1234567 would read
                // "1.23457e+06".
                cells << QString::number(v.toDouble());
            } else {
                cells << v.toString();
            }
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Returns the ID the database gave the new row, or 0 if the driver reports none.
qint64 StockDb::insert(const QString& sql) {
    QSqlQuery q(db());
    if (!q.exec(sql)) throw std::runtime_error((sql + QStringLiteral(": ") + q.lastError().text()).toStdString());
    return q.lastInsertId().toLongLong();
}

// Call it once on a freshly opened database; the statements fail if the tables already exist.
void StockDb::createTables() {
    // The order matters on the servers: bauteilkiste must exist before bauteilbewegung refers to
    // it. Neighbouring literals join into one statement, and a comma outside the quotes ends it.
    const QStringList tables{
        "CREATE TABLE bauteil (ID {PK}, Bezeichnung VARCHAR(100))",
        "CREATE TABLE bauteilvariante (ID {PK}, Bauteil_ID INTEGER, Bezeichnung VARCHAR(100), Art INTEGER,"
        " BauteilVerwandt_ID INTEGER, Geloescht INTEGER, ArtikelNr VARCHAR(40), ArtikelNr2 VARCHAR(40))",
        "CREATE TABLE kiste (ID {PK}, Bezeichnung VARCHAR(100), Lagerort VARCHAR(100), Nummer VARCHAR(40),"
        " PosX INTEGER, PosY INTEGER, Status INTEGER, Foto_ID INTEGER)",
        "CREATE TABLE bauteilkiste (ID {PK}, Bauteil_ID INTEGER, BauteilVariante_ID INTEGER, Kiste_ID INTEGER,"
        " Foto_ID INTEGER, Projekt_ID INTEGER, Bezeichnung VARCHAR(100), Menge {DBL}, MengeV {DBL}, MengeMin {DBL},"
        " Status INTEGER, Einzel INTEGER, Haltbar {DT}, Lagernr VARCHAR(40), LagerPosX INTEGER, LagerPosY INTEGER,"
        " LagerPosZ INTEGER, BWare INTEGER, Info VARCHAR(200), IDGUID VARCHAR(38), IDGUIDT {DBL},"
        " Geloescht INTEGER, AendDatum {DT})",
        "CREATE TABLE bauteilbewegung (ID {PK}, Bauteil_ID INTEGER, BauteilVariante_ID INTEGER,"
        " BauteilKiste_ID INTEGER{FK}, Bestellen_ID INTEGER, Projekt_ID INTEGER, ProjektPos_ID INTEGER,"
        " UserName VARCHAR(50), ComputerName VARCHAR(50), PMMenge {DBL}, Menge {DBL}, EPreis {DBL}, Datum {DT},"
        " AendDatum {DT}, IDGUID VARCHAR(38), IDGUIDT {DBL}, Fracht VARCHAR(50), Grund VARCHAR(200),"
        " Geloescht INTEGER)",
        "CREATE TABLE bestellen (ID {PK}, Auftrag VARCHAR(100), Status INTEGER, Archiv INTEGER, Menge {DBL},"
        " UseLief12 INTEGER, Lief1_BauteilAdr_ID INTEGER, Lief1_Adr_ID INTEGER, Lief1_EPreis {DBL},"
        " Lief1_BestellNr VARCHAR(50), Lief1_MengeVPE {DBL}, Lief1_GPreis {DBL}, Lief2_BauteilAdr_ID INTEGER,"
        " Lief2_Adr_ID INTEGER, Lief2_EPreis {DBL}, Lief2_BestellNr VARCHAR(50), Lief2_MengeVPE {DBL},"
        " Lief2_GPreis {DBL})",
        "CREATE TABLE projekt (ID {PK}, Auftrag VARCHAR(100))",
        "CREATE TABLE bauteiladr (ID {PK}, Bauteil_ID INTEGER, BauteilVariante_ID INTEGER, Adr_ID INTEGER,"
        " Foto_ID INTEGER, BestellNr VARCHAR(50), EPreisM {DBL}, MengeEP {DBL}, EPreis {DBL}, EPMenge INTEGER,"
        " VPEMenge {DBL}, DivMenge {DBL}, AendDatum {DT})",
        "CREATE TABLE foto (ID {PK}, Tabelle VARCHAR(40), Ref_ID INTEGER)",
    };
    for (const QString& t : tables) exec(ddl(t, kind_));
}

}  // namespace vorak::test
