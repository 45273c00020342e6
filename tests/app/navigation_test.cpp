// The Goto operations and the go-to handlers built on them, against a main window that
// records what it is asked (page switches, routines of other pages, focus requests,
// look-ups) over in-memory page datasets.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "app/jumps.h"
#include "database/dataset.h"
#include "foundation/uErrMessages.h"

using namespace vorak;

namespace {

// Writes an entry only for the CentreRow event, so ordinary cursor moves leave no trace in the
// list. It holds a reference to that list, which must outlive it.
class CentreLink : public TDataLink {
public:
    CentreLink(QStringList& calls, QString name) : calls_(calls), name_(std::move(name)) {}
    void DataEvent(TDataEvent e, TField*, int) override {
        if (e == TDataEvent::CentreRow) calls_ << QStringLiteral("centre ") + name_;
    }

private:
    QStringList& calls_;
    QString name_;
};

// The host that TJumps calls back into. Its methods log the request, change the in-memory state
// that later steps read, or lead back into jumps, so nested jumps land in the same list. The tests
// compare that list with its order, which makes the sequence of calls part of what is checked.
class NavHost : public TJumpHost {
public:
    NavHost() : jumps(*this) {
        // Part 12 owns variant 101, which owns the stock rows 1 to 3; part 10 owns variant 100 and
        // part 11 has none. Each dataset starts on its first row, so variant 100 and stock row 1
        // mean that nothing moved there.
        add("qBauteil", {"ID"}, {{10}, {11}, {12}});
        add("qBVari", {"ID", "Bauteil_ID"}, {{100, 10}, {101, 12}});
        add("qBKiste", {"ID", "BauteilVariante_ID"}, {{1, 101}, {2, 101}, {3, 101}});
        add("qGehause", {"ID"}, {{1}, {2}, {3}});
        add("qKiste", {"ID"}, {{1}, {2}});
        add("qBestell", {"ID"}, {{1}, {2}});
        add("qProjekt", {"ID", "ID_ID_Version"}, {{1, 0}, {2, 0}});
        add("qPEinzel", {"ID", "Projekt_ID"}, {{1, 0}});
        add("qAdr", {"ID"}, {{3}, {4}});
        add("qAdrK", {"ID"}, {{30}, {31}});
        add("qPPos", {"ID", "Adr_ID", "AdrK_ID"}, {{1, 4, 31}});
        add("qHist", {"ID", "Adr_ID"}, {{1, 3}});
        add("qPDoku", {"ID", "Doku_ID"}, {{1, 9}});
        add("qDoku", {"ID"}, {{9}});
        add("qBestellRow", {"ID", "Bauteil_ID"}, {{1, 12}});
        // A failed project jump returns to this page, and the parts sheet starts on a tab other
        // than the variants sheet.
        active["pgMain"] = "tabKiste";
        active["pgBauteil"] = "tabBBauteil";
    }
    // Values are matched to fields by position. The link is attached only after the rows are
    // filled and the cursor is back on the first one, so building the data cannot add to calls.
    void add(const QString& name, const QStringList& fields, const std::vector<QVariantList>& rows) {
        auto ds = std::make_unique<TMemDataset>();
        ds->SetName(name);
        for (const QString& f : fields) ds->AddField(f, TFieldKind::Integer);
        ds->Open();
        for (const QVariantList& r : rows) {
            ds->Append();
            for (int i = 0; i < r.size(); ++i) ds->Fields(i)->SetAsVariant(r[i]);
            ds->Post();
        }
        ds->First();
        links_.push_back(std::make_unique<CentreLink>(calls, name));
        ds->AddLink(links_.back().get());
        sets_[name] = std::move(ds);
    }
    // An unknown name throws here, so a typo in a test fails at once, whereas DataSetByName
    // answers null.
    TMemDataset* ds(const QString& name) { return sets_.at(name).get(); }
    // Hides the row with that ID until unhide runs.
    void hide(const QString& name, qint64 id) {
        ds(name)->OnFilterRecord = [id](TDataSet& d) { return d.FieldByName("ID")->AsLargeInt() != id; };
        ds(name)->SetFiltered(true);
    }
    // Only switches filtering off; the filter function stays set but has no effect.
    void unhide(const QString& name) { ds(name)->SetFiltered(false); }
    qint64 current(const QString& name) { return ds(name)->FieldByName("ID")->AsLargeInt(); }

    TDataSet* DataSetByName(const QString& name) override {
        auto it = sets_.find(name);
        return it == sets_.end() ? nullptr : it->second.get();
    }
    void ShowTab(const QString& pc, const QString& tab) override {
        calls << QStringLiteral("show %1/%2").arg(pc, tab);
        // Kept so that a later ActiveTab in the same jump sees the new page.
        active[pc] = tab;
    }
    QString ActiveTab(const QString& pc) override { return active.value(pc); }
    void FocusParent(QObject* s) override { calls << QStringLiteral("focus parent of ") + s->objectName(); }
    bool IsSpeedButton(QObject* s) override { return s && s->objectName().startsWith(QLatin1String("sp")); }
    void UnfilterBauteil() override {
        calls << QStringLiteral("UnfilterBauteil");
        // Really brings the hidden row back, so a second search after this call can succeed.
        unhide(QStringLiteral("qBauteil"));
    }
    bool SpFilterAdrDown() override { return ButtonDown(QStringLiteral("spFilterAdr")); }
    void SetSpFilterAdrDown(bool d) override { SetButtonDown(QStringLiteral("spFilterAdr"), d); }
    void spFilterAdrClick() override { calls << QStringLiteral("spFilterAdrClick"); }
    void GotoBauteil(qint64 b, qint64 v, qint64 k) override { jumps.GotoBauteil(b, v, k); }
    void GotoGehause(qint64 id) override { jumps.GotoGehause(id); }
    void GotoProjekt(qint64 id) override {
        // When set, the jump ends at this entry and the real GotoProjekt adds none of its own.
        if (recordGotos) calls << QStringLiteral("GotoProjekt(%1)").arg(id);
        else jumps.GotoProjekt(id);
    }
    void GotoGeraet(qint64 id) override { calls << QStringLiteral("GotoGeraet(%1)").arg(id); }
    void GotoKiste(qint64 id) override { jumps.GotoKiste(id); }
    void ProcessMessages() override {
        calls << QStringLiteral("process");
        // The queue is moved out before it runs. Work queued by a callback therefore waits for the
        // next call, and the loop never walks a vector that is growing.
        auto queued = std::move(queue);
        queue.clear();
        for (auto& fn : queued) fn();
    }
    void FormNeuberechnung() override { calls << QStringLiteral("FormNeuberechnung"); }
    void CalendarClick(TField*) override {}
    void CheckActiveControlToDB() override {}
    QString GetUrlBestnr(qint64, const QString&) override { return {}; }
    QString EditText(const QString&) override { return {}; }
    void SetShopAddress(const QString&, const QString&) override {}
    bool ButtonDown(const QString& name) override { return down.value(name); }
    void SetButtonDown(const QString& name, bool d) override {
        calls << QStringLiteral("%1 %2").arg(name, d ? "down" : "up");
        down[name] = d;
    }
    bool CallRoutine(const QString& name, QObject*) override {
        // The name is logged before the routine runs, so whatever the routine logs follows it. A
        // name without a registered routine still returns true.
        calls << name;
        if (auto it = routines.find(name); it != routines.end()) it->second();
        return true;
    }
    QVariantList LookupRow(const QString& sql) override {
        calls << QStringLiteral("lookup ") + sql;
        // A statement that was not prepared gives an empty row, which is how the tests express
        // "not found".
        return lookups.value(sql);
    }
    void FocusLater(const QString& control, bool selectAll) override {
        calls << QStringLiteral("focus later %1%2").arg(control, selectAll ? " (all selected)" : "");
    }
    void SelectTreeRoot(const QString& tree) override { calls << QStringLiteral("root of ") + tree; }
    qint64 GetProjektID() override { return current(QStringLiteral("qProjekt")); }
    // A sender without a pageOf entry leads to an empty name, which no dataset has, and so to
    // null.
    TDataSet* FindQuery(QObject* sender) override { return sender ? DataSetByName(pageOf.value(sender->objectName())) : nullptr; }

    TJumps jumps;
    QStringList calls;
    QMap<QString, QString> active;
    QMap<QString, bool> down;
    QMap<QString, QVariantList> lookups;
    QMap<QString, QString> pageOf;  // sender → its page dataset
    std::map<QString, std::function<void()>> routines;
    std::vector<std::function<void()>> queue;
    bool recordGotos = false;

private:
    std::map<QString, std::unique_ptr<TMemDataset>> sets_;
    std::vector<std::unique_ptr<CentreLink>> links_;
};

// Returns the object's address so the call fits into an argument list. The handlers tell their
// buttons apart by object name.
QObject* named(QObject& o, const char* name) {
    o.setObjectName(QLatin1String(name));
    return &o;
}

}  // namespace

TEST(Navigation, GotoBauteilTable) {
    struct Case {
        const char* name;
        qint64 part, variant, stockRow;
        bool hidden;
        QStringList calls;
        qint64 currentVariant, currentStockRow;
    };
    // Variant 0 opens the parts list, any other the variants sheet. The sheet is switched before
    // the variant is looked for, so the missing 555 still changes the page but gets no centring
    // and no focus. Part 77 is looked for again after unfiltering and, still missing, changes no
    // page.
    const std::vector<Case> cases = {
        {"a part hidden by the type filter is unfiltered once", 12, 0, 0, true,
         {"UnfilterBauteil", "centre qBauteil", "show pgMain/tabBauteil", "show pgBauteil/tabBBauteil"}, 100, 1},
        {"variant 0: the parts list", 11, 0, 0, false,
         {"centre qBauteil", "show pgMain/tabBauteil", "show pgBauteil/tabBBauteil"}, 100, 1},
        {"variant and stock row: the variants sheet, the stock field focused, the row current", 12, 101, 3, false,
         {"centre qBauteil", "show pgMain/tabBauteil", "show pgBauteil/tabBGehause", "centre qBVari",
          "focus later edLagerMani (all selected)"},
         101, 3},
        {"a variant that is not there: no focus", 12, 555, 3, false,
         {"centre qBauteil", "show pgMain/tabBauteil", "show pgBauteil/tabBGehause"}, 100, 1},
        {"part 0 does nothing", 0, 101, 3, false, {}, 100, 1},
        {"a negative part does nothing", -4, 101, 3, false, {}, 100, 1},
        {"a part that is nowhere: unfiltered, then nothing", 77, 101, 0, true, {"UnfilterBauteil"}, 100, 1},
    };
    for (const Case& c : cases) {
        NavHost host;
        if (c.hidden) host.hide("qBauteil", 12);
        // A jump must leave the trace depth as it found it, also when it returns early, as for
        // part 0.
        const int depth = TraceDepth();
        host.jumps.GotoBauteil(c.part, c.variant, c.stockRow);
        EXPECT_EQ(host.calls, c.calls) << c.name;
        // Without calls, or with part 77, there is no target row to compare.
        if (!c.calls.isEmpty() && c.part != 77) {
            EXPECT_EQ(host.current("qBauteil"), c.part) << c.name;
        }
        EXPECT_EQ(host.current("qBVari"), c.currentVariant) << c.name;
        EXPECT_EQ(host.current("qBKiste"), c.currentStockRow) << c.name;
        EXPECT_EQ(TraceDepth(), depth) << c.name;
    }
}

TEST(Navigation, GotoBauteilOnTheShownVariantsSheetRunsItsChangeHandling) {
    NavHost host;
    // Switching to a sheet that is already shown would not trigger its change handling, so the
    // jump calls pgBauteilChange itself, before it centres the variant. Stock row 0 still focuses
    // the stock field.
    host.active["pgBauteil"] = "tabBGehause";
    host.jumps.GotoBauteil(12, 101, 0);
    EXPECT_EQ(host.calls, (QStringList{"centre qBauteil", "show pgMain/tabBauteil", "show pgBauteil/tabBGehause",
                                       "pgBauteilChange", "centre qBVari", "focus later edLagerMani (all selected)"}));
}

TEST(Navigation, GotoBestellenTable) {
    const QString lookup = QStringLiteral("SELECT ID, Archiv FROM bestellen WHERE ID=");
    struct Case {
        const char* name;
        qint64 id;
        int archiv;
        QVariantList row;  // the order's look-up
        bool buttonDown;
        QStringList calls;
        bool downAfter;
    };
    // An archive state of -1 asks for the look-up, while 0 is taken as given. The button is set
    // and its click routine run only when its state differs from the one needed, and the order is
    // centred after that. An order without a row drops the filters, releases the button if it is
    // down and centres nothing.
    const std::vector<Case> cases = {
        {"archived order: the archive button goes down and runs", 2, -1, {2, 1}, false,
         {"lookup " + lookup + "2", "show pgMain/tabBestell", "spBestelltArchiv down", "spBestelltArchivClick",
          "centre qBestell"},
         true},
        {"unknown order: orders page, filters dropped, button up, nothing centred", 9, -1, {}, false,
         {"lookup " + lookup + "9", "show pgMain/tabBestell", "BestellNoFilter"}, false},
        {"unknown order with the archive shown: released", 9, -1, {}, true,
         {"lookup " + lookup + "9", "show pgMain/tabBestell", "BestellNoFilter", "spBestelltArchiv up",
          "spBestelltArchivClick"},
         false},
        {"current order while the archive is shown: released", 1, -1, {1, 0}, true,
         {"lookup " + lookup + "1", "show pgMain/tabBestell", "spBestelltArchiv up", "spBestelltArchivClick",
          "centre qBestell"},
         false},
        {"archive state given: no look-up", 1, 0, {}, false, {"show pgMain/tabBestell", "centre qBestell"}, false},
        {"a negative archive state counts as 0", 1, -1, {1, -3}, false,
         {"lookup " + lookup + "1", "show pgMain/tabBestell", "centre qBestell"}, false},
        {"ID 0 does nothing", 0, -1, {}, false, {}, false},
    };
    for (const Case& c : cases) {
        NavHost host;
        host.down["spBestelltArchiv"] = c.buttonDown;
        // An empty row is not registered, so LookupRow returns an empty list for that ID.
        if (!c.row.isEmpty()) host.lookups[lookup + QString::number(c.id)] = c.row;
        host.jumps.GotoBestellen(c.id, c.archiv);
        EXPECT_EQ(host.calls, c.calls) << c.name;
        EXPECT_EQ(host.down.value("spBestelltArchiv"), c.downAfter) << c.name;
    }
}

TEST(Navigation, GotoProjektGeratChoosesTheKindAndTheBaseRow) {
    const QString lookup = QStringLiteral("lookup SELECT ID, ID_ID_Version, Typ FROM projekt WHERE ID=7");
    struct Case {
        const char* name;
        QVariantList row;
        QStringList calls;
    };
    // The row is ID, ID_ID_Version, Typ. Typ 1 and 2 lead to the device jump, 0 to the project
    // jump. A set version column names the base row, so 7 with base 3 opens 3, while null keeps 7.
    const std::vector<Case> cases = {
        {"a device's version row: its base device", {7, 3, 1}, {lookup, "GotoGeraet(3)"}},
        {"a device without versions: itself", {7, QVariant(), 2}, {lookup, "GotoGeraet(7)"}},
        {"a project", {7, 0, 0}, {lookup, "GotoProjekt(7)"}},
        {"no row: nothing", {}, {lookup}},
    };
    for (const Case& c : cases) {
        NavHost host;
        host.recordGotos = true;
        // Skips the seven characters of "lookup ", because the look-up table is keyed by the bare
        // statement.
        if (!c.row.isEmpty()) host.lookups[lookup.mid(7)] = c.row;
        host.jumps.GotoProjektGerat(7);
        EXPECT_EQ(host.calls, c.calls) << c.name;
    }
}

TEST(Navigation, GotoProjektReopensTheTreeBeforeLookingAgain) {
    // found after the tree's queued reopen (the reopened list has the project)
    {
        NavHost host;
        host.routines["tvProjektSelectionChanged"] = [&host] {
            // The row is queued, not added at once, so it exists only after ProcessMessages. A
            // jump that searched again straight after the routine would miss project 8.
            host.queue.push_back([&host] {
                host.ds("qProjekt")->Append();
                host.ds("qProjekt")->FieldByName("ID")->SetAsInteger(8);
                host.ds("qProjekt")->Post();
            });
        };
        host.jumps.GotoProjekt(8);
        // The filter button is set to up here although it was not down. Centring comes after the
        // first "process", and the form is recalculated last.
        EXPECT_EQ(host.calls, (QStringList{"CheckPostProjekt", "spFilterProjekt up", "root of tvProjekt",
                                           "tvProjektSelectionChanged", "process", "centre qProjekt", "show pgMain/tabProjekt",
                                           "show pgProjMain/tabPProjekt", "process", "FormNeuberechnung"}));
        EXPECT_EQ(host.current("qProjekt"), 8);
    }
    // still not found: the page shown before, the hand-over fields set
    {
        NavHost host;
        host.jumps.GotoProjekt(8);
        // The entries before "process" are the same as above and are skipped. tabKiste is the page
        // that was active when the host was built.
        EXPECT_EQ(host.calls.mid(host.calls.indexOf("process")),
                  (QStringList{"process", "show pgMain/tabKiste", "process", "FormNeuberechnung"}));
        EXPECT_TRUE(host.jumps.State().ProjektGotoSkip);
        EXPECT_EQ(host.jumps.State().ProjektGotoID, 8);
    }
    // a version's base row: found by ID_ID_Version
    {
        NavHost host;
        host.ds("qProjekt")->Last();
        host.ds("qProjekt")->Edit();
        host.ds("qProjekt")->FieldByName("ID_ID_Version")->SetAsInteger(5);
        host.ds("qProjekt")->Post();
        // Back to project 1, so that ending on 2 proves the jump moved the cursor.
        host.ds("qProjekt")->First();
        host.jumps.GotoProjekt(5);
        EXPECT_EQ(host.current("qProjekt"), 2);
        EXPECT_TRUE(host.calls.contains("show pgProjMain/tabPProjekt"));
    }
}

TEST(Navigation, GotoEinzelgeratReleasesOnlyTheFilterButtonsThatAreDown) {
    NavHost host;
    host.down["spFilterPEinzel"] = true;
    host.down["spPEFilter"] = true;
    host.jumps.GotoEinzelgerat(5);
    // Two buttons are down and exactly two "up" entries appear; releasing one that was already up
    // would add another. Row 5 does not exist, so the page shown before comes back.
    EXPECT_EQ(host.calls, (QStringList{"CheckPostEinzelgerat", "spFilterPEinzel up", "spPEFilter up", "show pgMain/tabKiste",
                                       "process", "FormNeuberechnung"}));
}

TEST(Navigation, GotoKisteAndGotoGehause) {
    {
        NavHost host;
        host.jumps.GotoKiste(0);
        EXPECT_TRUE(host.calls.isEmpty());
    }
    {
        NavHost host;
        host.jumps.GotoKiste(2);
        // The page is shown before the row is centred, the reverse of GotoGehause below, which
        // also goes without the recalculation.
        EXPECT_EQ(host.calls, (QStringList{"show pgMain/tabKiste", "centre qKiste", "process", "FormNeuberechnung"}));
    }
    {
        NavHost host;
        host.hide("qGehause", 3);
        // This unfiltering is called by routine name, not through a host method, so the test has
        // to supply its effect; otherwise row 3 would stay hidden.
        host.routines["UnfilterGehause"] = [&host] { host.unhide("qGehause"); };
        host.jumps.GotoGehause(3);
        EXPECT_EQ(host.calls, (QStringList{"UnfilterGehause", "centre qGehause", "show pgMain/tabCase"}));
        EXPECT_EQ(host.current("qGehause"), 3);
    }
}

TEST(Navigation, AddressButtons) {
    // a position with a contact person; the address filter is down
    NavHost host;
    // The current qPPos row names address 4 and contact 31. Both are second rows in their
    // datasets, so landing on them proves that the cursors moved.
    host.pageOf["spGotoAdrPK"] = "qPPos";
    host.down["spFilterAdr"] = true;
    QObject button;
    host.jumps.spGotoAdrClick(named(button, "spGotoAdrPK"));
    EXPECT_EQ(host.calls, (QStringList{"focus parent of spGotoAdrPK", "spFilterAdr up", "spFilterAdrClick", "centre qAdr",
                                       "show pgMain/tabAdr", "centre qAdrK", "show pgAdr/tabAdrKontakt"}));
    EXPECT_EQ(host.current("qAdr"), 4);
    EXPECT_EQ(host.current("qAdrK"), 31);
    // a history entry without contact field: the overview
    NavHost other;
    // qHist has no AdrK_ID field, so the overview is shown instead of the contact sheet. The
    // filter button is up in this host, so no filter entries appear.
    other.pageOf["spGotoAdrH"] = "qHist";
    other.jumps.spGotoAdrClick(named(button, "spGotoAdrH"));
    EXPECT_EQ(other.calls, (QStringList{"focus parent of spGotoAdrH", "centre qAdr", "show pgMain/tabAdr", "show pgAdr/tabAdrUeb"}));
}

TEST(Navigation, DocumentButtonsOnly) {
    NavHost host;
    QObject other;
    // Another button's name and a null sender must both end before the focus request, which is the
    // first thing the handler logs.
    host.jumps.spGotoDoku1Click(named(other, "spGotoDoku3"));
    host.jumps.spGotoDoku1Click(nullptr);
    EXPECT_TRUE(host.calls.isEmpty());
    QObject button;
    host.jumps.spGotoDoku1Click(named(button, "spGotoDoku1"));
    // UnfilterDoku runs even though the document is not hidden. No pageOf entry is set for the
    // button; the current qPDoku row holds Doku_ID 9, the only document there is.
    EXPECT_EQ(host.calls, (QStringList{"focus parent of spGotoDoku1", "UnfilterDoku", "centre qDoku", "show pgMain/tabProjekt",
                                       "show pgProjMain/tabPDoku"}));
}

TEST(Navigation, GridMenuJumps) {
    // a row without a variant field: the part, no page switch
    {
        NavHost host;
        host.hide("qBauteil", 12);
        // The field itself carries the target: Bauteil_ID is 12 in this row. The part is filtered
        // out at first, so it is unfiltered and then centred.
        host.jumps.mnGotoBautLgGehClick(host.ds("qBestellRow")->FieldByName("Bauteil_ID"));
        EXPECT_EQ(host.calls, (QStringList{"UnfilterBauteil", "centre qBauteil"}));
        EXPECT_EQ(host.current("qBauteil"), 12);
        // Cleared so that the check after the null field sees only what that call adds.
        host.calls.clear();
        host.jumps.mnGotoBautLgGehClick(nullptr);
        EXPECT_TRUE(host.calls.isEmpty());
    }
    // the stock row remembered by the menu: the stock sheet with that row current
    {
        NavHost host;
        host.lookups["SELECT Bauteil_ID FROM bauteilvariante WHERE ID=101"] = {12};
        // Has to be set before the click, which reads the stock row from the state and takes only
        // the variant as argument.
        host.jumps.State().GotoStockRowID = 2;
        host.jumps.mnGotoBautKisteClick(101);
        // Only the ends of the list are checked: the part is looked up from the variant first, and
        // the stock sheet is shown last. The cursors cover the steps between.
        EXPECT_EQ(host.calls.first(), "lookup SELECT Bauteil_ID FROM bauteilvariante WHERE ID=101");
        EXPECT_EQ(host.calls.last(), "show pgBauteil/tabBKiste");
        EXPECT_EQ(host.current("qBVari"), 101);
        EXPECT_EQ(host.current("qBKiste"), 2);
    }
    // a variant without a row: no part, no sheet
    {
        NavHost host;
        // No look-up row is prepared for 555, so no part is known and the jump stops right after
        // asking.
        host.jumps.mnGotoBautKisteClick(555);
        EXPECT_EQ(host.calls, (QStringList{"lookup SELECT Bauteil_ID FROM bauteilvariante WHERE ID=555"}));
    }
}
