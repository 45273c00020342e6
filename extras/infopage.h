#pragma once
// The information page without widgets: the texts of the statistics lines, the error line
// of a failing statement, the addresses of the link labels and the program's licence.
#include <QString>
#include <QVariant>
#include <vector>

namespace vorak {

// The value cell of a statistics line from the first field's value: a number (a numeric
// value, or a text the locale or SQL writes as one) other than -99999 shows a whole number
// as it is and a fraction as "0.00"; anything else as its text; NULL as an empty cell.
QString StatisticsValueText(const QVariant& value);

// "E: Statistik SQL Error[" + position + "]: " + the statement with line feeds as blanks.
QString StatisticsErrorLine(int position, const QString& sql);

// The statement of a statistics row: ValMemo, else ValText.
QString StatisticsStatement(const QVariant& valMemo, const QVariant& valText);

// The link labels of the page and the web page each opens; an empty address hides its label.
struct InfoLink {
    const char* label;
    const char* url;
};
const std::vector<InfoLink>& InfoLinks();

// The licence: the German text, then the English one, paragraphs apart by empty lines.
QString LicenceText();

}  // namespace vorak
