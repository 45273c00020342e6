#pragma once
// The orders page: the order list of all suppliers with its filters (archive, supplier,
// search, status, order number, date, project, scanned lines), the order-number tree, the
// totals and the order line dataset qBestell with its events. The SQL, the totals, the tree
// and the rules of a line are in orders/bestell.h and orders/bestelltree.h.
// Sheet: tabBestell of pgMain.
#include <QHash>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "media/bildlist.h"
#include "orders/angebote.h"
#include "orders/bestell.h"
#include "orders/bestelltree.h"
#include "orders/lagerbuchung.h"
#include "orders/preisstaffel.h"
#include "ui/forms/mainpage.h"

class QAbstractItemView;
class QComboBox;
class QMenu;
class QTreeWidgetItem;

namespace vorak {

class GridEditors;
class TDataSource;
class TDBGrid;
class TZQuery;
class TfrmBestellAenderung;
class TfrmBestellMin;
class TfrmExpBestNr;

// The calculator of the quantity button: the value to start with; the result, or nullopt
// when cancelled. The page's default opens the small calculator dialog of ui/forms.
using TCalculatorRunner = std::function<std::optional<double>(double value)>;

class TPageBestell : public TMainPage {
public:
    TPageBestell(QWidget* owner, TTabSheet* tab);
    ~TPageBestell() override;
    void CreateComponents() override;

    TZQuery& qBestell() { return *qBestell_; }

    // What the main page switch does when the page comes up (pagebestell_switch.cpp): the list
    // opened, the line's part and project combos filled and chosen, the line shown in full.
    void pgMainChangeBestell();

    // Re-query of the list; the sender selects the preparatory step.
    void spBestelltFilterSQLClick(QObject* sender);
    void spBestelltFilterClick();
    void spBestelltArchivClick(QObject* sender);
    void spBestellFilterDatumClick();
    void spBestellFilterProjektClick();
    void mnBestFiltClick(QObject* item);
    void edSchnellsucheBestChange();
    void spBestelltKisteClick();
    // The menus of a right click: order numbers, projects, suppliers of the list, states.
    void spBestellFilterAuftragMouseUp();
    void spBestellFilterProjektMouseUp();
    void spBestellFilterMouseUp(QObject* sender);
    void spBestelltFilterMouseUp();
    void mnBAuftragClick(QObject* item);
    void mnBProjClick(QObject* item);
    void mnBestellFilterClick(QObject* item);
    void spBestelltScannerClick();
    // The right button on the scanner button: the 2D code menu pop2D (its "Drucke 2D Barcode"
    // only for a line with part and variant); on the archive button: popOAr.
    void spBestelltScannerMouseUp();
    void spBestelltArchivMouseUp();
    // "Sichtbare archivieren": every listed line archived in one transaction after a question.
    void mnOArchivSichtClick();
    // The order-number menu popOAuft of spBestAuftragFct: the next number into the line's
    // empty Auftrag, and global changes of the shown lines of its order.
    void spBestAuftragFctClick(QObject* sender);
    void spBestAuftragFctMouseUp(QObject* sender);
    void mnOAuftAutoNumClick();
    void mnOAuftGlobClick();
    // The next order number (the counter advances); false when drawing failed (reported).
    bool GetOAuftAutoNum(QString& auftrag);
    // The Import/Export menu popOExp: spOExp stores the active page in its tag.
    void spOExpClick();
    void popOExpPopup();
    void mnExpBestNrClick();
    // The global-change dialog and the order-number export (default: modal); tests answer them.
    std::function<int(TfrmBestellAenderung&)> RunBestellAenderung;
    std::function<int(TfrmExpBestNr&)> RunExpBestNr;
    void CalcBestellSumme();
    void CalcBestellTree();
    void tvBestellChange();

    // Dataset and field events of qBestell.
    void qBestellNewRecord();
    void qBestellBeforePost();
    void qBestellAfterPost();
    void qBestellAfterCancel();
    void qBestellAfterEdit();
    void qBestellAfterOpen();
    void qBestellAfterClose();
    void qBestellAfterScroll();
    void qBestellCalcFields();
    void qBestellBauteilAdr_IDGetText(TField& field, QString& text);
    void qBestellLief_BestellNrChange(int supplier);
    // Controls of the line.
    void chkBestellLiefClick(int supplier);
    void chkBestellLiefSetCheck();
    void dbBestArchivClick();
    void dbedBestellMenge1Change();
    void dbedBestellMenge1DblClick();
    // Booking the arriving units: as delivered (the line stays in edit), into stock (the
    // line is posted), and every visible line into stock after one confirmation.
    void btnBestellLiefBuchClick();
    void btnBestellLagerBuchClick();
    void mnBestBucheLagerClick();
    // A new open line for a part, variant or project position (0: not given), or the open
    // line that exists already; the line is left unsaved with the focus on its quantity.
    void DoBestellen(qint64 bauteilId, qint64 variantId, qint64 bauteilAdrId, qint64 projektId, qint64 projektPosId,
                     const QString& auftrag, double menge);
    // Clears the list's filters (the archive view too unless keepArchive).
    void BestellNoFilter(bool keepArchive);
    // The reorder window of the Import/Export menu; tests drive the window in RunBestellMin
    // (default: modal), which returns its result.
    void mnBestMengeMinClick();
    // "Erneut bestellen" of the copy button's right click: an open copy of a done line.
    void mnCpBestellClick();
    void popBestellCopyPopup();
    // The part picker of the line: part and variant, then name, price and offers from them.
    void spBestellBauteilClick(QObject* sender);
    std::function<int(TfrmBestellMin&)> RunBestellMin;
    // Runs a handler of another page that acts on this one (errors logged and shown).
    static void RunGuarded(const std::function<void()>& fn) { Guarded(fn); }

    // The line display and its edit permissions.
    void dsBestellDataChange(QObject* sender, TField* field);
    void SetBestellLiefEnable();
    void SetBestellMengeColor();
    void spBestellDetClick(QObject* sender);
    // The supplier offers and the variants of the line.
    void FillcboBestellLief();
    void FillcboCase(qint64 bauteilId, qint64 selectId, QComboBox* combo);
    // Price tiers.
    void CalcPreisstaffel(bool checkCombos);
    void spBestellResetStaffelClick();
    void qBestellMengeChange();
    void qBestellLiefEPreisChange(int supplier);
    void spBestellLiefSetStaffelClick(int supplier);
    // Controls that write several fields of the line.
    void cboBestellBauteilChange(QObject* sender);
    void cboBestellCaseChange(QObject* sender);
    void cboBestellProjektChange(QObject* sender);
    void cboBestellAdrChange(int supplier, QObject* sender);
    // true when the key is swallowed
    bool cboBestellKeyDown(int key, Qt::KeyboardModifiers shift) const;
    void grdBestellSelectEditor(QAbstractItemView* grid, TField* field, QWidget*& editor);
    void qBestellArchivEdit(QObject* sender);
    void qBestellUseLief12Edit(QObject* sender);
    void qBestellComboEdit(QObject* sender, const QString& field);
    void spBestStatusClick(QObject* sender);
    void spBestTermClick(int n);
    void spBestellCalcClick();
    // Shows an order line on the orders page, in the archive view when it is archived.
    void GotoBestellen(qint64 id, bool archiv);
    // The order grid of another page: its current line on the orders page (errors reported here).
    void grdBBestellDblClick(TDataSet* list);
    // The order grids' cell colours.
    void SetBestellCellDrawing(TDBGrid& grid);
    static void SetBPBestellCellDrawing(TDBGrid& grid);

    // The offers of the current line, one per item of the supplier combos.
    TBestellAngebote BestellAngebote;
    qint64 LastBestellID = 0;
    QString BestellUrl1, BestellUrl2;
    // The picture strip of the page.
    TBildList BildBestell{QStringLiteral("BildBestell")};
    TCalculatorRunner RunCalculator;
    GridEditors* Editors() const { return editors_; }

    // The filter as the controls say it.
    TBestellFilter Filter() const;
    QString ClientFilterText() const { return clientFilterText_; }
    const TBestellTree& Tree() const { return tree_; }
    // Offer texts (emptied with the parts page's list caches).
    void ClearOfferCache() {
        offerTexts_.clear();
        offerReads_ = 0;
        offersWhole_ = false;
    }

    QString BestellAuftragFilter;
    std::optional<std::vector<qint64>> BestellScanIDs;
    bool BestellScanFilter = false;

    // The stock places of a variant in the side grid of the page (set by the main window).
    std::function<void(qint64 variantId)> qLagerBestellSetVID;
    // The total of a supplier's columns (unit price, packs, discount, total).
    std::function<void(TField*, TField*, TField*, TField*)> CalcPreisSumme;
    // Opens a popup menu at a screen position (tests record it).
    std::function<void(QMenu*, const QPoint&)> ShowPopup;
    QPoint LastPopupPos;
    qint64 CurrentVariant() const;

    // Set by the main window: the stock service, the orders side grid's row, the refreshes
    // after a booking.
    std::function<StockService*()> StockOf;
    std::function<TLagerBuchSideGrid()> LagerBestellRow;
    std::function<void(qint64 variantId)> RefreshQLager;
    std::function<void()> RefreshBauteil;
    // The line's values as the bookings read them.
    TLagerBuchLine ReadLagerBuchLine() const;

    // The sums' font fitted to their group (a step of the window's layout recalculation).
    void LayOutSums();

private:
    // The pictures of a line's part, variant and package, read once per user action: the
    // several refreshes of the line one action runs show the same pictures.
    struct LinePictures {
        qint64 part = -1, variant = -1;
        qint64 partFoto = 0, variantFoto = 0, gehauseFoto = 0;
    };
    const LinePictures& LinePicturesOf(TZConnection& conn, qint64 part, qint64 variant);
    std::optional<LinePictures> linePictures_;
    void CreateBookingControls();
    void CreateNumberControls();
    // The IDs of the listed lines (client filter included) that pass the test, walked with
    // the controls off; the current line stays.
    std::vector<qint64> ListedIds(const std::function<bool(const TDataSet&)>& test);
    void ShowNewLine();
    void CreateCopyMenu();
    void UpdateBookingButtons();
    // (line ID, amount) already counted as delivered: not counted again until retyped or stored
    std::optional<std::pair<qint64, double>> liefCounted_;
    // The totals box as last computed, under the filter it was computed for, and the share of
    // the line being posted as the database held it before the post: a post changes the
    // totals by that line's shares only, read by its key instead of over every order line.
    void ShowBestellSumme(const TBestellSumme& s);
    void CalcBestellSummeAfterPost();
    std::optional<std::pair<QString, TBestellSumme>> summe_;
    std::optional<std::pair<qint64, TBestellSumme>> postShare_;
    void CreateTopBar();
    void CreateLinePanels(QWidget* parent);
    void CreateTotals(QWidget* parent);
    void BindDatasetEvents();
    void RegisterRoutines();
    void SetOpenButtons(bool open);
    void ShowVariantStock(bool force = false);
    bool Down(const char* name) const;
    void SetDown(const char* name, bool down);
    bool ReadOnlyMode() const;
    void SyncTreeItems();
    int SelectedNode() const;
    QVariant Value(const char* field) const;
    void PostPending();
    void Popup(const char* button, QMenu* menu);
    void AddMenuItem(QMenu* menu, const QString& caption, int tag, void (TPageBestell::*handler)(QObject*));
    void CreateLineControls(QWidget* pan, QWidget* lief, QWidget* info);
    void BindLineControls();
    void BindLineFields();
    void SetupGridEditors();
    TPreisLine ReadPreisLine() const;
    void WritePreisLine(const TPreisLine& before, const TPreisLine& after);
    void ShowPieces(int supplier, const TPreisPieces& p);
    void SelectCombo(const char* name, int index);
    void SelectComboByObject(const char* name, qint64 id);
    // The line combo named: takes over the choice of a twin combo that sent the change and
    // shows its hint; nullptr if the page has no such combo.
    QComboBox* TakeComboChoice(const char* name, QObject* sender);
    void EditLine();
    void AttachDataChange(bool on);
    bool ShowPiecesOf(int supplier);
    void SetBestChartEnable();

    bool inPreisstaffel_ = false;
    GridEditors* editors_ = nullptr;
    QComboBox* cboGridUseLief12_ = nullptr;
    QComboBox* optHolder_[3] = {nullptr, nullptr, nullptr};
    std::unique_ptr<TZQuery> qBestell_;
    std::unique_ptr<TDataSource> dsBestell_;
    TBestellTree tree_;
    std::vector<QTreeWidgetItem*> items_;
    QHash<qint64, QString> offerTexts_;  // a missing offer is kept as an empty text
    int offerReads_ = 0;                  // single-offer reads since the last clear
    bool offersWhole_ = false;            // every offer is read
    QString lastAuftrag_;
    qint64 stockVariant_ = -1;  // the variant whose stock rows qLagerBestell was opened for
    QString clientFilterText_;
    QString fieldList_;
    int sqlType_ = -1;
};

}  // namespace vorak
