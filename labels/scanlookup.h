#pragma once
// The database look-ups of the scan decoding: what a scanned code names (part, variant,
// stock row, position, single device, box, orders). Every scanned value is a bound
// parameter; the LIKE look-ups match the value literally ("%" and "_" are escaped) and keep
// the database's case rule. Numbers come in already parsed (ScanValues::number).
//
//   ScanLookup look(DB());
//   ScanIds ids = look.Find1D("BC547B");
//   ScanIds part = look.ResolvePart(values);       // I, B, 3I, 4I, 3P, 1P, P, 1I
#include <QList>
#include <QString>
#include <optional>

#include "labels/scanvalues.h"

namespace vorak {

class TZConnection;

inline constexpr quint32 clScanOk = 0xDFFFDF;
inline constexpr quint32 clScanFail = 0xC0C0FF;
inline constexpr quint32 clScanShortened = 0xD0FFFF;  // light yellow

struct ScanIds {
    qint64 bauteil = 0, variant = 0, bkiste = 0, projekt = 0, pos = 0, einzel = 0;
};

// An order of the orders page's candidate search.
struct ScanOrderRow {
    qint64 id = 0;
    int status = 0;
    qint64 variant = 0;
    QString auftrag;
    bool archiv = false;
};
// The class 1..6 of an order for the scanned purchase order number k (empty: not given).
int ScanOrderClass(const ScanOrderRow& row, const QString& k);
// Whether the orders list must show the archive for a class.
bool ScanOrderClassArchiv(int cls);

class ScanLookup {
public:
    explicit ScanLookup(TZConnection& conn) : conn_(conn) {}

    // A plain code: a variant by name, barcode or article numbers (Barcode > ArtikelNr >
    // ArtikelNr2 > first row), else a supplier's order number.
    ScanIds Find1D(const QString& code);
    // The 2D part resolution in its order; bkiste from 1I, pos and einzel from 3I and 4I.
    ScanIds ResolvePart(const ScanValues& v);
    // The box holding most of a variant; 0 = none.
    qint64 BoxOfVariant(qint64 variant);
    // The box of a stock row that lies in a box; 0 = none.
    qint64 BoxOfStockRow(qint64 bkiste, bool onlyBoxed = true);
    // Part packages, types and addresses of a variant or part; 0 = none.
    qint64 GehauseOfVariant(qint64 variant);
    qint64 TypOfBauteil(qint64 bauteil);
    qint64 AdrOfVariant(qint64 variant);
    // Variants related to variant (same BauteilVerwandt_ID, not of kind 1, not deleted).
    QList<qint64> RelatedVariants(qint64 variant);
    // The orders page: variant and order candidates, then the orders of them.
    void OrderCandidates(const ScanValues& v, QList<qint64>* variants, QList<qint64>* orders);
    QList<ScanOrderRow> Orders(const QList<qint64>& variants, const QList<qint64>& orders);
    bool BoxExists(qint64 kiste);
    // Files a boxless stock row into a box: one transaction, only while the row still has no
    // box; false when the box is missing or the row got a box meanwhile.
    bool FileIntoBox(qint64 bkiste, qint64 kiste);

private:
    TZConnection& conn_;
};

}  // namespace vorak
