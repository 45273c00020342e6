/*
 * Checks which column ParamUniqueClash reports when a new parameter row repeats a value of an
 * existing one.
 */
#include <gtest/gtest.h>

#include "config/paramedit.h"

using namespace vorak;

TEST(ParamEditor, UniqueClashComparesRowByRowAndNullBlocks) {
    const QVariant null;
    const std::vector<TParamRowValues> others{{"AdrKontaktArt", "Privat", 1}, {"AdrKontaktArt", "Firma", 2}};
    struct Case {
        TParamRowValues mine;
        TParamUnique unique;
        std::optional<TParamClash> expected;
    };
    // The flags switch on the checks of ParName, ValText and ValInt, in this order. With nameInt
    // the last case repeats both the name and the 1, and the name is reported.
    const TParamUnique textInt{false, true, true}, nameInt{true, false, true}, none{};
    const Case cases[] = {
        {{"AdrKontaktArt", "Neu", 3}, textInt, std::nullopt},
        {{"AdrKontaktArt", "Privat", 3}, textInt, TParamClash::ValText},
        {{"AdrKontaktArt", "Neu", 2}, textInt, TParamClash::ValInt},
        {{"AdrKontaktArt", "privat", 3}, textInt, std::nullopt},  // texts compare exactly
        {{"AdrKontaktArt", "Privat", 1}, none, std::nullopt},
        {{"AdrKontaktArt", "Privat", 1}, nameInt, TParamClash::ParName},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParamUniqueClash(others, c.mine, c.unique), c.expected) << c.mine.valText.toString().toStdString();
    // a NULL in another row blocks, and the first row decides before the second
    const std::vector<TParamRowValues> withNull{{"Stat", null, 5}, {"Stat", "x", 1}};
    // The second row alone would give ValInt, because its 1 is repeated; the NULL text in the
    // first row decides before that.
    EXPECT_EQ(ParamUniqueClash(withNull, {"Stat", "y", 1}, textInt), TParamClash::ValText);
    EXPECT_EQ(ParamUniqueClash({}, {"Stat", "y", 1}, textInt), std::nullopt);
}
