#pragma once
// The labels on the main window: the label sheet dialog behind spBEtikett (parts page) and
// spKEtikett (boxes page), the handler spBEtikettClick, and the printer's print dialog.
// The main window comes in as form; its read-only mode and qBauteil through TMainHost.
class QWidget;

namespace vorak {

void WireLabels(QWidget* form);

}  // namespace vorak
