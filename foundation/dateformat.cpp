/*
 * Turns a date pattern into text in one scan from left to right. Each step takes either a quoted
 * literal or a run of the same letter, ignoring case, and the length of the run picks the form of
 * the value. The one piece of context carried between runs is whether an hour came last, which
 * decides if m means minutes or month.
 */
#include "foundation/dateformat.h"

#include <QLocale>

namespace vorak {

QString FormatDateTimePattern(const QString& pattern, const QDateTime& t) {
    QString out;
    const QLocale loc;
    // Set by an h run and cleared by the other field letters: at 14:05 in March, "hh:mm" gives
    // 14:05, while "mm" alone gives 03.
    bool lastWasHour = false;
    int i = 0;
    const int n = int(pattern.size());
    auto pad = [](int v, int width) { return QString::number(v).rightJustified(width, QLatin1Char('0')); };
    while (i < n) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // An unclosed quote takes the rest of the pattern as literal text: j stops at n and i
            // becomes n + 1, which ends the outer loop too.
            int j = i + 1;
            while (j < n && pattern[j] != c) out += pattern[j++];
            i = j + 1;
            continue;
        }
        const QChar lc = c.toLower();
        int run = 1;
        while (i + run < n && pattern[i + run].toLower() == lc) ++run;
        switch (lc.unicode()) {
        case 'd':
            if (run == 1) out += QString::number(t.date().day());
            else if (run == 2) out += pad(t.date().day(), 2);
            else if (run == 3) out += loc.dayName(t.date().dayOfWeek(), QLocale::ShortFormat);
            else out += loc.dayName(t.date().dayOfWeek(), QLocale::LongFormat);
            lastWasHour = false;
            break;
        case 'm':
            // Three or more m give a month name even right after an hour.
            if (lastWasHour && run <= 2) {
                out += run == 1 ? QString::number(t.time().minute()) : pad(t.time().minute(), 2);
            } else if (run == 1) {
                out += QString::number(t.date().month());
            } else if (run == 2) {
                out += pad(t.date().month(), 2);
            } else if (run == 3) {
                out += loc.monthName(t.date().month(), QLocale::ShortFormat);
            } else {
                out += loc.monthName(t.date().month(), QLocale::LongFormat);
            }
            lastWasHour = false;
            break;
        case 'n':
            out += run == 1 ? QString::number(t.time().minute()) : pad(t.time().minute(), 2);
            lastWasHour = false;
            break;
        case 'y':
            // 2024 gives 24 for y and yy; yyy counts as yyyy and gives 2024.
            if (run <= 2) out += pad(t.date().year() % 100, 2);
            else out += pad(t.date().year(), 4);
            lastWasHour = false;
            break;
        case 'h':
            out += run == 1 ? QString::number(t.time().hour()) : pad(t.time().hour(), 2);
            lastWasHour = true;
            break;
        case 's':
            out += run == 1 ? QString::number(t.time().second()) : pad(t.time().second(), 2);
            lastWasHour = false;
            break;
        case 'z':
            // 7 ms gives "7" for z and zz, and "007" from zzz on.
            out += run < 3 ? QString::number(t.time().msec()) : pad(t.time().msec(), 3);
            lastWasHour = false;
            break;
        default:
            out += QString(run, c);
            // separators between hour and minutes keep the hour context
            break;
        }
        i += run;
    }
    return out;
}

}  // namespace vorak
