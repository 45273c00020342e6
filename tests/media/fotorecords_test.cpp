// Picture records on an SQLite file with the program's schema: the owner look-ups, copying
// a picture set, and the scale of a picture.
#include "media/fotorecords.h"

#include <gtest/gtest.h>

#include "../parts/bauteil_fixture.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "media/bildlist.h"

using namespace vorak;

namespace {

// Each test gets its own copy of the schema with owner rows but no foto row, so the look-ups must
// answer from the Foto_ID columns alone. Every Foto_ID given here is a different number, which
// makes a value read from the wrong row or table show up in the result.
class FotoRecords : public ::testing::Test {
protected:
    void SetUp() override {
        test::OpenPartsSchemaCopy(conn, dir);
        // The rows form the chains that the look-ups follow: variant 10 points to package 7 and so
        // to picture 77, stock row 100 to box 1 and picture 90, and contact 4 has no picture but
        // belongs to address 3 with picture 33. Version 21 has a picture 41 of its own, so the
        // expected 40 can only come from main row 20.
        for (const char* sql : {
                 "INSERT INTO tree_typ (ID, Bezeichnung, Foto_ID) VALUES (1, 'Transistor', 71), (2, 'Diode', 72)",
                 "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung, Foto_ID) VALUES (1, 1, 'BC547', 70), (2, 1, 'BC548', NULL)",
                 "INSERT INTO gehause (ID, Bezeichnung, Foto_ID) VALUES (7, 'TO-92', 77)",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Art, Bezeichnung, Gehause_ID, Foto_ID) VALUES "
                 "(10, 1, 0, 0, 0, 'BC547B', 7, 60), (11, 1, 0, 0, 0, 'BC547C', NULL, NULL)",
                 "INSERT INTO kiste (ID, Bezeichnung, Status, Foto_ID) VALUES (1, 'Box 4', 0, 90)",
                 "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Status, Kiste_ID, Menge) VALUES (100, 1, 10, 0, 1, 1)",
                 "INSERT INTO adr (ID, ID_ID, Bezeichnung, Foto_ID) VALUES (3, NULL, 'Farnell', 33), (4, 3, 'Herr X', NULL), "
                 "(5, 3, 'Frau Y', 35)",
                 "INSERT INTO projekt (ID, Bezeichnung, Foto_ID, ID_ID_Version) VALUES (20, 'Board', 40, NULL), (21, 'Board v2', 41, 20)",
                 "INSERT INTO doku (ID, Bezeichnung, Foto_ID) VALUES (30, 'Manual', 50)",
             })
            conn.ExecSQL(QString::fromUtf8(sql));
    }
    int count(const QString& sql) {
        TZReadOnlyQuery q;
        q.SetConnection(&conn);
        q.SQL().SetText(sql);
        q.Open();
        return q.Fields(0)->AsInteger();
    }
    // A null head makes the row the head of a set, a number makes it a member of that picture. The
    // GUID is derived from the ID, {G-8} for 8, so a copy that took it over can be told from one
    // with a new GUID.
    void addPicture(int id, const QVariant& head, const QByteArray& bytes, const char* name) {
        conn.ExecSQL(QStringLiteral("INSERT INTO foto (ID, ID_ID, BildTyp, Bild, BildDatei, PosX0, PosY0, PosXFak, PosYFak, PosTop, "
                                    "Bezeichnung, IDGUID, AendDatum) VALUES (:ID, :H, 'PNG', :B, :D, 3, 4, 0.5, 0.25, 1, :N, :G, "
                                    "'2026-01-02 03:04:05')"),
                     {{"ID", id}, {"H", head}, {"B", bytes}, {"D", QStringLiteral("($F)/p%1.png").arg(id)},
                      {"N", QString::fromUtf8(name)}, {"G", QStringLiteral("{G-%1}").arg(id)}});
    }
    // Declared before the connection: members are destroyed in reverse order, so the connection
    // goes before the directory.
    test::TempDir dir;
    TZConnection conn{"fotorecords"};
};

}  // namespace

TEST_F(FotoRecords, OwnerLookups) {
    struct Case {
        const char* what;
        std::function<qint64()> call;
        qint64 expected;
        int statements;  // -1: not counted
    };
    // Two statements stand for a look-up that goes on to a second row, one for an answer or a dead
    // end at the first, none for an ID of 0. Variant 11 stops after one because it has no package
    // to follow.
    const Case cases[] = {
        {"part", [&] { return TBildList::GetBauteilFotoID(conn, 1); }, 70, 1},
        {"part 0: no statement", [&] { return TBildList::GetBauteilFotoID(conn, 0); }, 0, 0},
        {"missing part", [&] { return TBildList::GetBauteilFotoID(conn, 99); }, 0, 1},
        {"part with NULL", [&] { return TBildList::GetBauteilFotoID(conn, 2); }, 0, 1},
        {"variant", [&] { return TBildList::GetBVarianteFotoID(conn, 10); }, 60, 1},
        {"variant's package", [&] { return TBildList::GetGehauseFotoID(conn, 10); }, 77, 2},
        {"variant without package", [&] { return TBildList::GetGehauseFotoID(conn, 11); }, 0, 1},
        {"box", [&] { return TBildList::GetKisteFotoID(conn, 1); }, 90, 1},
        {"stock row's box", [&] { return TBildList::GetBKisteFotoID(conn, 100); }, 90, 2},
        {"project", [&] { return TBildList::GetProjektFotoID(conn, 20); }, 40, 1},
        {"project version: the main row's", [&] { return TBildList::GetProjektFotoID(conn, 21); }, 40, 2},
        {"document", [&] { return TBildList::GetDokuFotoID(conn, 30); }, 50, 1},
        {"type of the part", [&] { return TBildList::GetBauteilTypFotoID(conn, 1); }, 71, 2},
        {"given type: no part read", [&] { return TBildList::GetBauteilTypFotoID(conn, 1, 2); }, 72, 1},
        {"neither part nor type", [&] { return TBildList::GetBauteilTypFotoID(conn, 0, 0); }, 0, 0},
        {"address", [&] { return TBildList::GetAdrFotoID(conn, 3); }, 33, 1},
        {"contact without picture: its address's", [&] { return TBildList::GetAdrFotoID(conn, 4); }, 33, 2},
        {"contact with picture", [&] { return TBildList::GetAdrFotoID(conn, 5); }, 35, 1},
        {"address 0", [&] { return TBildList::GetAdrFotoID(conn, 0); }, 0, 0},
    };
    for (const Case& c : cases) {
        QStringList seen;  // the queries (the column look-up of a table's first use aside)
        // The listener holds a reference to this round's list, so it has to be removed before the
        // round ends; left registered it would write into a destroyed list.
        const int id = conn.AddStatementListener([&](const QString& sql, StatementKind) {
            if (sql.startsWith(QLatin1String("SELECT"))) seen << sql;
        });
        const qint64 got = c.call();
        conn.RemoveStatementListener(id);
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_EQ(seen.size(), c.statements) << c.what << ": " << seen.join(" / ").toStdString();
        // the ID is bound, never part of the text
        for (const QString& s : seen) EXPECT_FALSE(s.contains(QLatin1String("=1")) || s.contains(QLatin1String("=2"))) << s.toStdString();
    }
    // a given type never reads the part
    QStringList seen;
    // This listener records statements of every kind, not just SELECT. The column look-up doesn't
    // disturb the count of 1 because the table has already been used in the cases above.
    const int id = conn.AddStatementListener([&](const QString& sql, StatementKind) { seen << sql; });
    TBildList::GetBauteilTypFotoID(conn, 1, 2);
    conn.RemoveStatementListener(id);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_FALSE(seen[0].contains(QLatin1String("bauteil"), Qt::CaseInsensitive)) << seen[0].toStdString();
}

TEST_F(FotoRecords, CopyOfASetMakesANewSetHeadFirst) {
    test::FakeClock clock;
    // the member 5 has a lower ID than its head 8: the copy still starts with the head
    addPicture(8, QVariant(), "head-bytes", "Kopf");
    addPicture(5, 8, "member-a", "A");
    addPicture(9, 8, "member-b", "B");
    const qint64 head = FotoCopy(conn, 8, true);
    // IDs up to 9 are taken, so a head above 9 is a new row, and the query further down can pick
    // out the copies with ID > 9.
    ASSERT_GT(head, 9);
    EXPECT_EQ(count("SELECT COUNT(*) FROM foto"), 6);
    TZReadOnlyQuery q;
    q.SetConnection(&conn);
    // The copies are read in ID order, where the head's copy must come first, followed by those of
    // members 5 and 9. Copying in plain ID order would put member 5 in front.
    q.SQL().SetText(QStringLiteral("SELECT * FROM foto WHERE ID > 9 ORDER BY ID"));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 3);
    const char* bytes[] = {"head-bytes", "member-a", "member-b"};
    const char* names[] = {"Kopf", "A", "B"};
    int i = 0;
    for (q.First(); !q.Eof(); q.Next(), ++i) {
        const qint64 id = q.FieldByName("ID")->AsLargeInt();
        EXPECT_EQ(q.FieldByName("Bild")->AsBytes(), QByteArray(bytes[i])) << i;
        EXPECT_EQ(q.FieldByName("Bezeichnung")->AsString(), names[i]) << i;
        EXPECT_EQ(q.FieldByName("BildTyp")->AsString(), "PNG");
        EXPECT_TRUE(q.FieldByName("BildDatei")->AsString().startsWith("($F)/p"));
        EXPECT_EQ(q.FieldByName("PosX0")->AsInteger(), 3);
        EXPECT_EQ(q.FieldByName("PosY0")->AsInteger(), 4);
        EXPECT_DOUBLE_EQ(q.FieldByName("PosXFak")->AsFloat(), 0.5);
        EXPECT_DOUBLE_EQ(q.FieldByName("PosYFak")->AsFloat(), 0.25);
        EXPECT_EQ(q.FieldByName("PosTop")->AsInteger(), 1);
        EXPECT_FALSE(q.FieldByName("IDGUID")->AsString().startsWith("{G-")) << i;
        EXPECT_FALSE(q.FieldByName("IDGUID")->IsNull());
        EXPECT_EQ(q.FieldByName("AendDatum")->AsDateTime(), clock.now());
        if (i == 0) {
            EXPECT_EQ(id, head);
            EXPECT_TRUE(q.FieldByName("ID_ID")->IsNull());
        } else {
            // Members of the copy hang on the new head; a value of 8 here would have added them to
            // the source set.
            EXPECT_EQ(q.FieldByName("ID_ID")->AsLargeInt(), head);
        }
    }
    // without the set only the row itself
    const qint64 single = FotoCopy(conn, 8, false);
    EXPECT_GT(single, head);
    EXPECT_EQ(count("SELECT COUNT(*) FROM foto"), 7);
}

TEST_F(FotoRecords, CopyOfNothingTouchesNothing) {
    int statements = 0;
    const int id = conn.AddStatementListener([&](const QString&, StatementKind) { ++statements; });
    EXPECT_EQ(FotoCopy(conn, 0, true), 0);
    EXPECT_EQ(statements, 0);
    conn.RemoveStatementListener(id);
    EXPECT_EQ(FotoCopy(conn, 404, true), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM foto"), 0);
}

TEST_F(FotoRecords, AFailingInsertLeavesNoNewRowAndReachesTheCaller) {
    addPicture(8, QVariant(), "h", "Kopf");
    addPicture(9, 8, "a", "A");
    addPicture(10, 8, "b", "B");
    // the third insert of the copy fails
    conn.ExecSQL(QStringLiteral("CREATE TRIGGER foto_full BEFORE INSERT ON foto WHEN (SELECT COUNT(*) FROM foto) >= 5 "
                                "BEGIN SELECT RAISE(ABORT, 'foto full'); END"));
    // The trigger sees 3 rows at the first insert, 4 at the second and 5 at the third, which it
    // aborts. Two copies are in the table by then, so the count of 3 below shows that they were
    // rolled back, and the last check that the copy ended the transaction it had opened.
    EXPECT_ANY_THROW(FotoCopy(conn, 8, true));
    EXPECT_EQ(count("SELECT COUNT(*) FROM foto"), 3);
    EXPECT_FALSE(conn.InTransaction());
}

TEST_F(FotoRecords, ACopyInsideTheCallersTransactionJoinsIt) {
    addPicture(8, QVariant(), "h", "Kopf");
    conn.StartTransaction();
    // The copy must neither commit nor roll back a transaction it didn't start. Had it committed,
    // the caller's Rollback would leave 2 rows instead of 1.
    EXPECT_GT(FotoCopy(conn, 8, true), 8);
    EXPECT_TRUE(conn.InTransaction());
    conn.Rollback();
    EXPECT_EQ(count("SELECT COUNT(*) FROM foto"), 1);
}

TEST(FotoScale, ValidityAndConversion) {
    const TFotoScaleColumns good{100, 50, 0.1, 0.2, 1};
    struct Case {
        const char* what;
        TFotoScaleColumns columns;
        bool scaled;
    };
    // The limits are inclusive for a picture of 200 by 100: X0 = 200 and Y0 = 0 pass, X0 = 201 and
    // Y0 = 101 don't. One bad column is enough to make the whole scale invalid.
    const Case cases[] = {
        {"valid", good, true},
        {"origin on the edges", {200, 0, 0.1, 0.2, 0}, true},
        {"a NULL column", {100, QVariant(), 0.1, 0.2, 1}, false},
        {"factor 0", {100, 50, 0.0, 0.2, 1}, false},
        {"side -1", {100, 50, 0.1, 0.2, -1}, false},
        {"origin right of the picture", {201, 50, 0.1, 0.2, 1}, false},
        {"origin below the picture", {100, 101, 0.1, 0.2, 1}, false},
        {"negative origin", {-1, 50, 0.1, 0.2, 1}, false},
    };
    for (const Case& c : cases) {
        const TFotoScale s = ScaleOf(c.columns, 200, 100);
        EXPECT_EQ(s.Scaled(), c.scaled) << c.what;
        if (!c.scaled) {
            // An invalid set gives the default value as a whole, with none of its usable columns
            // left over.
            EXPECT_EQ(s, TFotoScale{}) << c.what;
        }
    }
    // X is (150 - 100) * 0.1 = 5.0. Y is (50 - 30) * 0.2 = 4.0, turned round because pixel rows
    // count downwards. QPointF compares with a tolerance, so rounding in the products does no
    // harm.
    const TFotoScale s = ScaleOf(good, 200, 100);
    // X grows to the right, Y upwards
    EXPECT_EQ(s.PxToMm(150, 30), QPointF(5.0, 4.0));
    EXPECT_EQ(s.MmToPx(5.0, 4.0), QPointF(150, 30));
    EXPECT_EQ(s.PxToMm(100, 50), QPointF(0, 0));
}

TEST(BildListDisplay, RequestsPassOnUntilEitherSideIsGone) {
    TBildList page(QStringLiteral("BildBauteil"));
    {
        // page keeps a link to a strip it doesn't own, which is destroyed at the end of this block
        // while page lives on.
        auto shown = std::make_unique<TBildList>(QStringLiteral("shown"));
        page.SetDisplay(shown.get());
        page.SetFotoID(true, 5, 0, 0, 6, 0, 0, QStringLiteral("/p"));
        page.SetPosBauteil(1, 2, 3, 0);
        EXPECT_EQ(shown->FotoID, 5);
        EXPECT_EQ(shown->FotoID2, 6);
        EXPECT_TRUE(shown->ReadOnly);
        EXPECT_EQ(shown->Dir, "/p");
        EXPECT_EQ(shown->Position, (TBildList::Mark{2, 3, 0}));
    }
    // the displaying strip went first: the page's strip goes on recording
    EXPECT_EQ(page.Display(), nullptr);
    // If the link were still set, this call would go to a destroyed object; now it only changes
    // page itself.
    page.SetFotoID(false, 7, 0, 0, 0, 0, 0);
    EXPECT_EQ(page.FotoID, 7);
    auto shown = std::make_unique<TBildList>();
    {
        // The opposite order: the feeding strip dies first, and the displaying one must have
        // dropped its link to it before Clear runs.
        TBildList shortLived;
        shortLived.SetDisplay(shown.get());
    }
    shown->Clear();  // no feeder left behind
    EXPECT_EQ(shown->FotoID, 0);
}
