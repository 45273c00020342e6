#pragma once
// Topic paths ("Bauteile/Netzteile") without widgets: the node tree of the topic picker, the
// tree of the knowledge base, the merged topic list of project documents and the topic filter
// of a list as a typed predicate (a topic may hold any character, "'" included).
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <optional>
#include <vector>

#include "database/dataset.h"
#include "ui/typauswahl.h"

namespace vorak {

// The segments of a topic: leading "/" dropped before each segment, so "A//B" and "/A/B" are
// A, B.
QStringList TopicSegments(const QString& topic);

// The picker's tree of a topic list (in list order): an empty first entry stands for the empty
// topic as a top node of three blanks; the node whose path equals current is selected. IDs
// are numbered from 1 and map back to their paths (three blanks: the empty path).
struct TopicPickTree {
    std::vector<TypAuswahlNode> nodes;
    std::map<int, QString> paths;
    std::optional<int> selected;
};
TopicPickTree BuildTopicPickTree(const QStringList& topics, const QString& current);

// Project documents: the library's topic for documents taken from the library (quelle not 0),
// else the document's own; each added once regardless of case, sorted.
struct ProjektDokuTopicRow {
    QVariant thema;
    QVariant quelleDoku;
    QVariant dthema;
};
QStringList ProjektDokuTopics(const std::vector<ProjektDokuTopicRow>& rows);

// The tree of the knowledge base: "*" first, then each topic's segments below each other
// (empty segments skipped); an empty topic adds the six-blank node only while the tree holds
// nothing but "*".
struct TopicNode {
    QString text;
    std::vector<TopicNode> children;
};
inline const QString kWissenAllNode = QStringLiteral("*");
inline const QString kWissenNoTopicNode = QStringLiteral("      ");
std::vector<TopicNode> WissenTreeNodes(const QList<QVariant>& topics);
// The node path of a tree selection to the filter's path: "*" alone is no path.
QString WissenNodePath(const QStringList& textsFromRoot, bool hasChildren);

// A list's topic filter: exactly the path (the empty path: NULL or empty), or with its
// sub-topics everything below path + "/" as well.
struct TopicFilter {
    QString path;
    bool subTopics = false;
    bool operator==(const TopicFilter&) const = default;
};
TFilter TopicFilterPredicate(const TopicFilter& f, const QString& column = QStringLiteral("Thema"));
// The picker's convention: the path with a trailing "*" for its sub-topics.
QString TopicFilterText(const TopicFilter& f);
TopicFilter TopicFilterFromText(const QString& text);

}  // namespace vorak
