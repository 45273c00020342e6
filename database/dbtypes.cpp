/*
 * Turns a protocol text into a type index and prepares connections for it: protocol, code page,
 * client library and login. ResolveStartupProtocol runs CheckProtocoll and keeps the outcome in
 * the process-wide DataBaseTypeIndex and QuoteChar. ApplyLibraryLocation has to run before
 * DBBeforeConnect, because an empty library location is what makes the latter search the
 * candidates. Statements caught by the SQL monitor pass through MaskSecrets on their way to dblog;
 * the list of registered secrets it reads is shared behind one mutex.
 */
#include "database/dbtypes.h"

#include <QMutex>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

#include "database/connection.h"
#include "database/dblog.h"
#include "foundation/KvUtilK.h"
#include "foundation/clock.h"
#include "foundation/dialogs.h"
#include "foundation/paths.h"
#include "foundation/uErrMessages.h"

namespace vorak {

int DataBaseTypeIndex = 0;
QString QuoteChar = QStringLiteral("`");

TZConnection* SchemaConnection = nullptr;
int SchemaDBType = 0;
QString QuoteOpen = QStringLiteral("`");
QString QuoteClose = QStringLiteral("`");
int PendingHelpContext = 0;
bool UpdateRunning = false;
bool SavedLogToFile = false;
int UpdateLogLine = -1;

// Puts the schema state back to its start values. The connection pointer is only dropped, neither
// closed nor deleted. DataBaseTypeIndex and QuoteChar belong to the main database and stay as they
// are.
void ResetSchemaState() {
    SchemaConnection = nullptr;
    SchemaDBType = 0;
    QuoteOpen = QStringLiteral("`");
    QuoteClose = QStringLiteral("`");
    PendingHelpContext = 0;
    UpdateRunning = false;
    SavedLogToFile = false;
    UpdateLogLine = -1;
}

const QStringList& DBTypeNames() {
    static const QStringList names = {QStringLiteral("SQLite"),     QStringLiteral("MySQL"),
                                      QStringLiteral("Firebird"),   QStringLiteral("PostgreSQL"),
                                      QStringLiteral("MsSQL"),      QStringLiteral("FreeTDS MsSQL"),
                                      QStringLiteral("Sybase"),     QStringLiteral("Sybase MsSQL")};
    return names;
}

const std::vector<NamedNumber>& DBProtocols() {
    // Several names lead to one type, such as "mysql" and "MariaDB-10" to 1. Types 2, 4, 6 and 7
    // have no name here and can come only from a user-defined text.
    static const std::vector<NamedNumber> p = {
        {QStringLiteral("sqlite"), 0},       {QStringLiteral("sqlite-3"), 0},     {QStringLiteral("mysql"), 1},
        {QStringLiteral("mysql-5"), 1},      {QStringLiteral("mysqld-5"), 1},     {QStringLiteral("MariaDB-10"), 1},
        {QStringLiteral("postgresql"), 3},   {QStringLiteral("postgresql-9"), 3}, {QStringLiteral("FreeTDS_MsSQL>=2005"), 5}};
    return p;
}

const std::vector<NamedNumber>& DBCodePages() {
    static const std::vector<NamedNumber> c = {{QStringLiteral("UTF-8"), 0}, {QStringLiteral("utf8"), 1},
                                               {QStringLiteral("UTF8"), 2},  {QStringLiteral("UTF8"), 3},
                                               {QStringLiteral("UTF-8"), 4}, {QStringLiteral("UTF-8"), 5},
                                               {QStringLiteral("UTF-8"), 6}, {QStringLiteral("UTF-8"), 7}};
    return c;
}

int DBProtocolIndex(const QString& protocol) {
    const auto& p = DBProtocols();
    for (std::size_t i = 0; i < p.size(); ++i)
        if (p[i].name.compare(protocol, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

int DBProtocolType(const QString& protocol) {
    const int i = DBProtocolIndex(protocol);
    return i < 0 ? -1 : DBProtocols()[i].number;
}

QString DBCodePage(int type) {
    for (const auto& c : DBCodePages())
        if (c.number == type) return c.name;
    return {};
}

SqlHighlight HighlightForType(int type) {
    switch (type) {
        case 0: return SqlHighlight::sqlSQLite;
        case 1: return SqlHighlight::sqlMySQL;
        case 3: return SqlHighlight::sqlPostgres;
        case 4: case 5: return SqlHighlight::sqlMSSQL2K;
        case 6: case 7: return SqlHighlight::sqlSybase;
        default: return SqlHighlight::sqlStandard;
    }
}

namespace {
// Identifier quote of a type: backtick for SQLite and MySQL, the double quote for the
// others (Firebird included: it does not accept the backtick).
QString quoteForType(int type) { return type >= 2 && type <= 7 ? QStringLiteral("\"") : QStringLiteral("`"); }
}  // namespace

// A listed protocol is set in the spelling of the list. Any other text needs the form
// name;type;quote with an optional code page: mydrv;3;";UTF8 sets protocol mydrv and code page
// UTF8 and returns 3. With fewer than three parts the result is -1 and the protocol stays as it
// was. The quote part is read by ResolveStartupProtocol.
int CheckProtocoll(QString protocol, TZConnection& conn) {
    TraceScope trace(QStringLiteral("CheckProtocoll ") + protocol);
    // Closing comes before the lookup, so the connection is down afterwards even when the text is
    // refused.
    conn.Disconnect();
    if (protocol.compare(QLatin1String("mssql"), Qt::CaseInsensitive) == 0) protocol = QStringLiteral("FreeTDS_MsSQL>=2005");
    const int i = DBProtocolIndex(protocol);
    if (i >= 0) {
        const NamedNumber& e = DBProtocols()[i];
        conn.SetProtocol(e.name);
        conn.SetUserTypeIndex(e.number);
        const QString cp = DBCodePage(e.number);
        if (!cp.isEmpty()) conn.SetClientCodepage(cp);
        return e.number;
    }
    const QStringList parts = protocol.split(QLatin1Char(';'));
    if (parts.size() < 3) return -1;
    conn.SetProtocol(parts[0]);
    bool ok = false;
    int type = parts[1].trimmed().toInt(&ok);
    // An unreadable or out-of-range type falls back to 0, so 9 is treated as SQLite.
    if (!ok || type < 0 || type > 7) type = 0;
    if (parts.size() >= 4) conn.SetClientCodepage(parts[3]);
    conn.SetUserTypeIndex(type);
    return type;
}

SqlHighlight ResolveStartupProtocol(const QString& protocolText, TZConnection& db, int debugMode) {
    const int r = CheckProtocoll(protocolText, db);
    // The global is used as a type index, so -1 must not reach it; an unknown protocol counts as
    // SQLite.
    DataBaseTypeIndex = r < 0 ? 0 : r;
    QString listed = protocolText;
    // CheckProtocoll replaced the alias only in its own copy of the text. Without the same step
    // here "mssql" would miss the list and be logged as user-defined.
    if (listed.compare(QLatin1String("mssql"), Qt::CaseInsensitive) == 0) listed = QStringLiteral("FreeTDS_MsSQL>=2005");
    if (DBProtocolIndex(listed) >= 0) {
        QuoteChar = r >= 3 && r <= 7 ? QStringLiteral("\"") : QStringLiteral("`");
    } else if (r >= 0) {
        dblog::Write(QStringLiteral("W: Userdefined DB.Protocol=") + protocolText, 0, 0xA0FFFF);
        // Only the first character of the quote part counts. An empty part falls back to the quote
        // of the type: "x;2;" gives the double quote.
        const QString q = protocolText.split(QLatin1Char(';')).value(2);
        QuoteChar = q.isEmpty() ? quoteForType(r) : q.left(1);
    } else {
        QuoteChar = QStringLiteral("`");
    }
    if (debugMode >= 1) dblog::Write(QStringLiteral("Connection.ClientCodepage=") + db.ClientCodepage());
    return HighlightForType(DataBaseTypeIndex);
}

namespace {
LibraryProbe& probe() {
    static LibraryProbe p;
    return p;
}
}  // namespace

void SetLibraryProbe(LibraryProbe p) { probe() = std::move(p); }
bool ProbeLibrary(const QString& name) { return probe() ? probe()(name) : CanLoadLibrary(name); }

QStringList ClientLibraryCandidates(const QString& protocol) {
    const QString p = protocol.toLower();
    if (p.startsWith(QLatin1String("sqlite"))) return {QStringLiteral("libsqlite3.so.0")};
    if (!p.startsWith(QLatin1String("mysql")) && !p.startsWith(QLatin1String("mariadb"))) return {};
    QStringList names{QStringLiteral("libmysqlclient.so"), QStringLiteral("libmariadbclient.so"), QStringLiteral("libmysql.so"),
                      QStringLiteral("libmariadb.so")};
    // Counting down lets the newest installed version win. The 16 versions with two names each
    // follow the four plain names, 36 candidates in all.
    for (int v = 30; v >= 15; --v)
        names << QStringLiteral("libmysqlclient.so.") + QString::number(v) << QStringLiteral("libmariadbclient.so.") + QString::number(v);
    return names;
}

QString FirstLoadableClientLibrary(const QString& protocol) {
    for (const QString& name : ClientLibraryCandidates(protocol))
        if (ProbeLibrary(name)) return name;
    return {};
}

void ApplyLibraryLocation(const QString& configured, TZConnection& db, int debugMode) {
    // Clearing first means that a missing or unloadable file leaves the location empty, and
    // DBBeforeConnect then looks for a library itself.
    db.SetLibraryLocation(QString());
    if (configured.isEmpty()) return;
    QString loc = configured;
    const bool noTest = loc.startsWith(QLatin1Char('!'));
    if (noTest) loc.remove(0, 1);
    loc = KorrectPath(loc);
    if (noTest) {
        db.SetLibraryLocation(loc);
        if (debugMode >= 1) dblog::Write(QStringLiteral("Set LibraryLocation without test: ") + loc);
        return;
    }
    if (FileExistsU8(loc)) {
        if (ProbeLibrary(loc))
            db.SetLibraryLocation(loc);
        else if (debugMode >= 1)
            dblog::Write(QStringLiteral("E: Cannot load library LibraryLocation: ") + loc);
    }
}

void DBBeforeConnect(TZConnection* sender, int debugMode) {
    TraceScope trace(QStringLiteral("DBBeforeConnect"));
    if (!sender) return;
    sender->SetAutoEncodeStrings(false);
    TZConnection& main = DB();
    // A second connection with the same protocol takes over the library of the connected main one,
    // even in place of its own. This has to precede the search below, which runs only while the
    // location is empty.
    if (sender != &main && main.Connected() && sender->Protocol() == main.Protocol())
        sender->SetLibraryLocation(main.LibraryLocation());
    const QString proto = sender->Protocol().toLower();
    if (sender->LibraryLocation().isEmpty()) {
        const QString chosen = FirstLoadableClientLibrary(proto);
        if (!chosen.isEmpty()) {
            sender->SetLibraryLocation(chosen);
            if (debugMode >= 1) dblog::Write(QStringLiteral("Use LibraryLocation: ") + chosen);
        }
    }
    if (proto.startsWith(QLatin1String("sqlite")) && sender->HostName().trimmed().isEmpty())
        sender->SetHostName(QStringLiteral("localhost"));
    if (debugMode >= 1) {
        const QString dbPart = proto.startsWith(QLatin1String("sqlite"))
                                   ? sender->Database()
                                   : sender->HostName() + QLatin1Char(':') + sender->Database() + QLatin1Char(':') +
                                         QString::number(sender->Port());
        dblog::Write(QStringLiteral("DB.LibraryLocation: ") + sender->LibraryLocation() + QStringLiteral(" .Protocol: ") +
                     sender->Protocol() + QStringLiteral(" .Database: ") + dbPart);
    }
}

MainWindowHooks& MainWindow() {
    static MainWindowHooks h;
    return h;
}

// The caller's user and password change only when the dialog is confirmed; after a cancel they are
// intact. Pending messages are handled in both cases, the redraw follows only a confirmation. The
// hooks may be empty, and an empty UI text gives way to the German fallback.
bool DBLogin(QString& user, QString& password, const QString& refusal) {
    TraceScope trace(QStringLiteral("DBLogin"));
    MainWindowHooks& mw = MainWindow();
    auto text = [&mw](int n, const char* fallback) {
        const QString t = mw.langText ? mw.langText(n) : QString();
        return t.isEmpty() ? QString::fromUtf8(fallback) : t;
    };
    const QString caption = text(34, "Passwort eingeben");
    const QString prompt = text(35, "Bitte geben Sie das Zugangspasswort ein");
    const std::optional<LoginAnswer> r = Dialogs::instance().login(caption, prompt, user, refusal);
    if (r) {
        user = r->user;
        password = r->password;
        if (mw.redraw) mw.redraw();
    }
    if (mw.processMessages) mw.processMessages();
    return r.has_value();
}

void BindLogin(TZConnection& conn) {
    conn.OnLogin = [](TZConnection&, QString& user, QString& password, const QString& refusal) {
        return DBLogin(user, password, refusal);
    };
}

void ApplySessionLogin(TZConnection& conn) {
    if (!conn.Password().isEmpty() || conn.Family() == SqlFamily::SQLite) {
        conn.SetLoginPrompt(false);
        return;
    }
    TZConnection& main = DB();
    // The typed password fits only the same account on the same server, hence the comparison of
    // all four settings. DB itself arrives here only with an empty password; copying that onto
    // itself would switch the prompt off with nothing to log in with, so the address test excludes
    // it.
    if (&conn != &main && main.PasswordFromLogin() && conn.Protocol() == main.Protocol() &&
        conn.HostName() == main.HostName() && conn.Port() == main.Port() && conn.User() == main.User()) {
        conn.SetPassword(main.Password());
        conn.SetLoginPrompt(false);
        return;
    }
    conn.SetLoginPrompt(true);
    BindLogin(conn);
}

namespace {
QMutex g_secretsMutex;
QStringList& Secrets() {
    static QStringList s;
    return s;
}
QString MaskRegisteredSecrets(const QString& text) {
    // Key values are masked by pattern, registered or not: "?apiKey=abc&x=1" becomes
    // "?apiKey=*****&x=1". A value ends at &, # or white space.
    static const QRegularExpression keyValue(QStringLiteral("([?&](?:callInfo\\.)?apiKey=)[^&#\\s]*"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(keyValue, QStringLiteral("\\1*****"));
    QMutexLocker lock(&g_secretsMutex);
    for (const QString& s : Secrets()) out.replace(s, QStringLiteral("*****"));
    return out;
}
}  // namespace

void RegisterSecret(const QString& secret) {
    // shorter texts are no real keys and would blank out ordinary words
    if (secret.size() < 4) return;
    QMutexLocker lock(&g_secretsMutex);
    QStringList& s = Secrets();
    // URLs carry the encoded form, so both are kept: "a+b/c" is also stored as "a%2Bb%2Fc". If
    // encoding changes nothing, the second form is a duplicate and is skipped.
    for (const QString& form : {secret, QString::fromLatin1(QUrl::toPercentEncoding(secret))})
        if (!s.contains(form)) s << form;
    // longest first, so a secret holding another is masked whole
    std::sort(s.begin(), s.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
}

// Registered secrets and key values are masked in any text. String literals are masked, all of
// them, only if the text names a password column, or the word param together with 4, 40, 41 or 42
// standing alone: "ID=41" counts, while "141", "4.5" and "'41'" do not.
QString MaskSecrets(const QString& text) {
    const QString sql = MaskRegisteredSecrets(text);
    static const QRegularExpression pwCol(QStringLiteral("\\b(WLan)?Passwort\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression paramTab(QStringLiteral("\\bparam\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression secretRow(QStringLiteral("(?<![\\w.'])(4|40|41|42)(?![\\w.'])"));
    const bool secret = pwCol.match(sql).hasMatch() || (paramTab.match(sql).hasMatch() && secretRow.match(sql).hasMatch());
    if (!secret) return sql;
    QString out;
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        if (sql.at(i) != QLatin1Char('\'')) {
            out += sql.at(i);
            continue;
        }
        int j = i + 1;
        while (j < n) {
            if (sql.at(j) == QLatin1Char('\'')) {
                // A doubled quote belongs to the literal: in 'O''Brien' the scan steps over both
                // and stops at the last quote, so one '*****' results. A literal without an end is
                // masked up to the end of the text.
                if (j + 1 < n && sql.at(j + 1) == QLatin1Char('\'')) {
                    j += 2;
                    continue;
                }
                break;
            }
            ++j;
        }
        out += QStringLiteral("'*****'");
        i = j;
    }
    return out;
}

void zMonLogTrace(const QString& monitorText) {
    // The 20 characters are the 19 of "yyyy-MM-dd hh:mm:ss" and the blank that AttachSqlMonitor
    // puts in front; a change to that format needs a change here.
    dblog::Write(QStringLiteral("SqlMon: ") + MaskSecrets(monitorText.mid(20)), 0, 0);
}

int AttachSqlMonitor(TZConnection& conn) {
    return conn.AddStatementListener([](const QString& sql, StatementKind) {
        zMonLogTrace(Clock::instance().now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char(' ') + sql);
    });
}

}  // namespace vorak
