// The main window's side of the barcode menus (labels/forms/barcodemenus_form.h) and of the
// information labels: TfrmMain::GenerateBarcode and GenerateBarcodePE over the window's
// generator, the menus' host and the information labels' host.
#include "app/forms/mainwiring_barcode.h"

#include <memory>

#include "app/background.h"
#include "config/config.h"
#include "app/forms/fMain.h"
#include "app/forms/mainhandlers.h"
#include "app/forms/mainwiring_scan.h"
#include "foundation/configvalues.h"
#include "foundation/uErrMessages.h"
#include "labels/forms/barcodemenus_form.h"
#include "labels/forms/infolabel_form.h"
#include "parts/forms/pagetyp.h"

namespace vorak {

namespace {

// Writes one value into the configuration file at once, the rest of the file as it is.
void writeIniValue(TfrmMain* frm, const QString& section, const QString& key, int value) {
    // With no configuration file name set, the value is dropped without a log entry; the menu
    // carries on as if it had been written.
    if (IniFileName.isEmpty()) return;
    QString error;
    // WriteIniValues reports failure by returning false and filling error. The text goes to the
    // window's log in the error colour and nothing is thrown, so the caller never learns that the
    // value was not stored.
    if (!WriteIniValues(IniFileName, section, {{key, QString::number(value)}}, &error))
        frm->LogMsg(QStringLiteral("E: ") + error, 0, int(clLogError));
}

// Answers the information labels out of the window's handlers, its type page and the global
// default settings. It keeps a plain pointer to the window and does not own it, so the window has
// to outlive the host.
class MainInfoLabelHost : public InfoLabelHost {
public:
    explicit MainInfoLabelHost(TfrmMain* frm) : frm_(frm) {}
    TDataSet* FindQuery(QObject* control) override {
        TMainHandlers* h = TMainHandlers::Of(frm_);
        // Null when the window has no handlers object, so whoever asks for a query must be ready
        // to get none.
        return h ? h->FindQuery(control) : nullptr;
    }
    QString PartCode(bool withFixed, TDataSet* given) override { return MainPartCode(frm_, withFixed, given); }
    QString TypePath(qint64 typId) override { return frm_->PageTyp ? frm_->PageTyp->TypPath(typId) : QString(); }
    QString VariantDefault() const override { return BauteilVarianteInfo; }
    QString StockPlaceDefault() const override { return BauteilKisteInfo; }
    QString SingleDeviceDefault() const override { return EinzelInfo; }

private:
    TfrmMain* frm_;
};

}  // namespace

std::unique_ptr<InfoLabelHost> MakeInfoLabelHost(TfrmMain* frm) { return std::make_unique<MainInfoLabelHost>(frm); }

void TfrmMain::GenerateBarcode(QString& out, qint64 variantId, qint64 kisteId) {
    GenerateWindowBarcode(this, out, variantId, kisteId);
}

void TfrmMain::GenerateBarcodePE(QString& out, qint64 einzelId) { GenerateWindowBarcodePE(this, out, einzelId); }

// The generator is installed before the menus are wired, because the two generate callbacks below
// end, through the window's methods, in GenerateWindowBarcode and GenerateWindowBarcodePE for this
// same window.
void InstallBarcodeMenus(TfrmMain* frm) {
    InstallBarcodeGenerator(frm);
    // This host is a local variable, while its callbacks can run long after the function has
    // returned. They therefore capture just the window pointer by value; a capture of a local by
    // reference would dangle.
    TBarcodeMenusHost host;
    host.findQuery = [frm](QObject* control) -> TDataSet* {
        TMainHandlers* h = TMainHandlers::Of(frm);
        return h ? h->FindQuery(control) : nullptr;
    };
    host.generateBarcode = [frm](QString& out, qint64 variant, qint64 kiste) { frm->GenerateBarcode(out, variant, kiste); };
    host.generateBarcodePE = [frm](QString& out, qint64 einzel) { frm->GenerateBarcodePE(out, einzel); };
    host.writeIniValue = [frm](const QString& section, const QString& key, int value) {
        writeIniValue(frm, section, key, value);
    };
    WireBarcodeMenus(frm, host);
}

}  // namespace vorak
