#pragma once
// The TecData column of a record: one JSON object of parameter name -> value text, the
// parameters in row order, at most one distributor block (an array) last. Values of names
// with a prefix-taking unit ("Widerstand [Ω]") are shown with an SI prefix and stored as
// plain numbers.
//
//   TTecDataRead r = ReadTecData(field->AsString(), /*display=*/true);
//   if (!r.error.isEmpty()) ... ;             // not JSON, or not an object
//   r.rows[0].Value = "4,7k"; r.rows[0].Edited = true;
//   field->SetAsString(WriteTecData(field->AsString(), r.rows));
#include <QString>
#include <QStringList>
#include <vector>

namespace vorak {

class TZConnection;

struct TTecDataRow {
    QString Name;
    QString Value;   // as shown: with SI prefix where the unit takes one
    QString Stored;  // the member's text as read; written back while the value is untouched
    bool Edited = true;     // rows made by hand are written through ParseSIValue
    bool ReadOnly = false;  // a distributor element shown in display mode
};

struct TTecDataRead {
    std::vector<TTecDataRow> rows;
    QString error;  // empty when the text was read
};

// Rows of a column text. Empty text: no rows. In display mode the "Name"/"Value" pairs of the
// array members follow as read-only rows. Numbers, booleans and objects read as their JSON
// text, null as "".
TTecDataRead ReadTecData(const QString& text, bool display);

// The column text for rows, keeping the first array member of oldText as the last member.
// Rows with an empty name are skipped; ' and " are removed from names; an untouched value is
// written as it was stored, an edited one through ParseSIValue.
QString WriteTecData(const QString& oldText, const std::vector<TTecDataRow>& rows);

// The registry of parameter names (param 23 "TecData"): appends each name not yet in it
// (without regard to case), keeps the list sorted without case and free of quotes. Creates
// the row on first use; stamps AendDatum and posts only when a name was added.
void RegisterTecDataNames(TZConnection& conn, const QStringList& names);
// The registered names, one per line of ValMemo (empty without a registry row).
QStringList TecDataNames(TZConnection& conn);

// A template of param 27 "TecDataDef": name (ValText), rank (ValInt) and defaults (ValMemo,
// an object of name -> default text, stored trimmed and as typed).
struct TTecDataTemplate {
    QString Name;
    int Rank = 0;
    std::vector<std::pair<QString, QString>> Defaults;
};
QString WriteTecDataDefaults(const std::vector<std::pair<QString, QString>>& defaults);
// Defaults of a stored object; a text that is not an object gives none (error set).
std::vector<std::pair<QString, QString>> ReadTecDataDefaults(const QString& text, QString* error = nullptr);
// The templates in menu order (ValInt, ValText).
std::vector<TTecDataTemplate> ReadTecDataTemplates(TZConnection& conn);

}  // namespace vorak
