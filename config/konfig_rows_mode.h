#pragma once
// Whether a transfer between the configuration text and the dialog's fields also reads or
// writes the settings rows of table param: the dialog's creation and "Speichern" do, the
// page switches work on the text alone.
namespace vorak {

enum class TKonfigRows { WithRows, FileOnly };

}  // namespace vorak
