#pragma once
// The order list without widgets: the state of its filters, the list and refresh SQL per
// database, the conditions the totals share with the list, the totals themselves, the
// client filter on date and project, and the texts and rules of an order line (states,
// supplier choice, offer text, delivered amount and the booking buttons).
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "database/dataset.h"
#include "parts/partsrecords.h"

namespace vorak {

// The order states in the order of the status menu popBestell.
const std::vector<int>& BestellStatusMenuOrder();  // 0 1 5 2 3 4 6
// "offen" … "storniert" for 0..6, the number for any other value, "" for NULL.
QString BestellStatusText(const QVariant& status);
// The caption of chkBestellLief1 for 1, of chkBestellLief2 for 2, else "".
QString BestellUseLief12Text(const QVariant& useLief12, const QString& lief1Caption, const QString& lief2Caption);

// Everything the filter controls of the orders page say.
struct TBestellFilter {
    bool archiv = false;        // spBestelltArchiv down
    bool liefDown = false;      // spBestellFilterLief1/2 down
    qint64 liefID = 0;          // Tag of spBestellFilterLief1
    bool suchDown = false;      // spBestelltFilterSuch down
    QString such;               // edSchnellsucheBest
    bool statusDown = false;    // spBestelltFilter down
    std::vector<int> checked;   // Tags of the checked items of popBestell, in menu order
    bool auftragDown = false;   // spBestellFilterAuftrag down
    QString auftrag;            // BestellAuftragFilter
    bool datumDown = false;     // spBestellFilterDatum down
    int datumTag = 0;           // day number
    bool projektDown = false;   // spBestellFilterProjekt down
    qint64 projektTag = 0;
    std::optional<std::vector<qint64>> scanIDs;  // BestellScanIDs
};

// The search is on when its button is down and the trimmed text is neither empty nor "**".
bool BestellSearchActive(const TBestellFilter& f);

// The list query of qBestell for the database type with its parameters. fieldList as
// GetFieldList("bestellen", "b.") gives it (used for types 4 to 7 only).
SqlText BestellListSQL(const TBestellFilter& f, int dbType, const QString& fieldList);
// Re-reads one line by ":ID" with the list's joins.
QStringList BestellRefreshSQL(int dbType, const QString& fieldList);
// The filter conditions without table alias, to append to a query over bestellen.
SqlText BestellFilterSQL(const TBestellFilter& f);
// The order numbers for the tree (archive, supplier, status and project restrict it).
QStringList BestellTreeSQL(const TBestellFilter& f);
// The two totals queries (supplier 1 or 2).
SqlText BestellSummeSQL(int supplier, const TBestellFilter& f);

// Sums of the totals box.
struct TBestellSumme {
    std::array<double, 11> value{};  // per status 0..10
    qint64 count = 0;
    double menge = 0;
    double mengeVPE = 0;
    // Adds one row (Status, SUM(price), COUNT, SUM(Menge), SUM(MengeVPE)); false when the
    // status is above 10 (the rows after it are not read). NULL status counts as 0.
    bool AddRow(const QVariant& status, const QVariant& value, const QVariant& count, const QVariant& menge,
                const QVariant& vpe);
    double All() const;
    // Adds (sign 1) or takes away (sign -1) the sums of other lines.
    void Add(const TBestellSumme& other, double sign);
    bool stopped = false;  // a status above 10 ended the reading
};
// Runs both totals queries on conn; with line, over that one order line only (its share of
// the totals, by its key).
TBestellSumme CalcBestellSummeOn(TZConnection& conn, const TBestellFilter& f, std::optional<qint64> line = std::nullopt);
// What the totals of a filter depend on beside the lines: the filter's text and values.
QString BestellSummeKey(const TBestellFilter& f);

// The client filter of the list: status date on or after a day, project equal (0: none).
struct TBestellClientFilter {
    std::optional<int> datum;       // day number
    std::optional<qint64> projekt;  // below 1: lines without project
    bool Active() const { return datum || projekt; }
    // "SDatum>=45000", "(Projekt_ID=0 OR Projekt_ID IS NULL)", "Projekt_ID=7", joined by " AND ".
    QString Text() const;
    TFilter Predicate() const;
};

// Display text of an offer: "123 [10×0.50] [VPE 100]".
QString BestellOfferText(const QVariant& bestellNr, const QVariant& epMenge, const QVariant& ePreis, const QVariant& vpeMenge);
QStringList BestellOfferSQL();
QStringList BestellOfferRowSQL();  // one offer (parameter :ID)

// The delivered-amount edit of an order line.
struct TBestellLieferung {
    bool readOnlyMode = false;
    bool open = false;
    bool archiv = false;
    QVariant status, useLief12;
    double menge = 0, lief1MengeVPE = 0, lief2MengeVPE = 0, liefSum = 0, lagerSum = 0;
    // Packing units ordered from the chosen supplier (Menge without one).
    double Ordered() const;
    // btnBestellLiefBuch / btnBestellLagerBuch with the entered amount.
    bool LiefBuchEnabled(double entered) const;
    bool LagerBuchEnabled(double entered) const;
    // Colour of the edit for the typed text: $00A0FFFF, $00A0A0FF or nullopt (default).
    std::optional<unsigned> MengeColor(const QString& text) const;
    // The rest to deliver (status 1, 5) or to store (status 2); nullopt when nothing to fill.
    std::optional<double> Rest() const;
};
// The line's values as the rules read them.
TBestellLieferung BestellLieferungOf(const TDataSet& qBestell, bool readOnlyMode);

// qBestellLief1/2_BestellNrChange: the packing units to write, or nullopt.
std::optional<double> BestellNrMengeVPE(double mengeVPE, const QVariant& bauteilAdrID, const QString& bestellNr, double menge);

// Field layout of qBestell: order, labels, formats, read-only and hidden flags.
void ApplyBestellFieldProperties(TDataSet& q);
// The calculated fields (before the first open).
void AddBestellCalcFields(TDataSet& q);
// An order line's calculated field target := the text of its key field source (cleared when the key
// is empty or names nothing).
void SetOrderCalcText(TDataSet& q, const char* target, const char* source,
                      const std::function<void(TField&, QString&)>& text);
// The names of an order line's part, variant and the two suppliers, from their keys.
void CalcOrderLineNames(TDataSet& q);

}  // namespace vorak
