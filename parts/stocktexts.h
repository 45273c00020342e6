#pragma once
// The numbered UI texts the stock code shows, with their German defaults. The translated
// text list replaces these once it is loaded (StockSetUiTextSource).
#include <QString>
#include <functional>

namespace vorak {

// Text number nr: the installed source's text when it has one, else the default.
QString StockUiText(int nr);
// Installs the lookup of the translated texts (empty function: defaults only).
void StockSetUiTextSource(std::function<QString(int)> source);

}  // namespace vorak
