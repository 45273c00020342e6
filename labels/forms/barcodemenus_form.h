#pragma once
// The barcode menus of the main window: popBarcode ("Erzeuge Barcode", "Überprüfe Barcode",
// "Drucke 2D Barcode"), opened by spBLBarFormat (variants of the parts page) and
// spKBarFormat (boxes page), popPEBarcode ("Erzeuge Barcode") of the single devices, and
// popInfo ("Zusätzliche Etikett Länge") on the right button of the information-label
// buttons. The datasets, the read-only mode and the log come through TMainHost.
//
//   InstallBarcodeGenerator(frm);
//   WireBarcodeMenus(frm, host);
//   ShowPEBarcodeMenu(frm, button, qPEinzel);   // the single-device page's button
#include <QString>
#include <QtGlobal>
#include <functional>

class QObject;
class QWidget;

namespace vorak {

class TDataSet;

// What the menus need of the main window beyond its components.
struct TBarcodeMenusHost {
    std::function<TDataSet*(QObject* control)> findQuery;  // the page dataset of a button
    // GenerateBarcode (variant, storage place) and GenerateBarcodePE (single device)
    std::function<void(QString& out, qint64 variantId, qint64 kisteId)> generateBarcode;
    std::function<void(QString& out, qint64 einzelId)> generateBarcodePE;
    // One value into the configuration file at once, the rest of the file as it is.
    std::function<void(const QString& section, const QString& key, int value)> writeIniValue;
};

void WireBarcodeMenus(QWidget* frm, const TBarcodeMenusHost& host);
// Shows popPEBarcode below button for the dataset (kept as the menu's dataset).
void ShowPEBarcodeMenu(QWidget* frm, QWidget* button, TDataSet* dataset);

// The barcode generator of the window's run on DB() (it keeps the global variant format once
// read); without InstallBarcodeGenerator out stays empty. The window's current variant and
// part (qBVari, qBauteil) and its current single device (qPEinzel) save look-ups.
void InstallBarcodeGenerator(QObject* frm);
void GenerateWindowBarcode(const QObject* frm, QString& out, qint64 variantId, qint64 kisteId);
void GenerateWindowBarcodePE(const QObject* frm, QString& out, qint64 einzelId);

}  // namespace vorak
