#pragma once
// The price tiers of an order line without widgets: which offer becomes supplier 1 and 2,
// how many packing units the line's quantity needs at each offer and what they cost, and
// what a choice in a supplier combo writes. The page reads the line into TPreisLine, runs
// the calculation and writes back the fields that changed.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "orders/angebote.h"

namespace vorak {

// One supplier's columns of an order line (Lief1_… or Lief2_…); NULL is an invalid or null QVariant.
struct TPreisLief {
    QVariant Adr_ID, BauteilAdr_ID, BestellNr, MengeVPE, EPreis, Rabatt, GPreis;
};
// The order line's values the tiers read and write.
struct TPreisLine {
    QVariant Menge, Status, UseLief12, BauteilVariante_ID;
    TPreisLief L[2];
};
// Names of the columns of TPreisLief in that order, without the "Lief1_" prefix.
const QStringList& PreisLiefColumns();

// The pieces display of a supplier (lbBestL1Stck / edBestellMengeStck1).
struct TPreisPieces {
    bool touched = false;  // the calculation set or hid it
    bool visible = false;
    QString label, text;
    double vpe = 0;  // pieces per packing unit of the offer
};

// "* 100 =" or "* 100 - " + discount text + "% ="; the pieces as text.
QString PiecesLabel(double vpeMenge, const QString& discountText);
// The display text of a discount column (its default float text: "5", "2.5").
QString RabattText(const QVariant& rabatt);

// CalcPreisSumme: price × packs, less the discount in percent; nullopt when price or packs is NULL.
std::optional<double> PreisSumme(const QVariant& price, const QVariant& packs, const QVariant& discount);

// Total of a price row: nullopt (null) when unit price or quantity is null; a discount of
// 0 or null gives price × quantity, else × (100 − discount) / 100.
std::optional<double> CalcPreisSummeValue(const QVariant& unitPrice, const QVariant& quantity, const QVariant& discount);

// The packing units a quantity needs at one offer (the rule of the supplier combos):
// whole packs of VPEMenge (1 when not given), at least EPMenge, a multiple of DivMenge.
double BestellPackUnits(double menge, const TBestellAngebot& offer);

struct TPreisResult {
    TPreisLine line;
    int combo1 = 0, combo2 = 0;  // selected items of cboBestellAdr1/2 (-1: none)
    TPreisPieces pieces[2];
    QStringList log;             // one line per candidate when the trace level asks for it
    bool moveFocusToMenge = false;  // an exchange happened while a supplier edit had the focus
};

struct TPreisInput {
    const TBestellAngebote* offers = nullptr;
    int lastItem = -1;  // last item index of cboBestellAdr1
    bool checkCombos = false;
    int combo1 = -1, combo2 = -1;
    bool logOn = false;
    bool supplierEditFocused = false;
    // The variant's EPreis for the fall-back of supplier 1 ("SELECT EPreis FROM bauteilvariante WHERE ID=…").
    std::function<std::optional<double>(qint64 variantId)> variantPrice;
};

// CalcPreisstaffel steps 3 to 15 on a copy of the offers.
TPreisResult CalcPreisstaffelLine(const TPreisInput& in, const TPreisLine& line);

// cboBestellAdr1Change/cboBestellAdr2Change: supplier s (0 or 1) takes offer. Returns false
// when nothing changes (the line already names that address and offer).
struct TAngebotChoice {
    TPreisLine line;
    TPreisPieces pieces;
};
std::optional<TAngebotChoice> ChooseAngebot(const TPreisLine& line, int s, const TBestellAngebot& offer);

// cboBestellCaseChange: the line's name (current: as it is after the part's text was written)
// from the part combo's text, the variant's name (NULL keeps the name) and its package.
QString BestellVariantName(const QString& current, const QString& partText, const QVariant& variantName,
                           const QString& packageName);

// spBestStatusClick: UseLief12 after pressing "bestellt" on a line without a choice.
std::optional<int> UseLief12ForOrdered(const QVariant& lief1Adr, const QString& lief1Nr, const QVariant& lief2Adr,
                                       const QString& lief2Nr);

// The default text of a float (up to 15 significant digits, the process decimal separator).
QString DefaultFloatText(double v);

}  // namespace vorak
