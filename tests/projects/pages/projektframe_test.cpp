// The frame of the projects page without widgets: the detail toggles' heights, what a change
// of the device's sub-page opens, and the tables of captions and date buttons.
#include <QSet>
#include <gtest/gtest.h>

#include "projects/data/projektstate.h"
#include "projects/pages/projektframe.h"

using namespace vorak;

// Showing or hiding the second part moves the minimum height by its 80: 30 + 100 + 80 plus 21
// gives 231, without the second part it is 151. The outer height follows only on a user's click,
// 300 + 80 = 380 or 300 - 80 = 220; otherwise it stays at 300.
TEST(ProjectFrame, DetailToggleHeights) {
    struct Case {
        bool down, click;
        int outer;
        const char* caption;
        bool shown;
        int minimum, outerAfter;
    };
    // top 30, first 100, second 80
    const Case cases[] = {
        {true, true, 300, "▲", true, 231, 380},
        {true, false, 300, "▲", true, 231, 300},  // the layout restore: no sender, no resize
        {false, true, 300, "▼", false, 151, 220},
        {false, false, 300, "▼", false, 151, 300},
    };
    for (const Case& c : cases) {
        DetailToggleInput in;
        in.down = c.down;
        in.userClick = c.click;
        in.top = 30;
        in.first = 100;
        in.second = 80;
        in.outer = c.outer;
        const ProjektDetailLayout l = DecideDetailToggle(in);
        EXPECT_EQ(l.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(l.partShown, c.shown);
        EXPECT_EQ(l.minimum, c.minimum) << c.down << c.click;
        EXPECT_EQ(l.outer, c.outerAfter) << c.down << c.click;
    }
}

// A row gives the sheet now shown and the state of the dependent data, and expects the routines to
// call, in order, and whether the estimates are to be closed.
TEST(ProjectFrame, DeviceSubPageChangeOpensWhatIsStale) {
    auto input = [](const char* sheet) {
        DevicePageInput in;
        in.sheet = QLatin1String(sheet);
        in.baseId = 106;
        // The labels of the cases show how the triple reads: open, empty, device id. Positions are
        // open for device 106 here, so a row expects qPGPosDoOpen only if it replaces them.
        in.positions = {true, false, 106};
        return in;
    };
    struct Case {
        const char* what;
        DevicePageInput in;
        QStringList routines;
        bool close;
    };
    DevicePageInput histOpen = input("tabPGHistorie");
    histOpen.history = {true, false, 106};
    DevicePageInput kostOther = input("tabPGKost");
    kostOther.estimates = {true, false, 107};
    DevicePageInput kostEmpty = input("tabPGKost");
    // Id 0 differs from 106, yet nothing is reopened: open but empty estimates count as current.
    kostEmpty.estimates = {true, true, 0};
    DevicePageInput kostSame = input("tabPGKost");
    kostSame.estimates = {true, false, 106};
    // This sheet calls no routine of its own here, so the expected qPGPosDoOpen comes from the
    // foreign id 107 alone.
    DevicePageInput posOther = input("tabPGDoku");
    posOther.positions = {true, false, 107};
    DevicePageInput posClosed = input("tabPGUebers");
    // The empty braces reset the open flag that input() had set.
    posClosed.positions = {};
    const Case cases[] = {
        {"history closed", input("tabPGHistorie"), {"DoOpenHist2"}, false},
        {"history open", histOpen, {}, false},
        {"orders", input("tabPGBestell"), {"DoOpenPGBestell"}, false},
        {"estimates closed", input("tabPGKost"), {"DoOpenPGKosten"}, false},
        {"estimates of another device", kostOther, {"DoOpenPGKosten"}, true},
        {"estimates open and empty", kostEmpty, {}, false},
        {"estimates of the device", kostSame, {}, false},
        {"positions of another device", posOther, {"qPGPosDoOpen"}, false},
        {"positions closed", posClosed, {"qPGPosDoOpen"}, false},
    };
    for (const Case& c : cases) {
        const DevicePageCalls calls = DecideDevicePageChange(c.in);
        EXPECT_EQ(calls.routines, c.routines) << c.what;
        EXPECT_EQ(calls.closeEstimates, c.close) << c.what;
    }
}

TEST(ProjectFrame, TablesNameEachButtonOnce) {
    EXPECT_EQ(ProjektDateButtons().size(), 25u);
    // A set drops duplicates, so 25 entries from 25 rows prove that no button is named twice.
    QSet<QString> buttons;
    for (const DateButtonRow& r : ProjektDateButtons()) buttons.insert(QLatin1String(r.button));
    EXPECT_EQ(buttons.size(), 25);
    EXPECT_EQ(ProjektDetailToggles().size(), 8u);
    for (const TabCaption& c : ProjektTabCaptions())
        if (QLatin1String(c.sheet) == QLatin1String("tabPGPPPos")) {
            EXPECT_STREQ(c.caption, "Projektpositionen / Bestückungsvarianten");
        }
}
