// A key column hidden from display stays a field with its value: reopened lists still read,
// write, delete and find their rows by it.
#include <gtest/gtest.h>

#include "dataset_testutil.h"
#include "database/dataset.h"

using namespace vorak;

namespace {

struct PosList {
    std::unique_ptr<dstest::Db> db = dstest::sqliteDb();
    TZQuery q;

    PosList() {
        db->conn->ExecSQL("CREATE TABLE pos (ID INTEGER PRIMARY KEY, Bezeichnung VARCHAR(20), Menge DOUBLE, V_ID INTEGER)");
        db->conn->ExecSQL("CREATE TABLE var (ID INTEGER PRIMARY KEY, VArtikelNr VARCHAR(20))");
        db->conn->ExecSQL("INSERT INTO var VALUES (7,'A-7')");
        db->conn->ExecSQL("INSERT INTO pos VALUES (11,'R1',1,7),(12,'R2',2,NULL),(13,'C1',3,7)");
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
        TZQuery r;
        r.SetConnection(db->conn.get());
        r.SQL().SetText(QStringLiteral("SELECT %1 FROM pos WHERE ID=%2").arg(QLatin1String(column)).arg(id));
        r.Open();
        return r.IsEmpty() ? QVariant() : r.Fields(0)->AsVariant();
    }
};

}  // namespace

TEST(DatasetHiddenKey, ReopenedListKeepsTheKeyOfEveryRow) {
    // hidden once before the first close, or again by the list's set-up after every open
    const struct {
        const char* what;
        bool everyOpen;
    } cases[] = {{"hidden once", false}, {"hidden after each open", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PosList l;
        if (c.everyOpen) l.q.AfterOpen = [](TDataSet& ds) { ds.FieldByName("ID")->SetVisible(false); };
        l.q.Open();
        l.q.FieldByName("ID")->SetVisible(false);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            l.q.Close();
            l.q.Open();
            TField* id = l.q.FieldByName("ID");
            EXPECT_FALSE(id->Visible());
            EXPECT_EQ(dstest::column(l.q, "ID"), (QStringList{"11", "12", "13"}));
            EXPECT_EQ(dstest::column(l.q, "Bauteil"), (QStringList{"R1*", "R2*", "C1*"}));
            EXPECT_EQ(dstest::column(l.q, "VArtikelNr"), (QStringList{"A-7", "<null>", "A-7"}));
        }
    }
}

TEST(DatasetHiddenKey, ReopenedListWritesDeletesAndFindsByTheHiddenKey) {
    PosList l;
    l.q.AfterOpen = [](TDataSet& ds) { ds.FieldByName("ID")->SetVisible(false); };
    l.q.Open();
    l.q.Close();
    l.q.Open();

    ASSERT_TRUE(l.q.Locate("ID", 12));
    EXPECT_EQ(l.q.FieldByName("Bezeichnung")->AsString(), "R2");
    l.q.Edit();
    l.q.FieldByName("Menge")->SetAsFloat(5.5);
    l.q.Post();
    EXPECT_EQ(l.stored(12, "Menge").toDouble(), 5.5);
    EXPECT_EQ(l.stored(11, "Menge").toDouble(), 1.0);

    l.q.Append();
    l.q.FieldByName("Bezeichnung")->SetAsString("L1");
    l.q.Post();
    const qint64 added = l.q.FieldByName("ID")->AsLargeInt();
    EXPECT_GT(added, 13);
    EXPECT_EQ(l.stored(added, "Bezeichnung").toString(), "L1");

    ASSERT_TRUE(l.q.Locate("ID", 13));
    l.q.Delete();
    EXPECT_FALSE(l.stored(13, "ID").isValid());

    l.q.Close();
    l.q.Open();
    EXPECT_EQ(dstest::column(l.q, "ID"), (QStringList{"11", "12", QString::number(added)}));
}
