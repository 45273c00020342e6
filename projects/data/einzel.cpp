/*
 * Builds the statements for the list of single devices, its price total and its cost-estimate
 * combos, and maps status codes to text and colour. The list statement grows line by line from
 * whichever filters are on; texts typed by the user are bound as parameters, while numeric IDs are
 * written into the SQL. The status functions share one table that is indexed by the code itself.
 * Nothing here runs a query.
 */
#include "projects/data/einzel.h"
#include "database/likepattern.h"

#include "ui/colors.h"

namespace vorak {

const QStringList& PEinzelSearchColumns() {
    static const QStringList c{QStringLiteral("Bezeichnung"), QStringLiteral("Bemerkung"), QStringLiteral("Service"),
                               QStringLiteral("Variante"),    QStringLiteral("ArtikelNr"), QStringLiteral("Barcode"),
                               QStringLiteral("SNr"),         QStringLiteral("GNr"),       QStringLiteral("FVersion")};
    return c;
}

SqlText PEinzelOpenSQL(const PEinzelOpenInput& in) {
    SqlText r;
    r.lines << QStringLiteral("SELECT * FROM projekteinzel");
    bool first = true;
    // The first condition opens with WHERE and the later ones with AND, so every combination of
    // filters gives a valid statement.
    auto condition = [&](const QString& line) {
        r.lines << (first ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + line;
        first = false;
    };
    // A key of 0 also matches NULL: project 0 gives "WHERE (Projekt_ID=0" followed by "  OR
    // Projekt_ID IS NULL)". The parenthesis opened on the first line is closed on the second, so
    // the two lines belong together.
    auto keyed = [&](const char* column, qint64 value) {
        condition(QLatin1Char('(') + QLatin1String(column) + QLatin1Char('=') + QString::number(value));
        r.lines << (value != 0 ? QStringLiteral(")")
                               : QStringLiteral("  OR ") + QLatin1String(column) + QStringLiteral(" IS NULL)"));
    };
    if (in.projektDown) keyed("Projekt_ID", in.projekt);
    if (in.bauteilDown) {
        keyed("Bauteil_ID", in.bauteil);
        keyed("BauteilVariante_ID", in.variante);
    }
    if (in.barcodeChecked) {
        condition(QStringLiteral("(Barcode= :Barcode "));
        // An empty barcode looks for devices without one, stored either as empty text or as NULL.
        r.lines << (!in.barcode.isEmpty() ? QStringLiteral(")") : QStringLiteral("  OR Barcode IS NULL)"));
        r.params.push_back({QStringLiteral("Barcode"), in.barcode});
    }
    if (const auto m = QuickSearchClause(in.searchDown, in.search, PEinzelSearchColumns(), in.likeEscape)) {
        // a line per column
        for (qsizetype i = 0; i < m->terms.size(); ++i) {
            // The first term opens the group and the last of the following terms closes it, so the
            // group needs at least two terms.
            if (i == 0) condition(QLatin1Char('(') + m->terms[i] + QLatin1Char(' '));
            else r.lines << QStringLiteral("  OR ") + m->terms[i] + (i + 1 < m->terms.size() ? QStringLiteral(" ") : QStringLiteral(" )"));
        }
        r.params.push_back({QStringLiteral("Like1"), m->like});
    }
    r.lines << QStringLiteral(" ORDER BY SNr, GNr, Bezeichnung");
    return r;
}

const std::vector<PEinzelStatusInfo>& PEinzelStatuses() {
    // Looked up by position, so the entry at index n must carry code n. A new status also needs
    // the 0..6 limits in the text and colour functions raised.
    static const std::vector<PEinzelStatusInfo> t{
        {0, "spPE0", "L", "Lager", clBtnFace},          {1, "spPE1", "A", "Angebot", 0xA0A0FF},
        {2, "spPE2", "AG", "Angebot gesendet", 0xA0FFFF}, {3, "spPE3", "B", "bestellt", 0xFFC0FF},
        {4, "spPE4", "G", "geliefert", 0xFFA0A0},        {5, "spPE5", "F", "fertig", 0xA0FFA0},
        {6, "spPE6", "V", "verschrottet", 0x82CAC9}};
    return t;
}

QString PEinzelStatusText(const QVariant& status, const std::function<QString(int)>& hintOf) {
    if (!status.isValid() || status.isNull()) return {};
    const qint64 code = status.toLongLong();
    if (code < 0 || code > 6) return QString::number(code);
    // An empty answer from hintOf falls back to the table's word, so a known code never shows
    // blank.
    if (hintOf)
        if (const QString h = hintOf(int(code)); !h.isEmpty()) return h;
    return QString::fromUtf8(PEinzelStatuses()[size_t(code)].hint);
}

TColor PEinzelStatusColor(const QVariant& status) {
    if (!status.isValid() || status.isNull()) return clBtnFace;
    const qint64 code = status.toLongLong();
    return code >= 0 && code <= 6 ? PEinzelStatuses()[size_t(code)].color : clBtnFace;
}

SqlText PEinzelPriceSQL(qint64 projekt, const QString& versionSql, const QStringList& variantNames) {
    SqlText r;
    r.lines << QStringLiteral("SELECT SUM(GPreis), SUM(Menge) FROM projektpos ")
            << QStringLiteral("WHERE Projekt_ID=") + QString::number(projekt);
    // Appended as it stands after the WHERE line, so versionSql must bring its own AND.
    if (!versionSql.isEmpty()) r.lines << versionSql;
    QStringList terms;
    for (int i = 0; i < variantNames.size(); ++i) {
        const QString& name = variantNames[i];
        if (name.isEmpty()) {
            terms << QStringLiteral(" (Variante IS NULL OR Variante='')");
            continue;
        }
        // The number follows the position in the list, not the count of bound names: "A", "", "B"
        // binds Like1 and Like3.
        const QString param = QStringLiteral("Like") + QString::number(i + 1);
        terms << QStringLiteral(" Variante LIKE :") + param;
        r.params.push_back({param, QLatin1Char('%') + name + QLatin1Char('%')});
    }
    // a line each: "AND (", the terms with "OR" between, ")"
    if (!terms.isEmpty()) {
        // Without variant names the group is dropped, and the sums cover all variants of the
        // project.
        r.lines << QStringLiteral("AND (");
        for (int i = 0; i < terms.size(); ++i) {
            if (i > 0) r.lines << QStringLiteral("OR");
            r.lines << terms[i];
        }
        r.lines << QStringLiteral(")");
    }
    // For a NULL status, NOT (Status IN (5,6)) is itself NULL and would drop the row, hence the
    // second test. When no position matches, both sums come back NULL, not 0.
    r.lines << QStringLiteral("AND (NOT (Status IN (5,6)) OR Status IS NULL)");
    return r;
}

QString PEinzelKostenSQL(qint64 projekt) {
    return QStringLiteral("SELECT ID, Bezeichnung\nFROM kosten\nWHERE Projekt_ID = ") + QString::number(projekt) +
           QStringLiteral("\nORDER BY Bezeichnung");
}

QString PEinzelKostenPosSQL(qint64 kosten) {
    return QStringLiteral("SELECT ID, Bezeichnung\nFROM kostenpos\nWHERE Kosten_ID = ") + QString::number(kosten) +
           QStringLiteral("\nORDER BY Bezeichnung");
}

QString PEinzelVariantText(const QString& name, const QString& articleNr, const QString& caseName) {
    QString text = name.trimmed();
    if (!articleNr.trimmed().isEmpty()) text += QStringLiteral(" (") + articleNr.trimmed() + QLatin1Char(')');
    if (!caseName.trimmed().isEmpty()) text += QStringLiteral(" / ") + caseName.trimmed();
    // Removes the blank left in front when the name is missing: article number "4711" alone gives
    // " (4711)" and ends as "(4711)".
    text = text.trimmed();
    return text.isEmpty() ? QStringLiteral("-") : text;
}

}  // namespace vorak
