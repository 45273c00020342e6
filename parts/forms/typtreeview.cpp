/*
 * Mirrors the tree's nodes into an ID index and two hashes, node by ID and ID by node, and passes
 * mouse presses and drops on to callbacks. The model's signals for inserted, removed, changed and
 * reset rows lead to Added, Removed and Changed, which keep the three containers in step. A drop
 * leaves the tree as it is; its meaning is up to OnDragDrop.
 */
#include "parts/forms/typtreeview.h"

#include <QAbstractItemModel>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>

namespace vorak {

TTypTreeView::TTypTreeView(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    // parts are dropped onto the nodes; the nodes themselves are never dragged
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    QAbstractItemModel* m = model();
    connect(m, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
        for (int r = first; r <= last; ++r)
            if (QTreeWidgetItem* item = ItemAt(parent, r)) Added(item);
    });
    // Caught before the removal, because afterwards ItemAt could no longer reach the nodes and the
    // hashes would keep pointers to them.
    connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex& parent, int first, int last) {
        for (int r = first; r <= last; ++r)
            if (QTreeWidgetItem* item = ItemAt(parent, r)) Removed(item);
    });
    connect(m, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& tl, const QModelIndex& br) {
        for (int r = tl.row(); r <= br.row(); ++r)
            if (QTreeWidgetItem* item = ItemAt(tl.parent(), r)) Changed(item);
    });
    // The old item pointers may be dead after a reset, so the containers are emptied without
    // following them and rebuilt from the top-level nodes.
    connect(m, &QAbstractItemModel::modelReset, this, [this] {
        index_.Clear();
        items_.clear();
        ids_.clear();
        for (int i = 0; i < topLevelItemCount(); ++i) Added(topLevelItem(i));
    });
}

// the model goes with the base class: it reports nothing more to this one
TTypTreeView::~TTypTreeView() { model()->disconnect(this); }

qint64 TTypTreeView::IdOf(const QTreeWidgetItem* item) { return item ? item->data(0, Qt::UserRole).toLongLong() : 0; }

std::optional<qint64> TTypTreeView::SelectedID() const {
    if (QTreeWidgetItem* c = currentItem()) return IdOf(c);
    return std::nullopt;
}

void TTypTreeView::mousePressEvent(QMouseEvent* e) {
    if (OnMouseDown) OnMouseDown(itemAt(e->position().toPoint()));
    QTreeWidget::mousePressEvent(e);
}

void TTypTreeView::dragEnterEvent(QDragEnterEvent* e) {
    // the node under the mouse decides while moving
    if (OnDragOver && e->source() && e->source() != this) e->acceptProposedAction();
    else e->ignore();
}

void TTypTreeView::dragMoveEvent(QDragMoveEvent* e) {
    if (OnDragOver && OnDragOver(e->source(), itemAt(e->position().toPoint()))) e->acceptProposedAction();
    else e->ignore();
}

void TTypTreeView::dropEvent(QDropEvent* e) {
    QTreeWidgetItem* node = itemAt(e->position().toPoint());
    e->setDropAction(Qt::IgnoreAction);  // the tree is never changed by the view
    e->accept();
    if (OnDragDrop) OnDragDrop(e->source(), node);
}

QTreeWidgetItem* TTypTreeView::ItemAt(const QModelIndex& parent, int row) const {
    return itemFromIndex(model()->index(row, 0, parent));
}

// A node is entered before its children, which look up its ID in ids_ as their parent; 0 stands
// for none. An ID of 0 or below, or one already taken, is left out.
void TTypTreeView::Added(QTreeWidgetItem* item) {
    const qint64 id = IdOf(item);
    if (id > 0 && !items_.contains(id)) {
        index_.Insert(id, ids_.value(item->parent(), 0), item->text(0));
        items_.insert(id, item);
        ids_.insert(item, id);
    }
    for (int i = 0; i < item->childCount(); ++i) Added(item->child(i));
}

// Goes by the recorded ID, since in Changed the item's data already holds the new one.
void TTypTreeView::Removed(QTreeWidgetItem* item) {
    for (int i = 0; i < item->childCount(); ++i) Removed(item->child(i));
    const auto it = ids_.constFind(item);
    if (it == ids_.constEnd()) return;
    index_.Remove(*it);
    items_.remove(*it);
    ids_.remove(item);
}

void TTypTreeView::Changed(QTreeWidgetItem* item) {
    const qint64 id = IdOf(item);
    const qint64 had = ids_.value(item, 0);
    if (had != id) {
        // an item that got its ID after it was placed
        Removed(item);
        // Enters the children again too: under a node whose ID went from 0 to 12 they now get 12
        // as their parent.
        Added(item);
        return;
    }
    if (id > 0) index_.Rename(id, item->text(0));
}

}  // namespace vorak
