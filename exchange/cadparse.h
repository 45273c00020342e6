#pragma once
// The text rules of CAD parts and placement lists (CSV or STK text), pure functions on
// strings: the file kind (separator and quoting), the field splitter, the staging rows
// named by the header, the column mapping and the readers of values.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace vorak {

// The file kind of a line: 1 `";"`, 2 `","`, 3 `"<tab>"` (quoted fields), 4 tab, 5 ";",
// 6 "," (plain fields); 0 when none of them occurs at the second character or later.
int CadFileKind(const QString& line);
// Takes the next field off the front of line for the file kind.
QString NextCadField(QString& line, int kind);
// value cut to the whole characters within 99 UTF-8 bytes plus "…" when its UTF-8 form
// exceeds maxBytes.
QString CutUtf8Value(const QString& value, int maxBytes = 100);

// The staging rows: one text per header name, in file order.
struct CadTable {
    int kind = 0;
    QStringList header;       // the names as split (trimmed)
    QList<QStringList> rows;  // as many values as the header has names
};
// The file's text (already UTF-8); nullopt when it has no header or no kind.
std::optional<CadTable> ParseCadText(const QString& text);
// The file's bytes: a BOM is skipped, text that is not UTF-8 is converted from the guess
// (ISO-8859-1 when there is none).
QString DecodeCadBytes(const QByteArray& bytes);

// Readers of values.
// A number with optional sign ("-" or "+") and a tail that is no digit, "," or "." cut
// off; 0 when the rest reads as no number (ok false then, unless the text was empty).
double ParseSignedFloat(const QString& text, bool* ok = nullptr);
// The digits from the start with an optional sign; 0 when none.
qint64 ParseSignedInt(const QString& text);
// Layer: "oben"/"top" (any case) or a whole number other than 0 give 1, anything else 0.
int CadTopValue(const QString& text);
// Fitting: true ("not fitted", status 5) when the text holds "not" in any case.
bool CadNotFitted(const QString& text);
// The text a field of size characters gets: trimmed, NULL when empty, longer texts cut
// to size − 1 characters and "…" (size 0: no cut).
QVariant CadFieldText(const QString& text, int size);

// The staging columns for each target of a position (-1: the file has none).
struct CadColumns {
    int symbol = -1, wert = -1, kennz = -1, gehause = -1, posX = -1, posY = -1, posZ = -1, posR = -1, top = -1,
        bezeichnung = -1, bemerkung1 = -1, bemerkung2 = -1, menge = -1, barcode = -1, artikelNr = -1,
        variante = -1, status = -1, id = -1;
};
CadColumns MapCadColumns(const QStringList& header);

// The remark from the two remark columns (nullopt: column missing or empty) and the old
// one: both give "first\nsecond", the second alone replaces the old remark, neither keeps it.
QVariant CadBemerkung(const QVariant& old, const std::optional<QString>& first, const std::optional<QString>& second);

// The change test: true when a column both texts name (case ignored) differs, leaving
// out AendDatum, IDGUIDT, EPreis and GPreis.
bool CadRowChanged(const QMap<QString, QString>& stored, const QMap<QString, QString>& now);

}  // namespace vorak
