#pragma once
// JSON whose object members keep the order in which they were read or added, on
// nlohmann's ordered_json. Reading never throws; writing produces the program's own
// layouts byte for byte.
//
//   std::optional<OrderedJson> v = ParseOrderedJson(text);   // nullopt: not JSON
//   OrderedJson o = OrderedJson::object();
//   o["F1"] = "Pkg:SOIC-8";
//   WriteJsonOneLine(o);   // { "F1" : "Pkg:SOIC-8" }
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace vorak {

using OrderedJson = nlohmann::ordered_json;

// The value of text, or nullopt when text is not valid JSON (any spacing accepted).
std::optional<OrderedJson> ParseOrderedJson(const QString& text);

// The one-line layout: members "\"name\" : value" joined by ", " inside "{ " ... " }",
// an empty object "{}", arrays "[a, b]"; strings escape \" \\ \b \t \n \f \r and other
// characters below 32 as \u00XX (upper-case hex); "/" and non-ASCII stay as UTF-8;
// numbers, booleans and null are written as nlohmann writes them.
QString WriteJsonOneLine(const OrderedJson& value);

// The layout of files: one member or element per line, indent spaces more per level,
// "\"name\" : value", "," after every line but the last of its container, "{}" and "[]" for
// empty containers, LF line ends and no line end after the closing bracket; strings, numbers
// and the rest as in the one-line layout.
QString WriteJsonPretty(const OrderedJson& value, int indent = 2);

// A JSON string literal of text in the escaping of the one-line layout.
QString JsonQuoted(const QString& text);

// The text of a string value as UTF-16; other values give their one-line JSON text.
QString JsonText(const OrderedJson& value);

}  // namespace vorak
