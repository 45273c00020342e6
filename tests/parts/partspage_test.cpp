// The parts page's handlers without windows: lazy sub-page lists, the openers' variant
// choice, the buttons that follow the current rows, on an SQLite file.
#include "parts/partspage.h"

#include <QHash>
#include <gtest/gtest.h>

#include "bauteil_fixture.h"
#include "foundation/numberformat.h"

using namespace vorak;

namespace {

// Stands in for the window: what the page sets is kept by control name, and the getters read the
// same maps. An unknown name gives false, an empty list or index -1. A check for false therefore
// also passes when the page never touched the control. Nothing here fills checked, and
// SetItemIndex does not compare the index with the items.
class RecordingControls : public PartsPageControls {
public:
    QString ShownSubTab() const override { return sub; }
    void SetEnabled(const QString& n, bool on) override { enabled[n] = on; }
    bool Enabled(const QString& n) const override { return enabled.value(n); }
    void SetText(const QString& n, const QString& t) override { texts[n] = t; }
    void SetHint(const QString& n, const QString& t) override { hints[n] = t; }
    void SetItems(const QString& c, const TLagerCaseList& i) override { items[c] = i; }
    TLagerCaseList Items(const QString& c) const override { return items.value(c); }
    int ItemIndex(const QString& c) const override { return index.value(c, -1); }
    void SetItemIndex(const QString& c, int i) override { index[c] = i; }
    bool Checked(const QString& n) const override { return checked.value(n); }
    void SetDown(const QString& b, bool d) override { down[b] = d; }
    // The tests change this and then call the page's change handler or opener, which asks for the
    // shown sub-page.
    QString sub = QStringLiteral("tabBBauteil");
    QHash<QString, bool> enabled, checked, down;
    QHash<QString, QString> texts, hints;
    QHash<QString, TLagerCaseList> items;
    QHash<QString, int> index;
};

// Owns the database, the recorded controls and the page under test. The page holds pointers to
// conn and ui, and both are declared before it, so they outlive it.
class PartsPage : public ::testing::Test {
protected:
    void SetUp() override {
        test::OpenPartsSchemaCopy(conn, dir);
        // Variant 10 carries status 7, a manufacturer and an article number, while variant 11 has
        // none of these. Movement 60 has an order and a project, movement 61 only a project. Part
        // 3 has no variants at all.
        QStringList sql = {
            "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Transistor')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547'), (2, 1, 'BD139'), (3, 1, 'LM317')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Art, Bezeichnung, Adr_ID, ArtikelNr) VALUES "
            "(10, 1, 7, 0, 0, 'BC547B', 40, 'BC 547'), (11, 1, 0, 0, 0, 'BC547C', NULL, NULL), (20, 2, 0, 0, 0, 'BD139', NULL, NULL)",
            "INSERT INTO adr (ID, Bezeichnung, Internet) VALUES (40, 'Hersteller', 'https://x.de/s?q=<BESTELLNR>')",
            "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, EPreis, EPMenge, VPEMenge, BestellNr) VALUES "
            "(30, 1, 10, 40, 10, 3, 4, 'B-1')",
            "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, EPreis) VALUES (31, 2, 20, 40, 1)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Status, Menge) VALUES (70, 2, 20, 0, 1)",
            "INSERT INTO bestellen (ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung) VALUES (50, 1, 10, 'a'), (51, 1, 11, 'b'), (52, 2, 20, 'c')",
            "INSERT INTO bauteilbewegung (ID, Bauteil_ID, BauteilVariante_ID, Bestellen_ID, Projekt_ID, Datum) VALUES "
            "(60, 1, 10, 5, 7, '2026-01-01'), (61, 1, 11, 0, 7, '2026-01-02')",
        };
        // a large part: 20 variants, 60 stock rows, 40 offers
        sql << "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (4, 1, 'ZZ big')";
        // The variants get the ids 100 to 119. Their single arg call fills both places marked %1,
        // so the name repeats the id, as in V100.
        for (int v = 0; v < 20; ++v) {
            sql << QString("INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Art, Bezeichnung) VALUES (%1, 4, 0, 0, 0, 'V%1')").arg(100 + v);
            for (int k = 0; k < 3; ++k)
                sql << QString("INSERT INTO bauteilkiste (Bauteil_ID, BauteilVariante_ID, Status, Menge) VALUES (4, %1, 0, 1)").arg(100 + v);
            for (int k = 0; k < 2; ++k)
                sql << QString("INSERT INTO bauteiladr (Bauteil_ID, BauteilVariante_ID, Adr_ID, EPreis) VALUES (4, %1, 40, 1)").arg(100 + v);
        }
        for (const QString& s : sql) conn.ExecSQL(s);
        // The listener is added after the fixture rows are stored, so their inserts are not
        // recorded. Only events of kind Statement are kept; other kinds would distort the counts.
        listener = conn.AddStatementListener([this](const QString& s, StatementKind k) {
            if (k == StatementKind::Statement) statements << s;
        });
        page = std::make_unique<TPartsPage>(&conn, &ui);
        // The replacement puts its arguments into the text, so a test can read from the link which
        // address and number the page passed.
        page->UrlBestnr = [](TZConnection&, qint64 adr, const QString& nr) { return QString("url:%1:%2").arg(adr).arg(nr); };
        page->qBauteil.Open();
    }
    // The page is destroyed while the connection and the listener still exist. The listener
    // captures this fixture and must be removed before its statement list goes away.
    void TearDown() override {
        page.reset();
        conn.RemoveStatementListener(listener);
    }
    // Counts the statements that contain the fragment, not its occurrences. The comparison is
    // case-sensitive, so a fragment has to match the spelling and table alias of the SQL.
    int Count(const char* fragment) {
        int n = 0;
        for (const QString& s : statements) n += s.contains(QLatin1String(fragment)) ? 1 : 0;
        return n;
    }
    test::TempDir dir;
    TZConnection conn{"partspage"};
    RecordingControls ui;
    std::unique_ptr<TPartsPage> page;
    QStringList statements;
    int listener = 0;
};

TEST_F(PartsPage, SubPageListsFollowOnlyTheShownSubPage) {
    TZQuery& q = page->qBauteil;
    ASSERT_TRUE(q.Locate("ID", 1));
    auto subPageStatements = [this] {
        return Count("FROM bestellen") + Count("FROM bauteilbewegung") + Count("FROM projektpos p") +
               Count("FROM bauteilvariante b") + Count("FROM bauteilkiste b") + Count("FROM bauteiladr b");
    };
    // Cleared after the move to part 1, so that only statements caused by the edit and the cancel
    // remain.
    statements.clear();
    q.Edit();  // a field of the shown part on the part sub-page reopens nothing
    q.FieldByName("Bezeichnung")->SetAsString("BC547 neu");
    q.Cancel();
    EXPECT_EQ(subPageStatements(), 0);

    ui.sub = "tabBBestell";
    // Changing ui.sub alone does nothing; this call is what tells the page that another sub-page
    // is shown.
    page->pgBauteilChange();
    ASSERT_TRUE(page->qBBestell.Active());
    EXPECT_EQ(ui.items["cboBBestellCase"].value(0).first, "*");
    // Entry 0 is the star for all variants, so 1 is the first variant, 10. Of the orders 50 and 51
    // of this part only 50 belongs to it, hence one record.
    EXPECT_EQ(ui.index["cboBBestellCase"], 1);  // the variant of the variant sub-page
    EXPECT_EQ(page->qBBestell.RecordCount(), 1);
    statements.clear();
    // A move to another part reloads the shown order list once and leaves the hidden movement and
    // project lists alone.
    ASSERT_TRUE(q.Locate("ID", 2));
    EXPECT_EQ(Count("FROM bestellen WHERE Bauteil_ID=2"), 1);
    EXPECT_EQ(Count("FROM bauteilbewegung"), 0);
    EXPECT_EQ(Count("FROM projektpos p"), 0);
    EXPECT_EQ(page->qBBestell.RecordCount(), 1);

    // the same statements for a small and a large part on every sub-page
    for (const char* tab : {"tabBGehause", "tabBKiste", "tabBLief", "tabBBestell", "tabBProjekt", "tabBBeweg"}) {
        ui.sub = tab;
        // Both measurements start from part 3, so they differ only in the part that is reached.
        // Part 2 has one variant and part 4 has twenty; a statement run for each row would make
        // the second count larger.
        ASSERT_TRUE(q.Locate("ID", 3));
        statements.clear();
        ASSERT_TRUE(q.Locate("ID", 2));
        page->pgBauteilChange();
        const int small = int(statements.size());
        ASSERT_TRUE(q.Locate("ID", 3));
        statements.clear();
        ASSERT_TRUE(q.Locate("ID", 4));
        page->pgBauteilChange();
        EXPECT_EQ(int(statements.size()), small) << tab << "\n" << statements.join("\n----\n").toStdString();
    }
}

TEST_F(PartsPage, OpenersKeepTheChosenVariantAndConsumeThePreset) {
    TZQuery& q = page->qBauteil;
    ASSERT_TRUE(q.Locate("ID", 1));
    ui.sub = "tabBBeweg";
    // The preset chooses the variant for the next opening. The list is star, 10, 11, so variant 11
    // has index 2. The opener sets the preset back to 0, or it would override a later choice.
    page->BBewegVariID = 11;
    page->DoOpenBBewegung();
    EXPECT_EQ(ui.index["cboBBewegCase"], 2);
    EXPECT_EQ(page->BBewegVariID, 0);
    EXPECT_EQ(page->qBBew.RecordCount(), 1);
    EXPECT_TRUE(page->qBBew.SQL().Text().contains(" AND w.BauteilVariante_ID=11"));
    page->DoOpenBBewegung();  // the same part: the choice stays
    EXPECT_EQ(ui.index["cboBBewegCase"], 2);
    // Variant 20 belongs to part 2 and is not in the list of part 1. The opener falls back to
    // index 0, and both movements are shown.
    page->BBewegVariID = 20;  // a variant of another part: all variants
    page->DoOpenBBewegung();
    EXPECT_EQ(ui.index["cboBBewegCase"], 0);
    EXPECT_EQ(page->qBBew.RecordCount(), 2);
    page->qBBew.First();
    EXPECT_EQ(page->qBBew.FieldByName("ID")->AsInteger(), 61);  // newest first
    // movement with an order and a project: only the order button
    page->dsBBewDataChange();
    // Row 61 has order 0 and project 7, so only the project button is enabled.
    EXPECT_FALSE(ui.enabled["spGotoBestell2"]);
    EXPECT_TRUE(ui.enabled["spGotoProjekt2"]);
    page->qBBew.Next();
    page->dsBBewDataChange();
    // Row 60 has both references and the order wins. The project cell is then displayed empty and
    // the order cell as Ja, although the project number is still stored.
    EXPECT_TRUE(ui.enabled["spGotoBestell2"]);
    EXPECT_FALSE(ui.enabled["spGotoProjekt2"]);
    EXPECT_EQ(page->qBBew.FieldByName("Projekt_ID")->DisplayText(), QString());
    EXPECT_EQ(page->qBBew.FieldByName("Bestellen_ID")->DisplayText(), "Ja");
}

TEST_F(PartsPage, VariantAndOfferRowsSetTheirControls) {
    TZQuery& q = page->qBauteil;
    ui.sub = "tabBGehause";
    ASSERT_TRUE(q.Locate("ID", 1));
    page->pgBauteilChange();
    // Moving to the variant is enough to set the controls checked below; no handler is called by
    // hand until the offer row.
    ASSERT_TRUE(page->qBVari.Locate("ID", 10));
    EXPECT_TRUE(ui.down["spBLagerS7"]);
    EXPECT_FALSE(ui.enabled["btnBestellBauteil2"]);  // blocked: status 7
    EXPECT_EQ(page->BLiefUrl, "url:40:BC%20547");     // the article number, encoded
    EXPECT_TRUE(ui.enabled["spGotoHerstOnline"]);
    EXPECT_TRUE(ui.enabled["panBLagerPM"]);
    EXPECT_EQ(ui.items["cboBVariBWare"].size(), 8);
    EXPECT_EQ(ui.index["cboBVariBWare"], 0);
    EXPECT_TRUE(page->qLagerBVar.Query.Active());
    ASSERT_TRUE(page->qBAdrQ.Active());
    // This handler is called directly and works from the current offer, number 30.
    page->dsBAdrDataChange(nullptr);
    // The price 10 times the quantity 3 gives 30.00, and 10 divided by the pack size 4 gives 2.50.
    EXPECT_EQ(ui.texts["lbBLiefSum"], QString("= 30") + DecimalSeparator() + "00 / \u00e1 2" + DecimalSeparator() + "50");
    // The variant row and the offer row write the same link field, so the last handler to run
    // decides. The offer's order number has replaced the article number here.
    EXPECT_EQ(page->BLiefUrl, "url:40:B-1");
    EXPECT_FALSE(ui.enabled["btnBestellBauteil3"]);
    ASSERT_TRUE(page->qBVari.Locate("ID", 11));  // no manufacturer: no link
    EXPECT_EQ(page->BLiefUrl, QString());
    EXPECT_FALSE(ui.enabled["spGotoHerstOnline"]);
}

}  // namespace
