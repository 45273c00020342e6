#pragma once
// Results a modal window hands to its opener (QDialog::done / exec).
namespace vorak {

enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7, mrIgnore = 5, mrClose = 11 };

}  // namespace vorak
