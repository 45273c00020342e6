#pragma once
#include <functional>
// Stock rows of a variant (dataset qBKiste): status buttons and texts, the colouring of
// every stock grid and the button rules of the stock tab, without widgets.
#include <QDate>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>
#include <optional>

#include "ui/colors.h"

namespace vorak {

class TDataSet;
class TField;

// One status button of the stock tab (group 4): Tag = value.
struct BKisteStatusButton {
    int value;
    const char* name;  // component name
    QChar caption;
    QString hint;      // the status text
    TColor color;
    bool whiteFont;
};
const QList<BKisteStatusButton>& BKisteStatusButtons();

inline constexpr TColor clStockTeal = RGBToColor(0, 128, 128);
inline constexpr TColor clStockLightGreen = RGBToColor(223, 255, 223);
inline constexpr TColor clStockRed = RGBToColor(255, 160, 160);
inline constexpr TColor clStockGreen = RGBToColor(160, 255, 160);
inline constexpr TColor clStockYellow = RGBToColor(255, 255, 160);

// Colour of a stock-row status (button face for unknown values) and of a box status.
TColor BKisteStatusColor(const QVariant& status);
TColor KisteStatusColor(const QVariant& status);
bool StatusWhiteFont(const QVariant& status);  // 5 ("aktiv" / "Bestücker Kiste")

// Field texts.
QString qBKisteStatusGetText(const QVariant& status);
// hasKisteField / kisteId: the dataset's Kiste_ID, "---" for a row without a box.
QString qKisteStatusGetText(const QVariant& status, bool hasKisteField = false, const QVariant& kisteId = {});
QString qArtProjGetText(bool datasetEmpty, const QVariant& value);
// Box name from the box combo's items (text, box ID).
QString qBKisteKiste_IDGetText(const QVariant& kisteId, const QList<QPair<QString, int>>& cboKiste);

// Reference variant of a stock grid, to which each row's BauteilVariante_ID is compared.
struct StockGridSource {
    QString datasetName;
    int tag = 0;
    std::optional<int> masterVariant;  // master dataset's BauteilVariante_ID (or VID)
    int qBVariID = 0;                  // current variant of the parts page
    int qBestellBauteilVariante_ID = 0;
    int qPGPosBauteilVariante_ID = 0;
    int qPPosBauteilVariante_ID = 0;
    int qKisteBVID = 0;
    int pickerVariant = 0;  // the record picker's variant ("qryI")
    int rowVariant = 0;     // the row's own variant ("qryLagerPos")
};
// nullopt: an unknown dataset with a Tag below 1 (the caller reports it once).
std::optional<int> StockGridReferenceVariant(const StockGridSource& source);
QString StockGridErrorText(const QString& datasetName);

// Reports "Query Fehler" once per dataset instead of from every paint.
class StockGridErrorQueue {
public:
    bool takeFirst(const QString& datasetName);  // true the first time only

private:
    QSet<QString> reported_;
};

// One cell of a stock grid.
struct StockCell {
    QString fieldName;
    bool referenceRow = false;  // the row belongs to the reference variant
    QVariant menge, mengeMin, haltbar, status, kstatus;
    bool fieldReadOnly = false;
    bool projectPage = false;
    int scanVariantId = 0, scanKisteId = 0;
    int rowVariantId = 0, rowKisteId = 0;
    QDate today;
};
struct StockCellColor {
    std::optional<TColor> brush;  // nullopt: keep the shared preparation's colour
    std::optional<TColor> font;
};
StockCellColor grdBKisteCellColor(const StockCell& cell);

// The cell of a painted row of a stock grid's dataset: the row's values read by field name
// (Menge, MengeMin, Haltbar, Status, KStatus, BauteilVariante_ID, Kiste_ID), the row
// compared with the grid's reference variant.
StockCellColor StockGridCellColor(const TDataSet& ds, int row, const TField& field, qint64 referenceVariant,
                                  const QDate& today);
// The scan mark of the project page's storage lists: the variant and box the last scan
// located (0 = none), asked per painted dataset. The main window installs it.
struct StockScanMark {
    bool projectPage = false;
    qint64 variant = 0, kiste = 0;
};
void SetStockScanMarkSource(std::function<StockScanMark(const QString& dataset)> source);

// Buttons of the stock tab after scroll, insert, edit and cancel.
struct BKisteState {
    bool open = false;
    bool empty = true;
    bool editing = false;  // edit or insert state
    bool readOnly = false;
    bool rowOfCurrentVariant = true;
};
struct BKisteButtons {
    bool spBKNew = false, spBKCopy = false, spBKSave = false, spBKAbort = false, spBKDelete = false,
         spBKPrint = false, spBKFach = false;
};
BKisteButtons qBKisteAfterScrollButtons(const BKisteState& s);

// The BWare grid combo's items: an empty item and the seven grades (item n = grade n).
QStringList BWareGridItems();
// Item index for a stored grade (0 when outside the list); stored value for an item (NULL for 0).
int BWareItemIndex(const QVariant& grade);
QVariant BWareValueOfItem(int index);

// Compartment list: Lagernr inserted at index 1 (behind the empty entry) when missing.
void AddLagerNr(QStringList& cboLagerNrItems, const QString& lagernr);

}  // namespace vorak
