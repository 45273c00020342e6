#pragma once
// Technical data from a distributor's product details: the conversion of a distributor value
// into the own parameter's value text.
#include <QString>

namespace vorak {

// The own value of a distributor value for an own parameter name with its unit in "[...]"
// (or "(...)"): the first of several listed values, without the unit, "Ohms"/"Ohm" (for Ω),
// "±" and blanks, read with SI prefixes and written back with them ("4.7 kOhms" for
// "Widerstand [Ω]" gives "4,7k"). A name without a unit, or a value that gives no number
// other than 0, keeps the distributor value.
QString WertText(const QString& ownName, const QString& value);

}  // namespace vorak
