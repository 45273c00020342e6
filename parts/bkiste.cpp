/*
 * Provides the colours, texts and button states for lists of stock rows. StockGridCellColor
 * collects one row of a dataset into a StockCell, adds the scan mark and passes it to
 * grdBKisteCellColor, which decides on these values alone. Statuses are looked up in two fixed
 * tables, one for stock rows and one for boxes. The source of the scan mark is shared by all grids
 * and stays in force until SetStockScanMarkSource replaces it.
 */
#include "parts/bkiste.h"

#include "database/dataset.h"
#include "parts/stocktexts.h"

namespace vorak {

// Entries are found by their value, not by their place in the list. The hint also serves as the
// status text in qBKisteStatusGetText.
const QList<BKisteStatusButton>& BKisteStatusButtons() {
    static const QList<BKisteStatusButton> buttons{
        {0, "spBKSFrei", QLatin1Char('F'), QStringLiteral("Freigabe"), RGBToColor(160, 255, 160), false},
        {1, "spBKSGesperrt", QLatin1Char('G'), QStringLiteral("Gesperrt"), RGBToColor(255, 160, 160), false},
        {2, "spBKSLeeren", QLatin1Char('L'), QStringLiteral("Leeren"), RGBToColor(255, 255, 160), false},
        {3, "spBKSProjekt", QLatin1Char('P'), QStringLiteral("Projekt"), RGBToColor(160, 160, 255), false},
        {4, "spBKSNichtVerwenden", QLatin1Char('N'), QStringLiteral("Nicht verwenden"), RGBToColor(201, 202, 130),
         false},
        {5, "spBKSAktiv", QLatin1Char('A'), QStringLiteral("aktiv"), clStockTeal, true},
        {6, "spBKSMengePruefen", QLatin1Char('M'), QStringLiteral("Menge prüfen"), RGBToColor(255, 192, 255), false},
    };
    return buttons;
}

namespace {
struct KisteStatus {
    int value;
    QString text;
    TColor color;
};
// Numbered independently of the stock row statuses: "Gesperrt" is 8 here but 1 there, and 6 has
// another meaning, so the two tables cannot be swapped.
const QList<KisteStatus>& kisteStatuses() {
    static const QList<KisteStatus> s{
        {0, QStringLiteral("Freigabe"), RGBToColor(160, 255, 160)},
        {5, QStringLiteral("Bestücker Kiste"), clStockTeal},
        {6, QStringLiteral("Bestücker Kiste Extern"), RGBToColor(255, 176, 0)},
        {7, QStringLiteral("Bestücker Kiste prüfen"), RGBToColor(160, 160, 255)},
        {8, QStringLiteral("Gesperrt"), RGBToColor(255, 160, 160)},
    };
    return s;
}
// toInt turns NULL into 0, which is the status "Freigabe"; without this test rows with no status
// would look released.
bool isSet(const QVariant& v) { return v.isValid() && !v.isNull(); }
}  // namespace

TColor BKisteStatusColor(const QVariant& status) {
    if (isSet(status))
        for (const auto& b : BKisteStatusButtons())
            if (b.value == status.toInt()) return b.color;
    return clBtnFace;
}

TColor KisteStatusColor(const QVariant& status) {
    if (isSet(status))
        for (const auto& k : kisteStatuses())
            if (k.value == status.toInt()) return k.color;
    return clBtnFace;
}

// Serves both kinds of status, because 5 has the teal background in either table.
bool StatusWhiteFont(const QVariant& status) { return isSet(status) && status.toInt() == 5; }

// A number not in the table is shown as it is, so 9 gives "9" and not an empty cell.
QString qBKisteStatusGetText(const QVariant& status) {
    if (!isSet(status)) return QString();
    const int v = status.toInt();
    for (const auto& b : BKisteStatusButtons())
        if (b.value == v) return b.hint;
    return QString::number(v);
}

// "---" marks a row without a box, and only in lists that have the box field. A box without a
// status stays blank.
QString qKisteStatusGetText(const QVariant& status, bool hasKisteField, const QVariant& kisteId) {
    if (!isSet(status)) return hasKisteField && !isSet(kisteId) ? QStringLiteral("---") : QString();
    const int v = status.toInt();
    for (const auto& k : kisteStatuses())
        if (k.value == v) return k.text;
    return QString::number(v);
}

// The value is the index into the texts separated by "|". With three texts, 1 gives the second and
// 3 gives "3".
QString qArtProjGetText(bool datasetEmpty, const QVariant& value) {
    if (datasetEmpty || !isSet(value)) return QString();
    const QStringList items = StockUiText(157).split(QLatin1Char('|'));
    const int v = value.toInt();
    if (v >= 0 && v < items.size()) return items.at(v);
    return QString::number(v);
}

QString qBKisteKiste_IDGetText(const QVariant& kisteId, const QList<QPair<QString, int>>& cboKiste) {
    const int id = kisteId.toInt();
    if (!isSet(kisteId) || id <= 0) return QString();
    for (const auto& item : cboKiste)
        if (item.second == id) return item.first;
    return QString();
}

// A master variant that is set wins over the dataset's name, and the tag is used only for names
// not listed here. A tag below 1 means no reference variant.
std::optional<int> StockGridReferenceVariant(const StockGridSource& s) {
    if (s.masterVariant) return s.masterVariant;
    const QString n = s.datasetName;
    if (n == QLatin1String("qLagerBestell")) return s.qBestellBauteilVariante_ID;
    if (n == QLatin1String("qLagerBVar") || n == QLatin1String("qBKiste")) return s.qBVariID;
    if (n == QLatin1String("qLagerPGPos")) return s.qPGPosBauteilVariante_ID;
    if (n == QLatin1String("qLagerPPos")) return s.qPPosBauteilVariante_ID;
    if (n == QLatin1String("qLagerKKiste")) return s.qKisteBVID;
    if (n == QLatin1String("qryI")) return s.pickerVariant;
    if (n == QLatin1String("qryLagerPos")) return s.rowVariant;
    if (s.tag < 1) return std::nullopt;
    return s.tag;
}

QString StockGridErrorText(const QString& datasetName) {
    return QStringLiteral("Query Fehler !!! grdBKisteDrawColumnCell() ") + datasetName;
}

// Returns true once per dataset name, so that an error met again at each repaint is reported a
// single time.
bool StockGridErrorQueue::takeFirst(const QString& datasetName) {
    if (reported_.contains(datasetName)) return false;
    reported_.insert(datasetName);
    return true;
}

StockCellColor grdBKisteCellColor(const StockCell& c) {
    StockCellColor out;
    const QString f = c.fieldName.toLower();
    // Quantity against minimum: 3 of 5 is red, 5 of 5 yellow, 8 of 5 green.
    const auto compare = [](double a, double b) { return a < b ? clStockRed : a > b ? clStockGreen : clStockYellow; };
    if (f == QLatin1String("mengemin")) {
        if (!isSet(c.mengeMin)) {
            if (c.referenceRow) out.brush = clStockLightGreen;
        } else {
            // A missing quantity counts as 0, so it shows red against a positive minimum.
            out.brush = compare(isSet(c.menge) ? c.menge.toDouble() : 0.0, c.mengeMin.toDouble());
        }
    } else if (f == QLatin1String("haltbar")) {
        const QDate d = isSet(c.haltbar) ? c.haltbar.toDate() : QDate();
        // Day number 0 (1899-12-30) or before counts as empty.
        if (!d.isValid() || d <= QDate(1899, 12, 30)) {
            if (c.referenceRow) out.brush = clStockLightGreen;
        } else {
            // The expiry day itself is yellow; red starts the day after.
            out.brush = d < c.today ? clStockRed : d > c.today ? clStockGreen : clStockYellow;
        }
    } else if (f == QLatin1String("status")) {
        out.brush = BKisteStatusColor(c.status);
        if (StatusWhiteFont(c.status)) out.font = clWhite;
    } else if (f == QLatin1String("kstatus")) {
        out.brush = KisteStatusColor(c.kstatus);
        if (StatusWhiteFont(c.kstatus)) out.font = clWhite;
    } else {
        // A scanned box of 0 stands for any box: variant 12 with box 0 marks all rows of variant
        // 12, with box 4 only those in box 4. The mark takes precedence over the reference row's
        // colour.
        const bool scanMark = c.projectPage && c.scanVariantId == c.rowVariantId &&
                              (c.scanKisteId == 0 || c.scanKisteId == c.rowKisteId);
        if (scanMark) {
            out.brush = clStockTeal;
        } else if (c.referenceRow) {
            out.brush = (!c.projectPage && c.fieldReadOnly) ? DarkenColor(clStockLightGreen, 15) : clStockLightGreen;
        }
    }
    return out;
}

// Held inside a function so that it exists on first use, whichever unit sets or reads it first.
static std::function<StockScanMark(const QString&)>& scanMarkSource() {
    static std::function<StockScanMark(const QString&)> source;
    return source;
}

void SetStockScanMarkSource(std::function<StockScanMark(const QString& dataset)> source) {
    scanMarkSource() = std::move(source);
}

StockCellColor StockGridCellColor(const TDataSet& ds, int row, const TField& field, qint64 referenceVariant,
                                  const QDate& today) {
    // A column the dataset lacks gives an invalid value, which isSet treats like NULL. Lists
    // without KStatus or MengeMin can therefore use the same code.
    const auto value = [&](const char* name) {
        const TField* f = ds.FindField(QLatin1String(name));
        return f ? ds.RowValue(row, f) : QVariant();
    };
    StockCell c;
    c.fieldName = field.FieldName();
    const QVariant variant = value("BauteilVariante_ID");
    // Without the isSet test a row with no variant would match a referenceVariant of 0.
    c.referenceRow = isSet(variant) && variant.toLongLong() == referenceVariant;
    c.menge = value("Menge");
    c.mengeMin = value("MengeMin");
    c.haltbar = value("Haltbar");
    c.status = value("Status");
    c.kstatus = value("KStatus");
    c.fieldReadOnly = field.ReadOnly();
    c.rowVariantId = variant.toInt();
    c.rowKisteId = value("Kiste_ID").toInt();
    c.today = today;
    if (scanMarkSource()) {
        const StockScanMark m = scanMarkSource()(ds.objectName());
        c.projectPage = m.projectPage;
        if (m.variant > 0) {  // no mark: rows without variant stay unmarked
            c.scanVariantId = int(m.variant);
            c.scanKisteId = int(m.kiste);
        }
    }
    return grdBKisteCellColor(c);
}

// The states build on each other: an open, writable but empty list allows only New and Fach, and
// Delete needs all that Copy needs plus a row of the current variant. Abort ignores readOnly, so
// an edit under way can still be left.
BKisteButtons qBKisteAfterScrollButtons(const BKisteState& s) {
    BKisteButtons b;
    b.spBKNew = s.open && !s.readOnly;
    b.spBKCopy = b.spBKNew && !s.empty;
    b.spBKSave = s.editing && !s.readOnly;
    b.spBKAbort = s.editing;
    b.spBKDelete = b.spBKCopy && s.rowOfCurrentVariant;
    b.spBKPrint = s.open && !s.empty;
    b.spBKFach = b.spBKNew;
    return b;
}

// The position is the stored grade, so entries may be added at the end, but reordering them would
// change the meaning of saved rows.
QStringList BWareGridItems() {
    return {QString(),
            QStringLiteral("Neu"),
            QStringLiteral("2. Wahl"),
            QStringLiteral("gebraucht"),
            QStringLiteral("unbrauchbar"),
            QStringLiteral("defekt"),
            QStringLiteral("nicht lieferbar"),
            QStringLiteral("abgekündigt")};
}

// Grades outside 0 to 7 select the blank entry.
int BWareItemIndex(const QVariant& grade) {
    if (!isSet(grade)) return 0;
    const int v = grade.toInt();
    return (v >= 0 && v < BWareGridItems().size()) ? v : 0;
}

// The blank entry and -1 (nothing selected) become a NULL of type int, not 0, so a row without a
// grade keeps NULL when it is written back.
QVariant BWareValueOfItem(int index) {
    if (index <= 0) return QVariant(QMetaType::fromType<int>());
    return index;
}

// The newest number goes directly below the blank first entry: adding "B2" to a blank and "A1"
// gives blank, "B2", "A1". A number already listed keeps its place.
void AddLagerNr(QStringList& items, const QString& lagernr) {
    if (lagernr.isEmpty() || items.contains(lagernr)) return;
    if (items.isEmpty()) items << QString();
    items.insert(1, lagernr);
}

}  // namespace vorak
