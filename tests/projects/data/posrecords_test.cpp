// Position records: the defaults of a new position, the version copy of a stamped row in
// the post's transaction, the version-view guard, the delete that keeps what versions
// still show, the assembly-variant split and the status table.
#include <gtest/gtest.h>

#include "../../database/schema_testdb.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/queryfactory.h"
#include "media/fotorecords.h"
#include "projects/data/posrecords.h"
#include "projects/data/RecordKind.h"
#include "testutil.h"

using namespace vorak;

namespace {

// The scratch database gets only these tables. A statement under test that touches another table
// fails, so code that begins to use one needs it added here.
const QStringList kPosRecordTables = {QStringLiteral("projektpos"), QStringLiteral("historie"), QStringLiteral("kostenpos"),
                             QStringLiteral("foto"), QStringLiteral("bauteilvariante"), QStringLiteral("gehause"),
                             QStringLiteral("bauteiladr")};

// Project 102 with version 1: P1 (11, stamped, picture 50), P2 (12, unstamped, picture 51
// with a second picture 52), P3 (13, unstamped) with its stamped copy 14; history and cost lines point at P1..P3.
class PPosVersionCopy : public ::testing::TestWithParam<const char*> {
protected:
    // The order matters: DataBaseTypeIndex is a global, so it is saved and set to the engine under
    // test before the tables are created and the list is opened. The rows are inserted before
    // Open, so the list shows them without a reload.
    void SetUp() override {
        SCHEMA_SCRATCH_ENGINE(db, GetParam(), tmp, "posrecords.db");
        conn = db->conn.get();
        savedType = DataBaseTypeIndex;
        DataBaseTypeIndex = db->type;
        test::createTables(*db, kPosRecordTables);
        // The numbers are chosen so that rows can be told apart: copy 14 has quantity 4 while its
        // base row 13 has 3. A test that sees 4 on the copy knows it was left alone.
        const char* const rows[] = {
            "INSERT INTO projektpos (ID, IDGUID, Projekt_ID, ProjektVersion_ID, Foto_ID, Bezeichnung, Menge, EPreis, Status, "
            "Art, BauteilVariante_ID) VALUES (11, '{P1}', 102, 1, 50, 'P1', 1, 0.5, 1, 0, 21)",
            "INSERT INTO projektpos (ID, IDGUID, Projekt_ID, Foto_ID, Bezeichnung, Menge) VALUES (12, '{P2}', 102, 51, 'P2', 2)",
            "INSERT INTO projektpos (ID, IDGUID, Projekt_ID, Bezeichnung, Menge) VALUES (13, '{P3}', 102, 'P3', 3)",
            "INSERT INTO projektpos (ID, IDGUID, Projekt_ID, ID_ID_Version, ProjektVersion_ID, Bezeichnung, Menge) "
            "VALUES (14, '{P3C}', 102, 13, 1, 'P3', 4)",
            "INSERT INTO foto (ID, ID_ID, BildTyp) VALUES (50, 0, 'jpg')",
            "INSERT INTO foto (ID, ID_ID, BildTyp) VALUES (51, 0, 'jpg')",
            "INSERT INTO foto (ID, ID_ID, BildTyp) VALUES (52, 51, 'jpg')",
            "INSERT INTO historie (ID, ProjektPos_ID, Bezeichnung) VALUES (1, 11, 'H')",
            "INSERT INTO historie (ID, ProjektPos_ID, Bezeichnung) VALUES (2, 12, 'H')",
            "INSERT INTO historie (ID, ProjektPos_ID, Bezeichnung) VALUES (3, 13, 'H')",
            "INSERT INTO kostenpos (ID, Kosten_ID, ProjektPos_ID, Bezeichnung) VALUES (1, 1, 11, 'K')",
            "INSERT INTO kostenpos (ID, Kosten_ID, ProjektPos_ID, Bezeichnung) VALUES (2, 1, 12, 'K')",
            "INSERT INTO kostenpos (ID, Kosten_ID, ProjektPos_ID, Bezeichnung) VALUES (3, 1, 13, 'K')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Art) VALUES (21, 411, 1)",
        };
        for (const char* r : rows) conn->ExecSQL(QString::fromUtf8(r));
        // A fake picture copy that writes nothing to the database. It notes the call as id/withSet
        // and returns 900 plus the number of calls so far, so the first copy gets picture 901 and
        // the second 902. The returned number thus shows how often it was called.
        fotoCopy = [this](qint64 id, bool withSet) {
            fotoCalls << QStringLiteral("%1/%2").arg(id).arg(withSet);
            return qint64(900 + fotoCalls.size());
        };
        list.SetConnection(conn);
        list.SetUpdateTable(QStringLiteral("projektpos"));
        // Copies carry the ID of their base row in ID_ID_Version, so this filter leaves only base
        // rows in the list. Locate can find 11, 12 and 13, but not copy 14.
        list.SQL().SetText(QStringLiteral("SELECT * FROM projektpos WHERE ID_ID_Version IS NULL ORDER BY ID"));
        // The handler reads versionView and fotoCopy from the fixture at each post, so a test may
        // change either one after SetUp.
        list.BeforePost = [this](TDataSet& ds) {
            if (versionView) {
                // Only edits are guarded. Throwing here stops the post before anything is written
                // and leaves the dataset in edit state.
                if (ds.State() == TDataSetState::Edit && !PositionChangeAllowedInVersionView(*conn, ds)) throw SilentAbort();
            } else {
                // The copy has to be made before the row's own update is written, since afterwards
                // the old state is no longer in the table.
                CopyPositionVersion(*conn, ds, fotoCopy);
            }
        };
        list.Open();
    }
    void TearDown() override { DataBaseTypeIndex = savedType; }

    // Edits one field through the list, so BeforePost runs as it does for a user's change. A
    // failed ASSERT_TRUE leaves only this helper; the calling test goes on with the failure
    // recorded.
    void edit(qint64 id, const char* field, const QVariant& v) {
        ASSERT_TRUE(list.Locate(QStringLiteral("ID"), qlonglong(id)));
        list.Edit();
        list.FieldByName(QLatin1String(field))->SetAsVariant(v);
        list.Post();
    }
    // "Menge|stamp|ID_ID_Version|Geloescht|Foto_ID" of the rows of that name, the base row first.
    QStringList rows(const char* name) {
        std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(conn));
        // Base row and copies are found together by Bezeichnung, because a copy keeps the name.
        // COALESCE turns the base row's NULL into 0, which sorts it first whatever the engine does
        // with NULL.
        r->SQL().SetText(QStringLiteral("SELECT Menge, ProjektVersion_ID, ID_ID_Version, Geloescht, Foto_ID FROM projektpos "
                                        "WHERE Bezeichnung='%1' ORDER BY COALESCE(ID_ID_Version, 0), ID").arg(QLatin1String(name)));
        r->Open();
        QStringList out;
        for (r->First(); !r->Eof(); r->Next()) {
            QStringList cells;
            // NULL becomes an empty cell and is thereby distinct from 0: "5||||50" means quantity
            // 5, no stamp, no base row, not deleted, picture 50. Reading numbers as floats gives
            // one text form for integer and float columns.
            for (int i = 0; i < r->FieldCount(); ++i)
                cells << (r->Fields(i)->IsNull() ? QString() : QString::number(r->Fields(i)->AsFloat()));
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Returns the first column of the first row, so it also serves to fetch a single ID. It does
    // not check for an empty result; the statement must yield a row.
    qint64 count(const QString& sql) {
        std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(conn));
        r->SQL().SetText(sql);
        r->Open();
        return r->Fields(0)->AsLargeInt();
    }

    test::TempDir tmp;
    std::unique_ptr<test::ScratchDb> db;
    TZConnection* conn = nullptr;
    int savedType = 0;
    // Declared after db, so it is destroyed before the connection it works on.
    TZQuery list;
    FotoCopyFn fotoCopy;
    QStringList fotoCalls;
    bool versionView = false;
};

}  // namespace

// The edit of row 11 writes quantity 5 to the base row and clears its stamp, while the new copy
// keeps quantity 1 and stamp 1 and points to 11. The later edits show that a row without a stamp
// gets no copy.
TEST_P(PPosVersionCopy, StampedRowKeepsItsStoredStateInOneCopy) {
    edit(11, "Menge", 5);
    // Menge | stamp | ID_ID_Version | Geloescht | Foto_ID
    EXPECT_EQ(rows("P1"), (QStringList{QStringLiteral("5||||50"), QStringLiteral("1|1|11||901")}));
    // The whole set was asked for, picture 50 with its members, and just once.
    EXPECT_EQ(fotoCalls, QStringList{QStringLiteral("50/1")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM projektpos WHERE IDGUID='{P1}'")), 1) << "the copy has its own GUID";
    // The copy must get a fresh GUID. Leaving it NULL would pass the check above, which only
    // counts the base row's GUID.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM projektpos WHERE IDGUID IS NULL")), 0);
    // The open dataset must agree with the table after the post; a stale stamp here would make the
    // next edit look like that of a stamped row.
    EXPECT_TRUE(list.FieldByName(QStringLiteral("ProjektVersion_ID"))->IsNull());

    edit(11, "Menge", 6);  // no longer stamped
    EXPECT_EQ(rows("P1").size(), 2);
    edit(12, "Menge", 7);  // never stamped
    EXPECT_EQ(rows("P2"), QStringList{QStringLiteral("7||||51")});
    // Still the one call from the first edit: neither the second edit of row 11 nor the edit of
    // row 12 copied a picture.
    EXPECT_EQ(fotoCalls.size(), 1);
}

TEST_P(PPosVersionCopy, CopyTakesARealCopyOfThePictureSet) {
    // Replaces the fake with the real copy function. The handler passes the member on at post
    // time, so the list needs no new setup.
    fotoCopy = [this](qint64 id, bool withSet) { return FotoCopy(*conn, id, withSet); };
    // Gives picture 50 a member, so a copy of the head alone would be noticed: the copied set must
    // count 2.
    conn->ExecSQL(QStringLiteral("INSERT INTO foto (ID, ID_ID, BildTyp) VALUES (53, 50, 'jpg')"));
    edit(11, "Menge", 5);
    const qint64 copied = count(QStringLiteral("SELECT Foto_ID FROM projektpos WHERE ID_ID_Version=11"));
    EXPECT_GT(copied, 0);
    EXPECT_NE(copied, 50);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM foto WHERE ID=%1 OR ID_ID=%1").arg(copied)), 2) << "head and member";
    // The base row stays on its old picture; the new set belongs to the copy.
    EXPECT_EQ(count(QStringLiteral("SELECT Foto_ID FROM projektpos WHERE ID=11")), 50);
}

// The row is deleted behind the open edit, and the copy function is called directly, without a
// post. The dataset still holds all the values, yet the result is 0: the copy is taken from the
// stored row, not from the edit buffer.
TEST_P(PPosVersionCopy, StoredRowGoneMeansNoCopyButTheStampIsCleared) {
    ASSERT_TRUE(list.Locate(QStringLiteral("ID"), 11));
    list.Edit();
    conn->ExecSQL(QStringLiteral("DELETE FROM projektpos WHERE ID=11"));
    EXPECT_EQ(CopyPositionVersion(*conn, list, fotoCopy), 0);
    EXPECT_TRUE(list.FieldByName(QStringLiteral("ProjektVersion_ID"))->IsNull());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM projektpos WHERE ID_ID_Version=11")), 0);
}

// The post must treat the copy and the update as one unit. The trigger lets the insert of the copy
// through and refuses the update that follows, so a copy outside the transaction would remain as a
// second P1 row.
TEST_P(PPosVersionCopy, FailedUpdateRollsTheCopyBackAndTheRetryCopiesOnce) {
    if (db->type != dbtSQLite) GTEST_SKIP() << "the failing trigger is written for SQLite";
    conn->ExecSQL(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON projektpos BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    ASSERT_TRUE(list.Locate(QStringLiteral("ID"), 11));
    list.Edit();
    list.FieldByName(QStringLiteral("Menge"))->SetAsFloat(5);
    EXPECT_ANY_THROW(list.Post());
    EXPECT_EQ(rows("P1"), QStringList{QStringLiteral("1|1|||50")}) << "no copy, still stamped";
    conn->ExecSQL(QStringLiteral("DROP TRIGGER refuse"));
    // the edit is still open; its stamp field was cleared by the failed try
    list.Post();
    // The retry still makes a copy although the stamp field in the buffer is already empty, so the
    // decision cannot rest on that field. Picture 902 instead of 901 shows the second call of the
    // fake, whose counter no rollback resets.
    EXPECT_EQ(rows("P1"), (QStringList{QStringLiteral("5||||50"), QStringLiteral("1|1|11||902")}));
}

// The guard lets a change of status or price through and refuses quantity and name. Each case
// posts one field and then compares both the dataset state and the stored value.
TEST_P(PPosVersionCopy, VersionViewSavesOnlyStatusAndPrices) {
    versionView = true;
    struct Case {
        const char* field;
        QVariant value;
        bool saved;
    };
    // Every value differs from the stored one (status 1, price 0.5, quantity 1, name P1), so an
    // unchanged column proves the refusal.
    const Case cases[] = {
        {"Status", 4, true},
        {"EPreis", 0.75, true},
        {"Menge", 9, false},
        {"Bezeichnung", QStringLiteral("anders"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ASSERT_TRUE(list.Locate(QStringLiteral("ID"), 11));
        list.Edit();
        list.FieldByName(QLatin1String(c.field))->SetAsVariant(c.value);
        try {
            // Only SilentAbort counts as a refusal; another exception, such as a database error,
            // still fails the test.
            list.Post();
        } catch (const SilentAbort&) {
        }
        EXPECT_EQ(list.State() == TDataSetState::Browse, c.saved);
        // A refused post leaves the edit open. It is dropped here so that the next case starts
        // from the stored row.
        if (list.State() != TDataSetState::Browse) list.Cancel();
        std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(conn));
        r->SQL().SetText(QStringLiteral("SELECT %1 FROM projektpos WHERE ID=11").arg(QLatin1String(c.field)));
        r->Open();
        EXPECT_EQ(r->Fields(0)->AsString() == c.value.toString(), c.saved);
    }
    // variant 21 is of kind 1 while the stored Art is 0: a status change still saves
    EXPECT_EQ(rows("P1").size(), 1) << "no copy in version view";
}

// Covers the three outcomes of a delete: the row goes when no version needs it, a stamped row is
// copied and then marked, and a row that already has a copy is only marked.
TEST_P(PPosVersionCopy, DeleteKeepsWhatVersionsShow) {
    // P2: no stamp, no copies: the row and its pictures go
    DeletePosition(*conn, 12, fotoCopy);
    EXPECT_TRUE(rows("P2").isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM foto WHERE ID IN (51, 52)")), 0);
    // P1 stamped: a copy for its version, the row marked and unstamped, its picture kept
    const PositionDeleteResult p1 = DeletePosition(*conn, 11, fotoCopy);
    EXPECT_FALSE(p1.removed);
    EXPECT_GT(p1.copyId, 0);
    // The base row reads quantity 1, no stamp, Geloescht 1, picture 50. The copy carries stamp 1
    // and its own picture 901, so the two rows do not share one.
    EXPECT_EQ(rows("P1"), (QStringList{QStringLiteral("1|||1|50"), QStringLiteral("1|1|11||901")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM foto WHERE ID=50")), 1);
    // P3 with a copy: marked, no new copy
    const PositionDeleteResult p3 = DeletePosition(*conn, 13, fotoCopy);
    EXPECT_EQ(p3.copyId, 0);
    // Row 13 had no stamp, so its state was not part of a version and needs no copy. Copy 14 keeps
    // its quantity 4 and is not marked.
    EXPECT_EQ(rows("P3"), (QStringList{QStringLiteral("3|||1|"), QStringLiteral("4|1|13||")}));
    // Each position was seeded with one history and one cost row, so a delete path that forgets to
    // unlink would show up here, whether the row was removed or only marked.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM historie WHERE ProjektPos_ID IS NOT NULL")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kostenpos WHERE ProjektPos_ID IS NOT NULL")), 0);
}

// The refused unlink of the cost row must take back the steps done before it: no copy remains, the
// stamp is still set and the history row still points to 11.
TEST_P(PPosVersionCopy, FailingUnlinkChangesNothing) {
    if (db->type != dbtSQLite) GTEST_SKIP() << "the failing trigger is written for SQLite";
    conn->ExecSQL(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON kostenpos BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_ANY_THROW(DeletePosition(*conn, 11, fotoCopy));
    EXPECT_EQ(rows("P1"), QStringList{QStringLiteral("1|1|||50")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM historie WHERE ProjektPos_ID=11")), 1);
    // A transaction left open would swallow the next caller's work on this connection.
    EXPECT_FALSE(conn->InTransaction());
}

TEST_P(PPosVersionCopy, PickersTakeThePartAndTheVariantsData) {
    // Row 12 gets a value equal to its name, row 13 a value of its own, and row 11 stays without
    // one. These are the three cases the part's name is tried on below.
    conn->ExecSQL(QStringLiteral("UPDATE projektpos SET Wert='P2', Bauteil_ID=412 WHERE ID=12"));
    conn->ExecSQL(QStringLiteral("UPDATE projektpos SET Wert='X', SMD=1 WHERE ID=13"));
    conn->ExecSQL(QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID, SMD, Gehause_ID, Barcode, ArtikelNr, EPreis, Art, "
                                 "Bezeichnung) VALUES (22, 412, 1, 5, 'B22', 'A22', 0.25, 2, 'BC22')"));
    conn->ExecSQL(QStringLiteral("INSERT INTO gehause (ID, Bezeichnung) VALUES (5, 'SOT23')"));
    // The updates went past the open list, so it is reopened to load the new values.
    list.Close();
    list.Open();
    EXPECT_EQ(PositionPartVariantCount(*conn, 411), 1);
    EXPECT_EQ(PositionPartVariantCount(*conn, 999), 0);
    // the part's name becomes the name, and the value while that is empty or the old name
    struct PartCase {
        qint64 id;
        const char* wert;  // Wert afterwards
    };
    // Row 11 has an empty Wert and row 12 has the old name P2 in it, so both take the new name.
    // The X of row 13 was entered on its own and stays.
    const PartCase parts[] = {{11, "Transistor"}, {12, "Transistor"}, {13, "X"}};
    for (const PartCase& c : parts) {
        ASSERT_TRUE(list.Locate(QStringLiteral("ID"), qlonglong(c.id)));
        // No Edit() comes first: the function opens the edit itself when there is something to
        // write. The Cancel at the end of the loop drops it, so nothing is stored.
        EXPECT_TRUE(WritePositionPart(list, 411, QStringLiteral("Transistor"))) << c.id;
        EXPECT_EQ(list.FieldByName(QStringLiteral("Bauteil_ID"))->AsLargeInt(), 411) << c.id;
        EXPECT_EQ(list.FieldByName(QStringLiteral("Bezeichnung"))->AsString(), QStringLiteral("Transistor")) << c.id;
        EXPECT_EQ(list.FieldByName(QStringLiteral("Wert"))->AsString(), QLatin1String(c.wert)) << c.id;
        EXPECT_FALSE(WritePositionPart(list, 411, QStringLiteral("Transistor"))) << "the same part again: nothing";
        list.Cancel();
    }
    // The sum is cleared when price or quantity is missing, so an unknown total does not read as
    // 0.
    const CalcTotalFn total = [](TField* price, TField* quantity, TField*, TField* sum) {
        price->IsNull() || quantity->IsNull() ? sum->Clear() : sum->SetAsFloat(price->AsFloat() * quantity->AsFloat());
    };
    // P2 (quantity 2): the variant's codes, price with its total, kind, name as value, package
    ASSERT_TRUE(list.Locate(QStringLiteral("ID"), 12));
    EXPECT_TRUE(WritePositionVariant(*conn, list, 22, QStringLiteral("Transistor"), total));
    auto text = [this](const char* f) { return list.FieldByName(QLatin1String(f))->AsString(); };
    EXPECT_EQ(list.FieldByName(QStringLiteral("BauteilVariante_ID"))->AsLargeInt(), 22);
    // The joined text is SMD 1, Barcode B22, ArtikelNr A22, Art 2, Wert BC22 and Gehause SOT23.
    // Wert comes from the variant's name, and the package name is looked up through Gehause_ID 5.
    EXPECT_EQ(text("SMD") + text("Barcode") + text("ArtikelNr") + text("Art") + text("Wert") + text("Gehause"),
              QStringLiteral("1B22A222BC22SOT23"));
    EXPECT_DOUBLE_EQ(list.FieldByName(QStringLiteral("EPreis"))->AsFloat(), 0.25);
    // The total follows the new price at once: 0.25 times quantity 2 gives 0.5.
    EXPECT_DOUBLE_EQ(list.FieldByName(QStringLiteral("GPreis"))->AsFloat(), 0.5);
    EXPECT_FALSE(WritePositionVariant(*conn, list, 22, QString(), total)) << "the same variant again: nothing";
    list.Cancel();
    // a variant no longer stored: nothing written, the row keeps its link and codes
    ASSERT_TRUE(list.Locate(QStringLiteral("ID"), 13));
    const QString before = text("SMD") + "|" + text("Barcode") + "|" + text("Wert") + "|" + text("BauteilVariante_ID");
    EXPECT_FALSE(WritePositionVariant(*conn, list, 99, QStringLiteral("Transistor"), total));
    // The missing variant is noticed before an edit is opened, so the caller has nothing to
    // cancel.
    EXPECT_EQ(list.State(), TDataSetState::Browse);
    EXPECT_EQ(text("SMD") + "|" + text("Barcode") + "|" + text("Wert") + "|" + text("BauteilVariante_ID"), before);
    // none chosen: only the link goes
    ASSERT_TRUE(WritePositionVariant(*conn, list, 22, QString(), total));
    // 0 stands for no variant and clears the link to NULL instead of storing 0.
    EXPECT_TRUE(WritePositionVariant(*conn, list, 0, QString(), total));
    EXPECT_TRUE(list.FieldByName(QStringLiteral("BauteilVariante_ID"))->IsNull());
    list.Cancel();
}

INSTANTIATE_TEST_SUITE_P(Engines, PPosVersionCopy, ::testing::Values("sqlite", "postgresql", "mysql"),
                         [](const auto& info) { return std::string(info.param); });

TEST(PPosRecord, NewPositionDefaults) {
    TMemDataset ds;
    for (const char* n : {"Projekt_ID", "SMD", "Top", "Art", "Druck", "Status", "ProjektVersion_ID", "Geloescht"})
        ds.AddField(QLatin1String(n), TFieldKind::Integer);
    ds.AddField(QStringLiteral("Menge"), TFieldKind::Float);
    ds.Open();
    // The defaults must be able to fill a read-only project field and leave it read-only again,
    // which the check after the call confirms.
    ds.FieldByName(QStringLiteral("Projekt_ID"))->SetReadOnly(true);
    ds.Append();
    PositionDefaults(ds, 102);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Projekt_ID"))->AsLargeInt(), 102);
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("Projekt_ID"))->ReadOnly());
    for (const auto& [n, v] : std::vector<std::pair<const char*, double>>{{"SMD", 0}, {"Top", 1}, {"Art", 0}, {"Druck", 1}, {"Menge", 1.0}})
        EXPECT_EQ(ds.FieldByName(QLatin1String(n))->AsFloat(), v) << n;
    // These stay NULL rather than 0: a new position has no status, belongs to no version and is
    // not deleted.
    for (const char* n : {"Status", "ProjektVersion_ID", "Geloescht"}) EXPECT_TRUE(ds.FieldByName(QLatin1String(n))->IsNull()) << n;
}

TEST(PPosRecord, VariantTextSplit) {
    // A bar after the slash separates names, while a bar before it stays part of the name. Empty
    // pieces are dropped, so "//X" gives one name and an empty text gives an empty list, not a
    // list with one empty name.
    const std::pair<const char*, QStringList> cases[] = {
        {"A/B|C", {"A", "B", "C"}},
        {"A|B/C", {"A|B", "C"}},
        {"//X", {"X"}},
        {"", {}},
    };
    for (const auto& [text, names] : cases) EXPECT_EQ(SplitVariantText(QLatin1String(text)), names) << text;
}

TEST(PPosRecord, StatusTable) {
    struct Case {
        QVariant status;
        int button;
        unsigned grid, version;
    };
    // Status 7 is the row that tells the two colour functions apart: it has a colour in the grid
    // but the plain face colour in the version column. Unknown 9 falls back to the face colour,
    // and -1 means that no button belongs to the status.
    const Case cases[] = {
        {QVariant(), 0, kClBtnFace, kClBtnFace},
        {3, 3, 0x00A0FFA0u, 0x00A0FFA0u},
        {6, -1, 0x00FFC0FFu, 0x00FFC0FFu},
        {7, -1, 0x0000B0FFu, kClBtnFace},
        {9, -1, kClBtnFace, kClBtnFace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status.toString().toStdString());
        EXPECT_EQ(PositionStatusButton(c.status), c.button);
        EXPECT_EQ(PositionStatusGridColor(c.status), c.grid);
        EXPECT_EQ(PositionStatusVersionColor(c.status), c.version);
    }
    // From high to low the bytes are blue 00, green B0 and red FF; read as plain RGB, red and blue
    // would change places.
    EXPECT_EQ(TColorToQColor(0x0000B0FFu), QColor(0xFF, 0xB0, 0x00)) << "TColor is $00BBGGRR";
}

TEST(PPosRecord, VersionCellTakesTheCachedVersionsStatusColour) {
    // The three lists are parallel: id 302 stands at index 1, so its status is 5. An id outside
    // the cache or a NULL id gives the face colour.
    VersionTextCache cache;
    cache.captions = {QStringLiteral("Rev A (1 A)"), QStringLiteral("Rev B (2)"), QStringLiteral("Rev X (9)")};
    cache.ids = {301, 302, 303};
    cache.statuses = {2, 5, 7};
    struct Case {
        QVariant id;
        unsigned color;
    };
    const Case cases[] = {{301, 0x00A0FFA0u}, {302, 0x00FFC0FFu}, {303, kClBtnFace}, {304, kClBtnFace}, {QVariant(), kClBtnFace}};
    for (const Case& c : cases) EXPECT_EQ(PositionVersionCellColor(cache, c.id), c.color) << c.id.toString().toStdString();
}

TEST(PPosRecord, DisplayDecisions) {
    PositionDisplayInput in;
    in.listOpen = true;
    in.listEmpty = false;
    in.wert = QStringLiteral("X");
    in.top = 1;
    in.posX = 10.5;
    in.posY = 20.5;
    PositionDisplay d = DecidePositionDisplay(in);
    EXPECT_TRUE(d.newPartVisible && d.newPartEnabled);
    EXPECT_EQ(d.markSide, 1);
    // Rounding halves upwards would give 11 and 21 here.
    EXPECT_EQ(d.markX, 10) << "half to even";
    EXPECT_EQ(d.markY, 20);
    in.wert = QString();
    // One missing coordinate is enough to drop the mark: side -1, although posX and the side are
    // still set.
    in.posY = QVariant();
    d = DecidePositionDisplay(in);
    EXPECT_TRUE(d.newPartVisible);
    EXPECT_FALSE(d.newPartEnabled);
    EXPECT_EQ(d.markSide, -1);
    // The input keeps its earlier changes, so each step adds one condition: a chosen variant hides
    // the new-part button, and a shown version then also takes away the choice of part.
    in.varianteId = 211;
    EXPECT_FALSE(DecidePositionDisplay(in).newPartVisible);
    in.versionShown = 1;
    EXPECT_FALSE(DecidePositionDisplay(in).partChoice);
}

TEST(PPosRecord, RowsAcrossVersionsStatement) {
    // Row 14 is shown, 13 is its base row. The statement finds both and the copies of either, and
    // the brackets keep the project condition valid for all four alternatives.
    EXPECT_EQ(PositionVersionRowsSQL(14, 13, 102),
              (QStringList{"SELECT * FROM projektpos", "WHERE (ID=14", "  OR ID_ID_Version=14", "  OR ID=13",
                           "  OR ID_ID_Version=13)", "AND Projekt_ID=102", "ORDER BY Bezeichnung, Symbol"}));
    EXPECT_EQ(PositionVersionRowsSQL(12, 0, 102).at(3), QStringLiteral("  OR ID=0")) << "no base row: 0";
}
