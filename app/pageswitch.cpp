/*
 * Turns page positions into short strings for the page history and prepares the database tree with
 * its completion and highlighter words. PagePath writes one character per tab level, TPageHistory
 * keeps such paths as a bounded stack, and DecodePagePath turns a path back into indices. For the
 * tree, BuildDatabaseTree sorts the objects, has ColumnProbeSQL write a query for each table and
 * view, and passes it to a probe such as the one from MakeColumnProbe. The quoting functions
 * choose their characters by dbType, so that parameter must match the connection the probe uses.
 */
#include "app/pageswitch.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

#include "foundation/uErrMessages.h"
#include <algorithm>

namespace vorak {

// One character per index keeps a path free of separators: 7 becomes "7" and 12 becomes "C".
// Anything outside 0 to 35 becomes "?", which PageIndexFromChar rejects, so a path holding it does
// not decode.
QChar PageIndexChar(int index) {
    if (index >= 0 && index <= 9) return QChar(u'0' + index);
    if (index >= 10 && index <= 35) return QChar(u'A' + (index - 10));
    return u'?';
}

int PageIndexFromChar(QChar c) {
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    if (c >= u'A' && c <= u'Z') return c.unicode() - u'A' + 10;
    return -1;
}

// The length depends on the page: one character for a main page without inner tabs, up to four for
// the cost sheets of a project. A character has a meaning only together with those before it, so a
// reader must go through the levels in this same order.
QString PagePath(const PageIndices& p) {
    QString path(PageIndexChar(p.main));
    switch (p.main) {
        case tabBauteil: path += PageIndexChar(p.bauteil); break;
        case tabAdr: path += PageIndexChar(p.adr); break;
        case tabExtras: path += PageIndexChar(p.extra); break;
        case tabProjekt:
            path += PageIndexChar(p.projMain);
            if (p.projMain == kTabPProjekt) {
                path += PageIndexChar(p.projekt);
                if (p.projekt == kTabPKost) path += PageIndexChar(p.pkost);
            } else if (p.projMain == kTabPGeraet) {
                path += PageIndexChar(p.geraet);
                if (p.geraet == kTabPGPos) path += PageIndexChar(p.geraetPos);
                else if (p.geraet == kTabPGKost) path += PageIndexChar(p.pgkost);
            }
            break;
        default: break;
    }
    return path;
}

std::optional<std::vector<int>> DecodePagePath(const QString& path) {
    std::vector<int> levels;
    for (QChar c : path) {
        const int i = PageIndexFromChar(c);
        // One bad character discards the whole path instead of returning the levels before it. An
        // empty path gives an empty list, not nullopt.
        if (i < 0) return std::nullopt;
        levels.push_back(i);
    }
    return levels;
}

// A nonzero guardTag drops the path. Otherwise it goes to the end, equal neighbours included, and
// the oldest entries leave once kMaxEntries is exceeded.
void TPageHistory::Record(const QString& path, int guardTag) {
    if (guardTag != 0) return;
    entries_.append(path);
    while (entries_.size() > kMaxEntries) entries_.removeFirst();
}

std::optional<QString> TPageHistory::TakeLast() {
    if (entries_.isEmpty()) return std::nullopt;
    // Removes the entry it returns, so repeated calls step back from the newest path to the
    // oldest.
    return entries_.takeLast();
}

bool RecordsPageHistory(const QString& name) {
    static const QStringList kControls = {QStringLiteral("pgMain"),  QStringLiteral("pgBauteil"),
                                          QStringLiteral("pgProjMain"), QStringLiteral("pgProjekt"),
                                          QStringLiteral("pgPKost"), QStringLiteral("pgGeraet"),
                                          QStringLiteral("pgPGKost"), QStringLiteral("pgExtra")};
    return kControls.contains(name);
}

int MainPageHelpContext(int mainIndex) {
    if (mainIndex < 0 || mainIndex > 8) return 0;
    // Index 0 gives 1000 and index 8 gives 9000; 0 stands for no page.
    return (mainIndex + 1) * 1000;
}

SearchFieldSelection StarSearchSelection(const QString& text) {
    SearchFieldSelection s{text.isEmpty() ? QStringLiteral("*") : text, 0, 0};
    // A leading star stays outside the selection, so typing replaces the search word and keeps the
    // star. "*abc" selects 3 characters from position 1, "abc" selects all 3 from 0, and an empty
    // text becomes "*" with the caret behind it.
    s.selStart = s.text.startsWith(u'*') ? 1 : 0;
    s.selLength = static_cast<int>(s.text.size()) - s.selStart;
    return s;
}

// Used for the highlighter's word list, not for SQL. Outside types 4 to 7 it uses backticks,
// unlike the identifier quotes below, which use them for type 1 alone.
QString QuoteHighlighterName(const QString& name, int dbType) {
    if (dbType >= 4 && dbType <= 7) return u'[' + name + u']';
    return u'`' + name + u'`';
}

QChar IdentifierOpenQuote(int dbType) {
    if (dbType == 1) return u'`';
    if (dbType >= 4 && dbType <= 7) return u'[';
    return u'"';
}

// Must choose by the same dbType ranges as IdentifierOpenQuote, or the pair would not match.
QChar IdentifierCloseQuote(int dbType) {
    if (dbType == 1) return u'`';
    if (dbType >= 4 && dbType <= 7) return u']';
    return u'"';
}

QString QuoteIdentifierWith(const QString& name, QChar open, QChar close) {
    QString inner = name;
    // Doubling the closing character keeps a name from ending its own quotes: a]b becomes [a]]b].
    inner.replace(close, QString(2, close));
    return open + inner + close;
}

// The condition is never true, so no rows come back, but the result still describes the columns.
QString ColumnProbeSQL(const QString& name, int dbType) {
    return QStringLiteral("SELECT * FROM ") +
           QuoteIdentifierWith(name, IdentifierOpenQuote(dbType), IdentifierCloseQuote(dbType)) +
           QStringLiteral(" WHERE 0=1");
}

int DbObjectImage(DbObjectKind kind) {
    switch (kind) {
        case DbObjectKind::Table: return 56;
        case DbObjectKind::View: return 76;
        case DbObjectKind::Function: return 77;
    }
    return 56;
}

DbTreeColumn DbColumnNode(const QString& fieldName, QMetaType type, int size) {
    // Tested before the type, so an integer ID column gets its own image 59 rather than 60.
    if (fieldName.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) return {fieldName, 59};
    switch (type.id()) {
        case QMetaType::Short: case QMetaType::UShort: case QMetaType::Int: case QMetaType::UInt:
        case QMetaType::Long: case QMetaType::ULong: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Bool:
            return {fieldName, 60};
        case QMetaType::Float: case QMetaType::Double:
            return {fieldName, 61};
        case QMetaType::QString: case QMetaType::QChar:
            // A known length is shown after the name, as in "Name (50)"; zero or a negative value
            // leaves the plain name.
            if (size > 0) return {fieldName + QStringLiteral(" (") + QString::number(size) + u')', 62};
            return {fieldName, 62};
        case QMetaType::QDate: case QMetaType::QTime: case QMetaType::QDateTime:
            return {fieldName, 63};
        case QMetaType::QByteArray:
            return {fieldName, 64};
        default:
            return {fieldName, 65};
    }
}

DbColumnProbe MakeColumnProbe(const QSqlDatabase& db) {
    // The captured QSqlDatabase is a handle to the same connection, so that connection must stay
    // open for as long as the probe is in use.
    return [db](const QString& sql, const QString& objectName) {
        QSqlQuery q(db);
        if (!q.exec(sql)) throw Exception(q.lastError().text());
        QSqlRecord record = q.record();
        if (db.driverName() != QLatin1String("QSQLITE")) return record;
        QSqlQuery info(db);
        // On SQLite the text lengths are taken from the declared column types. If this query
        // fails, the record is still returned, just without them.
        if (!info.exec(QStringLiteral("PRAGMA table_info(") + QuoteIdentifierWith(objectName, u'"', u'"') + u')'))
            return record;
        static const QRegularExpression size(QStringLiteral("\\(\\s*(\\d+)"));
        while (info.next()) {
            const int i = record.indexOf(info.value(1).toString());
            if (i < 0) continue;
            // Columns 1 and 2 of table_info are the name and the declared type. The first number
            // after a bracket counts: VARCHAR(50) gives 50 and NUMERIC(10,2) gives 10.
            const QRegularExpressionMatch m = size.match(info.value(2).toString());
            if (m.hasMatch()) {
                QSqlField f = record.field(i);
                f.setLength(m.captured(1).toInt());
                record.replace(i, f);
            }
        }
        return record;
    };
}

// Pass out with empty nodes: new ones are appended, and the probing loop goes over whatever is
// there. Existing completionWords are kept, while highlighterTables starts afresh. An exception
// from the probe leaves the tree partly filled.
void BuildDatabaseTree(const QStringList& tables, const QStringList& views, const QStringList& functions, int dbType,
                       const DbColumnProbe& probe, DbTree& out) {
    struct Obj {
        QString name;
        DbObjectKind kind;
    };
    std::vector<Obj> objects;
    for (const QString& t : tables) objects.push_back({t, DbObjectKind::Table});
    for (const QString& v : views) objects.push_back({v, DbObjectKind::View});
    for (const QString& f : functions) objects.push_back({f, DbObjectKind::Function});
    // The sort is stable, so names that differ in case alone stay in the order table, view,
    // function.
    std::stable_sort(objects.begin(), objects.end(), [](const Obj& a, const Obj& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });

    out.highlighterTables.clear();
    for (const Obj& o : objects)
        out.highlighterTables << (o.name.contains(u' ') ? QuoteHighlighterName(o.name, dbType) : o.name);
    for (const Obj& o : objects) out.nodes.push_back({o.name, o.kind, DbObjectImage(o.kind), {}});

    // Functions keep their node but get no columns or completion words, since the probe selects
    // from the object as from a table. A table T with a field F adds "T" and "T.F".
    for (DbTreeNode& node : out.nodes) {
        if (node.kind == DbObjectKind::Function) continue;
        const QSqlRecord record = probe(ColumnProbeSQL(node.name, dbType), node.name);
        out.completionWords << node.name;
        for (int i = 0; i < record.count(); ++i) {
            const QSqlField f = record.field(i);
            out.completionWords << node.name + u'.' + f.name();
            node.columns.push_back(DbColumnNode(f.name(), f.metaType(), f.length()));
        }
    }
}

}  // namespace vorak
