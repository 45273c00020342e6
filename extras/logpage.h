#pragma once
// The log page without widgets: the background colour of a listed line.
#include <QString>

#include "foundation/uErrMessages.h"  // TColor

namespace vorak {

// The line's own colour when it has one; else light red for an error line and light blue
// for a trace line: " E" or " F" first at the blank after the eight-character time, and the
// first ": " from the eleventh character on right after the kind (so "En:" counts too);
// else 0 (the list's default).
TColor LogLineColor(const QString& line, TColor own);

}  // namespace vorak
