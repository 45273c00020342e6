/*
 * Builds the SQL statements of the translation list and converts rows to and from language file
 * lines, without running a query or opening a file. Column choices go through TLangColumn: a field
 * name is matched against the closed list, and only the fixed spelling from LangColumnName ends up
 * in a statement. Values are left as the parameters :Bez, :Like1 and :txt, which the caller must
 * bind. In statements returned as lists each continuation element starts with a space, so they can
 * be joined with or without line breaks.
 */
#include "ui/translateedit.h"


namespace vorak {

namespace {

QString Q(const QString& name, int dbType) {
    return QuotesCurrent(dbType) ? QLatin1Char('"') + name + QLatin1Char('"') : name;
}
QString Cur(int dbType) { return Q(QStringLiteral("Current"), dbType); }
QString Col(TLangColumn c, int dbType) { return Q(LangColumnName(c), dbType); }

}  // namespace

const std::vector<TLangColumn>& LangColumns() {
    static const std::vector<TLangColumn> all{TLangColumn::Current, TLangColumn::DE, TLangColumn::DE_Waren,
                                              TLangColumn::EN,      TLangColumn::ES, TLangColumn::FR,
                                              TLangColumn::IT,      TLangColumn::NL, TLangColumn::PL,
                                              TLangColumn::RU};
    return all;
}

const std::vector<TLangColumn>& LanguageColumnsWithoutCurrent() {
    // The tail copy relies on Current being the first element of LangColumns; another column put
    // in front would be dropped and Current kept.
    static const std::vector<TLangColumn> v(LangColumns().begin() + 1, LangColumns().end());
    return v;
}

QString LangColumnName(TLangColumn c) {
    switch (c) {
        case TLangColumn::Current: return QStringLiteral("Current");
        case TLangColumn::DE: return QStringLiteral("DE");
        case TLangColumn::DE_Waren: return QStringLiteral("DE_Waren");
        case TLangColumn::EN: return QStringLiteral("EN");
        case TLangColumn::ES: return QStringLiteral("ES");
        case TLangColumn::FR: return QStringLiteral("FR");
        case TLangColumn::IT: return QStringLiteral("IT");
        case TLangColumn::NL: return QStringLiteral("NL");
        case TLangColumn::PL: return QStringLiteral("PL");
        case TLangColumn::RU: return QStringLiteral("RU");
        case TLangColumn::BezName: return QStringLiteral("BezName");
    }
    return {};
}

std::optional<TLangColumn> LangColumnOf(const QString& fieldName) {
    // BezName is not in LangColumns, so it gives none here and only SearchColumnOf accepts it.
    for (TLangColumn c : LangColumns())
        if (LangColumnName(c).compare(fieldName, Qt::CaseInsensitive) == 0) return c;
    return std::nullopt;
}

std::optional<TLangColumn> SearchColumnOf(const QString& fieldName) {
    if (fieldName.compare(QLatin1String("BezName"), Qt::CaseInsensitive) == 0) return TLangColumn::BezName;
    return LangColumnOf(fieldName);
}

// CURRENT is a reserved word in Transact-SQL, so the bare column name would not parse there. Q
// applies this to each name it is given: with type 5 DE is quoted as well, with type 3 both stay
// bare.
bool QuotesCurrent(int dbType) { return dbType >= 4 && dbType <= 7; }

QString TranslateListSQL(std::optional<TLangColumn> orderBy) {
    QString s = QStringLiteral("SELECT * FROM translate WHERE SWTyp=1");
    if (orderBy) s += QStringLiteral(" ORDER BY ") + LangColumnName(*orderBy);
    return s;
}

QStringList TranslateFilterSQL(TLangColumn column, bool ordered) {
    QStringList l{QStringLiteral("SELECT * FROM translate"), QStringLiteral(" WHERE SWTyp=1"),
                  QStringLiteral(" AND ") + LangColumnName(column) + QStringLiteral(" LIKE :Like1")};
    if (ordered) l << QStringLiteral(" ORDER BY ") + LangColumnName(column);
    return l;
}

QString TranslateSearchPattern(const QString& text) {
    QString p = text;
    // The doubling must come before * turns into %, or the wildcards would be doubled too. The
    // text a%b becomes a%%b, then a%%b*, then a%%b%; an empty text becomes %.
    p.replace(QLatin1Char('%'), QStringLiteral("%%"));
    if (!p.endsWith(QLatin1Char('*'))) p += QLatin1Char('*');
    p.replace(QLatin1Char('*'), QLatin1Char('%'));
    return p;
}

QStringList CopyIntoCurrentSQL(TLangColumn column, int dbType) {
    const QString col = Col(column, dbType);
    return {QStringLiteral("UPDATE translate SET ") + Cur(dbType) + QLatin1Char('=') + col,
            QStringLiteral(" WHERE SWTyp=1 AND NOT ") + col + QStringLiteral(" IS NULL AND ") + col +
                QStringLiteral("<> :Bez ")};
}

// For DE and type 5 the joined text reads UPDATE translate SET "DE"="Current" WHERE NOT "Current"
// IS NULL AND "Current"<> :Bez AND SWTyp=1. With :Bez bound to an empty text, an empty Current
// does not overwrite a translation.
QStringList CopyCurrentIntoSQL(TLangColumn column, int dbType) {
    const QString cur = Cur(dbType);
    return {QStringLiteral("UPDATE translate SET ") + Col(column, dbType) + QLatin1Char('=') + cur,
            QStringLiteral(" WHERE NOT ") + cur + QStringLiteral(" IS NULL AND ") + cur +
                QStringLiteral("<> :Bez AND SWTyp=1")};
}

// A row whose column is NULL is not listed, because in standard SQL a comparison with NULL does
// not yield true.
QStringList ShowDifferenceSQL(TLangColumn column, int dbType) {
    const QString cur = Cur(dbType);
    return {QStringLiteral("SELECT * FROM translate WHERE SWTyp=1"),
            QStringLiteral(" AND ") + cur + QStringLiteral("<>") + Col(column, dbType),
            QStringLiteral(" AND NOT ") + cur + QStringLiteral(" IS NULL AND ") + cur + QStringLiteral("<> :Bez ")};
}

QStringList ClearCurrentSQL(int dbType) {
    const QString cur = Cur(dbType);
    return {QStringLiteral("UPDATE translate SET ") + cur + QStringLiteral("=NULL"),
            QStringLiteral(" WHERE NOT ") + cur + QStringLiteral(" IS NULL AND SWTyp=1")};
}

QString ReuseTranslationSQL(TLangColumn column, int dbType) {
    return QStringLiteral("SELECT * FROM translate WHERE ") + Col(column, dbType) + QStringLiteral("= :txt ");
}

std::optional<TLangLine> ParseLangLine(const QString& line) {
    const int eq = int(line.indexOf(QLatin1Char('=')));
    // Below 1 covers both a line without = and one that starts with it. A=b=c splits into A and
    // b=c.
    if (eq < 1) return std::nullopt;
    return TLangLine{line.left(eq), line.mid(eq + 1)};
}

QStringList ExportLangLines(const std::vector<std::pair<QString, QString>>& rows, QStringList* skipped) {
    // a name-value list: keys compared without case, a later key in the earlier one's place,
    // an empty text removing its key
    QStringList out;
    auto indexOf = [&out](const QString& key) {
        for (int i = 0; i < out.size(); ++i)
            if (out.at(i).section(QLatin1Char('='), 0, 0).compare(key, Qt::CaseInsensitive) == 0) return i;
        return -1;
    };
    for (const auto& [key, text] : rows) {
        if (key.contains(QLatin1Char('=')) || key.contains(QLatin1Char('\n')) || key.contains(QLatin1Char('\r'))) {
            if (skipped && !skipped->contains(key)) skipped->append(key);
            continue;
        }
        // the table holds the file form already; a line break typed into a cell is written as its escape
        QString v = text;
        // Backslashes are not doubled, so a cell that already holds \r\n as four characters passes
        // through unchanged.
        v.replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
        v.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
        v.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        // The pairs (A, x), (B, y), (a, z) give a=z, B=y: the later row replaces spelling and text
        // where the first one stood. A following A with an empty text removes that line, and a
        // still later A is appended at the end.
        const int i = indexOf(key);
        if (v.isEmpty()) {
            if (i >= 0) out.removeAt(i);
        } else if (i >= 0) {
            out[i] = key + QLatin1Char('=') + v;
        } else {
            out << key + QLatin1Char('=') + v;
        }
    }
    return out;
}

}  // namespace vorak
