#pragma once
// tvTyp: the tree view of the part types. Whatever changes its items (the page, the
// generic New, Copy, Cancel and Delete actions), its ID index TTypTree follows through the
// model's signals, so a type's node and path are found without a walk over the tree.
#include <QHash>
#include <QTreeWidget>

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
