#pragma once
// Bulk barcodes of the parts page: codes for every variant or stock row without one, and
// the search for variant barcodes used more than once. No widgets.
//
//   const QString sql = MissingBarcodeSql(BarcodeTarget::Variants);
//   const int written = WriteMissingBarcodes(conn, BarcodeTarget::Variants, gen, step);
#include <QString>
#include <QStringList>
#include <functional>

namespace vorak {

class TZConnection;

enum class BarcodeTarget { Variants, StockRows };

// "SELECT ID, Barcode FROM bauteilvariante WHERE Barcode IS NULL OR Barcode= :Leer " or, for
// stock rows, "SELECT ID, BauteilVariante_ID, Barcode FROM bauteilkiste WHERE ...".
QString MissingBarcodeSql(BarcodeTarget target);
// The rows without a code (the empty string counts as none).
int CountMissingBarcodes(TZConnection& conn, BarcodeTarget target);

// gen(variantId, stockRowId) gives the code of a row (stockRowId 0 for variants; an empty
// code leaves the row as it is). step() after each row.
using BarcodeGenerator = std::function<QString(qint64 variantId, qint64 stockRowId)>;
// Gives every row still without a code its generated one, all in one transaction: an error
// of the generator or of a write rolls the whole run back (counters included) and is thrown
// on. Returns the rows written.
int WriteMissingBarcodes(TZConnection& conn, BarcodeTarget target, const BarcodeGenerator& gen,
                         const std::function<void()>& step = {});

// The variant barcodes held by more than one variant, the most frequent first, then by code.
QStringList DuplicateVariantBarcodes(TZConnection& conn);
// The list of the variants holding the codes :BC0 .. :BC<n-1>, with their stock rows.
QStringList DuplicateBarcodeListSql(int codes);

}  // namespace vorak
