#pragma once
// TfrmKisteTausch, the box and compartment window: the tree of boxes and their
// compartments, the content of the selected node and the list of every part variant with
// its stock rows. The opener (the boxes page's and the stock tab's compartment buttons)
// positions it through KisteTauschWindow and shows it modally.
#include <QDialog>
#include <QList>
#include <QPoint>
#include <QPair>
#include <functional>
#include <memory>

#include "parts/kistetausch.h"

class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vorak {

class TBildStrip;
class TDBGrid;
class TDataSource;
class TZConnection;
class TZReadOnlyQuery;

class TfrmKisteTausch : public QDialog, public KisteTauschWindow {
public:
    explicit TfrmKisteTausch(QWidget* owner, TZConnection* conn = nullptr);
    ~TfrmKisteTausch() override;

    void DoSetReadOnly(bool readOnly) override;
    bool LocateBauteil(const QString& field, qint64 value) override;
    bool SelectFach(const TKisteFach& place) override;
    bool SelectKiste(qint64 boxId) override;
    bool LocateInhalt(qint64 stockRowId) override;

    bool ReadOnly() const { return readOnly_; }
    // (Re)loads the part list, keeping its row.
    void OpenBauteil();
    // Shows the content of the selected node.
    void tvKisteChange();
    void grdInhaltDblClick();
    void edSuchChange();
    // A scanned variant: the part list on its row, centred, without a multi-selection.
    void ScanPosition(qint64 variant);

    // Moving and editing; each runs its statements in one transaction. The buttons and
    // menu items call them by name on the window's owner.
    void btnBauteilKisteEntfClick();  // the content rows out of their box
    void btnBauteilFachEntfClick();   // ... out of their compartment, the box stays
    void btnBauteilInFachClick();     // the part-list rows into the selected box or compartment
    void btnFachAddClick();           // a compartment node, no stock row changes
    void btnFachRenClick();           // every stock row of the compartment to the new values
    void btnFachMoveClick();          // the content of the node to the place of the move dialog
    // Drops: whether the target accepts the source, and the drop itself. target is the
    // tree node under the mouse (nullptr: none).
    bool tvKisteDragOver(KisteTauschArea source, QTreeWidgetItem* target) const;
    void tvKisteDragDrop(KisteTauschArea source, QTreeWidgetItem* target);
    bool grdInhaltDragOver(KisteTauschArea source) const;
    void grdInhaltDragDrop(KisteTauschArea source);
    bool grdBauteilDragOver(KisteTauschArea source) const;
    void grdBauteilDragDrop(KisteTauschArea source);
    // Whether a press and move on the tree or a grid starts a drag (the drag mode: off
    // while read-only or with Shift held).
    bool DragStarts(const QWidget* source, Qt::KeyboardModifiers modifiers) const;

    // Popup menus and navigation.
    void popTVPopup();
    void popInhPopup();
    void popBautPopup();
    // A release on a grid: the right button opens the grid's own menu over a cell, the
    // shared grid menu elsewhere.
    void grdMouseUp(TDBGrid& grid, Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& pos);
    void mnOpenKisteClick();     // the part-list row's box or compartment in the tree
    void mnGotoBauteilClick();   // the main window on the part-list row's part and variant
    void mnGotoBauteil2Click();  // ... on the content row's part and variant
    // The panel width rule of showing: panLeft at least 50, panRight at least 221, and both
    // leave 110 pixels for the middle.
    void FormShow();
    // The main window's part list reloaded (the window may have moved stock).
    void FormHide();
    // The layout kept in the table file (TableFile): the grids' columns, the two side panels
    // (each the larger of designed and stored) and the bounds, kept on the work area.
    void RestoreLayout(const QRect& workArea);
    // Writes it back (panel widths always, bounds only in the normal state; widths and
    // heights at the design resolution); the file is written only when a value changed.
    void SaveLayout();
    // The logical resolution of the window's screen (0: ask the screen); tests set it.
    int ScreenPpi = 0;
    // The part-list row's pictures: the part's, then its variant's package, read-only.
    void dsBauteilDataChange();
    QWidget* panImg;
    TBildStrip* PictureList = nullptr;
    // Shows a popup menu at a global position (default: exec); tests record it.
    std::function<void(QMenu* menu, const QPoint& global)> ShowPopup;

    QMenu* popTV;
    QMenu* popInh;
    QMenu* popBaut;
    QWidget* panLeft;
    QWidget* panRight;

    // The row numbers of a grid's multi-selection in selection order; empty with at most
    // the current row selected.
    QList<int> MultiSelection(const TDBGrid* grid) const;
    // Removes a compartment node; its FachList entry then refers to no node.
    void RemoveFachNode(QTreeWidgetItem* node);
    // The FachList entry of a compartment node (nullptr for a box node or none).
    TKisteFach* FachOf(const QTreeWidgetItem* node);

    QTreeWidget* tvKiste;
    TDBGrid* grdInhalt;
    TDBGrid* grdBauteil;
    QLineEdit* edSuch;
    QPushButton* btnBauteilKisteEntf;
    QPushButton* btnBauteilInFach;
    QPushButton* btnFachAdd;
    QPushButton* btnBauteilFachEntf;
    QPushButton* btnFachRen;
    QPushButton* btnFachMove;
    QPushButton* btnClose;
    TZReadOnlyQuery* qInhalt;
    TZReadOnlyQuery* qBauteil;

    // One entry per compartment node, indexed by the node's data.
    QList<QPair<TKisteFach, QTreeWidgetItem*>> FachList;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildTree();
    void RegisterMoveHandlers();
    void BuildMenus();
    // The main window on a part and variant: parts page, variant sub-page when found.
    void GotoMainBauteil(qint64 partId, qint64 variantId);
    void ApplyBauteilFields();
    bool bauteilFieldsSet_ = false;
    bool inhaltLayoutLoaded_ = false;
    void WireDrags();
    void RemoveRows(bool keepBox);
    // Runs statements in one transaction; an error rolls back, is reported and both lists
    // are rebuilt from what is stored. True when committed.
    bool RunInTransaction(const std::function<void()>& statements);
    // One statement with LagerNr1 and LagerNr2 bound where the text names them.
    void ExecStatement(const QString& sql, const QString& lagerNr1 = {}, const QString& lagerNr2 = {});
    // A new compartment node at the end of box's children with its FachList entry.
    QTreeWidgetItem* AppendFachNode(QTreeWidgetItem* box, const TKisteFach& place, const QString& text);
    QTreeWidgetItem* ChildWithText(QTreeWidgetItem* box, const QString& text) const;
    KisteTauschArea AreaOf(const QObject* viewport) const;
    // The area whose viewport holds the global point, and the point in that viewport.
    KisteTauschArea AreaAt(const QPoint& global, QPoint* local) const;
    // Whether the area under the global point takes what is dragged from dragging_.
    bool DropAccepted(const QPoint& global) const;
    // Ends the drag: drops what is dragged onto the area under the global point (drop) or not.
    void EndDrag(const QPoint& global, bool drop);
    QPoint pressPos_;
    KisteTauschArea pressArea_ = KisteTauschArea::None;
    // the area rows or a compartment are dragged from (None: no drag runs); the drag stays in
    // the window: the mouse, held by the viewport it was pressed on, carries it to the target
    KisteTauschArea dragging_ = KisteTauschArea::None;
    TZConnection* conn_;
    TDataSource* dsInhalt_;
    TDataSource* dsBauteil_;
    bool readOnly_ = false;
};

// The window while it exists (one at a time); nullptr otherwise.
KisteTauschWindow*& CurrentKisteTausch();
// The same when it is this window.
TfrmKisteTausch* frmKisteTausch();

// How the opener makes, shows and raises its window; the tests put in a fake.
struct KisteTauschShow {
    // Makes the window (default: TfrmKisteTausch on the main connection).
    std::function<std::unique_ptr<KisteTauschWindow>(QWidget* owner)> Create;
    // Shows it modally (default: exec of the window).
    std::function<void(KisteTauschWindow&)> Exec;
    // Brings an open window to the front (default: raise and activate).
    std::function<void(KisteTauschWindow&)> Raise;
};
KisteTauschShow& KisteTauschSeam();
// Tells the owner which dialog is open (the main window raises it when the program is
// activated again); installed by the main window.
std::function<void(QWidget* owner, QWidget* window)>& KisteTauschRegisterOpen();

// spFachClick: creates the window when none is open, sets its read-only state and
// positions it; an open window is only brought to the front. Returns true when the window
// was shown modally (and freed after it closed).
bool OpenKisteTausch(QWidget* owner, bool readOnly, const KisteTauschTarget& target);

}  // namespace vorak
