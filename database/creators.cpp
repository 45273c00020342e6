/*
 * Creates the schema from neutral table definitions, which are rewritten for the target database
 * and then executed, and also compacts databases and fills phpMyAdmin's designer tables.
 * CreateTables checks an SQLite database for an existing schema and wraps CreateTables2 in one
 * transaction. CreateTables2 runs the table creators in a fixed order, followed by indexes,
 * foreign keys and the version row. The creators share one query, whose SQL text is overwritten at
 * each step, and one process-wide hook that runs before each table. CreateTables also sets the
 * global quoting and schema variables, so these stay changed after it returns.
 */
#include "database/creators.h"

#include <QUuid>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dblog.h"
#include "database/dbtypes.h"
#include "database/dialect.h"
#include "database/indexes.h"
#include "database/queryfactory.h"
#include "database/tabledefs.h"
#include "foundation/clock.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

// Keeps the hook in a function-local static, built at first use. It is returned by reference so
// that SetCreatorHook can assign through it.
std::function<void(const QString&)>& creatorHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}

// Creation order of the full creation; mp3 goes between kostenpos and storeuser.
const char* const kCreationOrder[] = {"adr",        "bauteil",        "bauteiladr",  "bauteilkiste",  "bauteilverwandt",
                                      "bauteilvariante", "bauteilbewegung", "bestellen", "gehause",     "foto",
                                      "kiste",      "tree_typ",       "param",       "doku",          "projekt",
                                      "projektpos", "projektversion", "projektdoku", "projekteinzel", "historie",
                                      "opl",        "wissen",         "translate",   "kosten",        "kostenpos"};

// Names CreateOneTable accepts: the 25 of kCreationOrder plus storeuser, storeteile and mp3. The
// order has no effect here. A new table needs an entry in this list too, or CreateOneTable returns
// without creating it.
const char* const kOneTableNames[] = {"adr",       "bauteil",  "bauteiladr", "bauteilkiste",  "bauteilverwandt",
                                      "bauteilvariante", "bauteilbewegung", "bestellen", "gehause", "foto",
                                      "kiste",     "tree_typ", "param",      "doku",          "projekt",
                                      "projektpos", "projektdoku", "projekteinzel", "projektversion", "historie",
                                      "opl",       "wissen",   "translate",  "kosten",        "kostenpos",
                                      "storeuser", "storeteile", "mp3"};

// Issues one CreateIndex per definition listed for the table; the table must exist by then.
void createIndexes(TZQuery& q, const QString& table, int type) {
    for (const IndexDef& d : TableIndexes(table))
        CreateIndex(q, table, QString::fromLatin1(d.column), type, d.unique, QString::fromLatin1(d.column2));
}

// Rewrites and executes one definition; true when it was executed.
bool createFromDefinition(TZQuery& q, const QString& table, int type) {
    // The table must have a definition, as the result of FindTableDef is dereferenced directly.
    // The neutral text goes into the query first because the rewrite works on the query's own SQL.
    q.SQL().SetText(NeutralCreateSQL(*FindTableDef(table)));
    if (!ChgQueryCreateSQL(q, table, type)) return false;
    ExecQuerySQL(q);
    return true;
}

// Writes the schema version into the param row with ParNr 1. An existing row is edited and a
// missing one appended, so a second run updates the row instead of adding another.
void writeVersionRow(TZQuery& q) {
    dblog::Write(QStringLiteral("Set database version."));
    q.SQL().SetText(QStringLiteral("SELECT * FROM param WHERE ParNr=1"));
    q.Open();
    if (q.IsEmpty())
        q.Append();
    else
        q.Edit();
    // Taken once so that AendDatum and IDGUIDT describe the same moment.
    const QDateTime now = Clock::instance().now();
    q.FieldByName(QStringLiteral("ParNr"))->SetAsInteger(1);
    q.FieldByName(QStringLiteral("ParName"))->SetAsString(QStringLiteral("DB-Version"));
    q.FieldByName(QStringLiteral("ValText"))->SetAsString(CurrentSchemaVersion());
    q.FieldByName(QStringLiteral("AendDatum"))->SetAsDateTime(now);
    if (!q.BeforePost) {
        // Without the program's before-post handler the row still gets its identity.
        TField* guid = q.FieldByName(QStringLiteral("IDGUID"));
        // An edited row keeps the GUID it has; a new one is made when the field is null or empty,
        // in braces and upper case.
        if (guid->IsNull() || guid->AsString().isEmpty())
            guid->SetAsString(QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
        q.FieldByName(QStringLiteral("IDGUIDT"))->SetAsFloat(DateTimeToDayNumber(now));
    }
    q.Post();
    q.Close();
}

}  // namespace

QString CurrentSchemaVersion() { return QStringLiteral("V4.2.23A04"); }

// The lines form one statement and must be sent together: the semicolons inside the $$ body do not
// end it. The quoted names keep their case in PostgreSQL, so callers must write "IF" in quotes.
// "IF"(true, 2, 3) gives 2, and a null condition takes the ELSE branch and gives 3.
QStringList PgIfFunctionLines() {
    return {QStringLiteral("CREATE OR REPLACE FUNCTION \"IF\"(IN b boolean, IN \"fTrue\" double precision, IN \"fFalse\" "
                           "double precision) RETURNS double precision AS $$"),
            QStringLiteral("BEGIN"),
            QStringLiteral("  IF (b) THEN"),
            QStringLiteral("    RETURN \"fTrue\";"),
            QStringLiteral("  ELSE"),
            QStringLiteral("    RETURN \"fFalse\";"),
            QStringLiteral("  END IF;"),
            QStringLiteral("END;"),
            QStringLiteral("$$ LANGUAGE plpgsql;")};
}

// Replaces the hook for the whole process; an empty function switches it off, as the creators test
// it before calling.
void SetCreatorHook(std::function<void(const QString&)> hook) { creatorHook() = std::move(hook); }

// The SQL text, the parameters and the other handlers are not taken over, so the caller sets the
// SQL before opening the clone.
TZQuery* CloneQuery(TZQuery& q) {
    auto* c = new TZQuery(q.parent());
    c->SetConnection(q.Connection());
    c->BeforeOpen = q.BeforeOpen;
    c->BeforePost = q.BeforePost;
    return c;
}

// The lower-case name is used for the hook, the log, the definition and the indexes. The hook
// comes first, so when it throws nothing of this table has been created.
void CreateTable(TZQuery& q, const QString& table, int type) {
    const QString name = table.toLower();
    if (creatorHook()) creatorHook()(name);
    dblog::Write(QStringLiteral("Create Table \"") + name + QLatin1Char('"'));
    // Without an executed CREATE there is no table to index, so the index step is left out too.
    if (!createFromDefinition(q, name, type)) return;
    // Writes a log line and nothing else; the indexes come from createIndexes below.
    if (name == QLatin1String("adr")) dblog::Write(QStringLiteral("CreateIndex (adr,ID_ID_Bezeichnung)"));
    createIndexes(q, name, type);
}

// Works through its own query, so the SQL text of a caller's query stays as it was. Unlike
// CreateTable it writes no "Create Table" line itself.
void CreateTableMP3(TZConnection& conn, int type) {
    if (creatorHook()) creatorHook()(QStringLiteral("mp3"));
    std::unique_ptr<TZQuery> q(CreateQuery(&conn));
    // Firebird needs no generator and trigger: the key column is an identity column.
    if (createFromDefinition(*q, QStringLiteral("mp3"), type)) createIndexes(*q, QStringLiteral("mp3"), type);
}

// Opens no transaction: after an error, the caller decides what becomes of the tables already
// made. With mp3Option the query must have a connection, since it is dereferenced for
// CreateTableMP3.
void CreateTables2(TZQuery& q, int type, bool reconnect, bool mp3Option) {
    TraceScope trace(QStringLiteral("CreateTables2"));
    for (const char* t : kCreationOrder) CreateTable(q, QString::fromLatin1(t), type);
    if (mp3Option) CreateTableMP3(*q.Connection(), type);
    CreateTable(q, QStringLiteral("storeuser"), type);
    CreateTable(q, QStringLiteral("storeteile"), type);
    if (type == dbtPostgreSQL) {
        dblog::Write(QStringLiteral("Create Function (IF)"));
        // Joined with line feeds and sent as one statement, because the function body cannot be
        // split at its semicolons.
        ExecQuerySQL(q, PgIfFunctionLines().join(QLatin1Char('\n')));
    }
    if (type == dbtMySQL && reconnect && q.Connection()) {
        q.Connection()->Disconnect();
        q.Connection()->Connect();
    }
    // A new database gets the indexes an upgraded one has, before the keys (MySQL would
    // otherwise find the keys' own indexes and skip the listed ones).
    CreateAllIndex(q, type);
    CreateExtraIndexes(q.Connection() ? *q.Connection() : DB(), type);
    CreateAllForeignKeys(q, type);
    // Comes last, so the version is written after the steps before it have run without throwing.
    // It needs the param table from the loop above.
    writeVersionRow(q);
}

void CreateTables(TZConnection& conn, int type, bool mp3Option) {
    if (type != dbtSQLite) return;
    TraceScope trace(QStringLiteral("CreateTables"));
    // These globals must be set before the first SQL is built. They keep pointing at conn and at
    // backtick quoting after the return, so conn has to outlive their use.
    SchemaConnection = &conn;
    SchemaDBType = 0;
    QuoteOpen = QStringLiteral("`");
    QuoteClose = QStringLiteral("`");
    // A connection that is already open is used as it is, but it is closed at the end all the
    // same.
    if (!conn.Connected()) conn.Connect();
    std::unique_ptr<TZQuery> q(CreateQuery(&conn));
    // The table bauteil marks an existing schema; the database is then left unchanged.
    if (TableExists(*q, QStringLiteral("bauteil"), dbtSQLite)) {
        // The query is freed before its connection closes; the other two exits keep the same
        // order.
        q.reset();
        conn.Disconnect();
        return;
    }
    conn.BeginExclusive();
    try {
        CreateTables2(*q, dbtSQLite, false, mp3Option);
        conn.Commit();
    } catch (...) {
        // Nothing of a failed creation stays: no half schema, no open transaction.
        try {
            // The transaction may have ended before the error arrived, hence the test. An error of
            // the rollback itself is swallowed so that the rethrow below passes on the original
            // one.
            if (conn.InTransaction()) conn.Rollback();
        } catch (...) {
        }
        q.reset();
        conn.Disconnect();
        throw;
    }
    q.reset();
    conn.Disconnect();
}

// Passes on the spelling of the list, not the caller's: "Bauteil" creates bauteil, and "MP3" goes
// to CreateTableMP3.
void CreateOneTable(TZQuery& q, const QString& table, int type) {
    TraceScope trace(QStringLiteral("CreateOneTable"));
    for (const char* t : kOneTableNames) {
        if (table.compare(QLatin1String(t), Qt::CaseInsensitive) != 0) continue;
        if (qstrcmp(t, "mp3") == 0)
            CreateTableMP3(*q.Connection(), type);
        else
            CreateTable(q, QString::fromLatin1(t), type);
        return;
    }
}

void VaccumDB(TZQuery& q, int type) {
    TraceScope trace(QStringLiteral("VaccumDB"));
    dblog::Write(QStringLiteral("VaccumDB"));
    // VACUUM cannot run inside a transaction on either engine, so the caller must have none open.
    if (type == dbtSQLite || type == dbtPostgreSQL) {
        ExecQuerySQL(q, QStringLiteral("VACUUM"));
    } else if (type == dbtMySQL) {
        // The names are collected through a second query and the list is closed before the first
        // OPTIMIZE runs, so no result is being read while the tables are rebuilt.
        std::unique_ptr<TZReadOnlyQuery> list(CreateROQuery(q.Connection()));
        list->SQL().SetText(QStringLiteral("SHOW TABLES"));
        list->Open();
        QStringList tables;
        for (list->First(); !list->Eof(); list->Next()) tables << list->Fields(0)->AsString().toLower();
        list->Close();
        // Relies on QuoteOpen and QuoteClose being set for MySQL.
        for (const QString& t : tables) ExecQuerySQL(q, QStringLiteral("OPTIMIZE TABLE ") + QuoteOpen + t + QuoteClose);
    }
}

// Holds one entry for each of the 28 names in kOneTableNames, mp3 included even if that table was
// not created. The list is built once and the reference stays valid.
const std::vector<DesignerCoord>& DesignerCoords() {
    static const std::vector<DesignerCoord> coords = {
        {"adr", 1160, 20},          {"bauteil", 270, 20},       {"bauteiladr", 690, 300},    {"bauteilbewegung", 690, 670},
        {"bauteilkiste", 480, 300}, {"bauteilvariante", 270, 310}, {"bauteilverwandt", 480, 870}, {"bestellen", 920, 20},
        {"doku", 3070, 20},         {"foto", 1800, 730},        {"gehause", 50, 250},        {"historie", 1800, 60},
        {"kiste", 50, 640},         {"kosten", 2640, 60},       {"kostenpos", 2640, 490},    {"mp3", 3720, 20},
        {"opl", 2430, 60},          {"param", 3290, 370},       {"projekt", 1380, 20},       {"projektdoku", 2220, 60},
        {"projekteinzel", 2860, 20}, {"projektpos", 1590, 60},  {"projektversion", 2010, 60}, {"storeteile", 3500, 370},
        {"storeuser", 3500, 20},    {"translate", 3290, 630},   {"tree_typ", 50, 20},        {"wissen", 3290, 20}};
    return coords;
}

namespace {

// The page of the database: the one listed for it, else 1 in an empty list, else the
// highest + 1. found tells whether a row with that number exists.
int designerPage(TZQuery& pages, const QString& dbName, bool* found) {
    // Ascending order is needed twice: the lowest page of this database wins, and the last number
    // is the highest.
    pages.SQL().SetText(QStringLiteral("SELECT * FROM pma__pdf_pages ORDER BY page_nr"));
    pages.Open();
    int page = 1;
    QList<int> numbers;
    bool listed = false;
    for (pages.First(); !pages.Eof(); pages.Next()) {
        const int nr = pages.FieldByName(QStringLiteral("page_nr"))->AsInteger();
        numbers << nr;
        // Compared without case because ExportDesignerCoords stores the name in lower case.
        if (!listed && pages.FieldByName(QStringLiteral("db_name"))->AsString().compare(dbName, Qt::CaseInsensitive) == 0) {
            page = nr;
            listed = true;
        }
    }
    pages.Close();
    // With pages 1, 2 and 5 and none for this database the result is 6 and found is false; an
    // empty list leaves 1.
    if (!listed && !numbers.isEmpty()) page = numbers.last() + 1;
    *found = numbers.contains(page);
    return page;
}

}  // namespace

void ExportDesignerCoords(TZQuery& q, int type, const QString& designerDb) {
    if (type != dbtMySQL) return;
    TraceScope trace(QStringLiteral("ExportDesignerCoords"));
    // A query without a connection falls back to the main one for the login data.
    TZConnection* own = q.Connection() ? q.Connection() : &DB();
    bool exists = false;
    q.SQL().SetText(QStringLiteral("SHOW DATABASES"));
    q.Open();
    // Stops at the first exact match; upper and lower case count here.
    for (q.First(); !q.Eof() && !exists; q.Next()) exists = q.Fields(0)->AsString() == designerDb;
    q.Close();
    if (!exists) {
        dblog::Write(QStringLiteral("W: phpMyAdmin not exists in the database"), 0, clLogNote);
        return;
    }
    // Declared in this order, the query goes before its connection on every path.
    auto conn = std::make_unique<TZConnection>(QStringLiteral("designer_") + QUuid::createUuid().toString(QUuid::Id128));
    // Same server and login, other database. The login prompt is not copied, so a password typed
    // at login is reused without asking again.
    conn->SetProtocol(own->Protocol());
    conn->SetUserTypeIndex(own->UserTypeIndex());
    conn->SetHostName(own->HostName());
    conn->SetPort(own->Port());
    conn->SetUser(own->User());
    conn->SetPassword(own->Password());
    conn->SetClientCodepage(own->ClientCodepage());
    conn->SetLibraryLocation(own->LibraryLocation());
    conn->BeforeConnect = own->BeforeConnect;
    conn->SetDatabase(designerDb);
    conn->Connect();
    std::unique_ptr<TZQuery> d(CreateQuery(conn.get()));
    // A configuration database without these two tables is left alone, without a log entry.
    if (!TableExists(*d, QStringLiteral("pma__pdf_pages"), dbtMySQL) || !TableExists(*d, QStringLiteral("pma__table_coords"), dbtMySQL)) return;
    const QString dbName = own->Database();
    bool found = false;
    const int page = designerPage(*d, dbName, &found);
    if (!found) {
        d->SQL().SetText(QStringLiteral("INSERT INTO pma__pdf_pages (db_name, page_nr, page_descr) VALUES (:db, :pg, :descr)"));
        d->ParamByName(QStringLiteral("db"))->SetAsString(dbName.toLower());
        d->ParamByName(QStringLiteral("pg"))->SetAsInteger(page);
        d->ParamByName(QStringLiteral("descr"))->SetAsString(QStringLiteral("Vorak Tables"));
        d->ExecSQL();
    }
    // Old positions are removed first, so repeating the export replaces them. The DELETE and the
    // INSERT bind the same spelling of dbName, so the rows of an earlier run are found.
    d->SQL().SetText(QStringLiteral("DELETE FROM pma__table_coords\nWHERE pdf_page_number=") + QString::number(page) +
                     QStringLiteral("\n AND db_name= :db "));
    d->ParamByName(QStringLiteral("db"))->SetAsString(dbName);
    d->ExecSQL();
    QStringList lines{QStringLiteral("INSERT INTO `pma__table_coords` (`db_name`, `table_name`, `pdf_page_number`, `x`, `y`) VALUES")};
    // Builds one INSERT with a row per table, the first being ( :db , 'adr', :pg , 1160, 20). Each
    // row but the last ends in a comma, the last in a semicolon. The repeated :db and :pg are set
    // once by name below.
    const auto& coords = DesignerCoords();
    for (size_t i = 0; i < coords.size(); ++i)
        lines << QStringLiteral("( :db , '") + QLatin1String(coords[i].table) + QStringLiteral("', :pg , ") + QString::number(coords[i].x) +
                     QStringLiteral(", ") + QString::number(coords[i].y) + (i + 1 < coords.size() ? QStringLiteral("), ") : QStringLiteral("); "));
    d->SQL().SetText(lines.join(QLatin1Char('\n')));
    d->ParamByName(QStringLiteral("db"))->SetAsString(dbName);
    d->ParamByName(QStringLiteral("pg"))->SetAsInteger(page);
    d->ExecSQL();
    dblog::Write(QStringLiteral("PhpMyAdmin: designer infos created."));
}

}  // namespace vorak
