// Sayings, the triple click and the document-path buttons, without widgets.
#include <gtest/gtest.h>

#include "ui/memolinks.h"

using namespace vorak;

namespace {

const QDateTime linksT0(QDate(2026, 3, 14), QTime(10, 0));

TEST(MemoLinksSayings, ChangeAtTheFirstCallThenAtMostEveryFiveMinutes) {
    TSayings s;
    s.SetLines({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    QList<int> asked;
    // The stub notes the bound it is given and answers 1. Three lines give the bound 2, and the
    // answer 1 picks index 2, since the first line is left out as a partner: A and C trade places
    // and C is returned.
    auto random = [&](int n) {
        asked << n;
        return 1;  // line 2
    };
    EXPECT_EQ(s.Current(linksT0, random), QStringLiteral("C"));
    EXPECT_EQ(s.Lines(), (QStringList{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}));
    // Four minutes after the first call lies inside the interval, so the random source is not
    // asked. At six minutes the same swap runs again and brings A back to the front.
    EXPECT_EQ(s.Current(linksT0.addSecs(4 * 60), random), QStringLiteral("C"));  // unchanged
    EXPECT_EQ(s.Current(linksT0.addSecs(6 * 60), random), QStringLiteral("A"));  // swapped again
    EXPECT_EQ(asked, (QList<int>{2, 2}));  // from lines 1..count-1 only
}

TEST(MemoLinksSayings, OneLineOrNone) {
    TSayings one;
    one.SetLines({QStringLiteral("nur")});
    // Fails the test when it is called, so a list of one line or none has to be answered without
    // drawing a number.
    auto never = [](int) -> int {
        ADD_FAILURE() << "no line to swap with";
        return 0;
    };
    EXPECT_EQ(one.Current(linksT0, never), QStringLiteral("nur"));
    EXPECT_EQ(one.Current(linksT0.addSecs(3600), never), QStringLiteral("nur"));
    TSayings none;
    none.SetLines({});
    // An empty list that was set still counts as loaded, which keeps "no sayings" apart from "not
    // read yet".
    EXPECT_TRUE(none.Loaded());
    EXPECT_TRUE(none.Current(linksT0, never).isEmpty());
}

TEST(MemoLinksSayings, BuiltInCollectionLoads) {
    const QStringList lines = LoadSayings();
    EXPECT_GT(lines.size(), 1);
    for (const QString& l : lines) EXPECT_FALSE(l.contains(QLatin1Char('\r')));
}

TEST(MemoLinksClicks, ThirdQuickClickOnTheSameEdit) {
    struct Click {
        int edit, ms;
        bool third;
    };
    struct Case {
        const char* what;
        std::vector<Click> clicks;
    };
    // The count starts again after a hit, after too long a gap and on a change of edit. In the
    // second case the click at 1000 comes 600 ms after the one before and counts as the first, so
    // 1600 is the third.
    const Case cases[] = {
        {"0.4 s apart", {{1, 0, false}, {1, 400, false}, {1, 800, true}, {1, 1200, false}}},
        {"a 0.6 s gap", {{1, 0, false}, {1, 400, false}, {1, 1000, false}, {1, 1300, false}, {1, 1600, true}}},
        {"over two edits", {{1, 0, false}, {2, 100, false}, {1, 200, false}, {1, 300, false}, {1, 400, true}}},
    };
    // The addresses alone tell the edits apart, so the array needs no values.
    int edits[3];
    for (const Case& c : cases) {
        TTripleClick t;
        for (const Click& k : c.clicks) EXPECT_EQ(t.Click(&edits[k.edit], linksT0.addMSecs(k.ms)), k.third) << c.what << " " << k.ms;
    }
}

TEST(MemoLinksClicks, DocumentButtonsByEditName) {
    using B = std::optional<DocumentButtons>;
    auto b = [](const char* c, const char* o) { return B(DocumentButtons{QLatin1String(c), QLatin1String(o)}); };
    EXPECT_EQ(DocumentButtonsOf(QStringLiteral("dbedHandbuch")), b("spHandbuch", "spHandbuchExec"));
    EXPECT_EQ(DocumentButtonsOf(QStringLiteral("dbedHandbuch7")), b("spHandbuch7", "spHandbuch7Exec"));
    EXPECT_EQ(DocumentButtonsOf(QStringLiteral("dbedHandbuch27")), b("spHandbuch27", "spHandbuch27Exec"));
    // A number in front of PDF moves behind it in the button names, so 18PDF and PDF16 end up in
    // the same form.
    EXPECT_EQ(DocumentButtonsOf(QStringLiteral("dbedHandbuch18PDF")), b("spHandbuchPDF18", "spHandbuchPDF18Exec"));
    EXPECT_EQ(DocumentButtonsOf(QStringLiteral("dbedHandbuchPDF16")), b("spHandbuchPDF16", "spHandbuchPDF16Exec"));
    EXPECT_EQ(DocumentButtonsOf(QStringLiteral("dbedDirZiel")), b("spDirZiel", "spDirZielExec"));
    // 27 still has buttons and 28 has none: the number is checked against a range, not just copied
    // into the name.
    EXPECT_EQ(DocumentButtonsOf(QStringLiteral("dbedHandbuch28")), B());
    EXPECT_EQ(DocumentButtonsOf(QStringLiteral("dbedBezeichnung")), B());
}

}  // namespace
