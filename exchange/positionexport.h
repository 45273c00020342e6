#pragma once
// Export templates of the position lists: an INI file "ProjektExp_<name>.ini" in the template
// directory names the columns, the number formats, replacements, the file names and the
// encoding, and may mirror and rotate the placement data (PosX, PosY, PosR, Top) and split the
// rows into a top and a bottom file. This unit reads the template, computes the cells and the
// line lists and writes the files; the menu side lives in exchange/forms/positionexport_form.*.
//
//   PositionTemplate t(TIniFile(text));
//   QList<ExportColumn> cols; QString err;
//   if (ReadExportColumns(t.ini, query, &cols, &err)) ... ExportCellText(col, query, calc, ...)
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "foundation/inifile.h"

namespace vorak {

class TDataSet;
class TField;

// A template boolean: on when the value is not empty and does not begin with "0".
bool TemplateFlag(const TIniFile& ini, const QString& section, const QString& key);

// [General] Separator: its first character, "\t" the tab, empty ";".
QChar TemplateSeparator(const TIniFile& ini);
// [General] DecimalSeparator: its first character, empty the system's.
QChar TemplateDecimalSeparator(const TIniFile& ini, QChar system);

// The rotation of [Calculator] Rotate: "CCW" removed, "CW" negates; not a number gives 0.
// raw is the parsed angle (for the error line); the result is the angle's remainder by 360
// with its sign, or nothing when it is no multiple of 90.
std::optional<int> ParseRotation(const QString& text, qint64* raw = nullptr);

// What a row's placement turns into.
struct PlacementCalc {
    bool flip = false;        // [Calculator] Flip
    bool flipBottom = false;  // [Calculator] FlipBottom
    int angle = 0;            // ParseRotation
};
struct Placement {
    double x = 0, y = 0, r = 0;
    int top = 1;
};
// The placement as written: X and Y turned by the angle after mirroring, R mirrored and
// turned into [0, 360), Top inverted under Flip.
Placement TransformPlacement(const Placement& in, const PlacementCalc& calc);

// One [SpalteN] section of a template.
struct ExportColumn {
    QString section;
    QString title;       // trimmed
    QString field;       // the query's column (empty: fixed value)
    QString member;      // JSON member of the column (hasMember)
    bool hasMember = false;
    QString value;       // Wert, trimmed
    bool hasIfNull = false;
    QString ifNull;
    QStringList replacements;  // Ersetzen1, 2, ... as written
};

// The export query: every position column, the variant's, package's and project's columns
// as "BV_", "GH_", "PR_" + name, restricted to the listed IDs (as integers; lists longer
// than 1,500 IDs in groups joined by OR). A line per entry.
QStringList PositionExportSql(qint64 ownerId, const QList<qint64>& ids);

// Floating-point columns (decimal, numeric and currency included).
bool IsFloatColumn(const TField* f);

// The columns of a template over the export query; a column's Format becomes its field's
// display format. False with the log line (without the "E: ") when the template is wrong.
bool ReadExportColumns(const TIniFile& ini, TDataSet& query, QList<ExportColumn>* columns, QString* error);

// Splits a replacement "search|replacement" ("\"" at the start of a part quotes it); false
// when it does not give exactly two parts.
bool SplitReplacement(const QString& value, QString* search, QString* replacement);

// The cell of one column for the current row of the query. A member column whose text is no
// JSON sets jsonError and gives an empty text.
struct CellContext {
    PlacementCalc calc;
    QChar systemDecimal = QLatin1Char('.');
    QChar templateDecimal = QLatin1Char('.');
};
QString ExportCellText(const ExportColumn& col, TDataSet& row, const CellContext& ctx, bool* jsonError = nullptr);

// A line of cells: joined by the separator; a cell holding the separator or a double quote
// is quoted with the quote doubled.
QString ExportLine(const QStringList& cells, QChar separator);

// ---- writing ---------------------------------------------------------------------------------

// The encodings a template may name, in the order the error line lists them.
const QStringList& ExportEncodingNames();
// The iconv charset of a listed name (case ignored); empty for UTF-8 and unknown names.
QString ExportEncodingCharset(const QString& name);

struct ExportWriteEnv {
    QString tempDir;             // with a trailing "/"
    QString mainName;            // Bezeichnung of the project or device
    QChar decimalSeparator = QLatin1Char('.');  // the system's
    std::function<void(const QString& line, bool error)> log;
};

// Writes the lines (each ended by LF) to the file the template's key names; nothing when the
// key is missing. The encoding is checked first, and the old file is replaced only by a
// complete new one.
void WriteExportFile(const QStringList& lines, const QString& key, const TIniFile& ini, const ExportWriteEnv& env);

// The export of the open query's rows through the template: the columns, the rotation, a
// line per fitted position (Status 5 left out) into all and the top or bottom list, and the
// three files. False with its "E: " line when the template is wrong or a member column holds
// no JSON; no file is written then.
bool RunPositionExport(TDataSet& query, const TIniFile& ini, const ExportWriteEnv& env);

}  // namespace vorak
