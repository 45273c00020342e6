#pragma once
// Information labels of the main window: spInfoEtikett (the record of a page button, a menu's
// control or a query given as the sender) and the grid menu's mnPopPrintInfoClick, printed on
// the label device of the label seam.
//
//   WireInfoLabels(frm);
//   CallHandler(frm, "spInfoEtikett", spTypInfoEtikett);
class QObject;

namespace vorak {

class TDataSet;
class TfrmMain;

void WireInfoLabels(TfrmMain* frm);
// One information label of the current record of ds; false when nothing was printed.
bool PrintInfoLabel(TfrmMain* frm, TDataSet* ds, QObject* sender);

}  // namespace vorak
