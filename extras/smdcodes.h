#pragma once
// SMD marking codes without widgets: the value a printed code stands for as a resistor and
// as a capacitor, the marking-code table's line format, and the codes of a variant's SMD
// text that match a typed input.
#include <QString>
#include <QStringList>
#include <vector>

namespace vorak {

// lbSMDC's text: the value with the resistor unit, LF, the value with the capacitor unit;
// empty when the code stands for nothing. Digits with the last one as the power of ten,
// "R" as the decimal point of a digit code ("4R7" → 4.7), or the EIA-198 letter and
// multiplier of a two-character code; values beyond 2,147,483,647 show nothing.
QString SmdValueText(const QString& code);

// Takes the next field off the front of a table line: a leading '"' dropped; "NULL" is an
// empty field (with its ";"); else up to the first '"' followed by ';' (both go); else the
// rest minus its last character. "&plusmn;" becomes "±".
QString TakeSmdField(QString& line);

// The table from its lines: the header's field names and the rows (sorted as whole lines
// ignoring case; lines under 17 characters skipped), each with one text per name.
struct SmdTable {
    QStringList names;
    std::vector<QStringList> rows;
};
// False (and an empty table) when there are no lines or the header is empty.
bool ParseSmdTable(const QStringList& lines, SmdTable* table);
// The file's text as lines (CR LF or LF).
QStringList SmdLines(const QByteArray& utf8);

// The display of a table field: label (first letter upper-cased), width and visibility.
struct SmdFieldLook {
    QString label;
    int width;
    bool visible;
};
SmdFieldLook SmdFieldDisplay(const QString& name);

// The codes of an SMD text that begin with input (ignoring case): blanks become "_", the
// text is split at ";".
QStringList MatchingSmdCodes(const QString& smdText, const QString& input);

// A table row is listed: its upper-cased code begins with the (upper-cased) input, or the
// input is "?".
bool SmdRowMatches(const QString& stempel, const QString& input);

}  // namespace vorak
