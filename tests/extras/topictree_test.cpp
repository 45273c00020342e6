// Topic paths: the picker's node tree (segments, the empty topic, the preselected node), the
// merged topics of project documents, the knowledge base's tree and the filter's text form.
#include <gtest/gtest.h>

#include "extras/topictree.h"

using namespace vorak;

namespace {

// "A{B,C{D}}": a node tree as text, children in braces.
QString Shape(const std::vector<TypAuswahlNode>& nodes) {
    QStringList parts;
    for (const TypAuswahlNode& n : nodes)
        parts << (n.children.empty() ? n.text : n.text + QLatin1Char('{') + Shape(n.children) + QLatin1Char('}'));
    return parts.join(QLatin1Char(','));
}

QString Shape(const std::vector<TopicNode>& nodes) {
    QStringList parts;
    for (const TopicNode& n : nodes)
        parts << (n.children.empty() ? n.text : n.text + QLatin1Char('{') + Shape(n.children) + QLatin1Char('}'));
    return parts.join(QLatin1Char(','));
}

QString SelectedPath(const TopicPickTree& t) {
    return t.selected ? t.paths.at(*t.selected) : QStringLiteral("<none>");
}

}  // namespace

TEST(TopicPickTree, SegmentsAndNodes) {
    struct Case {
        QStringList topics;
        const char* shape;
    };
    const Case cases[] = {
        {{"A", "A/B", "A/C/D"}, "A{B,C{D}}"},
        {{"A//B", "/A/B"}, "A{B}"},
        {{"A/B", "B/A"}, "A{B},B{A}"},
        {{"", "A"}, "   ,A"},
        {{"A", ""}, "A"},  // the empty topic last (NULL sorted last) gets no node
        {{"O'Neil/Bücher"}, "O'Neil{Bücher}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shape(BuildTopicPickTree(c.topics, QString()).nodes), QString::fromUtf8(c.shape))
            << c.topics.join(QLatin1Char(';')).toStdString();
}

TEST(TopicPickTree, CurrentIsSelectedAndIdsMapToPaths) {
    const TopicPickTree t = BuildTopicPickTree({"", "A", "A/B", "A/C/D"}, QStringLiteral("A/C/D"));
    EXPECT_EQ(SelectedPath(t), QStringLiteral("A/C/D"));
    // every node's ID gives its path; the three-blank node the empty one
    QStringList paths;
    for (const auto& [id, path] : t.paths) paths << path;
    EXPECT_EQ(paths, (QStringList{"", "A", "A/B", "A/C", "A/C/D"}));
    EXPECT_EQ(SelectedPath(BuildTopicPickTree({"", "A"}, QString())), QString());
    EXPECT_EQ(SelectedPath(BuildTopicPickTree({"A"}, QStringLiteral("X"))), QStringLiteral("<none>"));
    // IDs are unique over the whole tree
    const TopicPickTree two = BuildTopicPickTree({"A/B", "C/B"}, QString());
    EXPECT_NE(two.nodes[0].children[0].id, two.nodes[1].children[0].id);
}

TEST(TopicPickTree, ProjectDocumentsTakeTheLibraryTopicOnceRegardlessOfCase) {
    const std::vector<ProjektDokuTopicRow> rows{
        {QStringLiteral("Netz"), 0, QVariant()},
        {QStringLiteral("eigen"), 5, QStringLiteral("netz")},  // from the library: its topic
        {QStringLiteral("Gehäuse"), QVariant(), QVariant()},
        {QVariant(), 0, QVariant()},
    };
    EXPECT_EQ(ProjektDokuTopics(rows), (QStringList{"", "Gehäuse", "Netz"}));
}

TEST(WissenTree, StarFirstSixBlanksOnlyBeforeAnyTopic) {
    struct Case {
        QList<QVariant> topics;
        const char* shape;
    };
    const Case cases[] = {
        {{QVariant(), QStringLiteral("Bauteile"), QStringLiteral("Bauteile/Netzteile")}, "*,      ,Bauteile{Netzteile}"},
        {{QStringLiteral("A"), QString()}, "*,A"},
        {{QStringLiteral("A//B/"), QStringLiteral("A/B/C")}, "*,A{B{C}}"},
        {{QStringLiteral("*")}, "*,*"},  // a topic "*" is its own node, not the list of all
        {{}, "*"},
    };
    for (const Case& c : cases) EXPECT_EQ(Shape(WissenTreeNodes(c.topics)), QString::fromUtf8(c.shape));
}

TEST(WissenTree, NodePathOfASelection) {
    EXPECT_EQ(WissenNodePath({"*"}, false), QString());
    EXPECT_EQ(WissenNodePath({"A", "B"}, false), QStringLiteral("A/B"));
    EXPECT_EQ(WissenNodePath({kWissenNoTopicNode}, false), kWissenNoTopicNode);
}

TEST(TopicFilterText, RoundTripKeepsQuotesAndSubTopics) {
    for (const TopicFilter& f : {TopicFilter{QStringLiteral("O'Neil/Bücher"), true}, TopicFilter{QStringLiteral("A"), false},
                                 TopicFilter{QString(), true}, TopicFilter{QString(), false}})
        EXPECT_EQ(TopicFilterFromText(TopicFilterText(f)), f) << TopicFilterText(f).toStdString();
}
