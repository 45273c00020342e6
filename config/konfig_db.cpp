/*
 * Runs the database page of a configuration dialog: it turns the chosen protocol into a numeric
 * server type, builds the matching SQL and carries out the page's buttons and menu entries.
 * Actions that connect share one test connection: LookupType sets its protocol, the entered fields
 * are copied in, and DisconnectAtEnd closes it however the action ends. Their bodies run inside
 * guarded, which hands exceptions on for reporting. Type 0 is SQLite, 1 MySQL, 3 PostgreSQL and 4
 * to 7 MS SQL, and these numbers steer most branches.
 */
#include "config/konfig_db.h"

#include <QFileInfo>
#include <memory>

#include "database/connection.h"
#include "database/creators.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/indexes.h"
#include "database/integrity.h"
#include "database/queryfactory.h"
#include "foundation/KvUtilK.h"
#include "foundation/dialogs.h"
#include "foundation/guardedrun.h"
#include "ui/colors.h"
#include "ui/uitexts.h"

namespace vorak {

namespace konfigdb {

// Types 6 and 7 count as MS SQL in the other helpers but propose no port here, so
// cboProtocolChange leaves the port hint empty for them.
QString DefaultPort(int listType) {
    switch (listType) {
        case 1: return QStringLiteral("3306");
        case 3: return QStringLiteral("5432");
        case 4: case 5: return QStringLiteral("1433");
        default: return {};
    }
}

QString SystemDatabase(int type) {
    if (type == 1) return QStringLiteral("information_schema");
    if (type == 3) return QStringLiteral("postgres");
    if (type >= 4 && type <= 7) return QStringLiteral("master");
    return {};
}

QString DatabaseListSQL(int type) {
    if (type == 1) return QStringLiteral("SHOW DATABASES");
    if (type == 3) return QStringLiteral("SELECT datname FROM pg_database WHERE datistemplate = false AND datname<>'postgres'");
    if (type >= 4 && type <= 7)
        return QStringLiteral("SELECT name FROM sys.databases WHERE NOT(name IN ('master', 'tempdb', 'model', 'msdb'))");
    return {};
}

QString VersionSQL() { return QStringLiteral("SELECT ID, ParNr, ValText FROM param WHERE ParNr=1"); }

// Only the column is lowered, so the caller must bind a name that is already lower case; a bound
// "Vorak" would find nothing.
QString PgDatabaseLookupSQL() { return QStringLiteral("SELECT datname FROM pg_catalog.pg_database WHERE LOWER(datname)= :N1"); }

// Doubling the closing delimiter keeps it part of the name: for type 4, a]b becomes [a]]b], and
// for type 1, a`b becomes `a``b`. The opening bracket needs no doubling in T-SQL.
QString DatabaseIdent(int type, const QString& name) {
    QString n = name;
    if (type >= 4 && type <= 7) return QLatin1Char('[') + n.replace(QLatin1Char(']'), QLatin1String("]]")) + QLatin1Char(']');
    if (type == 1 || type == 0) return QLatin1Char('`') + n.replace(QLatin1Char('`'), QLatin1String("``")) + QLatin1Char('`');
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Doubles each quote so that it stays inside the literal: it's becomes N'it''s'.
QString TSqlNString(const QString& text) {
    QString t = text;
    return QStringLiteral("N'") + t.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// MySQL and MS SQL test for an existing database within the statement. PostgreSQL has no IF NOT
// EXISTS for CREATE DATABASE, so btnErzeugeDBClick must look the name up first.
QString CreateDatabaseSQL(int type, const QString& name) {
    if (type == 1)
        return QStringLiteral("CREATE DATABASE IF NOT EXISTS ") + DatabaseIdent(1, name) +
               QStringLiteral(" DEFAULT CHARACTER SET utf8 COLLATE utf8_unicode_ci");
    if (type == 3) return QStringLiteral("CREATE DATABASE ") + DatabaseIdent(3, name) + QStringLiteral(" ENCODING 'UTF8'");
    if (type >= 4 && type <= 7)
        return QStringLiteral("IF NOT EXISTS (SELECT name FROM sys.databases WHERE name = ") + TSqlNString(name) +
               QStringLiteral(") CREATE DATABASE ") + DatabaseIdent(type, name) + QStringLiteral(" COLLATE Latin1_General_100_CI_AS_SC");
    return {};
}

}  // namespace konfigdb

namespace {

bool isSqliteText(const QString& protocol) { return protocol.left(6).compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0; }

// Ties the cursor to a scope, so an early return or an exception resets it as well.
struct WaitCursor {
    explicit WaitCursor(TKonfigDbControls& ui) : ui_(ui) { ui_.SetWaitCursor(true); }
    ~WaitCursor() { ui_.SetWaitCursor(false); }
    TKonfigDbControls& ui_;
};

// dbTest is connected only inside one action.
struct DisconnectAtEnd {
    explicit DisconnectAtEnd(TZConnection& c) : c_(c) {}
    ~DisconnectAtEnd() { c_.Disconnect(); }
    TZConnection& c_;
};

// A loaded language list may be shorter than the number asked for: with 160 entries, 153 comes
// from the list, while 161 falls back to the built-in text, whose escapes are expanded here.
QString langText(int n) {
    if (n < slLanguage().size()) return GetLangText(n);
    return ExpandLangEscapes(BuiltInLangText(n));
}

}  // namespace

// The connect hook captures this, so dbTest must not connect any more once the page is gone.
TKonfigDbPage::TKonfigDbPage(TKonfigDbControls& ui, TZConnection& dbTest) : ui_(ui), db_(dbTest) {
    db_.SetClientCodepage(QStringLiteral("utf8"));
    db_.SetAutoEncodeStrings(true);
    db_.SetProtocol(QStringLiteral("mysql-5"));
    db_.SetPort(0);
    db_.SetCatalog(QStringLiteral("vorak"));
    db_.BeforeConnect = [this](TZConnection& c) { dbTestBeforeConnect(c); };
}

template <typename Fn>
void TKonfigDbPage::guarded(Fn&& fn) {
    RunReported(nullptr, std::forward<Fn>(fn));
}

int TKonfigDbPage::ListType() const { return DBProtocolType(ui_.Text(KDb::cboProtocol)); }

// Some callers ignore the result and call this just to set the protocol on dbTest, which has to
// happen before Connect.
int TKonfigDbPage::LookupType() { return CheckProtocoll(ui_.Text(KDb::cboProtocol), db_); }

// Leaves the catalog alone: callers that need one set it afterwards. A port that is empty or no
// number becomes 0 through toInt.
void TKonfigDbPage::setEntered() {
    db_.SetHostName(ui_.Text(KDb::edHost));
    db_.SetPort(ui_.Text(KDb::edPort).toInt());
    db_.SetDatabase(ui_.Text(KDb::edDatabase));
    db_.SetUser(ui_.Text(KDb::edUser));
    db_.SetPassword(ui_.Text(KDb::edPasswort));
    // a server without a password in the dialog: the session's password or the prompt
    ApplySessionLogin(db_);
}

// On failure the caller has to stop; the warning colour stays until edDatabaseChange resets it.
// For SQLite the path must be an existing file, because opening a missing one would normally
// create an empty database and let a connection test pass.
bool TKonfigDbPage::requireDatabase(bool sqliteFile) {
    const QString d = ui_.Text(KDb::edDatabase);
    if (!d.isEmpty() && (!sqliteFile || (FileExistsU8(d) && !QFileInfo(d).isDir()))) return true;
    ui_.SetColor(KDb::edDatabase, clFieldWarning);
    ui_.Focus(KDb::edDatabase);
    return false;
}

void TKonfigDbPage::cboProtocolChange() {
    TraceScope trace(QStringLiteral("TfrmKonfig.cboProtocolChange"));
    const QString p = ui_.Text(KDb::cboProtocol);
    const bool server = !isSqliteText(p);
    for (KDb c : {KDb::edHost, KDb::edPort, KDb::edUser, KDb::edPasswort}) ui_.SetEnabled(c, server);
    const int t = ListType();
    const bool isoBlocks = ui_.ItemIndex(KDb::cboISO9001) > 0 && ui_.Visible(KDb::tabGlobal);
    // For SQLite the button picks a file and is shown regardless of the ISO level. For servers it
    // lists databases, so type 2 and unlisted protocols hide it, and so does an ISO level above 0
    // while the global tab is visible.
    ui_.SetVisible(KDb::spDatabaseOpen, !server || ((t == 1 || (t >= 3 && t <= 7)) && !isoBlocks));
    ui_.SetVisible(KDb::btnErzeugeDB, t >= 1);
    const int left = ui_.Left(KDb::btnErzeugeDB);
    // The function button takes the place of a hidden create button: with left 100 and width 120
    // it sits at 228 while that button shows, else at 100.
    ui_.SetLeft(KDb::spDatabaseFct, ui_.Visible(KDb::btnErzeugeDB) ? left + ui_.Width(KDb::btnErzeugeDB) + 8 : left);
    msg(QString());
    ui_.SetHint(KDb::edPort, QString());
    if (DBProtocolIndex(p) >= 0) {
        const QString port = konfigdb::DefaultPort(t);
        ui_.SetHint(KDb::edPort, port);
        // Only an empty field is filled, so a port the user typed survives a change of protocol;
        // the hint still names the new default.
        if (!port.isEmpty() && ui_.Text(KDb::edPort).isEmpty()) ui_.SetText(KDb::edPort, port);
    }
}

void TKonfigDbPage::cboISO9001Change() {
    TraceScope trace(QStringLiteral("TfrmKonfig.cboISO9001Change"));
    const bool isoBlocks = ui_.ItemIndex(KDb::cboISO9001) > 0 && ui_.Visible(KDb::tabGlobal);
    const bool mysql = ui_.Text(KDb::cboProtocol).left(5).compare(QLatin1String("mysql"), Qt::CaseInsensitive) == 0;
    // cboProtocolChange disables the host field for SQLite, so a disabled host means the button
    // picks a file, which the ISO level does not block.
    ui_.SetVisible(KDb::spDatabaseOpen, !ui_.Enabled(KDb::edHost) || (mysql && !isoBlocks));
}

void TKonfigDbPage::edDatabaseChange() {
    msg(QString());
    ui_.SetColor(KDb::edDatabase, clDefault);
}

void TKonfigDbPage::dbTestBeforeConnect(TZConnection& sender) {
    TraceScope trace(QStringLiteral("TfrmKonfig.dbTestBeforeConnect"));
    // From the main window the shared hook does the preparation; the steps below serve the dialog
    // running alone.
    if (MainWindow) {
        DBBeforeConnect(&sender, LogLevel);
        return;
    }
    sender.SetAutoEncodeStrings(false);
    const QString p = sender.Protocol().toLower();
    const bool sqlite = p.startsWith(QLatin1String("sqlite"));
    if (sender.LibraryLocation().isEmpty()) {
        const QString lib = FirstLoadableClientLibrary(p);
        if (!lib.isEmpty()) {
            sender.SetLibraryLocation(lib);
            if (LogLevel > 0) WriteLog(QStringLiteral("Use LibraryLocation: ") + lib);
        }
    }
    if (sqlite && sender.HostName().trimmed().isEmpty()) sender.SetHostName(QStringLiteral("localhost"));
    if (LogLevel > 0) {
        const QString d = sqlite ? sender.Database()
                                 : sender.HostName() + QLatin1Char(':') + sender.Database() + QLatin1Char(':') +
                                       QString::number(sender.Port());
        WriteLog(QStringLiteral("DB.LibraryLocation: ") + sender.LibraryLocation() + QStringLiteral(" .Protocol: ") +
                 sender.Protocol() + QStringLiteral(" .Database: ") + d);
    }
}

void TKonfigDbPage::spDatabaseOpenClick() {
    guarded([&] {
        TraceScope trace(QStringLiteral("TfrmKonfig.spDatabaseOpenClick"));
        const int t = LookupType();
        if (t < 0 || t == 2) return;
        if (t == 0) {
            msg(QString());
            const QString d = ui_.Text(KDb::edDatabase);
            const std::optional<QString> file = ui_.PickDatabaseFile(QFileInfo(d).path(), d);
            if (file) ui_.SetText(KDb::edDatabase, *file);
            return;
        }
        // Collected outside the inner block, so that the cursor is back to normal and dbTest is
        // closed before the menu opens.
        QStringList names;
        {
            WaitCursor wait(ui_);
            DisconnectAtEnd end(db_);
            try {
                db_.Disconnect();
                LookupType();
                db_.SetHostName(ui_.Text(KDb::edHost));
                db_.SetPort(ui_.Text(KDb::edPort).toInt());
                db_.SetDatabase(konfigdb::SystemDatabase(t));
                db_.SetCatalog(konfigdb::SystemDatabase(t));
                db_.SetUser(ui_.Text(KDb::edUser));
                db_.SetPassword(ui_.Text(KDb::edPasswort));
                db_.Connect();
                std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&db_));
                q->SQL().SetText(konfigdb::DatabaseListSQL(t));
                q->Open();
                for (q->First(); !q->Eof(); q->Next()) names << q->Fields(0)->AsString();
                q->Close();
            } catch (const std::exception&) {
                names.clear();  // the list stays empty; no message
            }
        }
        ui_.ShowDatabaseList(names);
    });
}

void TKonfigDbPage::mnDB(const QString& caption) { ui_.SetText(KDb::edDatabase, caption); }

// The lamp shows how far the test got: cyan when started, yellow once connected, green after the
// version query, red when connecting failed. An error after connecting leaves it yellow, with the
// message set last.
void TKonfigDbPage::btnTestDBClick() {
    guarded([&] {
        TraceScope trace(QStringLiteral("TfrmKonfig.btnTestDBClick"));
        QString d = ui_.Text(KDb::edDatabase).trimmed();
        ui_.SetText(KDb::edDatabase, d);
        const bool sqlite = isSqliteText(ui_.Text(KDb::cboProtocol));
        // On a case-sensitive file system the typed Vorak.db may be missing while vorak.db exists;
        // the field then takes the lower-case path, so later actions use it too. The whole path is
        // lowered, not just the file name.
        if (sqlite && !FileExistsU8(d) && FileExistsU8(d.toLower())) {
            d = d.toLower();
            ui_.SetText(KDb::edDatabase, d);
        }
        if (!requireDatabase(sqlite)) return;
        msg(QString());
        ui_.SetColor(KDb::shTest, clLampStarted);
        ui_.Repaint();
        WaitCursor wait(ui_);
        DisconnectAtEnd end(db_);
        db_.Disconnect();
        LookupType();
        setEntered();
        bool connected = false;
        try {
            msg(QStringLiteral("Connecting..."));
            ui_.Repaint();
            db_.Connect();
            if (sqlite) {
                // opening a file reads nothing yet; a file that is no database fails here
                std::unique_ptr<TZReadOnlyQuery> probe(CreateROQuery(&db_));
                probe->SQL().SetText(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
                probe->Open();
            }
            // Set only after the SQLite probe, so a file that is no database counts as a failed
            // connection.
            connected = true;
            ui_.SetColor(KDb::shTest, clLampConnected);
            // Stands as the result when the version query throws, for instance because the param
            // table does not exist yet.
            msg(QStringLiteral("DB-Connection IO, no tables!"));
            std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&db_));
            q->SQL().SetText(konfigdb::VersionSQL());
            q->Open();
            if (q->IsEmpty())
                msg(QStringLiteral("DB-Version: ERROR!"));
            else
                msg(QStringLiteral("DB-Version: ") + q->FieldByName(QStringLiteral("ValText"))->AsString());
            q->Close();
            db_.Disconnect();
            ui_.SetColor(KDb::shTest, clLampDone);
        } catch (const std::exception& e) {
            db_.Disconnect();
            if (!connected) {
                ui_.SetColor(KDb::shTest, clLampFailed);
                msg(QStringLiteral("Connecting failed!"));
                QString reason = ExceptionMessage(e);
                // Taken from the connection, since ApplySessionLogin may have supplied a password
                // that is not in the dialog. The test for empty matters: QString::replace with an
                // empty search text would insert the mask between all characters.
                const QString pw = db_.Password();
                if (!pw.isEmpty()) reason.replace(pw, QStringLiteral("*****"));
                WriteLog(QStringLiteral("E: ") + reason, 0, clLogError);
            }
        }
    });
}

void TKonfigDbPage::btnErzeugeDBClick() {
    guarded([&] {
        TraceScope trace(QStringLiteral("TfrmKonfig.btnErzeugeDBClick"));
        msg(QString());
        db_.Disconnect();
        const int t = LookupType();
        if (t < 1) return;
        // The lower-case name goes back into the field, so later connections use the spelling that
        // was created; the PostgreSQL lookup relies on it too.
        const QString name = ui_.Text(KDb::edDatabase).trimmed().toLower();
        ui_.SetText(KDb::edDatabase, name);
        if (!requireDatabase(false)) return;
        WaitCursor wait(ui_);
        DisconnectAtEnd end(db_);
        const QString host = ui_.Text(KDb::edHost);
        WriteLog(QStringLiteral("----"));
        WriteLog(QStringLiteral("Start create Database and tables ") + host + QLatin1Char('.') + name);
        db_.SetHostName(host);
        db_.SetPort(ui_.Text(KDb::edPort).toInt());
        db_.SetUser(ui_.Text(KDb::edUser));
        db_.SetPassword(ui_.Text(KDb::edPasswort));
        db_.SetDatabase(QString());
        db_.SetCatalog(name);
        // Declared after end, so on an early return or an exception the query is destroyed before
        // its connection is closed.
        auto q = std::make_unique<TZQuery>();
        q->SetConnection(&db_);
        if (MainWindow) q->BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
        const QString system = konfigdb::SystemDatabase(t);
        QString statement;
        // PostgreSQL needs its own lookup, made while connected to the system database. If the
        // name is found, statement stays empty and the flow goes straight on to the tables, so an
        // existing database is no error.
        if (t == 3) {
            db_.SetDatabase(system);
            db_.SetCatalog(system);
            db_.Connect();
            q->SQL().SetText(konfigdb::PgDatabaseLookupSQL());
            q->ParamByName(QStringLiteral("N1"))->SetAsString(name);
            q->Open();
            const bool exists = !q->IsEmpty();
            q->Close();
            if (!exists) statement = konfigdb::CreateDatabaseSQL(t, name);
        } else {
            statement = konfigdb::CreateDatabaseSQL(t, name);
        }
        if (!statement.isEmpty()) {
            try {
                db_.SetDatabase(system);
                db_.SetCatalog(system);
                db_.Connect();
                ExecQuerySQL(*q, statement);
            } catch (const std::exception& e) {
                TraceRaise(&e, QStringLiteral("Cannot create the Database \"") + host + QLatin1Char('.') + name + QLatin1Char('"'));
                msg(QStringLiteral("ERROR!"));
                return;
            }
        }
        db_.Disconnect();
        db_.SetDatabase(name);
        db_.SetCatalog(name);
        // the tables take a while; the outcome replaces this text
        msg(QStringLiteral("..."));
        ui_.Repaint();
        try {
            db_.Connect();
            CreateTables2(*q, t, true);
        } catch (...) {
            // The page gets its short text first; the exception then goes on to guarded, and the
            // success lines below are skipped.
            msg(QStringLiteral("ERROR!"));
            throw;
        }
        q.reset();
        db_.Disconnect();
        msg(QStringLiteral("Database and tables are\r\nsuccessfully created."));
        WriteLog(QStringLiteral("Database and tables successfully created ") + host + QLatin1Char('.') + name, 0, clLogSuccess);
    });
}

// Returns with dbTest connected, so callers declare their DisconnectAtEnd beforehand, which also
// covers a Connect that throws. It does not disconnect first and counts on the previous action
// having done so. SQLite gets no catalog.
int TKonfigDbPage::setUpTestConnection() {
    msg(QString());
    const int t = LookupType();
    setEntered();
    db_.SetCatalog(t != 0 ? ui_.Text(KDb::edDatabase).toLower() : QString());
    db_.Connect();
    return t;
}

bool TKonfigDbPage::confirm(KDb entry, int text) {
    return Dialogs::instance().yesNo(ui_.Text(entry), langText(text));
}

void TKonfigDbPage::spDatabaseFctClick() {
    if (!MainWindow || !ui_.Enabled(KDb::spDatabaseFct)) return;
    ui_.ShowMaintenanceMenu();
}

// Fits the entries to the protocol: the designer export for type 1, the field check for types 4 to
// 7. mnMsSQLFeldClick hands its type on without testing it, so the range is kept here.
void TKonfigDbPage::popDBFctPopup() {
    guarded([&] {
        TraceScope trace(QStringLiteral("TfrmKonfig.popDBFctPopup"));
        db_.Disconnect();
        const int t = LookupType();
        ui_.SetVisible(KDb::mnMyDesigner, t == 1);
        ui_.SetVisible(KDb::mnMsSQLFeld, t >= 4 && t <= 7);
    });
}

void TKonfigDbPage::runCheck(const CheckRun& run) {
    guarded([&] {
        TraceScope trace(QLatin1String(run.trace));
        if (!MainWindow || !confirm(run.entry, run.question)) return;
        DisconnectAtEnd end(db_);
        const int t = setUpTestConnection();
        // The check runs on the main connection, so it needs the main window. Connecting dbTest
        // beforehand yields the type and ends the action with an error when the entered login does
        // not work.
        std::unique_ptr<TZQuery> q(CreateQuery(&DB()));
        WriteLog(QStringLiteral("----"));
        // The check returns true when it found nothing to mend; false selects the run's own text.
        // The log then reads, for example, " Check integrity -> IO".
        const QString result = QLatin1String(run.check(*q, t) ? "IO" : run.fixed);
        WriteLog(QStringLiteral(" Check %1 -> %2").arg(QLatin1String(run.what), result));
        msg(result);
    });
}

void TKonfigDbPage::mnCheckClick() {
    // The lambda captures nothing, so it converts to the plain function pointer in CheckRun; a
    // capture would not compile.
    runCheck({"TfrmKonfig.mnCheckClick", KDb::mnCheck, 153, "integrity",
              "Errors are fixed, please close and reopen Vorak",
              [](TZQuery& q, int t) { return CheckIntegrity(q, t); }});
}

void TKonfigDbPage::mnCheckFotoClick() {
    runCheck({"TfrmKonfig.mnCheckFotoClick", KDb::mnCheckFoto, 161, "fotos", "some not used fotos are deleted.",
              CheckFotos});
}

void TKonfigDbPage::mnVaccuumDBClick() {
    guarded([&] {
        TraceScope trace(QStringLiteral("TfrmKonfig.mnVaccuumDBClick"));
        if (!MainWindow || !confirm(KDb::mnVaccuumDB, 162)) return;
        DisconnectAtEnd end(db_);
        const int t = setUpTestConnection();
        std::unique_ptr<TZQuery> q(CreateQuery(&DB()));
        WriteLog(QStringLiteral("----"));
        WriteLog(QStringLiteral(" Vacuum DB Start"));
        // An exception here skips the finish line, so a start line without one in the log marks a
        // run that failed.
        VaccumDB(*q, t);
        q.reset();
        WriteLog(QStringLiteral(" Vacuum DB Finish."));
    });
}

void TKonfigDbPage::mnForeignKeyClick() {
    guarded([&] {
        TraceScope trace(QStringLiteral("TfrmKonfig.mnForeignKeyClick"));
        DisconnectAtEnd end(db_);
        const int t = setUpTestConnection();
        // Unlike the checks, this works on the entered database through dbTest, so it needs
        // neither the main window nor DB().
        std::unique_ptr<TZQuery> q(CreateQuery(&db_));
        WriteLog(QStringLiteral("----"));
        CreateAllForeignKeys(*q, t);
    });
}

void TKonfigDbPage::mnMsSQLFeldClick() {
    guarded([&] {
        TraceScope trace(QStringLiteral("TfrmKonfig.mnMsSQLFeldClick"));
        DisconnectAtEnd end(db_);
        const int t = setUpTestConnection();
        std::unique_ptr<TZQuery> q(CreateQuery(&db_));
        CheckMsSQLFields(*q, t);
    });
}

void TKonfigDbPage::mnMyDesignerClick() {
    guarded([&] {
        TraceScope trace(QStringLiteral("TfrmKonfig.mnMyDesignerClick"));
        if (!MainWindow) return;
        db_.Disconnect();
        const int t = LookupType();
        if (t != 1) return;
        const QString name = ui_.Text(KDb::edDatabase).trimmed().toLower();
        ui_.SetText(KDb::edDatabase, name);
        if (!requireDatabase(false)) return;
        WaitCursor wait(ui_);
        DisconnectAtEnd end(db_);
        const QString host = ui_.Text(KDb::edHost);
        WriteLog(QStringLiteral("----"));
        WriteLog(QStringLiteral("Create phpMyAdmin table design: ") + host + QLatin1Char('.') + name);
        setEntered();
        db_.SetCatalog(name);
        auto q = std::make_unique<TZQuery>();
        q->SetConnection(&db_);
        // Set without the MainWindow test of btnErzeugeDBClick, since this handler has already
        // returned when there is no main window.
        q->BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
        // a query here does not open its connection by itself
        db_.Connect();
        ExportDesignerCoords(*q, t);
    });
}

}  // namespace vorak
