/*
 * Builds the SQL, sums and display rules of the order lines in table bestellen. A TBestellFilter
 * holds the user's choices; the list, tree and sum statements each turn it into conditions, with
 * typed text passed as named parameters. CalcBestellSummeOn runs the sum statement once per
 * supplier and collects the rows in a TBestellSumme. TBestellLieferung is a snapshot of one line
 * from which the booking rules, the warning colour and the open rest are derived. The last part
 * prepares the dataset: calculated fields have to be added before the field properties are
 * applied, since fields not found are skipped there.
 */
#include "orders/bestell.h"

#include <memory>

#include "database/likepattern.h"
#include "database/connection.h"
#include "database/queryfactory.h"
#include "foundation/numberformat.h"
#include "parts/bvari.h"
#include "ui/fielddisplay_handlers.h"

namespace vorak {

namespace {

bool IsNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

bool SqlServerFamily(int dbType) { return dbType >= 4 && dbType <= 7; }

// The status terms " b.Status=0 OR b.Status=1 …" of the checked items.
QString StatusTerms(const std::vector<int>& checked, const QString& prefix) {
    // Each term brings its own leading blank, so the joiner needs none behind OR. An empty list
    // gives an empty text, which in the callers' brackets would be invalid SQL; they test for it
    // first.
    QStringList terms;
    for (int s : checked) terms << QStringLiteral(" ") + prefix + QStringLiteral("Status=") + QString::number(s);
    return terms.join(QStringLiteral(" OR"));
}

// Firebird cannot group b.* (memo columns, no functional dependency on the key), nor can
// MariaDB under ONLY_FULL_GROUP_BY: there the stock sums are sub-selects per line, without
// the stock join and without grouping.
bool Ungrouped(int dbType) { return dbType == 1 || dbType == 2; }

// The select list and joins, lines 1 to 12 of one line's refresh. listArchive: the list's
// form for the current lines (false) or the archive (true), where the project demand is
// summed once for the variants of those lines and joined (a sub-select per line matches
// every position of the variant against every project row).
QStringList SelectLines(int dbType, std::optional<bool> listArchive = std::nullopt) {
    // Without a value the demand is a sub-select for the one line, which is what BestellRefreshSQL
    // uses.
    const bool perVariantDemand = listArchive.has_value();
    QStringList l;
    l << QStringLiteral("SELECT b.*, l.ArtikelNr, l.ArtikelNr2, l.Barcode, l.Einheit AS LEinheit,");
    if (Ungrouped(dbType))
        l << QStringLiteral("  (SELECT SUM(k.Menge) FROM bauteilkiste k WHERE k.BauteilVariante_ID=b.BauteilVariante_ID) AS LagerMenge,"
                            " (SELECT SUM(k.MengeMin) FROM bauteilkiste k WHERE k.BauteilVariante_ID=b.BauteilVariante_ID) AS LagerMengeMin,"
                            " l.Status AS LStatus,");
    else
        l << QStringLiteral("  SUM(k.Menge) AS LagerMenge, SUM(k.MengeMin) AS LagerMengeMin, l.Status AS LStatus,");
    // In the grouped form the joined demand has to stand in an aggregate. MAX passes the value
    // through, whereas SUM would multiply it by the number of stock rows joined to the line.
    if (perVariantDemand)
        l << (Ungrouped(dbType) ? QStringLiteral("  ps.ProjSum AS ProjSum,") : QStringLiteral("  MAX(ps.ProjSum) AS ProjSum,"));
    else
        l << QStringLiteral("  (SELECT ") + ProjSumSelectLines(QStringLiteral("l.ID")).at(0)
          << QStringLiteral("     ") + ProjSumSelectLines(QStringLiteral("l.ID")).at(1)
          << QStringLiteral("     ") + ProjSumSelectLines(QStringLiteral("l.ID")).at(2) << QStringLiteral("   ) AS ProjSum,");
    // What is on order for the variant over all its unarchived lines, the current one included.
    // Stored (3), postponed (4) and cancelled (6) lines do not count; a line without status counts
    // as open.
    l << QStringLiteral("  (SELECT SUM(BE.Menge) AS BestellSum FROM bestellen BE")
      << QStringLiteral("   WHERE BE.BauteilVariante_ID = b.BauteilVariante_ID AND ((BE.Status IN (0, 1, 5, 2)) OR BE.Status IS NULL) "
                        "AND (BE.Archiv=0 OR BE.Archiv IS NULL)")
      << QStringLiteral("  ) AS BestellSum")
      << QStringLiteral(" FROM bestellen b")
      << QStringLiteral(" LEFT JOIN bauteilvariante l ON (l.ID=b.BauteilVariante_ID)");
    // This join yields one row per stock entry of the variant. GroupLine folds them back to one
    // row per order line, so both must depend on the same Ungrouped test.
    if (!Ungrouped(dbType)) l << QStringLiteral(" LEFT JOIN bauteilkiste k ON (k.BauteilVariante_ID=b.BauteilVariante_ID)");
    if (perVariantDemand) {
        // Limits the demand to variants that occur in the shown half of the table. The archive
        // test must match the one in BestellListSQL, otherwise listed lines would lose their
        // demand. The other filters are left out, which only makes this set larger than needed.
        const QString listed = QStringLiteral(" AND P.BauteilVariante_ID IN (SELECT o.BauteilVariante_ID FROM bestellen o WHERE ") +
                               (*listArchive ? QStringLiteral("(o.Archiv=1))") : QStringLiteral("(o.Archiv=0 OR o.Archiv IS NULL))"));
        const QStringList demand = ProjSumPerVariantLines(listed);
        // The demand statement is spliced in line by line; its last line also receives the alias
        // and the join condition, so that they follow directly on its end.
        l << QStringLiteral(" LEFT JOIN") << demand.mid(0, demand.size() - 1)
          << demand.last() + QStringLiteral(" ps ON (ps.PVID = l.ID)");
    }
    return l;
}

// The grouping line, if any.
std::optional<QString> GroupLine(int dbType, const QString& fieldList) {
    // Follows the WHERE conditions as the last line of the statement. No value means the select
    // list holds no aggregate over a join.
    if (Ungrouped(dbType)) return std::nullopt;
    // SQL Server wants every selected column that is not aggregated in the grouping, so fieldList
    // has to name all columns of b. The other grouped databases get by with the two keys and
    // ignore fieldList.
    if (SqlServerFamily(dbType))
        return QStringLiteral("GROUP BY ") + fieldList + QStringLiteral(", l.ID, l.ArtikelNr, l.ArtikelNr2, l.Barcode, l.Einheit, l.Status");
    return QStringLiteral("GROUP BY b.ID, l.ID");
}

double NumberOf(const QVariant& v) {
    if (IsNull(v)) return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok && v.typeId() != QMetaType::QString) return d;
    QString text = v.toString();
    const int dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0) text[dot] = DecimalSeparator();
    return StrToFloatDef(text, 0.0);
}

}  // namespace

// The menu follows the course of an order, not the numeric codes: partial delivery (5) stands
// between ordered (1) and delivered (2). The entries are status values, so a menu position must be
// translated through this list.
const std::vector<int>& BestellStatusMenuOrder() {
    static const std::vector<int> order = {0, 1, 5, 2, 3, 4, 6};
    return order;
}

// The array position is the stored status value, so the order of the texts must not change. A
// value outside 0 to 6 is shown as its number, for example 7 as "7"; null gives an empty text.
QString BestellStatusText(const QVariant& status) {
    if (IsNull(status)) return {};
    static const char* const texts[] = {"offen", "bestellt", "geliefert", "eingelagert", "später", "Teillieferung", "storniert"};
    const qint64 s = status.toLongLong();
    if (s >= 0 && s <= 6) return QString::fromUtf8(texts[s]);
    return QString::number(s);
}

QString BestellUseLief12Text(const QVariant& useLief12, const QString& lief1Caption, const QString& lief2Caption) {
    if (IsNull(useLief12)) return {};
    const qint64 v = useLief12.toLongLong();
    return v == 1 ? lief1Caption : v == 2 ? lief2Caption : QString();
}

// A pressed search button alone does not filter: blank text and a bare "**" count as no search.
// The statements with a search condition ask here, so that the condition and its parameter appear
// together or not at all.
bool BestellSearchActive(const TBestellFilter& f) {
    const QString t = f.such.trimmed();
    return f.suchDown && !t.isEmpty() && t != QLatin1String("**");
}

// Statement of the order list. Each filter adds a condition that starts with AND behind the fixed
// WHERE, and the grouping comes last. Project and date are not tested here; TBestellClientFilter
// can express those two.
SqlText BestellListSQL(const TBestellFilter& f, int dbType, const QString& fieldList) {
    SqlText r;
    r.lines = SelectLines(dbType, f.archiv);
    r.lines << (f.archiv ? QStringLiteral(" WHERE (b.Archiv=1)") : QStringLiteral(" WHERE (b.Archiv=0 OR b.Archiv IS NULL)"))
            << QStringLiteral(" AND (b.Geloescht IS NULL)");
    // The line matches if the supplier stands in either place. The brackets keep the OR from
    // escaping the AND chain.
    if (f.liefDown)
        r.lines << QStringLiteral(" AND") << QStringLiteral(" (b.Lief1_Adr_ID = ") + QString::number(f.liefID)
                << QStringLiteral("  OR b.Lief2_Adr_ID = ") + QString::number(f.liefID) + QStringLiteral(")");
    if (BestellSearchActive(f)) {
        r.lines << QStringLiteral(" AND ") << QStringLiteral("  (") << QStringLiteral("      b.Bezeichnung LIKE :Like1")
                << QStringLiteral("   OR b.Bemerkung LIKE :Like1") << QStringLiteral("   OR b.Info LIKE :Like1")
                << QStringLiteral("   OR b.Lief1_BestellNr LIKE :Like1") << QStringLiteral("   OR b.Lief2_BestellNr LIKE :Like1")
                << QStringLiteral("  )");
        // One parameter entry serves all five places, because they share the name Like1.
        r.params.push_back({QStringLiteral("Like1"), WildcardLikePattern(f.such)});
    }
    // With no status checked the condition is dropped, so lines of every status are shown rather
    // than none.
    if (f.statusDown && !f.checked.empty())
        r.lines << QStringLiteral(" AND (") + StatusTerms(f.checked, QStringLiteral("b.")) + QStringLiteral(")");
    if (f.auftragDown) {
        // A trailing percent sign turns the comparison into a pattern: "A1%" finds "A1" and "A17",
        // while "A1" finds only itself.
        if (f.auftrag.endsWith(QLatin1Char('%'))) {
            r.lines << QStringLiteral(" AND ( b.Auftrag LIKE :Auftr ) ");
        } else {
            r.lines << QStringLiteral(" AND ( b.Auftrag = :Auftr ");
            // An empty order name asks for lines without one, which may be stored as empty text or
            // as null.
            if (f.auftrag.isEmpty()) r.lines << QStringLiteral("    OR b.Auftrag IS NULL ");
            r.lines << QStringLiteral("  )");
        }
        r.params.push_back({QStringLiteral("Auftr"), f.auftrag});
    }
    if (f.scanIDs) {
        QStringList ids;
        for (qint64 id : *f.scanIDs) ids << QString::number(id);
        r.lines << QStringLiteral(" AND (b.ID IN (") + ids.join(QStringLiteral(", ")) + QStringLiteral("))");
    }
    if (const auto g = GroupLine(dbType, fieldList)) r.lines << *g;
    return r;
}

// Reloads a single line with the same columns as the list, so the result can replace the list's
// row. The caller binds :ID. Only the way ProjSum is obtained differs from the list.
QStringList BestellRefreshSQL(int dbType, const QString& fieldList) {
    QStringList l = SelectLines(dbType);
    l << QStringLiteral(" WHERE (b.ID = :ID)");
    if (const auto g = GroupLine(dbType, fieldList)) l << *g;
    return l;
}

// Conditions for a statement over bestellen alone, hence without the b. prefix. Every part starts
// with AND, so the caller must already have opened a WHERE. Unlike the list statement it also
// covers project and date.
SqlText BestellFilterSQL(const TBestellFilter& f) {
    SqlText r;
    if (BestellSearchActive(f)) {
        r.lines << QStringLiteral(" AND (Bezeichnung LIKE :Like1") << QStringLiteral(" OR Bemerkung LIKE :Like1")
                << QStringLiteral(" OR Info LIKE :Like1") << QStringLiteral(" OR Lief1_BestellNr LIKE :Like1")
                << QStringLiteral(" OR Lief2_BestellNr LIKE :Like1 )");
        r.params.push_back({QStringLiteral("Like1"), WildcardLikePattern(f.such)});
    }
    if (f.liefDown)
        r.lines << QStringLiteral("AND (Lief1_Adr_ID = ") + QString::number(f.liefID)
                << QStringLiteral("   OR Lief2_Adr_ID = ") + QString::number(f.liefID) + QStringLiteral(")");
    // Tag 0 stands for lines without a project, stored as 0 or null. Tag 7 gives "AND (Projekt_ID
    // = 7)".
    if (f.projektDown)
        r.lines << QStringLiteral("AND (Projekt_ID = ") + QString::number(f.projektTag)
                << (f.projektTag != 0 ? QStringLiteral(")") : QStringLiteral(" OR Projekt_ID IS NULL)"));
    if (f.auftragDown) {
        // Opens a bracket that the following line closes, with or without the null test.
        r.lines << (f.auftrag.endsWith(QLatin1Char('%')) ? QStringLiteral(" AND (Auftrag LIKE :Auft ")
                                                         : QStringLiteral(" AND (Auftrag = :Auft "))
                << (f.auftrag.isEmpty() ? QStringLiteral(" OR Auftrag IS NULL)") : QStringLiteral(")"));
        r.params.push_back({QStringLiteral("Auft"), f.auftrag});
    }
    if (f.datumDown) {
        r.lines << QStringLiteral("AND SDatum >= :Dat ");
        // a date, as the column holds it, so that a line of that very day counts
        r.params.push_back({QStringLiteral("Dat"), DayNumberToDateTime(f.datumTag).date()});
    }
    if (f.statusDown && !f.checked.empty()) r.lines << QStringLiteral(" AND (") + StatusTerms(f.checked, {}) + QStringLiteral(")");
    // This condition is always added, so even a filter with nothing switched on separates current
    // lines from archived ones.
    r.lines << (f.archiv ? QStringLiteral("AND (Archiv=1)") : QStringLiteral("AND (Archiv=0 OR Archiv IS NULL)"));
    return r;
}

// The distinct order names for the tree. Only archive, supplier, status and project narrow them;
// the search text, the date and the chosen order name itself have no effect, so the tree keeps the
// other names while one is selected.
QStringList BestellTreeSQL(const TBestellFilter& f) {
    QStringList l;
    l << QStringLiteral("SELECT DISTINCT Auftrag FROM bestellen")
      << (f.archiv ? QStringLiteral("WHERE (Archiv > 0)") : QStringLiteral("WHERE (Archiv = 0 OR Archiv IS NULL)"));
    if (f.liefDown)
        l << QStringLiteral(" AND (Lief1_Adr_ID = ") + QString::number(f.liefID)
          << QStringLiteral("  OR Lief2_Adr_ID = ") + QString::number(f.liefID) + QStringLiteral(")");
    if (f.statusDown && !f.checked.empty()) l << QStringLiteral(" AND (") + StatusTerms(f.checked, {}) + QStringLiteral(")");
    // Any tag below 1 means no project here, so negative tags behave like 0.
    if (f.projektDown)
        l << (f.projektTag < 1 ? QStringLiteral(" AND (Projekt_ID=0 OR Projekt_ID IS NULL)")
                               : QStringLiteral(" AND (Projekt_ID=") + QString::number(f.projektTag) + QStringLiteral(")"));
    l << QStringLiteral("ORDER BY Auftrag");
    return l;
}

// The two statements share out the lines so that none is summed twice. A fixed choice in UseLief12
// decides; with 0 the cheaper supplier gets the line and a tie goes to supplier 1. With prices 12
// and 10 the line counts for supplier 2, with 10 and 10 for supplier 1. A line without a positive
// price at the supplier in question is left out. The <= and < must stay a pair, or ties would
// count twice or vanish.
SqlText BestellSummeSQL(int supplier, const TBestellFilter& f) {
    SqlText r;
    if (supplier == 1)
        r.lines << QStringLiteral("SELECT Status, SUM(Lief1_GPreis), COUNT(ID), SUM(Menge), SUM(Lief1_MengeVPE)")
                << QStringLiteral("FROM bestellen") << QStringLiteral("WHERE (UseLief12=0 OR UseLief12=1)")
                << QStringLiteral(" AND (Lief1_GPreis>0)")
                << QStringLiteral(" AND (Lief1_GPreis<=Lief2_GPreis OR Lief2_GPreis IS NULL OR Lief2_GPreis=0 OR UseLief12=1)");
    else
        r.lines << QStringLiteral("SELECT Status, SUM(Lief2_GPreis), COUNT(ID), SUM(Menge), SUM(Lief2_MengeVPE)")
                << QStringLiteral("FROM bestellen") << QStringLiteral("WHERE (UseLief12=0 OR UseLief12=2)")
                << QStringLiteral(" AND (Lief2_GPreis>0)")
                << QStringLiteral(" AND (Lief2_GPreis<Lief1_GPreis OR Lief1_GPreis IS NULL OR Lief1_GPreis=0 OR UseLief12=2)");
    const SqlText cond = BestellFilterSQL(f);
    // CalcBestellSummeOn relies on these being exactly the last two lines.
    r.lines << cond.lines << QStringLiteral("GROUP BY Status") << QStringLiteral("ORDER BY Status");
    r.params = cond.params;
    return r;
}

// Adds one status group to the sums. Null status counts as 0. A status above 10 is refused before
// anything is added, and the caller stops reading. A negative status has no slot in value, but its
// count and quantities are still added.
bool TBestellSumme::AddRow(const QVariant& status, const QVariant& v, const QVariant& n, const QVariant& m, const QVariant& vpe) {
    const qint64 s = IsNull(status) ? 0 : status.toLongLong();
    if (s > 10) return false;
    if (s >= 0) value[size_t(s)] += NumberOf(v);
    menge += NumberOf(m);
    mengeVPE += NumberOf(vpe);
    bool ok = false;
    const qint64 c = n.toLongLong(&ok);
    // Second way for a count that arrives in a form toLongLong does not accept, such as text with
    // decimals; unreadable text adds 0.
    count += ok ? c : qint64(StrToFloatDef(n.toString(), 0));
    return true;
}

// Adds other with sign 1 or takes it away with -1. The sign has to be a whole number, because the
// count truncates it: 0.5 would halve the values but leave the count as it is. Once set, stopped
// remains set, even after subtracting.
void TBestellSumme::Add(const TBestellSumme& other, double sign) {
    for (size_t i = 0; i < value.size(); ++i) value[i] += sign * other.value[i];
    count += qint64(sign) * other.count;
    menge += sign * other.menge;
    mengeVPE += sign * other.mengeVPE;
    stopped = stopped || other.stopped;
}

// Equal keys mean equal sum statements. The statement of supplier 1 is enough, as both suppliers
// get the same filter conditions. The parameter values must be part of the key, since two
// different search texts produce the same SQL.
QString BestellSummeKey(const TBestellFilter& f) {
    const SqlText sql = BestellSummeSQL(1, f);
    QString key = sql.text();
    for (const auto& [name, value] : sql.params) key += QLatin1Char('\n') + name + QLatin1Char('=') + value.toString();
    return key;
}

// Total price over all statuses, added up on each call.
double TBestellSumme::All() const {
    double s = 0;
    for (double v : value) s += v;
    return s;
}

// Runs both supplier statements and gathers them in one result. With line set, only that order
// line is summed, and only if it passes the filter too; the result is then the line's own share,
// which Add can add or subtract.
TBestellSumme CalcBestellSummeOn(TZConnection& conn, const TBestellFilter& f, std::optional<qint64> line) {
    TBestellSumme sum;
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    for (int supplier : {1, 2}) {
        SqlText sql = BestellSummeSQL(supplier, f);
        // Inserts the condition in front of GROUP BY and ORDER BY. With 10 lines it goes to index
        // 8 and the two move to 9 and 10; appended at the end it would be invalid SQL.
        if (line) sql.lines.insert(sql.lines.size() - 2, QStringLiteral(" AND (ID=") + QString::number(*line) + QStringLiteral(")"));
        // The query object is reused, so the first supplier's result is closed before the text is
        // replaced.
        q->Close();
        q->SQL().SetText(sql.text());
        for (const auto& [name, value] : sql.params) q->ParamByName(name)->SetValue(value);
        q->Open();
        for (q->First(); !q->Eof(); q->Next())
            if (!sum.AddRow(q->Fields(0)->AsVariant(), q->Fields(1)->AsVariant(), q->Fields(2)->AsVariant(),
                            q->Fields(3)->AsVariant(), q->Fields(4)->AsVariant())) {
                // Marks the total as incomplete. The break leaves only the current supplier's
                // rows; the other supplier is still read.
                sum.stopped = true;
                break;
            }
    }
    return sum;
}

// The same conditions as Predicate, written as text; a change to one belongs in the other. The
// date appears as its day number, and no condition gives an empty text.
QString TBestellClientFilter::Text() const {
    QString t;
    if (datum) t = QStringLiteral("SDatum>=") + QString::number(*datum);
    if (projekt) {
        if (!t.isEmpty()) t += QStringLiteral(" AND ");
        // The brackets are needed because a date condition may stand before this with AND, which
        // binds tighter than OR.
        t += *projekt < 1 ? QStringLiteral("(Projekt_ID=0 OR Projekt_ID IS NULL)") : QStringLiteral("Projekt_ID=") + QString::number(*projekt);
    }
    return t;
}

// Evaluable form of the filter. With neither date nor project set, the returned filter is empty.
TFilter TBestellClientFilter::Predicate() const {
    TFilter p;
    // Converted to a date, whereas Text writes the day number; the comparison is against the
    // column's date value.
    if (datum) p = TFilterExpr::Compare(QStringLiteral("SDatum"), TFilterExpr::Op::Ge, DayNumberToDateTime(*datum).date());
    if (projekt) {
        const QString f = QStringLiteral("Projekt_ID");
        TFilter q = *projekt < 1 ? TFilterExpr::Or(TFilterExpr::Compare(f, TFilterExpr::Op::Eq, 0), TFilterExpr::IsNull(f))
                                 : TFilterExpr::Compare(f, TFilterExpr::Op::Eq, qlonglong(*projekt));
        p = p ? TFilterExpr::And(p, q) : q;
    }
    return p;
}

QString BestellOfferText(const QVariant& bestellNr, const QVariant& epMenge, const QVariant& ePreis, const QVariant& vpeMenge) {
    QString t = IsNull(bestellNr) ? QString() : bestellNr.toString();
    const QString m = IsNull(epMenge) ? QString() : epMenge.toString();
    const QString p = IsNull(ePreis) ? QString() : FormatFloat(QStringLiteral("0.00###"), NumberOf(ePreis));
    if (!m.isEmpty() || !p.isEmpty()) {
        if (!t.isEmpty()) t += QLatin1Char(' ');
        t += QLatin1Char('[') + m + (!m.isEmpty() && !p.isEmpty() ? QString::fromUtf8("×") : QString()) + p + QLatin1Char(']');
    }
    const double vpe = NumberOf(vpeMenge);
    // A packing unit of 1 tells the reader nothing and is left out, like 0 or null.
    if (vpe > 0.0 && vpe != 1.0) {
        if (!t.isEmpty()) t += QLatin1Char(' ');
        t += QStringLiteral("[VPE ") + FormatFloat(QStringLiteral("0.####"), vpe) + QLatin1Char(']');
    }
    return t;
}

QStringList BestellOfferSQL() {
    return {QStringLiteral("SELECT ID, BestellNr, EPMenge, EPreis, VPEMenge"), QStringLiteral("FROM bauteiladr ORDER BY ID")};
}

// Same columns in the same order as BestellOfferSQL, so a reader of one can take rows of the
// other. The caller binds :ID.
QStringList BestellOfferRowSQL() {
    return {QStringLiteral("SELECT ID, BestellNr, EPMenge, EPreis, VPEMenge"), QStringLiteral("FROM bauteiladr WHERE ID = :ID")};
}

// The quantity against which deliveries are compared: packing units of the chosen supplier, or the
// plain Menge as long as no supplier is chosen.
double TBestellLieferung::Ordered() const {
    const qint64 u = IsNull(useLief12) ? 0 : useLief12.toLongLong();
    return u == 1 ? lief1MengeVPE : u == 2 ? lief2MengeVPE : menge;
}

// Delivery can be booked while the line is open (0), ordered (1) or partly delivered (5). A null
// status becomes -1 and allows nothing.
bool TBestellLieferung::LiefBuchEnabled(double entered) const {
    const qint64 s = IsNull(status) ? -1 : status.toLongLong();
    return !readOnlyMode && open && !archiv && (s == 0 || s == 1 || s == 5) && entered > 0;
}

// Storing needs goods that have arrived: delivered (2) or partly delivered (5). Status 5 is the
// one value for which both bookings are possible.
bool TBestellLieferung::LagerBuchEnabled(double entered) const {
    const qint64 s = IsNull(status) ? -1 : status.toLongLong();
    return !readOnlyMode && open && !archiv && (s == 2 || s == 5) && entered > 0;
}

// Warns when the entered quantity exceeds what is left to deliver or to store. With 10 ordered, 6
// delivered and 2 stored, entering 5 exceeds only the delivery rest of 4 and gives yellow;
// entering 9 also exceeds the storage rest of 8 and gives red. If just one booking is possible,
// exceeding it is red at once. Unreadable text counts as 0, which enables no booking and so gives
// no colour.
std::optional<unsigned> TBestellLieferung::MengeColor(const QString& text) const {
    double e = 0.0;
    if (!TryStrToFloat(text, e)) e = 0.0;
    const bool lief = LiefBuchEnabled(e), lager = LagerBuchEnabled(e);
    const double o = Ordered();
    const bool tooLief = o - liefSum < e, tooLager = o - lagerSum < e;
    // The low byte is the red part, so the values read 0x00BBGGRR and not RGB.
    constexpr unsigned yellow = 0x00A0FFFF, red = 0x00A0A0FF;
    if (lief && lager) {
        if (tooLief && tooLager) return red;
        if (tooLief != tooLager) return yellow;
        return std::nullopt;
    }
    if (lief) return tooLief ? std::optional<unsigned>(red) : std::nullopt;
    if (lager) return tooLager ? std::optional<unsigned>(red) : std::nullopt;
    return std::nullopt;
}

// Quantity still to be booked, available only once a supplier is chosen. Ordered and partly
// delivered lines count against the deliveries, delivered ones against the stock: 10 ordered and 6
// delivered at status 5 leave 4. The result is negative when more was booked than ordered.
std::optional<double> TBestellLieferung::Rest() const {
    const qint64 u = IsNull(useLief12) ? 0 : useLief12.toLongLong();
    if (readOnlyMode || u <= 0) return std::nullopt;
    const double o = u == 1 ? lief1MengeVPE : lief2MengeVPE;
    const qint64 s = IsNull(status) ? -1 : status.toLongLong();
    if (s == 1 || s == 5) return o - liefSum;
    if (s == 2) return o - lagerSum;
    return std::nullopt;
}

TBestellLieferung BestellLieferungOf(const TDataSet& q, bool readOnlyMode) {
    TBestellLieferung l;
    l.readOnlyMode = readOnlyMode;
    l.open = q.Active();
    // A closed or empty dataset leaves the defaults in place. A new record being inserted into an
    // empty dataset already has field values, so it is read.
    if (!q.Active() || (q.IsEmpty() && q.State() != TDataSetState::Insert)) return l;
    // A field absent from the dataset reads as an invalid value, which the conversions below treat
    // like null.
    auto v = [&](const char* n) {
        TField* f = q.FindField(QLatin1String(n));
        return f ? f->AsVariant() : QVariant();
    };
    l.archiv = NumberOf(v("Archiv")) == 1;
    l.status = v("Status");
    l.useLief12 = v("UseLief12");
    l.menge = NumberOf(v("Menge"));
    l.lief1MengeVPE = NumberOf(v("Lief1_MengeVPE"));
    l.lief2MengeVPE = NumberOf(v("Lief2_MengeVPE"));
    l.liefSum = NumberOf(v("Lief_MengeVPESum"));
    l.lagerSum = NumberOf(v("Lager_MengeVPESum"));
    return l;
}

// Proposes a packing quantity for an order number entered without a stored offer. If none is set
// yet, the ordered quantity is taken: 0, no offer, "123" and 25 give 25. No value means the
// existing quantity should be left alone.
std::optional<double> BestellNrMengeVPE(double mengeVPE, const QVariant& bauteilAdrID, const QString& bestellNr, double menge) {
    const qint64 offer = IsNull(bauteilAdrID) ? 0 : bauteilAdrID.toLongLong();
    if (mengeVPE == 0.0 && offer == 0 && !bestellNr.isEmpty() && menge > 0.0) return menge;
    return std::nullopt;
}

namespace {

// One row per field. The position in the table below determines the column order, and a null
// format leaves the field's own format untouched.
struct BestellFieldProp {
    const char* name;
    const char* label;  // nullptr: the name
    bool readOnly;
    bool hidden;
    const char* format;
    bool centre;
};

// qBestell's fields in their order.
const BestellFieldProp kBestellFields[] = {
    {"ID", nullptr, true, true, nullptr, false},
    {"Foto_ID", nullptr, true, true, nullptr, false},
    {"Bezeichnung", nullptr, false, false, nullptr, false},
    {"Menge", nullptr, false, false, "0.####", false},
    {"LEinheit", "Einheit", true, true, nullptr, false},
    {"Auftrag", nullptr, false, false, nullptr, false},
    {"Fracht", nullptr, false, false, nullptr, false},
    {"Status", nullptr, true, false, nullptr, true},
    {"SDatum", nullptr, false, true, nullptr, false},
    {"Termin1", "Termin", false, true, nullptr, false},
    {"Termin2", "Termin Best.", false, true, nullptr, false},
    {"Archiv", nullptr, false, true, nullptr, false},
    {"Bemerkung", nullptr, false, false, nullptr, false},
    {"Bauteil", nullptr, false, false, nullptr, false},
    {"Bauteil_ID", "Bauteil", false, true, nullptr, false},
    {"BauteilVariante", "Variante", false, false, nullptr, false},
    {"BauteilVariante_ID", "Variante ID", false, true, nullptr, false},
    {"Handbuch", nullptr, false, false, nullptr, false},
    {"Info", nullptr, false, false, nullptr, false},
    {"UseLief12", "Lieferant", false, false, nullptr, true},
    {"Lief_MengeVPE", "Lief MengeVPE", false, false, "0.####", false},
    {"Lief_MengeVPESum", "Lief MengeVPE Ges", false, false, "0.####", false},
    {"Lager_MengeVPESum", "Lager MengeVPE Ges", false, false, "0.####", false},
    {"Lief1_Adr", "Lief1 Adr", false, false, nullptr, false},
    {"Lief1_Adr_ID", nullptr, true, true, nullptr, false},
    {"Lief1_BauteilAdr", "Lief1 Lieferant", false, false, nullptr, false},
    {"Lief1_BauteilAdr_ID", nullptr, true, true, nullptr, false},
    {"Lief1_BestellNr", "Lief1 Bestell-Nr", false, false, nullptr, false},
    {"Lief1_MengeVPE", "Lief1 Menge VPE", true, false, "0.####", false},
    {"Lief1_EPreis", "Lief1 Einzelpreis", false, false, "0.00###", false},
    {"Lief1_Rabatt", "Lief1 Rabatt", false, false, "0.0##", false},
    {"Lief1_GPreis", "Lief1 Gesamtpreis", true, false, "0.00###", false},
    {"Lief2_Adr", "Lief2 Adr", false, false, nullptr, false},
    {"Lief2_Adr_ID", nullptr, true, true, nullptr, false},
    {"Lief2_BauteilAdr", "Lief2 Lieferant", false, false, nullptr, false},
    {"Lief2_BauteilAdr_ID", nullptr, true, true, nullptr, false},
    {"Lief2_BestellNr", "Lief2 Bestell-Nr", false, false, nullptr, false},
    {"Lief2_MengeVPE", "Lief2 Menge VPE", true, false, "0.####", false},
    {"Lief2_EPreis", "Lief2 Einzelpreis", false, false, "0.00###", false},
    {"Lief2_Rabatt", "Lief2 Rabatt", false, false, "0.0##", false},
    {"Lief2_GPreis", "Lief2 Gesamtpreis", true, false, "0.00###", false},
    {"Projekt", nullptr, false, true, nullptr, false},
    {"Projekt_ID", "Projekt ID", false, true, nullptr, false},
    {"BauteilKiste_ID", "BauteilKiste", true, true, nullptr, false},
    {"ArtikelNr", "Lager ArtikelNr", true, true, nullptr, false},
    {"ArtikelNr2", "Lager ArtikelNr2", true, true, nullptr, false},
    {"Barcode", "Lager Barcode", true, true, nullptr, false},
    {"LagerMenge", "Lager Menge", true, true, "0.####", false},
    {"LagerMengeMin", "Lager Menge Min", true, true, nullptr, false},
    {"ProjSum", "Menge Proj", true, true, nullptr, false},
    {"BestellSum", "Menge Bestellt", true, true, nullptr, false},
    {"LStatus", "Variante Status", false, false, nullptr, false},
    {"Kennz", nullptr, false, true, nullptr, false},
    {"Prio", "Priorität", false, true, nullptr, false},
    {"OptA", nullptr, false, true, nullptr, false},
    {"OptB", nullptr, false, true, nullptr, false},
    {"OptC", nullptr, false, true, nullptr, false},
    {"AendDatum", nullptr, true, true, nullptr, false},
    {"IDGUID", nullptr, true, true, nullptr, false},
    {"IDGUIDT", nullptr, true, true, nullptr, false},
};

// Text fields that are not columns of the select list; the number is the maximum text length.
const struct {
    const char* name;
    int size;
} kBestellCalcFields[] = {{"Bauteil", 100},         {"BauteilVariante", 200}, {"Lief1_Adr", 100}, {"Lief1_BauteilAdr", 100},
                          {"Lief2_Adr", 100},       {"Lief2_BauteilAdr", 100}, {"Projekt", 100}};

}  // namespace

// Fields already present are skipped, so a repeated call adds nothing twice. Call it before
// ApplyBestellFieldProperties, whose table also covers these names.
void AddBestellCalcFields(TDataSet& q) {
    for (const auto& c : kBestellCalcFields)
        if (!q.FindField(QLatin1String(c.name))) q.AddCalcField(QLatin1String(c.name), TFieldKind::String, c.size);
}

void ApplyBestellFieldProperties(TDataSet& q) {
    int index = 0;
    for (const BestellFieldProp& p : kBestellFields) {
        TField* f = q.FindField(QLatin1String(p.name));
        if (!f) continue;
        // The index advances only for fields that exist, which keeps the positions free of gaps:
        // without Foto_ID, Bezeichnung gets 1 instead of 2.
        f->SetIndex(index++);
        if (p.label) f->SetDisplayLabel(QString::fromUtf8(p.label));
        f->SetReadOnly(p.readOnly);
        f->SetVisible(!p.hidden);
        if (p.format) f->SetDisplayFormat(QLatin1String(p.format));
        if (p.centre) f->SetAlignment(TFieldAlignment::Center);
    }
}

// Fills a calculated field with the display text of its ID field. The callback runs only for a
// source that is not null. An empty result clears the target, so no text from an earlier
// calculation remains. If either field is missing, nothing happens.
void SetOrderCalcText(TDataSet& q, const char* target, const char* source,
                      const std::function<void(TField&, QString&)>& text) {
    TField* t = q.FindField(QLatin1String(target));
    TField* s = q.FindField(QLatin1String(source));
    if (!t || !s) return;
    QString v;
    if (!s->IsNull()) text(*s, v);
    if (v.isEmpty())
        t->Clear();
    else
        t->SetAsString(v);
}

// Resolves part, variant and both supplier IDs of the current row into names through the shared
// display handlers. The callbacks are used only during each call, so capturing d by reference is
// enough.
void CalcOrderLineNames(TDataSet& q) {
    FieldDisplay& d = MainFieldDisplay();
    SetOrderCalcText(q, "Bauteil", "Bauteil_ID", [&d](TField& f, QString& v) { d.qBauteil_IDGetText(f, v, true); });
    SetOrderCalcText(q, "BauteilVariante", "BauteilVariante_ID",
                     [&d](TField& f, QString& v) { d.qBauteilVariante_IDGetText(f, v, true); });
    SetOrderCalcText(q, "Lief1_Adr", "Lief1_Adr_ID", [&d](TField& f, QString& v) { d.qAdr_IDGetText(f, v, true); });
    SetOrderCalcText(q, "Lief2_Adr", "Lief2_Adr_ID", [&d](TField& f, QString& v) { d.qAdr_IDGetText(f, v, true); });
}

}  // namespace vorak
