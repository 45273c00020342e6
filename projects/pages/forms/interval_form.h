#pragma once
// The maintenance menu of the project and device sub-pages (popPIntv): its enabling, setting
// the interval through TfrmIntervall and "Wartung durchgeführt" (the next date from today).
class QWidget;

namespace vorak {

void WireIntervalMenu(QWidget* owner);

}  // namespace vorak
