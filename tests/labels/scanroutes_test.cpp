// Where a decoded scan goes on each page: the pages are recording fakes of the ports, the
// database a small SQLite fixture.
#include <gtest/gtest.h>

#include <QSet>

#include "../database/schema_testdb.h"
#include "foundation/uErrMessages.h"
#include "labels/scanroutes.h"

using namespace vorak;
using namespace vorak::test;

namespace {

QString s(qint64 n) { return QString::number(n); }

// Every port at once; each call is recorded as one line.
class Pages : public ScanHost,
              public ScanListPort,
              public ScanPartsPort,
              public ScanPickerPort,
              public ScanTypesPort,
              public ScanBoxesPort,
              public ScanSearchPort,
              public ScanOrdersPort,
              public ScanProjectPort {
public:
    // Both Positions objects write into this same list, so the order of calls across all ports can
    // be compared as one sequence.
    QStringList calls;
    ScanPage page = ScanPage::Other;
    ScanProjectView view = ScanProjectView::Other;
    // host
    ScanPage ActivePage() const override { return page; }
    ScanProjectView ProjectView() const override { return view; }
    // The colour is reduced to a word: clScanOk is recorded as ok, any other colour as fail.
    void LogMsg(const QString& text, quint32 colour) override {
        calls << QStringLiteral("log %1 %2").arg(text, colour == clScanOk ? QStringLiteral("ok") : QStringLiteral("fail"));
    }
    // list
    bool failColour = false;
    // The mark is cleared here and set by SetFailColour, so after a scan that clears the list it
    // tells about that scan alone.
    void ClearAll() override { failColour = false; }
    void SetFailColour() override { failColour = true; }
    // parts
    QString traceAtGoto;  // the innermost routine while the parts page is positioned
    void GotoBauteil(qint64 b, qint64 v, qint64 k) override {
        calls << "GotoBauteil " + s(b) + "," + s(v) + "," + s(k);
        // value() returns an empty string for an index out of range, so a call made with no
        // routine on the trace does not crash the test.
        traceAtGoto = TraceNames().value(TraceNames().size() - 1);
    }
    // boxes
    bool kisteOpen = true;
    // The boxes the page can locate. They are set by the test and independent of the kiste rows in
    // the database, so a box may exist in one and be missing in the other.
    QSet<qint64> boxes;
    QSet<QString> boxBarcodes;
    bool KisteOpen() const override { return kisteOpen; }
    bool LocateKiste(qint64 k) override {
        // Recorded before the answer, so a failed attempt shows up in the list as well. The locate
        // by barcode below records nothing, and tests that use it see just the log line.
        calls << "locate qKiste " + s(k);
        return boxes.contains(k);
    }
    bool LocateKisteBarcode(const QString& b) override { return boxBarcodes.contains(b); }
    void LocateKistePart(qint64 v) override { calls << "locate qKisteB " + s(v); }
    // search
    QString searchText;
    bool timer = false;
    QSet<QString> finds;  // texts the part search finds something for
    bool results = false;
    quint32 colour = 1;
    void CheckPartSearch() override {}
    QString Text() const override { return searchText; }
    // Setting the text that is already there starts no timer. A repeated scan therefore gets no
    // search from the page, and the route has to call edSuchChange itself.
    void SetText(const QString& t) override {
        if (t != searchText) timer = true;  // the change starts the debounce timer
        searchText = t;
    }
    void SetColour(quint32 c) override { colour = c; }
    bool TimerRunning() const override { return timer; }
    void StopTimer() override { timer = false; }
    // The result of a search is decided here and kept, so ResultsEmpty answers for the last text
    // searched, not for the text now in the field.
    void edSuchChange() override {
        calls << "search " + searchText;
        results = finds.contains(searchText);
    }
    bool ResultsOpen() const override { return true; }
    bool ResultsEmpty() const override { return !results; }
    // orders
    QList<qint64> shown;  // orders the list shows now
    // What the list would show without and with the archive; SetArchiv copies one of them into
    // shown, which is what LocateOrder looks in.
    QList<qint64> all, archived;
    bool archiv = false;
    qint64 stockRow = 0, orderVariant = 0;
    bool boxless = false;
    std::function<QList<qint64>()> filtered;
    // Points into the routes object and is set by the fixture once that exists; RequeryFiltered
    // reads through it.
    const ScanState* state = nullptr;
    bool LocateOrder(qint64 id) override { return shown.contains(id); }
    void BestellNoFilter() override { calls << "BestellNoFilter"; }
    void SetArchiv(bool a) override {
        archiv = a;
        shown = a ? archived : all;
    }
    // The IDs are read at the moment of the call. The route empties its list afterwards, so a
    // later look would find nothing; the recorded line keeps them for the test.
    void RequeryFiltered() override {
        calls << "requery " + [this] {
            QStringList ids;
            for (qint64 i : state->bestellIDs) ids << s(i);
            return ids.join(QLatin1Char(','));
        }();
        shown = state->bestellIDs;
    }
    qint64 StockRowID() const override { return stockRow; }
    // This is the page's own view and does not ask the database. A test can so claim that a row
    // has no box when its record already has one.
    bool StockRowBoxless() const override { return boxless; }
    qint64 OrderVariantID() const override { return orderVariant; }
    void RefreshQLager(qint64 v) override { calls << "RefreshQLager " + s(v); }
    bool LocateStockRowBox(qint64 k) override {
        calls << "locate qLagerBestell " + s(k);
        return true;
    }
    // project
    bool einzelOpen = true;
    QSet<qint64> einzel;
    QSet<QString> einzelBarcodes;
    bool kostInserting = false;
    QSet<qint64> projKiste;
    void GotoProjektGerat(qint64 id) override { calls << "GotoProjektGerat " + s(id); }
    void FormNeuberechnung() override {}
    bool ProjKisteListHas(qint64 id) const override { return projKiste.contains(id); }
    bool EinzelOpen() const override { return einzelOpen; }
    // Records the ID it was asked for, which shows what a barcode text was turned into: a text
    // that is no number arrives as -1.
    bool LocateEinzel(qint64 id) override {
        calls << "locate qPEinzel " + s(id);
        return einzel.contains(id);
    }
    bool LocateEinzelBarcode(const QString& b) override { return einzelBarcodes.contains(b); }
    bool KostPosInserting() const override { return kostInserting; }
    void SetKostPosPart(qint64 b, qint64 v) override { calls << "kost " + s(b) + "," + s(v); }
};

// One side of the positions.
class Positions : public ScanPositionsPort {
public:
    // The name is put before each recorded call, so the project side and the device side can be
    // told apart in the shared list. The list is held by reference and must outlive this object.
    Positions(const char* name, QStringList& calls) : name_(QLatin1String(name)), calls_(calls) {}
    bool statusDown = false, variantDown = false;
    // Each item is a status and its check mark: 4 and 5 start checked, 6 does not.
    QList<StatusItem> items = {{4, true}, {5, true}, {6, false}};
    QSet<qint64> positions, variants;
    qint64 current = 0, ownBox = 0;
    bool storageOpen = true;
    QSet<QPair<qint64, qint64>> storage;  // (box, variant)
    bool StatusFilterDown() const override { return statusDown; }
    QList<StatusItem> StatusItems() const override { return items; }
    void SetStatusItemChecked(int i, bool c) override { items[i].checked = c; }
    void PressStatusFilter() override { statusDown = true; }
    bool VariantFilterDown() const override { return variantDown; }
    // Recorded even when the filter was not down, so a test sees the call itself and not just its
    // effect.
    void ReleaseVariantFilter() override {
        variantDown = false;
        calls_ << name_ + " variant filter off";
    }
    void PressVariantFilter(qint64 tag) override {
        variantDown = true;
        calls_ << name_ + " variant filter " + s(tag);
    }
    void ReapplyVariantFilter() override {}
    bool LocatePosition(qint64 pos) override { return positions.contains(pos); }
    bool LocateByVariant(qint64 v) override { return variants.contains(v); }
    qint64 CurrentID() const override { return current; }
    bool StorageOpen() const override { return storageOpen; }
    qint64 OwnBox() const override { return ownBox; }
    // Finding the exact pair of box and variant leaves no line, whereas LocateStorageVariant
    // records one. A missing storage line therefore tells that the exact row was found and the
    // fallback not used.
    bool LocateStorage(qint64 k, qint64 v) override { return storage.contains({k, v}); }
    void LocateStorageVariant(qint64 v) override { calls_ << name_ + " storage " + s(v); }

private:
    QString name_;
    QStringList& calls_;
};

class ScanRoutesTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = ScratchDb::sqlite(dir.file(QStringLiteral("routes.db")));
        createTables(*db, {QStringLiteral("bauteil"), QStringLiteral("bauteilvariante"), QStringLiteral("bauteiladr"),
                           QStringLiteral("bauteilkiste"), QStringLiteral("projektpos"), QStringLiteral("projekteinzel"),
                           QStringLiteral("kiste"), QStringLiteral("bestellen")});
        // Variants 10 and 11 share the relation 7 and variant 20 has none. Variant 10 has stock in
        // both boxes and one row without a box. Its orders cover an archived and an open one with
        // the same number, PO-1, and one with another number; the two orders of variant 20 have an
        // empty number and differ in status.
        for (const char* sql : {
                 "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1,1,'BC547'),(2,1,'BC557')",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Barcode, ArtikelNr, BauteilVerwandt_ID) VALUES "
                 "(10,1,'TO-92','V10','ART10',7),(11,1,'SOT-23','V11',NULL,7),(20,2,'TO-92','V20',NULL,NULL)",
                 "INSERT INTO kiste (ID, Bezeichnung, Barcode) VALUES (1,'K1','KB1'),(2,'K2','KB2')",
                 "INSERT INTO bauteilkiste (ID, Kiste_ID, Bauteil_ID, BauteilVariante_ID, Menge) VALUES "
                 "(70,1,1,10,5),(71,2,1,10,50),(72,NULL,1,10,99)",
                 "INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID) VALUES (50,7,1,10)",
                 "INSERT INTO bestellen (ID, BauteilVariante_ID, Auftrag, Status, Archiv) VALUES "
                 "(80,10,'PO-1',1,1),(81,10,'PO-1',1,0),(82,10,'PO-2',1,0),(83,20,'',1,0),(84,20,'',2,0)",
             })
            db->conn->ExecSQL(QString::fromUtf8(sql));
        // The connection is passed as a function and fetched when it is needed; it refers to this
        // fixture's db, which must stay alive as long as the routes.
        routes = std::make_unique<ScanRoutes>(pages, [this]() -> TZConnection& { return *db->conn; });
        routes->list = &pages;
        routes->parts = &pages;
        routes->types = &pages;
        routes->boxes = &pages;
        routes->search = &pages;
        routes->orders = &pages;
        routes->project = &pages;
        routes->projectPositions = &pp;
        routes->devicePositions = &pg;
        // Possible only now that the routes exist; a test of the orders page would otherwise read
        // through a null pointer.
        pages.state = &routes->state;
    }
    // Builds a complete message: the header, 0x1E, 06, the elements each after a 0x1D, then 0x1E
    // and 0x04. There is no leading 0x01, which the decoder does not need. An element must not
    // contain these separators itself.
    QString message(const QStringList& elements) {
        return QStringLiteral("[)>") + QChar(0x1E) + "06" + QChar(0x1D) + elements.join(QChar(0x1D)) + QChar(0x1E) + QChar(4);
    }
    test::TempDir dir;
    std::unique_ptr<ScratchDb> db;
    Pages pages;
    // Both take a reference to pages.calls, so pages has to be declared before them. The routes
    // come last and are destroyed first, while the ports they point to still exist.
    Positions pp{"project", pages.calls}, pg{"device", pages.calls};
    std::unique_ptr<ScanRoutes> routes;
};

// The page is tried in steps: first the barcode of a device, then the text as its number. EG-1 is
// found by barcode, 42 by number, and x42 by neither.
TEST_F(ScanRoutesTest, Scan1DSingleDevicesByBarcodeThenByNumber) {
    pages.page = ScanPage::Projects;
    pages.view = ScanProjectView::SingleDevices;
    pages.einzelBarcodes = {QStringLiteral("EG-1")};
    pages.einzel = {42};
    routes->Calc1DScan(QStringLiteral("\x01" "EG-1\r"));
    EXPECT_EQ(pages.calls.last(), QStringLiteral("log Scan 1D: ║EG-1¶ ok"));
    pages.calls.clear();
    routes->Calc1DScan(QStringLiteral("42"));
    EXPECT_EQ(pages.calls, (QStringList{"locate qPEinzel 42", "log Scan 1D: 42 ok"}));
    pages.calls.clear();
    routes->Calc1DScan(QStringLiteral("x42"));  // no number: no device
    EXPECT_EQ(pages.calls, (QStringList{"locate qPEinzel -1", "log Scan 1D: x42 fail"}));
    EXPECT_TRUE(pages.failColour);
    // a part on the single devices moves nothing and is a success
    pages.calls.clear();
    // V10 is the barcode of variant 10 in the database. No locate line may appear: a text that
    // names a part is not tried as a device as well.
    routes->Calc1DScan(QStringLiteral("V10"));
    EXPECT_EQ(pages.calls, QStringList{"log Scan 1D: V10 ok"});
}

TEST_F(ScanRoutesTest, Scan1DBoxesPageByVariantAndByTheBoxBarcode) {
    pages.page = ScanPage::Boxes;
    pages.boxes = {2};
    pages.boxBarcodes = {QStringLiteral("KB1")};
    // Row 72 has more pieces but lies in no box and does not count. The box is located before the
    // part in it, as the part list belongs to the box.
    routes->Calc1DScan(QStringLiteral("V10"));  // most pieces lie in box 2
    EXPECT_EQ(pages.calls, (QStringList{"locate qKiste 2", "locate qKisteB 10", "log Scan 1D: V10 ok"}));
    pages.calls.clear();
    routes->Calc1DScan(QStringLiteral("V20"));  // in no box: still a success
    EXPECT_EQ(pages.calls, QStringList{"log Scan 1D: V20 ok"});
    pages.calls.clear();
    // KB1 names no part, so the box barcodes of the page are asked next. That look-up is not
    // recorded, which leaves just the log line.
    routes->Calc1DScan(QStringLiteral("KB1"));
    EXPECT_EQ(pages.calls, QStringList{"log Scan 1D: KB1 ok"});
    routes->Calc1DScan(QStringLiteral("KB9"));
    EXPECT_EQ(pages.calls.last(), QStringLiteral("log Scan 1D: KB9 fail"));
    EXPECT_TRUE(pages.failColour);
}

TEST_F(ScanRoutesTest, Scan1DExtrasFailsAndKeepsTheListColourSearchRunsTwice) {
    pages.page = ScanPage::Other;
    // The part exists, but this page has nowhere to show it. The scan is logged as a failure, yet
    // the list keeps its colour, unlike on the other pages.
    routes->Calc1DScan(QStringLiteral("V10"));
    EXPECT_EQ(pages.calls, QStringList{"log Scan 1D: V10 fail"});
    EXPECT_FALSE(pages.failColour);

    pages.page = ScanPage::Search;
    pages.calls.clear();
    routes->Calc1DScan(QStringLiteral("ABC"));  // the new text starts the page's own search
    // Stands for the page's timer having run out. Left running, it would look like a pending
    // search and the second scan would not have to search itself.
    pages.timer = false;
    routes->Calc1DScan(QStringLiteral("ABC"));  // the same text: searched once more
    // A single search line for two scans: the first is left to the timer, the second is run by the
    // route, and it comes after that scan's log line.
    EXPECT_EQ(pages.calls, (QStringList{"log Scan 1D: ABC ok", "log Scan 1D: ABC ok", "search ABC"}));
}

TEST_F(ScanRoutesTest, Scan2DPositionsFoundByPositionOpenTheFilters) {
    pages.page = ScanPage::Projects;
    pages.view = ScanProjectView::ProjectPositions;
    // Project 7 is both the current one here and the one that position 50 belongs to in the
    // database, so the call to GotoProjektGerat below fits either.
    pp.current = 7;
    pp.positions = {50};
    ASSERT_TRUE(routes->Calc2DScan(message({"3I50"})));
    // The status filter is pressed, and the item of status 5 loses its check mark so that a
    // position with that status is not hidden from the scan.
    EXPECT_TRUE(pp.statusDown);
    EXPECT_EQ(pp.items[0].checked, true);   // status 4 stays
    EXPECT_EQ(pp.items[1].checked, false);  // 5 and 6 are no longer hidden
    // The variant filter was not down at the start; it is released all the same, as a position
    // found by its own ID could be hidden by it.
    EXPECT_TRUE(pages.calls.contains("project variant filter off"));
    EXPECT_TRUE(pages.calls.contains("GotoProjektGerat 7"));
    EXPECT_FALSE(pages.failColour);
    EXPECT_EQ(routes->state.markVarianteID, 0);  // no storage mark by position
}

// The variant scanned is 10 throughout. If just its relative 11 is among the positions, the
// project side filters by 11, the one it found, while the device side keeps 10. The storage list
// and the mark stay with the scanned 10 in both.
TEST_F(ScanRoutesTest, Scan2DPositionsByVariantAndByRelatedVariant) {
    struct Case {
        const char* name;
        bool device;
        QSet<qint64> variants;  // variants among the positions
        bool ownBoxList;        // the project prefers its own box
        QString filter;         // the variant filter's tag
        qint64 markKiste;
        QString storageCall;    // the centred storage locate; empty: the own box row was found
    } const cases[] = {
        {"project by variant", false, {10}, false, "variant filter 10", 0, "storage 10"},
        {"project by related", false, {11}, false, "variant filter 11", 0, "storage 10"},
        {"device by related keeps the scanned", true, {11}, false, "variant filter 10", 0, "storage 10"},
        {"own box row", false, {10}, true, "variant filter 10", 3, ""},
    };
    // The pages, sides and routes live on from case to case. Whatever a case depends on is
    // therefore set anew in the body, and the list of calls is emptied first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pages.calls.clear();
        Positions& side = c.device ? pg : pp;
        pages.page = ScanPage::Projects;
        pages.view = c.device ? ScanProjectView::DevicePositions : ScanProjectView::ProjectPositions;
        side.variants = c.variants;
        side.current = 9;
        side.ownBox = 3;
        // The row of box 3 with variant 10 is there in each case, but it may be used only where
        // the project prefers its own box; the other cases must fall back to the variant.
        side.storage = {{3, 10}};
        // 9 is the current ID set above. Its presence in this set is what makes the side prefer
        // its own box.
        pages.projKiste = c.ownBoxList ? QSet<qint64>{9} : QSet<qint64>{};
        ASSERT_TRUE(routes->Calc2DScan(message({"I10"})));
        const QString prefix = c.device ? QStringLiteral("device ") : QStringLiteral("project ");
        EXPECT_TRUE(pages.calls.contains(prefix + c.filter)) << pages.calls.join('|').toStdString();
        EXPECT_EQ(routes->state.markVarianteID, 10);
        // The box is marked just when the own box row is used, 3 in the last case; with the
        // fallback it stays 0 and the variant alone is marked.
        EXPECT_EQ(routes->state.markKisteID, c.markKiste);
        if (c.storageCall.isEmpty())
            EXPECT_FALSE(pages.calls.join('|').contains("storage"));
        else
            EXPECT_TRUE(pages.calls.contains(prefix + c.storageCall));
        EXPECT_FALSE(pages.failColour);
    }
    // none of the variant's family among the positions: not applied
    pp.variants = {};
    // Neither 10 nor its relative 11 is there now. The mark still holds 10 from the loop, so this
    // also checks that a failed scan clears it.
    pages.view = ScanProjectView::ProjectPositions;
    routes->Calc2DScan(message({"I10"}));
    EXPECT_TRUE(pages.failColour);
    EXPECT_EQ(routes->state.markVarianteID, 0);
}

// The part may be entered into a cost position only while one is being inserted; otherwise the
// same scan must leave the record alone. I10 resolves to part 1 and variant 10, hence kost 1,10.
TEST_F(ScanRoutesTest, Scan2DCostPositionOnlyWhileInserting) {
    pages.page = ScanPage::Projects;
    pages.view = ScanProjectView::ProjectCostPositions;
    routes->Calc2DScan(message({"I10"}));
    EXPECT_FALSE(pages.calls.join('|').contains("kost"));
    pages.kostInserting = true;
    routes->Calc2DScan(message({"I10"}));
    EXPECT_TRUE(pages.calls.contains("kost 1,10"));
}

TEST_F(ScanRoutesTest, Scan2DOrdersOpenOrderBeforeArchivedAndSeveralRestrictTheList) {
    pages.page = ScanPage::Orders;
    pages.all = {81, 82, 83, 84};
    pages.archived = {80};
    pages.shown = {};  // another filter hides them
    // For variant 10 and number PO-1 the open order 81 is class 1, the archived order 80 class 4
    // and order 82, with another number, class 5. The best class wins. As the list shows nothing,
    // it has to be opened to all open orders before 81 can be found.
    routes->Calc2DScan(message({"I10", "KPO-1"}));
    EXPECT_EQ(pages.shown, pages.all);  // class 1: order 81, no archive
    EXPECT_FALSE(pages.archiv);

    // variant 20 has two open orders without K: both classes 5 (status 1 and 2) restrict the list
    pages.calls.clear();
    // Neither order has a number and none was scanned, so status 1 and 2 make no difference and
    // both fall into class 5. Two hits of equal rank cannot be narrowed to one, so the list is
    // restricted to both.
    routes->Calc2DScan(message({"I20"}));
    EXPECT_TRUE(pages.calls.contains("requery 83,84")) << pages.calls.join('|').toStdString();
    EXPECT_EQ(pages.shown, (QList<qint64>{83, 84}));
    EXPECT_TRUE(routes->state.bestellFilter);
    // The IDs serve the requery alone and are gone afterwards, while the filter mark stays set to
    // tell that the list is restricted.
    EXPECT_TRUE(routes->state.bestellIDs.isEmpty());
}

TEST_F(ScanRoutesTest, Scan2DOrdersFileTheBoxlessStockRowIntoTheBox) {
    auto box = [&](int row) {
        QSqlQuery q(db->conn->Handle());
        q.exec(QStringLiteral("SELECT Kiste_ID FROM bauteilkiste WHERE ID=%1").arg(row));
        q.next();
        return q.value(0);
    };
    pages.page = ScanPage::Orders;
    pages.orderVariant = 10;
    pages.boxless = true;
    pages.stockRow = 72;
    // Box 9 is not in the table kiste. Row 72 must keep its NULL, and the scan is marked as
    // failed.
    routes->Calc2DScan(message({"2I9"}));  // no such box
    EXPECT_TRUE(box(72).isNull());
    EXPECT_TRUE(pages.failColour);
    // The page still says that the row has no box, but row 70 lies in box 1. The database decides:
    // the box is not overwritten, and the scan fails.
    pages.stockRow = 70;  // got a box meanwhile
    routes->Calc2DScan(message({"2I2"}));
    EXPECT_EQ(box(70).toInt(), 1);
    EXPECT_TRUE(pages.failColour);
    pages.stockRow = 72;
    pages.calls.clear();
    // With a row that really has no box the filing succeeds. The stock list of variant 10 is then
    // read again and set to box 2, since it still showed the old state.
    routes->Calc2DScan(message({"2I2"}));
    EXPECT_EQ(box(72).toInt(), 2);
    EXPECT_FALSE(pages.failColour);
    EXPECT_TRUE(pages.calls.contains("RefreshQLager 10"));
    EXPECT_TRUE(pages.calls.contains("locate qLagerBestell 2"));
}

TEST_F(ScanRoutesTest, Scan2DSearchShortensAndColours) {
    pages.page = ScanPage::Search;
    pages.finds = {QStringLiteral("ABC-10")};
    // ABC-10XY finds nothing, so characters are taken off its end until the search has a result at
    // ABC-10. The shorter text stays in the field, and its colour tells that it is not the whole
    // scan.
    routes->Calc2DScan(message({"1PABC-10XY"}));
    EXPECT_EQ(pages.searchText, QStringLiteral("ABC-10"));
    EXPECT_EQ(pages.colour, clScanShortened);
    // The same field found at full length gets the plain success colour, so the earlier colour
    // must not linger.
    routes->Calc2DScan(message({"1PABC-10"}));
    EXPECT_EQ(pages.colour, clScanOk);
    routes->Calc2DScan(message({"1PZZZZ"}));  // nothing even at 3 characters: the full text back
    EXPECT_EQ(pages.searchText, QStringLiteral("ZZZZ"));
    EXPECT_EQ(pages.colour, clScanFail);
    // only IDs: "*" restricted to them
    routes->Calc2DScan(message({"I10", "1I70", "2I2"}));
    EXPECT_EQ(pages.searchText, QStringLiteral("*"));
    // The IDs restrict the search and are kept apart by kind: the variant from I, the stock row
    // from 1I and the box from 2I.
    EXPECT_EQ(routes->state.suchVarianteID, 10);
    EXPECT_EQ(routes->state.suchBKisteID, 70);
    EXPECT_EQ(routes->state.suchKisteID, 2);
}

TEST_F(ScanRoutesTest, Scan2DDeclinedTextsAndCommands) {
    pages.page = ScanPage::Parts;
    // The return value tells whether the text was taken as a 2D code. Plain text without an
    // envelope is declined before anything is logged, so the page must not have been touched at
    // all.
    EXPECT_FALSE(routes->Calc2DScan(QStringLiteral("BC547B")));
    EXPECT_TRUE(pages.calls.isEmpty());
    EXPECT_FALSE(routes->Calc2DScan(QStringLiteral("[)>") + QChar(0x1E) + "06"));
    EXPECT_EQ(pages.calls, QStringList{"log Scan 2D: [)>₪06 ok"});  // logged, then declined
    pages.calls.clear();
    // A mark left by an earlier scan, here 5, must not survive the next one; the parts page sets
    // no mark of its own, so 0 is expected.
    routes->state.markVarianteID = 5;
    EXPECT_TRUE(routes->Calc2DScan(message({"I10"})));
    EXPECT_EQ(routes->state.markVarianteID, 0);
    // The part page is positioned after the scan is logged, so this call is the last. I10 gives
    // part 1, variant 10 and no stock row.
    EXPECT_EQ(pages.calls.last(), QStringLiteral("GotoBauteil 1,10,0"));
    EXPECT_EQ(pages.traceAtGoto, QStringLiteral("Calc2DScanBauteilGoto(1,1,10,0,0,0)"));
}

}  // namespace
