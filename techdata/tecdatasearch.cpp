/*
 * Builds filter conditions and select columns for values inside the JSON column TecData, in the
 * dialect of the database type, and prepares the dataset fields that show them. Conditions and
 * columns share TecDataValueExpr, so the filter tests the same expression that is displayed.
 * Parameter names end in the criterion's RowIndex, which must therefore differ between criteria in
 * one query. DropSortOfGoneTecData belongs before the open and TecDataSetupFields after it, since
 * the latter needs the result fields.
 */
#include "techdata/tecdatasearch.h"

#include <cmath>

#include "database/dataset.h"
#include "database/dialect.h"
#include "foundation/numberformat.h"
#include "foundation/sqlliterals.h"

namespace vorak {

namespace {

QString Param(const char* kind, int rowIndex) { return QLatin1String(kind) + QString::number(rowIndex); }

// Both separators are mapped to the current one, so "4.7" and "4,7" read alike. Text that does not
// parse counts as 0 and raises nothing.
double BoundNumber(const QString& bound) {
    double v = 0;
    QString t = bound;
    t.replace(QLatin1Char(','), DecimalSeparator());
    t.replace(QLatin1Char('.'), DecimalSeparator());
    return TryStrToFloat(t, v) ? v : 0;
}

}  // namespace

bool TecDataSearchSupported(int dbType) { return dbType != 2 && dbType != 6 && dbType != 7; }

QString TecDataSearchUnsupportedText() {
    return QStringLiteral("Suche in technischen Daten ist mit dieser Datenbank nicht möglich.");
}

QString SQLJsonValue(int dbType, const QString& column, const QString& pathParam) {
    switch (dbType) {
        case 1: return QStringLiteral("JSON_EXTRACT(%1, %2)").arg(column, pathParam);
        // The ->> operator takes a text key or an integer index, so the cast tells PostgreSQL
        // which one the parameter is.
        case 3: return QStringLiteral("%1 ->> CAST(%2 AS text)").arg(column, pathParam);
        case 4:
        case 5:
        case 6:
        case 7: return QStringLiteral("JSON_VALUE(%1, %2)").arg(column, pathParam);
        case 0:
            // one malformed text must not end the whole search
            return QStringLiteral("CASE WHEN json_valid(%1) THEN JSON_EXTRACT(%1, %2) END").arg(column, pathParam);
        default: return QStringLiteral("JSON_EXTRACT(%1, %2)").arg(column, pathParam);
    }
}

// MySQL's JSON_EXTRACT returns a JSON value, where a string still has its quotes. The expressions
// built for the other types already give plain text.
QString SQLJsonUnquote(int dbType, const QString& expr) {
    return dbType == 1 ? QStringLiteral("JSON_UNQUOTE(") + expr + QLatin1Char(')') : expr;
}

// SQLite and MySQL do not raise on such text in a select; they read its numeric start, "10%" as 10
// and "abc" as 0. MS SQL's TRY_CAST gives NULL.
QString SQLToDouble(int dbType, const QString& expr) {
    switch (dbType) {
        case 0: return QStringLiteral("CAST(") + expr + QStringLiteral(" AS DOUBLE)");
        case 1: return QStringLiteral("(") + expr + QStringLiteral(" + 0.0)");
        case 3:
            // the cast raises on "10%": only numeric text is cast
            return QStringLiteral("CASE WHEN %1 ~ '^\\s*[-+]?[0-9]+([.][0-9]+)?([eE][-+]?[0-9]+)?\\s*$' "
                                  "THEN CAST(%1 AS DOUBLE PRECISION) END")
                .arg(expr);
        case 4:
        case 5: return QStringLiteral("TRY_CAST(") + expr + QStringLiteral(" AS FLOAT)");
        case 6:
        case 7: return QStringLiteral("CAST(") + expr + QStringLiteral(" AS DOUBLE PRECISION)");
        default: return QStringLiteral("CONVERT(") + expr + QStringLiteral(", DOUBLE)");
    }
}

// The texts from and to go into SQL literals as they are, so neither may contain a single quote.
QString SQLReplace(const QString& expr, const QString& from, const QString& to) {
    return QStringLiteral("REPLACE(") + expr + QStringLiteral(",'") + from + QStringLiteral("','") + to +
           QStringLiteral("')");
}

// PostgreSQL gets the bare member name. The others get a path with the name in quotes, so that
// blanks, dots and brackets, as in "Widerstand [Ω]", are not read as path syntax.
QString TecDataJsonPath(int dbType, const QString& name) {
    if (dbType == 3) return name;
    return QStringLiteral("$.\"") + name + QLatin1Char('"');
}

bool TecDataNameAddressable(const QString& name) {
    return !name.contains(QLatin1Char('"')) && !name.contains(QLatin1Char('\\'));
}

// The prefix is the table alias with its dot, such as "l.". The order matters in number mode:
// unquote, turn the decimal comma into a point, then cast, because the casts expect "4.7" and not
// "4,7".
QString TecDataValueExpr(int dbType, const TTecDataCriterion& c, const QString& prefix) {
    const QString v = SQLJsonUnquote(
        dbType, SQLJsonValue(dbType, prefix + QStringLiteral("TecData"), QLatin1Char(':') + Param("TDP", c.RowIndex)));
    return c.Number ? SQLToDouble(dbType, SQLReplace(v, QStringLiteral(","), QStringLiteral("."))) : v;
}

// An empty result means no restriction: the type is unsupported, the criterion is inactive or
// nameless, or all bounds are blank. With Von "4,7k", number mode and RowIndex 0, the line ends in
// ">= :TCV0 )" and the bound value is the number 4700.
TTecDataSql TecDataCriterionSQL(int dbType, const TTecDataCriterion& c, const QString& prefix) {
    TTecDataSql s;
    if (!TecDataSearchSupported(dbType) || !c.Aktiv || c.Name.isEmpty()) return s;
    const QString von = ParseSIValue(c.Von.trimmed());
    const QString gleich = ParseSIValue(c.Gleich.trimmed());
    const QString bis = ParseSIValue(c.Bis.trimmed());
    if (von.isEmpty() && gleich.isEmpty() && bis.isEmpty()) return s;
    if (!TecDataNameAddressable(c.Name)) {
        // no stored member has such a name
        s.lines << QStringLiteral(" AND (1 = 0)");
        s.text = s.lines.join(QString());
        return s;
    }
    const QString x = TecDataValueExpr(dbType, c, prefix);
    const QString k = QString::number(c.RowIndex);
    auto add = [&](const QString& cond, const QString& param, const QVariant& value) {
        s.lines << QStringLiteral(" AND ") + cond;
        s.params.emplace_back(param, value);
    };
    // Number mode binds a double, so the database compares numerically. Text mode binds text, and
    // at least and at most then follow text order.
    auto bound = [&](const QString& b) { return c.Number ? QVariant(BoundNumber(b)) : QVariant(b); };
    if (!von.isEmpty()) add(QStringLiteral("(") + x + QStringLiteral(" >= :TCV") + k + QStringLiteral(" )"), Param("TCV", c.RowIndex), bound(von));
    if (!gleich.isEmpty()) {
        // Text mode matches with LIKE. The pattern is escaped first and "*" becomes "%"
        // afterwards; the other way round, the new wildcards would be escaped too and match
        // literally.
        if (c.Number)
            add(QStringLiteral("(") + x + QStringLiteral(" = :TCG") + k + QStringLiteral(" )"), Param("TCG", c.RowIndex),
                bound(gleich));
        else
            add(QStringLiteral("(") + x + QStringLiteral(" LIKE :TCG") + k + LikeEscapeClause(dbType) +
                    QStringLiteral(" )"),
                Param("TCG", c.RowIndex), QVariant(EscapeLike(gleich).replace(QLatin1Char('*'), QLatin1Char('%'))));
    }
    if (!bis.isEmpty()) add(QStringLiteral("(") + x + QStringLiteral(" <= :TCB") + k + QStringLiteral(" )"), Param("TCB", c.RowIndex), bound(bis));
    // Each condition repeats the same path marker, so one entry serves them all.
    s.params.emplace_back(Param("TDP", c.RowIndex), QVariant(TecDataJsonPath(dbType, c.Name)));
    s.text = s.lines.join(QString());
    return s;
}

// The lines go in before the parameters are looked up, because a parameter is found by its marker
// in the SQL. A name that is not found is skipped.
void ApplyTecDataSql(TZQuery& q, const TTecDataSql& s) {
    for (const QString& l : s.lines) q.SQL().Add(l);
    for (const auto& [name, value] : s.params)
        if (TParam* p = q.FindParam(name)) p->SetValue(value);
}

// Needed when a column is selected without any bound: TecDataCriterionSQL then returns no
// parameters, yet the select list still contains the path marker.
void SetTecDataPathParam(TZQuery& q, int dbType, const TTecDataCriterion& c) {
    if (c.Name.isEmpty()) return;
    if (TParam* p = q.FindParam(Param("TDP", c.RowIndex))) p->SetAsString(TecDataJsonPath(dbType, c.Name));
}

// Tests the bounds as typed, without SI parsing. A name that cannot be addressed still counts as
// active, and its condition then matches nothing.
bool TecDataTestAktiv(int dbType, const TTecDataCriterion& c) {
    return TecDataSearchSupported(dbType) && c.Aktiv && !c.Name.isEmpty() &&
           (!c.Von.trimmed().isEmpty() || !c.Gleich.trimmed().isEmpty() || !c.Bis.trimmed().isEmpty());
}

// "Widerstand [Ω]" gives "Widerstand", and "Größe" gives "Gre" because other letters are dropped.
// Different parameters can thus share a column name, and a name without any kept character gives
// an empty one.
QString TecDataSpalte(const QString& name) {
    QString out;
    for (QChar ch : name) {
        const char16_t u = ch.unicode();
        if (u == ' ' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) out += ch;
    }
    return out.trimmed().replace(QLatin1Char(' '), QLatin1Char('_'));
}

// NULL keeps the alias in the result set when the value cannot be read. That form has no path
// marker, so SetTecDataPathParam finds nothing to bind for it.
QString TecDataSpalteSQL(int dbType, const TTecDataCriterion& c, const QString& alias, const QString& prefix) {
    if (c.Name.isEmpty()) return {};
    if (!TecDataSearchSupported(dbType) || !TecDataNameAddressable(c.Name))
        return QStringLiteral("NULL AS ") + alias;
    return TecDataValueExpr(dbType, c, prefix) + QStringLiteral(" AS ") + alias;
}

QString TecDataFieldText(const QVariant& value, bool number, const QString& label) {
    if (!value.isValid() || value.isNull()) return {};
    const QString stored = value.toString();
    if (!number) return stored;
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok) return stored;
    // up to 18 decimals ("0.##################"), but no more than the 15 significant digits a
    // double holds: the exact binary value would show as 0,021999999999999999
    const int exp10 = d == 0 ? 0 : int(std::floor(std::log10(std::fabs(d))));
    // For 0.022 exp10 is -2, which gives 16 decimals; for 4700 it is 3, which gives 11. From 1e14
    // upward no decimals are left.
    QString t = QString::number(d, 'f', std::clamp(14 - exp10, 0, 18));
    // Zeros are cut only behind a decimal point; without this test a whole number would lose its
    // trailing zeros.
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    t.replace(QLatin1Char('.'), DecimalSeparator());
    return FormatSIValue(t, UnitTakesPrefix(label));
}

TField* TecDataAddField(TDataSet& ds, int index, const TTecDataCriterion& c) {
    if (c.Name.isEmpty()) return nullptr;
    TField* f = ds.FindField(QStringLiteral("TD_") + TecDataSpalte(c.Name));
    if (!f) return nullptr;
    f->SetIndex(std::clamp(index, 0, ds.FieldCount() - 1));
    f->SetDisplayLabel(c.Name);
    // Copied because the handler runs whenever the field is displayed, when c may no longer exist.
    // The label is read from the field at that time.
    const bool number = c.Number;
    f->OnGetText = [number](TField& field, QString& text, bool) {
        text = TecDataFieldText(field.AsVariant(), number, field.DisplayLabel());
    };
    return f;
}

// Each candidate is checked against all earlier results, numbered ones included: the columns A, A,
// A1 become A, A1, A11.
QStringList TecDataColumnNames(const std::vector<TTecDataCriterion>& rows) {
    QStringList names;
    for (const TTecDataCriterion& c : rows) {
        const QString base = TecDataSpalte(c.Name);
        QString name = base;
        for (int n = 1; !name.isEmpty() && names.contains(name, Qt::CaseInsensitive); ++n) name = base + QString::number(n);
        names << name;
    }
    return names;
}

// Rows are matched by the unnumbered column name, so of several rows with the same column just the
// first is set up, and a field such as "TD_Widerstand1" is hidden below unless a parameter itself
// gives that name.
QStringList TecDataSetupFields(TDataSet& ds, const std::vector<TTecDataCriterion>& rows) {
    QStringList shown;
    int n = 0;
    ds.BeginFieldChanges();
    for (const TTecDataCriterion& c : rows) {
        const QString column = TecDataSpalte(c.Name);
        if (column.isEmpty() || shown.contains(column, Qt::CaseInsensitive)) continue;
        shown << column;
        TecDataAddField(ds, n++, c);
    }
    for (int i = 0; i < ds.FieldCount(); ++i) {
        TField* f = ds.Fields(i);
        if (f->FieldName().startsWith(QLatin1String("TD_"), Qt::CaseInsensitive))
            f->SetVisible(shown.contains(f->FieldName().mid(3), Qt::CaseInsensitive));
    }
    ds.EndFieldChanges();
    return shown;
}

// Entries without the "TD_" prefix stay. With names holding just "Strom", the sort
// "Name;TD_Widerstand" becomes "Name".
void DropSortOfGoneTecData(TDataSet& ds, const QStringList& names) {
    const QStringList sort = ds.SortedFields().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList kept;
    for (const QString& entry : sort) {
        const QString f = entry.trimmed();
        if (!f.startsWith(QLatin1String("TD_"), Qt::CaseInsensitive) || (f.size() > 3 && names.contains(f.mid(3), Qt::CaseInsensitive)))
            kept << entry;
    }
    if (kept != sort) ds.SetSortedFields(kept.join(QLatin1Char(';')));
}

// Key 8 is backspace. Case matters: "M" and "m" both pass, "K" does not, and neither does a minus
// sign. One decimal separator is allowed, judged by the text already in the field.
bool TecDataVonKeyAccepted(QChar key, const QString& text) {
    const char16_t u = key.unicode();
    if (u == 8) return true;
    if (u >= '0' && u <= '9') return true;
    if (QStringLiteral("GMPTfkmnp").contains(key)) return true;
    if (u == 0x00B5 || u == 0x03BC) return true;  // µ (micro sign, or the Greek letter)
    if (u == ',' || u == '.') return !text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('.'));
    return false;
}

}  // namespace vorak
