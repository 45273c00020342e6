// Ordering from the parts page in the window the program shows: a new open line on the
// orders page, the question when an open line exists already, and the names and
// quantities a new line gets.
#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeView>
#include <deque>
#include <gtest/gtest.h>
#include <tuple>

#include "../../projects/data/positions_fixture.h"
#include "../../projects/data/production_fixture.h"
#include "../../projects/data/projekt_fixture.h"
#include "database/dataset.h"
#include "foundation/clock.h"
#include "foundation/numberformat.h"
#include "mainwindow_fixture.h"
#include "orders/forms/pagebestell.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

// The tests start from a part, a variant or a position and end on the orders page, where the new
// line stands unsaved in the qBestell dataset in Insert state. Whatever is checked before saving
// is therefore read from the dataset through field(), and what was stored is read by SQL. seed()
// needs start() to have run and leaves the order table empty, and the classes further down derive
// from this one to reuse orderPositions() on project and device positions.
class DoBestellenWindow : public test::MainWindowTest {
protected:
    // Parts 1 and 2 have one variant each and part 3 has two, which decides whether a line ordered
    // by part alone can get a variant. Only variant 5 carries a usual order quantity, 2.5.
    // Position 70 has a value and a package but no name.
    void seed() {
        exec({
            "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547'), (2, 1, 'BC337'), (3, 1, 'R')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status, MengeBestellen) VALUES "
            "(5, 1, 'BC547B', 0, 0, 2.5), (6, 2, 'TO92', 0, 0, NULL), (8, 3, 'R1', 0, 0, NULL), (9, 3, 'R2', 0, 0, NULL)",
            "INSERT INTO projekt (ID, Bezeichnung) VALUES (7, 'Netzteil')",
            "INSERT INTO projektpos (ID, Projekt_ID, Wert, Gehause) VALUES (70, 7, '10k', '0805')",
        });
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        frm_->show();
        showTab("pgBauteil", "tabBGehause");
    }
    TPageBestell& page() { return *frm_->PageBestell; }
    TDataSet& list() { return *dataset("qBestell"); }
    // Reads the current record of the list, including values of a new line that is not saved yet.
    QVariant field(const char* name) { return list().FieldByName(QLatin1String(name))->AsVariant(); }
    // Counts the rows in the database, so a line that is still being inserted does not show up
    // here.
    double lines() { return number("SELECT COUNT(*) FROM bestellen"); }
    // The order button of a position list, checked as shown, pressed on each position by
    // name; each new line saved and compared as Bezeichnung|Menge|Projekt_ID|Bauteil_ID|
    // BauteilVariante_ID.
    struct PositionCase {
        // The position's Bezeichnung, by which its record is located.
        const char* position;
        // The expected row as one string. A missing part or variant leaves its place empty, as in
        // "T5|21.0|102||"; a NULL quantity or project would turn the whole SQL string into NULL
        // and fail the comparison.
        const char* line;
    };
    // Fatal assertions in here end only this helper, not the calling test. A caller that goes on
    // with further steps has to look at HasFatalFailure() itself.
    void orderPositions(const char* button, TDataSet* pos, std::initializer_list<PositionCase> cases) {
        ASSERT_TRUE(pos && pos->Active());
        auto* order = control<QAbstractButton>(button);
        ASSERT_NE(order, nullptr);
        EXPECT_TRUE(order->isVisibleTo(frm_));
        EXPECT_EQ(order->toolTip(), QString::fromUtf8("Bauteil in Bestellvorschlag übernehmen"));
        for (const PositionCase& c : cases) {
            SCOPED_TRACE(c.position);
            // The previous case ended with a saved order line, so the project page is brought to
            // the front again before the next position is looked up.
            showTab("pgMain", "tabProjekt");
            ASSERT_TRUE(pos->Locate(QStringLiteral("Bezeichnung"), QString::fromUtf8(c.position)));
            // Pending events run after the move to the new position and before the button's state
            // is read.
            QCoreApplication::processEvents();
            ASSERT_TRUE(order->isEnabled());
            click(button);
            ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join("\n").toStdString();
            ASSERT_EQ(list().State(), TDataSetState::Insert);
            // Saving ends the Insert state, so the same check in the next case cannot pass on a
            // leftover, and it makes this line the one with the highest ID for the query below.
            click("spOSave");
            EXPECT_EQ(value("SELECT Bezeichnung || '|' || Menge || '|' || Projekt_ID || '|' || COALESCE(Bauteil_ID, '') || '|' || "
                            "COALESCE(BauteilVariante_ID, '') FROM bestellen ORDER BY ID DESC LIMIT 1")
                          .toString(),
                      QString::fromUtf8(c.line));
        }
    }
};

TEST_F(DoBestellenWindow, VariantButtonAddsAnUnsavedLineAndAsksForAnOpenOne) {
    start();
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    seed();
    TDataSet* bauteil = dataset("qBauteil");
    ASSERT_NE(bauteil, nullptr);
    ASSERT_TRUE(bauteil->Locate("ID", 1));
    // Running the events here lets the variant list follow the part just chosen before variant 5
    // is looked up in it.
    QCoreApplication::processEvents();
    TDataSet* vari = dataset("qBVari");
    ASSERT_TRUE(vari && vari->Locate("ID", 5));
    auto* order = control<QAbstractButton>("btnBestellBauteil2");
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->toolTip(), QString::fromUtf8("Bauteil in Bestellvorschlag übernehmen"));
    EXPECT_TRUE(order->isVisible());
    order->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join("\n").toStdString();
    EXPECT_EQ(FindComponentAs<TPageControl>(frm_, QStringLiteral("pgMain"))->ActivePage(),
              FindComponentAs<TTabSheet>(frm_, QStringLiteral("tabBestell")));
    EXPECT_EQ(list().State(), TDataSetState::Insert);
    EXPECT_EQ(field("Bezeichnung").toString(), "BC547B");
    EXPECT_DOUBLE_EQ(field("Menge").toDouble(), 2.5);  // the variant's usual quantity
    EXPECT_DOUBLE_EQ(lines(), 0);  // not saved
    type("dbedBestellMenge", "8");
    click("spOSave");
    // The typed 8 has replaced the proposed 2.5. The query has no condition, so it also proves
    // that exactly one line was stored.
    EXPECT_EQ(column("SELECT Bezeichnung || '|' || Menge || '|' || Status || '|' || BauteilVariante_ID FROM bestellen"),
              (QList<QVariant>{"BC547B|8.0|0|5"}));

    // an open line exists: No shows it, Yes adds a second one
    const struct {
        bool yes;
        TDataSetState state;
    } answers[] = {{false, TDataSetState::Browse}, {true, TDataSetState::Insert}};
    // No comes first because it must leave the list browsing on the existing line; Yes then opens
    // a new line, which is cancelled after the loop.
    for (const auto& a : answers) {
        SCOPED_TRACE(a.yes);
        // Emptied so that the size check below counts the questions of this press alone.
        dialogs_.questions.clear();
        dialogs_.yesAnswers = {a.yes};
        // The button object is pressed directly although the orders page is in front; part 1 and
        // variant 5 are still the chosen records.
        order->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(dialogs_.questionCaptions.last(), "Bestellposition existiert bereits");
        ASSERT_EQ(dialogs_.questions.size(), 1);
        EXPECT_TRUE(dialogs_.questions.front().startsWith("Dieses Bauteil existiert bereits in der Bestell-Vorschlagliste."));
        EXPECT_EQ(list().State(), a.state);
        if (!a.yes) {
            EXPECT_EQ(field("Bezeichnung").toString(), "BC547B");
        }
    }
    list().Cancel();
    // Still the one line saved before: the answer Yes had opened a second line without storing it.
    EXPECT_DOUBLE_EQ(lines(), 1);
}

TEST_F(DoBestellenWindow, EveryOrderButtonOfThePartsPageIsShownOnItsSheet) {
    start();
    // The supplier and the offer go in before seed(), which opens the parts dataset. The offer
    // already names part 1 and variant 5, which seed() adds afterwards.
    exec({"INSERT INTO adr (ID, Bezeichnung, Lieferant, Gesperrt) VALUES (30, 'Muster', 1, 0)",
          "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPMenge, EPreis, VPEMenge) "
          "VALUES (50, 1, 5, 30, 'M-547', 1, 0.40, 1)"});
    seed();
    ASSERT_TRUE(dataset("qBauteil")->Locate("ID", 1));
    QCoreApplication::processEvents();
    const struct {
        const char* button;
        const char* sheet;
    } buttons[] = {{"btnBestellBauteil1", "tabBBauteil"}, {"btnBestellBauteil2", "tabBGehause"},
                   {"btnBestellBauteil3", "tabBLief"}, {"btnBestellBauteil8", "tabBKiste"}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        // The sheet is brought forward first, because a button on a hidden sheet would not count
        // as visible.
        showTab("pgBauteil", b.sheet);
        auto* button = control<QAbstractButton>(b.button);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(button->toolTip(), QString::fromUtf8("Bauteil in Bestellvorschlag übernehmen"));
    }
}

TEST_F(DoBestellenWindow, NamesAndVariantsOfNewLines) {
    start();
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    seed();
    exec({"INSERT INTO bestellen (ID, Bezeichnung, Bauteil_ID, Status, Archiv) VALUES (40, 'BC337 TO92', 2, 0, 1)",
          "INSERT INTO bestellen (ID, Bezeichnung, Bauteil_ID, BauteilVariante_ID, Status, Archiv) VALUES (41, 'BC337 TO92', 2, 6, 1, 0)"});
    // The expected name depends on the data: part BC337 and its variant TO92 are joined, part R
    // with two variants keeps its plain name, and the unnamed project position is named from value
    // and package as 10k/0805. A lineVariant of 0 means that the line gets no variant.
    const struct {
        qint64 part, variant, projekt, pos;
        const char* name;
        qint64 lineVariant;
    } cases[] = {
        {2, 0, 0, 0, "BC337 TO92", 6},  // the one variant; the archived and the ordered line are no match
        {3, 0, 0, 0, "R", 0},           // two variants: none
        {0, 5, 0, 0, "", 0},            // a variant without part is no part line
        {0, 0, 7, 70, "10k/0805", 0},   // a project position without name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs_.questions.clear();
        page().DoBestellen(c.part, c.variant, 0, c.projekt, c.pos, QString(), 0.0);
        // An unexpected question would mean that an existing line was taken for an open one of the
        // same part.
        EXPECT_TRUE(dialogs_.questions.isEmpty());
        ASSERT_EQ(list().State(), TDataSetState::Insert);
        EXPECT_EQ(field("Bezeichnung").toString(), QString::fromUtf8(c.name));
        // A NULL field converts to 0, so lines without variant or project compare equal to the
        // zeros in the table.
        EXPECT_EQ(field("BauteilVariante_ID").toLongLong(), c.lineVariant);
        EXPECT_EQ(field("Projekt_ID").toLongLong(), c.projekt);
        // Cancelling leaves the Insert state and stores nothing, so a line of one case cannot
        // become the existing open line of the next.
        list().Cancel();
    }
}

}  // namespace

namespace {

// The source line has status 3 and is archived. The copy has to keep what identifies the article
// and its supplier, and drop what belonged to the finished order.
TEST_F(DoBestellenWindow, OrderAgainCopiesADoneLineAsAnOpenOne) {
    start();
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    seed();
    exec({"INSERT INTO adr (ID, Bezeichnung, Lieferant, Gesperrt) VALUES (3, 'Muster', 1, 0)",
          "INSERT INTO bestellen (ID, Bezeichnung, Bauteil_ID, BauteilVariante_ID, Status, Archiv, Menge, Auftrag, "
          "Lief1_Adr_ID, Lief1_BestellNr, Lief_MengeVPESum, Lager_MengeVPESum, Termin1, SDatum) VALUES "
          "(50, 'BC547B', 1, 5, 3, 1, 100, 'A/1', 3, 'M-547', 10, 10, '2024-01-05', '2024-01-01')"});
    showTab("pgMain", "tabBestell");
    click("spBestelltArchiv");
    ASSERT_TRUE(list().Locate("ID", 50));
    QMenu* shown = nullptr;
    page().ShowPopup = [&shown](QMenu* m, const QPoint&) { shown = m; };
    auto* copy = control<QWidget>("spOCopy");
    emit copy->customContextMenuRequested(QPoint(2, 2));
    ASSERT_NE(shown, nullptr);
    auto* item = FindComponentAs<QAction>(frm_, QStringLiteral("mnCpBestell"));
    ASSERT_TRUE(item && item->isEnabled());
    EXPECT_EQ(item->text(), "Erneut bestellen");
    item->trigger();
    QCoreApplication::processEvents();
    ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join("\n").toStdString();
    ASSERT_EQ(list().State(), TDataSetState::Insert);
    EXPECT_EQ(field("Bezeichnung").toString(), "BC547B");
    EXPECT_EQ(field("Lief1_BestellNr").toString(), "M-547");
    EXPECT_EQ(field("Lief1_Adr_ID").toLongLong(), 3);
    EXPECT_EQ(field("Status").toInt(), 0);
    EXPECT_EQ(field("Archiv").toInt(), 0);
    // The expected date comes from the program's Clock; the source line's own date is 2024-01-01.
    EXPECT_EQ(field("SDatum").toDate(), Clock::instance().today());
    for (const char* n : {"Menge", "Auftrag", "Termin1", "Lief_MengeVPESum", "Lager_MengeVPESum"})
        EXPECT_TRUE(field(n).isNull()) << n;
    list().Cancel();
}

}  // namespace

namespace {

// The part picker answering as the user picks: the queued part and variant with the
// search text typed (empty queue: cancelled after typing cancelText); keeps what it was asked.
class OrderPartPicker : public AuswahlPicker {
public:
    // Constructing the object makes it the picker in use and destroying it clears that again, so
    // it has to live as long as the test presses picker buttons, and only one should exist at a
    // time.
    OrderPartPicker() { AuswahlPicker::setInstance(this); }
    ~OrderPartPicker() override { AuswahlPicker::setInstance(nullptr); }
    // The request is recorded before anything is answered, so cancelled picks show up in asked
    // too. The result starts as a copy of the request and only part, variant and search text are
    // replaced.
    std::optional<TAuswahlParams> pick(const TAuswahlParams& p) override {
        asked << p;
        if (picks.empty()) {
            // Sets the text a cancelled picker leaves behind; without cancelText the earlier value
            // stays.
            if (cancelText) SuchTextAtClose = *cancelText;
            return std::nullopt;
        }
        TAuswahlParams r = p;
        // The tuple's order is part, variant, search text, and the queue is used from the front,
        // one entry for each call.
        std::tie(r.BauteilID, r.VarianteID, r.SuchText) = picks.front();
        picks.pop_front();
        return r;
    }
    std::deque<std::tuple<int, int, QString>> picks;
    // Used only when picks is empty, since a queued pick is always taken first.
    std::optional<QString> cancelText;
    // One entry for each call of pick(), so asked[1] is the request of the second press.
    QList<TAuswahlParams> asked;
};

TEST_F(DoBestellenWindow, PartPickerGivesTheLineItsVariantNamePriceAndOffers) {
    start();
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    seed();
    // Variant 5 gets a package and a price but no offer, whereas variant 6 gets an offer but no
    // package. The two picks below thus take different ways to name and supplier data.
    exec({"INSERT INTO gehause (ID, Bezeichnung) VALUES (3, 'TO-92')",
          "UPDATE bauteilvariante SET Gehause_ID=3, EPreis=0.25 WHERE ID=5",
          "INSERT INTO adr (ID, Bezeichnung, Lieferant, Gesperrt) VALUES (30, 'Muster', 1, 0)",
          "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPMenge, EPreis, VPEMenge) "
          "VALUES (50, 2, 6, 30, 'M-337', 1, 0.40, 1)"});
    // Created before the first press of the picker button, so that each pick of this test is
    // answered from the queue.
    OrderPartPicker picker;
    showTab("pgMain", "tabBestell");
    click("spONew");
    ASSERT_EQ(list().State(), TDataSetState::Insert);
    auto* button = control<QAbstractButton>("spBestellBauteil");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisibleTo(frm_));
    ASSERT_TRUE(button->isEnabled());

    // cancelled: the line stays as it is, the text typed is offered next time
    picker.cancelText = QStringLiteral("BC5");
    click("spBestellBauteil");
    // No pick is queued yet, so this press was answered as cancelled.
    ASSERT_EQ(picker.asked.size(), 1);
    EXPECT_EQ(picker.asked[0].Mode, 1);
    EXPECT_EQ(picker.asked[0].caption, "Auswahl Bauteil");
    EXPECT_TRUE(field("Bauteil_ID").isNull());

    // a variant without offers: its name with the package, its price for supplier 1
    picker.picks = {{1, 5, QStringLiteral("547")}};
    click("spBestellBauteil");
    EXPECT_EQ(picker.asked[1].SuchText, "BC5") << "the text of the cancelled pick";
    EXPECT_EQ(field("Bauteil_ID").toLongLong(), 1);
    EXPECT_EQ(field("BauteilVariante_ID").toLongLong(), 5);
    // The name is the variant's BC547B plus its package TO-92. The part's name BC547 is not put in
    // front.
    EXPECT_EQ(field("Bezeichnung").toString(), "BC547B TO-92");
    EXPECT_DOUBLE_EQ(field("Lief1_EPreis").toDouble(), 0.25);

    // another part whose variant has an offer up to the quantity: supplier 1 takes it
    type("dbedBestellMenge", "10");
    picker.picks = {{2, 6, QStringLiteral("337")}};
    // the right button picks as well
    emit button->customContextMenuRequested(QPoint(1, 1));
    QCoreApplication::processEvents();
    ASSERT_EQ(picker.asked.size(), 3);
    // The request carries the part and variant of the line, so the picker can start from the
    // previous choice.
    EXPECT_EQ(picker.asked[2].BauteilID, 1);
    EXPECT_EQ(picker.asked[2].VarianteID, 5);
    EXPECT_EQ(picker.asked[2].SuchText, "547") << "the search text of the last pick";
    EXPECT_EQ(field("BauteilVariante_ID").toLongLong(), 6);
    // Variant 6 has no package, so here the name consists of part and variant. The values of the
    // first pick have been replaced.
    EXPECT_EQ(field("Bezeichnung").toString(), "BC337 TO92");
    EXPECT_EQ(field("Lief1_Adr_ID").toLongLong(), 30);
    EXPECT_EQ(field("Lief1_BestellNr").toString(), "M-337");
    click("spOSave");
    EXPECT_EQ(column("SELECT Bezeichnung || '|' || Bauteil_ID || '|' || BauteilVariante_ID || '|' || Lief1_Adr_ID FROM bestellen"),
              (QList<QVariant>{"BC337 TO92|2|6|30"}));
}

}  // namespace

namespace {

// The order buttons of the project positions and cost estimates.
class OrderPositionsWindow : public DoBestellenWindow {
protected:
    // Prepares project 102 with 3 open boards and selects it by a mouse click in the tree, then
    // shows its positions. The quantity is set before the window is shown, so the views are filled
    // with it.
    void openPositions() {
        start();
        test::ProjektFixture::seed([this](const QString& sql) { exec(sql); });
        test::PositionFixture::seed([this](const QString& sql) { exec(sql); });
        exec({"UPDATE projekt SET MengeOffen=3 WHERE ID=102"});
        frm_->show();
        showTab("pgMain", "tabProjekt");
        QCoreApplication::processEvents();
        auto* tv = control<QTreeView>("tvProjekt");
        // An item below a collapsed node has no visible rectangle, so the tree is opened before
        // the click position is worked out.
        tv->expandAll();
        // The search starts at the first top-level item, goes down through the children and stops
        // at the first exact match.
        const QModelIndexList hits = tv->model()->match(tv->model()->index(0, 0), Qt::DisplayRole,
                                                        QStringLiteral("Netzteil Platine"), 1,
                                                        Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(hits.isEmpty());
        // Scrolling brings the item inside the viewport, where the mouse click is sent.
        tv->scrollTo(hits.first());
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(hits.first()).center());
        QCoreApplication::processEvents();
        showTab("pgProjekt", "tabPPos");
        QCoreApplication::processEvents();
    }
};

TEST_F(OrderPositionsWindow, PositionButtonOrdersTheOpenQuantityOfTheProject) {
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    openPositions();
    // The ordered quantity is the need per board times the open boards: 1 x 3 gives 3.0 for T2,
    // and the 21.0 of T5 corresponds to 7 per board.
    orderPositions("btnBestellBauteil4", dataset("qPPos"),
                   {
                       {"T2", "Transistor BC547C|3.0|102|411|212"},  // 1 per board, 3 boards open
                       {"T5", "T5|21.0|102||"},                      // a position without part: by its name
                   });
}

TEST_F(OrderPositionsWindow, CostEstimateButtonOrdersItsQuantityUnlessTheLineIsBlank) {
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    start();
    seed();
    exec({"INSERT INTO kosten (ID, Projekt_ID, Bezeichnung) VALUES (1, 7, 'Angebot')",
          "INSERT INTO kostenpos (ID, Kosten_ID, Bezeichnung, Projekt_ID, ProjektPos_ID, Bauteil_ID, BauteilVariante_ID, Menge) "
          "VALUES (1, 1, 'T1', 7, 70, 1, 5, 4), (2, 1, 'Montage', 0, 0, 0, 0, 0)"});
    auto* cost = dynamic_cast<TZQuery*>(dataset("qPKostPos"));
    ASSERT_NE(cost, nullptr);
    // A plain query replaces the dataset's own one, so both lines are there without selecting an
    // estimate in the window.
    cost->SQL().SetText(QStringLiteral("SELECT * FROM kostenpos ORDER BY ID"));
    cost->Open();
    // the grid menus press the button by name
    CallHandler(frm_, QStringLiteral("btnBestellBauteil5Click"), nullptr);
    ASSERT_EQ(list().State(), TDataSetState::Insert);
    EXPECT_EQ(field("Bezeichnung").toString(), "BC547B");
    // The quantity 4 comes from the estimate and not from the variant's usual 2.5. The name
    // likewise is the variant's, not the estimate's T1.
    EXPECT_DOUBLE_EQ(field("Menge").toDouble(), 4);
    EXPECT_EQ(field("Projekt_ID").toLongLong(), 7);
    // Without this the list would still be in Insert state and the check on the blank line would
    // fail.
    list().Cancel();
    ASSERT_TRUE(cost->Locate(QStringLiteral("ID"), 2));
    CallHandler(frm_, QStringLiteral("btnBestellBauteil5Click"), nullptr);
    EXPECT_NE(list().State(), TDataSetState::Insert) << "nothing to order on a blank line";
}

}  // namespace

namespace {

// The order button of a device's positions: "Netzteil N" (3 units open) as a device.
class OrderDevicePositionsWindow : public DoBestellenWindow {
protected:
    // Project 851 gets type 1 before the window is shown, so that it appears in the device tree.
    // The click there selects it, and the two tab changes lead to its list of positions.
    void openDevice() {
        start();
        test::ProductionFixture::seed([this](const QString& sql) { exec(sql); });
        exec({"UPDATE projekt SET Typ=1 WHERE ID=851"});
        frm_->show();
        showTab("pgMain", "tabProjekt");
        showTab("pgProjMain", "tabPGeraet");
        QCoreApplication::processEvents();
        auto* tv = control<QTreeView>("tvPGeraet");
        ASSERT_NE(tv, nullptr);
        tv->expandAll();
        const QModelIndexList hits = tv->model()->match(tv->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("Netzteil N"),
                                                        1, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(hits.isEmpty());
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(hits.first()).center());
        QCoreApplication::processEvents();
        showTab("pgGeraet", "tabPGPos");
        showTab("pgGeraetPos", "tabPGPPos");
        QCoreApplication::processEvents();
        // If the tab changes have not opened the positions, the page's own handler does it. The
        // test needs an active dataset.
        if (dataset("qPGPos") && !dataset("qPGPos")->Active()) CallHandler(frm_, QStringLiteral("qPGPosDoOpen"), nullptr);
    }
};

TEST_F(OrderDevicePositionsWindow, DevicePositionButtonOrdersTheOpenQuantityOfTheDevice) {
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    openDevice();
    TDataSet* pos = dataset("qPGPos");
    ASSERT_NE(pos, nullptr);
    orderPositions("btnBestellBauteil6", pos,
                   {
                       {"T1", "Kondensator V|6.0|851|812|822"},  // 2 per unit, 3 units open
                       {"T2", "Widerstand R|3.0|851|813|823"},
                   });
    // A fatal assertion inside orderPositions() returns only from that helper, so the test has to
    // stop here itself.
    if (HasFatalFailure()) return;
    // an empty device list orders nothing
    showTab("pgMain", "tabProjekt");
    exec({"DELETE FROM projektpos"});
    // Closing and reopening reads the table again, which gives an open dataset without records.
    pos->Close();
    pos->Open();
    // The two positions ordered above are stored by now; the count is taken just before the press
    // so that only its effect is compared.
    const double before = lines();
    CallHandler(frm_, QStringLiteral("btnBestellBauteil6Click"), nullptr);
    EXPECT_NE(list().State(), TDataSetState::Insert);
    EXPECT_DOUBLE_EQ(lines(), before);
}

}  // namespace
