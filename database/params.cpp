/*
 * Manages the rows of the settings table param: a fixed registry gives each number its name and
 * default values, and missing rows are created from it. Every new row passes through insertRow,
 * which stamps a GUID and the time from Clock. The two Ensure functions first find out which rows
 * are missing and open a transaction only when there is something to add. Stored statistics
 * statements must pass a text check before they run in a transaction that is rolled back. The list
 * and backup functions work on values handed to them and do not touch the database.
 */
#include "database/params.h"

#include <QRegularExpression>
#include <algorithm>
#include <QUuid>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dialect.h"
#include "database/queryfactory.h"
#include "database/schema_texts.h"
#include "foundation/clock.h"

namespace vorak {

namespace {

using std::nullopt;
constexpr auto S = ParamKind::Single;
constexpr auto L = ParamKind::List;

// Number 40 stands here twice, so telling its two rows apart takes the name as well as the number.
// After the kind come the defaults for ValText, ValInt and ValFloat, then the flag that lets
// EnsureParamDefaults create the row. Each entry with that flag set has a name.
const ParamDef kParams[] = {
    {1, "DB-Version", S, "V4.2.23A04", nullopt, nullopt, false},
    {2, "LastTestTermin", S, nullopt, nullopt, nullopt, false},
    {3, "VersionCheck", S, nullopt, 0, nullopt, false},
    {4, "Proxy", S, "", nullopt, nullopt, true},
    {5, "Caption", S, nullopt, nullopt, nullopt, false},
    {8, nullptr, S, nullopt, nullopt, nullopt, false},
    {10, "BarcodeFormat", S, "######KKKKKK", 1, nullopt, true},
    {11, "BestellAuftragFormat", S, "$Dyyyy$/$Dmm$/EK######", 0, nullopt, true},
    {12, "ISO9001Konform", S, nullopt, 0, nullopt, true},
    {13, "RMANrFormat", S, "RMA######", 0, nullopt, true},
    {14, "DateFormat", S, "", nullopt, nullopt, true},
    {15, "KVNrFormat", S, "KV######", 0, nullopt, true},
    {16, "ProjektAuftragFormat", S, "P######", 0, nullopt, true},
    {17, "VerzBauteil", S, nullopt, nullopt, nullopt, true},
    {18, "VerzProjekt", S, nullopt, nullopt, nullopt, true},
    {19, nullptr, S, nullopt, nullopt, nullopt, false},
    {20, nullptr, L, nullopt, nullopt, nullopt, false},
    {21, "GeraetAuftragFormat", S, "G######", 0, nullopt, false},
    {22, "AdrKontaktArt", L, nullopt, nullopt, nullopt, false},
    {23, "TecData", S, nullopt, nullopt, nullopt, true},
    {24, "PEBarcodeFormat", S, "PPPPBBBBBBVVVVVV######", nullopt, nullopt, true},
    {25, "2DCodePixelSize", S, nullopt, nullopt, 0.0, true},
    {26, nullptr, L, nullopt, nullopt, nullopt, false},
    {27, nullptr, L, nullopt, nullopt, nullopt, false},
    {30, "TerminalDatenwandlung", L, nullopt, nullopt, nullopt, false},
    {31, "BauteilVarianteInfo", S, nullopt, nullopt, nullopt, true},
    {32, "BauteilMengeGrund", S, nullopt, nullopt, nullopt, true},
    {33, "BauteilKisteInfo", S, nullopt, nullopt, nullopt, true},
    {34, "EinzelInfo", S, nullopt, nullopt, nullopt, true},
    {40, "Farnell", L, nullopt, -1, nullopt, true},
    {40, "Mouser", L, nullopt, -1, nullopt, true},
    {41, "NexarAPI", S, nullopt, nullopt, nullopt, true},
    {42, "DigiKeyAPI", S, nullopt, -1, nullopt, true},
    {43, "DigiKeyTecData", S, nullopt, nullopt, nullopt, false},
    {101, "Spiel2048", S, nullopt, nullopt, nullopt, false},
    {102, "SpielP", S, nullopt, nullopt, nullopt, false},
};

// A null QVariant that still carries its type, so the driver binding it can send a NULL of the
// matching column type.
QVariant nullInt() { return QVariant(QMetaType::fromType<int>()); }
QVariant nullDouble() { return QVariant(QMetaType::fromType<double>()); }
QVariant nullText() { return QVariant(QMetaType::fromType<QString>()); }

void insertRow(TZConnection& conn, int parNr, const QVariant& parName, const QVariant& valInt, const QVariant& valFloat,
               const QVariant& valText, const QVariant& valMemo) {
    // One reading of the clock serves both IDGUIDT, as a day number, and AendDatum, so the two
    // columns of a new row agree.
    const QDateTime now = Clock::instance().now();
    conn.ExecSQL(QStringLiteral("INSERT INTO param (IDGUID, IDGUIDT, ParNr, ParName, ValInt, ValFloat, ValText, ValMemo, "
                                "AendDatum) VALUES (:IDGUID, :IDGUIDT, :ParNr, :ParName, :ValInt, :ValFloat, :ValText, "
                                ":ValMemo, :AendDatum)"),
                 {{QStringLiteral("IDGUID"), QUuid::createUuid().toString(QUuid::WithBraces).toUpper()},
                  {QStringLiteral("IDGUIDT"), DateTimeToDayNumber(now)},
                  {QStringLiteral("ParNr"), parNr},
                  {QStringLiteral("ParName"), parName},
                  {QStringLiteral("ValInt"), valInt},
                  {QStringLiteral("ValFloat"), valFloat},
                  {QStringLiteral("ValText"), valText},
                  {QStringLiteral("ValMemo"), valMemo},
                  {QStringLiteral("AendDatum"), now}});
}

// Each default that is nullopt, and a missing name, becomes a typed NULL. ValMemo has no default
// in the registry and is NULL in each row created here.
void insertDefault(TZConnection& conn, const ParamDef& d) {
    insertRow(conn, d.parNr, d.parName ? QVariant(QString::fromUtf8(d.parName)) : nullText(),
              d.valInt ? QVariant(*d.valInt) : nullInt(), d.valFloat ? QVariant(*d.valFloat) : nullDouble(),
              d.valText ? QVariant(QString::fromUtf8(*d.valText)) : nullText(), nullText());
}

// Rows of a number (optionally of one name): their IDs, lowest first.
std::vector<qint64> rowIds(TZConnection& conn, int parNr, const QString& parName = {}) {
    // The number is an int and is written into the text, while the name is bound. The order by ID
    // matters to IssueNumber, which takes the first entry and so picks the same row each time even
    // if a number has several.
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    QString sql = QStringLiteral("SELECT ID FROM param WHERE ParNr=") + QString::number(parNr);
    if (!parName.isEmpty()) sql += QStringLiteral(" AND ParName= :ParName");
    q->SQL().SetText(sql + QStringLiteral(" ORDER BY ID"));
    if (!parName.isEmpty()) q->ParamByName(QStringLiteral("ParName"))->SetAsString(parName);
    q->Open();
    std::vector<qint64> ids;
    for (q->First(); !q->Eof(); q->Next()) ids.push_back(q->Fields(0)->AsLargeInt());
    q->Close();
    return ids;
}

bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Skips blanks and comments from i; returns the new position.
qsizetype skipBlanksAndComments(const QString& s, qsizetype i) {
    for (;;) {
        while (i < s.size() && s[i].isSpace()) ++i;
        if (s.mid(i, 2) == QLatin1String("--")) {
            while (i < s.size() && s[i] != QLatin1Char('\n')) ++i;
            continue;
        }
        if (s.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            // A block comment that is not closed swallows the rest of the text.
            i = end < 0 ? s.size() : end + 2;
            continue;
        }
        return i;
    }
}

}  // namespace

std::span<const ParamDef> ParamRegistry() { return kParams; }

const ParamDef* FindParamDef(int parNr, const QString& parName) {
    // The first match in registry order wins, so number 40 without a name gives the first of its
    // two entries. An entry without a name can be found by its number alone. The pointer leads
    // into the static table and stays valid.
    for (const ParamDef& d : kParams) {
        if (d.parNr != parNr) continue;
        if (parName.isEmpty() || (d.parName && parName == QString::fromUtf8(d.parName))) return &d;
    }
    return nullptr;
}

bool IsCredentialParam(int parNr) { return parNr == 4 || (parNr >= 40 && parNr <= 42); }

double GetParamFloat(int parNr, TZConnection* conn) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn));
    q->SQL().SetText(QStringLiteral("SELECT ParNr, ValFloat FROM param WHERE ParNr=") + QString::number(parNr));
    q->Open();
    double v = 0;
    if (!q->IsEmpty()) {
        TField* f = q->FieldByName(QStringLiteral("ValFloat"));
        if (!f->IsNull()) v = f->AsFloat();
    }
    q->Close();
    return v;
}

std::vector<std::pair<int, QString>> EnsureParamDefaults(TZConnection& conn) {
    std::vector<const ParamDef*> missing;
    for (const ParamDef& d : kParams) {
        if (!d.dialogDefault) continue;
        // For a List number a row of the same number does not suffice, the name must match too;
        // otherwise one of the two rows of number 40 would hide that the other is missing. For a
        // Single number any row counts, whatever its name.
        const QString name = d.kind == ParamKind::List ? QString::fromUtf8(d.parName) : QString();
        if (rowIds(conn, d.parNr, name).empty()) missing.push_back(&d);
    }
    std::vector<std::pair<int, QString>> added;
    if (missing.empty()) return added;
    // All missing rows are added together: if one insert throws, Commit is not reached.
    TransactionGuard tx(conn);
    for (const ParamDef* d : missing) {
        insertDefault(conn, *d);
        added.emplace_back(d->parNr, QString::fromUtf8(d->parName));
    }
    tx.Commit();
    return added;
}

std::vector<StatisticsLine> DefaultStatisticsLines() {
    return {
        {1, SchemaLangText(70), QStringLiteral("SELECT COUNT(ID) FROM bauteil")},
        {2, SchemaLangText(71), QStringLiteral("SELECT COUNT(ID) FROM bauteilvariante")},
        {3, SchemaLangText(72), QStringLiteral("SELECT SUM(Menge) FROM bauteilkiste")},
        {4, SchemaLangText(73),
         QStringLiteral("SELECT SUM(v.EPreis * k.Menge) FROM bauteilvariante v LEFT JOIN bauteilkiste k ON "
                        "(k.BauteilVariante_ID = v.ID)")},
    };
}

std::vector<int> EnsureStatisticsRows(TZConnection& conn) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT * FROM param WHERE ParNr=20 ORDER BY ValInt"));
    q->Open();
    QList<int> present;
    for (q->First(); !q->Eof(); q->Next()) {
        TField* f = q->FieldByName(QStringLiteral("ValInt"));
        // A row whose ValInt is NULL has no position and does not count as one of the default
        // lines.
        if (!f->IsNull()) present << f->AsInteger();
    }
    q->Close();
    std::vector<int> added;
    std::vector<StatisticsLine> todo;
    for (const StatisticsLine& s : DefaultStatisticsLines())
        if (!present.contains(s.position)) todo.push_back(s);
    if (todo.empty()) return added;
    TransactionGuard tx(conn);
    for (const StatisticsLine& s : todo) {
        // The position goes to ValInt, which is what the check above compares, so a second call
        // finds the row and adds nothing. The label is stored as ParName.
        insertRow(conn, 20, s.label, s.position, nullDouble(), s.statement, s.statement);
        added.push_back(s.position);
    }
    tx.Commit();
    return added;
}

QString CheckReadOnlyStatement(const QString& sql) {
    // The first word decides, so an empty text or one holding only comments is turned down as
    // well. "SELECT 1; -- done" passes, "SELECT 1; SELECT 2" does not, and "SELECT ';'" passes
    // because literals are stepped over.
    qsizetype i = skipBlanksAndComments(sql, 0);
    qsizetype w = i;
    while (w < sql.size() && isIdentChar(sql[w])) ++w;
    const QString first = sql.mid(i, w - i).toUpper();
    if (first != QLatin1String("SELECT") && first != QLatin1String("WITH"))
        return QStringLiteral("Only a SELECT or WITH statement can be run here.");
    // Walk the rest: a ";" outside literals and comments may only be followed by blanks
    // and comments.
    for (qsizetype p = w; p < sql.size();) {
        const QChar c = sql[p];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            qsizetype e = p + 1;
            for (;;) {
                e = sql.indexOf(c, e);
                if (e < 0) return QStringLiteral("Unterminated literal in the statement.");
                // A doubled quote character stands for one inside the literal and does not end it:
                // in 'it''s' the search goes on to the last quote.
                if (e + 1 < sql.size() && sql[e + 1] == c) {
                    e += 2;
                    continue;
                }
                break;
            }
            p = e + 1;
            continue;
        }
        if (sql.mid(p, 2) == QLatin1String("--") || sql.mid(p, 2) == QLatin1String("/*")) {
            p = skipBlanksAndComments(sql, p);
            continue;
        }
        if (c == QLatin1Char(';')) {
            // Equal to the size means only blanks and comments came after the semicolon. Nothing
            // is left to check then, so the loop can stop.
            if (skipBlanksAndComments(sql, p + 1) < sql.size()) return QStringLiteral("Only one statement can be run here.");
            break;
        }
        ++p;
    }
    return QString();
}

StatementResult RunStatisticsStatement(TZConnection& conn, const QString& sql) {
    StatementResult r;
    r.error = CheckReadOnlyStatement(sql);
    if (!r.error.isEmpty()) return r;
    // The rollback at the end would also throw away the work of a transaction the caller had
    // begun.
    if (conn.InTransaction()) {
        r.error = QStringLiteral("A transaction is open on the connection.");
        return r;
    }
    const int type = conn.TypeIndex();
    bool queryOnly = false;
    bool started = false;
    try {
        if (type == dbtSQLite) {
            conn.ExecSQL(QStringLiteral("PRAGMA query_only = ON"));
            queryOnly = true;
        }
        // In MySQL this statement applies to the next transaction and must come before the start;
        // in PostgreSQL it applies to the current one and so comes after it.
        if (type == dbtMySQL) conn.ExecSQL(QStringLiteral("SET TRANSACTION READ ONLY"));
        conn.StartTransaction();
        started = true;
        if (type == dbtPostgreSQL) conn.ExecSQL(QStringLiteral("SET TRANSACTION READ ONLY"));
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
        q->SQL().SetText(sql);
        q->Open();
        // A statement that yields no row is still a success: ok becomes true and the value stays
        // invalid.
        if (!q->IsEmpty() && q->FieldCount() > 0) r.value = q->Fields(0)->AsVariant();
        q->Close();
        r.ok = true;
    } catch (const std::exception& e) {
        r.ok = false;
        r.error = ExceptionMessage(e);
    }
    try {
        if (started && conn.InTransaction()) conn.Rollback();
    } catch (const std::exception&) {
    }
    try {
        if (queryOnly) conn.ExecSQL(QStringLiteral("PRAGMA query_only = OFF"));
    } catch (const std::exception&) {
    }
    return r;
}

std::vector<ParamLogLine> BackupStateLines(double valFloat, int valInt, const QVariant& valMemo, const QDateTime& now) {
    std::vector<ParamLogLine> out;
    const QDateTime t = DayNumberToDateTime(valFloat);
    const QString s = QLatin1Char('(') + t.toString(QStringLiteral("dd.MM.yyyy hh:mm")) + QLatin1Char(')');
    // Both sides are day numbers, so the difference is an age in days. A state written 3.0 days
    // ago or earlier gives just this one error line; valInt and the memo are not looked at, as
    // they describe an outdated run.
    if (DateTimeToDayNumber(now) - valFloat >= 3.0) {
        out.push_back({QStringLiteral("E: VorakBackup: backup ERROR, too old, check your backup system ") + s, clLogError});
        return out;
    }
    switch (valInt) {
    case 1: out.push_back({QStringLiteral("VorakBackup: 1:backup active ") + s, clLogNote}); break;
    case 2: out.push_back({QStringLiteral("VorakBackup: 2:backup IO ") + s, clLogSuccess}); break;
    case 3: out.push_back({QStringLiteral("E: VorakBackup: 3:backup ERROR ") + s, clLogError}); break;
    default: out.push_back({QStringLiteral("VorakBackup: 0:no backup ") + s, clLogNote}); break;
    }
    if (valMemo.isValid() && !valMemo.isNull()) {
        // The pair of carriage return and line feed stands first in the pattern so that it splits
        // once and not twice.
        const QStringList lines = valMemo.toString().split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        for (const QString& l : lines)
            if (!l.trimmed().isEmpty()) out.push_back({QLatin1Char(' ') + l, clLogError});
    }
    return out;
}

QString JoinParamList(const QStringList& items, QChar sep) {
    QString out;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0) out += sep;
        const QString& item = items.at(i);
        // The separator forces quotes only when it is the one in use: with TAB, "a|b" is written
        // as it is, while with "|" it becomes "a|b" in double quotes. Blanks and control
        // characters are quoted too.
        const bool quote = std::any_of(item.begin(), item.end(), [sep](QChar c) {
            return c == sep || c == QLatin1Char('"') || c == QLatin1Char(' ') || c.unicode() < 0x20 || c.unicode() == 0x7f;
        });
        if (!quote) {
            out += item;
            continue;
        }
        QString inner = item;
        inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        out += QLatin1Char('"') + inner + QLatin1Char('"');
    }
    return out;
}

QStringList SplitParamList(const QString& text, QChar sep) {
    QStringList out;
    // Reads one item per turn. With "|" as separator, the text "a|b"|c gives the items a|b and c,
    // since a separator inside quotes is plain text. An empty text gives one empty item, so the
    // result has at least one entry.
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (true) {
        QString item;
        if (i < n && text.at(i) == QLatin1Char('"')) {
            // quoted: runs to the matching quote; a doubled quote stands for one
            ++i;
            while (i < n) {
                if (text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
        }
        // unquoted text, or whatever follows a closing quote, up to the separator
        while (i < n && text.at(i) != sep) item += text.at(i++);
        out << item;
        // The end is tested before the separator is skipped, so a separator at the very end still
        // starts one more, empty item: "a|" gives "a" and "".
        if (i >= n) break;
        ++i;  // the separator
    }
    return out;
}

DigiKeySettings ParseDigiKeyText(const QString& valText) {
    const QStringList f = SplitParamList(valText, QLatin1Char('|'));
    DigiKeySettings d;
    // value() yields an empty string past the end of the list, so a short text needs no length
    // check. "id|key||US" gives the currency EUR, the site US and the language de.
    d.clientId = f.value(0);
    d.clientSecret = f.value(1);
    d.currency = f.value(2).isEmpty() ? QStringLiteral("EUR") : f.value(2);
    d.site = f.value(3).isEmpty() ? QStringLiteral("DE") : f.value(3);
    d.language = f.value(4).isEmpty() ? QStringLiteral("de") : f.value(4);
    if (f.size() > 5) d.rest = f.mid(5);
    return d;
}

qint64 IssueNumber(TZConnection& conn, int parNr) {
    std::vector<qint64> ids = rowIds(conn, parNr);
    // A missing row is created from the registry default and its ID is then read back, since
    // insertDefault does not return it. A number the registry does not know is an error, not a new
    // counter.
    if (ids.empty()) {
        const ParamDef* d = FindParamDef(parNr);
        if (!d) throw Exception(QStringLiteral("IssueNumber: unknown setting ") + QString::number(parNr));
        insertDefault(conn, *d);
        ids = rowIds(conn, parNr);
        if (ids.empty()) throw Exception(QStringLiteral("IssueNumber: row missing ") + QString::number(parNr));
    }
    const qint64 id = ids.front();
    TransactionGuard tx(conn);
    // The increment is done by the server and comes before the read: the updated row belongs to
    // this transaction until the commit, so the SELECT sees its own new value. Reading first and
    // writing back would let two clients issue the same number. A NULL counts as 0 and gives 1.
    conn.ExecSQL(QStringLiteral("UPDATE param SET ValInt = COALESCE(ValInt,0) + 1, AendDatum = :AendDatum WHERE ID = :ID"),
                 {{QStringLiteral("AendDatum"), Clock::instance().now()}, {QStringLiteral("ID"), id}});
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT ValInt FROM param WHERE ID = :ID"));
    q->ParamByName(QStringLiteral("ID"))->SetAsInteger(id);
    q->Open();
    const qint64 value = q->IsEmpty() ? 0 : q->Fields(0)->AsLargeInt();
    q->Close();
    tx.Commit();
    return value;
}

}  // namespace vorak
