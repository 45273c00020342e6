// The side-grid class over an SQLite file: opening on the master's variant, keeping the
// row, what a row shows, and the refresh after a booking. Also the variant list of a part
// and the picture and distributor look-ups the parts page uses.
#include "parts/sidegrid.h"

#include <gtest/gtest.h>

#include "bauteil_fixture.h"
#include "parts/webshop.h"

using namespace vorak;

namespace {

// Each test gets its own copy of the schema with one part and three variants. Variants 10 and 11
// share the related group 5, and 12 has none. Stock rows 100 and 101 belong to variant 10, row 110
// to variant 11. The Foto_ID values all differ, so a wrong look-up shows at once which table it
// read.
class SideGrid : public ::testing::Test {
protected:
    void SetUp() override {
        test::OpenPartsSchemaCopy(conn, dir);
        for (const char* sql : {
                 "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung, Foto_ID) VALUES (1, 1, 'BC547', 70)",
                 "INSERT INTO tree_typ (ID, Bezeichnung, Foto_ID) VALUES (1, 'Transistor', 71)",
                 "INSERT INTO gehause (ID, Bezeichnung, Foto_ID) VALUES (7, 'TO-92', 77)",
                 "INSERT INTO bauteilverwandt (ID, Bezeichnung) VALUES (5, 'BC547x')",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Art, Bezeichnung, ArtikelNr, BauteilVerwandt_ID, Gehause_ID, Foto_ID) VALUES "
                 "(10, 1, 0, 0, 0, 'BC547B', 'bc547b', 5, 7, 60), (11, 1, 0, 0, 0, 'BC547C', 'Q2', 5, NULL, NULL),"
                 " (12, 1, 0, 0, 1, 'Bestücken', NULL, NULL, NULL, NULL)",
                 "INSERT INTO kiste (ID, Bezeichnung, Status, Foto_ID) VALUES (1, 'Box 4', 0, 90), (2, 'Regal 1', 0, NULL)",
                 "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Status, Kiste_ID, Menge, Lagernr, LagerPosX, LagerPosY, Foto_ID) VALUES "
                 "(100, 1, 10, 0, 1, 10, 'A3', 2, 5, 80), (101, 1, 10, 0, 2, 1, NULL, 2, 0, NULL), (110, 1, 11, 0, 1, 4, NULL, 4, 2, NULL)",
                 "INSERT INTO adr (ID, ID_ID, Bezeichnung, Foto_ID) VALUES (3, NULL, 'Farnell', 33), (4, 3, 'Herr X', NULL)",
                 "INSERT INTO param (ID, ParNr, ParName, ValText, ValInt) VALUES (9001, 40, 'Farnell', 'de' || char(9) || 'fk', 3), (9002, 40, 'Mouser', 'DE' || char(9) || 'EUR' || char(9) || 'mk', 8), (9003, 42, NULL, 'id|secret', 9)",
             })
            conn.ExecSQL(QString::fromUtf8(sql));
    }
    // The directory is declared before the connection, so it is destroyed after it and the
    // database file is no longer open when it goes.
    test::TempDir dir;
    TZConnection conn{"sidegrid"};
};

TEST_F(SideGrid, OpensOnTheMasterVariantAndClosesBelowOne) {
    // The data source is named after the query, with "ds" in place of the leading "q".
    TSideGrid g(vorak::SideGrid::BVar, "qLagerBVar", &conn);
    EXPECT_EQ(g.Source.objectName(), "dsLagerBVar");
    qint64 master = 11;
    // The lambda reads the local variable by reference, so assigning to master below moves the
    // grid's master without setting the callback again.
    g.Master = [&] { return SideGridMaster{master, false}; };
    QString hint = "?";
    g.OnLocationText = [&](const QString& t) { hint = t; };
    g.SetVID(999, true);  // the value only opens; the variant is the master's
    ASSERT_TRUE(g.Query.Active());
    EXPECT_EQ(g.Query.RecordCount(), 3);  // BC547C and its related BC547B
    master = 10;
    // With the flag false the related variants stay out, which leaves the two rows of variant 10.
    g.SetVID(10, false);
    EXPECT_EQ(g.Query.RecordCount(), 2);
    // Moving to a row is enough to update the location text and the strip; no further call is
    // needed.
    ASSERT_TRUE(g.Query.Locate("ID", 100));
    // The text joins box, Lagernr and the X and Y position with colons. Row 101 has no Lagernr, so
    // that part is left out together with its colon.
    EXPECT_EQ(hint, "Box 4:A3:2:5");
    EXPECT_EQ(g.Strip.FotoID, 80);
    EXPECT_EQ(g.Strip.FotoID2, 90);  // the box's picture
    ASSERT_TRUE(g.Strip.Position);
    // The mark counts from zero while the table counts from one: X 2 and Y 5 become 1 and 4.
    EXPECT_EQ(*g.Strip.Position, (TBildList::Mark{1, 4, 0}));
    ASSERT_TRUE(g.Query.Locate("ID", 101));
    EXPECT_EQ(hint, "Regal 1:2:0");
    EXPECT_FALSE(g.Strip.Position);  // Y 0: no mark
    EXPECT_EQ(g.LastShownID, 101);

    // reopening keeps the row; closing clears the strip and stays closed
    g.SetVID(10, false);
    EXPECT_EQ(g.Query.FieldByName("ID")->AsInteger(), 101);
    // An ID below one closes the query. The row shown last moves to ClosedRowID, from which the
    // next open finds it again, while LastShownID goes back to -1.
    g.SetVID(0, false);
    EXPECT_FALSE(g.Query.Active());
    EXPECT_EQ(g.Strip.FotoID, 0);
    EXPECT_EQ(g.LastShownID, -1);
    EXPECT_EQ(g.ClosedRowID, 101);
}

// Each open should show one row only. For variant 10 the first row is 100, so an open that showed
// it before moving on to 101 would look up two boxes.
TEST_F(SideGrid, AnOpenLooksUpThePictureOfItsRowOnce) {
    // variant to open on, row shown before the close (0: none), row shown after the open
    struct Case {
        const char* what;
        qint64 variant;
        int before;
        int shown;
    };
    const Case cases[] = {
        {"the row shown before is found again", 10, 101, 101},
        {"a variant with one stock row, shown before", 11, 110, 110},
        {"the row shown before is gone: the first row", 11, 100, 110},
        {"nothing shown before", 10, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSideGrid g(vorak::SideGrid::BVar, "qLagerBVar", &conn);
        qint64 master = c.variant;
        g.Master = [&] { return SideGridMaster{master, false}; };
        // Stands in for an earlier close. Row 100 belongs to variant 10, so opening variant 11
        // cannot find it and lands on 110.
        g.ClosedRowID = c.before;
        QStringList lookups;
        const int listener = conn.AddStatementListener([&](const QString& s, StatementKind k) {
            // The listener is told about other kinds of statement too; only real ones that read
            // the box table are counted.
            if (k == StatementKind::Statement && s.contains("FROM kiste WHERE ID=")) lookups << s;
        });
        g.SetVID(c.variant, false);
        // The listener holds a reference to lookups, which ends with this pass of the loop, while
        // the connection lives on.
        conn.RemoveStatementListener(listener);
        EXPECT_EQ(g.Query.FieldByName("ID")->AsInteger(), c.shown);
        EXPECT_EQ(g.LastShownID, c.shown);
        // the picture of the shown stock row's box is looked up once (its ID is bound)
        EXPECT_EQ(lookups.size(), 1) << lookups.join('\n').toStdString();
    }
}

// The variant passed to RefreshQLager selects the sets to reload: 0 reloads none, -1 each one
// given, and another value those whose current row has that variant. A null entry stands for a
// grid that is not there and is skipped.
TEST_F(SideGrid, RefreshQLagerOnlyTheSetsShowingTheVariant) {
    TSideGrid bestell(vorak::SideGrid::Bestell, "qLagerBestell", &conn);
    TSideGrid bvar(vorak::SideGrid::BVar, "qLagerBVar", &conn);
    bestell.Master = [] { return SideGridMaster{11, false}; };
    bvar.Master = [] { return SideGridMaster{10, false}; };
    bestell.SetVID(11);
    bvar.SetVID(10, true);
    ASSERT_TRUE(bvar.Query.Locate("ID", 101));
    // Written past the open queries, so they go on showing the old quantities (4 and 1) until they
    // are refreshed. A changed value therefore proves a refresh.
    conn.ExecSQL("UPDATE bauteilkiste SET Menge = 50");
    auto menge = [](TSideGrid& g) { return g.Query.FieldByName("Menge")->AsFloat(); };
    RefreshQLager(0, {&bestell, nullptr, nullptr, &bvar});
    EXPECT_EQ(menge(bvar), 1);
    RefreshQLager(11, {&bestell, nullptr, nullptr, &bvar});  // bvar's current row is variant 10
    // The current row of this set is 110, which belongs to variant 11.
    EXPECT_EQ(menge(bestell), 50);
    EXPECT_EQ(menge(bvar), 1);
    RefreshQLager(-1, {&bestell, nullptr, nullptr, &bvar});
    EXPECT_EQ(menge(bvar), 50);
    EXPECT_EQ(bvar.Query.FieldByName("ID")->AsInteger(), 101);  // same row after the refresh
}

// An entry is the name, the article number if the name does not already contain it, and the
// housing, joined by " / ". The comparison ignores case: "bc547b" is left out after "BC547B", but
// "Q2" is shown. Empty pieces leave no separator behind.
TEST_F(SideGrid, VariantListOfAPart) {
    const TLagerCaseList list = ReadLagerCase(conn, 1);
    ASSERT_EQ(list.size(), 3);  // the empty entry, then kind 1 left out
    EXPECT_EQ(list.at(0), (QPair<QString, int>(QString(), 0)));
    EXPECT_EQ(list.at(1), (QPair<QString, int>("BC547B / TO-92", 10)));  // article number already in the name
    EXPECT_EQ(list.at(2), (QPair<QString, int>("BC547C / Q2", 11)));
    EXPECT_EQ(LagerCaseTextOf(conn, list, 11, false), "BC547C / Q2");
    // The variant is missing from this list. With the last argument true its text is read from the
    // database, with false the answer is empty.
    EXPECT_EQ(LagerCaseTextOf(conn, {{QString(), 0}}, 11, true), "BC547C / Q2");  // built for the one variant
    EXPECT_EQ(LagerCaseTextOf(conn, {{QString(), 0}}, 11, false), QString());
    // Without a name the article number moves to the front.
    EXPECT_EQ(LagerCaseEntryText("", "X1", 3, "SOT"), "X1 / SOT");
    EXPECT_EQ(qBLagerGehause_IDGetText(7, {{"TO-92", 7}}), "TO-92");
    // The housing text comes from the list alone; an ID not in it gives an empty text.
    EXPECT_EQ(qBLagerGehause_IDGetText(8, {{"TO-92", 7}}), QString());
}

TEST_F(SideGrid, PictureAndDistributorLookups) {
    // The picture is that of the box, not of the stock row itself (80). Row 101 lies in box 2,
    // which has none, so the answer is 0.
    EXPECT_EQ(TBildList::GetBKisteFotoID(conn, 100), 90);
    EXPECT_EQ(TBildList::GetBKisteFotoID(conn, 101), 0);
    EXPECT_EQ(TBildList::GetBVarianteFotoID(conn, 10), 60);
    // Goes from the variant to its housing 7 and on to picture 77. Variant 11 has no housing and
    // gives 0.
    EXPECT_EQ(TBildList::GetGehauseFotoID(conn, 10), 77);
    EXPECT_EQ(TBildList::GetGehauseFotoID(conn, 11), 0);
    EXPECT_EQ(TBildList::GetBauteilFotoID(conn, 1), 70);
    EXPECT_EQ(TBildList::GetBauteilTypFotoID(conn, 1), 71);
    EXPECT_EQ(TBildList::GetAdrFotoID(conn, 4), 33);  // the contact's company
    EXPECT_EQ(TBildList::GetAdrFotoID(conn, 0), 0);

    // The shop IDs are kept outside the fixture and outlive a test, so they are cleared before and
    // after.
    ResetWebshop();
    InitWebshop(conn);
    // This is a copy: it keeps 3, 8 and 9 for the button checks below, even after the second
    // InitWebshop changes the Digi-Key ID.
    const WebshopIds ids = CurrentWebshopIds();
    EXPECT_EQ(ids.farnell, 3);
    EXPECT_EQ(ids.mouser, 8);
    EXPECT_EQ(ids.digikey, 9);
    conn.ExecSQL("UPDATE param SET ValInt = 99");
    InitWebshop(conn);
    EXPECT_EQ(CurrentWebshopIds().farnell, 3);   // loaded while its key was empty only
    EXPECT_EQ(CurrentWebshopIds().digikey, 99);  // the Digi-Key row on every call
    // The button needs the enabling flag, an order number and a supplier that is one of the known
    // shops. Supplier 8 is one, 4 is not.
    EXPECT_TRUE(WebshopButtonEnabled(true, "123", 8, ids));
    EXPECT_FALSE(WebshopButtonEnabled(true, "", 8, ids));
    EXPECT_FALSE(WebshopButtonEnabled(true, "123", 4, ids));
    EXPECT_FALSE(WebshopButtonEnabled(false, "123", 3, ids));
    ResetWebshop();
}

TEST(PartsPageTexts, MovementReferences) {
    EXPECT_EQ(qBBewBestellen_IDGetText(5), "Ja");
    EXPECT_EQ(qBBewBestellen_IDGetText(QVariant()), QString());
    // The project column stays empty when the second argument is set, and shows "Ja" only for a
    // project without it.
    EXPECT_EQ(qBBewProjekt_IDGetText(7, 5), QString());
    EXPECT_EQ(qBBewProjekt_IDGetText(7, 0), "Ja");
    EXPECT_EQ(qBBewProjekt_IDGetText(0, 0), QString());
}

}  // namespace
