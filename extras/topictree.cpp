/*
 * Converts between topic strings with "/" and the trees and filters made from them. Both tree
 * builders walk a topic segment by segment, reuse a node with the same text or append one, and go
 * on in its children. The picker's tree keeps a map from node ID to path, while the knowledge base
 * gets a path back by joining the node texts from the root. The filter functions turn such a path
 * into a predicate, or into the picker's text form and back.
 */
#include "extras/topictree.h"

#include <algorithm>
#include <functional>

#include "database/dialect.h"

namespace vorak {

// Each pass drops the leading slashes and cuts off the text up to the next one: "/A//B/" gives A,
// then B, and the trailing slash adds nothing.
QStringList TopicSegments(const QString& topic) {
    QStringList out;
    QString rest = topic;
    while (!rest.isEmpty()) {
        qsizetype i = 0;
        while (i < rest.size() && rest[i] == QLatin1Char('/')) ++i;
        rest = rest.mid(i);
        if (rest.isEmpty()) break;
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        out << (slash < 0 ? rest : rest.left(slash));
        rest = slash < 0 ? QString() : rest.mid(slash + 1);
    }
    return out;
}

namespace {

const QString kEmptyTopicNode = QStringLiteral("   ");

// The pointer refers into nodes and holds only until that vector grows.
TypAuswahlNode* ChildByText(std::vector<TypAuswahlNode>& nodes, const QString& text) {
    for (TypAuswahlNode& n : nodes)
        if (n.text == text) return &n;
    return nullptr;
}

}  // namespace

// IDs are given in the order nodes are created: "A/B" and "A/C" give A=1, B=2, C=3, with the paths
// "A", "A/B" and "A/C". A node that is only the parent of a topic has a path as well and can be
// selected.
TopicPickTree BuildTopicPickTree(const QStringList& topics, const QString& current) {
    TopicPickTree t;
    int next = 1;
    if (!topics.isEmpty() && topics.first().isEmpty()) {
        t.nodes.push_back({next, kEmptyTopicNode, {}});
        t.paths[next] = QString();
        if (current.isEmpty()) t.selected = next;
        ++next;
    }
    for (const QString& entry : topics) {
        if (entry.isEmpty()) continue;
        std::vector<TypAuswahlNode>* level = &t.nodes;
        QString path;
        for (const QString& seg : TopicSegments(entry)) {
            path = path.isEmpty() ? seg : path + QLatin1Char('/') + seg;
            TypAuswahlNode* node = ChildByText(*level, seg);
            if (!node) {
                level->push_back({next, seg, {}});
                // Fetched after push_back, which may move the level's nodes. Later additions go to
                // the children, so this node stays put while its topic is walked.
                node = &level->back();
                t.paths[next] = path;
                ++next;
            }
            if (path == current) t.selected = node->id;
            level = &node->children;
        }
    }
    return t;
}

QStringList ProjektDokuTopics(const std::vector<ProjektDokuTopicRow>& rows) {
    QStringList out;
    for (const ProjektDokuTopicRow& r : rows) {
        const bool library = !r.quelleDoku.isNull() && r.quelleDoku.toLongLong() != 0;
        const QVariant v = library ? r.dthema : r.thema;
        const QString t = v.isNull() ? QString() : v.toString();
        // The first spelling met is kept. The sort below is case-sensitive, and an empty topic
        // comes out first, where BuildTopicPickTree looks for it.
        if (!out.contains(t, Qt::CaseInsensitive)) out << t;
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<TopicNode> WissenTreeNodes(const QList<QVariant>& topics) {
    std::vector<TopicNode> tree{{kWissenAllNode, {}}};
    for (const QVariant& v : topics) {
        const QString topic = v.isNull() ? QString() : v.toString();
        if (topic.isEmpty()) {
            // A size of 1 means only "*" is there; once any other node exists, an empty topic adds
            // nothing.
            if (tree.size() == 1) tree.push_back({kWissenNoTopicNode, {}});
            continue;
        }
        std::vector<TopicNode>* level = &tree;
        bool top = true;
        for (const QString& seg : topic.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            TopicNode* found = nullptr;
            // the "*" node is never a topic's own node
            for (std::size_t i = top ? 1 : 0; i < level->size(); ++i)
                if ((*level)[i].text == seg) {
                    found = &(*level)[i];
                    break;
                }
            if (!found) {
                level->push_back({seg, {}});
                found = &level->back();
            }
            level = &found->children;
            top = false;
        }
    }
    return tree;
}

QString WissenNodePath(const QStringList& textsFromRoot, bool hasChildren) {
    // The "*" node for all topics never gets children, so a "*" that has some is a real topic and
    // keeps its path.
    if (textsFromRoot.size() == 1 && textsFromRoot.first() == kWissenAllNode && !hasChildren) return {};
    return textsFromRoot.join(QLatin1Char('/'));
}

TFilter TopicFilterPredicate(const TopicFilter& f, const QString& column) {
    // A missing topic may be stored as NULL or as an empty string, and a comparison with an empty
    // string does not find NULL.
    if (f.path.isEmpty() && !f.subTopics)
        return TFilterExpr::Or(TFilterExpr::IsNull(column), TFilterExpr::Compare(column, TFilterExpr::Op::Eq, QString()));
    TFilter exact = TFilterExpr::Compare(column, TFilterExpr::Op::Eq, f.path);
    if (!f.subTopics) return exact;
    // The slash before the wildcard keeps "Bauteile" from also taking "BauteileAlt". The path is
    // escaped, so a "%" in a topic's name stays literal.
    return TFilterExpr::Or(exact, TFilterExpr::Like(column, EscapeLike(f.path) + QStringLiteral("/%"),
                                                    QLatin1Char('\\'), false));
}

QString TopicFilterText(const TopicFilter& f) { return f.subTopics ? f.path + QLatin1Char('*') : f.path; }

TopicFilter TopicFilterFromText(const QString& text) {
    if (text.endsWith(QLatin1Char('*'))) return {text.left(text.size() - 1), true};
    return {text, false};
}

}  // namespace vorak
