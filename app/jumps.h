#pragma once
// Jumps between pages and to suppliers' web shops: the click handlers of the jump and shop
// buttons of the main window and the Goto operations behind them, without widgets. The main
// window implements TJumpHost (app/forms/mainwiring_jumps.cpp), forwards each button's click
// to the handler of the same name and each Goto operation of the host to TJumps.
#include <QObject>
#include <QString>
#include <QVariantList>

namespace vorak {

class TDataSet;
class TField;

class TJumpHost {
public:
    virtual ~TJumpHost() = default;
    // A page dataset of the main window by its component name ("qBestell"); nullptr if none.
    virtual TDataSet* DataSetByName(const QString& name) = 0;
    // Shows tab in the page control pageControl ("pgMain", "tabBauteil").
    virtual void ShowTab(const QString& pageControl, const QString& tab) = 0;
    // The speed button's parent takes the focus, so a pending edit there writes its field.
    virtual void FocusParent(QObject* sender) = 0;
    virtual void UnfilterBauteil() = 0;
    virtual bool SpFilterAdrDown() = 0;
    virtual void SetSpFilterAdrDown(bool down) = 0;
    virtual void spFilterAdrClick() = 0;
    virtual void GotoBauteil(qint64 bauteilId, qint64 variantId, qint64 kisteId) = 0;
    virtual void GotoGehause(qint64 id) = 0;
    virtual void GotoProjekt(qint64 id) = 0;
    virtual void GotoKiste(qint64 id) = 0;
    virtual void ProcessMessages() = 0;
    virtual void FormNeuberechnung() = 0;
    virtual void CalendarClick(TField* field) = 0;
    virtual void CheckActiveControlToDB() = 0;
    virtual QString GetUrlBestnr(qint64 adrId, const QString& bestNr) = 0;
    // Current text of a data edit ("dbedBestellLief1Nr"), unsaved input included.
    virtual QString EditText(const QString& editName) = 0;
    // Keeps the address in the button's field and enables the button exactly when not empty.
    virtual void SetShopAddress(const QString& buttonName, const QString& address) = 0;
    virtual bool OpenBrowser(const QString& url);  // default: StartBrowser

    // The Goto operations the handlers call; the main window runs TJumps' own.
    virtual void GotoProjektGerat(qint64) {}
    virtual void GotoGeraet(qint64) {}
    virtual void GotoEinzelgerat(qint64) {}
    virtual void GotoBestellen(qint64, int) {}
    // The sheet a page control shows ("tabBauteil"); empty when it has none.
    virtual QString ActiveTab(const QString&) { return {}; }
    // A toggle button's Down state by name; false for a button the window lacks.
    virtual bool ButtonDown(const QString&) { return false; }
    virtual void SetButtonDown(const QString&, bool) {}
    // A routine of another part of the window by name (UnfilterGehause, BestellNoFilter,
    // spBestelltArchivClick with its button, tvProjektSelectionChanged, CheckPostProjekt …);
    // false when nobody offers it.
    virtual bool CallRoutine(const QString&, QObject* = nullptr) { return false; }
    // The first row of a read-only query, freed after use; empty without a row.
    virtual QVariantList LookupRow(const QString&) { return {}; }
    // Asks the focus timer to focus the control later; selectAll: its whole text selected.
    virtual void FocusLater(const QString&, bool) {}
    // Selects the root node (the node without data) of a tree view.
    virtual void SelectTreeRoot(const QString&) {}
    // The record the reopened project (device) list is to be positioned on.
    virtual void TreeGotoHandOver(bool /*device*/, qint64 /*id*/) {}
    // The project of the project page (GetProjektID); 0 without one.
    virtual qint64 GetProjektID() { return 0; }
    // The device of the project page (GetPGeraetID); 0 without one.
    virtual qint64 GetPGeraetID() { return 0; }
    // The dataset of a data grid; nullptr when the sender is no data grid.
    virtual TDataSet* GridDataSet(QObject*) { return nullptr; }
    // The page dataset a control belongs to (FindQuery); nullptr when none.
    virtual TDataSet* FindQuery(QObject*) { return nullptr; }
    // Whether the sender is a speed button (the parent-focus rule).
    virtual bool IsSpeedButton(QObject*) { return false; }
};

// The hand-over fields of the Goto operations to the trees' change handling and to the grid
// context menu.
struct TJumpState {
    bool ProjektGotoSkip = false;
    qint64 ProjektGotoID = 0;
    bool PGeraetGotoSkip = false;
    qint64 PGeraetGotoID = 0;
    qint32 GotoStockRowID = 0;
};

class TJumps {
public:
    explicit TJumps(TJumpHost& host) : host_(host) {}

    void spGotoBauteil1Click(QObject* Sender);
    void spGotoBauteilLG1Click(QObject* Sender);
    void spGotoBauteilClick(QObject* Sender);
    void spGotoBauteilLGClick(QObject* Sender);
    void spGotoBauteilA1Click(QObject* Sender);
    void spGotoBauteilA2Click(QObject* Sender);
    void spGotoAdrL1Click(QObject* Sender);
    void spGotoAdrL2Click(QObject* Sender);
    void spGotoProjektBestellClick(QObject* Sender);
    void spGotoProjektClick(QObject* Sender);
    void spGotoCaseClick(QObject* Sender);
    void spGotoKisteClick(QObject* Sender);
    void spGotoLagerClick(QObject* Sender);
    void spGotoBestL1OnlineClick(QObject* Sender);
    void spGotoBestL2OnlineClick(QObject* Sender);
    void spGotoLiefOnlineClick(QObject* Sender);
    // The manufacturer's page of the variant (its article number, else its designation).
    void spGotoHerstOnlineClick(QObject* Sender);
    // The supplier's page for the variant's article number of the current offer.
    void spGotoLiefArtikelNrOnlineClick(QObject* Sender);
    void spHaltbarBisClick(QObject* Sender);

    // The Goto operations (app/jumps_goto.cpp).
    void GotoBauteil(qint64 bauteilId, qint64 variId, qint64 bKisteId);
    void GotoGehause(qint64 id);
    void GotoProjektGerat(qint64 id);
    void GotoProjekt(qint64 id);
    void GotoGeraet(qint64 id);
    void GotoEinzelgerat(qint64 id);
    void GotoKiste(qint64 id);
    void GotoBestellen(qint64 id, int archiv);

    // The go-to buttons and menu items of the other pages.
    void spGotoAdrClick(QObject* Sender);
    void spGotoBestell2Click(QObject* Sender);
    void spGotoProjekt2Click(QObject* Sender);
    void spGotoProjekt3Click(QObject* Sender);
    void spGotoDoku1Click(QObject* Sender);
    void spGotoKisteLagerClick(QObject* Sender);
    void spGotoLager4Click(QObject* Sender);
    void spGotoLager3Click(QObject* Sender);
    void spGotoLager5Click(QObject* Sender);
    // A stock row's double click (grdLagerPPos, grdLagerPGPos, grdLagerBestell, grdKKiste):
    // the row on the parts page's stock tab.
    void grdLagerKisteDblClick(QObject* Sender);
    // A position that uses the part (grdBProjekt, spGotoProjekt1): that position in its
    // project's or device's list.
    void grdBProjektDblClick(QObject* Sender);
    // field: the field the menu item holds (nullptr: none).
    void mnGotoBautLgGehClick(TField* field);
    // variant: the Tag of the menu item; the stock row is State().GotoStockRowID.
    void mnGotoBautKisteClick(qint64 variant);

    TJumpState& State() { return state_; }

    // Locates ID = id in the dataset and centres the row in its grid; false when not found.
    static bool LocateAndCentre(TDataSet* ds, qint64 id);
    // Locates without centring.
    static bool Locate(TDataSet* ds, const QString& field, qint64 id);
    // The address a shop button opens: scheme prefix and character replacements.
    static QString ShopAddress(QString address, bool supplierRow);

private:
    qint64 value(const char* dataSet, const char* field);
    void addressJump(const char* field, QObject* sender, const char* traceName);
    // The offer of a supplier of the order line on the parts page's supplier tab; the focus
    // step for every sender (anySender) or for speed buttons only.
    void supplierRowJump(const char* field, QObject* sender, const char* traceName, bool anySender);
    void orderShop(const char* editName, const char* adrField, const char* buttonName);
    void openShop(const QString& buttonName, const QString& address, bool supplierRow);
    void showPage(const char* pageControl, const char* tab);
    void parentFocus(QObject* sender);
    void postPending(const char* dataSet);
    void bestellenSteps(qint64 id, int archiv);
    // spGotoLager3Click / spGotoLager5Click: the order line of list on the parts page.
    void GotoOrderVariant(QObject* Sender, const char* list, const char* name);
    void treeGoto(qint64 id, bool device);
    TJumpHost& host_;
    TJumpState state_;
};

}  // namespace vorak
