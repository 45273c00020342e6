#pragma once
// The label sheet dialog without widgets: its settings, the stored settings of a box
// (kiste.ParEtikett) both ways, the numeric-sort rule, the print-enable rule and its SQL.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "database/connection.h"

namespace vorak {

// One storage place of a box.
struct KisteFach {
    QString LagerNr;
    int LagerPosX = 0, LagerPosY = 0, LagerPosZ = 0;
    bool LagerNrNull = true, LagerPosXNull = true, LagerPosYNull = true, LagerPosZNull = true;
};

inline constexpr int kLabelFieldCount = 11;  // chkGrpFelder
inline constexpr int kLabelGroupCount = 4;   // chkGroupBy
inline constexpr int kLabelSortCount = 4;    // rGrpSort

// Everything the print run reads, in the dialog's own terms (edit texts as typed).
struct LabelSheetSettings {
    int format = -1;             // rgrpAuswahl: 0 "Individuell", 1 the 39,5 x 17,5 mm sheet
    QString width, height;       // mm, user's number format
    int fontSize = 9;            // 5..30
    QString fontName;
    int codeKind = 0;            // 0 none, 1..4 1D, 5 2D
    int codeHeight = 1;          // 1..3 text lines
    int codeWidth = 1;           // "1/8 mm", "1/4 mm", "1/2 mm", "1 mm"
    bool codeText = true;
    int alignment = 1;           // 0 left, 1 centred
    std::array<bool, kLabelFieldCount> fields{true, true, true, true, true, true, true, true, true, false, false};
    QString countX, countY;      // labels across and down; empty: as many as fit
    int sort = 0;                // 0..3
    bool raster = true;
    QString marginX, marginY;    // mm; empty: centred
    QString firstPos;            // first label position, 1-based; empty: 1
    std::array<bool, kLabelGroupCount> groupBy{true, false, false, false};
    qint64 kisteId = 0;
    QString kisteName;
    bool fachChosen = false;
    KisteFach fach;              // the chosen compartment when fachChosen
};

// Format 1 fills the fixed sizes ("39,5"/"17,5" with a decimal comma); format 0 keeps them.
void ApplyLabelFormat(LabelSheetSettings& s, int format);
bool LabelSizeEditable(int format);  // the size edits are enabled for "Individuell" only

// The stored value: 17 items for the fixed format, 19 for "Individuell", joined by ";".
QString WriteParEtikett(const LabelSheetSettings& s);
// Applies a stored value to s by the read rules; fonts: the fonts offered (a font not
// among them leaves none chosen; an empty list takes any). An empty value changes nothing.
void ReadParEtikett(const QString& value, LabelSheetSettings& s, const QStringList& fonts = {});

// The numeric-sort limit of a box's compartment numbers: 3 when every number (blanks
// removed) reads as a hexadecimal integer, else 1; 3 without numbers.
int LabelSortLimit(const std::vector<QVariant>& lagerNrs);
// A sort index above the limit falls back to its plain counterpart.
inline int LimitLabelSort(int index, int limit) { return index > limit ? index - 2 : index; }

bool LabelPrintEnabled(const LabelSheetSettings& s);

// SQL of the dialog.
QString KisteListSQL();
QString KisteProbeSQL();  // :Empty and :Kiste_ID; one row is enough
QString FachListSQL();    // :Kiste_ID
QString KisteLagerNrSQL();  // :Kiste_ID
QString KisteParamSQL();  // :ID
// The conditions that select one compartment by the grouping fields (:LagerNr); the
// positions are written as numbers.
QStringList FachFilterSQL(const KisteFach& fach, const std::array<bool, kLabelGroupCount>& groupBy);
// The data list of a box (:Kiste_ID) and, when fach is given, of its compartment by the
// grouping fields (:LagerNr).
QString DataListSQL(const KisteFach* fach, const std::array<bool, kLabelGroupCount>& groupBy);

// The compartments of a box, in the order of FachListSQL.
std::vector<KisteFach> ReadFachList(TZConnection& conn, qint64 kisteId);
// The boxes with at least one stock row that has a compartment number or a position.
std::vector<std::pair<qint64, QString>> ReadLabelBoxes(TZConnection& conn);
int ReadLabelSortLimit(TZConnection& conn, qint64 kisteId);

}  // namespace vorak

namespace vorak {

class TZReadOnlyQuery;

// How a print run of the label sheet ended, and the edits it rewrites.
struct LabelSheetResult {
    enum Outcome { NotRun, Cancelled, PaperTooSmall, Empty, Refused, Printed };
    Outcome outcome = NotRun;
    bool printed() const { return outcome == Printed; }
    std::optional<QString> marginX, marginY;  // edVersX, edVersY after clamping
    std::optional<QString> firstPos;          // edVersAnz: the position after the last label
    int pages = 0;
    int labels = 0;
};

// The print run of the label sheet (btnPrint): the settings and the data list. After a
// printed run the dialog stores the box's settings. None installed: the sheet run on the
// installed device (labels/labelsheetrun.h).
using LabelSheetPrintRun = std::function<LabelSheetResult(const LabelSheetSettings& settings, TZReadOnlyQuery* data)>;
void SetLabelSheetPrintRun(LabelSheetPrintRun run);
const LabelSheetPrintRun& GetLabelSheetPrintRun();

// The stored settings of the box: written only when they differ from the stored value.
// Returns whether a row was written.
bool SaveKisteParam(TZConnection& conn, qint64 kisteId, const QString& value);
QString LoadKisteParam(TZConnection& conn, qint64 kisteId);

}  // namespace vorak
