#pragma once
// The supplier offers of the current order line: one entry per item of the supplier combos
// cboBestellAdr1/cboBestellAdr2 (entry index = item index). Entry 0 is empty; then the
// offers of the line's part and variant, a separator when there was one, and every supplier
// address. The table is never shrunk, so a smaller fill keeps stale entries at its end;
// the combos' item count says how far it is valid.
// Also the items of the variant combo of an order line.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace vorak {

class TZConnection;

struct TBestellAngebot {
    int Art = 0;  // 0 empty entry or separator, 1 offer of the line's part, 2 supplier without offer
    qint64 Adr_ID = 0;
    QString Bz;  // the supplier's name
    int Gesperrt = 0;
    qint64 Bauteil_ID = 0;          // the line's part when loaded
    qint64 BauteilVariante_ID = 0;  // the line's variant when loaded
    qint64 ID = 0;                  // the bauteiladr row (0 for a plain supplier)
    QString BestellNr;
    double EPreis = 0;
    double ARabatt = 0;  // the supplier's general discount in percent
    double BRabatt = 0;  // the offer's discount in percent
    int EPMenge = 0;     // minimum packing units of this tier, at least 1 for an offer
    double VPEMenge = 0;
    double DivMenge = 0;
    // computed by the price tiers
    double MengeStck = 0;
    double MengeVPE = 0;
    double GPreis = 0;
};
using TBestellAngebote = std::vector<TBestellAngebot>;

// What the fill reads of the order line.
struct TBestellAngebotLine {
    qint64 Bauteil_ID = 0;
    qint64 BauteilVariante_ID = 0;
    qint64 Lief1_BauteilAdr_ID = 0, Lief2_BauteilAdr_ID = 0;
    qint64 Lief1_Adr_ID = 0, Lief2_Adr_ID = 0;
};

// The combo items of one fill: texts with their objects (offer or address ID, 0 for the
// empty item and the separator) and the selection of each combo.
struct TBestellAngebotItems {
    QStringList texts;
    QList<qint64> objects;
    int index1 = 0, index2 = 0;
};

// The statement texts of the fill.
QStringList BestellAngeboteSQL(qint64 bauteilId, qint64 variantId);
QStringList BestellLieferantenSQL(int dbType);
// "Muster: 123 [10×0.50] [VPE 100]"; a blocked supplier gets " (" + blockedCaption + ")".
QString BestellAngebotText(const QString& bz, bool gesperrt, const QString& blockedCaption, const QString& bestellNr,
                           const QVariant& epMenge, const QVariant& ePreis, double vpeMenge);

// FillcboBestellLief without widgets: fills table for the line and returns the items.
TBestellAngebotItems FillBestellAngebote(TZConnection& conn, const TBestellAngebotLine& line, TBestellAngebote& table,
                                         const QString& blockedCaption);

// The items of the variant combo of an order line (FillcboCase): the empty item (object 0)
// first, then "Bz (ArtikelNr) / Ca" per variant of the part.
struct TCaseItems {
    QStringList texts;
    QList<qint64> objects;
};
QStringList BestellCaseSQL(qint64 bauteilId);
QString BestellCaseText(const QString& bz, const QString& artikelNr, const QString& ca);
TCaseItems FillCaseItems(TZConnection& conn, qint64 bauteilId);

}  // namespace vorak
