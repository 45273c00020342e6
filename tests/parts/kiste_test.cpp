// The boxes page without widgets: storage-place texts, the list of stock-row texts, the
// project of a box, the counted amount, and the stock service's counting, removal and
// move on the program's schema.
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <gtest/gtest.h>

#include "bauteil_fixture.h"
#include "database/connection.h"
#include "parts/kiste.h"
#include "parts/stock.h"
#include "ui/fielddisplay.h"

using namespace vorak;

namespace {

// Covers the box functions in two groups. The text tests call pure functions with value tables;
// the KisteDb tests work on a copy of the parts schema with two parts, one variant each, and two
// boxes. The stock tests seed three rows, call StockService and then compare the stock table and
// the journal as text, since a booking has to change both together. A failed booking must leave
// both as they were.
const QVariant kNull;

// The parts are joined by one blank and a NULL part is left out together with its label, so A3
// with 2 and 5 and no Z gives "A3 X:2 Y:5". With nothing set the text is empty.
TEST(KisteTexts, BuildFachText1) {
    struct Case {
        QVariant nr, x, y, z;
        const char* text;
    } const cases[] = {
        {QStringLiteral("A3"), 2, 5, kNull, "A3 X:2 Y:5"},
        {kNull, 1, 1, 3, "X:1 Y:1 Z:3"},
        {QStringLiteral("Fach 7"), kNull, kNull, kNull, "Fach 7"},
        {kNull, 4, kNull, kNull, "X:4"},
        {kNull, kNull, kNull, kNull, ""},
        {QStringLiteral("B1"), 0, kNull, kNull, "B1 X:0"},  // 0 is a position, NULL is none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BuildFachText1(c.nr, c.x, c.y, c.z), QString::fromLatin1(c.text));
    }
}

// Taking a content row out of the box shown: only into a place of the same variant in
// another box, with both lists open and holding rows.
TEST(KisteTexts, ContentStatementOfABox) {
    // The statement is compared as a whole, line breaks included. The conditions on m sit in
    // WHERE, so variants without a stock row drop out in spite of the LEFT JOIN, and rows with
    // Geloescht set are hidden.
    EXPECT_EQ(KisteBSQL(17).join(QLatin1Char('\n')),
              QStringLiteral("SELECT b.ID AS Bauteil_ID, l.ID AS BauteilVariante_ID, m.ID AS BauteilKiste_ID, "
                             "b.Bezeichnung AS Bezeichnung,\n"
                             "b.Beschreibung, l.Bezeichnung AS LBez, m.Menge, l.Einheit AS VEinheit,\n"
                             "l.EPreis, (m.Menge * l.EPreis) AS GPreis,\n"
                             "c.Bezeichnung AS CBez, m.LagerNr, m.LagerPosX, m.LagerPosY, m.LagerPosZ, l.Bemerkung,\n"
                             "m.Haltbar, m.BWare, l.RoHS, l.Kennz, l.Gewicht, l.Barcode, l.SMD, l.ArtikelNr, "
                             "l.ArtikelNr2, l.Status\n"
                             "FROM bauteilvariante l\n"
                             "LEFT JOIN bauteil b ON (b.ID = l.Bauteil_ID)\n"
                             "LEFT JOIN gehause c ON (c.ID = l.Gehause_ID)\n"
                             "LEFT JOIN bauteilkiste m ON (l.ID = m.BauteilVariante_ID)\n"
                             "WHERE m.Kiste_ID = 17\n"
                             " AND m.Geloescht IS NULL\n"
                             "ORDER BY LagerNr, Bezeichnung, LBez"));
}

// The inputs are filled by position: two flags for the lists, then the two boxes, then the two
// variants. A side row without a box has box 0, which differs from box 1 and so counts as another
// box.
TEST(KisteTexts, OutBoxRule) {
    struct Case {
        const char* what;
        KisteOutBoxInput in;
        bool enabled;
    } const cases[] = {
        {"same variant, other box", {true, true, 1, 2, 10, 10}, true},
        {"same box", {true, true, 1, 1, 10, 10}, false},
        {"other variant", {true, true, 1, 2, 10, 11}, false},
        {"side row without box", {true, true, 1, 0, 10, 10}, true},
        {"side grid closed or empty", {true, false, 1, 2, 10, 10}, false},
        {"content list empty", {false, true, 1, 2, 0, 10}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(KisteOutBoxEnabled(c.in), c.enabled) << c.what;
}

// Comma and point both work as the decimal sign and blanks around the number are cut. A negative
// count is valid and becomes 0, whereas text that is no number gives no value, so callers can tell
// a count of zero from a typing error.
TEST(KisteTexts, ParseCountedAmount) {
    struct Case {
        const char* text;
        std::optional<double> value;
    } const cases[] = {
        {"7", 7.0}, {"2,5", 2.5}, {"2.5", 2.5}, {" 3 ", 3.0}, {"-5", 0.0},
        {"abc", std::nullopt}, {"1,2,3", std::nullopt}, {"", std::nullopt}, {"5-", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseCountedAmount(QString::fromLatin1(c.text)), c.value);
    }
}

TEST(KisteTexts, HistPPosText) {
    struct Case {
        const char *pbez, *symbol, *gbez, *bart, *text;
    } const cases[] = {
        {"R1", "R", "0805", "RC0805", "R1 / R / 0805 / RC0805"},
        {"R1", "", "0805", "", "R1 / 0805"},
        {"", "", "0805", "RC0805", "0805 / RC0805"},  // an empty text takes the value without separator
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HistPPosText(QString::fromLatin1(c.pbez), QString::fromLatin1(c.symbol), QString::fromLatin1(c.gbez),
                               QString::fromLatin1(c.bart)),
                  QString::fromLatin1(c.text));
    }
}

// Fixture with just enough rows for the references between parts, variants and boxes. Tests add
// their own stock rows, or take the common three from seedRows.
class KisteDb : public ::testing::Test {
protected:
    void SetUp() override {
        test::OpenPartsSchemaCopy(conn, dir);
        for (const char* sql : {
                 "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
                 "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
                 "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (2, 1, 'BC557')",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art) VALUES (10, 1, 'TO-92', 0)",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art) VALUES (20, 2, 'SOT-23', 0)",
                 "INSERT INTO kiste (ID, Bezeichnung) VALUES (4, 'Box 4')",
                 "INSERT INTO kiste (ID, Bezeichnung) VALUES (5, 'Box 5')",
             })
            conn.ExecSQL(QString::fromLatin1(sql));
    }
    void exec(const QString& sql) { conn.ExecSQL(sql); }
    // Turns a result into one text per row, columns joined by a bar. NULL is written out as a word
    // so that it differs from an empty text, and a failing statement is reported and gives an
    // empty list.
    QStringList rows(const QString& sql) {
        QSqlQuery q(conn.Handle());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QStringList out;
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < q.record().count(); ++i)
                v << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            out << v.join(QLatin1Char('|'));
        }
        return out;
    }
    // Rows 100 (box 4, A3: 10 to be counted) and 101 (box 4, B1: 4) of variant 10, row 102
    // (box 5: 10) of variant 20.
    void seedRows() {
        // The third and second last values are Menge and MengeV. Status 6 marks the row as to be
        // counted, which the counting test expects to be cleared.
        exec("INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge, MengeV, Status) "
             "VALUES (100, 1, 10, 4, 'A3', 10, 0, 6)");
        exec("INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge, MengeV, Status) "
             "VALUES (101, 1, 10, 4, 'B1', 4, 1, 0)");
        exec("INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV, Status) "
             "VALUES (102, 2, 20, 5, 10, 5, 0)");
    }
    QStringList stock() { return rows(QStringLiteral("SELECT ID, Menge, MengeV, Status FROM bauteilkiste ORDER BY ID")); }
    // Sorted by ID, so the list also shows the order in which the bookings were written.
    QStringList journal() {
        return rows(QStringLiteral("SELECT PMMenge, Menge, BauteilKiste_ID, Bauteil_ID, BauteilVariante_ID, Projekt_ID "
                                   "FROM bauteilbewegung ORDER BY ID"));
    }
    test::TempDir dir;
    TZConnection conn{QStringLiteral("kiste_test")};
};

TEST_F(KisteDb, FillslKisteLagerNr) {
    for (const char* values : {"1, 4, NULL, 'A3', 2, 5", "2, NULL, 'Schublade', 'Fach 7', NULL, NULL",
                               "3, 5, NULL, NULL, NULL, NULL", "4, NULL, 'Lose', NULL, NULL, NULL"})
        exec(QStringLiteral("INSERT INTO bauteilkiste (Bauteil_ID, BauteilVariante_ID, ID, Kiste_ID, Bezeichnung, LagerNr, "
                            "LagerPosX, LagerPosY) VALUES (1, 10, %1)")
                 .arg(QLatin1String(values)));
    IdTextCache list;
    // An old entry, to show that filling replaces the list instead of adding to it; the count of 4
    // and the last check depend on this.
    list.add(99, QStringLiteral("alt"));
    FillslKisteLagerNr(conn, list);
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.find(1), QStringLiteral("Box 4 [A3 X:2 Y:5]"));
    EXPECT_EQ(list.find(2), QStringLiteral("Schublade [Fach 7]"));  // no box: the row's own name
    EXPECT_EQ(list.find(3), QStringLiteral("Box 5"));               // no compartment: no brackets
    EXPECT_EQ(list.find(4), QStringLiteral("Lose"));
    EXPECT_FALSE(list.find(99));
}

TEST_F(KisteDb, HistPPosItemsOfAProject) {
    exec("INSERT INTO gehause (ID, Bezeichnung) VALUES (1, 'TO-92')");
    exec("UPDATE bauteilvariante SET Gehause_ID=1, ArtikelNr='BC547B' WHERE ID=10");
    exec("INSERT INTO projekt (ID, Bezeichnung) VALUES (3, 'P3')");
    exec("INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Symbol, BauteilVariante_ID) VALUES (31, 3, 'T1', 'Q', 10)");
    exec("INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Symbol) VALUES (32, 3, 'R1', NULL)");
    exec("INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung) VALUES (33, 4, 'X9')");
    // The list starts with an empty entry of ID 0 for no position. The rest is sorted by text and
    // not by ID, so R1 with 32 comes before T1 with 31, and position 33 belongs to project 4 and
    // is missing.
    const QList<QPair<QString, qint64>> items = HistPPosItems(conn, 3);
    EXPECT_EQ(items, (QList<QPair<QString, qint64>>{{QString(), 0}, {"R1", 32}, {"T1 / Q / TO-92 / BC547B", 31}}));
}

TEST_F(KisteDb, ProjectOfABoxPrefersItsAssemblyBox) {
    exec("INSERT INTO projekt (ID, Bezeichnung, Kiste_ID) VALUES (7, 'P7', 4)");
    exec("INSERT INTO projekt (ID, Bezeichnung, Kiste_ID) VALUES (8, 'P8', 5)");
    exec("INSERT INTO projekt (ID, Bezeichnung, BKiste_ID) VALUES (9, 'P9', 5)");
    EXPECT_EQ(KisteProjekt(conn, 4), 7);
    // Box 5 is entered in project 8 as Kiste_ID and in project 9 as BKiste_ID; the second kind
    // wins although project 8 has the lower ID. A box without project, and box 0, give 0.
    EXPECT_EQ(KisteProjekt(conn, 5), 9);
    EXPECT_EQ(KisteProjekt(conn, 6), 0);
    EXPECT_EQ(KisteProjekt(conn, 0), 0);
}

TEST_F(KisteDb, LagerorteAndDuplicateName) {
    exec("UPDATE kiste SET Lagerort='Keller' WHERE ID=4");
    exec("INSERT INTO kiste (ID, Bezeichnung, Lagerort) VALUES (6, 'Box 6', 'Keller')");
    exec("INSERT INTO kiste (ID, Bezeichnung, Lagerort) VALUES (7, 'Box 7', 'Büro')");
    exec("INSERT INTO kiste (ID, Bezeichnung, Lagerort) VALUES (8, 'Box 8', '')");
    // Keller is stored for two boxes and listed once; the empty place of box 8 and the unset one
    // of box 5 are left out.
    EXPECT_EQ(KisteLagerorte(conn), (QStringList{"Büro", "Keller"}));
    EXPECT_EQ(KisteDuplicateID(conn, QStringLiteral("Box 5")), 5);
    // The quotes must be compared as part of the name. Pasted into the statement as they are, they
    // would make the condition true for each box and return some ID.
    EXPECT_EQ(KisteDuplicateID(conn, QStringLiteral("Box 5' OR '1'='1")), 0);
}

TEST_F(KisteDb, SetCountedBooksTheDifference) {
    seedRows();
    StockService s(conn);
    StockMovement refs;
    refs.ProjektID = 3;
    // Counting 7 where 10 are stored books -3. MengeV moves the other way, from 0 to 3, and the
    // status goes from 6 to 0.
    const StockBooking b = s.setCounted(100, 7, refs);
    EXPECT_EQ(b.realChange, -3);
    EXPECT_EQ(b.newMenge, 7);
    // the same quantity again writes nothing; below 0 counts 0
    EXPECT_EQ(s.setCounted(100, 7, refs).realChange, 0);
    // The -2 is taken as 0, so the 4 pieces of row 101 are booked out and MengeV rises from 1 to
    // 5.
    s.setCounted(101, -2, refs);
    EXPECT_EQ(stock(), (QStringList{"100|7|3|0", "101|0|5|0", "102|10|5|0"}));
    // Two journal rows for three calls, as the repeated count of 7 left none.
    EXPECT_EQ(journal(), (QStringList{"-3|7|100|1|10|3", "-4|0|101|1|10|3"}));
}

TEST_F(KisteDb, RemoveAndTransferInOneTransaction) {
    seedRows();
    StockService s(conn);
    // the target gets the source's stored quantity, journalled for its own part and variant
    const StockBooking b = s.transfer(101, 102);
    // Row 102 held 10 and gets the 4 of row 101, which is deleted; its MengeV falls by the same 4,
    // from 5 to 1. The journal has the target's +4 before the source's -4.
    EXPECT_EQ(b.newMenge, 14);
    EXPECT_EQ(stock(), (QStringList{"100|10|0|6", "102|14|1|0"}));
    EXPECT_EQ(journal(), (QStringList{"4|14|102|2|20|NULL", "-4|0|101|1|10|NULL"}));
    s.removeRow(100);
    EXPECT_EQ(stock(), (QStringList{"102|14|1|0"}));
    // A removal is booked as going down to 0 before the row disappears, so the journal still tells
    // what was in it.
    EXPECT_EQ(journal().last(), QStringLiteral("-10|0|100|1|10|NULL"));
    // refused: the same row, a missing row; nothing changes
    for (const auto& [source, target] : {std::pair<qint64, qint64>{102, 102}, {102, 100}, {100, 102}}) {
        // Row 100 was removed above, so it is the missing row both as target and as source.
        EXPECT_THROW(s.transfer(source, target), StockError);
        // A transaction left open by a refused move would swallow the next booking, so it has to
        // be closed after each throw.
        EXPECT_FALSE(s.inTransaction());
    }
    EXPECT_EQ(stock(), (QStringList{"102|14|1|0"}));
    EXPECT_EQ(journal().size(), 3);
}

TEST_F(KisteDb, FailingJournalTakesTheWholeMoveBack) {
    seedRows();
    // Refuses only negative movements: in a transfer the target's +4 is accepted first and the
    // source's -4 then fails, which leaves a half-done move to be taken back.
    exec("CREATE TRIGGER t BEFORE INSERT ON bauteilbewegung WHEN NEW.PMMenge < 0 BEGIN SELECT RAISE(ABORT, 'kein Journal'); END");
    StockService s(conn);
    EXPECT_THROW(s.transfer(101, 102), StockError);
    EXPECT_THROW(s.removeRow(100), StockError);
    // Same as after seedRows: row 102 is back at 10, and the target's journal row is gone too.
    EXPECT_EQ(stock(), (QStringList{"100|10|0|6", "101|4|1|0", "102|10|5|0"}));
    EXPECT_TRUE(journal().isEmpty());
}

}  // namespace
