// The main window's side of the barcode menus (labels/forms/barcodemenus_form.h) and of the
// information labels: the barcode generator of the window's run (TfrmMain::GenerateBarcode,
// TfrmMain::GenerateBarcodePE), the menus' host and the information labels' host.
#include "app/forms/mainwiring_barcode.h"

#include <memory>

#include "app/background.h"
#include "config/config.h"
#include "app/forms/fMain.h"
#include "app/forms/mainhandlers.h"
#include "app/forms/mainwiring_scan.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "foundation/configvalues.h"
#include "foundation/uErrMessages.h"
#include "labels/barcodenumber.h"
#include "labels/forms/barcodemenus_form.h"
#include "labels/forms/infolabel_form.h"
#include "parts/forms/pagetyp.h"

namespace vorak {

namespace {

// The generator of the window's run: it keeps the global variant format once read.
class BarcodeState : public QObject {
public:
    explicit BarcodeState(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("BarcodeState")); }
    BarcodeNumbers& numbers() {
        if (!numbers_ || conn_ != &DB()) {
            conn_ = &DB();
            numbers_ = std::make_unique<BarcodeNumbers>(DB());
        }
        return *numbers_;
    }

private:
    TZConnection* conn_ = nullptr;
    std::unique_ptr<BarcodeNumbers> numbers_;
};

BarcodeState* state(const TfrmMain* frm) {
    return frm->findChild<BarcodeState*>(QStringLiteral("BarcodeState"), Qt::FindDirectChildrenOnly);
}

TDataSet* dataset(const TfrmMain* frm, const char* name) {
    return dynamic_cast<TDataSet*>(frm->FindMainComponent(QLatin1String(name)));
}

bool usable(const TDataSet* ds) { return ds && ds->Active() && !ds->IsEmpty(); }

qint64 idOf(const TDataSet* ds, const char* field) {
    if (!usable(ds)) return 0;
    const TField* f = ds->FindField(QLatin1String(field));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

// Writes one value into the configuration file at once, the rest of the file as it is.
void writeIniValue(TfrmMain* frm, const QString& section, const QString& key, int value) {
    if (IniFileName.isEmpty()) return;
    QString error;
    if (!WriteIniValues(IniFileName, section, {{key, QString::number(value)}}, &error))
        frm->LogMsg(QStringLiteral("E: ") + error, 0, int(clLogError));
}

class MainInfoLabelHost : public InfoLabelHost {
public:
    explicit MainInfoLabelHost(TfrmMain* frm) : frm_(frm) {}
    TDataSet* FindQuery(QObject* control) override {
        TMainHandlers* h = TMainHandlers::Of(frm_);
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
    out.clear();
    BarcodeState* s = state(this);
    if (!s) return;
    // the current part of the parts page saves the two look-ups
    BarcodeNumbers::CurrentVariant current;
    current.variant = idOf(dataset(this, "qBVari"), "ID");
    current.part = idOf(dataset(this, "qBauteil"), "ID");
    current.type = idOf(dataset(this, "qBauteil"), "tree_typ_ID");
    out = s->numbers().GenerateBarcode(variantId, kisteId, current.variant > 0 && current.part > 0 ? &current : nullptr);
}

void TfrmMain::GenerateBarcodePE(QString& out, qint64 einzelId) {
    out.clear();
    BarcodeState* s = state(this);
    if (!s) return;
    TDataSet* einzel = dataset(this, "qPEinzel");
    BarcodeNumbers::CurrentDevice current;
    current.device = idOf(einzel, "ID");
    current.project = idOf(einzel, "Projekt_ID");
    current.part = idOf(einzel, "Bauteil_ID");
    current.variant = idOf(einzel, "BauteilVariante_ID");
    out = s->numbers().GenerateBarcodePE(einzelId, current.device > 0 ? &current : nullptr);
}

void InstallBarcodeMenus(TfrmMain* frm) {
    new BarcodeState(frm);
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
