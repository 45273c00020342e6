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

#include "orders/bestell.h"
#include "orders/bestelltree.h"
#include "ui/forms/mainpage.h"

class QMenu;
class QTreeWidgetItem;

namespace vorak {

class TDataSource;
class TZQuery;

class TPageBestell : public TMainPage {
public:
    TPageBestell(QWidget* owner, TTabSheet* tab);
    ~TPageBestell() override;
    void CreateComponents() override;

    TZQuery& qBestell() { return *qBestell_; }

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

    // The filter as the controls say it.
    TBestellFilter Filter() const;
    QString ClientFilterText() const { return clientFilterText_; }
    const TBestellTree& Tree() const { return tree_; }
    // Offer texts (emptied with the parts page's list caches).
    void ClearOfferCache() { offerTexts_.clear(); }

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

private:
    void CreateTopBar();
    void CreateLinePanels(QWidget* parent);
    void CreateTotals(QWidget* parent);
    void BindDatasetEvents();
    void RegisterRoutines();
    void SetOpenButtons(bool open);
    void ShowVariantStock();
    bool Down(const char* name) const;
    void SetDown(const char* name, bool down);
    bool ReadOnlyMode() const;
    void SyncTreeItems();
    int SelectedNode() const;
    QVariant Value(const char* field) const;
    void PostPending();
    void Popup(const char* button, QMenu* menu);
    void AddMenuItem(QMenu* menu, const QString& caption, int tag, void (TPageBestell::*handler)(QObject*));

    std::unique_ptr<TZQuery> qBestell_;
    std::unique_ptr<TDataSource> dsBestell_;
    TBestellTree tree_;
    std::vector<QTreeWidgetItem*> items_;
    QHash<qint64, QString> offerTexts_;
    QString lastAuftrag_;
    QString clientFilterText_;
    QString fieldList_;
    int sqlType_ = -1;
};

}  // namespace vorak
