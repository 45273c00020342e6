#pragma once
// The labels on the main window: the label sheet dialog behind spBEtikett (parts page) and
// spKEtikett (boxes page), the handler spBEtikettClick, and the printer's print dialog.
class QWidget;

namespace vorak {

class TfrmMain;

void WireLabels(TfrmMain* frm);

}  // namespace vorak
