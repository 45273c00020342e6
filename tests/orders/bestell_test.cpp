// Order totals, the order-number tree and the texts and rules of an order line.
#include <gtest/gtest.h>

#include <string>

#include "../database/schema_testdb.h"
#include "database/queryfactory.h"
#include "foundation/numberformat.h"
#include "orders/bestell.h"
#include "orders/bestelltree.h"
#include "testutil.h"

using namespace vorak;

namespace {

// ---- totals ---------------------------------------------------------------------------

class OrderTotals : public ::testing::Test {
protected:
    // Takes over the database and prepares it. Tests call this before anything else, since db is
    // empty until then; that lets the same checks run on SQLite and on a server.
    void open(std::unique_ptr<test::ScratchDb> s) {
        db = std::move(s);
        test::createTables(*db, {"bestellen"});
        fillLines();
    }
    // Kept apart from open() so that bookAndCompare can empty the table and restore the starting
    // rows between its passes.
    void fillLines() {
        for (const char* sql : {
                 // UseLief12 0, same price: once, as supplier 1
                 "INSERT INTO bestellen (ID, Status, UseLief12, Menge, Lief1_GPreis, Lief2_GPreis, Lief1_MengeVPE, "
                 "Lief2_MengeVPE, Archiv, SDatum) VALUES (1, 0, 0, 2, 10.0, 10.0, 1, 5, 0, '2024-01-01')",
                 // supplier 2 chosen without a price: not counted
                 "INSERT INTO bestellen (ID, Status, UseLief12, Menge, Lief1_GPreis, Lief2_GPreis, Archiv, SDatum) "
                 "VALUES (2, 1, 2, 3, 7.0, 0, 0, '2024-01-02')",
                 // no or an unknown supplier choice: not counted
                 "INSERT INTO bestellen (ID, Status, UseLief12, Menge, Lief1_GPreis, Archiv) VALUES (3, 0, NULL, 4, 5.0, 0)",
                 "INSERT INTO bestellen (ID, Status, UseLief12, Menge, Lief1_GPreis, Archiv) VALUES (4, 0, 3, 4, 5.0, 0)",
                 // NULL status counts as 0; supplier 2 cheaper
                 "INSERT INTO bestellen (ID, Status, UseLief12, Menge, Lief1_GPreis, Lief2_GPreis, Lief2_MengeVPE, Archiv, "
                 "SDatum) VALUES (5, NULL, 0, 1, 9.0, 2.5, 2, NULL, '2023-12-31')",
                 // status 2 with supplier 1
                 "INSERT INTO bestellen (ID, Status, UseLief12, Menge, Lief1_GPreis, Lief1_MengeVPE, Archiv, SDatum) "
                 "VALUES (6, 2, 1, 6, 1.25, 6, 0, '2024-01-01')",
                 // archived
                 "INSERT INTO bestellen (ID, Status, UseLief12, Menge, Lief1_GPreis, Archiv) VALUES (7, 0, 1, 1, 100.0, 1)",
             })
            db->conn->ExecSQL(QString::fromUtf8(sql));
    }
    test::TempDir dir;
    std::unique_ptr<test::ScratchDb> db;
};

TEST_F(OrderTotals, CountsEachLineOnceWithItsSupplier) {
    open(test::ScratchDb::sqlite(dir.file("totals.sq3")));
    const TBestellSumme s = CalcBestellSummeOn(*db->conn, {});
    EXPECT_DOUBLE_EQ(s.value[0], 12.5);  // 10.00 of line 1 and 2.50 of line 5
    EXPECT_DOUBLE_EQ(s.value[1], 0);
    EXPECT_DOUBLE_EQ(s.value[2], 1.25);
    EXPECT_DOUBLE_EQ(s.All(), 13.75);
    EXPECT_EQ(s.count, 3);
    EXPECT_DOUBLE_EQ(s.menge, 9);     // 2 + 1 + 6
    EXPECT_DOUBLE_EQ(s.mengeVPE, 9);  // 1 + 2 + 6

    TBestellFilter scanned;
    scanned.scanIDs = std::vector<qint64>{6};
    EXPECT_EQ(CalcBestellSummeOn(*db->conn, scanned).count, 3);  // scanned IDs do not restrict the totals

    TBestellFilter archive;
    archive.archiv = true;
    EXPECT_DOUBLE_EQ(CalcBestellSummeOn(*db->conn, archive).All(), 100);
}

TEST_F(OrderTotals, DateFilterCountsItsOwnDay) {
    open(test::ScratchDb::sqlite(dir.file("totals.sq3")));
    TBestellFilter f;
    f.datumDown = true;
    // The filter holds a whole day number, so the cast drops the time of day. At midnight there is
    // none to lose.
    f.datumTag = int(DateTimeToDayNumber(QDateTime(QDate(2024, 1, 1), QTime(0, 0))));
    const TBestellSumme s = CalcBestellSummeOn(*db->conn, f);
    EXPECT_EQ(s.count, 2);  // lines 1 and 6; line 5 is of the day before
    EXPECT_DOUBLE_EQ(s.All(), 11.25);
}

TEST_F(OrderTotals, DateFilterCountsItsOwnDayOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    QString error;
    auto s = test::ScratchDb::server(server, &error);
    ASSERT_TRUE(s) << error.toStdString();
    open(std::move(s));
    TBestellFilter f;
    f.datumDown = true;
    f.datumTag = int(DateTimeToDayNumber(QDateTime(QDate(2024, 1, 1), QTime(0, 0))));
    // The bound date is compared by the server itself here, so the day's own lines must be
    // included by its date comparison too.
    EXPECT_EQ(CalcBestellSummeOn(*db->conn, f).count, 2);
    EXPECT_DOUBLE_EQ(CalcBestellSummeOn(*db->conn, {}).All(), 13.75);
}

// Totals kept over a row of bookings by taking away each booked line's share before its
// write and adding its share after it are the totals the sums over every line give.
class OrderTotalsByShares : public OrderTotals {
protected:
    // Compares totals as rounded text. Adding and taking away shares leaves tiny binary
    // remainders, as 0.1 + 0.2 does, and an exact comparison of doubles would fail on them. Money
    // is shown with two decimals and quantities with up to three.
    static std::string shown(const TBestellSumme& s) {
        std::string out;
        for (double v : s.value) out += FormatFloat(QStringLiteral("0.00"), v).toStdString() + ' ';
        return out + std::to_string(s.count) + ' ' + FormatFloat(QStringLiteral("0.###"), s.menge).toStdString() + ' ' +
               FormatFloat(QStringLiteral("0.###"), s.mengeVPE).toStdString();
    }
    // Follows a running total through a series of writes and checks it after each one against a
    // full sum, first without a filter and then with a date filter.
    void bookAndCompare() {
        test::ScopedDecimalSeparator sep(QLatin1Char('.'));
        struct Booking {
            const char* what;
            qint64 line;
            const char* write;
        };
        const Booking bookings[] = {
            {"partly delivered", 1, "UPDATE bestellen SET Status=2, Menge=1 WHERE ID=1"},
            {"supplier 2 becomes the cheaper one", 6, "UPDATE bestellen SET Lief2_GPreis=0.7 WHERE ID=6"},
            {"the choice moves to supplier 2, which has no price", 1, "UPDATE bestellen SET UseLief12=2 WHERE ID=1"},
            {"a NULL status becomes delivered", 5, "UPDATE bestellen SET Status=3 WHERE ID=5"},
            {"a line not counted before gets a price", 2, "UPDATE bestellen SET Lief2_GPreis=0.1, Lief2_MengeVPE=3 WHERE ID=2"},
            {"prices whose sums are not exact in binary", 6,
             "UPDATE bestellen SET Lief1_GPreis=0.2, Lief2_GPreis=0.3, UseLief12=1 WHERE ID=6"},
            {"archived: the line leaves the totals", 2, "UPDATE bestellen SET Archiv=1 WHERE ID=2"},
            {"an archived line comes back", 7, "UPDATE bestellen SET Archiv=0, Status=1 WHERE ID=7"},
        };
        TBestellFilter day;
        day.datumDown = true;
        day.datumTag = int(DateTimeToDayNumber(QDateTime(QDate(2024, 1, 1), QTime(0, 0))));
        for (const TBestellFilter& f : {TBestellFilter{}, day}) {
            // The first pass has changed the rows, so the second one starts again from the
            // original lines.
            db->conn->ExecSQL(QStringLiteral("DELETE FROM bestellen"));
            fillLines();
            TBestellSumme kept = CalcBestellSummeOn(*db->conn, f);
            for (const Booking& b : bookings) {
                SCOPED_TRACE(b.what);
                // This share has to be read before the write. Afterwards the old status and price
                // are gone, and the amount to take away could no longer be determined. The same
                // filter is passed to both calls, so a line outside it gives two empty shares.
                const TBestellSumme before = CalcBestellSummeOn(*db->conn, f, b.line);
                db->conn->ExecSQL(QString::fromLatin1(b.write));
                const TBestellSumme after = CalcBestellSummeOn(*db->conn, f, b.line);
                // A stopped sum is incomplete, and adding it would spoil the running total for the
                // bookings that follow.
                ASSERT_FALSE(before.stopped || after.stopped);
                kept.Add(before, -1.0);
                kept.Add(after, 1.0);
                EXPECT_EQ(shown(kept), shown(CalcBestellSummeOn(*db->conn, f)));
            }
        }
        // a line above status 10 ends the sums' reading: its share says so
        db->conn->ExecSQL(QStringLiteral("UPDATE bestellen SET Status=12 WHERE ID=6"));
        EXPECT_TRUE(CalcBestellSummeOn(*db->conn, {}, 6).stopped);
        EXPECT_FALSE(CalcBestellSummeOn(*db->conn, {}, 1).stopped);
    }
};

TEST_F(OrderTotalsByShares, SQLite) {
    open(test::ScratchDb::sqlite(dir.file("shares.sq3")));
    bookAndCompare();
}

TEST_F(OrderTotalsByShares, PostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    QString error;
    auto s = test::ScratchDb::server(server, &error);
    ASSERT_TRUE(s) << error.toStdString();
    open(std::move(s));
    bookAndCompare();
}

// The totals have slots for the statuses 0 to 10. AddRow returns false for a status above that and
// adds nothing of that row: the count stays at 2 + 1 = 3 and the quantity at 3.25 + 1. Numbers
// that arrive as text are read with a point even though the decimal separator is set to a comma
// here, and a NULL status goes to slot 0.
TEST(OrderTotalsRows, StopsAboveTenAndReadsTextNumbers) {
    test::ScopedDecimalSeparator sep(QLatin1Char(','));
    TBestellSumme s;
    EXPECT_TRUE(s.AddRow(QVariant(), QString("1.5"), QString("2"), QString("3.25"), QVariant()));
    EXPECT_TRUE(s.AddRow(10, 2.0, 1, 1.0, "x"));
    EXPECT_FALSE(s.AddRow(11, 100.0, 5, 5.0, 5.0));
    EXPECT_DOUBLE_EQ(s.value[0], 1.5);
    EXPECT_DOUBLE_EQ(s.value[10], 2.0);
    EXPECT_EQ(s.count, 3);
    EXPECT_DOUBLE_EQ(s.menge, 4.25);
    EXPECT_DOUBLE_EQ(s.mengeVPE, 0);  // not a number counts 0
}

// ---- tree -----------------------------------------------------------------------------

QStringList Children(const TBestellTree& t, int parent) {
    QStringList out;
    // The first node, the root "*", is skipped by its address, so that asking for None lists just
    // the top-level segments.
    for (const auto& n : t.Nodes())
        if (n.parent == parent && &n != &t.Nodes().front()) out << n.text;
    return out;
}

TEST(OrderTree, SegmentsBecomeNodes) {
    TBestellTree t;
    // Empty segments from leading, doubled or trailing slashes make no node, so "//x/" yields only
    // "x". Both 2024 numbers share one top node and split at the month.
    for (const char* a : {"A/B", "A/C", "//x/", "2024/05/EK000123", "2024/06/EK000200"}) t.AddOrder(a);
    EXPECT_EQ(Children(t, TBestellTree::None), QStringList({"A", "x", "2024"}));
    const int a = t.Find(TBestellTree::None, "A");
    EXPECT_EQ(Children(t, a), QStringList({"B", "C"}));
    EXPECT_EQ(Children(t, t.FindPath("2024")), QStringList({"05", "06"}));
    EXPECT_EQ(t.Path(t.FindPath("2024/05/EK000123")), "2024/05/EK000123");
    EXPECT_EQ(t.FindPath("*"), TBestellTree::None);  // the root is no segment
    // the filter of a node: a prefix with children, else its order number
    EXPECT_EQ(t.AuftragFilter(a), "A%");
    EXPECT_EQ(t.AuftragFilter(t.FindPath("A/B")), "A/B");
    EXPECT_EQ(t.AuftragFilter(t.FindPath("x")), "//x/");  // the number as listed
    // Counts the order numbers added, not the nodes: the five numbers produce nine nodes below the
    // root.
    EXPECT_EQ(t.ListCount(), 5);
}

// An empty order number gets a node labelled with six blanks, but only if it arrives before any
// other number. The result thus depends on the order in which the database returns the rows.
TEST(OrderTree, SixBlanksOnlyWhileTheTreeIsEmpty) {
    TBestellTree first;
    first.AddOrder("");
    first.AddOrder("A");
    // The root, the blank node and "A".
    ASSERT_EQ(first.Count(), 3);
    const int blanks = first.Find(TBestellTree::None, TBestellTree::SixBlanks());
    ASSERT_NE(blanks, TBestellTree::None);
    EXPECT_EQ(first.AuftragFilter(blanks), "");  // lines without order number
    EXPECT_TRUE(first.InList(blanks));

    TBestellTree after;  // an engine that sorts NULL last
    after.AddOrder("A");
    after.AddOrder("");
    EXPECT_EQ(after.Find(TBestellTree::None, TBestellTree::SixBlanks()), TBestellTree::None);
}

// A new line takes over the number of the selected node. For an inner node this is the bare path
// "2024/05", unlike AuftragFilter, which gives a node with children a trailing % for searching.
// The root and None stand for no number.
TEST(OrderTree, NewLineTakesThePathOfTheSelectedNode) {
    TBestellTree t;
    EXPECT_EQ(t.NewLineAuftrag(0), "");  // the root "*" of an empty tree
    t.AddOrder("2024/05/EK000123");
    EXPECT_EQ(t.NewLineAuftrag(t.FindPath("2024/05/EK000123")), "2024/05/EK000123");
    EXPECT_EQ(t.NewLineAuftrag(t.FindPath("2024/05")), "2024/05");
    EXPECT_EQ(t.NewLineAuftrag(0), "");
    EXPECT_EQ(t.NewLineAuftrag(TBestellTree::None), "");
}

// Saving a line may bring in a number that the tree lacks. AddSavedOrder returns true only when it
// added one, and it creates just the missing segments: three for "2025/01/X", but a single one for
// a new number under the existing "2024/05".
TEST(OrderTree, SavedNumbersAddTheirNodesOnce) {
    TBestellTree t;
    t.AddOrder("2024/05/EK000123");
    const int before = t.Count();
    EXPECT_FALSE(t.AddSavedOrder("2024/05/ek000123"));  // known, without regard to case
    EXPECT_EQ(t.Count(), before);
    EXPECT_TRUE(t.AddSavedOrder("2025/01/X"));
    EXPECT_EQ(t.Count(), before + 3);
    EXPECT_TRUE(t.ListContainsNoCase("2025/01/x"));
    EXPECT_FALSE(t.AddSavedOrder("2025/01/X"));
    EXPECT_TRUE(t.AddSavedOrder("2024/05/EK000124"));  // one node under the known ones
    EXPECT_EQ(t.Count(), before + 4);
    EXPECT_FALSE(t.AddSavedOrder(""));
}

// ---- order line texts and rules ----------------------------------------------------------

TEST(OrderDataset, StateAndSupplierTexts) {
    const struct {
        QVariant v;
        const char* text;
    } states[] = {{0, "offen"}, {2, "geliefert"}, {4, "später"}, {5, "Teillieferung"}, {6, "storniert"}, {9, "9"}, {QVariant(), ""}};
    for (const auto& s : states) EXPECT_EQ(BestellStatusText(s.v), QString::fromUtf8(s.text)) << s.text;
    EXPECT_EQ(BestellUseLief12Text(1, "Lieferant 1", "Lieferant 2"), "Lieferant 1");
    EXPECT_EQ(BestellUseLief12Text(2, "Lieferant 1", "Lieferant 2"), "Lieferant 2");
    for (const QVariant& v : {QVariant(0), QVariant(3), QVariant()}) EXPECT_EQ(BestellUseLief12Text(v, "a", "b"), "");
}

TEST(OrderDataset, OfferText) {
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    const struct {
        QVariant nr, epMenge, ePreis, vpe;
        const char* text;
    } cases[] = {
        {"123", 10, 0.5, 100, "123 [10×0.50] [VPE 100]"},
        {"", QVariant(), 2.5, 1, "[2.50]"},
        {QVariant(), 5, QVariant(), 0, "[5]"},
        {"X", QVariant(), 0.12345, 2.5, "X [0.12345] [VPE 2.5]"},
        {"X", QVariant(), QVariant(), QVariant(), "X"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BestellOfferText(c.nr, c.epMenge, c.ePreis, c.vpe), QString::fromUtf8(c.text)) << c.text;
}

// Status 5 has two limits at once: 10 - 4 = 6 packs are left to deliver and 10 - 2 = 8 left to
// store. Typing 7 passes only the first and gives the milder colour, 9 passes both and gives red,
// and 6 is still within both. Empty or unreadable input gets no colour.
TEST(OrderDataset, DeliveredAmountColourAndRest) {
    TBestellLieferung l;
    l.open = true;
    l.status = 5;
    l.useLief12 = 1;
    l.lief1MengeVPE = 10;
    l.liefSum = 4;
    l.lagerSum = 2;
    const struct {
        const char* typed;
        std::optional<unsigned> colour;
    } cases[] = {{"7", 0x00A0FFFFu}, {"9", 0x00A0A0FFu}, {"6", std::nullopt}, {"", std::nullopt}, {"x", std::nullopt}};
    for (const auto& c : cases) EXPECT_EQ(l.MengeColor(c.typed), c.colour) << c.typed;
    EXPECT_EQ(l.Rest(), 6.0);  // left to deliver

    l.status = 1;  // only delivery: red when more than the rest to deliver
    EXPECT_EQ(l.MengeColor("7"), 0x00A0A0FFu);
    EXPECT_FALSE(l.LagerBuchEnabled(7));

    // With status 2 the rest is measured against what has been stored, 10 - 4 = 6, and no longer
    // against what has been delivered.
    l.status = 2;
    l.liefSum = 10;
    l.lagerSum = 4;
    EXPECT_EQ(l.Rest(), 6.0);  // left to store
    EXPECT_FALSE(l.LiefBuchEnabled(1));
    EXPECT_TRUE(l.LagerBuchEnabled(1));

    // Without a chosen supplier there is no pack size to measure against, so the result is no
    // value and not 0.
    l.useLief12 = 0;
    EXPECT_EQ(l.Rest(), std::nullopt);
    l.useLief12 = 2;  // supplier 2's packs
    l.lief2MengeVPE = 3;
    // 3 - 4: the rest is not cut off at 0, so a negative value shows that more has been stored
    // than ordered.
    EXPECT_EQ(l.Rest(), -1.0);
}

// The status decides which booking is open: 0 and 1 allow only delivery, 2 only storing, 5 both,
// and 3 neither. Read-only mode, an archived line, an entered amount of 0 or a NULL status each
// block both buttons, even where the status alone would allow them.
TEST(OrderDataset, BookingButtonsRule) {
    struct Case {
        QVariant status;
        bool readOnly, archiv;
        double entered;
        bool lief, lager;
    };
    const Case cases[] = {
        {0, false, false, 1, true, false},  {1, false, false, 1, true, false}, {5, false, false, 1, true, true},
        {2, false, false, 1, false, true},  {3, false, false, 1, false, false}, {5, true, false, 1, false, false},
        {5, false, true, 1, false, false},  {5, false, false, 0, false, false}, {QVariant(), false, false, 1, false, false},
    };
    for (const Case& c : cases) {
        TBestellLieferung l;
        l.open = true;
        l.status = c.status;
        l.readOnlyMode = c.readOnly;
        l.archiv = c.archiv;
        // toInt() turns a NULL status into 0, so a failure of the last case prints status 0 just
        // like the first one.
        EXPECT_EQ(l.LiefBuchEnabled(c.entered), c.lief) << c.status.toInt() << c.readOnly << c.archiv << c.entered;
        EXPECT_EQ(l.LagerBuchEnabled(c.entered), c.lager) << c.status.toInt() << c.readOnly << c.archiv << c.entered;
    }
}

// The pack size is proposed only if nothing would be overwritten: the current packs must be 0 and
// no offer chosen, where NULL and 0 both mean none. It also takes an order number and a size other
// than 0. Otherwise there is no value, and the caller can tell that from a size.
TEST(OrderDataset, SupplierOrderNumberFillsThePacks) {
    EXPECT_EQ(BestellNrMengeVPE(0, QVariant(), "X-1", 5), 5.0);
    EXPECT_EQ(BestellNrMengeVPE(0, 0, "X-1", 5), 5.0);
    EXPECT_EQ(BestellNrMengeVPE(2, QVariant(), "X-1", 5), std::nullopt);  // packs set
    EXPECT_EQ(BestellNrMengeVPE(0, 30, "X-1", 5), std::nullopt);         // an offer chosen
    EXPECT_EQ(BestellNrMengeVPE(0, QVariant(), "", 5), std::nullopt);
    EXPECT_EQ(BestellNrMengeVPE(0, QVariant(), "X-1", 0), std::nullopt);
}

}  // namespace
