/*
 * Turns lists of table, view and function names into a sorted tree with columns, plus word lists
 * for highlighting and completion. BuildDatabaseTree does the assembly and knows no connection: it
 * gets the SELECT from ColumnProbeSQL and hands it to a DbColumnProbe, made by MakeColumnProbe
 * over Qt SQL or by MakeDatasetColumnProbe over the dataset layer. Either probe answers with a
 * QSqlRecord, from which DbColumnNode derives text and image. The dbType number selects the quote
 * characters.
 */
#include "extras/dbtree.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <algorithm>
#include <memory>

#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/uErrMessages.h"

namespace vorak {

QString QuoteHighlighterName(const QString& name, int dbType) {
    if (dbType >= 4 && dbType <= 7) return u'[' + name + u']';
    return u'`' + name + u'`';
}

// Must agree with IdentifierCloseQuote for every type. Unlike in QuoteHighlighterName, only type 1
// gets backquotes; types other than 1 and 4..7 get double quotes.
QChar IdentifierOpenQuote(int dbType) {
    if (dbType == 1) return u'`';
    if (dbType >= 4 && dbType <= 7) return u'[';
    return u'"';
}

QChar IdentifierCloseQuote(int dbType) {
    if (dbType == 1) return u'`';
    if (dbType >= 4 && dbType <= 7) return u']';
    return u'"';
}

QString QuoteIdentifierWith(const QString& name, QChar open, QChar close) {
    QString inner = name;
    // With brackets, a]b becomes [a]]b]; only the closing character can end the name early, so the
    // opening one stays single.
    inner.replace(close, QString(2, close));
    return open + inner + close;
}

// The condition is never true, so no row comes back, yet the result still describes its columns.
// Type 4 and the name Order Items give SELECT * FROM [Order Items] WHERE 0=1.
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
    // The name goes before the type: a field called ID, in upper or lower case, gets image 59 and
    // no size even when it is a string.
    if (fieldName.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) return {fieldName, 59};
    switch (type.id()) {
        case QMetaType::Short: case QMetaType::UShort: case QMetaType::Int: case QMetaType::UInt:
        case QMetaType::Long: case QMetaType::ULong: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Bool:
            return {fieldName, 60};
        case QMetaType::Float: case QMetaType::Double:
            return {fieldName, 61};
        case QMetaType::QString: case QMetaType::QChar:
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
    // db is captured by value; the copy refers to the same connection and keeps it in use as long
    // as the probe exists.
    return [db](const QString& sql, const QString& objectName) {
        QSqlQuery q(db);
        if (!q.exec(sql)) throw Exception(q.lastError().text());
        QSqlRecord record = q.record();
        if (db.driverName() != QLatin1String("QSQLITE")) return record;
        QSqlQuery info(db);
        if (!info.exec(QStringLiteral("PRAGMA table_info(") + QuoteIdentifierWith(objectName, u'"', u'"') + u')'))
            return record;
        // Takes the first number after a parenthesis: VARCHAR(30) gives 30, DECIMAL(10,2) gives
        // 10, and TEXT doesn't match and leaves the field's length alone.
        static const QRegularExpression size(QStringLiteral("\\(\\s*(\\d+)"));
        while (info.next()) {
            const int i = record.indexOf(info.value(1).toString());
            if (i < 0) continue;
            const QRegularExpressionMatch m = size.match(info.value(2).toString());
            if (m.hasMatch()) {
                // field() returns a copy, so the changed one has to be put back.
                QSqlField f = record.field(i);
                f.setLength(m.captured(1).toInt());
                record.replace(i, f);
            }
        }
        return record;
    };
}

namespace {

// The result only has to land in the right case of DbColumnNode; a kind not listed here becomes
// QVariant and so gets image 65.
QMetaType metaTypeOfKind(TFieldKind kind) {
    switch (kind) {
        case TFieldKind::Smallint: case TFieldKind::Word: return QMetaType(QMetaType::Short);
        case TFieldKind::Integer: case TFieldKind::AutoInc: return QMetaType(QMetaType::Int);
        case TFieldKind::Largeint: return QMetaType(QMetaType::LongLong);
        case TFieldKind::Currency: return QMetaType(QMetaType::Int);  // integer kinds, as the console lists them
        case TFieldKind::Float: case TFieldKind::BCD: case TFieldKind::FMTBcd: return QMetaType(QMetaType::Double);
        case TFieldKind::String: case TFieldKind::FixedChar: case TFieldKind::WideString:
        case TFieldKind::FixedWideChar:
            return QMetaType(QMetaType::QString);
        case TFieldKind::Memo: case TFieldKind::WideMemo: case TFieldKind::FmtMemo: return QMetaType(QMetaType::QString);
        case TFieldKind::Date: return QMetaType(QMetaType::QDate);
        case TFieldKind::Time: return QMetaType(QMetaType::QTime);
        case TFieldKind::DateTime: case TFieldKind::TimeStamp: return QMetaType(QMetaType::QDateTime);
        case TFieldKind::Bytes: case TFieldKind::VarBytes: case TFieldKind::Blob: case TFieldKind::Graphic:
            return QMetaType(QMetaType::QByteArray);
        default: return QMetaType(QMetaType::QVariant);
    }
}

}  // namespace

DbColumnProbe MakeDatasetColumnProbe(TZConnection& conn) {
    // conn is captured by reference and must outlive the probe. The object name is ignored, as the
    // fields themselves bring their sizes.
    return [&conn](const QString& sql, const QString&) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
        q->SQL().SetText(sql);
        q->Open();
        QSqlRecord record;
        for (int i = 0; i < q->FieldCount(); ++i) {
            const TField* f = q->Fields(i);
            QSqlField field(f->FieldName(), metaTypeOfKind(f->Kind()));
            // memo kinds are strings without a size in the tree
            if (f->Kind() != TFieldKind::Memo && f->Kind() != TFieldKind::WideMemo && f->Kind() != TFieldKind::FmtMemo)
                field.setLength(f->Size());
            record.append(field);
        }
        q->Close();
        return record;
    };
}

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
    // Stable, so a table, a view and a function whose names differ only in case stay in that
    // order.
    std::stable_sort(objects.begin(), objects.end(), [](const Obj& a, const Obj& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });

    // Only this list starts afresh; nodes and completion words are appended, so out is expected to
    // come in empty.
    out.highlighterTables.clear();
    for (const Obj& o : objects)
        out.highlighterTables << (o.name.contains(u' ') ? QuoteHighlighterName(o.name, dbType) : o.name);
    // All nodes exist before the first probe, so if one throws, the names are complete and just
    // the columns from that node on are absent.
    for (const Obj& o : objects) out.nodes.push_back({o.name, o.kind, DbObjectImage(o.kind), {}});

    for (DbTreeNode& node : out.nodes) {
        // Functions get neither columns nor completion words.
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
