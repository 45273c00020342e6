/*
 * Checks how the open tabs are turned into a short path string and back, how visited paths are
 * kept, and what a search field selects. A path has one character per tab level, starting with the
 * main page, and it ends where the chosen page has no further level. The history stores such paths
 * as plain strings, drops the oldest when full and hands back the newest first.
 */
#include <gtest/gtest.h>

#include "ui/pageswitch.h"

using namespace vorak;

TEST(PageSwitch, PagePathsPerLevel) {
    struct Case {
        PageIndices p;
        const char* path;
    };
    PageIndices partsSuppliers;
    partsSuppliers.main = tabBauteil;
    partsSuppliers.bauteil = 3;
    PageIndices projectCost;
    projectCost.main = tabProjekt;
    projectCost.projMain = kTabPProjekt;
    projectCost.projekt = kTabPKost;
    projectCost.pkost = 1;
    // Later structs start as copies, so they carry indices from branches that are not open, such
    // as projekt and pkost here. The path must leave these out.
    PageIndices devicePos = projectCost;
    devicePos.projMain = kTabPGeraet;
    devicePos.geraet = kTabPGPos;
    devicePos.geraetPos = 1;
    PageIndices deviceCost = devicePos;
    deviceCost.geraet = kTabPGKost;
    deviceCost.pgkost = 1;
    PageIndices singleDevices = projectCost;
    singleDevices.projMain = 2;
    PageIndices addresses;
    addresses.main = tabAdr;
    addresses.adr = 12;
    PageIndices extras;
    extras.main = tabExtras;
    extras.extra = 6;
    PageIndices orders;
    orders.main = tabBestell;
    orders.bauteil = 4;
    // projectCost reads as main 1, projMain 0, projekt 5, pkost 1. Orders have no level below, so
    // bauteil 4 does not show up.
    const Case cases[] = {
        {partsSuppliers, "03"}, {projectCost, "1051"}, {devicePos, "1111"}, {deviceCost, "1151"},
        {singleDevices, "12"},  {addresses, "7C"},     {extras, "86"},       {orders, "2"},
    };
    for (const Case& c : cases) EXPECT_EQ(PagePath(c.p), QString::fromLatin1(c.path));
}

TEST(PageSwitch, TabIndexTwelveRoundTrips) {
    PageIndices p;
    p.main = tabAdr;
    p.adr = 12;
    const auto levels = DecodePagePath(PagePath(p));
    ASSERT_TRUE(levels);
    EXPECT_EQ(*levels, (std::vector<int>{7, 12}));
    // Indices above 9 go on with capital letters, so 12 is C and 35 is Z. Lower case is refused,
    // and 36 has no character left.
    for (int i = 0; i <= 35; ++i) EXPECT_EQ(PageIndexFromChar(PageIndexChar(i)), i);
    EXPECT_FALSE(DecodePagePath(QStringLiteral("0a")));
    EXPECT_EQ(PageIndexChar(36), u'?');
}

TEST(PageSwitch, HistoryKeepsFiftyAndHonoursTheGuard) {
    TPageHistory h;
    ASSERT_EQ(h.Entries(), QStringList{QStringLiteral("00")});
    // The starting entry and 60 new ones make 61, so the 11 oldest have to go.
    for (int i = 0; i < 60; ++i) h.Record(QStringLiteral("p%1").arg(i), 0);
    ASSERT_EQ(h.Entries().size(), 50);
    EXPECT_EQ(h.Entries().first(), QStringLiteral("p10"));  // "00" and p0..p9 gone
    EXPECT_EQ(h.Entries().last(), QStringLiteral("p59"));
    // A guard of -1 keeps the path out of the history, while 0 lets it in.
    h.Record(QStringLiteral("x"), -1);
    EXPECT_EQ(h.Entries().last(), QStringLiteral("p59"));
    EXPECT_EQ(h.TakeLast(), QStringLiteral("p59"));
    EXPECT_EQ(h.Entries().size(), 49);

    EXPECT_TRUE(RecordsPageHistory(QStringLiteral("pgExtra")));
    EXPECT_TRUE(RecordsPageHistory(QStringLiteral("pgPGKost")));
    EXPECT_FALSE(RecordsPageHistory(QStringLiteral("pgAdr")));
    EXPECT_FALSE(RecordsPageHistory(QStringLiteral("pgGeraetPos")));
    EXPECT_EQ(MainPageHelpContext(tabExtras), 9000);
    EXPECT_EQ(MainPageHelpContext(tabBauteil), 1000);
}

TEST(PageSwitch, StarRuleOfSearchFields) {
    struct Case {
        const char* text;
        SearchFieldSelection sel;
    };
    // The numbers are start and length of the selection. A leading star stays outside it, so
    // typing replaces the text and keeps the star. An empty field gets a star; text without one is
    // selected whole and left as it is.
    const Case cases[] = {
        {"", {QStringLiteral("*"), 1, 0}},
        {"*abc", {QStringLiteral("*abc"), 1, 3}},
        {"abc", {QStringLiteral("abc"), 0, 3}},
        {"*", {QStringLiteral("*"), 1, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(StarSearchSelection(QString::fromLatin1(c.text)), c.sel) << c.text;
}

