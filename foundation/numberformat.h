#pragma once
// The process number format: the decimal separator that number parsing and formatting
// use. Taken from the system locale at start; settable (configuration, tests).
#include <QChar>

namespace vorak {

QChar DecimalSeparator();
void SetDecimalSeparator(QChar separator);

}  // namespace vorak
