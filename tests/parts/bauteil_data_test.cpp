// The parts and variants datasets with their handlers on an SQLite file.
#include "parts/bauteil_data.h"
#include "parts/bauteil.h"
#include "parts/typtree.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "bauteil_fixture.h"
#include "database/queryfactory.h"
#include "foundation/dialogs.h"
#include "foundation/numberformat.h"
#include "foundation/uErrMessages.h"

using namespace vorak;
using vorak::test::RecordingDialogs;

namespace {

// Plays the window around the datasets. What the handlers ask for comes from fields a test sets
// beforehand; what they tell the window to do is recorded, with refreshes and queued routines in
// one list so that their order can be checked.
class RecordingHost : public PartsPageHost {
public:
    bool ShowsPartSubPage() const override { return onPartSubPage; }
    void SetTabVisible(const QString& tab, bool v) override { tabs[tab] = v; }
    void ShowMainPage(const QString& tab) override { mainPages << tab; }
    bool TypDatasetEmpty() const override { return typEmpty; }
    qint64 SelectedBTypID() const override { return selectedTyp; }
    QString TypPath(qint64 id) const override { return types.Path(id); }
    void RefreshKeepIDOf(const QString& ds) override { calls << "refresh " + ds; }
    void QueueRoutine(const QString& name) override { calls << "queue " + name; }
    // Logged under a name of its own, which the expected list in the last test uses.
    void RefreshTyp() override { calls << "after-post"; }
    QStringList calls;
    bool onPartSubPage = false;
    TTypTree types;
    bool typEmpty = false;
    qint64 selectedTyp = 2;
    QHash<QString, bool> tabs;
    QStringList mainPages;
};

// Wires a real PartsData to an SQLite file, the recording host and recording dialogs. Opening the
// parts query in SetUp starts the handlers, so each test begins with the first part by name
// already current.
class PartsDatasetHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        test::OpenPartsSchemaCopy(conn, dir);
        // Part 1 has variant 10 with stock of 7.5 and 5. Part 2 has only variant 20 of Art 1 and
        // is used by project position 7, which is what blocks its deletion.
        for (const char* sql : {
                 "INSERT INTO tree_typ (ID, Bezeichnung, VLibrary, VBezKurz) VALUES (1, 'Widerstand', 'Device', 'R'), (2, 'Kondensator', NULL, NULL)",
                 "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'R 10k'), (2, 2, 'C 100n')",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Art, Bezeichnung) VALUES (10, 1, 0, 0, 0, 'R 0805'), (20, 2, 0, 0, 1, 'C')",
                 "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Status, Menge) VALUES (100, 1, 10, 0, 7.5), (101, 1, 10, 0, 5)",
                 "INSERT INTO projekt (ID, Bezeichnung, Typ) VALUES (60, 'Netzteil', 0)",
                 "INSERT INTO projektpos (ID, Projekt_ID, Verwandt, Bauteil_ID, BauteilVariante_ID) VALUES (7, 60, 0, 2, 20)",
             })
            conn.ExecSQL(QString::fromUtf8(sql));
        // The host's tree is filled by hand and has to match the tree_typ rows above.
        host.types.Build({{1, 0, "Widerstand"}, {2, 0, "Kondensator"}});
        Dialogs::setInstance(&dialogs);
        // Counts the loads of the variant list by a piece of their SQL text, alias included. If
        // that statement is reworded, this text must follow, or the count stays at 0.
        listener = conn.AddStatementListener([this](const QString& sql, StatementKind k) {
            if (k == StatementKind::Statement && sql.contains("FROM bauteilvariante b")) ++variantStatements;
        });
        data = std::make_unique<PartsData>(&conn, &host);
        data->qBauteil.Open();
    }
    void TearDown() override {
        // PartsData holds pointers to the connection and the host and goes first. The listener and
        // the dialog instance refer to this fixture, so both are unhooked before it is destroyed.
        data.reset();
        conn.RemoveStatementListener(listener);
        Dialogs::setInstance(nullptr);
    }
    // Takes the first column of the first row, so it serves for COUNT and MAX too; with no row it
    // gives 0.
    qint64 Count(const QString& sql) { return SelectIDs(conn, sql).value(0); }
    // Leaves the query in insert state for TryPost. The type is set on the host before Append so
    // that the insert handlers already see it.
    void NewPart(const QString& name, qint64 typ) {
        TZQuery& q = data->qBauteil;
        host.selectedTyp = typ;
        q.Append();
        q.FieldByName("Bezeichnung")->SetAsString(name);
    }
    // False means that a handler refused the record with SilentAbort. Other exceptions are passed
    // on and fail the test.
    bool TryPost() {
        try {
            data->qBauteil.Post();
            return true;
        } catch (const SilentAbort&) {
            return false;
        }
    }

    test::TempDir dir;
    TZConnection conn{"partsdata"};
    RecordingDialogs dialogs;
    RecordingHost host;
    std::unique_ptr<PartsData> data;
    int listener = 0;
    int variantStatements = 0;
};

TEST_F(PartsDatasetHandlers, PostRules) {
    TZQuery& q = data->qBauteil;
    EXPECT_EQ(q.FieldByName("tree_typ")->AsString(), "Kondensator");  // first by name: C 100n

    // Type 0 stands for no selection. The refusal keeps the insert state, so what was typed is not
    // lost, and the test has to cancel it itself.
    NewPart("L 1u", 0);
    EXPECT_FALSE(TryPost());
    EXPECT_EQ(dialogs.messages.value(0).section('|', 1), "Bitte Bauteil Typ auswählen!");
    EXPECT_EQ(q.State(), TDataSetState::Insert);
    q.Cancel();

    // With no types at all there is nothing to select, so the host is sent to the types page.
    host.typEmpty = true;
    NewPart("L 1u", 1);
    EXPECT_FALSE(TryPost());
    EXPECT_TRUE(host.mainPages.contains("tabTyp"));
    host.typEmpty = false;
    q.Cancel();

    // A name made of blanks counts as empty.
    NewPart("  ", 1);
    EXPECT_FALSE(TryPost());
    EXPECT_EQ(dialogs.messages.last().section('|', 1), "Bitte Bauteil Bezeichnung eingeben!");
    q.Cancel();

    // a name matching only by case asks; Yes jumps to the old part
    dialogs.answer = true;
    NewPart("r 10k", 1);
    EXPECT_FALSE(TryPost());
    EXPECT_EQ(dialogs.questions.value(0), "Bauteil existiert|Bauteil existiert bereits. Wollen Sie zu dem Datensatz springen?");
    EXPECT_EQ(q.State(), TDataSetState::Browse);
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 1);
    // Still two parts: answering Yes dropped the new record instead of storing it.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM bauteil"), 2);

    // No stores the second part, and it shows its own ID
    dialogs.answer = false;
    NewPart("r 10k", 1);
    EXPECT_TRUE(TryPost());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM bauteil WHERE lower(Bezeichnung)='r 10k'"), 2);
    // After posting, the record on screen must carry the ID the database gave it, not an empty
    // one.
    EXPECT_EQ(q.FieldByName("ID")->AsLargeInt(), Count("SELECT MAX(ID) FROM bauteil"));
    EXPECT_FALSE(q.FieldByName("IDGUID")->AsString().isEmpty());

    // wildcards and renames ask nothing
    const int asked = int(dialogs.questions.size());
    // As a LIKE pattern "R%" would match "R 10k"; no question appears, so the name is compared
    // literally.
    NewPart("R%", 1);
    EXPECT_TRUE(TryPost());
    ASSERT_TRUE(q.Locate("ID", 2));
    q.Edit();
    q.FieldByName("Bezeichnung")->SetAsString("R 10K");  // another part's name but for case (the index is exact)
    EXPECT_TRUE(TryPost());
    EXPECT_EQ(dialogs.questions.size(), asked);
}

TEST_F(PartsDatasetHandlers, VariantsLoadOnlyWhenNeeded) {
    TZQuery& q = data->qBauteil;
    // While a sub-page is in front, scrolling must not read variants, which spares a statement for
    // each part passed.
    host.onPartSubPage = true;
    variantStatements = 0;
    // Next and Prior take turns, ten moves in all, so the cursor ends on the part it started from.
    for (int i = 0; i < 10; ++i) (i % 2 ? q.Prior() : q.Next());
    EXPECT_EQ(variantStatements, 0);
    data->qBauteilAfterScroll(nullptr);  // switching to a sub-page forces the load
    EXPECT_EQ(variantStatements, 1);
    EXPECT_EQ(data->qBVari.ParamByName("BauteilID")->AsInteger(), q.FieldByName("ID")->AsInteger());

    // Back on the main page each move loads the variants at once, without the forced call.
    host.onPartSubPage = false;
    ASSERT_TRUE(q.Locate("ID", 1));
    EXPECT_EQ(data->qBVari.RecordCount(), 1);
    EXPECT_TRUE(host.tabs.value("tabBKiste"));
    ASSERT_TRUE(q.Locate("ID", 2));  // its only variant is working time
    // Stock and supplier pages are hidden for working time, while the tabBGehause page stays.
    EXPECT_FALSE(host.tabs.value("tabBKiste"));
    EXPECT_FALSE(host.tabs.value("tabBLief"));
    EXPECT_TRUE(host.tabs.value("tabBGehause"));
}

TEST_F(PartsDatasetHandlers, UsedPartIsNotDeleted) {
    TZQuery& q = data->qBauteil;
    ASSERT_TRUE(q.Locate("ID", 2));
    EXPECT_THROW(q.Delete(), SilentAbort);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.at(0),
              QString::fromUtf8("Löschen|Dieses Bauteil wird noch in Projekten verwendet und kann daher nicht gelöscht werden.\r\n"
                                "Projekte: Netzteil [projektpos.7]"));
    // The usage test comes before the question, so the user is not asked about a deletion that
    // cannot happen.
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM bauteilvariante WHERE Bauteil_ID=2"), 1);
}

TEST_F(PartsDatasetHandlers, DeleteAsksAndCascades) {
    TZQuery& q = data->qBauteil;
    ASSERT_TRUE(q.Locate("ID", 1));
    dialogs.answer = false;
    // No also ends in SilentAbort, and both stock rows must still be there.
    EXPECT_THROW(q.Delete(), SilentAbort);
    EXPECT_EQ(dialogs.questions.value(0), "Löschen|Wollen Sie wirklich den Datensatz löschen?");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM bauteilkiste WHERE Bauteil_ID=1"), 2);
    dialogs.answer = true;
    q.Delete();
    // Lets events that the deletion posted run before the tables are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM bauteil WHERE ID=1"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM bauteilvariante WHERE Bauteil_ID=1"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM bauteilkiste WHERE Bauteil_ID=1"), 0);
}

TEST_F(PartsDatasetHandlers, NewVariantTakesTypeDefaultsAndShowsItsID) {
    TZQuery& q = data->qBauteil;
    ASSERT_TRUE(q.Locate("ID", 1));
    // A reference to the query inside data, which follows the current part; after the Locate it
    // holds the variants of part 1.
    TZQuery& v = data->qBVari;
    ASSERT_TRUE(v.Active());
    v.Append();
    EXPECT_EQ(v.FieldByName("Bauteil_ID")->AsInteger(), 1);
    // The link to the part is filled in and then locked, so a new variant cannot be moved to
    // another part by hand.
    EXPECT_TRUE(v.FieldByName("Bauteil_ID")->ReadOnly());
    // VLibrary and VBezKurz of the part's type are copied into Library and BezKurz of the new
    // variant.
    EXPECT_EQ(v.FieldByName("Library")->AsString(), "Device");
    EXPECT_EQ(v.FieldByName("BezKurz")->AsString(), "R");
    v.FieldByName("Bezeichnung")->SetAsString("R 1206");
    v.Post();
    EXPECT_EQ(v.FieldByName("ID")->AsLargeInt(), Count("SELECT MAX(ID) FROM bauteilvariante"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM bauteilvariante WHERE Bauteil_ID=1 AND Library='Device'"), 1);
    // 7.5 and 5 make 12.5, written with the decimal separator in use. The new variant has no stock
    // and adds nothing.
    EXPECT_EQ(data->LagerSumText(), QString("12") + DecimalSeparator() + "5");

    ASSERT_TRUE(q.Locate("ID", 2));  // a type without defaults
    v.Append();
    // A NULL default stays NULL in the new variant and does not become an empty string.
    EXPECT_TRUE(v.FieldByName("Library")->IsNull());
    v.Cancel();
}

}  // namespace

namespace {

// Adds nothing to the fixture; it only gives the test below a suite name of its own.
class PartStatesOfTheVariantList : public PartsDatasetHandlers {};

}  // namespace

TEST_F(PartStatesOfTheVariantList, DeletedVariantRefreshesTheOtherListsInOrder) {
    conn.ExecSQL("INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Art, Bezeichnung) VALUES (30, 1, 0, 0, 0, 'R 1206')");
    ASSERT_TRUE(data->qBauteil.Locate("ID", 1));
    // The direct call forces a load of the variants, so that variant 30, added behind the
    // dataset's back, can be found.
    data->qBauteilAfterScroll(nullptr);
    TZQuery& v = data->qBVari;
    ASSERT_TRUE(v.Active());
    ASSERT_TRUE(v.Locate("ID", 30));
    dialogs.answer = true;
    // Drops the calls made while scrolling, so the list below holds those of the deletion alone.
    host.calls.clear();
    v.Delete();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM bauteilvariante WHERE ID=30"), 0);
    // The comparison covers order and repeats: qBestell is refreshed first and again near the end,
    // and each queued routine follows the refresh before it.
    const QStringList expected = {"refresh qBestell", "refresh qProjekt", "queue qPPosDoOpen", "refresh qPKostPos",
                                  "refresh qPGeraet", "queue qPGPosDoOpen", "refresh qBKiste",  "refresh qBAdr",
                                  "refresh qBestell", "after-post"};
    EXPECT_EQ(host.calls, expected);
}
