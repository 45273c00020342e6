// The production run without widgets: the lines made from the production set, the units a
// partial run accepts, and the apply that writes stock, history row and counters in one
// transaction, on SQLite and the servers.
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "../../database/schema_testdb.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/queryfactory.h"
#include "production_fixture.h"
#include "projects/data/production.h"
#include "testdb.h"
#include "testutil.h"

using namespace vorak;
using F = test::ProductionFixture;

namespace {

// The part id is derived as vid + 100, so variant 10 belongs to part 110. With vid 0 the position
// still has a part, 100, but no variant. The defaults describe an ordinary open position.
ProductionPosition Pos(qint64 id, int vid, double menge, int status = 0, bool verwandt = false, int art = 0) {
    ProductionPosition p;
    p.id = id;
    p.bauteilId = vid + 100;
    p.varianteId = vid;
    p.menge = menge;
    p.status = status;
    p.verwandt = verwandt;
    p.art = art;
    return p;
}

// "VID/Verwandt/Menge/ProjektPos_ID" per line.
QStringList Lines(const QList<TPPosMenge>& lines) {
    // Keeps the order of the input, so comparing the result also checks the order in which the
    // lines were made. Whole amounts print without decimals, 18.0 as "18".
    QStringList out;
    for (const TPPosMenge& l : lines)
        out << QStringLiteral("%1/%2/%3/%4").arg(l.VID).arg(int(l.Verwandt)).arg(l.Menge).arg(l.ProjektPos_ID);
    return out;
}

}  // namespace

TEST(ProdBooking, LinesPerVariantAndRelatedFlag) {
    // Positions 4 and 8 carry the statuses 5 and 6, 5 is finished (status 3), 6 is labour and 7
    // has no variant. Positions 2 and 9 share variant 20 and differ in Verwandt.
    const QList<ProductionPosition> positions{Pos(1, 10, 2),       Pos(2, 20, 1, 1, true), Pos(3, 10, 3, 2),
                                              Pos(4, 10, 1, 5),    Pos(5, 10, 1, 3),       Pos(6, 30, 2, 0, false, 1),
                                              Pos(7, 0, 4),        Pos(8, 10, 1, 6),       Pos(9, 20, 2, 0, false)};
    // Expected amounts are the sum per group times the units. Variant 10 gives (2 + 3 + 1) * 3 =
    // 18 for the project, 2 + 3 = 5 with the finished one left out, and (2 + 3 + 1 + 1 + 1) * 2 =
    // 16 for the device. A merged line has position id 0, while a line from a single position
    // keeps that id. Zero units still yield the lines, with amount 0.
    struct Case {
        const char* name;
        RecordKind kind;
        int units;
        bool skipFinished;
        QStringList expected;
    } cases[] = {
        // V merges T1, T3 and the finished T5; the same variant without Verwandt is a line of its own
        {"project", RecordKind::Project, 3, false, {"10/0/18/0", "20/1/3/2", "20/0/6/9"}},
        {"project, finished left out", RecordKind::Project, 1, true, {"10/0/5/0", "20/1/1/2", "20/0/2/9"}},
        // the device form books the statuses 5 and 6 too
        {"device", RecordKind::Device, 2, false, {"10/0/16/0", "20/1/2/2", "20/0/4/9"}},
        {"no units", RecordKind::Project, 0, false, {"10/0/0/0", "20/1/0/2", "20/0/0/9"}},
    };
    for (const Case& c : cases) {
        const QList<TPPosMenge> lines = CollectProductionLines(c.kind, 77, c.units, positions, c.skipFinished);
        EXPECT_EQ(Lines(lines), c.expected) << c.name;
        for (const TPPosMenge& l : lines) EXPECT_EQ(l.Projekt_ID, 77) << c.name;
    }
    EXPECT_EQ(FinishedPositionCount(RecordKind::Project, positions), 1);
    // Status 3 alone is not enough to be counted: the first position is labour and the second has
    // no variant, so neither would give a line to leave out.
    EXPECT_EQ(FinishedPositionCount(RecordKind::Project, {Pos(1, 10, 1, 3, false, 1), Pos(2, 0, 1, 3)}), 0);
}

TEST(ProdBooking, PartialUnitsAndFinishedUnitsLine) {
    // The accepted range is 1 to the open count, both ends included. Blanks around the number are
    // tolerated; fractions, text and an empty field are refused, and with nothing open even 1 is
    // too many.
    struct Case {
        const char* text;
        int open;
        bool valid;
    } cases[] = {{"1", 3, true}, {"3", 3, true}, {" 2 ", 3, true}, {"0", 3, false}, {"4", 3, false},
                 {"x", 3, false}, {"1.5", 3, false}, {"-1", 3, false}, {"1", 0, false}, {"", 3, false}};
    for (const Case& c : cases)
        EXPECT_EQ(ProductionUnitsValid(ParseProductionUnits(QString::fromUtf8(c.text)), c.open), c.valid) << c.text;

    ProductionRecord r;
    r.baseId = 5;
    r.bauteilId = 811;
    r.varianteId = 821;
    // The finished units carry the opposite sign to the consumed parts, so 2 units become -2. The
    // position id is 0 because the line stands for the product and not for a position.
    const std::optional<TPPosMenge> line = FinishedUnitsLine(r, 2, 12.5);
    ASSERT_TRUE(line);
    EXPECT_EQ(Lines({*line}), QStringList{"821/0/-2/0"});
    EXPECT_EQ(line->BID, 811);
    EXPECT_EQ(line->EPreis, 12.5);
    // Without a product variant there is nothing to put into stock, so the result is an empty
    // optional.
    r.varianteId = 0;
    EXPECT_FALSE(FinishedUnitsLine(r, 2, 12.5));
    EXPECT_EQ(FinishedPositionsQuestion(2),
              QStringLiteral("2 Positionen haben bereits den Status „fertig“. Ja: diese auslassen, Nein: mitbuchen, "
                             "Abbrechen: nichts buchen."));
}

namespace {

// Has to include the tables the seed writes to. The journal and the history get no seed rows,
// which lets the tests count their rows from zero.
const QStringList kProductionTables = {QStringLiteral("projekt"),      QStringLiteral("projektversion"), QStringLiteral("projektpos"),
                             QStringLiteral("bauteil"),      QStringLiteral("bauteilvariante"), QStringLiteral("bauteilkiste"),
                             QStringLiteral("bauteilbewegung"), QStringLiteral("kiste"),       QStringLiteral("historie"),
                             QStringLiteral("gehause"),      QStringLiteral("adr"),            QStringLiteral("param"), QStringLiteral("tree_typ"), QStringLiteral("bauteilverwandt")};

// Runs the tests below once per engine, each time on freshly created and seeded tables, so no test
// depends on the bookings of another.
class ProdBookingDb : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        SCHEMA_SCRATCH_ENGINE(db, GetParam(), tmp, "production.db");
        conn = db->conn.get();
        // DataBaseTypeIndex is global and outlives the test; TearDown puts the old value back so
        // that later tests do not run with this engine's type.
        savedType = DataBaseTypeIndex;
        DataBaseTypeIndex = db->type;
        test::createTables(*db, kProductionTables);
        F::seed([this](const QString& sql) { conn->ExecSQL(sql); });
        // Reads the project from the database, so it has to come after the seed; listInput later
        // takes its version clause from this index.
        index.DoFill(*conn, int(F::Projekt));
    }
    void TearDown() override { DataBaseTypeIndex = savedType; }

    PositionListInput listInput(const PositionFilter& f) {
        PositionListInput in;
        in.projektId = F::Projekt;
        in.filter = f;
        in.filtered = true;
        in.dbType = db->type;
        in.versionClause = index.GetSQL(0, QStringLiteral("p."));
        // The related variants are looked up only while that filter is pressed, since otherwise
        // there is no variant to start from.
        if (f.relatedDown) in.related = RelatedVariants(*conn, f.relatedVariant);
        return in;
    }
    QStringList column(const QString& sql) { return test::tableRows(*conn, sql); }
    QStringList stock() { return column(QStringLiteral("SELECT ID, Menge FROM bauteilkiste ORDER BY ID")); }
    // Ordered by ID, so the rows appear in the order of booking.
    QStringList journal() {
        return column(QStringLiteral("SELECT BauteilKiste_ID, PMMenge, Projekt_ID FROM bauteilbewegung ORDER BY ID"));
    }
    QStringList counters() { return column(QStringLiteral("SELECT MengeOffen, MengeFertig FROM projekt WHERE ID=851")); }
    // Row and base id are both 851, as the run is made on the base project itself. The units go
    // into the run and into the history text, so a run of 1 reads "Menge: 1".
    ProductionRun run(int units) {
        ProductionRun r;
        r.record.rowId = F::Projekt;
        r.record.baseId = F::Projekt;
        r.units = units;
        r.history.projektId = F::Projekt;
        r.history.projekt = QStringLiteral("Netzteil N");
        r.history.bezeichnung = QStringLiteral("Buche Menge nach Produktion");
        r.history.beschreibung = QStringLiteral("Menge: %1").arg(units);
        // A fixed day keeps the run independent of the clock.
        r.history.datum = r.history.fDatum = QDate(2026, 12, 17);
        return r;
    }

    // Members are destroyed in reverse order, so the database goes before the directory that was
    // handed to it. conn is a plain pointer into db and must not be used after it.
    test::TempDir tmp;
    std::unique_ptr<test::ScratchDb> db;
    TZConnection* conn = nullptr;
    int savedType = 0;
    TPositionIndex index;
};

}  // namespace

TEST_P(ProdBookingDb, ViewFiltersDoNotChangeTheProductionSet) {
    // what the list shows: the related filter on R, the status filter on "offen", SMD on
    PositionFilter pressed;
    pressed.relatedDown = true;
    pressed.relatedVariant = F::R;
    pressed.statusDown = true;
    pressed.statusTicked = {1};
    pressed.smdDown = true;
    pressed.smdTag = 1;
    // Two units take (2 + 3) * 2 = 10 V from T1 and T3, merged under position 0, and 1 * 2 = 2 R
    // from T2, which keeps its id. T4 has status 5 and T6 is labour, so both stay out.
    const QStringList plain = Lines(CollectProductionLines(
        RecordKind::Project, F::Projekt, 2, ReadProductionSet(*conn, ProductionSetInput(listInput({}), QString())), false));
    EXPECT_EQ(plain, (QStringList{"822/0/10/0", "823/1/2/862"}));
    EXPECT_EQ(Lines(CollectProductionLines(RecordKind::Project, F::Projekt, 2,
                                           ReadProductionSet(*conn, ProductionSetInput(listInput(pressed), QString())),
                                           false)),
              plain);
    // the stored assembly-variant choice does narrow it: whole names only
    conn->ExecSQL(QStringLiteral("UPDATE projektpos SET Variante='B' WHERE ID=863"));
    // "A|BX" is a list of names. A search for "B" as a mere substring would find it in BX and
    // wrongly take T1 and T2.
    conn->ExecSQL(QStringLiteral("UPDATE projektpos SET Variante='A|BX' WHERE ID IN (861, 862)"));
    // T3 alone is left, so the line has its own id 863 and the amount 3 * 1.
    EXPECT_EQ(Lines(CollectProductionLines(RecordKind::Project, F::Projekt, 1,
                                           ReadProductionSet(*conn, ProductionSetInput(listInput(pressed), QStringLiteral("B"))),
                                           false)),
              QStringList{"822/0/3/863"});
    // the device form takes T4 (status 5) as well
    EXPECT_EQ(Lines(CollectProductionLines(RecordKind::Device, F::Projekt, 1,
                                           ReadProductionSet(*conn, ProductionSetInput(listInput({}), QString())), false)),
              (QStringList{"822/0/6/0", "823/1/1/862"}));
}

TEST_P(ProdBookingDb, StockHistoryAndCountersInOneTransaction) {
    StockService s(*conn);
    // The callback does the stock bookings and the function adds history and counters around them,
    // which is why all of it can succeed or fail together. The -5 is the V needed for one unit,
    // the 1 is the finished product.
    ApplyProductionRun(s, run(1), [&] {
        s.book(F::RowV1, -5, {});
        s.book(F::RowNT, 1, {});
    });
    // Row 932 goes from 12 to 7 and row 931 from 0 to 1; the other rows keep their seeded amounts.
    EXPECT_EQ(stock(), (QStringList{"931|1", "932|7", "933|8", "934|5", "935|6"}));
    EXPECT_EQ(counters(), QStringList{"2|1"});
    EXPECT_EQ(column(QStringLiteral("SELECT Bezeichnung, Beschreibung, Projekt_ID, Projekt, Status, FStatus FROM historie")),
              QStringList{"Buche Menge nach Produktion|Menge: 1|851|Netzteil N|0|0"});
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM historie WHERE FDatum IS NOT NULL AND Datum IS NOT NULL")),
              QStringList{"1"});
    EXPECT_FALSE(s.inTransaction());

    // a failing history insert takes the stock changes and the counters back with it
    s.setStatementHook([](const QString& sql) {
        // Throws on the history insert alone, so the stock booking before it goes through and
        // there is something to roll back.
        if (sql.startsWith(QLatin1String("INSERT INTO historie"))) throw StockError("history refused");
    });
    // Without the rollback row 933 would drop from 8 to 0 and the counters would read 0|3. The
    // exception must also reach the caller, with the transaction already closed.
    EXPECT_THROW(ApplyProductionRun(s, run(2), [&] { s.book(F::RowV2, -8, {}); }), StockError);
    EXPECT_FALSE(s.inTransaction());
    EXPECT_EQ(stock(), (QStringList{"931|1", "932|7", "933|8", "934|5", "935|6"}));
    EXPECT_EQ(counters(), QStringList{"2|1"});
    // The two entries come from the first run; the refused booking leaves no journal row behind.
    EXPECT_EQ(journal().size(), 2);
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM historie")), QStringList{"1"});
}

TEST_P(ProdBookingDb, ShortfallListsEveryLineWithARest) {
    StockService s(*conn);
    QList<TPPosMenge> lines;
    lines.emplace_back(851, 0, int(F::TeilV), int(F::V), 4.0, false, 0.0);
    lines.emplace_back(851, 862, int(F::TeilR), int(F::R), 0.0, true, 0.0);
    // A remainder as small as 1e-12 is rounding noise from floating-point amounts and counts as
    // fully booked, just like the 0 in the line before.
    lines.emplace_back(851, 862, int(F::TeilR), int(F::R2), 1e-12, true, 0.0);
    // The text shows amounts with the decimal separator in force, so it is pinned to a comma for
    // this test; 1.5 then reads "1,5" whatever the machine's settings.
    const test::ScopedDecimalSeparator comma(QLatin1Char(','));
    EXPECT_EQ(ProductionShortfallText(s, lines), QStringLiteral("Nicht gebucht:\nKondensator V: 4"));
    lines[1].Menge = 1.5;
    EXPECT_EQ(ProductionShortfallText(s, lines), QStringLiteral("Nicht gebucht:\nKondensator V: 4\nWiderstand R: 1,5"));
    // No lines give an empty text without the heading, so a caller can test for emptiness.
    EXPECT_EQ(ProductionShortfallText(s, {}), QString());
}

// The string is both the engine passed to SetUp through GetParam and the suffix of the test name,
// so it has to stay valid as a gtest name: letters and digits.
INSTANTIATE_TEST_SUITE_P(Engines, ProdBookingDb, ::testing::Values("sqlite", "postgresql", "mysql"),
                         [](const auto& info) { return std::string(info.param); });
