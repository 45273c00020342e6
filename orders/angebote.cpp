/*
 * Fills the choice lists of an order line: offers and suppliers for a part, and the part's
 * variants. FillBestellAngebote reads the offers first, then the suppliers, and writes each entry
 * to the table, the texts and the objects at the same index, so an index chosen in the list also
 * finds its record in the table. Along the way it notes which entries match the line's two stored
 * choices. FillCaseItems does the simpler job for variants, without a table. Both start with an
 * empty entry whose object is 0, and leave the wording to the text functions.
 */
#include "orders/angebote.h"

#include <algorithm>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/numberformat.h"
#include "foundation/sqlliterals.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

QString Id(qint64 v) { return QString::number(v); }

}  // namespace

QStringList BestellAngeboteSQL(qint64 bauteilId, qint64 variantId) {
    // The left join keeps offers whose address is missing; their name is then NULL. Both tables
    // have a Rabatt column, hence the two aliases.
    QStringList l{QStringLiteral("SELECT b.ID, Adr_ID AS AID, a.Bezeichnung AS Bz, a.Gesperrt AS Ge,"),
                  QStringLiteral("  b.BestellNr, b.EPreis, b.EPMenge, b.VPEMenge, b.DivMenge,"),
                  QStringLiteral("  b.Rabatt AS BRabatt, a.Rabatt AS ARabatt"),
                  QStringLiteral(" FROM bauteiladr b LEFT JOIN adr a ON (a.ID = b.Adr_ID)"),
                  QStringLiteral(" WHERE b.Bauteil_ID = ") + Id(bauteilId),
                  QStringLiteral("  AND (BauteilVariante_ID = ") + Id(variantId)};
    // Variant 0 means no variant and also accepts rows storing NULL. Variant 7 closes the bracket
    // at once and so matches only rows with 7.
    l << (variantId != 0 ? QStringLiteral(" )") : QStringLiteral("   OR BauteilVariante_ID IS NULL)"));
    l << QStringLiteral("ORDER BY Bz, BestellNr, EPMenge");
    return l;
}

QStringList BestellLieferantenSQL(int dbType) {
    // No blank is added after ORDER BY here, so the expression has to bring its own.
    return {QStringLiteral("SELECT ID, Bezeichnung, Gesperrt, Rabatt FROM adr WHERE Lieferant<>0"),
            QStringLiteral("ORDER BY") + NoCaseExpr(dbType, QStringLiteral("Bezeichnung"))};
}

// "Muster", number "A1", quantity 10, price 0.5 and pack size 100 give "Muster: A1 [10×0.50] [VPE
// 100]", the decimal sign aside. Without quantity and price, the order number is left out as well.
QString BestellAngebotText(const QString& bz, bool gesperrt, const QString& blockedCaption, const QString& bestellNr,
                           const QVariant& epMenge, const QVariant& ePreis, double vpeMenge) {
    QString t = bz;
    if (gesperrt) t += QStringLiteral(" (") + blockedCaption + QLatin1Char(')');
    // NULL and empty text both count as not set, whereas a stored 0 counts as set and is shown.
    const bool hasMenge = epMenge.isValid() && !epMenge.isNull() && !epMenge.toString().isEmpty();
    const bool hasPreis = ePreis.isValid() && !ePreis.isNull() && !ePreis.toString().isEmpty();
    if (hasMenge || hasPreis) {
        if (!bestellNr.isEmpty()) {
            if (!t.isEmpty()) t += QStringLiteral(": ");
            t += bestellNr;
        }
        if (!t.isEmpty()) t += QLatin1Char(' ');
        t += QLatin1Char('[');
        if (hasMenge) t += epMenge.toString();
        if (hasMenge && hasPreis) t += QString::fromUtf8("×");
        if (hasPreis) t += FormatFloat(QStringLiteral("0.00###"), StrToFloatDefAny(ePreis.toString(), 0.0));
        t += QLatin1Char(']');
    }
    // A pack size of 1 says nothing new and is not shown.
    if (vpeMenge > 0 && vpeMenge != 1.0) {
        if (!t.isEmpty()) t += QLatin1Char(' ');
        t += QStringLiteral("[VPE ") + FormatFloat(QStringLiteral("0.####"), vpeMenge) + QLatin1Char(']');
    }
    return t;
}

TBestellAngebotItems FillBestellAngebote(TZConnection& conn, const TBestellAngebotLine& line, TBestellAngebote& table,
                                         const QString& blockedCaption) {
    TraceScope trace(QStringLiteral("TfrmMain.FillcboBestellLief"));
    TBestellAngebotItems out;
    out.texts << QString();
    out.objects << 0;
    int found1 = -1, found2 = -1;

    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT COUNT(ID) FROM adr WHERE Lieferant<>0"));
    q->Open();
    const qint64 suppliers = q->Fields(0)->AsLargeInt();
    q->Close();

    q->SQL().SetText(BestellAngeboteSQL(line.Bauteil_ID, line.BauteilVariante_ID).join(QLatin1Char('\n')));
    q->Open();
    qint64 offers = 0;
    // The rows are counted by stepping through them once; the fill loop below goes back to the
    // first row.
    for (q->First(); !q->Eof(); q->Next()) ++offers;

    // The 2 covers the empty entry and the separator: 5 suppliers and 3 offers need 10 records,
    // indexes 0 to 9.
    const size_t need = size_t(std::max<qint64>(0, suppliers + offers + 2));
    // The table only grows, so records of an earlier, longer fill can remain behind the new ones.
    // The length of out.texts tells how many belong to this fill.
    if (table.size() < need) table.resize(need);
    table[0] = TBestellAngebot{};

    size_t i = 1;
    // Values not above zero become 1, which also keeps the pack size out of the entry's text.
    auto number = [](TField* f) {
        const double v = StrToFloatAny(f->AsString(), 0.0);
        return v > 0 ? v : 1.0;
    };
    for (q->First(); !q->Eof(); q->Next(), ++i) {
        if (i >= table.size()) table.resize(i + 1);
        // The reference is taken after the resize, because growing the vector can move its
        // elements.
        TBestellAngebot& a = table[i];
        // The record may hold values from an earlier fill, so it is reset before its fields are
        // set.
        a = TBestellAngebot{};
        a.Art = 1;
        a.Adr_ID = q->FieldByName(QStringLiteral("AID"))->AsLargeInt();
        a.ID = q->FieldByName(QStringLiteral("ID"))->AsLargeInt();
        a.Bz = q->FieldByName(QStringLiteral("Bz"))->AsString();
        a.Gesperrt = q->FieldByName(QStringLiteral("Ge"))->AsInteger();
        a.BestellNr = q->FieldByName(QStringLiteral("BestellNr"))->AsString();
        a.EPreis = q->FieldByName(QStringLiteral("EPreis"))->AsFloat();
        a.ARabatt = q->FieldByName(QStringLiteral("ARabatt"))->AsFloat();
        a.BRabatt = q->FieldByName(QStringLiteral("BRabatt"))->AsFloat();
        // The record holds at least 1, while the text below is made from the raw field: a NULL
        // quantity is stored as 1 but not shown.
        a.EPMenge = std::max(q->FieldByName(QStringLiteral("EPMenge"))->AsInteger(), 1);
        a.VPEMenge = number(q->FieldByName(QStringLiteral("VPEMenge")));
        a.DivMenge = number(q->FieldByName(QStringLiteral("DivMenge")));
        a.Bauteil_ID = line.Bauteil_ID;
        a.BauteilVariante_ID = line.BauteilVariante_ID;
        TField* epMenge = q->FieldByName(QStringLiteral("EPMenge"));
        TField* ePreis = q->FieldByName(QStringLiteral("EPreis"));
        out.texts << BestellAngebotText(a.Bz, a.Gesperrt != 0, blockedCaption, a.BestellNr,
                                        epMenge->IsNull() ? QVariant() : QVariant(epMenge->AsString()),
                                        ePreis->IsNull() ? QVariant() : QVariant(ePreis->AsString()), a.VPEMenge);
        out.objects << a.ID;
        // The first match wins. Offers are compared by offer ID and come before the suppliers, so
        // a matching offer takes precedence over the plain supplier entry.
        if (found1 < 0 && a.ID == line.Lief1_BauteilAdr_ID) found1 = int(i);
        if (found2 < 0 && a.ID == line.Lief2_BauteilAdr_ID) found2 = int(i);
    }
    q->Close();
    // The separator takes an index of its own in the table and both lists, which keeps them
    // aligned; without offers there is none.
    if (offers > 0) {
        if (i >= table.size()) table.resize(i + 1);
        table[i++] = TBestellAngebot{};
        out.texts << QStringLiteral("--------");
        out.objects << 0;
    }

    q->SQL().SetText(BestellLieferantenSQL(conn.TypeIndex()).join(QLatin1Char('\n')));
    q->Open();
    for (q->First(); !q->Eof(); q->Next(), ++i) {
        if (i >= table.size()) table.resize(i + 1);
        TBestellAngebot& a = table[i];
        a = TBestellAngebot{};
        a.Art = 2;
        a.Adr_ID = q->FieldByName(QStringLiteral("ID"))->AsLargeInt();
        a.Bz = q->FieldByName(QStringLiteral("Bezeichnung"))->AsString();
        a.Gesperrt = q->FieldByName(QStringLiteral("Gesperrt"))->AsInteger();
        a.ARabatt = q->FieldByName(QStringLiteral("Rabatt"))->AsFloat();
        QString text = a.Bz;
        if (a.Gesperrt != 0) text += QStringLiteral(" (") + blockedCaption + QLatin1Char(')');
        out.texts << text;
        // Supplier entries carry the address ID, offer entries the offer ID. The two can be equal,
        // so Art (1 offer, 2 supplier) must be used to tell them apart.
        out.objects << a.Adr_ID;
        // Reached with found1 still -1 only if no offer matched the line's first choice.
        if (found1 < 0 && a.Adr_ID == line.Lief1_Adr_ID) found1 = int(i);
        if (found2 < 0 && a.Adr_ID == line.Lief2_Adr_ID) found2 = int(i);
    }
    q->Close();
    // No match leaves -1, which becomes 0 and selects the empty entry.
    out.index1 = std::max(found1, 0);
    out.index2 = std::max(found2, 0);
    return out;
}

QStringList BestellCaseSQL(qint64 bauteilId) {
    // Variants without a housing row stay in the list through the left join, with Ca NULL.
    return {QStringLiteral("SELECT l.ID, l.Bezeichnung as Bz, l.ArtikelNr, c.Bezeichnung as Ca"),
            QStringLiteral("FROM bauteilvariante l"), QStringLiteral("LEFT JOIN gehause c ON (l.Gehause_ID = c.ID)"),
            QStringLiteral("WHERE l.Bauteil_ID = ") + Id(bauteilId), QStringLiteral("ORDER BY Ca")};
}

// "X", "123" and "TO92" give "X (123) / TO92"; without the name it is "123 / TO92". If all three
// are empty, "-" keeps the variant distinct from the empty first entry.
QString BestellCaseText(const QString& bz, const QString& artikelNr, const QString& ca) {
    QString t = bz;
    if (!artikelNr.isEmpty()) t = t.isEmpty() ? artikelNr : t + QStringLiteral(" (") + artikelNr + QLatin1Char(')');
    if (!ca.isEmpty()) t = t.isEmpty() ? ca : t + QStringLiteral(" / ") + ca;
    return t.isEmpty() ? QStringLiteral("-") : t;
}

TCaseItems FillCaseItems(TZConnection& conn, qint64 bauteilId) {
    TraceScope trace(QStringLiteral("TfrmMain.FillcboCase"));
    TCaseItems out;
    out.texts << QString();
    out.objects << 0;
    std::unique_ptr<TZQuery> q(CreateQuery(&conn));
    q->SQL().SetText(BestellCaseSQL(bauteilId).join(QLatin1Char('\n')));
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
        out.texts << BestellCaseText(q->FieldByName(QStringLiteral("Bz"))->AsString(),
                                     q->FieldByName(QStringLiteral("ArtikelNr"))->AsString(),
                                     q->FieldByName(QStringLiteral("Ca"))->AsString());
        // Added once per row together with its text, so both lists keep the same length and a
        // text's index finds its variant ID.
        out.objects << q->FieldByName(QStringLiteral("ID"))->AsLargeInt();
    }
    q->Close();
    return out;
}

}  // namespace vorak
