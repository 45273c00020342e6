/*
 * Answers questions about the schema from the table data that TableDefs() hands out: lookups walk
 * it in order, and the CREATE text and VARCHAR widths are derived from it on demand. FieldSize
 * chains FindTableDef and TableDef::column, and gives up with nullopt as soon as one of them finds
 * nothing. Separate from that data is one process-wide list of table names, which InitTableList
 * fills, SetTableList replaces and TableList exposes.
 */
#include "database/tabledefs.h"

#include <QRegularExpression>

namespace vorak {

namespace {
// Built on first call, so it can be used during static initialisation too. TableList, SetTableList
// and InitTableList share this one object.
QStringList& tableListStorage() {
    static QStringList list;
    return list;
}
}  // namespace

QStringList TableDef::columnNames() const {
    QStringList names;
    names.reserve(static_cast<qsizetype>(columns.size()));
    for (const ColumnDef& c : columns) names << QString::fromLatin1(c.name);
    return names;
}

// The pointer refers to an element behind the columns span and is not owned by the caller.
const ColumnDef* TableDef::column(QAnyStringView wanted) const {
    for (const ColumnDef& c : columns)
        if (QAnyStringView::compare(wanted, QLatin1String(c.name), Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

const TableDef* FindTableDef(QAnyStringView name) {
    for (const TableDef& t : TableDefs())
        if (QAnyStringView::compare(name, QLatin1String(t.name), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

QStringList NeutralCreateLines(const TableDef& table) {
    QStringList lines;
    lines << QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table.tableName() + QStringLiteral(" (");
    const auto n = table.columns.size();
    for (std::size_t i = 0; i < n; ++i) {
        const ColumnDef& c = table.columns[i];
        QString line = QString::fromLatin1(c.name) + QLatin1Char(' ') + QString::fromLatin1(c.definition);
        if (i + 1 < n) line += QLatin1Char(',');
        lines << line;
    }
    lines << QStringLiteral(");");
    return lines;
}

QString NeutralCreateSQL(const TableDef& table) { return NeutralCreateLines(table).join(QLatin1Char('\n')); }

std::optional<int> FieldSize(QAnyStringView table, QAnyStringView column) {
    const TableDef* t = FindTableDef(table);
    if (!t) return std::nullopt;
    const ColumnDef* c = t->column(column);
    if (!c) return std::nullopt;
    // Anchored at the start, so "VARCHAR(100) NOT NULL" yields 100 while "DOUBLE" yields nullopt.
    // Digits too large for an int come out as 0, because toInt returns 0 on failure.
    static const QRegularExpression re(QStringLiteral("^VARCHAR\\((\\d+)\\)"), QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QLatin1String(c->definition));
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1).toInt();
}

// Hands out the live list, not a copy: a later SetTableList changes what a kept reference shows
// and invalidates iterators into it.
const QStringList& TableList() { return tableListStorage(); }

void SetTableList(const QStringList& list) { tableListStorage() = list; }

void InitTableList() {
    QStringList& list = tableListStorage();
    // The test is for content, not for an earlier call: a list set by SetTableList survives, but
    // an empty one is filled again.
    if (!list.isEmpty()) return;
    list = {QStringLiteral("mp3"),          QStringLiteral("wissen"),         QStringLiteral("translate"),
            QStringLiteral("storeteile"),   QStringLiteral("storeuser"),      QStringLiteral("bauteilbewegung"),
            QStringLiteral("bestellen"),    QStringLiteral("opl"),            QStringLiteral("historie"),
            QStringLiteral("projekteinzel"), QStringLiteral("kostenpos"),     QStringLiteral("kosten"),
            QStringLiteral("projektdoku"),  QStringLiteral("projektversion"), QStringLiteral("projektpos"),
            QStringLiteral("bauteilkiste"), QStringLiteral("projekt"),        QStringLiteral("doku"),
            QStringLiteral("bauteiladr"),   QStringLiteral("bauteilvariante"), QStringLiteral("bauteil"),
            QStringLiteral("bauteilverwandt"), QStringLiteral("gehause"),     QStringLiteral("kiste"),
            QStringLiteral("tree_typ"),     QStringLiteral("adr"),            QStringLiteral("foto"),
            QStringLiteral("param")};
}

}  // namespace vorak
