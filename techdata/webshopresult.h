#pragma once
// The distributors' replies mapped into what the web price window shows and what the
// supplier-row take-over reads back: texts, marks, price rows, datasheet rows, pack and order
// multiples, added order numbers and the take-over boxes. Pure: no widgets, no requests.
//
//   TWebShopResult r = MapFarnellReply(*WebFarnell.Json, orderNr);
//   if (r.Mapped) ApplyVariantCheck(r.Boxes, variantTargets);
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "foundation/orderedjson.h"

namespace vorak {

// One row of the price list: caption = "Ab Menge"; subItems[0] "Preis", [1] "BestellNr",
// [2] "Info", [3] "Stückelung", [4] "VPE" (rows may carry fewer).
struct TWebPriceRow {
    QString caption;
    QStringList subItems;
    bool checked = false;
};

// One row of the datasheet list: the kind of document and its address.
struct TWebDatasheetRow {
    QString caption;
    QString url;
    bool checked = false;
};

struct TWebBox {
    bool checked = false;
    bool enabled = true;
};

// The take-over boxes of the window.
struct TWebShopBoxes {
    TWebBox HerstellerBez;  // designation into Bezeichnung
    TWebBox ArtikelNr;      // designation into ArtikelNr
    TWebBox LiefBeschr;     // description into the variant
    TWebBox Preis;          // checked price rows into the supplier rows
    TWebBox Datenb;         // checked datasheet link into Handbuch
};

struct TWebShopResult {
    bool Mapped = false;       // the reply had the expected shape; the variant check runs
    QString LiefBeschr;        // supplier description
    QString HerstellerBez;     // manufacturer designation
    QString InStock;           // stock text
    QString ProductStatus;     // lbStatus
    QString StatusText;        // edStatus (shown when no prices were listed)
    bool EndOfLife = false;    // edEOL
    bool Discontinued = false; // edAbge
    std::vector<TWebPriceRow> Prices;
    std::vector<TWebDatasheetRow> Datasheets;
    int MengeVPE = 1;          // pack quantity for rows without a "VPE" entry
    int MengeDiv = 1;          // order multiple for rows without a "Stückelung" entry
    QString ProductUrl;
    QStringList OrderNr;       // entry 1 the searched row's number, then numbers the reply added
    bool ShowPackageColumns = false;  // "BestellNr" and "Info" shown (Digi-Key)
    QStringList Diagnostics;   // lines of the diagnostic memo
    TWebShopBoxes Boxes;

    // edStatus is shown: no prices and a text.
    bool StatusVisible() const { return Prices.empty() && !StatusText.isEmpty(); }
};

// The variant's take-over targets; nullopt when the variant was not found (or ID 0).
struct TWebVariantTargets {
    QString Bezeichnung;
    QString ArtikelNr;
    QString Bemerkung;
    QString Handbuch;
};

// Without a variant: designation and article number unchecked, designation, description
// and datasheet boxes disabled (the article-number box keeps its state). With one: those
// three enabled, and each box unchecked whose target already holds a value.
void ApplyVariantCheck(TWebShopBoxes& boxes, const std::optional<TWebVariantTargets>& variant);

// A distributor's price text as a number: leading characters other than digits, "," and "."
// dropped, the text cut before its first blank and at its first other character, then read
// with either decimal separator; 0 when nothing readable is left ("ab 2,50 EUR" -> 2.5).
double CleanWebPrice(const QString& text);

// element14/Farnell product search reply; orderNr[0] is the searched number.
TWebShopResult MapFarnellReply(const OrderedJson& reply, const QStringList& orderNr);

// Mouser: the element the raw tree starts at (inside a SOAP envelope and body).
QDomElement MouserDisplayRoot(const QDomDocument& doc);
// The "MouserPart" element below root, following last children; null when there is none.
QDomElement FindMouserPart(const QDomElement& root);
TWebShopResult MapMouserReply(const QDomDocument& doc, const QStringList& orderNr);

// Digi-Key product details with packaging variations. searchText is the number asked for;
// mengeVPE and mengeDiv are the window's current values (the reply does not change them).
TWebShopResult MapDigiKeyReply(const OrderedJson& reply, const QStringList& orderNr, const QString& searchText,
                               int mengeVPE, int mengeDiv);

}  // namespace vorak
