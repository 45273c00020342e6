#pragma once
// Date and time texts by the patterns users write in settings and display formats.
#include <QDateTime>
#include <QString>

namespace vorak {

// Formats t with a pattern of the form users write in settings: d dd ddd dddd, m mm mmm
// mmmm (month; minutes right after an hour), yy yyyy (y alone: two digits), h hh, n nn
// (minutes), s ss, z zzz, "..." or '...' literal text; every other character is copied.
QString FormatDateTimePattern(const QString& pattern, const QDateTime& t);

}  // namespace vorak
