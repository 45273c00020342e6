#pragma once
// Maintenance intervals of projects and devices without widgets: the interval code (unit
// letter and count, "M6") and the date of the next maintenance from a day and a code.
#include <QChar>
#include <QDate>
#include <QString>
#include <optional>

namespace vorak {

struct IntervalCode {
    QChar unit = QLatin1Char(' ');  // the first character; a blank for an empty code
    qint64 count = -1;              // characters 2 to 21 as a number, -1 when they are none
    // D, T, W, M, J or Y (upper case) with a count of at least 1
    bool valid() const;
};
IntervalCode ParseInterval(const QString& code);

// The next maintenance counted from today: days, weeks, months or years; months and years keep
// the day, cut to the end of the new month. nullopt for an invalid code and for a date after
// 31.12.9999.
std::optional<QDate> NextMaintenance(const QString& code, const QDate& today);

// The code the interval dialog writes: "D", "W", "M" or "Y" and the count.
QString IntervalText(QChar unit, qint64 count);

}  // namespace vorak
