#pragma once

namespace vorak {

// Whether a transfer between the configuration text and the dialog's fields also reads or
// writes the settings rows: WithRows at creation and on "Speichern", FileOnly on the page
// switches to and from "INI-Datei".
enum class TKonfigRows { WithRows, FileOnly };

}  // namespace vorak
