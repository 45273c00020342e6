#pragma once
// Plain file names from outside text (record values, titles, template names) and the
// patterns of file dialogs.
#include <QString>

namespace vorak {

// s without control characters, '"' and * + ; < = > ? [ ] |; unless keepPath also without
// \ / and :.
QString MakeFileName(const QString& s, bool keepPath);

// Makes the patterns (odd items of "desc|pattern|...") match both letter cases.
QString ChangeFileNameFilter(const QString& filter);

}  // namespace vorak
