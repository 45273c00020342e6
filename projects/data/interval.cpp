/*
 * Splits an interval code into unit letter and count and moves a date forward by it.
 * NextMaintenance parses and checks the code, then adds days for D, T and W, or moves month and
 * year for M, J and Y and cuts the day to the new month. Each branch compares the count with the
 * room left up to the end of 9999 before it multiplies or adds, so a huge count ends in nullopt
 * and not in an overflow.
 */
#include "projects/data/interval.h"

namespace vorak {

bool IntervalCode::valid() const {
    static const QString units = QStringLiteral("DTWMJY");
    return units.contains(unit) && count >= 1;
}

IntervalCode ParseInterval(const QString& code) {
    IntervalCode c;
    if (code.isEmpty()) return c;
    c.unit = code.at(0);
    bool ok = false;
    // 20 characters hold any qint64 with its sign. A bare "M", a non-number or an overflow leaves
    // ok false, and the resulting -1 is rejected by valid().
    const qint64 n = code.mid(1, 20).toLongLong(&ok);
    c.count = ok ? n : -1;
    return c;
}

namespace {

// The day limit of a month: the leap-year lengths, February 28 outside leap years.
int DayLimit(int year, int month, int day) {
    static const int lengths[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12. 31 January plus one month: min(31, 29) is 29, then 28 outside a
    // leap year.
    int d = std::min(day, lengths[month - 1]);
    if (month == 2 && !QDate::isLeapYear(year) && d > 28) d = 28;
    return d;
}

constexpr qint64 kLastYear = 9999;

}  // namespace

std::optional<QDate> NextMaintenance(const QString& code, const QDate& today) {
    const IntervalCode c = ParseInterval(code);
    if (!c.valid() || !today.isValid()) return std::nullopt;
    const QDate last(int(kLastYear), 12, 31);
    const qint64 daysLeft = today.daysTo(last);
    const QChar u = c.unit;
    if (u == QLatin1Char('D') || u == QLatin1Char('T') || u == QLatin1Char('W')) {
        // A week count too large for the remaining days becomes daysLeft + 1, which the next check
        // rejects, so 7 * count is computed only for counts that cannot overflow.
        const qint64 days = u == QLatin1Char('W') ? (c.count > daysLeft / 7 + 1 ? daysLeft + 1 : 7 * c.count) : c.count;
        if (days > daysLeft) return std::nullopt;
        return today.addDays(days);
    }
    qint64 year = today.year();
    int month = today.month();
    if (u == QLatin1Char('M')) {
        if (c.count > (kLastYear - year + 1) * 12) return std::nullopt;
        // Months are counted from 0 here so that division carries the year: November plus 3 gives
        // k = 13, so one year more and month 13 % 12 + 1 = 2.
        const qint64 k = month - 1 + c.count;
        year += k / 12;
        month = int(k % 12) + 1;
    } else {  // J, Y
        if (c.count > kLastYear - year) return std::nullopt;
        year += c.count;
    }
    // The count test above is coarse: in January 9999 a count of 12 passes it but carries into
    // year 10000, which is caught here.
    if (year > kLastYear) return std::nullopt;
    return QDate(int(year), month, DayLimit(int(year), month, today.day()));
}

QString IntervalText(QChar unit, qint64 count) { return QString(unit) + QString::number(count); }

}  // namespace vorak
