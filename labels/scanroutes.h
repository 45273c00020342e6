#pragma once
// Where a scan goes once the search timer hands it over: the 2D decoding (command codes,
// distributors' codes, messages) and, when that declines, the 1D decoding, each applied to
// the page the main window shows. The pages are reached through one small port each; a
// port's default does nothing (the page is not there), the program's wiring fills the
// ports of the pages it has, and tests record the calls.
//
//   ScanRoutes routes(host, DB());
//   routes.parts = &partsPort; ...
//   const QString snapshot = takeBuffer();          // the buffer is cleared before decoding
//   if (!routes.Calc2DScan(snapshot)) routes.Calc1DScan(snapshot);
//
// Database errors leave as exceptions; the caller (the timer's handler) reports them.
#include <QList>
#include <QString>
#include <functional>

#include "labels/scandecoder.h"
#include "labels/scanlookup.h"
#include "labels/scanvalues.h"

namespace vorak {

class TZConnection;

enum class ScanPage { Parts, Projects, Search, Orders, Packages, Boxes, Types, Addresses, Other };
// What the projects page shows.
enum class ScanProjectView { ProjectPositions, ProjectCostPositions, DevicePositions, SingleDevices, Other };

// The main window: active page, log, the scan list window and the command executor.
class ScanHost {
public:
    virtual ~ScanHost() = default;
    virtual ScanPage ActivePage() const { return ScanPage::Other; }
    virtual ScanProjectView ProjectView() const { return ScanProjectView::Other; }
    virtual void LogMsg(const QString& text, quint32 colour) { (void)text, (void)colour; }
    // Lets pending window events run (dependent lists follow their masters).
    virtual void ProcessEvents() {}
    // Command codes; true when the code was taken as a command.
    virtual bool Vorak2DControl(const QString& command) { (void)command; return true; }
};

// The scan list window: created on first use.
class ScanListPort {
public:
    virtual ~ScanListPort() = default;
    virtual void ClearAll() {}
    virtual void AddElem(const QString& text, bool is1D) { (void)text, (void)is1D; }
    // Shows the window when hidden, brings it to the front, lets events run, fits its height.
    virtual void ShowAndFit() {}
    virtual void SetFailColour() {}
    virtual bool Exists() const { return false; }
};

class ScanPartsPort {
public:
    virtual ~ScanPartsPort() = default;
    virtual void GotoBauteil(qint64 bauteil, qint64 variant, qint64 bkiste) { (void)bauteil, (void)variant, (void)bkiste; }
    virtual void ShowStockPage() {}
};

// The record picker (frmAuswahl).
class ScanPickerPort {
public:
    virtual ~ScanPickerPort() = default;
    virtual bool Exists() const { return false; }
    virtual void SetScanIDs(qint64 bauteil, qint64 variant, qint64 projekt, qint64 pos, qint64 einzel) {
        (void)bauteil, (void)variant, (void)projekt, (void)pos, (void)einzel;
    }
    virtual void SetSearchText(const QString& text) { (void)text; }
};

// Packages (mode 5), types (mode 6) and addresses (mode 7) pages.
class ScanTypesPort {
public:
    virtual ~ScanTypesPort() = default;
    virtual void LocateGehause(qint64 gehause) { (void)gehause; }
    // Selects the node of tvTyp with that type; false when there is none.
    virtual bool SelectTyp(qint64 typ) { (void)typ; return false; }
    virtual void LocateTypPart(qint64 typ, qint64 variant) { (void)typ, (void)variant; }
    virtual bool LocateAdr(qint64 adr) { (void)adr; return false; }
    virtual void LocateAdrPart(qint64 variant) { (void)variant; }
};

// The box rearranging window (frmKisteTausch).
class ScanKisteTauschPort {
public:
    virtual ~ScanKisteTauschPort() = default;
    virtual bool Exists() const { return false; }
    virtual void Position(qint64 variant) { (void)variant; }
};

// Boxes page: qKiste and its parts qKisteB.
class ScanBoxesPort {
public:
    virtual ~ScanBoxesPort() = default;
    virtual bool KisteOpen() const { return false; }
    virtual bool LocateKiste(qint64 kiste) { (void)kiste; return false; }  // centred when found
    virtual bool LocateKisteBarcode(const QString& barcode) { (void)barcode; return false; }
    virtual void LocateKistePart(qint64 variant) { (void)variant; }
};

// Search page: edSuch, rbSuchBaut, qSuch and the debounce timer; the restrictions are in
// ScanState.
class ScanSearchPort {
public:
    virtual ~ScanSearchPort() = default;
    virtual void CheckPartSearch() {}
    virtual QString Text() const { return {}; }
    virtual void SetText(const QString& text) { (void)text; }
    virtual void SetColour(quint32 colour) { (void)colour; }  // 0: the default colour
    virtual bool TimerRunning() const { return false; }
    virtual void StopTimer() {}
    virtual void edSuchChange() {}
    virtual bool ResultsOpen() const { return false; }
    virtual bool ResultsEmpty() const { return true; }
};

// Orders page: qBestell, its stock places qLagerBestell and the filters.
class ScanOrdersPort {
public:
    virtual ~ScanOrdersPort() = default;
    virtual void QuickSearch(const QString& text) { (void)text; }  // spBestelltFilterSuch down, edSchnellsucheBest
    virtual bool LocateOrder(qint64 id) { (void)id; return false; }
    virtual void PostIfEditing() {}
    virtual void BestellNoFilter() {}
    virtual void SetArchiv(bool archiv) { (void)archiv; }  // spBestelltArchiv and its click when it differs
    virtual void RequeryFiltered() {}                      // spBestelltFilterSQLClick
    virtual qint64 StockRowID() const { return 0; }        // qLagerBestellID
    virtual bool StockRowBoxless() const { return false; } // qLagerBestellKiste_ID null
    virtual qint64 OrderVariantID() const { return 0; }    // qBestellBauteilVariante_ID
    virtual void RefreshQLager(qint64 variant) { (void)variant; }
    virtual bool LocateStockRowBox(qint64 kiste) { (void)kiste; return false; }
};

// One side of the project page's positions: project (mode 2) or device (mode 3).
class ScanPositionsPort {
public:
    struct StatusItem {
        int tag = 0;
        bool checked = false;
    };
    virtual ~ScanPositionsPort() = default;
    virtual bool StatusFilterDown() const { return false; }
    virtual QList<StatusItem> StatusItems() const { return {}; }
    virtual void SetStatusItemChecked(int index, bool checked) { (void)index, (void)checked; }
    virtual void PressStatusFilter() {}
    virtual bool VariantFilterDown() const { return false; }
    virtual void ReleaseVariantFilter() {}
    virtual void PressVariantFilter(qint64 tag) { (void)tag; }  // down, with its Tag
    virtual void ReapplyVariantFilter() {}  // the variant click handler without sender
    virtual bool LocatePosition(qint64 pos) { (void)pos; return false; }  // centred, its tab shown
    virtual bool LocateByVariant(qint64 variant) { (void)variant; return false; }
    virtual qint64 CurrentID() const { return 0; }  // GetProjektID / GetPGeraetID
    virtual bool StorageOpen() const { return false; }
    virtual qint64 OwnBox() const { return 0; }
    virtual bool LocateStorage(qint64 kiste, qint64 variant) { (void)kiste, (void)variant; return false; }  // not centred
    virtual void LocateStorageVariant(qint64 variant) { (void)variant; }                              // centred
};

// The rest of the projects page: jumps, single devices, cost-estimate positions.
class ScanProjectPort {
public:
    virtual ~ScanProjectPort() = default;
    virtual void GotoProjektGerat(qint64 id) { (void)id; }
    virtual void FormNeuberechnung() {}
    virtual bool ProjKisteListHas(qint64 id) const { (void)id; return false; }
    virtual bool EinzelOpen() const { return false; }
    virtual bool LocateEinzel(qint64 id) { (void)id; return false; }  // centred
    virtual bool LocateEinzelBarcode(const QString& barcode) { (void)barcode; return false; }
    virtual bool KostPosInserting() const { return false; }
    virtual void SetKostPosPart(qint64 bauteil, qint64 variant) { (void)bauteil, (void)variant; }
};

// The scan state of the main window that pages read.
struct ScanState {
    qint64 markKisteID = 0, markVarianteID = 0;               // the project storage lists' mark
    qint64 suchVarianteID = 0, suchBKisteID = 0, suchKisteID = 0;  // the next part search's restriction
    QList<qint64> bestellIDs;                                  // while set, the order list keeps only these
    bool bestellFilter = false;
};

class ScanRoutes {
public:
    ScanRoutes(ScanHost& host, std::function<TZConnection&()> conn) : host_(host), conn_(std::move(conn)) {}

    bool Calc2DScan(const QString& buffer);
    void Calc1DScan(const QString& buffer);
    bool Calc2DScanBauteilGoto(int mode, const ScanIds& ids);
    qint64 Calc2DScanBauteil(int mode);
    void Calc2DScanGotoKiste();
    void Calc2DScanBestellung();
    bool Calc2DScanBestellListe(const QList<qint64>& orders, bool archiv);
    void Calc2DScanSuche();

    const ScanValues& Values() const { return values_; }
    ScanState state;
    QString tmeHost = QStringLiteral("www.tme.eu");

    ScanListPort* list = &noList_;
    ScanPartsPort* parts = &noParts_;
    ScanPickerPort* picker = &noPicker_;
    ScanTypesPort* types = &noTypes_;
    ScanKisteTauschPort* kisteTausch = &noTausch_;
    ScanBoxesPort* boxes = &noBoxes_;
    ScanSearchPort* search = &noSearch_;
    ScanOrdersPort* orders = &noOrders_;
    ScanPositionsPort* projectPositions = &noProjectPositions_;
    ScanPositionsPort* devicePositions = &noDevicePositions_;
    ScanProjectPort* project = &noProject_;

private:
    bool positionSteps(ScanPositionsPort& side, bool deviceSide, const ScanIds& ids);
    void markStorage(ScanPositionsPort& side, qint64 variant);
    void runSearchNow(bool wasThere);

    ScanHost& host_;
    std::function<TZConnection&()> conn_;
    ScanValues values_;
    ScanListPort noList_;
    ScanPartsPort noParts_;
    ScanPickerPort noPicker_;
    ScanTypesPort noTypes_;
    ScanKisteTauschPort noTausch_;
    ScanBoxesPort noBoxes_;
    ScanSearchPort noSearch_;
    ScanOrdersPort noOrders_;
    ScanPositionsPort noProjectPositions_, noDevicePositions_;
    ScanProjectPort noProject_;
};

}  // namespace vorak
