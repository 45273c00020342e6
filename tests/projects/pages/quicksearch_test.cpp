// The quick searches' rules: the pattern and clause of filter mode, what Enter does to the
// filter button, and the column the position search locates in.
#include <gtest/gtest.h>

#include "projects/pages/quicksearch.h"

using namespace vorak;

namespace {
// The SQL text holds one backslash. The leading space is needed because the clause puts this
// directly behind the parameter name.
const QString kEsc = QStringLiteral(" ESCAPE '\\'");
}

// The columns share the parameter :Like1, so one bound pattern serves the whole OR chain.
TEST(QuickSearch, FilterModeClauseAndPattern) {
    const QStringList records{QStringLiteral("Bezeichnung"), QStringLiteral("Beschreibung"), QStringLiteral("SNr")};
    const std::optional<QuickSearchMatch> res = QuickSearchClause(true, QStringLiteral("res"), records, kEsc);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->like, QStringLiteral("res%"));
    EXPECT_EQ(res->clause, QStringLiteral("(Bezeichnung LIKE :Like1 ESCAPE '\\' OR Beschreibung LIKE :Like1 ESCAPE '\\' OR SNr "
                                          "LIKE :Like1 ESCAPE '\\')"));
    // A star becomes %, while a typed %, _ or backslash is escaped to stand for itself. A % is
    // added at the end unless a star already put one there: 10% gives 10\%%, ab* gives ab%.
    const struct {
        const char* text;
        const char* like;
    } patterns[] = {{"*", "%"}, {"*pla", "%pla%"}, {"a*b", "a%b%"}, {"10%", "10\\%%"}, {"R_1", "R\\_1%"}, {"a\\b", "a\\\\b%"}, {"ab*", "ab%"}};
    for (const auto& p : patterns) {
        const std::optional<QuickSearchMatch> m = QuickSearchClause(true, QString::fromUtf8(p.text), records, kEsc);
        ASSERT_TRUE(m) << p.text;
        EXPECT_EQ(m->like, QString::fromUtf8(p.like)) << p.text;
    }
    // no text condition: "**", an empty text, the button up
    EXPECT_FALSE(QuickSearchClause(true, QStringLiteral("**"), records, kEsc));
    EXPECT_FALSE(QuickSearchClause(true, QString(), records, kEsc));
    EXPECT_FALSE(QuickSearchClause(false, QStringLiteral("res"), records, kEsc));
}

// Toggle inverts the button whatever the text is, even for a lone star. Under Wildcard, ab puts it
// down and ab* raises it, while a lone star leaves it down.
TEST(QuickSearch, EnterTogglesOrFollowsTheWildcardRule) {
    const struct {
        QuickEnterRule rule;
        bool down;
        const char* text;
        // nullopt means that the rule gives no new state, which differs from false, the raised
        // button.
        std::optional<bool> after;
    } cases[] = {
        {QuickEnterRule::Toggle, false, "", true},        {QuickEnterRule::Toggle, true, "x", false},
        {QuickEnterRule::Toggle, true, "*", false},       {QuickEnterRule::Wildcard, false, "ab", true},
        {QuickEnterRule::Wildcard, true, "ab*", false},   {QuickEnterRule::Wildcard, true, "*", true},
        {QuickEnterRule::None, false, "x", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuickSearchEnter(c.rule, c.down, QString::fromUtf8(c.text)), c.after) << c.text << " " << c.down;
}

// Only the part before the first semicolon counts, and a DESC behind the name is dropped; an empty
// order falls back to Bezeichnung.
TEST(QuickSearch, PositionSearchUsesTheFirstSortColumn) {
    EXPECT_EQ(PositionSearchColumn(QStringLiteral("Wert;Bezeichnung")), QStringLiteral("Wert"));
    EXPECT_EQ(PositionSearchColumn(QStringLiteral("Symbol DESC")), QStringLiteral("Symbol"));
    EXPECT_EQ(PositionSearchColumn(QString()), QStringLiteral("Bezeichnung"));
}
