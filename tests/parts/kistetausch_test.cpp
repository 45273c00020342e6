// The box and compartment window without widgets: when two places are the same, the
// content statement of a node, and how the opener positions the window.
#include <gtest/gtest.h>

#include "parts/kistetausch.h"

using namespace vorak;

namespace {

// Compares places field by field, searches the content query of a tree node for its conditions,
// and checks which calls PositionKisteTausch makes on a window. Places come from FachFromValues,
// where an empty QVariant such as this one marks a value as missing, which is not the same as 0 or
// an empty text. For the opener a fake window writes each call into a list, so that both the calls
// and their order are compared.
const QVariant kNoValue;

// The box name does not count, which is why the later cases can leave it empty and still differ
// from a3 only in the field they name. A missing Y and a Y of 0 are different places, so the null
// flags have to be compared as well as the numbers.
TEST(KisteTausch, SamePlaceComparesValuesAndWhichAreEmpty) {
    const TKisteFach a3 = FachFromValues(4, QStringLiteral("Box 4"), QStringLiteral("A3"), 2, kNoValue, kNoValue);
    struct Case {
        const char* what;
        TKisteFach other;
        bool same;
    };
    const Case cases[] = {
        {"same place, other box name", FachFromValues(4, QStringLiteral("x"), QStringLiteral("A3"), 2, kNoValue, kNoValue), true},
        {"other box", FachFromValues(5, QStringLiteral("Box 4"), QStringLiteral("A3"), 2, kNoValue, kNoValue), false},
        {"other compartment", FachFromValues(4, QString(), QStringLiteral("A4"), 2, kNoValue, kNoValue), false},
        {"other X", FachFromValues(4, QString(), QStringLiteral("A3"), 3, kNoValue, kNoValue), false},
        {"Y 0 instead of empty", FachFromValues(4, QString(), QStringLiteral("A3"), 2, 0, kNoValue), false},
        {"Z 0 instead of empty", FachFromValues(4, QString(), QStringLiteral("A3"), 2, kNoValue, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SamePlace(a3, c.other), c.same);
    }
    // an empty compartment number is not a missing one
    EXPECT_FALSE(SamePlace(FachFromValues(4, QString(), QString(), 1, kNoValue, kNoValue),
                           FachFromValues(4, QString(), kNoValue, 1, kNoValue, kNoValue)));
}

// Without a place the query is for the box node itself and finds the rows lying in no compartment:
// all three positions NULL and the number NULL or empty. The text to bind to :LagerNr comes back
// through the last argument.
TEST(KisteTausch, ContentStatementOfANode) {
    QString param = QStringLiteral("stale");
    const QString box = KisteTauschInhaltSQL(4, nullptr, &param);
    EXPECT_TRUE(box.contains(QStringLiteral("WHERE k.Kiste_ID = 4\nAND (k.LagerNr IS NULL OR k.LagerNr = :LagerNr )\n"
                                            "AND (k.LagerPosX IS NULL) \nAND (k.LagerPosY IS NULL) \nAND (k.LagerPosZ IS NULL) \n"
                                            "ORDER BY BauteilBez, VBez, CBez")))
        << box.toStdString();
    EXPECT_EQ(param, QString());
    // Box -1 selects the rows without a box, stored either as NULL or as 0. The output pointer may
    // be null when the caller does not need the number.
    EXPECT_TRUE(KisteTauschInhaltSQL(-1, nullptr, nullptr).contains(QStringLiteral("WHERE (k.Kiste_ID IS NULL OR k.Kiste_ID=0) ")));

    // With a real number the query compares exactly and no longer accepts NULL; the missing Y
    // becomes IS NULL, while X 2 and Z 7 are compared as numbers.
    const TKisteFach a3 = FachFromValues(4, QString(), QStringLiteral("A3"), 2, kNoValue, 7);
    const QString fach = KisteTauschInhaltSQL(4, &a3, &param);
    EXPECT_TRUE(fach.contains(QStringLiteral("AND (k.LagerNr = :LagerNr  )\nAND (k.LagerPosX = 2) \n"
                                             "AND (k.LagerPosY IS NULL) \nAND (k.LagerPosZ = 7) ")))
        << fach.toStdString();
    EXPECT_EQ(param, QStringLiteral("A3"));
    // a compartment given by positions only also takes rows whose number is NULL
    const TKisteFach xy = FachFromValues(4, QString(), QString(), 1, 1, kNoValue);
    EXPECT_TRUE(KisteTauschInhaltSQL(4, &xy, &param).contains(QStringLiteral("AND (k.LagerNr = :LagerNr  OR k.LagerNr IS NULL)")));
}

// Records what the opener asks for; the compartment and box lookups answer as told.
class FakeWindow : public KisteTauschWindow {
public:
    // No case expects an entry starting with "ro", so a change of the read-only state while
    // positioning would make the lists differ.
    void DoSetReadOnly(bool r) override { calls << QStringLiteral("ro %1").arg(r); }
    bool LocateBauteil(const QString& field, qint64 value) override {
        calls << field + QLatin1Char(' ') + QString::number(value);
        return true;
    }
    // The answer is set by each case, because a compartment that is not found makes the opener
    // fall back to the box.
    bool SelectFach(const TKisteFach& place) override {
        calls << QStringLiteral("fach %1 %2").arg(place.Kiste_ID).arg(place.LagerNr);
        return hasFach;
    }
    bool SelectKiste(qint64 boxId) override {
        calls << QStringLiteral("box %1").arg(boxId);
        return true;
    }
    bool LocateInhalt(qint64 id) override {
        calls << QStringLiteral("row %1").arg(id);
        return true;
    }
    QStringList calls;
    bool hasFach = true;
};

// The opener goes from the part list to the place and then to the stock row. A variant is looked
// up by VID, and only a target without one by BID. For row 100 in a3 the calls are VID 10, the
// compartment, then row 100; if the compartment is not listed, box 4 is selected in between.
TEST(KisteTausch, OpenerPositionsByWhereItWasClicked) {
    struct Case {
        const char* what;
        KisteTauschTarget target;
        bool hasFach;
        QStringList calls;
    };
    const TKisteFach a3 = FachFromValues(4, QString(), QStringLiteral("A3"), kNoValue, kNoValue, kNoValue);
    // Has a compartment number but box 0. The opener then stops after the variant and looks for
    // neither the place nor the row.
    const TKisteFach none = FachFromValues(0, QString(), QStringLiteral("A3"), kNoValue, kNoValue, kNoValue);
    const Case cases[] = {
        {"boxes page", {true, 4, 0, 0, 0, std::nullopt}, true, {"box 4"}},
        {"part without variant", {false, 0, 1, 0, 0, std::nullopt}, true, {"BID 1"}},
        {"variant without stock row", {false, 0, 1, 10, 0, std::nullopt}, true, {"VID 10"}},
        {"stock row in a compartment", {false, 0, 1, 10, 100, a3}, true, {"VID 10", "fach 4 A3", "row 100"}},
        {"stock row in no listed compartment", {false, 0, 1, 10, 100, a3}, false, {"VID 10", "fach 4 A3", "box 4", "row 100"}},
        {"stock row without a box", {false, 0, 1, 10, 100, none}, true, {"VID 10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new window for each case, so the recorded list starts empty.
        FakeWindow w;
        w.hasFach = c.hasFach;
        PositionKisteTausch(w, c.target);
        EXPECT_EQ(w.calls, c.calls);
    }
}

}  // namespace
