#pragma once
// Database types, protocols and connection set-up.
//
//   int t = CheckProtocoll("postgresql-9", DB());      // 3; DB gets protocol and code page
//   ResolveStartupProtocol(configuredText, DB());      // sets DataBaseTypeIndex, QuoteChar
//   DB().BeforeConnect = [](TZConnection& c) { DBBeforeConnect(&c); };
//
// Type index: 0 SQLite, 1 MySQL, 2 Firebird, 3 PostgreSQL, 4 MsSQL, 5 FreeTDS MsSQL,
// 6 Sybase, 7 Sybase MsSQL.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vorak {

class TZConnection;

struct NamedNumber {
    QString name;
    int number;
};

const QStringList& DBTypeNames();               // eight display names, position = type
const std::vector<NamedNumber>& DBProtocols();  // nine protocol names with their types
const std::vector<NamedNumber>& DBCodePages();  // eight code pages with their types
int DBProtocolIndex(const QString& protocol);   // position in DBProtocols ignoring case, -1
int DBProtocolType(const QString& protocol);    // type of a listed protocol, -1 when not listed
QString DBCodePage(int type);                   // first code page of the type, "" none

enum class SqlHighlight { sqlSQLite, sqlMySQL, sqlStandard, sqlPostgres, sqlMSSQL2K, sqlSybase };
SqlHighlight HighlightForType(int type);

// Process-wide state of the main database.
extern int DataBaseTypeIndex;  // 0 until start-up resolved the protocol
extern QString QuoteChar;      // identifier quote of the main database (backtick at start)

// Module state of the schema code (start values as set by ResetSchemaState).
extern TZConnection* SchemaConnection;
extern int SchemaDBType;
extern QString QuoteOpen;
extern QString QuoteClose;
extern int PendingHelpContext;
extern bool UpdateRunning;
extern bool SavedLogToFile;
extern int UpdateLogLine;
void ResetSchemaState();

// Type index of a protocol text, or -1; sets the connection's protocol and code page.
int CheckProtocoll(QString protocol, TZConnection& conn);

// Start-up resolution of the configured [DB] Protocol: DataBaseTypeIndex, QuoteChar, the
// user-defined note and (debugMode ≥ 1) the code page line. Returns the highlighting.
SqlHighlight ResolveStartupProtocol(const QString& protocolText, TZConnection& db, int debugMode);

// [DB] LibraryLocation from the configuration ("!" = without load test).
void ApplyLibraryLocation(const QString& configured, TZConnection& db, int debugMode);

// Library loader seam (tests install fake loadable names).
using LibraryProbe = std::function<bool(const QString& name)>;
void SetLibraryProbe(LibraryProbe probe);  // empty = CanLoadLibrary
bool ProbeLibrary(const QString& name);
// Client libraries tried, in order, for a protocol with no library set: "libsqlite3.so.0"
// for SQLite; for MySQL/MariaDB the four plain names, then for N = 30 down to 15
// "libmysqlclient.so.N" and "libmariadbclient.so.N"; none for the others.
QStringList ClientLibraryCandidates(const QString& protocol);
// The first candidate ProbeLibrary can load; empty when none.
QString FirstLoadableClientLibrary(const QString& protocol);

// Before-connect handler of DB and DBExp: client library choice, SQLite host, log line.
// Qt's SQL plugins link their client library themselves, so the location is computed and
// logged only.
void DBBeforeConnect(TZConnection* sender, int debugMode);

// Login prompt of DB: the user name and the masked password through the dialog seam, with
// the server's refusal of the previous try. Returns false when cancelled; the connect attempt
// then stops (the main window stays open). The password is never logged.
bool DBLogin(QString& user, QString& password, const QString& refusal = {});
// Binds DBLogin as the login event of a connection opened with the main settings.
void BindLogin(TZConnection& conn);
// A server connection without a password: the password typed for DB in this session when
// protocol, host, port and user are DB's, else the login prompt (bound to DBLogin). A
// connection with a password or an SQLite one gets no prompt.
void ApplySessionLogin(TZConnection& conn);

// SQL monitor line: "SqlMon: " + text (time stamp of 20 characters removed) via kind 0.
void zMonLogTrace(const QString& monitorText);
// SQL monitor on a connection: every statement text (never bound values) goes to
// zMonLogTrace with a time stamp. Returns the listener id.
int AttachSqlMonitor(TZConnection& conn);
// The one mask of secrets in text that is logged or shown: string literals of statements
// touching secret settings or password columns, every registered secret (API keys, client
// ids and secrets, tokens, proxy passwords; also percent-encoded) and the values of the query
// keys "apiKey" and "callInfo.apiKey" become "*****".
QString MaskSecrets(const QString& text);
void RegisterSecret(const QString& secret);  // from 4 characters on

// What the database code needs of the main window until it exists.
struct MainWindowHooks {
    std::function<void()> redraw;            // login confirmed
    std::function<void()> processMessages;   // pending window messages
    std::function<bool()> sqlMonitorActive;  // SQL monitor exists and is active
    std::function<QString(int)> langText;    // UI text by number (default German)
};
MainWindowHooks& MainWindow();

}  // namespace vorak
