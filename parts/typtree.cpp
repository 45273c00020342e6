/*
 * Holds the tree as a hash from ID to node plus a separate list of top-level IDs. The links run
 * both ways, the parent ID upward and the child list downward, so Insert, Move and Remove change
 * both through AddChild and Unlink. A parent of 0 stands for the top level, for which ChildList
 * and Children hand out the top list instead of a node's. Sibling lists are sorted when a node
 * joins them or is renamed, so readers get text order without sorting.
 */
#include "parts/typtree.h"

#include <QSet>
#include <algorithm>

namespace vorak {

void TTypTree::Clear() {
    nodes_.clear();
    top_.clear();
}

void TTypTree::Build(const std::vector<TypRow>& rows) {
    Clear();
    QHash<qint64, QList<const TypRow*>> byParent;
    QSet<qint64> seen;
    for (const TypRow& r : rows)
        if (r.id > 0 && !seen.contains(r.id)) {
            // The first row with an ID wins and later duplicates are dropped. A negative parent is
            // filed under 0 like a missing one.
            seen.insert(r.id);
            byParent[r.parentId > 0 ? r.parentId : 0].append(&r);
        }
    QList<qint64> queue;
    for (const TypRow* r : byParent.value(0)) {
        nodes_.insert(r->id, Node{0, r->text, {}});
        top_.append(r->id);
        queue.append(r->id);
    }
    // The queue grows while it is walked, hence the index. Rows (12 under 9), (9 under 5), (5
    // under 0) give the queue 5, 9, 12 whatever their order; 7 under 8 with 8 under 7 is never
    // reached from 0.
    for (int i = 0; i < queue.size(); ++i) {
        const qint64 parent = queue.at(i);
        for (const TypRow* r : byParent.value(parent)) {
            if (nodes_.contains(r->id)) continue;
            nodes_.insert(r->id, Node{parent, r->text, {}});
            nodes_[parent].children.append(r->id);
            queue.append(r->id);
        }
    }
    Sort(top_);
    for (Node& n : nodes_) Sort(n.children);
}

bool TTypTree::Insert(qint64 id, qint64 parentId, const QString& text) {
    if (id <= 0 || nodes_.contains(id)) return false;
    if (parentId > 0 && !nodes_.contains(parentId)) return false;
    // The node goes into the hash before AddChild, because the sort there looks up its text.
    nodes_.insert(id, Node{parentId > 0 ? parentId : 0, text, {}});
    AddChild(parentId > 0 ? parentId : 0, id);
    return true;
}

void TTypTree::Remove(qint64 id) {
    if (!nodes_.contains(id)) return;
    // Unlink reads the parent from the node, so it has to run before the node leaves the hash.
    Unlink(id);
    QList<qint64> gone{id};
    for (int i = 0; i < gone.size(); ++i) {
        // The children are copied out first, since the next step removes the node that owns the
        // list.
        const QList<qint64> below = nodes_.value(gone.at(i)).children;
        for (qint64 c : below) gone.append(c);
        nodes_.remove(gone.at(i));
    }
}

bool TTypTree::Move(qint64 id, qint64 newParentId) {
    if (!nodes_.contains(id)) return false;
    const qint64 parent = newParentId > 0 ? newParentId : 0;
    // With 5 above 9 above 12, moving 5 under 12 is refused: the walk up from 12 meets 5. Moving 5
    // under itself fails the same way.
    if (parent > 0 && (!nodes_.contains(parent) || InSubtree(parent, id))) return false;
    Unlink(id);
    nodes_[id].parent = parent;
    AddChild(parent, id);
    return true;
}

void TTypTree::Rename(qint64 id, const QString& text) {
    auto it = nodes_.find(id);
    if (it == nodes_.end() || it->text == text) return;
    it->text = text;
    Sort(ChildList(it->parent));
}

qint64 TTypTree::Parent(qint64 id) const { return nodes_.value(id).parent; }

QString TTypTree::Text(qint64 id) const { return nodes_.value(id).text; }

QString TTypTree::Path(qint64 id) const {
    if (id <= 0) return {};
    QStringList parts;
    // the tree holds no cycles; the bound only guards against a broken hash
    for (int depth = 0; id > 0 && depth <= nodes_.size(); ++depth) {
        const auto it = nodes_.constFind(id);
        if (it == nodes_.constEnd()) break;
        parts.prepend(it->text);
        id = it->parent;
    }
    return parts.join(QLatin1Char('/'));
}

QList<qint64> TTypTree::Children(qint64 id) const { return id > 0 ? nodes_.value(id).children : top_; }

// An ID of 0 yields the whole tree, an unknown ID an empty list. The node itself is not included.
QList<qint64> TTypTree::Descendants(qint64 id) const {
    QList<qint64> out;
    for (qint64 c : Children(id)) {
        out.append(c);
        for (qint64 d : Descendants(c)) out.append(d);
    }
    return out;
}

bool TTypTree::InSubtree(qint64 id, qint64 root) const {
    if (root <= 0 || !nodes_.contains(root)) return false;
    for (int depth = 0; id > 0 && depth <= nodes_.size(); ++depth) {
        if (id == root) return true;
        const auto it = nodes_.constFind(id);
        if (it == nodes_.constEnd()) return false;
        id = it->parent;
    }
    return false;
}

// The index operator would create an empty node for an unknown parent, so callers pass only 0 or a
// parent that is in the hash.
QList<qint64>& TTypTree::ChildList(qint64 parent) { return parent > 0 ? nodes_[parent].children : top_; }

void TTypTree::AddChild(qint64 parent, qint64 id) {
    QList<qint64>& list = ChildList(parent);
    list.append(id);
    Sort(list);
}

void TTypTree::Unlink(qint64 id) { ChildList(nodes_.value(id).parent).removeOne(id); }

// Equal texts fall back to the smaller ID, which keeps the order definite. Each ID in the list
// must have a node, as the lookups are dereferenced unchecked.
void TTypTree::Sort(QList<qint64>& list) const {
    std::stable_sort(list.begin(), list.end(), [this](qint64 a, qint64 b) {
        const QString& ta = nodes_.constFind(a)->text;
        const QString& tb = nodes_.constFind(b)->text;
        return ta != tb ? ta < tb : a < b;
    });
}

}  // namespace vorak
