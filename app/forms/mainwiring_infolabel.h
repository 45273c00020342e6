#pragma once
// Information labels of the main window: spInfoEtikett (the record of a page button, a menu's
// control or a query given as the sender) and the grid menu's mnPopPrintInfoClick, printed on
// the label device of the label seam.
//
//   WireInfoLabels(frm);
//   CallHandler(frm, "spInfoEtikett", spTypInfoEtikett);
#include <QString>
#include <memory>

class QObject;

namespace vorak {

class TDataSet;
class TfrmMain;
class TZReadOnlyQuery;

void WireInfoLabels(TfrmMain* frm);
// One information label of the current record of ds; false when nothing was printed.
bool PrintInfoLabel(TfrmMain* frm, TDataSet* ds, QObject* sender);
// The variant row of the variant label: its columns with MENGE, MENGEMIN, PROJSUM, BESTELLSUM,
// GEHAUSE, GEHGEWICHT, GEHSMD, VERWANDT, ADR, BBEZEICHNUNG, the type's VInfo and VInfo2.
std::unique_ptr<TZReadOnlyQuery> OpenVariantStockQuery(qint64 variantId, const QString& vinfo2);

}  // namespace vorak
