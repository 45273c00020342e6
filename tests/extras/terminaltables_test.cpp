// The terminal's conversion tables as settings rows on every engine: only usable rows are
// read, saving replaces exactly the rows that were read (an unusable row stays), entries with
// commas, blanks and quotes come back unchanged, and a failing append keeps every old row.
#include <gtest/gtest.h>

#include "database/connection.h"
#include "extras/terminaltables.h"
#include "param_engines.h"

using namespace vorak;

namespace {

class TermTableRowsTest : public test::ParamEngineTest {
protected:
    // Writes the row directly, not through SaveTermTables, so a test can also store a table that
    // is not usable. AendDatum is not set here.
    void Insert(const QString& name, const QString& memo) {
        db->conn->ExecSQL(QStringLiteral("INSERT INTO param (ParNr, ParName, ValText, ValMemo) VALUES (30, "
                                         "'TerminalDatenwandlung', :N, :M)"),
                          {{QStringLiteral("N"), name}, {QStringLiteral("M"), memo}});
    }
    // Reads the names past LoadTermTables, so rows which that function ignores are listed too.
    QStringList Names() { return db->column(QStringLiteral("SELECT ValText FROM param WHERE ParNr=30 ORDER BY ValText")); }
    // One entry short of the full 256, which is enough to make the table unusable.
    static TTermTable ShortTable() {
        TTermTable t = TermTemplate(QStringLiteral("DEZ"), QStringLiteral("Kurz"));
        t.texts.removeLast();
        t.breaks.removeLast();
        return t;
    }
};

TEST_P(TermTableRowsTest, SavingReplacesTheRowsThatWereRead) {
    // Differs from the template in what storing could damage: a comma, outer blanks, quotes, and
    // the break moved from entry 13 to entry 10.
    TTermTable odd = TermTemplate(QStringLiteral("HEX"), QStringLiteral("Komma"));
    odd.texts[0] = QStringLiteral("a,b");
    odd.texts[1] = QStringLiteral(" x ");
    odd.texts[2] = QStringLiteral("\"q\"");
    odd.breaks[13] = false;
    odd.breaks[10] = true;
    Insert(QStringLiteral("HEX"), TermTableText(TermTemplate(QStringLiteral("HEX"), QStringLiteral("HEX"))));
    Insert(QStringLiteral("Komma"), TermTableText(odd));
    Insert(QStringLiteral("Kurz"), TermTableText(ShortTable()));

    TTermTableRows rows = LoadTermTables(*db->conn, false);
    // Stops the test here if the count is wrong, since the next lines index into the vector.
    ASSERT_EQ(rows.tables.size(), 2u);
    EXPECT_EQ(rows.tables[0].table.name, QStringLiteral("HEX"));
    EXPECT_EQ(rows.tables[1].table.texts, odd.texts);
    EXPECT_EQ(rows.tables[1].table.breaks, odd.breaks);
    EXPECT_EQ(rows.ignored, QStringList{QStringLiteral("Kurz")});

    // HEX dropped, Komma renamed, a new DEZ table
    std::vector<qint64> ids;
    // Only the rows that were read hand over their IDs. Kurz is not among them, so the save below
    // cannot touch it.
    for (const TTermStoredTable& r : rows.tables) ids.push_back(r.id);
    TTermTable renamed = rows.tables[1].table;
    renamed.name = QStringLiteral("Neu");
    // The IDs say which rows go, the tables which ones come. HEX vanishes because its ID is passed
    // but no table of that name.
    SaveTermTables(*db->conn, ids, {renamed, TermTemplate(QStringLiteral("DEZ"), QStringLiteral("DEZ"))});
    EXPECT_EQ(Names(), (QStringList{"DEZ", "Kurz", "Neu"})) << "the unusable row is kept";
    rows = LoadTermTables(*db->conn, false);
    ASSERT_EQ(rows.tables.size(), 2u);
    // Neu was passed first and is read back second: the tables come in the order of their names,
    // not in that of saving.
    EXPECT_EQ(rows.tables[1].table.name, QStringLiteral("Neu"));
    EXPECT_EQ(rows.tables[1].table.texts, odd.texts);
    EXPECT_EQ(rows.tables[1].table.breaks, odd.breaks);
    EXPECT_EQ(rows.tables[0].table.texts.value(255), QStringLiteral("255 "));
    EXPECT_EQ(db->column(QStringLiteral("SELECT ParName FROM param WHERE ValText='Neu'")),
              QStringList{QStringLiteral("TerminalDatenwandlung")});
    // Insert() leaves AendDatum out, so a value in these two rows can only stem from the save.
    EXPECT_EQ(db->column(QStringLiteral("SELECT COUNT(*) FROM param WHERE ValText IN ('Neu', 'DEZ') AND AendDatum IS NOT NULL")),
              QStringList{QStringLiteral("2")})
        << "the rows carry the time of saving";
}

TEST_P(TermTableRowsTest, AFailingAppendKeepsTheOldRows) {
    if (QLatin1String(GetParam()) != QLatin1String("sqlite")) GTEST_SKIP() << "the refusing trigger is written for SQLite";
    Insert(QStringLiteral("A"), TermTableText(TermTemplate(QStringLiteral("HEX"), QStringLiteral("A"))));
    Insert(QStringLiteral("B"), TermTableText(TermTemplate(QStringLiteral("DEZ"), QStringLiteral("B"))));
    // In SQLite RAISE(ABORT) takes back the refused statement alone and leaves the transaction
    // open. The changes made before it vanish only if the save rolls back itself.
    ASSERT_TRUE(db->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON param WHEN NEW.ValText='C' "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    const TTermTableRows rows = LoadTermTables(*db->conn, false);
    std::vector<qint64> ids{rows.tables[0].id, rows.tables[1].id};
    // C stands last, so a save that appends in list order has already written A2 and B2 when it
    // fails, and those must disappear as well.
    std::vector<TTermTable> tables{TermTemplate(QStringLiteral("HEX"), QStringLiteral("A2")),
                                   TermTemplate(QStringLiteral("HEX"), QStringLiteral("B2")),
                                   TermTemplate(QStringLiteral("HEX"), QStringLiteral("C"))};
    EXPECT_ANY_THROW(SaveTermTables(*db->conn, ids, tables));
    EXPECT_EQ(Names(), (QStringList{"A", "B"}));
    // A transaction left open would pull later work on this connection into the failed save.
    EXPECT_FALSE(db->conn->InTransaction());
}

// The generator puts the engine's name into the test name in place of a running number.
INSTANTIATE_TEST_SUITE_P(Engines, TermTableRowsTest, ::testing::Values("sqlite", "firebird", "postgresql", "mariadb"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
