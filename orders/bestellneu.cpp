/*
 * Builds names, quantities and SQL text for order proposal lines from plain values, shares no
 * state, and leaves running the statements and binding their parameters to the caller.
 */
#include "orders/bestellneu.h"

#include <algorithm>

namespace vorak {

QString BestellLineName(const QString& part, const QString& variant) {
    if (variant.isEmpty()) return part;
    // "BC547B" with part "BC547" stays "BC547B", while "SMD" becomes "BC547 SMD". An empty part
    // name counts as contained, so the variant then stands alone.
    if (variant.contains(part)) return variant;
    return part + QLatin1Char(' ') + variant;
}

QString BestellPosName(const QString& bezeichnung, const QString& wert, const QString& gehause) {
    if (!bezeichnung.isEmpty()) return bezeichnung;
    if (!wert.isEmpty() && !gehause.isEmpty()) return wert + QLatin1Char('/') + gehause;
    return wert;
}

QStringList BestellOpenLineSql(qint64 part, qint64 variant, qint64 projekt, bool byName) {
    QStringList l{QStringLiteral("SELECT ID FROM bestellen WHERE Status=0"), QStringLiteral(" AND (Archiv=0 OR Archiv IS NULL)")};
    l << (part > 0 ? QStringLiteral(" AND Bauteil_ID=") + QString::number(part)
                   : QStringLiteral("AND (Bauteil_ID IS NULL OR Bauteil_ID=0)"));
    l << (variant > 0 ? QStringLiteral("AND BauteilVariante_ID=") + QString::number(variant)
                      : QStringLiteral("AND (BauteilVariante_ID IS NULL OR BauteilVariante_ID=0)"));
    // A missing project may be stored as NULL or 0, so both are matched. Unlike part and variant,
    // a negative project number is searched for as it is.
    l << (projekt != 0 ? QStringLiteral("AND Projekt_ID=") + QString::number(projekt)
                       : QStringLiteral("AND (Projekt_ID IS NULL OR Projekt_ID=0)"));
    // Bind :Bez only in this case; with a part above 0 the statement has no such parameter.
    if (part <= 0 && byName) l << QStringLiteral("AND Bezeichnung= :Bez ");
    return l;
}

double BestellOfferMenge(int epMenge, double vpeMenge) {
    // 1 and 1 give 0, but 0 and 50 give 1 x 50 = 50, and 10 and 0 give 10 x 1 = 10.
    if (epMenge <= 1 && (vpeMenge == 1.0 || !(vpeMenge > 0.0))) return 0.0;
    return double(std::max(epMenge, 1)) * (vpeMenge > 0.0 ? vpeMenge : 1.0);
}

QStringList BestellPickOfferSql(qint64 part, qint64 variant, bool byMenge) {
    QStringList l{variant > 0 ? QStringLiteral("SELECT ID, Adr_ID, BestellNr, EPreis, EPMenge FROM bauteiladr WHERE BauteilVariante_ID = ") +
                                    QString::number(variant)
                              : QStringLiteral("SELECT ID, Adr_ID, BestellNr, EPreis, EPMenge FROM bauteiladr WHERE Bauteil_ID = ") +
                                    QString::number(part)};
    // Offers without an EPMenge pass the limit too. The lower price decides between equal tiers.
    if (byMenge)
        l << QStringLiteral(" AND (EPMenge <= :EPMenge ") << QStringLiteral("      OR EPMenge IS NULL)")
          << QStringLiteral(" ORDER BY EPMenge DESC, EPreis ASC");
    else
        l << QStringLiteral(" ORDER BY EPMenge, EPreis");
    return l;
}

}  // namespace vorak
