/*
 * Works out which supplier offers an order line uses, with packs, discounts and totals.
 * CalcPreisstaffelLine works on a copy of the line: it prices the part's offers, drops outgrown
 * tiers, sorts by total, fills supplier 1, then supplier 2 from what is left, and finally may swap
 * the two or clear a duplicate. ChooseAngebot does the same for one offer picked for one supplier.
 * The order of the steps matters, because each works on the candidates and supplier fields the
 * earlier ones left. The caller gets new values back; the input line is not changed.
 */
#include "orders/preisstaffel.h"

#include <cmath>
#include <vector>

#include "foundation/numberformat.h"
#include "foundation/sqlliterals.h"

namespace vorak {

namespace {

bool Null(const QVariant& v) { return !v.isValid() || v.isNull(); }
// Field values as the dataset's AsFloat/AsInteger/AsString read them: NULL is 0 or "".
double F(const QVariant& v) {
    if (Null(v)) return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : StrToFloatDefAny(v.toString(), 0.0);
}
// Rounds to the nearest whole number, halves away from zero: 2.5 gives 3.
qint64 I(const QVariant& v) { return Null(v) ? 0 : qint64(std::llround(F(v))); }
QString S(const QVariant& v) { return Null(v) ? QString() : v.toString(); }

QString Vpe(double v) { return FormatFloat(QStringLiteral("0.####"), v); }

// A working copy of an offer. Its index is kept because removing and sorting candidates loses
// their place in the offer table, which the combos refer to.
struct Candidate {
    TBestellAngebot a;
    int index = 0;  // entry index in the offer table
};

TPreisPieces PiecesOf(const TBestellAngebot& a, const QVariant& rabatt) {
    TPreisPieces p;
    p.touched = true;
    p.visible = true;
    // Packs times pack size: 3 packs of 100 show 300, with the label "* 100 =".
    p.text = Vpe(a.MengeVPE * a.VPEMenge);
    p.vpe = a.VPEMenge;
    p.label = PiecesLabel(a.VPEMenge, F(rabatt) == 0.0 ? QString() : RabattText(rabatt));
    return p;
}

void WriteOffer(TPreisLief& l, const TBestellAngebot& a) {
    l.Adr_ID = a.Adr_ID;
    l.BauteilAdr_ID = a.ID;
    l.BestellNr = a.BestellNr;
    l.MengeVPE = a.MengeVPE;
    l.EPreis = a.EPreis;
    l.GPreis = a.GPreis;
    // The two discounts are added, not applied one after the other: 10 and 5 give 15. A sum of 0
    // is stored as NULL.
    const double d = a.ARabatt + a.BRabatt;
    l.Rabatt = d == 0.0 ? QVariant() : QVariant(d);
}

QVariant Total(const TPreisLief& l) {
    const std::optional<double> t = PreisSumme(l.EPreis, l.MengeVPE, l.Rabatt);
    return t ? QVariant(*t) : QVariant();
}

void Hide(TPreisPieces& p) {
    p.touched = true;
    p.visible = false;
}

}  // namespace

const QStringList& PreisLiefColumns() {
    static const QStringList c{QStringLiteral("Adr_ID"),  QStringLiteral("BauteilAdr_ID"), QStringLiteral("BestellNr"),
                               QStringLiteral("MengeVPE"), QStringLiteral("EPreis"),       QStringLiteral("Rabatt"),
                               QStringLiteral("GPreis")};
    return c;
}

// A pack size of 100 with discount text 5 gives "* 100 - 5% =".
QString PiecesLabel(double vpeMenge, const QString& discountText) {
    if (discountText.isEmpty()) return QStringLiteral("* ") + Vpe(vpeMenge) + QStringLiteral(" =");
    return QStringLiteral("* ") + Vpe(vpeMenge) + QStringLiteral(" - ") + discountText + QStringLiteral("% =");
}

QString RabattText(const QVariant& rabatt) { return Null(rabatt) ? QString() : DefaultFloatText(F(rabatt)); }

std::optional<double> CalcPreisSummeValue(const QVariant& unitPrice, const QVariant& quantity, const QVariant& discount) {
    return PreisSumme(unitPrice, quantity, discount);
}

// Without a price or a quantity there is no total, which differs from a total of 0. Price 2, 3
// packs and discount 10 give 6 * 90 / 100 = 5.4.
std::optional<double> PreisSumme(const QVariant& price, const QVariant& packs, const QVariant& discount) {
    if (Null(price) || Null(packs)) return std::nullopt;
    double t = F(price) * F(packs);
    if (!Null(discount) && F(discount) != 0) t = t * (100 - F(discount)) / 100;
    return t;
}

// Rounds up to whole packs, raises to the minimum EPMenge, then up to a multiple of DivMenge. The
// multiple comes last and only increases the number, so the minimum still holds. For 250 pieces,
// pack size 100, minimum 1 and multiple 5: 2.5 becomes 3, then 5.
double BestellPackUnits(double menge, const TBestellAngebot& offer) {
    const double v = FirstPositive(offer.VPEMenge, 1.0);
    const double t = FirstPositive(offer.DivMenge, 1.0);
    double q = menge / v;
    if (q - std::trunc(q) > 0.0) q = std::trunc(q) + 1;
    const int ep = std::max(offer.EPMenge, 1);
    if (ep > q) q = ep;
    const double r = FloatMod(q, t);
    if (r > 0.0) q = q + (t - r);
    return q;
}

// in.offers must not be null, as it is dereferenced at once. The offer table is copied entry by
// entry into the candidates and stays unchanged.
TPreisResult CalcPreisstaffelLine(const TPreisInput& in, const TPreisLine& line) {
    TPreisResult out;
    out.line = line;
    out.combo1 = in.combo1;
    out.combo2 = in.combo2;
    TPreisLine& l = out.line;
    TPreisLief& l1 = l.L[0];
    TPreisLief& l2 = l.L[1];
    const TBestellAngebote& offers = *in.offers;
    const double menge = F(l.Menge);

    // 3. the offers of the line's part with their packs and totals
    std::vector<Candidate> c;
    // Starts at 1, since combo index 0 stands for no offer. The scan ends at the first entry whose
    // Art is not 1, so the part's own offers must come first without gaps.
    for (int i = 1; i <= in.lastItem && i < int(offers.size()); ++i) {
        if (offers[size_t(i)].Art != 1) break;
        Candidate k{offers[size_t(i)], i};
        TBestellAngebot& a = k.a;
        a.MengeStck = a.EPMenge * a.VPEMenge;
        double kk = menge / (a.VPEMenge > 0.0 ? a.VPEMenge : 1.0);
        // Part packs are rounded up, except at a pack size of exactly 1, where a quantity such as
        // 2.5 stays as it is.
        if (kk - std::trunc(kk) != 0.0 && a.VPEMenge != 1.0) kk = std::trunc(kk) + 1;
        // Takes the larger of the packs needed and the offer's minimum, compared and kept in
        // single precision.
        const float fk = float(kk), fe = float(a.EPMenge);
        a.MengeVPE = double(fk > fe ? fk : fe);
        const double d = a.DivMenge > 0.0 ? a.DivMenge : 1.0;
        const double r = FloatMod(a.MengeVPE, d);
        if (r > 0.0) a.MengeVPE = a.MengeVPE + (d - r);
        a.GPreis = a.EPreis * a.MengeVPE * ((100 - (a.ARabatt + a.BRabatt)) / 100);
        c.push_back(k);
    }
    // 4. tiers the quantity has outgrown
    for (bool removed = true; removed;) {
        removed = false;
        // Compares neighbours only, so tiers of one article must be adjacent in the table. With
        // pack size 1, tiers 1, 10 and 100 and quantity 50, tier 1 goes because 10 is reached too;
        // 100 stays because it is not reached. Each removal shifts the entries, so the scan starts
        // over.
        for (size_t i = 0; i + 1 < c.size(); ++i) {
            const TBestellAngebot& a = c[i].a;
            const TBestellAngebot& b = c[i + 1].a;
            if (a.Adr_ID == b.Adr_ID && a.BestellNr == b.BestellNr && a.EPMenge < b.EPMenge &&
                a.VPEMenge * a.EPMenge <= menge && b.VPEMenge * b.EPMenge <= menge) {
                c.erase(c.begin() + std::ptrdiff_t(i));
                removed = true;
                break;
            }
        }
    }
    // 5. cheapest first, equal totals in their order
    for (size_t n = c.size(); n > 1; --n)
        for (size_t i = 0; i + 1 < n; ++i)
            if (c[i].a.GPreis > c[i + 1].a.GPreis) std::swap(c[i], c[i + 1]);
    // 6.
    if (in.logOn)
        for (const Candidate& k : c)
            out.log << k.a.Bz + QLatin1Char(' ') + k.a.BestellNr + QStringLiteral(" EPM:") + QString::number(k.a.EPMenge) +
                           QStringLiteral(" VPEM:") + Vpe(k.a.VPEMenge) + QStringLiteral(" MVPE:") + Vpe(k.a.MengeVPE) +
                           QStringLiteral(" GP:") + DefaultFloatText(k.a.GPreis);
    // 7. supplier 1
    bool written1 = false;
    if (!c.empty()) {
        std::optional<qint64> wanted;
        const qint64 use = I(l.UseLief12);
        if (use == 1) {
            wanted = I(l1.Adr_ID);
        } else if (use == 2) {
            // Supplier 2 is the chosen one, so supplier 1 becomes the cheapest offer from anybody
            // else. If there is none, wanted stays empty and supplier 1 is not written from an
            // offer.
            for (const Candidate& k : c)
                if (k.a.Adr_ID != I(l2.Adr_ID)) {
                    wanted = k.a.Adr_ID;
                    break;
                }
        } else {
            wanted = c.front().a.Adr_ID;
        }
        if (wanted)
            for (const Candidate& k : c)
                if (k.a.Adr_ID == *wanted) {
                    // The candidates are sorted by total, so the first match is this supplier's
                    // cheapest offer.
                    out.combo1 = k.index;
                    WriteOffer(l1, k.a);
                    out.pieces[0] = PiecesOf(k.a, l1.Rabatt);
                    written1 = true;
                    // All offers of this supplier go, so that supplier 2 must be a different one.
                    // The break has to follow directly, because erasing invalidates k and the
                    // running loop.
                    std::erase_if(c, [&](const Candidate& x) { return x.a.Adr_ID == *wanted; });
                    break;
                }
    }
    // 8. without an offer: the line's own quantity, with a variant its price
    if (!written1) {
        const qint64 variant = I(l.BauteilVariante_ID);
        if (variant < 1) {
            // A negative supplier ID without an order number is left exactly as it is; the same
            // exception holds for supplier 2 below.
            if (!(I(l1.Adr_ID) < 0 && S(l1.BestellNr).isEmpty())) {
                l1.MengeVPE = l.Menge;
                l1.GPreis = Total(l1);
            }
        } else {
            // Without a callback or a price found, the line keeps its old unit price.
            const std::optional<double> price = in.variantPrice ? in.variantPrice(variant) : std::nullopt;
            if (price) l1.EPreis = *price;
            l1.MengeVPE = l.Menge;
            l1.GPreis = Total(l1);
            Hide(out.pieces[0]);
        }
    }
    // 9. the combo names an offer the line no longer has
    auto staleCombo = [&](int index, TPreisLief& s) {
        // A slot just filled from an offer cannot be stale, since its ID came from that very
        // entry; this catches slots no offer was written to.
        return in.checkCombos && index >= 0 && index < int(offers.size()) && offers[size_t(index)].ID != I(s.BauteilAdr_ID);
    };
    auto clearSupplier = [&](TPreisLief& s, int& combo, TPreisPieces& pieces, int useValue) {
        combo = 0;
        s.Adr_ID = s.BauteilAdr_ID = s.BestellNr = s.EPreis = s.GPreis = QVariant();
        Hide(pieces);
        // The line must not keep pointing at a supplier that was just emptied.
        if (I(l.UseLief12) == useValue) l.UseLief12 = 0;
    };
    if (staleCombo(out.combo1, l1)) clearSupplier(l1, out.combo1, out.pieces[0], 1);
    // 10. supplier 2: another supplier than supplier 1
    bool written2 = false;
    if (!c.empty()) {
        // A chosen supplier 2 is kept if it still has an offer; otherwise the cheapest remaining
        // supplier is taken.
        const qint64 wanted = I(l.UseLief12) == 2 ? I(l2.Adr_ID) : c.front().a.Adr_ID;
        for (const Candidate& k : c)
            if (k.a.Adr_ID == wanted) {
                out.combo2 = k.index;
                WriteOffer(l2, k.a);
                out.pieces[1] = PiecesOf(k.a, l2.Rabatt);
                written2 = true;
                break;
            }
    }
    if (!written2 && !(I(l2.Adr_ID) < 0 && S(l2.BestellNr).isEmpty())) {
        l2.MengeVPE = l.Menge;
        l2.GPreis = Total(l2);
    }
    // 11.
    if (staleCombo(out.combo2, l2)) clearSupplier(l2, out.combo2, out.pieces[1], 2);
    // 13. an open line orders from the cheaper supplier
    const double g1 = F(l1.GPreis), g2 = F(l2.GPreis);
    // Totals 12 and 9 swap, and so do 0 and 9, as a total of 0 means supplier 1 has no usable
    // price. Lines with a status other than 0 keep their order.
    if ((g1 > g2 || (g1 == 0.0 && g2 > 0.0)) && F(l2.EPreis) > 0.0 && I(l.Status) == 0) {
        out.moveFocusToMenge = in.supplierEditFocused;
        std::swap(l1, l2);
        std::swap(out.combo1, out.combo2);
        std::swap(out.pieces[0], out.pieces[1]);
        const qint64 use = I(l.UseLief12);
        // The choice follows the supplier to its new position.
        if (use == 1) l.UseLief12 = 2;
        else if (use == 2) l.UseLief12 = 1;
    }
    // 14. the same offer twice
    if (I(l1.Adr_ID) == I(l2.Adr_ID) && S(l1.BestellNr) == S(l2.BestellNr) &&
        (F(l1.MengeVPE) == F(l2.MengeVPE) || I(l1.BauteilAdr_ID) == I(l2.BauteilAdr_ID))) {
        // Runs after the swap, so the cheaper entry is the one kept. Two empty suppliers also
        // count as equal and end up here.
        if (I(l.UseLief12) == 2) l.UseLief12 = 1;
        l2.EPreis = QVariant();
        l2.GPreis = 0.0;
        l2.Rabatt = l2.Adr_ID = l2.BauteilAdr_ID = l2.BestellNr = QVariant();
        l2.MengeVPE = l.Menge;
        out.combo2 = 0;
    }
    // 15. a total without unit price
    for (TPreisLief* s : {&l1, &l2})
        if (F(s->EPreis) == 0.0 && F(s->GPreis) > 0.0) s->GPreis = 0.0;
    return out;
}

std::optional<TAngebotChoice> ChooseAngebot(const TPreisLine& line, int s, const TBestellAngebot& offer) {
    const TPreisLief& cur = line.L[s];
    // Nothing to do when this supplier and offer are already set; s is 0 or 1.
    if (I(cur.Adr_ID) == offer.Adr_ID && I(cur.BauteilAdr_ID) == offer.ID) return std::nullopt;
    TAngebotChoice out;
    out.line = line;
    TPreisLief& l = out.line.L[s];
    l.Adr_ID = offer.Adr_ID;
    // Read before it is overwritten, because the branch without an offer needs to know whether one
    // was linked.
    const qint64 oldOffer = I(l.BauteilAdr_ID);
    l.BauteilAdr_ID = offer.ID;
    if (offer.ID != 0) {
        l.BestellNr = offer.BestellNr;
        l.MengeVPE = BestellPackUnits(F(line.Menge), offer);
        l.EPreis = offer.EPreis;
        const double d = offer.ARabatt + offer.BRabatt;
        l.Rabatt = d != 0.0 ? QVariant(d) : QVariant();
        // Price, packs and discount must be set by now, as the total is computed from them.
        l.GPreis = Total(l);
        out.pieces.touched = true;
        out.pieces.visible = offer.VPEMenge > 0.0;
        out.pieces.label = PiecesLabel(offer.VPEMenge, F(l.Rabatt) == 0.0 ? QString() : RabattText(l.Rabatt));
        out.pieces.text = Vpe(offer.VPEMenge * F(l.MengeVPE));
        out.pieces.vpe = offer.VPEMenge;
    } else {
        l.MengeVPE = line.Menge;
        // Number and prices are cleared only if they belonged to a linked offer; otherwise the
        // values already in the line stay.
        if (oldOffer > 0) l.BestellNr = l.EPreis = l.GPreis = QVariant();
        if (I(out.line.UseLief12) == s + 1 && I(l.Adr_ID) == 0) out.line.UseLief12 = 0;
    }
    return out;
}

// The part text is put in front unless the variant name already contains it: part "R10" with
// variant "blue" gives "R10 blue", while "R10 blue" stays. A NULL variant name keeps the current
// name, and the package is appended either way.
QString BestellVariantName(const QString& current, const QString& partText, const QVariant& variantName,
                           const QString& packageName) {
    QString name = current;
    if (!Null(variantName)) {
        const QString v = variantName.toString();
        name = partText.isEmpty() || v.contains(partText, Qt::CaseSensitive) ? v : partText + QLatin1Char(' ') + v;
    }
    if (!packageName.isEmpty()) name += QLatin1Char(' ') + packageName;
    return name;
}

std::optional<int> UseLief12ForOrdered(const QVariant& lief1Adr, const QString& lief1Nr, const QVariant& lief2Adr,
                                       const QString& lief2Nr) {
    const bool one = I(lief1Adr) > 0 || !lief1Nr.isEmpty();
    const bool two = I(lief2Adr) > 0 || !lief2Nr.isEmpty();
    // With both suppliers or neither there is no clear answer, so the caller gets no value.
    if (one == two) return std::nullopt;
    return one ? 1 : 2;
}

QString DefaultFloatText(double v) {
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 shows as 0.3.
    QString t = QString::number(v, 'g', 15);
    const int dot = t.indexOf(QLatin1Char('.'));
    if (dot >= 0) t[dot] = DecimalSeparator();
    return t;
}

}  // namespace vorak
