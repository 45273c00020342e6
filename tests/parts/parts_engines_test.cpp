// The parts and variants datasets with their handlers on every database the program
// supports: SQLite here, PostgreSQL and MariaDB on the test servers, Firebird embedded.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "../database/schema_testdb.h"
#include "bauteil_fixture.h"
#include "database/creators.h"
#include "database/queryfactory.h"
#include "foundation/dialogs.h"
#include "foundation/numberformat.h"
#include "foundation/uErrMessages.h"
#include "parts/bauteil.h"
#include "parts/bauteil_data.h"
#include "parts/bvari.h"

using namespace vorak;
using vorak::test::RecordingDialogs;

namespace {

// Supplies the part type that a newly appended part is to get. The tests change typ between
// appends: 1001 is the type row of the fixture, and 0 stands for no selected type.
class EngineHost : public PartsPageHost {
public:
    qint64 SelectedBTypID() const override { return typ; }
    qint64 typ = 1001;
};

// The parameter is the engine name. The tests call Open in their body and then check data, because
// leaving Open early ends only that helper and not the test; data is still null in that case.
class PartsDatasetEngines : public ::testing::TestWithParam<const char*> {
protected:
    // Creates the schema and the fixture; false when the engine is not there (skipped).
    void Open() {
        const QString kind = QString::fromLatin1(GetParam());
        VORAK_OPEN_ENGINE(db, kind, dir, "parts.sq3");
        conn = db->conn.get();
        test::createTables(*db);
        // Part 1001 has one variant with stock of 7.5 and 5, an offer and a movement, but no
        // project uses it. Part 1002 is used by project position 1007, so the two parts take
        // different paths when they are deleted.
        for (const char* sql : {
                 "INSERT INTO tree_typ (ID, Bezeichnung, VLibrary, VBezKurz) VALUES (1001, 'Widerstand', 'Device', 'R')",
                 "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1001, 1001, 'R 10k')",
                 "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1002, 1001, 'C 100n')",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Art, Bezeichnung) VALUES (1010, 1001, 0, 0, 0, 'R 0805')",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Art, Bezeichnung) VALUES (1020, 1002, 0, 0, 0, 'C 0603')",
                 "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Status, Menge) VALUES (1100, 1001, 1010, 0, 7.5)",
                 "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Status, Menge) VALUES (1101, 1001, 1010, 0, 5)",
                 "INSERT INTO adr (ID, Bezeichnung) VALUES (1040, 'Lief')",
                 "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, EPreis) VALUES (1030, 1001, 1010, 1040, 1.5)",
                 "INSERT INTO bauteilbewegung (ID, Bauteil_ID, BauteilVariante_ID, Menge) VALUES (1200, 1001, 1010, 5)",
                 "INSERT INTO projekt (ID, Bezeichnung, Typ, MengeOffen) VALUES (1060, 'Netzteil', 0, 2)",
                 "INSERT INTO projektpos (ID, Projekt_ID, Verwandt, Bauteil_ID, BauteilVariante_ID, Menge, Status) "
                 "VALUES (1007, 1060, 0, 1002, 1020, 3, 0)",
             })
            conn->ExecSQL(QString::fromUtf8(sql));
        // The recorder is installed before the datasets exist, so a question or message from their
        // handlers lands in dialogs from the start.
        Dialogs::setInstance(&dialogs);
        data = std::make_unique<PartsData>(conn, &host);
        data->qBauteil.Open();
    }
    // The datasets go first, while the recorder is still installed. After that the global pointer
    // is cleared, before the dialogs member it refers to is destroyed.
    void TearDown() override {
        data.reset();
        Dialogs::setInstance(nullptr);
    }
    // Returns the first value of the first column, or 0 when there is no row. The tests therefore
    // also use it to read an ID.
    qint64 Count(const QString& sql) { return SelectIDs(*conn, sql).value(0); }
    // Only SilentAbort, the refusal by a handler, becomes false. Another exception, such as a
    // database error, passes through and fails the test.
    bool TryPost(TDataSet& ds) {
        try {
            ds.Post();
            return true;
        } catch (const SilentAbort&) {
            return false;
        }
    }
    // Case-insensitive collations (SQLite NOCASE, PostgreSQL UPPER, MariaDB's default)
    // find "r 10k"; Firebird compares exactly.
    bool FindsByCase() const { return QString::fromLatin1(GetParam()) != "firebird"; }

    test::TempDir dir;
    std::unique_ptr<test::ScratchDb> db;
    TZConnection* conn = nullptr;
    RecordingDialogs dialogs;
    EngineHost host;
    std::unique_ptr<PartsData> data;
};

TEST_P(PartsDatasetEngines, PostRuleTable) {
    Open();
    if (!data) return;
    TZQuery& q = data->qBauteil;
    // The type is set before Append so that the host already reports it when the new row is
    // started. The dataset is left in insert state, and the caller has to post or cancel.
    auto newPart = [&](const char* name, qint64 typ) {
        host.typ = typ;
        q.Append();
        q.FieldByName("Bezeichnung")->SetAsString(QString::fromUtf8(name));
    };
    struct Case {
        const char* name;
        qint64 typ;
        bool stored;
        bool asks;
    };
    // The cases run in this order on one dataset. Read as LIKE patterns, both R% and R_10k would
    // match the stored R 10k and raise the question; the table expects them to be stored without
    // one, so the name must be compared literally.
    const Case cases[] = {
        {"L 1u", 0, false, false},  // UI text 85
        {"  ", 1001, false, false},  // UI text 24
        {"r 10k", 1001, !FindsByCase(), FindsByCase()},
        {"R%", 1001, true, false},
        {"R_10k", 1001, true, false},
    };
    dialogs.answer = true;  // Yes: jump to the old part
    for (const Case& c : cases) {
        // The recorder keeps its questions across the cases, so a new one shows only as growth
        // over this size.
        const int asked = int(dialogs.questions.size());
        newPart(c.name, c.typ);
        EXPECT_EQ(TryPost(q), c.stored) << c.name;
        EXPECT_EQ(dialogs.questions.size() > asked, c.asks) << c.name;
        // A refused post can leave the row in insert state. It is dropped here so that the next
        // case does not start on top of it.
        if (q.State() == TDataSetState::Insert) q.Cancel();
        if (c.asks) {
            EXPECT_EQ(q.FieldByName("ID")->AsLargeInt(), 1001);  // Yes located the old part
        }
        if (c.stored) {
            EXPECT_GT(q.FieldByName("ID")->AsLargeInt(), 0) << c.name;
        }
    }
    // The recorded text is split at the bar and the part after the first one is compared. Entries
    // 0 and 1 come from the first two cases, so moving those cases changes what is checked here.
    EXPECT_EQ(dialogs.messages.value(0).section('|', 1), "Bitte Bauteil Typ auswählen!");
    EXPECT_EQ(dialogs.messages.value(1).section('|', 1), "Bitte Bauteil Bezeichnung eingeben!");
    // An engine that compares exactly has already stored r 10k in the table above without a
    // question. On the others the answer No now stores it, which gives two rows when R 10k is
    // counted in lower case.
    if (FindsByCase()) {
        // No stores the second one
        dialogs.answer = false;
        newPart("r 10k", 1001);
        EXPECT_TRUE(TryPost(q));
        EXPECT_EQ(Count("SELECT COUNT(*) FROM bauteil WHERE lower(Bezeichnung)='r 10k'"), 2);
    }
    // the new part shows its own ID, even with another client's row of the same time
    newPart("L 2u", 1001);
    ASSERT_TRUE(TryPost(q));
    const qint64 id = q.FieldByName("ID")->AsLargeInt();
    EXPECT_EQ(Count("SELECT ID FROM bauteil WHERE Bezeichnung='L 2u'"), id);
    EXPECT_EQ(q.FieldByName("Bezeichnung")->AsString(), "L 2u");
    // renaming a part to another's name asks nothing
    const int asked = int(dialogs.questions.size());
    // C 100n is the name of part 1002, so the same text in a new row would raise the question. An
    // edited row must skip that search.
    ASSERT_TRUE(q.Locate("ID", qlonglong(id)));
    q.Edit();
    q.FieldByName("Bezeichnung")->SetAsString("C 100n");
    EXPECT_TRUE(TryPost(q));
    EXPECT_EQ(dialogs.questions.size(), asked);
}

TEST_P(PartsDatasetEngines, DeleteChecksUsageThenCascades) {
    Open();
    if (!data) return;
    TZQuery& q = data->qBauteil;
    ASSERT_TRUE(q.Locate("ID", 1002));
    // Project position 1007 refers to this part, so the delete stops with a message and without a
    // question. The variant of the part must still be there afterwards.
    EXPECT_THROW(q.Delete(), SilentAbort);
    EXPECT_TRUE(dialogs.messages.value(0).endsWith("Projekte: Netzteil [projektpos.1007]")) << dialogs.messages.value(0).toStdString();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM bauteilvariante WHERE Bauteil_ID=1002"), 1);

    ASSERT_TRUE(q.Locate("ID", 1001));
    // No project uses part 1001, so the user is asked. The answer No aborts as well and leaves
    // both stock rows in place.
    dialogs.answer = false;
    EXPECT_THROW(q.Delete(), SilentAbort);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM bauteilkiste WHERE Bauteil_ID=1001"), 2);
    dialogs.answer = true;
    q.Delete();
    // Work that the delete left in the event queue runs before the rows are counted.
    QCoreApplication::processEvents();
    // Each entry is a table with its key column, cut off before the equals sign: the first one
    // gives SELECT COUNT(*) FROM bauteil WHERE ID=1001.
    for (const char* t : {"bauteil WHERE ID", "bauteilvariante WHERE Bauteil_ID", "bauteiladr WHERE Bauteil_ID",
                          "bauteilkiste WHERE Bauteil_ID", "bauteilbewegung WHERE Bauteil_ID"})
        EXPECT_EQ(Count(QString("SELECT COUNT(*) FROM %1=1001").arg(t)), 0) << t;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM bauteilvariante WHERE Bauteil_ID=1002"), 1);
}

TEST_P(PartsDatasetEngines, VariantsDatasetSumsAndNewVariant) {
    Open();
    if (!data) return;
    TZQuery& q = data->qBauteil;
    ASSERT_TRUE(q.Locate("ID", 1001));
    TZQuery& v = data->qBVari;
    ASSERT_TRUE(v.Active());
    ASSERT_EQ(v.RecordCount(), 1);
    // The variant has two stock rows, and 7.5 + 5 gives 12.5. The text below is built with the
    // current decimal separator, so it holds under any locale.
    EXPECT_DOUBLE_EQ(v.FieldByName("Menge")->AsFloat(), 12.5);
    EXPECT_EQ(data->LagerSumText(), QString("12") + DecimalSeparator() + "5");
    v.Append();
    // Device is the VLibrary of part type 1001; the new variant takes it over before anything is
    // typed.
    EXPECT_EQ(v.FieldByName("Library")->AsString(), "Device");
    v.FieldByName("Bezeichnung")->SetAsString("R 1206");
    v.Post();
    const qint64 id = v.FieldByName("ID")->AsLargeInt();
    EXPECT_GT(id, 0);
    EXPECT_EQ(Count("SELECT ID FROM bauteilvariante WHERE Bezeichnung='R 1206'"), id);
    // A variant without stock rows has a null sum, not 0.
    EXPECT_TRUE(v.FieldByName("Menge")->IsNull());
    EXPECT_EQ(v.RecordCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, PartsDatasetEngines, ::testing::Values("sqlite", "postgresql", "mariadb", "firebird"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
