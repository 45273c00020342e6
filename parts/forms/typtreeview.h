#pragma once
// tvTyp: the tree view of the part types. Whatever changes its items (the page, the
// generic New, Copy, Cancel and Delete actions), its ID index TTypTree follows through the
// model's signals, so a type's node and path are found without a walk over the tree.
#include <QHash>
#include <QTreeWidget>
#include <functional>

#include "parts/typtree.h"

namespace vorak {

class TTypTreeView : public QTreeWidget {
    Q_OBJECT

public:
    explicit TTypTreeView(QWidget* parent = nullptr);
    ~TTypTreeView() override;

    const TTypTree& Index() const { return index_; }
    // The node carrying id, nullptr when none.
    QTreeWidgetItem* ItemOf(qint64 id) const { return items_.value(id); }
    static qint64 IdOf(const QTreeWidgetItem* item);
    // The selected node's ID; nullopt without a selection.
    std::optional<qint64> SelectedID() const;

    // tvTypMouseDown (the node under the mouse, nullptr on empty space), tvTypDragOver and
    // tvTypDragDrop (the drag's source control, the node under the mouse).
    std::function<void(QTreeWidgetItem* node)> OnMouseDown;
    std::function<bool(QObject* source, QTreeWidgetItem* node)> OnDragOver;
    std::function<void(QObject* source, QTreeWidgetItem* node)> OnDragDrop;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void Added(QTreeWidgetItem* item);
    void Removed(QTreeWidgetItem* item);
    void Changed(QTreeWidgetItem* item);
    QTreeWidgetItem* ItemAt(const QModelIndex& parent, int row) const;

    TTypTree index_;
    QHash<qint64, QTreeWidgetItem*> items_;
    QHash<const QTreeWidgetItem*, qint64> ids_;
};

}  // namespace vorak
