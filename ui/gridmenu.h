#pragma once
// The grid context menu (popPrint) and the column chooser (popTbl) as data and rules: the
// items with their captions and images, which items a grid shows for its dataset and row,
// where "Bestelle Bauteil" goes, the stock row "Gehezu Bauteil / Kiste/Lagerplatz" jumps to,
// and the SQL text with the parameter values written in. The menus of ui/forms apply them.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <vector>

namespace vorak {

struct TPopPrintItem {
    const char* name;
    const char* caption;
    int image;  // -1: none
    const char* handler;
    bool initiallyVisible;
};
// The ten items of popPrint in menu order.
const std::vector<TPopPrintItem>& PopPrintItems();

// What the rules see of the grid that opened the menu.
struct TGridMenuInput {
    QString grid;             // "grdAdrBest"
    QString dataset;          // "qBauteil"
    bool hasRecords = false;
    bool readOnlyMode = false;
    bool kostPosOrderEnabled = false;  // btnBestellBauteil5 (qPKostPos only)
    bool hasBauteilField = false;
    qint64 bauteilId = 0;
    bool hasInfoField = false;
    QString infoText;                  // the current row's Info
    bool defaultStockInfo = false;     // BauteilKisteInfo is configured
    bool partsOnVariantsTab = false;   // pgBauteil shows tabBGehause
    bool spVInfoEtikettEnabled = false;
    qint64 stockVariantId = 0;         // the variant "Gehezu Bauteil / Kiste/Lagerplatz" takes
};

struct TGridMenuItemState {
    bool visible = true;
    bool enabled = true;
};
// The state of every popPrint item (by item name) for a right release over a data cell.
std::map<QString, TGridMenuItemState> PopPrintState(const TGridMenuInput& in);

// Field names below may list alternatives "A|B": the first field the dataset has is meant
// (the box contents name the part "Bauteil_ID" where other lists say "ID").
//
// "Gehezu Bauteil / Kiste/Lagerplatz": where a grid takes the variant and the stock row from
// (dataset and field each); empty names for grids without the item.
struct TGotoStockSource {
    const char* variantDataset = nullptr;
    const char* variantField = nullptr;
    const char* stockDataset = nullptr;
    const char* stockField = nullptr;
    bool valid() const { return variantDataset != nullptr; }
};
TGotoStockSource GotoStockSource(const QString& grid);
const QStringList& GotoStockGrids();

// "Bestelle Bauteil" by the menu's dataset: an order of the row's part and variant, or the
// order button of that list, or nothing.
struct TOrderRoute {
    enum Kind { None, DoBestellen, Button } kind = None;
    QString partField, variantField;  // DoBestellen: fields of the dataset
    QString handler;                  // Button: the click handler
};
TOrderRoute OrderRoute(const QString& dataset);
// The datasets whose grids show "Bestelle Bauteil".
const QStringList& OrderDatasets();

// The SQL text with every parameter written in as a quoted text literal (single quotes
// doubled), a parameter without value as NULL. Only the parameter places the statement
// parser finds are replaced: whole names, outside literals and comments. value(name)
// gives a parameter's value; an invalid QVariant or a null one is NULL.
QString SqlWithParamValues(const QString& sql, const std::function<QVariant(const QString&)>& value);

// The first field of alternatives "A|B" that fieldExists accepts; empty when none.
QString PickField(const QString& alternatives, const std::function<bool(const QString&)>& fieldExists);

// The fields the column chooser lists (all but IDGUID and IDGUIDT, any case), in order.
QStringList ColumnChooserFields(const QStringList& fieldNames);
// Whether "Alle" leaves the field as it is (ID, ID_ID, AendDatum, Foto_ID, any case).
bool KeptByShowAll(const QString& fieldName);

}  // namespace vorak
