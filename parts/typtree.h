#pragma once
// The part-type tree without widgets: one node per row of tree_typ (ID, parent, text),
// children kept sorted by text. The types page keeps one in step with tvTyp, so a type's
// path ("A/B/C") is a walk up its ancestors through a hash, never a walk over the tree.
#include <QHash>
#include <QList>
#include <QString>
#include <vector>

namespace vorak {

struct TypRow {
    qint64 id = 0;
    qint64 parentId = 0;  // 0 (or NULL read as 0): top level
    QString text;
};

class TTypTree {
public:
    void Clear();
    // The nodes reachable from the top-level rows: a child whose parent row comes later is
    // still placed; a row whose parent is missing or that sits in a cycle gets no node.
    void Build(const std::vector<TypRow>& rows);
    // A new node under parentId (0: top level); false when id is taken or the parent unknown.
    bool Insert(qint64 id, qint64 parentId, const QString& text);
    // Removes the node with its subtree.
    void Remove(qint64 id);
    // Moves the node under newParentId (0: top level); false when the node or the parent is
    // unknown or the parent lies in the node's own subtree.
    bool Move(qint64 id, qint64 newParentId);
    void Rename(qint64 id, const QString& text);

    bool Contains(qint64 id) const { return nodes_.contains(id); }
    int Count() const { return int(nodes_.size()); }
    qint64 Parent(qint64 id) const;  // 0: top level or unknown
    QString Text(qint64 id) const;
    // The texts from the top level down to the node, joined by "/"; "" for ≤ 0 or unknown.
    QString Path(qint64 id) const;
    // The children in text order; 0 gives the top level.
    QList<qint64> Children(qint64 id) const;
    // All nodes below id, depth first in text order (each child, then its children).
    QList<qint64> Descendants(qint64 id) const;
    // id is root or lies below it.
    bool InSubtree(qint64 id, qint64 root) const;

private:
    struct Node {
        qint64 parent = 0;
        QString text;
        QList<qint64> children;
    };
    QList<qint64>& ChildList(qint64 parent);
    void AddChild(qint64 parent, qint64 id);
    void Unlink(qint64 id);
    void Sort(QList<qint64>& list) const;
    QHash<qint64, Node> nodes_;
    QList<qint64> top_;
};

}  // namespace vorak
