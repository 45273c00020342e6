/*
 * Builds the SQL for position lists, their one-row refresh and their two totals, and works out
 * unit prices, status texts and variant names. PositionListSQL and PositionTotalSQL send the same
 * filter state through the same clause helpers, with the prefix "p." for the joined list and an
 * empty one for the total, which reads projektpos without an alias. Clauses and bound parameters
 * travel together in a SqlText, which ComputePositionTotals runs twice, the second time as
 * rewritten by PositionQuantitySQL. PositionUnitPrice works on the current row of a dataset,
 * leaves the choice of tier to OfferTierPrice and does not post the row itself.
 */
#include "projects/data/positionlist.h"

#include <cmath>
#include <memory>

#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/numberformat.h"
#include "foundation/uErrMessages.h"
#include "ui/uitexts.h"

namespace vorak {

// False for an empty menu as well as for one without ticks, the same cases in which VariantLines
// adds no clause.
bool PositionFilter::anyVariantTicked() const {
    for (const Variant& v : variants)
        if (v.ticked) return true;
    return false;
}

namespace {

constexpr int kFirebird = 2;

// These types get a GROUP BY that names the selected columns one by one, see PositionGroupingLine.
bool MsFamily(int type) { return type >= 4 && type <= 7; }

QString Num(qint64 v) { return QString::number(v); }

// An empty list gives an empty text, which would make "IN ()", so RelatedLine2 tests for it first.
QString IdList(const QList<qint64>& ids) {
    QStringList s;
    for (qint64 id : ids) s << Num(id);
    return s.join(QLatin1Char(','));
}

// The select, from and join lines shared by the list and its refresh (whose manufacturer line
// keeps its own spacing).
QStringList HeadLines(int dbType, bool refresh = false) {
    // Firebird reads the stock through a subselect per position; the others join the stock rows
    // and sum them, which needs the GROUP BY that PositionGroupingLine supplies.
    const bool fb = dbType == kFirebird;
    QStringList l{QStringLiteral("SELECT p.*, ")};
    l << (fb ? QStringLiteral(" (SELECT SUM(lk.Menge) FROM bauteilkiste lk WHERE lk.BauteilVariante_ID = "
                              "p.BauteilVariante_ID) AS LMenge, v.ArtikelNr AS VArtikelNr, ")
             : QStringLiteral(" SUM(lk.Menge) AS LMenge, v.ArtikelNr AS VArtikelNr, "));
    // Columns taken from v, a, g or b are repeated in PositionGroupingLine for the types 4 to 7,
    // so a change here has to be made there too. b.tree_typ_ID ends the select list and therefore
    // has no comma.
    l << QStringLiteral(" v.ArtikelNr2 AS VArtikelNr2,") << QStringLiteral(" v.Barcode AS VBarcode, v.Art AS VArt,")
      << QStringLiteral(" v.Einheit AS VEinheit, v.Pinout AS VPinout, v.Status AS VStatus,")
      << (refresh ? QStringLiteral(" a.Bezeichnung AS VHersteller,  g.Bezeichnung AS GBez,")
                  : QStringLiteral(" a.Bezeichnung AS VHersteller, g.Bezeichnung AS GBez,"))
      << QStringLiteral(" b.tree_typ_ID")
      << QStringLiteral("FROM projektpos p") << QStringLiteral("LEFT JOIN bauteilvariante v ON (v.ID = p.BauteilVariante_ID)");
    // Firebird sums the stock in the select line instead: it cannot group p.*
    if (!fb) l << QStringLiteral("LEFT JOIN bauteilkiste lk ON (lk.BauteilVariante_ID = v.ID) ");
    // Left joins keep a position in the list even when it has no variant, package, manufacturer or
    // part; the joined columns are then NULL.
    l << QStringLiteral("LEFT JOIN gehause g ON (g.ID = v.Gehause_ID)") << QStringLiteral("LEFT JOIN adr a ON (a.ID = v.Adr_ID)")
      << QStringLiteral("LEFT JOIN bauteil b ON (b.ID = p.Bauteil_ID)");
    return l;
}

// Clauses shared by the list ("p.") and the totals (""): related variants, assembly
// variants, status, SMD, side.
QString RelatedLine1(const QString& p, qint64 v) {
    // Opens two brackets and closes one, so RelatedLine2 has to follow directly to close the
    // other.
    return QStringLiteral("AND ((") + p + QStringLiteral("BauteilVariante_ID=") + Num(v) + QLatin1Char(')');
}
QString RelatedLine2(const QString& p, const QList<qint64>& related) {
    // Without related variants only the bracket left open by RelatedLine1 is closed, and the
    // filter matches the one variant alone.
    if (related.isEmpty()) return QStringLiteral(" )");
    // Positions of the other variants count only when they are marked Verwandt=1. For the variant
    // 5 with the group 7,9 both lines give: AND ((p.BauteilVariante_ID=5) OR (p.Verwandt=1 AND
    // (p.BauteilVariante_ID IN (7,9)))).
    return QStringLiteral(" OR (") + p + QStringLiteral("Verwandt=1 AND (") + p + QStringLiteral("BauteilVariante_ID IN (") +
           IdList(related) + QStringLiteral("))))");
}

// Joins the ticked variants with OR inside one bracket and adds their parameters to the same
// SqlText. Without a tick nothing is added, so the statement is not restricted by variant.
void VariantLines(const QString& p, const PositionFilter& f, SqlText& out) {
    bool first = true;
    for (size_t i = 0; i < f.variants.size(); ++i) {
        const PositionFilter::Variant& v = f.variants[i];
        if (!v.ticked) continue;
        // The bracket opens at the first ticked item, not at the first item, so that unticked
        // entries before it leave no stray "AND (" or "OR".
        if (first) out.lines << QStringLiteral("AND (");
        QString line = first ? QString() : QStringLiteral("OR");
        first = false;
        const QString col = p + QStringLiteral("Variante");
        // The empty name stands for positions without a variant, stored either as NULL or as an
        // empty text; it needs no parameters.
        if (v.name.isEmpty()) {
            line += QStringLiteral(" (") + col + QStringLiteral(" IS NULL OR ") + col + QStringLiteral("='')");
        } else {
            // The menu index makes the parameter names unique even when items between are not
            // ticked: the item 2 uses Like12, Like22, Like32 and Like42.
            const QString n = QString::number(i);
            line += QStringLiteral(" (") + col + QStringLiteral(" = :Like1") + n + QStringLiteral(" OR ") + col +
                    QStringLiteral(" LIKE :Like2") + n + QStringLiteral(" OR") + QStringLiteral(" ") + col +
                    QStringLiteral(" LIKE :Like3") + n + QStringLiteral(" OR ") + col + QStringLiteral(" LIKE :Like4") + n +
                    QStringLiteral(" )");
            // Variante can hold several names separated by "|", so four patterns cover the name
            // alone, first, in the middle and last. For "A" they are "A", "A|%", "%|A|%" and
            // "%|A": "B|A|C" is found, "AB" is not.
            out.params.emplace_back(QStringLiteral("Like1") + n, v.name);
            out.params.emplace_back(QStringLiteral("Like2") + n, v.name + QStringLiteral("|%"));
            out.params.emplace_back(QStringLiteral("Like3") + n, QStringLiteral("%|") + v.name + QStringLiteral("|%"));
            out.params.emplace_back(QStringLiteral("Like4") + n, QStringLiteral("%|") + v.name);
        }
        out.lines << line;
    }
    // first is still true when no item was ticked, and then there is no bracket to close.
    if (!first) out.lines << QStringLiteral(")");
}

// A status of 8 or more passes whatever is ticked, so with no ticks at all only those positions
// remain. The ticks 0 and 2 add Status=0, Status IS NULL and Status=2.
QString StatusLine(const QString& p, const PositionFilter& f) {
    QString s = QStringLiteral("AND (") + p + QStringLiteral("Status>=8");
    for (int tag : f.statusTicked) {
        s += QStringLiteral(" OR ") + p + QStringLiteral("Status=") + QString::number(tag);
        // A position without a stored status counts as status 0.
        if (tag == 0) s += QStringLiteral(" OR ") + p + QStringLiteral("Status IS NULL");
    }
    return s + QLatin1Char(')');
}

// The tag 0 asks for positions without the flag and takes NULL as not set; every other tag asks
// for the value 1.
QString FlagLine(const QString& p, const char* column, int tag) {
    const QString c = p + QLatin1String(column);
    return QStringLiteral("AND (") + (tag == 0 ? c + QStringLiteral("=0 OR ") + c + QStringLiteral(" IS NULL") : c + QStringLiteral("=1")) +
           QLatin1Char(')');
}

}  // namespace

QString PositionGroupingLine(int dbType, const QString& fieldList) {
    // The empty text tells the callers to leave the line out; Firebird's select has no aggregate
    // of its own outside the subselect.
    if (dbType == kFirebird) return QString();
    // fieldList has to bring the p. columns, since p.* cannot stand in a GROUP BY; the joined
    // columns of HeadLines follow it.
    if (MsFamily(dbType))
        return QStringLiteral("GROUP BY ") + fieldList +
               QStringLiteral(", v.ID, a.ID, g.ID, b.ID, v.ArtikelNr, v.ArtikelNr2, v.Barcode, v.Art, v.Einheit, "
                              "v.Pinout, v.Status, a.Bezeichnung, g.Bezeichnung, b.tree_typ_ID");
    // Grouping by the keys alone is enough here because each remaining column is determined by one
    // of them.
    return QStringLiteral("GROUP BY p.ID, v.ID, a.ID, g.ID, b.ID");
}

// The order of the lines matters: the clauses start with AND and need the WHERE before them, then
// come the grouping and the sort order.
SqlText PositionListSQL(const PositionListInput& in) {
    SqlText out;
    out.lines = HeadLines(in.dbType);
    out.lines << QStringLiteral("WHERE p.Projekt_ID=") + Num(in.projektId);
    out.lines << in.versionClause;
    const PositionFilter& f = in.filter;
    const QString p = QStringLiteral("p.");
    // The related filter applies even when in.filtered is false, unlike the variants, status and
    // flags below.
    if (f.relatedDown) out.lines << RelatedLine1(p, f.relatedVariant) << RelatedLine2(p, in.related);
    if (in.filtered) {
        VariantLines(p, f, out);
        if (f.statusDown) out.lines << StatusLine(p, f);
        // SMD and side restrict only the project's list; for other record kinds their state is
        // ignored.
        if (in.kind == RecordKind::Project) {
            if (f.smdDown) out.lines << FlagLine(p, "SMD", f.smdTag);
            if (f.topDown) out.lines << FlagLine(p, "Top", f.topTag);
        }
    }
    const QString group = PositionGroupingLine(in.dbType, in.fieldList);
    if (!group.isEmpty()) out.lines << group;
    out.lines << QStringLiteral("ORDER BY Bezeichnung");
    return out;
}

// Uses the same head and grouping as the list, so that a re-read row has the same columns. The
// caller binds ID.
QStringList PositionRefreshSQL(int dbType, const QString& fieldList) {
    // by ID only: a new row is re-read once its ID is known
    QStringList r = HeadLines(dbType, true);
    r << QStringLiteral("WHERE (p.ID = :ID )");
    const QString group = PositionGroupingLine(dbType, fieldList);
    if (!group.isEmpty()) r << group;
    return r;
}

// The clauses use unprefixed column names, so in.versionClause must have been built without "p."
// as well. in.filtered is not read here: variants and pressed filters take effect whenever
// in.filter holds them.
SqlText PositionTotalSQL(const PositionListInput& in) {
    SqlText out;
    // PositionQuantitySQL replaces the entries 0 and 2 of these lines by index, so their order and
    // number must stay in step with it.
    out.lines << QStringLiteral("SELECT SUM(GPreis)") << QStringLiteral(" FROM projektpos")
              << QStringLiteral(" WHERE NOT (GPreis IS NULL)") << QStringLiteral(" AND Projekt_ID=") + Num(in.projektId)
              << in.versionClause;
    const PositionFilter& f = in.filter;
    const QString p;
    // the same whole-name match as the list, so that the total sums the listed rows
    VariantLines(p, f, out);
    // With the status filter off, the statuses 5 and 6 are left out of the sum; the second half
    // keeps rows whose status is NULL, for which the IN test alone would not be true.
    if (f.statusDown)
        out.lines << StatusLine(p, f);
    else
        out.lines << QStringLiteral("AND (NOT (Status IN (5,6)) OR Status IS NULL)");
    if (f.relatedDown) out.lines << RelatedLine1(p, f.relatedVariant) << RelatedLine2(p, in.related);
    if (in.kind == RecordKind::Project) {
        if (f.smdDown) out.lines << FlagLine(p, "SMD", f.smdTag);
        if (f.topDown) out.lines << FlagLine(p, "Top", f.topTag);
    }
    return out;
}

// Expects a statement from PositionTotalSQL. Only the summed column and its NULL test change, so
// the other clauses and the copied parameters still match; rows with a quantity but no price are
// counted here.
SqlText PositionQuantitySQL(const SqlText& priceSql) {
    SqlText q = priceSql;
    q.lines[0] = QStringLiteral("SELECT SUM(Menge)");
    q.lines[2] = QStringLiteral(" WHERE NOT (Menge IS NULL)");
    return q;
}

// Goes in two steps: reads the group number of v, then collects the variants carrying the same
// number, without v itself.
QList<qint64> RelatedVariants(TZConnection& conn, qint64 v) {
    QList<qint64> out;
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT BauteilVerwandt_ID FROM bauteilvariante WHERE ID=") + Num(v));
    q->Open();
    // A missing variant, a NULL and a number of 0 or less all mean that there is no group. IsEmpty
    // is asked first so that no field is read without a row.
    const qint64 r = q->IsEmpty() || q->Fields(0)->IsNull() ? 0 : q->Fields(0)->AsLargeInt();
    if (r <= 0) return out;
    // The same query object serves both statements, so the first result is closed before its text
    // is replaced.
    q->Close();
    q->SQL().SetText(QStringLiteral("SELECT DISTINCT ID FROM bauteilvariante WHERE BauteilVerwandt_ID=") + Num(r));
    q->Open();
    for (q->First(); !q->Eof(); q->Next())
        if (const qint64 id = q->Fields(0)->AsLargeInt(); id != v) out << id;
    return out;
}

// Splits each value into names and drops repeats without regard to case, keeping the spelling met
// first. The result is sorted, so its order does not depend on that of the rows.
QStringList VariantNames(const QStringList& values) {
    QStringList names;
    QString previous;
    bool hasPrevious = false;
    auto add = [&names](const QString& n) {
        if (n.isEmpty()) return;
        for (const QString& have : names)
            if (have.compare(n, Qt::CaseInsensitive) == 0) return;
        names << n;
    };
    for (const QString& value : values) {
        // Equal values in a row are split only once; this merely saves work, since add would drop
        // their names anyway.
        if (value.isEmpty() || (hasPrevious && value == previous)) continue;
        previous = value;
        hasPrevious = true;
        QString rest = value;
        while (!rest.isEmpty()) {
            int i = 0;
            while (i < rest.size() && (rest.at(i) == QLatin1Char('/') || rest.at(i) == QLatin1Char('|'))) ++i;
            // Separators at the front are removed on every round, so "//A" yields "A" and a value
            // of separators alone yields nothing.
            rest = rest.mid(i);
            if (rest.isEmpty()) break;
            int cut = rest.indexOf(QLatin1Char('/'));
            if (cut < 0) cut = rest.indexOf(QLatin1Char('|'));
            if (cut < 0) {
                add(rest);
                break;
            }
            add(rest.left(cut));
            rest = rest.mid(cut + 1);
        }
    }
    // Compares without case, like the test in add, so no two names in the list are equal for the
    // sort.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

// Reads one token per round. Empty names between separators are kept, because an empty name is a
// valid choice: "A||B" gives "A", "" and "B", while a blank text gives an empty list.
QStringList SplitStoredChoice(const QString& s) {
    QStringList out;
    const int n = int(s.size());
    auto blank = [&s](int i) { return s.at(i) <= QLatin1Char(' '); };
    int i = 0;
    while (i < n && blank(i)) ++i;
    while (i < n) {
        QString token;
        if (s.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (s.at(i) == QLatin1Char('"')) {
                    // Two quotes in a row inside a quoted name stand for one quote character; a
                    // single one ends the name. Without a closing quote the name runs to the end
                    // of the text.
                    if (i + 1 < n && s.at(i + 1) == QLatin1Char('"')) {
                        token += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                token += s.at(i++);
            }
        } else {
            while (i < n && s.at(i) != QLatin1Char('|') && !blank(i)) token += s.at(i++);
        }
        // Pushed even when empty, which is how "|A" yields an empty name before "A".
        out << token;
        while (i < n && blank(i)) ++i;
        if (i < n && s.at(i) == QLatin1Char('|')) {
            ++i;
            while (i < n && blank(i)) ++i;
            if (i >= n) out << QString();  // a separator at the end: an empty name after it
        }
    }
    return out;
}

// Quotes are needed because SplitStoredChoice would cut at the blank: the names "A" and "B 1"
// become A|"B 1".
QString ChoiceText(const QStringList& tickedNames) {
    QStringList parts;
    for (const QString& n : tickedNames)
        parts << (n.contains(QLatin1Char(' ')) ? QLatin1Char('"') + n + QLatin1Char('"') : n);
    return parts.join(QLatin1Char('|'));
}

// ---- unit price -----------------------------------------------------------------------------

namespace {

bool Editing(const TDataSet& ds) { return ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert; }

void EnsureEditing(TDataSet& ds) {
    if (!Editing(ds)) ds.Edit();
}

// Lifts the read-only flag just for the clearing and then puts back what was there before.
void ClearLocked(TField* f) {
    const bool ro = f->ReadOnly();
    f->SetReadOnly(false);
    f->Clear();
    f->SetReadOnly(ro);
}

// NULL and 0 both mean "not linked" to the callers.
qint64 IdValue(const TField* f) { return f->IsNull() ? 0 : f->AsLargeInt(); }

}  // namespace

// An empty result means that there is no offer at all, while an offer without a price gives 0;
// PositionUnitPrice clears the price only in the first case. With tiers from 100, 10 and 1, a
// quantity of 50 takes the tier from 10.
std::optional<double> OfferTierPrice(const std::vector<UnitPriceOffer>& offers, double menge) {
    if (offers.empty()) return std::nullopt;
    auto isNull = [](const QVariant& v) { return !v.isValid() || v.isNull(); };
    // Halves go to the even neighbour in the default rounding mode, so 2.5 is looked up as 2.
    const double m = std::nearbyint(menge);
    // the tier of the quantity: the first row not above it, else the last (smallest)
    const UnitPriceOffer* o = &offers.back();
    for (const UnitPriceOffer& x : offers)
        if (isNull(x.epMenge) || x.epMenge.toDouble() <= m) {
            o = &x;
            break;
        }
    double price = isNull(o->ePreis) ? 0 : o->ePreis.toDouble();
    // The price is taken as that of a whole package: 5.00 with a VPEMenge of 10 gives 0.50 each.
    // NULL, 0 and 1 leave it undivided, which also rules out a division by zero.
    const double vpe = std::nearbyint(isNull(o->vpeMenge) ? 0.0 : o->vpeMenge.toDouble());
    if (vpe > 1) price /= vpe;
    return price;
}

// A variant's own price goes first, then the offers for that variant and part, or the offers
// without a variant when none is set. The dataset enters edit mode only when something changes.
void PositionUnitPrice(TDataSet& ds, const CalcTotalFn& calcTotal) {
    TraceScope t(QStringLiteral("TfrmMain.qPPosGetBauteilEP"));
    if (!ds.Active() || ds.IsEmpty()) return;
    TField* ePreis = ds.FindField(QStringLiteral("EPreis"));
    TField* gPreis = ds.FindField(QStringLiteral("GPreis"));
    TField* menge = ds.FindField(QStringLiteral("Menge"));
    TField* bid = ds.FindField(QStringLiteral("Bauteil_ID"));
    TField* vid = ds.FindField(QStringLiteral("BauteilVariante_ID"));
    if (!ePreis || !gPreis || !menge || !bid || !vid) return;
    // A price that is already NULL leaves the row alone, so it is not put into edit mode for
    // nothing. The total goes with the price and may be locked, hence ClearLocked.
    auto clearPrice = [&] {
        if (ePreis->IsNull()) return;
        EnsureEditing(ds);
        ePreis->Clear();
        ClearLocked(gPreis);
    };
    const qint64 part = IdValue(bid);
    if (part == 0) return clearPrice();
    // The lookup runs on the dataset's own connection when it is a TZQuery; otherwise no
    // connection is passed on.
    auto* own = dynamic_cast<TZQuery*>(&ds);
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(own ? own->Connection() : nullptr));
    const qint64 variant = IdValue(vid);
    double price = 0;
    bool fromOffers = true;
    if (variant == 0) {
        q->SQL().SetText(QStringLiteral("SELECT EPreis, EPMenge, VPEMenge FROM bauteiladr WHERE (BauteilVariante_ID IS NULL OR "
                                        "BauteilVariante_ID=0)\nAND Bauteil_ID=") +
                         Num(part) + QStringLiteral("\nORDER BY EPMenge DESC, EPreis ASC"));
    } else {
        q->SQL().SetText(QStringLiteral("SELECT EPreis FROM bauteilvariante WHERE\nID=") + Num(variant));
        q->Open();
        price = q->IsEmpty() || q->Fields(0)->IsNull() ? 0 : q->Fields(0)->AsFloat();
        q->Close();
        // An own price of 0 counts as not set, just like NULL or a missing variant, and the offers
        // decide instead.
        if (price != 0) {
            fromOffers = false;
        } else {
            q->SQL().SetText(QStringLiteral("SELECT EPreis, EPMenge, VPEMenge FROM bauteiladr WHERE BauteilVariante_ID=") +
                             Num(variant) + QStringLiteral("\nAND Bauteil_ID=") + Num(part) +
                             QStringLiteral("\nORDER BY EPMenge DESC, EPreis ASC"));
        }
    }
    if (fromOffers) {
        q->Open();
        std::vector<UnitPriceOffer> offers;
        for (q->First(); !q->Eof(); q->Next())
            offers.push_back({q->Fields(0)->AsVariant(), q->Fields(1)->AsVariant(), q->Fields(2)->AsVariant()});
        // The tier is searched from the largest EPMenge down, which relies on the ORDER BY of both
        // offer statements. A NULL quantity is looked up as 0.
        const std::optional<double> tier = OfferTierPrice(offers, menge->IsNull() ? 0.0 : menge->AsFloat());
        if (!tier) return clearPrice();
        price = *tier;
    }
    // Leaves before Edit when the price is the same, so GPreis is not recalculated either.
    if (!ePreis->IsNull() && ePreis->AsFloat() == price) return;
    EnsureEditing(ds);
    ePreis->SetAsFloat(price);
    // the line total as the post computes it: unrounded quantity, the discount when there is one
    if (calcTotal) calcTotal(ePreis, menge, ds.FindField(QStringLiteral("Rabatt")), gPreis);
}

// NULL and 0 give an empty text, 1 to 5 the fixed names, 6 and 7 texts from the language table,
// and the rest, negative values included, the bare number.
QString PositionStatusText(const QVariant& status) {
    if (!status.isValid() || status.isNull()) return QString();
    static const char* const names[] = {"", "offen", "aktiv", "fertig", "prüfen", "n.v."};
    const int s = status.toInt();
    // missing from the last CAD import / no single stock variant for the file's identifiers
    if (s == 6 || s == 7) {
        // the window's texts (translatable); the built-in ones before the window filled them
        const int index = s == 6 ? 76 : 164;
        // The size is tested first because the language list may still be too short for the index.
        if (slLanguage().size() > index) return GetLangText(index);
        QStringList builtIn;
        SetLangConstText(builtIn);
        return GetLangText(builtIn, index);
    }
    return s >= 0 && s <= 5 ? QString::fromUtf8(names[s]) : QString::number(s);
}

// ---- totals ---------------------------------------------------------------------------------

PositionTotals ClosedPositionTotals() { return {QStringLiteral("0"), QStringLiteral("0"), 0}; }

// Runs the price statement, then the quantity statement derived from it. A sum over no rows is
// NULL, comes back from run as an empty text and is shown as zero.
PositionTotals ComputePositionTotals(TZConnection& conn, const SqlText& priceSql) {
    PositionTotals t;
    const QChar sep = DecimalSeparator();
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    auto run = [&q](const SqlText& sql) -> QString {
        // Closing first lets the second run reuse the query that the first one left open.
        q->Close();
        q->SQL().SetText(sql.text());
        for (const auto& [name, value] : sql.params) q->ParamByName(name)->SetValue(value);
        q->Open();
        if (q->IsEmpty() || q->Fields(0)->IsNull()) return QString();
        return q->Fields(0)->AsString();
    };
    const QString price = run(priceSql);
    if (price.isEmpty()) {
        t.price = QStringLiteral("0") + sep + QStringLiteral("00");
    } else {
        QString s = price;
        // The database text may carry a point or a comma, while the conversion expects the process
        // separator. With a comma as separator "1234.5" becomes "1234,5" and is shown as
        // "1234,50".
        if (const int i = s.indexOf(QLatin1Char('.')); i >= 0) s[i] = sep;
        if (const int i = s.indexOf(QLatin1Char(',')); i >= 0) s[i] = sep;
        double v = 0;
        // A text that cannot be read as a number counts as 0 instead of failing.
        if (!TryStrToFloat(s, v)) v = 0;
        t.value = v;
        t.price = FormatFloat(QStringLiteral("0.00###"), v);
    }
    // The quantity is shown as the database returns it, without the separator change and
    // formatting of the price.
    const QString quantity = run(PositionQuantitySQL(priceSql));
    t.quantity = quantity.isEmpty() ? QStringLiteral("0") : quantity;
    return t;
}

}  // namespace vorak
