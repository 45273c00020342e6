// List values of settings rows: joining quotes what splitting would cut, splitting undoes it.
#include <gtest/gtest.h>

#include "database/params.h"

using namespace vorak;

TEST(ParamList, JoinQuotesOnlyWhatNeedsItAndSplitGivesTheItemsBack) {
    const struct {
        QStringList items;
        char sep;
        const char* joined;
    } cases[] = {
        {{"de", "KEY123"}, '\t', "de\tKEY123"},
        {{"ab cd", "x"}, '\t', "\"ab cd\"\tx"},
        {{"say \"hi\"", "y"}, '|', "\"say \"\"hi\"\"\"|y"},
        {{"a|b", "c"}, '|', "\"a|b\"|c"},
        {{"a\tb", "c"}, '|', "\"a\tb\"|c"},
        {{"a|b", "c"}, '\t', "a|b\tc"},  // the other separator is plain text
        {{"id", "", "EUR"}, '|', "id||EUR"},
        {{"", ""}, '\t', "\t"},
        {{"\"lead"}, '|', "\"\"\"lead\""},
    };
    for (const auto& c : cases) {
        const QChar sep = QLatin1Char(c.sep);
        EXPECT_EQ(JoinParamList(c.items, sep), QString::fromUtf8(c.joined)) << c.joined;
        EXPECT_EQ(SplitParamList(JoinParamList(c.items, sep), sep), c.items) << c.joined;
    }
}

TEST(ParamList, UnquotedTextsSplitAtTheSeparatorAlone) {
    const struct {
        const char* text;
        QStringList items;
    } cases[] = {
        {"id|sec|EUR|DE|de", {"id", "sec", "EUR", "DE", "de"}},
        {"a b|c", {"a b", "c"}},     // blanks do not split
        {"x\"y|z", {"x\"y", "z"}},   // a quote inside an item is kept
        {"", {""}},
        {"|", {"", ""}},
        {"\"a b\"c|d", {"a bc", "d"}},  // text after the closing quote belongs to the item
        {"\"open|x", {"open|x"}},       // an unclosed quote runs to the end
    };
    for (const auto& c : cases) EXPECT_EQ(SplitParamList(QString::fromUtf8(c.text), QLatin1Char('|')), c.items) << c.text;
}

TEST(ParamList, DigiKeyTextReadsQuotedItemsWithoutTheirQuotes) {
    const DigiKeySettings d = ParseDigiKeyText(QStringLiteral("\"my id\"|\"se|c\"|USD|US|en|\"a b\""));
    EXPECT_EQ(d.clientId, QStringLiteral("my id"));
    EXPECT_EQ(d.clientSecret, QStringLiteral("se|c"));
    EXPECT_EQ(d.currency, QStringLiteral("USD"));
    EXPECT_EQ(d.rest, QStringList{QStringLiteral("a b")});
}
