#pragma once
// The grid context menu popPrint and the column chooser popTbl of the main window, shared by
// every TDBGrid of every window: the mouse-up handler (TfrmMain.grdMouseUp) and the items'
// handlers. The rules come from ui/gridmenu.h; what the menu calls of higher libraries
// comes through Host.
//   auto* menus = new TGridMenus(frmMain, host);   // installs itself as every grid's mouse-up
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace vorak {

class TDBGrid;
class TDataSet;
class TField;

class TGridMenus : public QObject {
    Q_OBJECT
public:
    struct Host {
        std::function<bool()> readOnlyMode;
        // The default info text of stock rows is configured (BauteilKisteInfo).
        std::function<bool()> defaultStockInfo;
        // A routine of the main window by name (spPrintClick, mnExpCSVClick, …).
        std::function<void(const QString& routine, QObject* sender)> call;
        // Ctrl+R to the main window's character handling (refresh of the focused list).
        std::function<void(QObject* sender)> refreshFocused;
        // DoBestellen (part, variant, 0, 0, 0, "", 0).
        std::function<void(qint64 part, qint64 variant)> doBestellen;
        std::function<void(TField* field)> gotoBautLgGeh;
        std::function<void(qint64 variant, qint32 stockRow)> gotoBautKiste;
        // The page dataset of a control (FindQuery).
        std::function<TDataSet*(QObject* sender)> findQuery;
        // Clipboard text.
        std::function<void(const QString&)> setClipboard;
    };
    // owner: the main window (its component registry gets the menus and items).
    TGridMenus(QWidget* owner, Host host);
    ~TGridMenus() override;

    QMenu* popPrint() const { return popPrint_; }
    QMenu* popTbl() const { return popTbl_; }
    QAction* Item(const QString& name) const;
    // The generated chooser items of the last opening, in order.
    QList<QAction*> ChooserItems() const;
    // Shows a menu at a global position; tests replace it.
    std::function<void(QMenu*, const QPoint&)> ShowPopup;

    // TfrmMain.grdMouseUp; pos in the grid's viewport coordinates (a title: y < 0).
    void grdMouseUp(TDBGrid& grid, Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& pos);
    void mnPopPrintClick(QObject* sender);
    void mnPopExportCsvClick(QObject* sender);
    void mnPopRefreshClick(QObject* sender);
    void mnPopBestellenClick(QObject* sender);
    void mnPopSQLCopyClick(QObject* sender);
    void mnTbl(QAction* item);
    void mnTblAllClick();

    // The stock row "Gehezu Bauteil / Kiste/Lagerplatz" selects (TfrmMain.GotoStockRowID).
    qint32 GotoStockRowID = 0;

private:
    void preparePopPrint(TDBGrid& grid, TDataSet& ds);
    void showChooser(TDBGrid& grid, TDataSet& ds, const QPoint& global);
    void guarded(QObject* sender, const std::function<void()>& fn);
    TDataSet* tagDataSet(const QObject* item) const;

    QWidget* owner_;
    Host host_;
    QMenu* popPrint_ = nullptr;
    QMenu* popTbl_ = nullptr;
    QAction* mn1_ = nullptr;
    QAction* mnTblAll_ = nullptr;
    std::vector<QPointer<QAction>> generated_;
};

// The menus of a main window; nullptr when none.
TGridMenus* GridMenusOf(const QObject* owner);

}  // namespace vorak
