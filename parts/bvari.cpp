/*
 * Builds the SQL of a part's variant list as separate lines, adapts it to the database type, and
 * turns demand and stock sums into display text. BVariSQLLines is the base: the refresh picks its
 * lines by position, while the rewrites find them by their text, so a change to wording or order
 * there has to be carried into those functions. The field properties and the ProjSum text are
 * applied later to the opened dataset. The stock total of a whole part runs as a query of its own.
 */
#include "parts/bvari.h"

#include <memory>

#include "database/queryfactory.h"
#include "foundation/numberformat.h"

namespace vorak {

// Each position's Menge is multiplied by MengeOffen of every project row it joins, so a position
// of 2 with a project row of 10 open and a version row of 5 gives 20 + 10 = 30. The version test
// needs its IS NULL branch because NULL = NULL is not true in SQL; the status test needs one too,
// or positions without a status would drop out. With no matching position the sum is NULL, not 0.
QStringList ProjSumSelectLines(const QString& variantExpr) {
    return {QStringLiteral("SUM(P.Menge * K.MengeOffen) AS ProjSum FROM projektpos P"),
            QStringLiteral("LEFT JOIN projekt K ON (((K.ID = P.Projekt_ID) OR (K.ID_ID_Version = P.Projekt_ID)) AND "
                           "((K.ProjektVersion_ID = P.ProjektVersion_ID) OR (K.ProjektVersion_ID IS NULL AND "
                           "P.ProjektVersion_ID IS NULL)))"),
            QStringLiteral("WHERE P.BauteilVariante_ID = ") + variantExpr +
                QStringLiteral(" AND (NOT(P.Status IN (3, 5, 6)) OR P.Status IS NULL)")};
}

// The inner union lists each project row under its own ID and again under ID_ID_Version. Rows
// where both are equal are left out of the second half, or their quantity would count twice. UNION
// ALL matters, as UNION would merge two rows with the same project, version and quantity. Grouping
// leaves one M row per project and version: 10 and 5 open become 15, and a position of 2 gives 30,
// as with ProjSumSelectLines.
QStringList ProjSumPerVariantLines(const QString& positionFilter) {
    // the open quantity a position of project X and version V is multiplied by: the
    // project's own row and its version rows of that version, summed
    return {QStringLiteral("  (SELECT P.BauteilVariante_ID AS PVID, SUM(P.Menge * M.MengeOffen) AS ProjSum FROM projektpos P"),
            QStringLiteral("   JOIN (SELECT x.PID, x.PVer, SUM(x.MengeOffen) AS MengeOffen FROM ("),
            QStringLiteral("      SELECT K.ID AS PID, K.ProjektVersion_ID AS PVer, K.MengeOffen FROM projekt K"),
            QStringLiteral("      UNION ALL"),
            QStringLiteral("      SELECT K.ID_ID_Version AS PID, K.ProjektVersion_ID AS PVer, K.MengeOffen FROM projekt K"
                           " WHERE K.ID_ID_Version <> K.ID"),
            QStringLiteral("     ) x GROUP BY x.PID, x.PVer) M ON ((M.PID = P.Projekt_ID) AND"
                           " ((M.PVer = P.ProjektVersion_ID) OR (M.PVer IS NULL AND P.ProjektVersion_ID IS NULL)))"),
            QStringLiteral("   WHERE (NOT(P.Status IN (3, 5, 6)) OR P.Status IS NULL)") + positionFilter,
            QStringLiteral("   GROUP BY P.BauteilVariante_ID)")};
}

// Only bauteilkiste is joined for its many rows per variant, and grouping folds them into the two
// stock sums. Project demand and orders are sub-selects, because joining them too would multiply
// the stock rows and inflate Menge and MengeMin. The stock join is a LEFT JOIN, so a variant
// without stock still appears, with NULL sums.
QStringList BVariSQLLines() {
    return {
        QStringLiteral("SELECT b.*, SUM(l.Menge) AS Menge, SUM(l.MengeMin) AS MengeMin,"),
        QStringLiteral("c.Bezeichnung AS Gehause, c.Gewicht AS GehGewicht, c.SMD AS GehSMD, v.Bezeichnung AS Verwandt,"),
        QStringLiteral("a.Bezeichnung AS Adr,"),
        QStringLiteral("(SELECT ") + ProjSumSelectLines(QStringLiteral("b.ID")).at(0),
        ProjSumSelectLines(QStringLiteral("b.ID")).at(1),
        ProjSumSelectLines(QStringLiteral("b.ID")).at(2),
        QStringLiteral(") AS ProjSum,"),
        QStringLiteral("(SELECT SUM(BE.Menge) AS BestellSum FROM bestellen BE"),
        QStringLiteral("WHERE BE.BauteilVariante_ID = b.ID AND ((BE.Status IN (0, 1, 5, 2)) OR BE.Status IS NULL) AND "
                       "(BE.Archiv=0 OR BE.Archiv IS NULL)"),
        QStringLiteral(") AS BestellSum"),
        QStringLiteral("FROM bauteilvariante b"),
        QStringLiteral("LEFT JOIN gehause c ON (c.ID = b.Gehause_ID)"),
        QStringLiteral("LEFT JOIN bauteilkiste l ON (l.BauteilVariante_ID = b.ID)"),
        QStringLiteral("LEFT JOIN bauteilverwandt v ON (v.ID = b.BauteilVerwandt_ID)"),
        QStringLiteral("LEFT JOIN adr a ON (a.ID = b.Adr_ID)"),
        QStringLiteral("WHERE b.Bauteil_ID = :BauteilID"),
        QStringLiteral("GROUP BY b.ID, c.ID, v.ID, a.Bezeichnung"),
        QStringLiteral("ORDER BY Bezeichnung"),
    };
}

QStringList BVariRefreshLines() {
    // Positions 0 to 14 run from the SELECT to the last join; 15 is the WHERE for the part,
    // replaced here, 16 the GROUP BY, and 17 the ORDER BY, which a single row does not need.
    const QStringList all = BVariSQLLines();
    QStringList out = all.mid(0, 15);
    out << QStringLiteral("WHERE (b.ID = :ID )") << all.at(16);
    return out;
}

QStringList RewriteBVariGroupBy(const QStringList& lines, const QString& fieldList) {
    QStringList out = lines;
    for (int i = int(out.size()) - 1; i >= 0; --i) {
        if (out[i].left(8) == QLatin1String("GROUP BY")) {
            // fieldList must bring its own leading blank, since none is added after GROUP BY.
            // Statements without such a line come back unchanged.
            out[i] = QStringLiteral("GROUP BY") + fieldList +
                     QStringLiteral(", c.ID, v.ID, a.Bezeichnung, c.Bezeichnung, c.Gewicht, c.SMD, v.Bezeichnung, a.Bezeichnung");
            break;
        }
    }
    return out;
}

QStringList UngroupBVariLines(const QStringList& lines) {
    QStringList out;
    for (const QString& l : lines) {
        // Compared as a whole with the first line of BVariSQLLines. If the two drift apart, the
        // old sums stay while their join is removed below, and the statement refers to an l that
        // no longer exists.
        if (l == QLatin1String("SELECT b.*, SUM(l.Menge) AS Menge, SUM(l.MengeMin) AS MengeMin,")) {
            out << QStringLiteral("SELECT b.*, (SELECT SUM(l.Menge) FROM bauteilkiste l WHERE l.BauteilVariante_ID = b.ID) AS Menge,")
                << QStringLiteral("(SELECT SUM(l.MengeMin) FROM bauteilkiste l WHERE l.BauteilVariante_ID = b.ID) AS MengeMin,");
            continue;
        }
        // Without the stock join each variant yields one row, so the grouping can go as well.
        if (l.startsWith(QLatin1String("LEFT JOIN bauteilkiste l ")) || l.left(8) == QLatin1String("GROUP BY")) continue;
        out << l;
    }
    return out;
}

QStringList BVariLinesForType(const QStringList& lines, int typeIndex, const QString& fieldList) {
    if (typeIndex >= 4 && typeIndex <= 7) return RewriteBVariGroupBy(lines, fieldList);
    if (typeIndex == 2) return UngroupBVariLines(lines);
    return lines;
}

// A null label or format, a tag of 0 and centre false leave the field's present setting alone.
// Fields the dataset does not have are skipped, so the table may name more columns than a query
// returns.
void ApplyBVariFieldProperties(TDataSet& q) {
    struct Prop { const char* name; const char* label; int visible; int readOnly; const char* format; int tag; bool centre; };
    // visible/readOnly: -1 keep, 0 no, 1 yes
    static const Prop props[] = {
        {"ID", nullptr, 0, 1, nullptr, 0, false},
        {"Bauteil_ID", "Bauteil", 0, 1, nullptr, 0, false},
        {"Foto_ID", nullptr, 0, 1, nullptr, 0, false},
        {"Gehause", "Gehäuse", 1, -1, nullptr, 0, false},
        {"Gehause_ID", "Gehäuse ID", 0, -1, nullptr, 0, false},
        {"Menge", nullptr, 1, 1, "0.####", 0, true},
        {"MengeMin", nullptr, 1, 1, "0.####", 0, true},
        {"MengeBestellen", nullptr, 0, -1, "0.####", 0, false},
        {"ProjSum", "Menge Proj", 1, 1, "0.####", 0, false},
        {"BestellSum", "Menge Bestellt", 1, 1, "0.####", 0, false},
        {"EPreis", nullptr, 1, -1, "0.00###", 0, false},
        {"VPreis", nullptr, 1, -1, "0.00###", 0, false},
        {"SMD", nullptr, 1, -1, nullptr, 0, true},
        {"SMD_Text", nullptr, 0, -1, nullptr, 0, false},
        {"Art", nullptr, 1, -1, nullptr, 84, false},
        {"RoHS", nullptr, 1, -1, nullptr, 63, false},
        {"Status", nullptr, 1, 1, nullptr, 0, true},
        {"Adr_ID", "Hersteller ID", 0, -1, nullptr, 0, false},
        {"BezKurz", nullptr, 0, -1, nullptr, 0, false},
        {"Library", nullptr, 0, -1, nullptr, 0, false},
        {"LibraryRef", nullptr, 0, -1, nullptr, 0, false},
        {"BWare", nullptr, 1, -1, nullptr, 67, false},
        {"Kennz", nullptr, 1, -1, nullptr, 0, true},
        {"Gewicht", nullptr, 1, -1, "0.0##", 0, false},
        {"GehGewicht", "Gewicht (Gehäuse)", 1, 1, nullptr, 0, false},
        {"GehSMD", "SMD (Gehäuse)", 1, 1, nullptr, 0, false},
        {"VerwandtPrio", nullptr, 0, -1, nullptr, 0, false},
        {"BauteilVerwandt_ID", nullptr, 0, 1, nullptr, 0, false},
        {"EAN", nullptr, 0, -1, nullptr, 0, false},
        {"AendDatum", nullptr, 0, 1, nullptr, 0, false},
        {"IDGUID", nullptr, 0, 1, nullptr, 0, false},
        {"IDGUIDT", nullptr, 0, 1, nullptr, 0, false},
        {"TecData", nullptr, 0, 1, nullptr, 0, false},
        {"Geloescht", "Gelöscht", 0, 1, nullptr, 0, false},
        {"ZNummer", "ZollNummer", 0, -1, nullptr, 0, false},
        {"ZHersteller", "ZollHersteller", 0, -1, nullptr, 0, false},
        {"ZULand", "ZollUrsprungsLand", 0, -1, nullptr, 0, false},
        {"ZURegion", "ZollUrsprungsRegion", 0, -1, nullptr, 0, false},
        {"Store", nullptr, 0, -1, nullptr, 0, false},
        {"StoreMenge", nullptr, 0, -1, nullptr, 0, false},
    };
    for (const Prop& p : props) {
        TField* f = q.FindField(QString::fromLatin1(p.name));
        if (!f) continue;
        if (p.label) f->SetDisplayLabel(QString::fromUtf8(p.label));
        if (p.visible >= 0) f->SetVisible(p.visible == 1);
        if (p.readOnly >= 0) f->SetReadOnly(p.readOnly == 1);
        if (p.format) f->SetDisplayFormat(QString::fromLatin1(p.format));
        if (p.tag) f->SetTag(p.tag);
        if (p.centre) f->SetAlignment(TFieldAlignment::Center);
    }
}

// Fifteen significant digits hide binary rounding, so 0.1 + 0.2 shows as 0.3. Very small or large
// values would come out with an exponent and are written again with six decimals: 0.00001 turns
// from 1e-05 into 0.000010.
QString ShortNumber(double v, QChar sep) {
    QString s = QString::number(v, 'g', 15);
    if (s.contains(QLatin1Char('e'))) s = QString::number(v, 'f', 6);
    s.replace(QLatin1Char('.'), sep);
    return s;
}

// With a demand of 30, a stock of 12.5, the rest text "Rest" and a comma this gives "30 (Rest
// -17,5)"; kind 1 gives just "30". A negative rest means the stock does not cover the demand.
QString ProjSumText(double d, std::optional<double> stock, bool kindOne, const QString& restText, QChar sep) {
    if (kindOne) return ShortNumber(d, sep);
    const double r = (stock ? *stock : 0.0) - d;
    return ShortNumber(d, sep) + QStringLiteral(" (") + restText + QLatin1Char(' ') + ShortNumber(r, sep) +
           QLatin1Char(')');
}

void qBVariProjSumGetText(TField& field, QString& text, bool, const QString& restText, QChar sep) {
    if (field.IsNull()) {
        text.clear();
        return;
    }
    TDataSet* ds = field.DataSet();
    if (!ds) return;
    TField* stock = nullptr;
    if (ds->Name().compare(QLatin1String("qBestell"), Qt::CaseInsensitive) == 0)
        stock = ds->FindField(QStringLiteral("LagerMenge"));
    else
        stock = ds->FindField(QStringLiteral("Menge"));
    if (!stock) stock = ds->FindField(QStringLiteral("LMenge"));
    if (!stock) return;
    bool ok = false;
    // The text is parsed first, and that accepts only a point as decimal separator; a value such
    // as "12,5" fails and is read through AsFloat instead.
    double d = field.AsString().toDouble(&ok);
    if (!ok) d = field.AsFloat();
    std::optional<double> s;
    // A NULL stock is passed on as missing and counts as 0 in the rest.
    if (!stock->IsNull()) s = stock->AsFloat();
    const TField* art = ds->FindField(QStringLiteral("Art"));
    text = ProjSumText(d, s, art && !art->IsNull() && art->AsInteger() == 1, restText, sep);
}

QString LagerSumText(std::optional<double> sum, QChar sep) {
    if (!sum) return QStringLiteral("0");
    // Up to four decimals without trailing zeros: 12.50 becomes 12.5 and 3 stays 3.
    QString s = FormatFloat(QStringLiteral("0.####"), *sum);
    // FormatFloat writes the process separator; show the requested one
    const QChar processSep = DecimalSeparator();
    if (processSep != sep) s.replace(processSep, sep);
    return s;
}

// Adds the stock of the part over its variants, whatever the status of the rows. An ID of 0 or
// below answers "0" without asking the database.
QString CalcBLagerSumMenge(TZConnection& conn, qint64 bauteilId, QChar sep) {
    if (bauteilId <= 0) return QStringLiteral("0");
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT SUM(Menge) FROM bauteilkiste WHERE Bauteil_ID=") + QString::number(bauteilId));
    q->Open();
    // SUM over no rows still returns one row holding NULL, so the NULL test is what catches a part
    // without stock.
    if (q->IsEmpty() || q->Fields(0)->IsNull()) return LagerSumText(std::nullopt, sep);
    return LagerSumText(q->Fields(0)->AsFloat(), sep);
}

}  // namespace vorak
