#pragma once
// The parts page without its widgets: the dataset chain qBauteil -> qBVari -> qBKiste /
// qBAdr, the part's orders, movements and project lists, the side grids of the page, the
// page state of the main window and the data-change handlers that follow the current
// records. The widgets are addressed by component name through PartsPageControls, so the
// handlers run (and are tested) without a window.
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>

#include "parts/badr_handlers.h"
#include "parts/bewegung.h"
#include "parts/bauteil_data.h"
#include "media/bildlist.h"
#include "parts/bkiste_handlers.h"
#include "parts/partspagecontrols.h"
#include "parts/partsrecords.h"
#include "parts/sidegrid.h"
#include "parts/stock.h"
#include "parts/webtakeover.h"
#include "ui/colors.h"
#include "ui/datasource.h"

namespace vorak {

// One status button: value (Tag), name, caption, hint (the value's text), colour.
struct PartsStatusButton {
    int value;
    const char* name;
    const char* caption;
    const char* hint;
    TColor color;
};
const QList<PartsStatusButton>& VariantStatusButtons();  // spBLagerS0..7
const QList<PartsStatusButton>& PackageStatusButtons();  // spCaseS0..7
// The text of a status value: the hint of the button of that value, other numbers as their
// number, NULL as "".
QString StatusButtonText(const QList<PartsStatusButton>& buttons, const QVariant& status);
// The colour of a (not NULL) status value: that of the button of the value, other values
// button face.
TColor StatusButtonColor(const QList<PartsStatusButton>& buttons, const QVariant& status);
// qBVariStatusGetText: the variant status as the hint of spBLagerS0..7.
QString VariantStatusText(const QVariant& status);
// Makes VariantStatusText the display text of a variant's status field (Status, or the name
// the list gives it, such as LStatus or VStatus) of an open list.
void BindVariantStatusText(TDataSet& ds, const QString& field = QStringLiteral("Status"));
// The foreign-key combos (cboAdrChange, cboAdrLGChange, cboCaseChange): v, the object of the
// chosen item (a negative one counts as 0), into field of ds's current row when it differs;
// 0 stores NULL. The row goes into edit state for it. True when the field was written.
bool ForeignKeyChange(TDataSet& ds, const QString& field, qint64 v);
// qBAdrArtikelNrGetText: an offer of the current variant shows the variant's article number
// as it stands (also while it is edited); other offers the one read with them.
QString BAdrArtikelNrText(const QVariant& offerVariantId, qint64 currentVariantId, const QString& currentArtikelNr,
                          const QString& readArtikelNr);
// cboBauteilKeyDown / cboCaseKeyDown: a data-bound combo discards the arrow keys without
// Shift, Ctrl or Alt while its dataset is in browse state (true: the key is swallowed).
bool ComboArrowSwallowed(const TDataSet& ds, int key, Qt::KeyboardModifiers shift);
// spBLagerS0Click / spCaseS0Click: the status button of value pressed for ds (qBVari,
// qGehause). A read-only ds gets redisplay (which presses the stored status's button
// again); the value already stored changes nothing; otherwise ds goes into edit state, the
// focused data edit writes its text (toDB) and Status, read-only at all other times, takes
// the value. Nothing without a record.
void StatusButtonClick(TDataSet& ds, int value, const std::function<void()>& redisplay, const std::function<void()>& toDB);

class TPartsPage : public PartsPageHost {
public:
    TPartsPage(TZConnection* conn, PartsPageControls* controls);
    ~TPartsPage() override;

    TZConnection& Conn() { return *conn_; }
    // Moves every dataset of the page to another connection (qBauteil opened elsewhere).
    void SetConnection(TZConnection* conn);
    PartsData Data;
    TZQuery& qBauteil = Data.qBauteil;
    TZQuery& qBVari = Data.qBVari;
    TZQuery qBKisteQ, qBAdrQ, qBBestell, qBBew, qBProjekt;
    TDataSource dsBauteil, dsBVari, dsBKiste, dsBAdr, dsBBestell, dsBBew, dsBProjekt;
    StockService Stock;
    TBKisteHandlers BKiste;
    TBAdrHandlers BAdr;
    // The five side grids: the variant page's own and those of the other pages.
    TSideGrid qLagerBVar, qLagerBestell, qLagerKKiste, qLagerPPos, qLagerPGPos;

    // Main-window state of the page.
    TLagerCaseList slLagerCase;
    qint64 LastBauteilID = 0, LastGehauseID = 0, LastBVariID = 0;
    qint64 BBestellVariID = 0, BBewegVariID = 0, BProjektVariID = 0;
    QString BLiefUrl;
    TBildList BildBauteil{QStringLiteral("BildBauteil")}, BildBVari{QStringLiteral("BildBVari")},
        BildBAdr{QStringLiteral("BildBAdr")};
    // The technical-data frame of the variant (nullptr: the installed one).
    TTecDataShowFrame* TecDataBVari = nullptr;
    // Master providers of the other pages' side grids (0 until those pages exist).
    std::function<SideGridMaster()> BestellMaster, PPosMaster, PGPosMaster;
    // The orders page's supplier-row texts, emptied with the list caches.
    std::function<void()> OfferTextCacheClear;
    void ClearOfferTextCache() override {
        if (OfferTextCacheClear) OfferTextCacheClear();
    }
    std::function<qint64()> KisteID;
    // The article link of a supplier (the orders subsystem's GetUrlBestnr, set by the window).
    std::function<QString(TZConnection&, qint64 adrId, const QString& bestellNr)> UrlBestnr;
    // Shows the web price window for a supplier row; the window's data after OK, nullopt
    // after cancel (set by the page's window).
    std::function<std::optional<TWebShopResult>(const TWebShopRequest&)> RunWebShop;
    // The orders' CalcPreisSumme of a price and a number of packs, without discount (set by
    // the window; a plain product without it).
    std::function<double(double price, double packs)> PreisSumme;
    // "Webabfrage" of the supplier sub-page: the row's distributor queried in the web price
    // window; on OK the chosen variant data and price tiers taken over.
    void spBLiefWebClick();
    // The project name of a Projekt_ID (the projects page's qProjekt_IDGetText, set by the window).
    std::function<QString(const QVariant& projektId)> ProjektIdText;

    // The orders page's side grid, the project pages' and the boxes page's.
    void qLagerBestellSetVID(qint64 variantId);
    void qLagerKKIsteSetVID(qint64 variantId, bool useVerwandt);
    void RefreshQLager(qint64 variantId);

    // The combos writing the foreign keys of the current offer and variant: the chosen
    // supplier (cboAdr), manufacturer (cboAdrLG, its name shown as text) and package (cboCase;
    // its SMD flag and weight copied with it).
    void cboAdrChange(qint64 adrId);
    void cboAdrLGChange(qint64 adrId, const QString& text);
    void cboCaseChange(qint64 gehauseId, const QString& text);
    // The variant choice of the orders, movements and projects sub-pages (and the current
    // projects box): the chosen variant reopens an open list; a closed one stays closed.
    void cboBBestellCaseChange();
    void cboBBewegCaseChange();
    void cboBProjektCaseChange();
    void chkBProjektAktChange();

    // Openers of the sub-page lists.
    void DoOpenBBestell();
    void DoOpenBBewegung();
    void DoOpenBProjekt();
    // The sub-page switch: preset the current variant and fill the shown list.
    void pgBauteilChange();

    // Data-change handlers (field nullptr: the whole record changed).
    void dsBauteilDataChange(TField* field);
    void dsBVariDataChange(TField* field);
    void dsBAdrDataChange(TField* field);
    void dsBBestellDataChange();
    void dsBProjektDataChange();
    void dsBBewDataChange();
    void SetBtnWebshop();
    void CalcBLagerSumMenge();

    // The stock buttons of the variant sub-page (btnLagerManiMClick / btnLagerManiPClick,
    // sign -1 / +1): a new variant is saved first ("+" only), a pending stock-row edit is
    // committed, the row is booked and qBVari, the side grid, the stock sums and a shown
    // movement list follow. Nothing in the read-only mode.
    LagerManiResult LagerMani(int sign, const QString& amountText);
    // The storage sub-page's buttons (btnKisteManiMClick / btnKisteManiPClick): the new
    // quantity into the current qBKiste row, left in edit state for the central check.
    void KisteMani(int sign, const QString& amountText);
    // Rows of qBKiste for the transfer popup (the current row included).
    QList<KisteManiRow> KisteManiRows();
    qint64 CurrentBKisteID() const { return FieldId(qBKisteQ, "ID"); }
    // mnKisteManiClick: moves the amount from the source row into the current row.
    bool KisteManiTransfer(qint64 sourceId, const QString& amountText, const QString& reason);
    // edLagerManiChange / edKisteManiChange: enabling of the amount fields and buttons.
    void UpdateLagerMani();
    void UpdateKisteMani();
    // Saves a variant in insert state before "+" books on it (the window's spSaveClick).
    std::function<void()> SaveVariant;
    // The current variant (qBVari.ID, 0 when none).
    qint64 VariID() const;

    // PartsPageHost
    bool ShowsPartSubPage() const override;
    void SetTabVisible(const QString& tab, bool visible) override { ui_->SetTabVisible(tab, visible); }
    void ShowSubPage(const QString& tab) override { ui_->ShowSubPage(tab); }
    void ShowMainPage(const QString& tab) override { ui_->ShowMainPage(tab); }
    void SetButtonEnabled(const QString& b, bool on) override { ui_->SetEnabled(b, on); }
    void FocusLater(const QString& c) override { ui_->FocusLater(c); }
    void AddLibraryItem(const QString& combo, const QString& lib) override { ui_->AddLibraryItem(combo, lib); }
    qint64 SelectedBTypID() const override { return ui_->SelectedBTypID(); }
    bool TypDatasetEmpty() const override { return ui_->TypDatasetEmpty(); }
    QString TypPath(qint64 typId) const override { return ui_->TypPath(typId); }
    // The type page's list after a post; while held (a run that posts many rows) it
    // follows once, when the hold ends.
    void RefreshTyp() override {
        if (typRefreshHeld_ > 0)
            typRefreshPending_ = true;
        else
            ui_->RefreshTyp();
    }
    void HoldTypRefresh() { ++typRefreshHeld_; }
    // Ends a hold; the last one runs the refresh a post asked for meanwhile.
    void ReleaseTypRefresh() {
        if (typRefreshHeld_ > 0 && --typRefreshHeld_ == 0 && typRefreshPending_) {
            typRefreshPending_ = false;
            ui_->RefreshTyp();
        }
    }
    void UnfilterBauteil() override { ui_->UnfilterBauteil(); }
    void RefreshKeepIDOf(const QString& dataset) override { ui_->RefreshKeepIDOf(dataset); }
    void QueueRoutine(const QString& name) override { ui_->QueueRoutine(name); }
    void dsBauteilDataChange() override { dsBauteilDataChange(nullptr); }
    void FillslLagerCase() override;
    void qLagerBVarSetVID(qint64 variantId, bool withRelated) override;
    TDataSet* qBKiste() override { return &qBKisteQ; }
    void qryBeforeClose(TDataSet& ds) override { ui_->CommonBeforeClose(ds); }
    TDataSet* qBAdr() override { return &qBAdrQ; }

private:
    void RefillCombo(const char* combo, TZQuery& q, qint64& preset);
    void Reopen(TZQuery& q, const SqlText& sql);
    qint64 PartID() const { return Data.PartID(); }
    qint64 FieldId(const TDataSet& ds, const char* name) const;
    QString FieldText(const TDataSet& ds, const char* name) const;
    void AfterLagerMani(qint64 variantId, int partId, const LagerManiResult& booked);
    TZConnection* conn_;
    PartsPageControls* ui_;
    std::unique_ptr<PartsPageControls> ownControls_;
    int typRefreshHeld_ = 0;
    bool typRefreshPending_ = false;
};

}  // namespace vorak
