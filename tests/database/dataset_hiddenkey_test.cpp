// A key column hidden from display stays a field with its value: reopened lists still read,
// write, delete and find their rows by it, whatever place the grid gave the hidden field.
#include <gtest/gtest.h>

#include "dataset_testutil.h"
#include "database/dataset.h"

using namespace vorak;

namespace {

// Checks that a dataset whose key field was hidden or moved to the last place still pairs fields
// with result columns after Close and Open. PosList builds a SQLite database with two joined
// tables and a query over them that adds a calculated field. The tests change the ID field, reopen
// the query and compare whole columns, or edit, append and delete rows and read the table back
// through stored(). The connection object is declared before the query, so it is destroyed after
// it.
struct PosList {
    std::unique_ptr<dstest::Db> db = dstest::sqliteDb();
    TZQuery q;

    PosList() {
        db->conn->ExecSQL("CREATE TABLE pos (ID INTEGER PRIMARY KEY, ID_ID INTEGER, ID_ID_Version INTEGER, "
                          "Bezeichnung VARCHAR(20), Menge DOUBLE, V_ID INTEGER)");
        db->conn->ExecSQL("CREATE TABLE var (ID INTEGER PRIMARY KEY, VArtikelNr VARCHAR(20))");
        db->conn->ExecSQL("INSERT INTO var VALUES (7,'A-7')");
        // The values differ between columns, so a field reading its neighbour's column shows up:
        // row 12 has 11 in ID_ID, row 13 has 12 in ID_ID_Version. Row 12 has no V_ID, so the left
        // join gives it a null VArtikelNr.
        db->conn->ExecSQL("INSERT INTO pos VALUES (11,NULL,NULL,'R1',1,7),(12,11,NULL,'R2',2,NULL),(13,NULL,12,'C1',3,7)");
        q.SetConnection(db->conn.get());
        q.SQL().SetText("SELECT p.*, v.VArtikelNr FROM pos p LEFT JOIN var v ON (p.V_ID = v.ID) ORDER BY p.ID");
        q.SetUpdateTable("pos");
        q.AddCalcField("Bauteil", TFieldKind::String, 20);
        q.OnCalcFields = [](TDataSet& ds) {
            ds.FieldByName("Bauteil")->SetAsString(ds.FieldByName("Bezeichnung")->AsString() + "*");
        };
    }
    // column of the stored row, invalid when the row is gone
    QVariant stored(qint64 id, const char* column) {
        // A separate query reads the table itself, so the answer doesn't come from rows held by q.
        TZQuery r;
        r.SetConnection(db->conn.get());
        r.SQL().SetText(QStringLiteral("SELECT %1 FROM pos WHERE ID=%2").arg(QLatin1String(column)).arg(id));
        r.Open();
        return r.IsEmpty() ? QVariant() : r.Fields(0)->AsVariant();
    }
};

// The grid's column order given to the fields: the shown ones first, the hidden key after them.
void hideKeyBehindTheColumns(TDataSet& ds) {
    TField* id = ds.FieldByName("ID");
    id->SetVisible(false);
    // ID is the first column of the SELECT but now the last field, so field order and column order
    // no longer agree.
    id->SetIndex(ds.FieldCount() - 1);
}

}  // namespace

TEST(DatasetHiddenKey, ReopenedListKeepsEveryColumnInItsField) {
    const struct {
        const char* what;
        std::function<void(TDataSet&)> setUp;
        bool everyOpen;
    } cases[] = {
        {"hidden in place", [](TDataSet& ds) { ds.FieldByName("ID")->SetVisible(false); }, false},
        {"hidden behind the columns once", hideKeyBehindTheColumns, false},
        {"hidden behind the columns after each open", hideKeyBehindTheColumns, true},
        {"moved behind the columns, still shown", [](TDataSet& ds) { ds.FieldByName("ID")->SetIndex(ds.FieldCount() - 1); },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PosList l;
        // With everyOpen the handler repeats the change at each reopen; otherwise only the call
        // after the first Open makes it.
        if (c.everyOpen) l.q.AfterOpen = c.setUp;
        l.q.Open();
        c.setUp(l.q);
        // The second round reopens from the field order the first reopen left behind.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            l.q.Close();
            l.q.Open();
            EXPECT_EQ(dstest::column(l.q, "ID"), (QStringList{"11", "12", "13"}));
            EXPECT_EQ(dstest::column(l.q, "ID_ID"), (QStringList{"<null>", "11", "<null>"}));
            EXPECT_EQ(dstest::column(l.q, "ID_ID_Version"), (QStringList{"<null>", "<null>", "12"}));
            EXPECT_EQ(dstest::column(l.q, "Bauteil"), (QStringList{"R1*", "R2*", "C1*"}));
            EXPECT_EQ(dstest::column(l.q, "VArtikelNr"), (QStringList{"A-7", "<null>", "A-7"}));
        }
    }
}

TEST(DatasetHiddenKey, ReopenedListWritesDeletesAndFindsByTheHiddenKey) {
    PosList l;
    l.q.AfterOpen = hideKeyBehindTheColumns;
    l.q.Open();
    l.q.Close();
    l.q.Open();
    ASSERT_FALSE(l.q.FieldByName("ID")->Visible());

    ASSERT_TRUE(l.q.Locate("ID", 12));
    EXPECT_EQ(l.q.FieldByName("Bezeichnung")->AsString(), "R2");
    l.q.Edit();
    l.q.FieldByName("Menge")->SetAsFloat(5.5);
    l.q.Post();
    EXPECT_EQ(l.stored(12, "Menge").toDouble(), 5.5);
    // Row 11 keeps its 1.0, which shows that the update was limited to the key of row 12.
    EXPECT_EQ(l.stored(11, "Menge").toDouble(), 1.0);
    EXPECT_EQ(l.stored(12, "ID_ID").toInt(), 11);

    l.q.Append();
    l.q.FieldByName("Bezeichnung")->SetAsString("L1");
    l.q.Post();
    // No ID was set: SQLite assigns one to an INTEGER PRIMARY KEY, here above the existing 13, and
    // the field must hold it after Post.
    const qint64 added = l.q.FieldByName("ID")->AsLargeInt();
    EXPECT_GT(added, 13);
    EXPECT_EQ(l.stored(added, "Bezeichnung").toString(), "L1");

    ASSERT_TRUE(l.q.Locate("ID", 13));
    l.q.Delete();
    EXPECT_FALSE(l.stored(13, "ID").isValid());
    EXPECT_TRUE(l.stored(12, "ID").isValid());

    l.q.Close();
    l.q.Open();
    EXPECT_EQ(dstest::column(l.q, "ID"), (QStringList{"11", "12", QString::number(added)}));
}

// A name the result repeats lands in "Name_1" as at the first open, also after the fields moved.
TEST(DatasetHiddenKey, RepeatedColumnNamesKeepTheirFieldsWhenMoved) {
    PosList l;
    // Both tables supply a column called ID; the values 11 to 13 against 7 and null tell them
    // apart if they were swapped.
    l.q.SQL().SetText("SELECT p.ID, v.ID, p.Bezeichnung FROM pos p LEFT JOIN var v ON (p.V_ID = v.ID) ORDER BY p.ID");
    l.q.Open();
    ASSERT_TRUE(l.q.FindField("ID_1"));
    l.q.FieldByName("ID")->SetIndex(l.q.FieldCount() - 1);
    l.q.Close();
    l.q.Open();
    EXPECT_EQ(dstest::column(l.q, "ID"), (QStringList{"11", "12", "13"}));
    EXPECT_EQ(dstest::column(l.q, "ID_1"), (QStringList{"7", "<null>", "7"}));
}
