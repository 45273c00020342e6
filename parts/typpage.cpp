/*
 * Holds the logic of the page that lists parts by type, without widgets. RefreshTypWanted decides
 * whether a change of a part affects the displayed list, and TypInsertEnabled whether a cut type
 * may be pasted at the selected node. TypBSQL builds the parts list and the matching package list
 * together, with one set of parameters for both. The filter functions then express a choice of
 * types or packages as an expression or a text, and TypCaseResize computes the size of the package
 * filter.
 */
#include "parts/typpage.h"

#include <algorithm>

namespace vorak {

bool RefreshTyp_TestID(const TTypTree& tree, qint64 node, qint64 oldTypID, qint64 partTypID) {
    // Either of the two type IDs is enough, because a part that changes its type leaves one list
    // and enters another. The checks for > 0 below keep unset IDs out of the tree lookup.
    if (node == oldTypID || node == partTypID) return true;
    return (oldTypID > 0 && tree.InSubtree(oldTypID, node)) || (partTypID > 0 && tree.InSubtree(partTypID, node));
}

bool RefreshTypWanted(const RefreshTypState& s, const TTypTree& tree) {
    if (!s.typBOpen) return false;
    // Without sub-types the list holds one type, so comparing IDs is enough and the tree is not
    // consulted.
    if (!s.withSubTypes) return s.partTypID == s.qTypID || s.oldTypID == s.qTypID;
    if (!s.selected) return true;
    return RefreshTyp_TestID(tree, *s.selected, s.oldTypID, s.partTypID);
}

bool TypInsertEnabled(const TTypTree& tree, qint64 cutTypID, std::optional<qint64> selected, bool readOnly) {
    if (readOnly || cutTypID <= 0 || !tree.Contains(cutTypID)) return false;
    // With no node selected the target is the top level, which makes sense only for a type that
    // still has a parent.
    if (!selected) return tree.Parent(cutTypID) != 0;
    // Refuses the parent the type already has, and any target inside the cut type's own subtree,
    // which would make the tree circular.
    return tree.Parent(cutTypID) != *selected && !tree.InSubtree(*selected, cutTypID);
}

TypCaseLayout TypCaseResize(int n, int h, const QList<int>& itemWidths, int captionWidth, int panelHeight) {
    TypCaseLayout out;
    int w = itemWidths.isEmpty() ? 0 : *std::max_element(itemWidths.begin(), itemWidths.end());
    // With n = 10 and h = 17 one roomy column needs 10 * 24 + 40 = 280, so a panel of 300 gets one
    // column with a height of 280.
    const int oneColumn = n * (h + 7) + 40;
    if (panelHeight >= oneColumn) {
        out.alignTop = true;
        out.height = oneColumn;
        out.columns = 1;
    } else {
        out.height = panelHeight;
        const int H = n * (h + 3) + 40;
        // Six columns are the fallback when even five are too high. With the tighter spacing H is
        // 240 in the same example; a panel of 100 rejects 240 and 120 and accepts 80, giving three
        // columns.
        out.columns = 6;
        for (int c = 1; c <= 5; ++c)
            if (H / c <= panelHeight) {
                out.columns = c;
                break;
            }
    }
    const int cw = captionWidth - 34;
    // The caption sets a minimum width for a single column and replaces a missing item width. With
    // items of 60 and a caption of 120, one column is 86 + 18 + 44 = 148 wide, three are 3 * 78 +
    // 44 = 278.
    if (w <= 0) w = cw;
    else if (out.columns == 1) w = std::max(w, cw);
    out.width = out.columns * (w + 18) + 44;
    return out;
}

namespace {

void AddSubTypes(QStringList& sql, qint64 typId, const QList<qint64>& subTypes) {
    // The brackets keep the type alternatives together, so conditions appended later narrow all of
    // them and not just the last one.
    sql << QStringLiteral("WHERE (b.tree_typ_ID = ") + QString::number(typId);
    for (qint64 id : subTypes) sql << QStringLiteral("OR b.tree_typ_ID = ") + QString::number(id);
    sql << QStringLiteral(")");
}

}  // namespace

TypBStatements TypBSQL(int dbType, qint64 typId, const QList<qint64>& subTypes, const std::vector<TTecDataCriterion>& rows) {
    // Both statements give bauteilvariante the alias l, which is why the same condition lines fit
    // either of them.
    const QString prefix = QStringLiteral("l.");
    TypBStatements out;
    QStringList& b = out.typB;
    b << QStringLiteral("SELECT ");
    const QStringList names = TecDataColumnNames(rows);
    // A criterion with an empty column name gets no result column, but its conditions are still
    // added further down.
    for (size_t i = 0; i < rows.size(); ++i)
        if (!names.at(qsizetype(i)).isEmpty())
            b << TecDataSpalteSQL(dbType, rows[i], QStringLiteral("TD_") + names.at(qsizetype(i)), prefix) + QStringLiteral(", ");
    b << QStringLiteral("b.ID AS Bauteil_ID, l.ID AS BauteilVariante_ID, b.Bezeichnung AS Bezeichnung,")
      << QStringLiteral("b.Beschreibung, l.Bezeichnung AS LBez, m.Menge, l.Einheit AS LEinheit, c.Bezeichnung AS Gehause,")
      << QStringLiteral("k.Bezeichnung AS Kiste, m.LagerNr, l.Bemerkung,")
      << QStringLiteral("l.EPreis, m.Haltbar, m.BWare, l.RoHS, l.Kennz, l.Gewicht, l.Barcode, l.SMD, l.SMD_Text,")
      << QStringLiteral("l.ArtikelNr, l.ArtikelNr2, l.Status") << QStringLiteral("FROM bauteil b")
      << QStringLiteral("LEFT JOIN bauteilvariante l ON (b.ID = l.Bauteil_ID)")
      << QStringLiteral("LEFT JOIN bauteilkiste m ON (l.ID = m.BauteilVariante_ID)")
      << QStringLiteral("LEFT JOIN gehause c ON (c.ID = l.Gehause_ID)")
      << QStringLiteral("LEFT JOIN kiste k ON (k.ID = m.Kiste_ID)");
    QStringList& p = out.packages;
    p << QStringLiteral("SELECT DISTINCT c.Bezeichnung AS Bezeichnung FROM bauteil b")
      << QStringLiteral("LEFT JOIN bauteilvariante l ON (b.ID = l.Bauteil_ID)")
      << QStringLiteral("LEFT JOIN gehause c ON (c.ID = l.Gehause_ID)");
    AddSubTypes(b, typId, subTypes);
    AddSubTypes(p, typId, subTypes);
    // the conditions narrow both lists: the filter only offers packages of parts that pass
    for (const TTecDataCriterion& c : rows) {
        const TTecDataSql cond = TecDataCriterionSQL(dbType, c, prefix);
        b << cond.lines;
        p << cond.lines;
        for (const auto& param : cond.params) out.params.push_back(param);
        // the column's path parameter also without a condition
        const QString path = QStringLiteral("TDP") + QString::number(c.RowIndex);
        // The condition may already have brought the path parameter, for example TDP2 for row
        // index 2, so it is added only when absent.
        const bool has = std::any_of(out.params.begin(), out.params.end(), [&](const auto& p) { return p.first == path; });
        if (!has && !c.Name.isEmpty() && TecDataSearchSupported(dbType))
            out.params.emplace_back(path, QVariant(TecDataJsonPath(dbType, c.Name)));
    }
    b << QStringLiteral("ORDER BY Bezeichnung, LBez, Gehause");
    p << QStringLiteral("ORDER BY 1");
    return out;
}

TFilter TypFilter(const QList<qint64>& ids) {
    TFilter f;
    for (qint64 id : ids) {
        TFilter one = TFilterExpr::Compare(QStringLiteral("tree_typ_ID"), TFilterExpr::Op::Eq, qlonglong(id));
        // The first comparison becomes the root and later ones are joined to it with Or; an empty
        // ID list returns an empty filter.
        f = f ? TFilterExpr::Or(f, one) : one;
    }
    return f;
}

QString TypFilterText(const QList<qint64>& ids) {
    QStringList parts;
    for (qint64 id : ids) parts << QStringLiteral("tree_typ_ID=") + QString::number(id);
    return parts.join(QStringLiteral(" OR "));
}

QString TypCaseFilterText(const QStringList& checked) {
    QStringList parts;
    // The name is taken by value because replace changes it in place. Doubling the apostrophe
    // keeps it inside the literal: A'B becomes Gehause='A''B'.
    for (QString name : checked)
        parts << QStringLiteral("Gehause='") + name.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    return parts.join(QStringLiteral(" OR "));
}

}  // namespace vorak
