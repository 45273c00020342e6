#pragma once
// The order-number tree over plain data: node 0 is the root "*" (no order-number filter),
// the order numbers split at "/" hang below as further top-level nodes and their children.
// A node is found by (parent, text) through a map, never by scanning all nodes. The window
// mirrors the nodes into tvBestell.
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <vector>

namespace vorak {

class TBestellTree {
public:
    struct Node {
        int parent;  // -1 for top-level nodes
        QString text;
    };
    static constexpr int None = -1;
    static QString SixBlanks() { return QStringLiteral("      "); }

    TBestellTree() { Clear(); }
    // Only the root "*" is left.
    void Clear();
    const std::vector<Node>& Nodes() const { return nodes_; }
    int Count() const { return int(nodes_.size()); }

    // One order number of the tree's query: its segments become nodes (empty segments
    // skipped), the node of its last segment, when new, goes into the order list with it.
    // An empty number gives the six-blank node while the tree holds only the root.
    void AddOrder(const QString& auftrag);
    // After saving a line: a number not yet in the order list (compared without case)
    // adds its nodes; true when it added any.
    bool AddSavedOrder(const QString& auftrag);

    // The first node after the root with this parent and text, or None.
    int Find(int parent, const QString& text) const;
    bool HasChildren(int node) const;
    // The node's text with its ancestors' texts in front, each followed by "/".
    QString Path(int node) const;
    // The node a path leads to by its segments, or None.
    int FindPath(const QString& path) const;
    // The order-number filter of a node: its order number from the list, else its path;
    // "%" appended when it has children.
    QString AuftragFilter(int node) const;
    // The order number a new line takes from the selected node: the path from the root
    // down, without a root "*" that has no children; "" for none.
    QString NewLineAuftrag(int node) const;
    // The order list: the number a node ends ("" for the six-blank node), if any.
    bool InList(int node) const { return listed_.contains(node); }
    bool ListContainsNoCase(const QString& auftrag) const { return listNoCase_.contains(auftrag.toLower()); }
    int ListCount() const { return int(listed_.size()); }

private:
    int AddChild(int parent, const QString& text);
    int AddSegments(const QString& auftrag);
    std::vector<Node> nodes_;
    std::vector<int> childCount_;
    QHash<QPair<int, QString>, int> index_;
    QHash<int, QString> listed_;
    QHash<QString, int> listNoCase_;
};

}  // namespace vorak
