#include "foundation/numberformat.h"

#include <QLocale>

namespace vorak {

namespace {
QChar& separatorRef() {
    static QChar separator = [] {
        const QString p = QLocale::system().decimalPoint();
        return p.isEmpty() ? QChar('.') : p.at(0);
    }();
    return separator;
}
}  // namespace

QChar DecimalSeparator() { return separatorRef(); }
void SetDecimalSeparator(QChar separator) { separatorRef() = separator; }

}  // namespace vorak
