#include <gtest/gtest.h>

#include "ui/translateedit.h"

using namespace vorak;

TEST(TranslateEditor, SearchPatternDoublesPercentAppendsAndTurnsStars) {
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "abc%"}, {"*abc", "%abc%"}, {"50%", "50%%%"}, {"a*", "a%"}, {"", "%"}};
    for (const auto& [text, pattern] : cases)
        EXPECT_EQ(TranslateSearchPattern(QLatin1String(text)), QLatin1String(pattern)) << text;
}

TEST(TranslateEditor, OnlyTheClosedListOfColumnsReachesTheStatements) {
    EXPECT_EQ(LangColumnOf(QStringLiteral("de")), TLangColumn::DE);
    EXPECT_EQ(LangColumnOf(QStringLiteral("DE_Waren")), TLangColumn::DE_Waren);
    for (const char* other : {"DE; DROP", "BezName", "ID", "AendDatum", "Current "})
        EXPECT_FALSE(LangColumnOf(QLatin1String(other))) << other;
    EXPECT_EQ(SearchColumnOf(QStringLiteral("BezName")), TLangColumn::BezName);
    EXPECT_FALSE(SearchColumnOf(QStringLiteral("DE; DROP")));
    EXPECT_EQ(LangColumns().size(), 10u);
    EXPECT_EQ(LanguageColumnsWithoutCurrent().front(), TLangColumn::DE);
}

// The statements as text: unquoted on SQLite (0), "Current" and its neighbour quoted on the
// MS SQL Server and Sybase types.
TEST(TranslateEditor, StatementsQuoteCurrentOnMsSqlAndSybase) {
    struct Case {
        int dbType;
        QStringList copyInto, copyFrom, diff, clear;
        QString reuse;
    };
    const Case cases[] = {
        {0,
         {"UPDATE translate SET Current=EN", " WHERE SWTyp=1 AND NOT EN IS NULL AND EN<> :Bez "},
         {"UPDATE translate SET EN=Current", " WHERE NOT Current IS NULL AND Current<> :Bez AND SWTyp=1"},
         {"SELECT * FROM translate WHERE SWTyp=1", " AND Current<>EN", " AND NOT Current IS NULL AND Current<> :Bez "},
         {"UPDATE translate SET Current=NULL", " WHERE NOT Current IS NULL AND SWTyp=1"},
         "SELECT * FROM translate WHERE EN= :txt "},
        {4,
         {"UPDATE translate SET \"Current\"=\"EN\"", " WHERE SWTyp=1 AND NOT \"EN\" IS NULL AND \"EN\"<> :Bez "},
         {"UPDATE translate SET \"EN\"=\"Current\"", " WHERE NOT \"Current\" IS NULL AND \"Current\"<> :Bez AND SWTyp=1"},
         {"SELECT * FROM translate WHERE SWTyp=1", " AND \"Current\"<>\"EN\"",
          " AND NOT \"Current\" IS NULL AND \"Current\"<> :Bez "},
         {"UPDATE translate SET \"Current\"=NULL", " WHERE NOT \"Current\" IS NULL AND SWTyp=1"},
         "SELECT * FROM translate WHERE \"EN\"= :txt "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CopyIntoCurrentSQL(TLangColumn::EN, c.dbType), c.copyInto) << c.dbType;
        EXPECT_EQ(CopyCurrentIntoSQL(TLangColumn::EN, c.dbType), c.copyFrom) << c.dbType;
        EXPECT_EQ(ShowDifferenceSQL(TLangColumn::EN, c.dbType), c.diff) << c.dbType;
        EXPECT_EQ(ClearCurrentSQL(c.dbType), c.clear) << c.dbType;
        EXPECT_EQ(ReuseTranslationSQL(TLangColumn::EN, c.dbType), c.reuse) << c.dbType;
    }
    for (int t = 5; t <= 7; ++t) EXPECT_TRUE(QuotesCurrent(t));
    for (int t : {0, 1, 2, 3, 8}) EXPECT_FALSE(QuotesCurrent(t));
    EXPECT_EQ(TranslateFilterSQL(TLangColumn::DE, true),
              (QStringList{"SELECT * FROM translate", " WHERE SWTyp=1", " AND DE LIKE :Like1", " ORDER BY DE"}));
    EXPECT_EQ(TranslateListSQL(std::nullopt), QStringLiteral("SELECT * FROM translate WHERE SWTyp=1"));
}

TEST(TranslateEditor, ImportLinesNeedANameBeforeTheFirstEquals) {
    struct Case {
        const char* line;
        bool parsed;
        const char* name;
        const char* value;
    };
    const Case cases[] = {{"a=b", true, "a", "b"},       {"Strings.5=x=y", true, "Strings.5", "x=y"},
                          {"k=", true, "k", ""},         {"=x", false, "", ""},
                          {"no equals", false, "", ""},  {"", false, "", ""}};
    for (const Case& c : cases) {
        const auto l = ParseLangLine(QLatin1String(c.line));
        ASSERT_EQ(l.has_value(), c.parsed) << c.line;
        if (!l) continue;
        EXPECT_EQ(l->name, QLatin1String(c.name));
        EXPECT_EQ(l->value, QLatin1String(c.value));
    }
}

TEST(TranslateEditor, ExportWritesNoEmptyTextsLetsALaterKeyWinAndRefusesBrokenKeys) {
    QStringList skipped;
    const QStringList lines = ExportLangLines({{"a", "1"},
                                               {"b", ""},
                                               {"c", "x"},
                                               {"A", "2"},
                                               {"bad=key", "v"},
                                               {"two\nlines", "v"},
                                               {"d", "line1\nline2"}},
                                              &skipped);
    EXPECT_EQ(lines, (QStringList{"A=2", "c=x", "d=line1\\nline2"}));  // in the first one's place
    EXPECT_EQ(skipped, (QStringList{"bad=key", "two\nlines"}));
}
