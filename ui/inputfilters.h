#pragma once
// Key decisions of the number edits and the number-entry arithmetic. Pure: the edit's
// text, its selection, the typed character and the locale's separators in, the
// decision out. The widget event filters (ui/forms/inputfilters_edit.h) apply them.
#include <QChar>
#include <QString>
#include <optional>

namespace vorak {

struct KeyContext {
    QString text;        // the edit's text
    int selStart = 0;    // selection the key replaces
    int selLength = 0;
    QChar decimalSeparator = QLatin1Char(',');
    QChar timeSeparator = QLatin1Char(':');
    QString withoutSelection() const;
};

// nullopt: the key is dropped. Otherwise the character to insert (possibly replaced).
// Control characters (1..31) come in as themselves (Backspace 8, Tab 9, Enter 13, Ctrl+V 22).
std::optional<QChar> FilterFloatKey(const KeyContext& ctx, QChar key);      // edFloatKeyPress
std::optional<QChar> FilterIntKey(const KeyContext& ctx, QChar key);        // edIntKeyPress
std::optional<QChar> FilterFloatTimeKey(const KeyContext& ctx, QChar key);  // edFloatTimeKeyPress

// Ctrl+V in a decimal edit: the clipboard text with every "," or "." turned into the
// separator (only when the other mark occurs).
QString ConvertPasteText(const QString& clipboard, QChar decimalSeparator);

// Number-entry arithmetic: tokens left to right without precedence, other characters
// ignored; "." and "," read as the decimal separator.
double EvaluateNumberEntry(const QString& text);
// The result as written back to the edit: "0.####" with the given separator.
QString FormatNumberEntry(double value, QChar decimalSeparator);
// edCalcKeyDown's text rewrite (evaluate + format).
QString CalcNumberEntry(const QString& text, QChar decimalSeparator);
// edIntKeyDown after the arithmetic: the nearest integer of the text, halves to even.
QString RoundNumberEntry(const QString& text, QChar decimalSeparator);

// The characters a data edit takes for its field: a floating-point field digits, "+", "-",
// "E", "e" and the decimal separator; a 64-bit integer field digits, "+" and "-". The edit's
// extra characters are taken too; control characters (1..31) always pass.
enum class FieldChars { Float, Largeint };
bool FieldKeyValid(FieldChars kind, QChar key, QChar decimalSeparator, const QString& extra);

// Number of a text with "." or "," as the decimal mark; fallback when not a number.
double NumberOfText(const QString& text, double fallback);

// Characters a data edit accepts besides its own: "*" and "/" for floating-point and
// 64-bit integer fields, and for floating-point fields the other decimal separator.
QString ExtraValidChars(bool isFloat, bool isInt64, QChar decimalSeparator);

}  // namespace vorak
