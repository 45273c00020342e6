#pragma once
// The project list and the device list of the projects page with their trees: one object
// per kind, made by the page. It owns the kind's query (qProjekt / qPGeraet), its update
// object, data source, tree and grid, runs the dataset handlers and registers the routines
// the main window calls by name. The rules without widgets are in projects/data/.
#include <QObject>
#include <QPointer>
#include <QPoint>
#include <QTreeView>
#include <functional>
#include <memory>
#include <optional>

#include "projects/data/RecordKind.h"

class QComboBox;
class QMenu;
class QStandardItem;
class QVBoxLayout;
class QStandardItemModel;

namespace vorak {

class TBildList;
class GridEditors;
struct ProjektRow;
class TDataSource;
class TDBGrid;
class TField;
class TZQuery;
class TZUpdateSQL;

// The tree of one kind: "*" first, then the top-level records with their sub-records.
// Ctrl held outside read-only mode lets a node be dragged (tvProjektMouseMove).
class TProjektTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit TProjektTreeView(QWidget* parent = nullptr);
    std::function<bool()> ReadOnlyMode;
    std::function<void(qint64 id)> OnMouseDown;
    // Drag over / drop onto the node with ID target (nullopt: no node under the mouse);
    // fromGrid: the source is the kind's grid.
    std::function<bool(bool fromGrid, std::optional<qint64> target)> OnDragOver;
    std::function<void(bool fromGrid, std::optional<qint64> target)> OnDragDrop;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    std::optional<qint64> idAt(const QPoint& pos) const;
    bool fromGrid(const QObject* source) const;
};

class TProjektRecords;
// The handlers by name that serve the project's and the device's buttons alike (the
// order-number functions, part choice, stock-booking menu, calculator, detail toggle,
// interval and dates) and the menus they open.
void RegisterProjektButtons(QWidget* owner, TProjektRecords* project, TProjektRecords* device);

class TProjektRecords : public QObject {
public:
    TProjektRecords(QWidget* owner, RecordKind kind, ProjectSharedState& shared);
    ~TProjektRecords() override;

    RecordKind Kind() const { return kind_; }
    const RecordKindInfo& Info() const { return kindInfo(kind_); }
    TZQuery& Query() { return *q_; }

    // Makes the kind's controls: the top panel with the record buttons and the quick
    // search on the kind's sheet, tree, grid and name edit on its overview sheet.
    void CreateComponents();

    // Services of the main window, set when it is built.
    std::function<void(const QString& table, QComboBox* combo, const QString& where)> Fillcbo;
    // The window's picture strip of that name (BildProjekt, BildPGeraet), nullptr when none.
    std::function<TBildList*(const QString& name)> PictureStrip;

    // GetProjektID / GetPGeraetID
    qint64 BaseId() const;
    // qProjektDoOpen(aNodeID): -1 the node selected in the tree, below 1 all records.
    void DoOpen(qint64 nodeId);
    void TreeRefresh();
    void SetDeleteEnable();

    // Dataset handlers.
    void AfterOpen();
    void AfterClose();
    void AfterEdit();
    void NewRecord();
    void BeforePostAsk();  // before the post's transaction: the name and the duplicate question
    void BeforePost();
    void AfterPost();
    void BeforeCancel();
    void BeforeDeleteAsk();  // before the delete's transaction: the refusals and the question
    void BeforeDelete();
    void AfterDelete();
    void VersionTypEdit(QObject* sender);

    // Tree handlers.
    void SelectionChanged();
    void ChangeAsyncCall();
    void Changing();
    void MouseDown(qint64 id);
    bool DragOver(bool fromGrid, std::optional<qint64> target);
    void DragDrop(bool fromGrid, std::optional<qint64> target);

    // The page state of the record (projektstate_form.cpp).
    // qProjektEnable / qPGeraetEnable: applies the enabling rules; true when the record may
    // be edited.
    bool EnableRecord();
    // dsProjektDataChange / dsPGeraetDataChange (the field is not used).
    void DataChange(QObject* sender);
    // The part, variant and address combos of the record (cboProjektBauteilChange …).
    void PartComboChange(QObject* sender);
    void CaseComboChange(QObject* sender);
    void AdrComboChange(QObject* sender);

    // Grid and buttons (projektgrid_form.cpp).
    void GridCellClick();
    void GridDblClick();
    void SelectEditor(QAbstractItemView* grid, TField* field, QWidget*& editor);
    void AuftragFctClick(QObject* sender);
    void PartClick(QObject* sender);
    void BuchClick(QObject* sender);
    void DetClick(QObject* sender);
    void IntervallClick(QObject* sender);

    // Seams: how a menu pops up (default: at the point) and the calculator dialog.
    std::function<void(QMenu* menu, const QPoint& global)> ShowPopup;
    QPoint LastPopupPos;
    std::function<void()> RunCalculator;

    // The ID of the tree's selected node, nullopt when none.
    std::optional<qint64> SelectedNodeId() const;
    bool SelectNode(qint64 id);
    // Removes every node (the next TreeRefresh builds them again); no selection is handled.
    void ClearTree();

private:
    QObject* Find(const char* name) const;
    template <class T>
    T* FindAs(const char* name) const {
        return qobject_cast<T*>(Find(name));
    }
    bool ReadOnlyMode() const;
    void Enable(const char* name, bool on);
    void SetTabVisibility();
    void RefillCombos(const QStringList& combos);
    // Selects in each of combos the item of the project the list beside it shows now.
    void SelectComboItems(const QStringList& combos);
    void BindFieldProperties();
    QStandardItem* NodeOf(qint64 id) const;
    QList<qint64> AncestorsOf(QStandardItem* item) const;
    void Relocate(qint64 id);
    // the page state
    void BuildDetail(QWidget* parent, QVBoxLayout* col);
    void WireStateHandlers();
    void WireGridHandlers();
    ProjektRow Row() const;
    void ApplyLockList(bool usable);
    void FillCase(qint64 part, qint64 variant);
    void Popup(const char* menu, QWidget* below);
    TField* Field(const char* name) const;
    GridEditors* editors_ = nullptr;
    QComboBox* optHolders_[3] = {nullptr, nullptr, nullptr};
    QComboBox* versionTypHolder_ = nullptr;

    QWidget* owner_;
    RecordKind kind_;
    ProjectSharedState& shared_;
    std::unique_ptr<TZQuery> q_;
    std::unique_ptr<TZUpdateSQL> u_;
    std::unique_ptr<TDataSource> ds_;
    QPointer<TProjektTreeView> tree_;
    QStandardItemModel* model_ = nullptr;
    QPointer<TDBGrid> grid_;
    bool rebuilding_ = false;
    bool suspendCancelQuestion_ = false;
    int treeTag_ = 0;
    friend class TProjektRecordsTestAccess;
public:
    // the tree's tag: 2 while the name check sets the selection back
    void SetTreeTag(int tag) { treeTag_ = tag; }
    ProjectPageState& State() { return shared_.of(kind_); }
};

}  // namespace vorak
