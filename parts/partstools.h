#pragma once
// The rules of the parts page's tools: the directory pattern of a part (settings row 17,
// one pattern per line), the compact date, and when the items of the tools menu popBExp and
// of the barcode menu popBarcode are enabled or shown. No widgets: the page asks these.
//
//   const PartDirExpansion e = ExpandPartDirPattern(line, fields, Clock::instance().now());
//   if (PartDirInside(e.path, e.base)) ForcePath(e.path);
#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>

namespace vorak {

// yy + the month as one hex digit (1..9, A, B, C) + dd: 2024-03-05 gives "24305".
QString CompactDate(const QDate& d);

// One expanded pattern line: the path, and the text before the first placeholder (the
// directory the part's folders must stay inside).
struct PartDirExpansion {
    QString path;
    QString base;
};

// Expands the placeholders of a pattern line in one forward scan; each "$...$" is replaced
// once and the scan goes on after the inserted text, which is never scanned again:
// - "$$" gives "$";
// - "$NAME$" with NAME trimmed, in capitals and a field of fields (found without regard to
//   case) gives the field's text, blanks turned into "_", and "/", "\" and a leading "."
//   into "_" so a value cannot leave the pattern's directory;
// - "$D<fmt>$": a blank format gives nothing, "a"/"A" the compact date, else the date and
//   time formatted (yyyy, yy, mm, dd, hh, nn, ss);
// - "$A$" gives the compact date;
// - anything else stays as it is.
// A "$" that no later "$" closes ends the scan and stays in the path.
// fields: field name -> display text.
PartDirExpansion ExpandPartDirPattern(const QString& line, const QMap<QString, QString>& fields, const QDateTime& now);

// True when path, with "." and ".." resolved, is base itself or lies below it. An empty base
// (a pattern starting with a placeholder) accepts only relative-free absolute results.
bool PartDirInside(const QString& path, const QString& base);

// What the enabling of popBExp reads when the menu opens.
struct ToolsMenuState {
    bool readOnly = false;        // the main window's read-only mode
    bool partsOpen = false;       // qBauteil open
    bool partsEmpty = true;       // qBauteil empty
    int deleteLevel = 0;          // the delete-protection level
    bool verzPattern = false;     // settings row 17 holds a pattern
    bool singleDevice = false;    // a single device uses the part (and variant)
    bool singleDevicesReadOnly = true;  // the single-device dataset of the project pages
};
struct ToolsMenuEnabled {
    bool inventar = false;        // mnBInventar
    bool verz = false;            // mnBVerz
    bool einzelgeratGo = false;   // mnBEinzelgeratGo
    bool gen = false;             // mnBGen
    bool barcodeErzeuge = false;  // mnBBarcodeErzeuge
    bool einzelgerat = false;     // mnBEinzelgerat
};
ToolsMenuEnabled PopBExpEnabled(const ToolsMenuState& s);

// The single devices of a part: "SELECT ID FROM projekteinzel WHERE Bauteil_ID=" + part,
// with " AND BauteilVariante_ID=" + variant when the variant is above 0.
QString EinzelgeratOfPartSql(qint64 part, qint64 variant);

// What popBarcode shows for the button that opened it.
struct BarcodeMenuState {
    bool partsPage = false;       // the parts page is the active main page
    bool boxesPage = false;       // the boxes page is
    bool variantsEmpty = true;    // qBVari empty
    bool hasInfo = false;         // the button's dataset has a field Info
    QString info;                 // its text
    bool formatButton = false;    // the button is spBLBarFormat or spBKBarFormat
};
struct BarcodeMenuItems {
    bool genTestVisible = false;     // mnLGBarcGen, mnLGBarcTest
    bool boxItemsVisible = false;    // mnDruckInfoVari, mnDruckInfoKiste
    bool druckEnabled = false;       // mnLGBarcDruck
    bool info2Visible = false;       // mnDruckInfo2
    bool info2Enabled = false;
};
BarcodeMenuItems PopBarcodeItems(const BarcodeMenuState& s);

}  // namespace vorak
