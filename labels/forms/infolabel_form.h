#pragma once
// Information labels of the main window: spInfoEtikett (the record of a page button, a menu's
// control or a query given as the sender), the menu items that print a record, a variant with
// its stock figures or a stock place, the grid menu's mnPopPrintInfoClick and "Drucke 2D Barcode"
// (mnLGBarcDruckClick: the record's 2D part code as a label without text line). Labels go to the
// device of the label seam (SetLabelSheetDevice).
//
//   WireInfoLabels(frm, std::make_unique<MainInfoLabelHost>(frm));   // the main window's wiring
//   CallHandler(frm, "spInfoEtikett", spTypInfoEtikett);
#include <QString>
#include <functional>
#include <memory>

class QObject;

namespace vorak {

class TDataSet;
class TZReadOnlyQuery;

// What the labels need of the main window.
class InfoLabelHost {
public:
    virtual ~InfoLabelHost() = default;
    // The dataset a page control belongs to; nullptr when none.
    virtual TDataSet* FindQuery(QObject* control) = 0;
    // The 2D part code of given (nullptr: the record the current page shows).
    virtual QString PartCode(bool withFixed, TDataSet* given) = 0;
    // BAUTEIL.TREE_TYP_ID: the type path of a type.
    virtual QString TypePath(qint64 typId) = 0;
    // The default templates kept at start-up: 31 variants, 33 stock places, 34 single devices.
    virtual QString VariantDefault() const = 0;
    virtual QString StockPlaceDefault() const = 0;
    virtual QString SingleDeviceDefault() const = 0;
};

// Registers the handlers on form (which owns host from then on).
void WireInfoLabels(QObject* form, std::unique_ptr<InfoLabelHost> host);
// One information label of the current record of ds; false when nothing was printed.
bool PrintInfoLabel(QObject* form, InfoLabelHost& host, TDataSet* ds, QObject* sender);
// The variant row of the variant label: its columns with MENGE, MENGEMIN, PROJSUM, BESTELLSUM,
// GEHAUSE, GEHGEWICHT, GEHSMD, VERWANDT, ADR, BBEZEICHNUNG, the type's VInfo and VInfo2.
std::unique_ptr<TZReadOnlyQuery> OpenVariantStockQuery(qint64 variantId, const QString& vinfo2);
// Where "Drucke 2D Barcode" sends its code (tests); none: the label printer.
void SetPartCodePrinter(std::function<bool(const QString& code, const QString& text)> printer);

}  // namespace vorak
