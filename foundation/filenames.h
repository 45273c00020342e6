#pragma once
// Plain file names from outside text (record values, titles, template names).
#include <QString>

namespace vorak {

// s without control characters, '"' and * + ; < = > ? [ ] |; unless keepPath also without
// \ / and :.
QString MakeFileName(const QString& s, bool keepPath);

}  // namespace vorak
