/*
 * Assembles the search page's SQL as lists of lines and the values bound to it. A parts search is
 * put together in a fixed order: SuchBauteilColumns delivers columns and joins, SuchBauteilWhere
 * the text condition on the aliases those joins define, and TakeSuchScanCondition an optional
 * further AND. The first two must get the same mitLieferant, because the alias a exists only with
 * it. The history and knowledge searches are complete statements that expect both Like1 and Like2
 * to be bound.
 */
#include "parts/suchsql.h"

#include "foundation/numberformat.h"

namespace vorak {

namespace {

constexpr int kPostgreSQL = 3;

// LIKE distinguishes upper and lower case in PostgreSQL, so ILIKE is used there to ignore it.
QString LikeOp(int dbType) { return dbType == kPostgreSQL ? QStringLiteral(" ILIKE ") : QStringLiteral(" LIKE "); }

}  // namespace

QString SuchPattern(const QString& text) {
    QString p = text;
    p.replace(QLatin1Char('*'), QLatin1Char('%'));
    // The appended "%" makes a plain text match as a beginning: "abc" becomes "abc%". A "%" or "_"
    // typed by the user keeps its wildcard meaning, because nothing is escaped.
    return p + QLatin1Char('%');
}

qint64 SuchNumber(const QString& text) {
    QString t = text;
    // Stars are removed wherever they stand, so "12*" and "1*2" both read as 12.
    t.remove(QLatin1Char('*'));
    bool ok = false;
    const qint64 n = t.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

bool SuchTextEmpty(const QString& text) { return text.isEmpty() || text == QLatin1String("*"); }

// Except in the default branch, the offer price is divided by its packing quantity and the
// variant's price takes over when the offer has none. An offer price of 10 with 5 per pack gives
// 2, and with a stock of 20 the total is 40. The quantity is raised to at least 1, which also
// prevents a division by zero. The lines end without a trailing comma, so the caller has to supply
// the next one.
QStringList SuchPriceColumns(int dbType) {
    switch (dbType) {
        case 0:
            // an offer without packing quantity counts one per pack
            return {QStringLiteral("(CASE WHEN a.EPreis IS NULL THEN v.EPreis ELSE a.EPreis / "
                                   "MAX(1,COALESCE(a.VPEMenge,1)) END) AS EPreis,"),
                    QStringLiteral("((CASE WHEN a.EPreis IS NULL THEN v.EPreis ELSE a.EPreis / "
                                   "MAX(1,COALESCE(a.VPEMenge,1)) END) * l.Menge) AS GPreis")};
        case 1:
        case kPostgreSQL: {
            // PostgreSQL has no built-in IF function, so the database must provide one under this
            // upper-case name. The quotes are needed because unquoted names are folded to lower
            // case.
            const QString f = dbType == kPostgreSQL ? QStringLiteral("\"IF\"") : QStringLiteral("IF");
            const QString inner = dbType == kPostgreSQL ? QStringLiteral("\"IF\"") : QStringLiteral("if");
            const QString e = f + QStringLiteral("(a.EPreis IS NULL, v.EPreis, a.EPreis / ") + inner +
                              QStringLiteral("(COALESCE(a.VPEMenge,1)<1,1,COALESCE(a.VPEMenge,1)))");
            return {e + QStringLiteral(" AS EPreis, (") + e + QStringLiteral(" * l.Menge) AS GPreis")};
        }
        case 4:
        case 5:
        case 6:
        case 7: {
            const QString div = QStringLiteral(
                "(CASE WHEN COALESCE(a.VPEMenge,1) < 1 THEN 1 ELSE COALESCE(a.VPEMenge,1) END)");
            return {QStringLiteral("(CASE WHEN a.EPreis IS NULL THEN v.EPreis ELSE a.EPreis / ") + div +
                        QStringLiteral(" END) AS EPreis,"),
                    QStringLiteral("((CASE WHEN a.EPreis IS NULL THEN v.EPreis ELSE a.EPreis / ") + div +
                        QStringLiteral(" END) * l.Menge) AS GPreis")};
        }
        // Other types get the offer price and the variant price as separate columns, without the
        // packing quantity or a fallback between them, so the reader has to handle VEPreis and
        // VGPreis as well.
        default:
            return {QStringLiteral("a.EPreis, (a.EPreis * l.Menge) AS GPreis,"),
                    QStringLiteral("v.EPreis AS VEPreis, (v.EPreis * l.Menge) AS VGPreis")};
    }
}

QStringList SuchBauteilColumns(int dbType, bool mitLieferant) {
    QStringList l = {
        QStringLiteral("b.ID, v.ID AS VID, b.tree_typ_ID, b.Bezeichnung AS Bezeichnung,"),
        QStringLiteral("b.Beschreibung AS BBeschr, b.Info as BInfo,"),
        QStringLiteral("v.Bezeichnung AS VBez, v.Bemerkung AS VBemerk, v.Info as VInfo,"),
        QStringLiteral("g.Bezeichnung AS CBez, v.SMD, v.SMD_Text, v.Pinout,"),
        QStringLiteral("k.Bezeichnung AS KBez, l.LagerNr, l.Menge, v.Einheit, l.Haltbar, v.ArtikelNr, v.ArtikelNr2,"),
        QStringLiteral("v.Barcode, l.Barcode AS LBarcode, v.EAN,"),
    };
    if (mitLieferant) {
        l << QStringLiteral("adr.Bezeichnung AS AdrBez, a.BestellNr,") << SuchPriceColumns(dbType)
          << QStringLiteral(",a.EPMenge, a.VPEMenge");
    } else {
        // Without supplier data the same column names are delivered as NULL, so code that reads
        // these fields by name still finds them.
        l << QStringLiteral("NULL AS AdrBez, NULL AS BestellNr,")
          << QStringLiteral("NULL AS EPreis, NULL AS GPreis, NULL AS EPMenge, NULL AS VPEMenge");
    }
    // The query starts from the variants and joins outward with LEFT JOIN, so a variant without
    // stock, housing or box still appears, and one with several stock rows appears once for each.
    l << QStringLiteral(", b.AendDatum AS BAendDatum, v.AendDatum AS VAendDatum")
      << QStringLiteral("FROM bauteilvariante v") << QStringLiteral("LEFT JOIN bauteil b ON (b.ID = v.Bauteil_ID)")
      << QStringLiteral("LEFT JOIN bauteilkiste l ON (v.ID = l.BauteilVariante_ID)");
    // An offer whose variant is NULL or 0 belongs to the whole part and is therefore joined to
    // every variant of that part.
    if (mitLieferant)
        l << QStringLiteral("LEFT JOIN bauteiladr a ON ((b.ID = a.Bauteil_ID) AND (a.BauteilVariante_ID=v.ID OR "
                            "a.BauteilVariante_ID IS NULL OR a.BauteilVariante_ID=0))");
    l << QStringLiteral("LEFT JOIN gehause g ON (g.ID = v.Gehause_ID)")
      << QStringLiteral("LEFT JOIN kiste k ON (k.ID = l.Kiste_ID)");
    if (mitLieferant) l << QStringLiteral("LEFT JOIN adr ON (adr.ID = a.Adr_ID)");
    return l;
}

QStringList SuchBauteilWhere(int dbType, bool mitLieferant, bool barcodeOnly, qint64 number) {
    const QString like = LikeOp(dbType);
    if (barcodeOnly) return {QStringLiteral("WHERE v.Barcode") + like + QStringLiteral(":Like1")};
    static const char* const columns[] = {"b.Beschreibung", "b.Info",      "v.Bezeichnung", "v.Bemerkung", "v.Info",
                                          "v.SMD_Text",     "l.LagerNr",   "v.ArtikelNr",   "v.ArtikelNr2",
                                          "v.Barcode",      "v.EAN",       "l.Barcode"};
    // The bracket opened here is closed by the last line. Without it a following AND, such as the
    // scan condition, would bind to the last OR term alone.
    QStringList l = {QStringLiteral("WHERE (b.Bezeichnung") + like + QStringLiteral(":Like1")};
    for (const char* c : columns) l << QStringLiteral("OR ") + QLatin1String(c) + like + QStringLiteral(":Like1");
    if (mitLieferant) l << QStringLiteral("OR a.BestellNr") + like + QStringLiteral(":Like1");
    // SuchNumber returns 0 for text that is not a number, so the ID comparison drops out for
    // ordinary words.
    if (number > 0) l << QStringLiteral("OR v.ID = ") + QString::number(number);
    l << QStringLiteral(")");
    return l;
}

// The variant takes precedence over the stock row, and the stock row over the box: VID 5 with
// KisteID 3 gives "AND (v.ID=5)".
QString TakeSuchScanCondition(TSuchScan& scan) {
    QString c;
    if (scan.VID >= 1)
        c = QStringLiteral("AND (v.ID=") + QString::number(scan.VID) + QLatin1Char(')');
    else if (scan.BKisteID > 0)
        c = QStringLiteral("AND (l.ID=") + QString::number(scan.BKisteID) + QLatin1Char(')');
    else if (scan.KisteID > 0)
        c = QStringLiteral("AND (l.Kiste_ID=") + QString::number(scan.KisteID) + QLatin1Char(')');
    // Resetting makes the selection count for one search; a second call returns an empty string.
    // The unused IDs are dropped too.
    scan = TSuchScan();
    return c;
}

// The leading "%" turns a match at the beginning into a match anywhere: "abc%" becomes "%abc%".
QString SuchLike2(const QString& t) {
    return t.startsWith(QLatin1Char('%')) ? t : QStringLiteral("%") + t;
}

QStringList SuchHistorieSql(int dbType) {
    const QString like = LikeOp(dbType);
    QStringList l = {QStringLiteral("SELECT * FROM historie"), QStringLiteral("WHERE Bezeichnung") + like + QStringLiteral(":Like1")};
    for (const char* c : {"Beschreibung", "Projekt", "SNr", "GNr", "Version", "FVersion"})
        l << QStringLiteral("OR ") + QLatin1String(c) + like + QStringLiteral(":Like2");
    l << QStringLiteral("ORDER BY Datum DESC");
    return l;
}

// Title and Info are matched from their beginning through Like1, while the description is matched
// anywhere through Like2.
QStringList SuchWissenSql(int dbType) {
    const QString like = LikeOp(dbType);
    return {QStringLiteral("SELECT * FROM wissen"), QStringLiteral("WHERE Bezeichnung") + like + QStringLiteral(":Like1"),
            QStringLiteral("OR Beschreibung") + like + QStringLiteral(":Like2"),
            QStringLiteral("OR Info") + like + QStringLiteral(":Like1"), QStringLiteral("ORDER BY Bezeichnung")};
}

QString SuchElapsedText(qint64 ms) {
    if (ms < 0) ms = 0;
    // Padding the milliseconds to three digits keeps the decimal fraction right: 5 ms reads "0.005
    // s", not "0.5 s".
    return QString::number((ms / 1000) % 60) + QLatin1Char('.') + QStringLiteral("%1").arg(ms % 1000, 3, 10, QLatin1Char('0')) +
           QStringLiteral(" s");
}

QString SuchSummeText(double sum) { return FormatFloat(QStringLiteral("0.00###"), sum); }

}  // namespace vorak
