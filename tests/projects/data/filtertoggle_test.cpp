// The status filter buttons' rule: items checked by a click on the button or on an item,
// the button's state, and the filter the checked items make.
#include <gtest/gtest.h>

#include "projects/data/filtertoggle.h"

using namespace vorak;

namespace {

FilterMenuState Menu() { return FilterMenuState({{0, true}, {1, true}, {2, true}, {3, true}, {4, true}, {5, true}}); }

}  // namespace

TEST(FilterToggle, ButtonClickFiltersOnTheCurrentStatus) {
    FilterMenuState m = Menu();
    m.buttonClicked(true, 3);
    EXPECT_EQ(m.checkedTags(), QList<int>{3});
    EXPECT_EQ(m.describe(), QStringLiteral("Status=3"));
    EXPECT_TRUE(m.buttonDown());
    EXPECT_TRUE(m.passes(3));
    EXPECT_FALSE(m.passes(1));
    EXPECT_FALSE(m.passes(QVariant()));
    // a record without status: nothing checked, the button down, every row passes
    m.buttonClicked(true, QVariant());
    EXPECT_TRUE(m.checkedTags().isEmpty());
    EXPECT_TRUE(m.buttonDown());
    EXPECT_TRUE(m.passes(4));
    EXPECT_TRUE(m.passes(QVariant()));
    EXPECT_EQ(m.describe(), QString());
    // released: all checked again
    m.buttonClicked(false, 3);
    EXPECT_EQ(m.checkedTags().size(), 6);
    EXPECT_FALSE(m.buttonDown());
}

TEST(FilterToggle, ItemClicksInvertAndTheButtonFollows) {
    FilterMenuState m = Menu();
    m.itemClicked(4);
    EXPECT_TRUE(m.buttonDown());
    EXPECT_EQ(m.describe(), QStringLiteral("Status=0 OR Status=1 OR Status=2 OR Status=3 OR Status=5"));
    m.itemClicked(4);
    EXPECT_FALSE(m.buttonDown());
    m.itemClicked(99);  // no such item
    EXPECT_FALSE(m.buttonDown());
    // the predicate is a copy: later clicks do not change a filter already set
    m.itemClicked(1);
    const auto p = m.predicate();
    m.itemClicked(1);
    EXPECT_FALSE(p(1));
    EXPECT_TRUE(m.passes(1));
}
