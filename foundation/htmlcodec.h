#pragma once
// Percent-encoding of URL query values and HTML character references in both directions.
#include <QString>

namespace vorak {

// Every UTF-8 byte outside A-Z a-z 0-9 * - . _ @ as "%" + two upper-case hex digits.
QString URLEncode(const QString& s);
// The character of a named reference (quot, amp, lt, gt, nbsp as a blank, the Latin-1 names
// of U+00A1..U+00FF; case-sensitive); QChar(0) when unknown or shorter than 2 / longer than 6.
QString HTMLEntityChar(const QString& name);
// Known named references replaced, one level only; numeric references stay.
QString HTMLDecode(const QString& s);
// Text as HTML: & < >, pairs of blanks, Latin-1 names, "<br>" before line breaks (when
// lineBreaks), other non-ASCII characters as "&#<code point>;".
QString HTMLEncode(const QString& s, bool lineBreaks = true);
// For attribute values: & < > and the double quote as references.
QString HTMLAttributeEscape(const QString& s);

}  // namespace vorak
