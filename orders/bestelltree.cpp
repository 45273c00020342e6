/*
 * Keeps order numbers as a tree in flat vectors, where a node is its index and parents are stored
 * as indexes. New numbers are split and walked from the top level, each segment looked up in the
 * index map and appended when absent. Two further maps remember which node ends which number, one
 * by node and one by lower-case text, and must be filled together. Nodes are removed only by
 * clearing everything, so an index stays valid until then.
 */
#include "orders/bestelltree.h"

namespace vorak {

void TBestellTree::Clear() {
    nodes_.clear();
    childCount_.clear();
    index_.clear();
    listed_.clear();
    listNoCase_.clear();
    // The root bypasses AddChild and so is missing from index_: Find cannot return it, and an
    // order number "*" gets a node of its own.
    nodes_.push_back({None, QStringLiteral("*")});
    childCount_.push_back(0);
}

int TBestellTree::AddChild(int parent, const QString& text) {
    const int n = int(nodes_.size());
    nodes_.push_back({parent, text});
    childCount_.push_back(0);
    if (parent != None) ++childCount_[size_t(parent)];
    index_.insert({parent, text}, n);
    return n;
}

// The node of the last segment when that one was new, else None.
int TBestellTree::AddSegments(const QString& auftrag) {
    const QStringList parts = auftrag.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    int parent = None;
    int added = None;
    for (int i = 0; i < parts.size(); ++i) {
        const int found = Find(parent, parts[i]);
        if (found != None) {
            parent = found;
            continue;
        }
        parent = AddChild(parent, parts[i]);
        // After "A/B", the number "A" finds its node already there, so None comes back and "A"
        // does not enter the list.
        if (i == parts.size() - 1) added = parent;
    }
    return added;
}

void TBestellTree::AddOrder(const QString& auftrag) {
    if (auftrag.isEmpty()) {
        if (nodes_.size() != 1) return;
        const int n = AddChild(None, SixBlanks());
        listed_.insert(n, QString());
        listNoCase_.insert(QString(), n);
        return;
    }
    const int n = AddSegments(auftrag);
    if (n == None) return;
    listed_.insert(n, auftrag);
    listNoCase_.insert(auftrag.toLower(), n);
}

bool TBestellTree::AddSavedOrder(const QString& auftrag) {
    if (auftrag.isEmpty() || ListContainsNoCase(auftrag)) return false;
    const int before = Count();
    const int n = AddSegments(auftrag);
    if (n != None) {
        listed_.insert(n, auftrag);
        listNoCase_.insert(auftrag.toLower(), n);
    }
    // Compares node counts because a number can be unlisted and still add nothing, such as "A"
    // after "A/B".
    return Count() != before;
}

int TBestellTree::Find(int parent, const QString& text) const { return index_.value({parent, text}, None); }

bool TBestellTree::HasChildren(int node) const { return node >= 0 && node < Count() && childCount_[size_t(node)] > 0; }

QString TBestellTree::Path(int node) const {
    if (node < 0 || node >= Count()) return {};
    QString p = nodes_[size_t(node)].text;
    // Parents are created before their children, so the indexes fall with each step and the loop
    // ends at None.
    for (int a = nodes_[size_t(node)].parent; a != None; a = nodes_[size_t(a)].parent) p = nodes_[size_t(a)].text + QLatin1Char('/') + p;
    return p;
}

int TBestellTree::FindPath(const QString& path) const {
    int node = None;
    for (const QString& s : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        node = Find(node, s);
        if (node == None) return None;
    }
    return node;
}

QString TBestellTree::AuftragFilter(int node) const {
    if (node < 0 || node >= Count()) return {};
    // The listed number keeps its original spelling: "A//B" filters as "A//B", although its path
    // reads "A/B". With children below, "A" becomes "A%".
    QString f = listed_.contains(node) ? listed_.value(node) : Path(node);
    if (HasChildren(node)) f += QLatin1Char('%');
    return f;
}

QString TBestellTree::NewLineAuftrag(int node) const {
    if (node < 0 || node >= Count()) return {};
    QStringList parts;
    for (int a = node; a != None; a = nodes_[size_t(a)].parent) {
        if (a == 0 && !HasChildren(0)) continue;  // the root "*" without children
        parts.prepend(nodes_[size_t(a)].text);
    }
    return parts.join(QLatin1Char('/'));
}

}  // namespace vorak
