// The statements and rules of the box window's moving and editing, without widgets: the
// order rows are processed in, the value and condition rules, the statements as text, what
// a drop target accepts and how the place dialogs read their fields.
#include <gtest/gtest.h>

#include "parts/kistetausch.h"

using namespace vorak;

namespace {

// Checks the functions behind moving and editing storage places by calling them directly: each
// test builds TKisteFach values or a drag state, passes them on and compares the result. The
// UPDATE and SELECT texts are compared whole, so column order, spaces and line breaks count as
// well as the meaning. Box ids and positions are written into the text as numbers, while
// compartment numbers stay placeholders, :LagerNr1 for the new value and :LagerNr2 for the old
// one. The tests share nothing but this null value and the Place helper, so they can run in any
// order.
const QVariant kNullValue;

// An argument of kNullValue marks a field as missing, while 0 is a real position. The box name is
// a fixed filler, as no expected statement contains it.
TKisteFach Place(qint64 box, const QVariant& nr, const QVariant& x, const QVariant& y, const QVariant& z) {
    return FachFromValues(box, QStringLiteral("Box"), nr, x, y, z);
}

// The selection is walked from its last entry to its first in the order given, not sorted, and the
// current row is not taken out of it. With current row 3 and selection 1, 4, 3 the result is 3, 3,
// 4, 1, so a caller working through the list meets row 3 twice.
TEST(BoxMove, RowOrderTakesTheCurrentRowThenTheSelectionBackwards) {
    EXPECT_EQ(KisteTauschRowOrder(3, {1, 4, 3}), (QList<int>{3, 3, 4, 1}));
    EXPECT_EQ(KisteTauschRowOrder(3, {}), (QList<int>{3}));
    EXPECT_EQ(KisteTauschRowOrder(0, {5, 2}), (QList<int>{0, 2, 5}));
}

// The flag alone decides: with true the 7 is ignored, with false even 0 is written as a value. The
// condition brings its own operator, to be put straight after a column name, because in SQL a
// comparison with =NULL is never true and a missing value has to be tested with IS NULL.
TEST(BoxMove, ValueAndConditionRules) {
    EXPECT_EQ(FachSetValue(true, 7), QStringLiteral("NULL"));
    EXPECT_EQ(FachSetValue(false, -2), QStringLiteral("-2"));
    EXPECT_EQ(FachSetValue(false, 0), QStringLiteral("0"));
    EXPECT_EQ(FachCondition(true, 7), QStringLiteral(" IS NULL"));
    EXPECT_EQ(FachCondition(false, 0), QStringLiteral("=0"));
    // An empty compartment number counts as NULL here just like a missing one, which is why the
    // move and drag statements below write LagerNr=NULL for an empty text.
    EXPECT_TRUE(FachLagerNrIsNull(Place(1, QString(), kNullValue, kNullValue, kNullValue)));
    EXPECT_TRUE(FachLagerNrIsNull(Place(1, kNullValue, kNullValue, kNullValue, kNullValue)));
    EXPECT_FALSE(FachLagerNrIsNull(Place(1, QStringLiteral("A1"), kNullValue, kNullValue, kNullValue)));
}

// Both forms clear the compartment number and the three positions of one stock row. With false the
// row leaves its box too; with true Kiste_ID is not mentioned, so the row stays in the box without
// a compartment.
TEST(BoxMove, RemoveStatements) {
    EXPECT_EQ(KisteTauschRemoveSQL(12, false),
              QStringLiteral("UPDATE bauteilkiste SET LagerNr=NULL, LagerPosX=NULL, LagerPosY=NULL, LagerPosZ=NULL, "
                             "Kiste_ID=NULL\nWHERE ID = 12"));
    EXPECT_EQ(KisteTauschRemoveSQL(12, true),
              QStringLiteral("UPDATE bauteilkiste SET LagerNr=NULL, LagerPosX=NULL, LagerPosY=NULL, LagerPosZ=NULL\n"
                             "WHERE ID = 12"));
}

// A rename sets the four place columns of all rows at the old place and leaves Kiste_ID alone. The
// WHERE repeats the box and all four old values, so a row that differs in a single position is not
// touched.
TEST(BoxMove, RenameStatement) {
    struct Case {
        const char* what;
        TKisteFach from, to;
        QString sql;
    };
    // In the first case the old Z is 0 and gives LagerPosZ=0, while the missing old Y gives IS
    // NULL. In the second the old box is 0, which stands for no box and so matches both 0 and
    // NULL; the parentheses are needed because AND binds tighter than OR, and without them every
    // row of box 0 would match whatever its compartment.
    const Case cases[] = {
        {"set values to NULL ones, old box 5", Place(5, QStringLiteral("A1"), 2, kNullValue, 0), Place(5, kNullValue, kNullValue, 3, kNullValue),
         QStringLiteral("UPDATE bauteilkiste SET \nLagerNr=NULL \n, LagerPosX=NULL \n, LagerPosY=3\n, LagerPosZ=NULL \n"
                        "WHERE Kiste_ID=5\nAND LagerNr= :LagerNr2 \nAND LagerPosX=2\nAND LagerPosY IS NULL \n"
                        "AND LagerPosZ=0")},
        {"NULL values to set ones, old box 0", Place(0, kNullValue, kNullValue, kNullValue, kNullValue), Place(0, QStringLiteral("B2"), 1, kNullValue, kNullValue),
         QStringLiteral("UPDATE bauteilkiste SET \nLagerNr= :LagerNr1 \n, LagerPosX=1\n, LagerPosY=NULL \n, LagerPosZ=NULL \n"
                        "WHERE (Kiste_ID=0 OR Kiste_ID IS NULL)\nAND LagerNr IS NULL \nAND LagerPosX IS NULL \n"
                        "AND LagerPosY IS NULL \nAND LagerPosZ IS NULL ")},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, since all cases fail at the same source line.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KisteTauschRenameSQL(c.from, c.to), c.sql);
    }
}

// Moving content changes box and place together: rows at box 5, A1, X 2 go to box 7, C3, Y 4, and
// the old X is cleared because the target has none. With source box 0 the WHERE tests only the
// box, so the A1 and X 2 given there have no effect. A target without a box is written as
// Kiste_ID=0, not as NULL.
TEST(BoxMove, MoveContentStatement) {
    const TKisteFach target = Place(7, QStringLiteral("C3"), kNullValue, 4, kNullValue);
    EXPECT_EQ(KisteTauschMoveSQL(Place(5, QStringLiteral("A1"), 2, kNullValue, kNullValue), target),
              QStringLiteral("UPDATE bauteilkiste\nSET LagerNr= :LagerNr1 ,\nKiste_ID=7\n, LagerPosX=NULL \n, LagerPosY=4\n"
                             ", LagerPosZ=NULL \nWHERE Kiste_ID=5\nAND LagerNr= :LagerNr2 \nAND LagerPosX=2\n"
                             "AND LagerPosY IS NULL \nAND LagerPosZ IS NULL "));
    // from "*": every row without a box, whatever its compartment values; to no box
    EXPECT_EQ(KisteTauschMoveSQL(Place(0, QStringLiteral("A1"), 2, kNullValue, kNullValue), Place(0, QString(), kNullValue, kNullValue, kNullValue)),
              QStringLiteral("UPDATE bauteilkiste\nSET LagerNr=NULL,\nKiste_ID=0\n, LagerPosX=NULL \n, LagerPosY=NULL \n"
                             ", LagerPosZ=NULL \nWHERE (Kiste_ID=0 OR Kiste_ID IS NULL)"));
}

// Dragging a compartment rewrites the place of all its rows, and here a target box of -1 becomes
// Kiste_ID=NULL. The last argument returns the old compartment number, which the caller has to
// bind to :LagerNr2.
TEST(BoxMove, DragStatements) {
    // Starts with some text so that the check for an empty result proves the function overwrites
    // it.
    QString old = QStringLiteral("stale");
    // The source has an empty number, so its rows may hold either an empty text or NULL, and the
    // condition accepts both. The next statement has the source number A1 and drops the IS NULL
    // alternative.
    EXPECT_EQ(KisteTauschDragFachSQL(Place(4, QString(), 1, kNullValue, kNullValue), Place(-1, kNullValue, kNullValue, kNullValue, kNullValue), &old),
              QStringLiteral("UPDATE bauteilkiste\nSET LagerNr=NULL,\n LagerPosX=NULL,\n LagerPosY=NULL,\n LagerPosZ=NULL,\n"
                             " Kiste_ID=NULL\nWHERE Kiste_ID = 4\n AND (LagerNr = :LagerNr2 OR LagerNr IS NULL)\n"
                             " AND LagerPosX=1\n AND LagerPosY IS NULL\n AND LagerPosZ IS NULL"));
    EXPECT_EQ(old, QStringLiteral(""));
    // Qt binds a null QString as SQL NULL, and LagerNr = NULL matches no row, so the text has to
    // be empty without being null.
    EXPECT_FALSE(old.isNull()) << "bound as the empty text";
    // Only the box changes, from 4 to 6, yet the number still uses two placeholders: both have to
    // be bound, even when they hold the same A1.
    EXPECT_EQ(KisteTauschDragFachSQL(Place(4, QStringLiteral("A1"), kNullValue, kNullValue, 2), Place(6, QStringLiteral("A1"), kNullValue, kNullValue, 2), &old),
              QStringLiteral("UPDATE bauteilkiste\nSET LagerNr= :LagerNr1 ,\n LagerPosX=NULL,\n LagerPosY=NULL,\n LagerPosZ=2,\n"
                             " Kiste_ID=6\nWHERE Kiste_ID = 4\n AND (LagerNr = :LagerNr2 )\n"
                             " AND LagerPosX IS NULL\n AND LagerPosY IS NULL\n AND LagerPosZ=2"));
    EXPECT_EQ(old, QStringLiteral("A1"));
    // a content row: an empty LagerNr is NULL, a null-flagged one with text keeps its text
    EXPECT_EQ(KisteTauschDragRowSQL(Place(3, QString(), 5, kNullValue, kNullValue), 42),
              QStringLiteral("UPDATE bauteilkiste\nSET LagerNr=NULL,\n LagerPosX=5,\n LagerPosY=NULL,\n LagerPosZ=NULL,\n"
                             " Kiste_ID=3\nWHERE ID = 42"));
}

TEST(BoxMove, ListStatements) {
    EXPECT_EQ(KisteTauschVariantsSQL(8), QStringLiteral("SELECT * FROM bauteilvariante WHERE Bauteil_ID = 8"));
    EXPECT_EQ(KisteTauschVariantStockSQL(9), QStringLiteral("SELECT * FROM bauteilkiste WHERE BauteilVariante_ID=9"));
    EXPECT_EQ(KisteTauschLagerNrSQL(4),
              QStringLiteral("SELECT DISTINCT LagerNr FROM bauteilkiste WHERE Kiste_ID = 4\nORDER BY LagerNr"));
    // Box 0 again includes the rows whose box is NULL. The OR needs no parentheses because nothing
    // else follows in the WHERE.
    EXPECT_EQ(KisteTauschLagerNrSQL(0), QStringLiteral("SELECT DISTINCT LagerNr FROM bauteilkiste WHERE Kiste_ID = 0 "
                                                       "OR Kiste_ID IS NULL\nORDER BY LagerNr"));
}

TEST(BoxMove, WhatADropTargetAccepts) {
    using A = KisteTauschArea;
    // Builds a state in which none of the refusing conditions holds, so that each case below
    // switches one or two fields and shows what they do to the answer.
    auto state = [](A target, A source) {
        KisteTauschDragState s;
        s.target = target;
        s.source = source;
        s.nodeUnderMouse = true;
        s.selectedIsCompartment = true;
        s.targetIsBox = true;
        s.inhaltEmpty = false;
        s.inhaltOpen = true;
        s.bauteilEmpty = false;
        return s;
    };
    struct Case {
        const char* what;
        KisteTauschDragState s;
        bool accepted;
    };
    std::vector<Case> cases;
    cases.push_back({"compartment onto another box", state(A::Tree, A::Tree), true});
    // The state is built anew before most cases so that no earlier change carries over.
    auto s = state(A::Tree, A::Tree);
    s.targetIsOwnBox = true;
    cases.push_back({"compartment onto its own box", s, false});
    s = state(A::Tree, A::Tree);
    s.targetIsBox = false;
    cases.push_back({"compartment onto a compartment", s, false});
    s = state(A::Tree, A::Tree);
    s.selectedIsCompartment = false;
    cases.push_back({"a box dragged", s, false});
    s = state(A::Tree, A::Inhalt);
    s.targetIsBox = false;
    cases.push_back({"content rows onto a compartment", s, true});
    // Builds on the case before on purpose: the node is now the only difference from an accepted
    // drop.
    s.nodeUnderMouse = false;
    cases.push_back({"content rows onto no node", s, false});
    s = state(A::Tree, A::Inhalt);
    s.inhaltEmpty = true;
    cases.push_back({"empty content onto a node", s, false});
    s = state(A::Tree, A::Bauteil);
    s.targetIsBox = false;
    cases.push_back({"part rows onto a node", s, true});
    s.bauteilEmpty = true;
    cases.push_back({"empty part list onto a node", s, false});
    // The content list takes part rows only while it is open, which the next case shows by closing
    // it.
    cases.push_back({"part rows onto the content", state(A::Inhalt, A::Bauteil), true});
    s = state(A::Inhalt, A::Bauteil);
    s.inhaltOpen = false;
    cases.push_back({"part rows onto a closed content list", s, false});
    cases.push_back({"content onto the content", state(A::Inhalt, A::Inhalt), false});
    cases.push_back({"content onto the part list", state(A::Bauteil, A::Inhalt), true});
    s = state(A::Bauteil, A::Inhalt);
    s.inhaltEmpty = true;
    cases.push_back({"empty content onto the part list", s, false});
    cases.push_back({"tree onto the part list", state(A::Bauteil, A::Tree), false});
    cases.push_back({"another program's data", state(A::Tree, A::None), false});
    // Each target gets a source area that an earlier case shows being accepted, so read-only alone
    // causes the refusal.
    for (A target : {A::Tree, A::Inhalt, A::Bauteil}) {
        s = state(target, target == A::Bauteil ? A::Inhalt : A::Bauteil);
        s.readOnly = true;
        cases.push_back({"read-only", s, false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KisteTauschAccepts(c.s), c.accepted);
    }
}

// Each call replaces all three positions: an empty field sets the null flag, other text clears it,
// and text that is no number reads as 0. X therefore goes from 1 to missing and then, with "-", to
// a set 0.
TEST(BoxMove, PlaceDialogFieldsToThePlace) {
    TKisteFach f = Place(4, QStringLiteral("A1"), 1, 2, 3);
    ReadFachPositions(f, QString(), QStringLiteral("7"), QStringLiteral("-2"));
    EXPECT_TRUE(f.LagerPosXNull);
    EXPECT_FALSE(f.LagerPosYNull);
    EXPECT_EQ(f.LagerPosY, 7);
    EXPECT_EQ(f.LagerPosZ, -2);
    ReadFachPositions(f, QStringLiteral("-"), QStringLiteral("0"), QString());
    EXPECT_FALSE(f.LagerPosXNull) << "typed text that is no number counts as set";
    EXPECT_EQ(f.LagerPosX, 0);
    EXPECT_TRUE(f.LagerPosZNull);
    // The text is trimmed before it is tested, so blanks alone mean no compartment number, and "
    // B2 " is stored as B2.
    ReadFachLagerNr(f, QStringLiteral("   "));
    EXPECT_TRUE(f.LagerNrNull);
    EXPECT_EQ(f.LagerNr, QString());
    ReadFachLagerNr(f, QStringLiteral(" B2 "));
    EXPECT_FALSE(f.LagerNrNull);
    EXPECT_EQ(f.LagerNr, QStringLiteral("B2"));
    EXPECT_EQ(f.Kiste_ID, 4) << "the box is not the fields'";
}

}  // namespace
