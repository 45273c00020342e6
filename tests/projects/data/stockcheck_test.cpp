// The stock check without its window: the need per variant of the ticked projects against
// the stock of the allowed storage places and the related variants, the project list and
// the part list statements on every engine, the cell colours, the delivery date text and
// the quantities the order buttons pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "../../database/schema_testdb.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/queryfactory.h"
#include "projects/data/stockcheck.h"
#include "stockcheck_fixture.h"
#include "testutil.h"

using namespace vorak;
using CheckF = test::StockCheckFixture;

namespace {

// The tables each scratch database gets before the fixture is seeded. A table that a tested
// statement reads has to be in this list even if no row goes into it, as with gehause, or the
// statement fails on the missing table.
const QStringList kTables = {QStringLiteral("projekt"),      QStringLiteral("projektversion"),
                             QStringLiteral("projektpos"),   QStringLiteral("bauteil"),
                             QStringLiteral("bauteilvariante"), QStringLiteral("bauteilkiste"),
                             QStringLiteral("kiste"),        QStringLiteral("bestellen"),
                             QStringLiteral("gehause")};

QString Num(const QVariant& v) { return v.isValid() && !v.isNull() ? QString::number(v.toDouble()) : QStringLiteral("-"); }

// "L=… P=… R=… MV=…" of a variant's row, "-" for null.
QString CalcText(const TStockComparison& c, int vid) {
    // Calc reads the state the last Compute left, so a run has to come first. In the result L is
    // the stock, P the need, R what remains and MV what related variants cover.
    const TStockCalc k = c.Calc(vid);
    return QStringLiteral("L=%1 P=%2 R=%3 MV=%4").arg(Num(k.LMenge), Num(k.PMenge), Num(k.LMengeRest), Num(k.MengeVerwandt));
}

// The need entries in list order: VID, "v" when related parts are allowed, "=" need.
QString NeedText(const TStockComparison& c) {
    // The entries are not sorted here, so the expected texts also fix the order in which Compute
    // adds them. One variant can appear twice, once with "v" and once without.
    QStringList out;
    for (const auto& e : c.lstPMenge)
        out << QString::number(e->VID) + (e->Verwandt ? QStringLiteral("v") : QString()) + QLatin1Char('=') + QString::number(e->Menge);
    return out.join(QLatin1Char(' '));
}

// For a version's row, id is the row itself, idIdVersion its base project and version the
// projektversion row; 0 stands for none. mengeOffen is the factor applied to the positions'
// quantities.
TTickedRow Ticked(int id, int idIdVersion, int mengeOffen, int version = 0, const QString& variante = QString()) {
    return TTickedRow{id, idIdVersion, mengeOffen, version, variante};
}

// A seeded scratch database with a comparison on top, for the tests that need just one engine. The
// constructor opens nothing: open() has to run before exec(), port or cmp is used.
class StockDb {
public:
    explicit StockDb(const QString& kind = QStringLiteral("sqlite")) : kind_(kind) {}
    // false: skipped (an engine that is not there outside CI)
    void open(QString* skip) {
        QString error;
        if (kind_ == QLatin1String("sqlite")) {
            db = test::ScratchDb::sqlite(tmp.file(QStringLiteral("stock.db")));
        } else if (kind_ == QLatin1String("firebird")) {
            // Firebird may be missing on the machine. Then db stays null and the reason goes to
            // skip; any other unknown kind returns with skip untouched.
            db = test::ScratchDb::firebird(tmp.path(), &error);
            if (!db) *skip = error;
        } else {
            return;
        }
        // Without a database, port and cmp stay null as well, so a caller can tell from db alone
        // whether the rest may be used.
        if (!db) return;
        test::createTables(*db, kTables);
        // The tables have to exist before the fixture's rows go in, and the rows go in before the
        // comparison is built, so it never sees a half-filled database.
        CheckF::seed([this](const QString& sql) { db->conn->ExecSQL(sql); });
        port = std::make_unique<TConnectionStockPort>(*db->conn);
        cmp = std::make_unique<TStockComparison>(*port, db->type);
    }
    void exec(const QStringList& sqls) {
        for (const QString& s : sqls) db->conn->ExecSQL(s);
    }
    QString kind_;
    // The order of these members matters, since they are destroyed from the last to the first: the
    // comparison goes before the port it reads through, the port before its connection, and the
    // database before the directory that holds its file.
    test::TempDir tmp;
    std::unique_ptr<test::ScratchDb> db;
    std::unique_ptr<TConnectionStockPort> port;
    std::unique_ptr<TStockComparison> cmp;
};

const QStringList kBoth = {QStringLiteral("Lager A"), QStringLiteral("Lager B")};
// Of the fixture's boxes only KisteB lies in "Lager B", so this list takes away just that box's
// stock.
const QStringList kOnlyA = {QStringLiteral("Lager A")};

}  // namespace

// Checks one full run per case: load the positions, compute, then compare the need list and, where
// a variant is named, its calculated fields.
TEST(StockCheck, ComparesNeedWithStockAndRelatedVariants) {
    struct Case {
        const char* name;
        QStringList rows;
        // Loading is separate from ticking: Compute uses only positions loaded before. The last
        // case ticks A without loading it and expects an empty need list.
        QList<int> load;           // projects whose positions are loaded
        QList<TTickedRow> ticked;  // in tree order
        QStringList places;
        // Need is the position's quantity times the open units, summed per variant, but positions
        // allowing related parts are kept apart. With 3 open, quantities 1 (allowing), 2 and 4
        // give 1 x 3 = 3 and (2 + 4) x 3 = 18, hence "11v=3 11=18".
        const char* needs;         // need entries after the run
        int vid;                   // row whose calculated fields are checked (0: none)
        // With known stock the rest is L + MV - P. Two short variants share W's 5 free pieces in
        // list order: V takes 3, which leaves 2 for X, so X with a need of 6 ends at 0 + 2 - 6 =
        // -4. With no stock row anywhere in reach, L and R stay "-".
        const char* calc;
    };
    const QString noVariant;
    // In the device case the row stamped 51 counts for both ticked versions, 1 x 2 + 1 x 1 = 3,
    // while the row stamped 52 counts only for version 52, 2 x 1 = 2. In the assembly case "|X1"
    // splits into an empty entry and X1: the empty one takes W's row without a variant, X1 takes
    // "X1|X9", and "X2" as well as the rows with status 5 and 6 drop out.
    const Case cases[] = {
        {"three positions of V, the first allowing related parts",
         {CheckF::pos(101, CheckF::A, CheckF::V, 1, 1), CheckF::pos(102, CheckF::A, CheckF::V, 2, 0), CheckF::pos(103, CheckF::A, CheckF::V, 4, 0)},
         {CheckF::A}, {Ticked(CheckF::A, 0, 3)}, kBoth, "11v=3 11=18", 0, ""},
        {"a device ticked through two versions: each version's rows times its open units",
         {CheckF::pos(101, CheckF::B, CheckF::V, 1, 0, 0, noVariant, 51), CheckF::pos(102, CheckF::B, CheckF::W, 2, 0, 0, noVariant, 52)},
         {CheckF::B2}, {Ticked(CheckF::B2, CheckF::B, 2, 51), Ticked(CheckF::B3, CheckF::B, 1, 52)}, kBoth, "11=3 12=2", 0, ""},
        {"assembly variants: status 5 without variant never counts, an empty entry chooses the others",
         {CheckF::pos(101, CheckF::A, CheckF::V, 1, 0, 5, QStringLiteral("")), CheckF::pos(102, CheckF::A, CheckF::W, 1, 0, 0, QStringLiteral("")),
          CheckF::pos(103, CheckF::A, CheckF::X, 1, 0, 0, QStringLiteral("X2")), CheckF::pos(104, CheckF::A, CheckF::V, 2, 0, 0, QStringLiteral("X1|X9")),
          CheckF::pos(105, CheckF::A, CheckF::X, 1, 0, 6, QStringLiteral("X1"))},
         {CheckF::A}, {Ticked(CheckF::A, 0, 3, 0, QStringLiteral("|X1"))}, kBoth, "12=3 11=6", 0, ""},
        {"a variant of kind labour is not listed",
         {CheckF::pos(101, CheckF::A, CheckF::L, 1, 0), CheckF::pos(102, CheckF::A, CheckF::V, 1, 0)}, {CheckF::A}, {Ticked(CheckF::A, 0, 3)}, kBoth, "11=3", 0, ""},
        {"stock only in an unticked place counts 0, not unknown",
         {CheckF::pos(101, CheckF::A, CheckF::V, 1, 0), CheckF::stock(201, CheckF::V, CheckF::KisteB, 5)}, {CheckF::A}, {Ticked(CheckF::A, 0, 3)}, kOnlyA, "11=3",
         CheckF::V, "L=0 P=3 R=-3 MV=-"},
        {"no stock row at all is unknown",
         {CheckF::pos(101, CheckF::A, CheckF::V, 1, 0)}, {CheckF::A}, {Ticked(CheckF::A, 0, 3)}, kBoth, "11=3", CheckF::V, "L=- P=3 R=- MV=-"},
        {"short 3, a related variant with 5 free covers it",
         {CheckF::pos(101, CheckF::A, CheckF::V, 1, 1), CheckF::stock(201, CheckF::W, CheckF::KisteA, 5)}, {CheckF::A}, {Ticked(CheckF::A, 0, 3)}, kBoth, "11v=3",
         CheckF::V, "L=0 P=3 R=0 MV=3"},
        {"two short parts of one group share the related free stock",
         {CheckF::pos(101, CheckF::A, CheckF::V, 1, 1), CheckF::pos(102, CheckF::A, CheckF::X, 2, 1), CheckF::stock(201, CheckF::W, CheckF::KisteA, 5)}, {CheckF::A},
         {Ticked(CheckF::A, 0, 3)}, kBoth, "11v=3 13v=6", CheckF::X, "L=0 P=6 R=-4 MV=2"},
        {"related parts with rows but nothing free: covered 0, shown",
         {CheckF::pos(101, CheckF::A, CheckF::V, 1, 1), CheckF::stock(201, CheckF::W, CheckF::KisteA, 0)}, {CheckF::A}, {Ticked(CheckF::A, 0, 3)}, kBoth, "11v=3",
         CheckF::V, "L=- P=3 R=- MV=0"},
        {"blocked rows never count, also in a box without status; open rows there do",
         {CheckF::pos(101, CheckF::A, CheckF::V, 1, 0), CheckF::stock(201, CheckF::V, CheckF::NoStatus, 2, 0), CheckF::stock(202, CheckF::V, CheckF::NoStatus, 7, 1),
          CheckF::stock(203, CheckF::V, CheckF::KisteA, 9, 4), CheckF::stock(204, CheckF::V, CheckF::Gesperrt, 11, 0)},
         {CheckF::A}, {Ticked(CheckF::A, 0, 3)}, kBoth, "11=3", CheckF::V, "L=2 P=3 R=-1 MV=-"},
        {"the ticked project's assembler box counts, another assembler box does not",
         {CheckF::pos(101, CheckF::A, CheckF::V, 1, 0), CheckF::stock(201, CheckF::V, CheckF::BoxOfA, 4), CheckF::stock(202, CheckF::V, CheckF::OtherBox, 6)}, {CheckF::A},
         {Ticked(CheckF::A, 0, 3)}, kBoth, "11=3", CheckF::V, "L=4 P=3 R=1 MV=-"},
        {"a ticked project whose positions were never loaded adds nothing",
         {CheckF::pos(101, CheckF::A, CheckF::V, 1, 0)}, {}, {Ticked(CheckF::A, 0, 3)}, kBoth, "", 0, ""},
    };
    for (const Case& c : cases) {
        // A new database and comparison per case, because the cases reuse the same row IDs and a
        // kept stock cache would carry over into the next one.
        StockDb s;
        QString skip;
        s.open(&skip);
        ASSERT_TRUE(s.db) << c.name;
        s.exec(c.rows);
        for (int id : c.load) s.cmp->lstProjektAdd(id);
        const TStockRun run = s.cmp->Compute(c.ticked, c.places);
        EXPECT_TRUE(run.Errors.isEmpty()) << c.name;
        EXPECT_EQ(NeedText(*s.cmp).toStdString(), c.needs) << c.name;
        // Cases with vid 0 are about the need list alone; their calc text is empty and must not be
        // compared.
        if (c.vid > 0) {
            EXPECT_EQ(CalcText(*s.cmp, c.vid).toStdString(), c.calc) << c.name;
        }
    }
}

// A run reports base projects, not version rows: ticking B2 (42) gives B (41). The single project
// is set only when exactly one project is ticked and is 0 for two.
TEST(StockCheck, RunFindsTheSingleProjectAndTheBoxes) {
    StockDb s;
    QString skip;
    s.open(&skip);
    s.exec({CheckF::pos(101, CheckF::A, CheckF::V, 1, 0), CheckF::pos(102, CheckF::B, CheckF::W, 1, 0, 0, QString(), 51)});
    s.cmp->lstProjektAdd(CheckF::A);
    s.cmp->lstProjektAdd(CheckF::B3);  // a version row loads its base
    // B itself was not asked for; adding its version row B3 has to have stored the positions under
    // the base.
    ASSERT_NE(s.cmp->Project(CheckF::B), nullptr);
    TStockRun one = s.cmp->Compute({Ticked(CheckF::B2, CheckF::B, 2, 51)}, kBoth);
    EXPECT_EQ(one.SingleProjID, CheckF::B);
    one = s.cmp->Compute({Ticked(CheckF::A, 0, 3)}, kBoth);
    EXPECT_EQ(one.SingleProjID, CheckF::A);
    // The assembler box comes from A's own project row. Compute needs it to let that box's stock
    // count while other assembler boxes stay out.
    EXPECT_EQ(one.Boxes, QList<int>{CheckF::BoxOfA});
    const TStockRun two = s.cmp->Compute({Ticked(CheckF::A, 0, 3), Ticked(CheckF::B2, CheckF::B, 2, 51)}, kBoth);
    EXPECT_EQ(two.SingleProjID, 0);
    // The IDs follow the order of the ticks, with the version row replaced by its base.
    EXPECT_EQ(two.ProjectIDs, (QList<int>{CheckF::A, CheckF::B}));
}

// Counts the statements sent, since repeated reading would not show in the results. Positions are
// read once per base project, and stock stays cached between runs until ClearStock.
TEST(StockCheck, ProjectsLoadOnceAndTheStockCacheIsKeptUntilCleared) {
    StockDb s;
    QString skip;
    s.open(&skip);
    s.exec({CheckF::pos(101, CheckF::B, CheckF::V, 1, 0), CheckF::stock(201, CheckF::V, CheckF::KisteA, 5)});
    QStringList statements;
    // Set before the first load, so that no statement goes uncounted.
    s.cmp->OnStatement = [&statements](const QString& sql) { statements << sql; };
    // Statements are recognised by a piece of their text: "FROM projektpos" marks a read of
    // positions, "SUM(k.Menge)" a read of stock. Rewording those statements would need new search
    // texts here.
    auto reads = [&statements](const char* what) {
        return int(std::count_if(statements.begin(), statements.end(),
                                 [what](const QString& q) { return q.contains(QLatin1String(what)); }));
    };
    // two versions of one device: its positions are read once, under the base
    s.cmp->lstProjektAdd(CheckF::B2);
    s.cmp->lstProjektAdd(CheckF::B3);
    s.cmp->lstProjektAdd(CheckF::B);
    EXPECT_EQ(reads("FROM projektpos"), 1);
    EXPECT_EQ(s.cmp->lstProjekt.size(), 1u);
    // ID 0 means no project and must not leave an empty entry in the list.
    s.cmp->lstProjektAdd(0);
    EXPECT_EQ(s.cmp->lstProjekt.size(), 1u);

    s.cmp->Compute({Ticked(CheckF::B2, CheckF::B, 2)}, kBoth);
    // Added behind the comparison's back: the second run must still work with the old 5 pieces,
    // which shows that it used the cache.
    s.exec({CheckF::stock(202, CheckF::V, CheckF::KisteA, 100)});
    s.cmp->Compute({Ticked(CheckF::B2, CheckF::B, 2)}, kBoth);
    EXPECT_EQ(reads("SUM(k.Menge)"), 1);
    EXPECT_EQ(CalcText(*s.cmp, CheckF::V).toStdString(), "L=5 P=2 R=3 MV=-");  // the kept cache
    // After clearing, the next run reads again and finds 5 + 100 = 105. The need is still 1 x 2 =
    // 2, so the rest moves from 3 to 103.
    s.cmp->ClearStock();
    s.cmp->Compute({Ticked(CheckF::B2, CheckF::B, 2)}, kBoth);
    EXPECT_EQ(reads("SUM(k.Menge)"), 2);
    EXPECT_EQ(CalcText(*s.cmp, CheckF::V).toStdString(), "L=105 P=2 R=103 MV=-");
}

// The variant text is split, freed of duplicates and sorted, so its result does not depend on the
// order in which a database joins the rows. A space separates like the bar does: "Top Bot|A" gives
// three entries.
TEST(StockCheck, ProjectListTexts) {
    EXPECT_EQ(PPosTestVarianteAllText(QStringLiteral("B|A|B")), QStringLiteral("A|B"));
    EXPECT_EQ(PPosTestVarianteAllText(QStringLiteral("Top Bot|A")), QStringLiteral("A|Bot|Top"));
    EXPECT_EQ(PPosTestVarianteAllText(QVariant()), QString());
    EXPECT_EQ(PPosTestNodeText(QStringLiteral("A"), 3, QString(), QString()), QStringLiteral("A (3x)"));
    EXPECT_EQ(PPosTestNodeText(QStringLiteral("B"), 2, QStringLiteral("2"), QStringLiteral("B")), QStringLiteral("B (2x) V 2 B"));
    // A revision alone is enough for the "V" part, and the missing version leaves no double space.
    // With both empty the "V" part is left out.
    EXPECT_EQ(PPosTestNodeText(QStringLiteral("B"), 1, QString(), QStringLiteral("C")), QStringLiteral("B (1x) V C"));
}

// The formats "a" and "A" give the short code of two-digit year, one character for the month and
// two-digit day. November is month 11 and becomes B, as in a hex digit, so 2024-11-05 gives 24B05.
TEST(StockCheck, DeliveryDateText) {
    EXPECT_EQ(PPosTestTerminText(QDate(2024, 11, 5), QStringLiteral("a")), QStringLiteral("24B05"));
    EXPECT_EQ(PPosTestTerminText(QStringLiteral("2024-11-05"), QStringLiteral("A")), QStringLiteral("24B05"));
    // A bare number counts as days from 30 December 1899: 45 days later is 13 February. The
    // expected text ends after the month, without a year.
    EXPECT_EQ(PPosTestTerminText(45.0, QStringLiteral("dd.mm.yyyy")), QStringLiteral("13.02."));
    // Text that is no date comes back unchanged, so a remark typed in place of a date stays
    // readable; null gives an empty text.
    EXPECT_EQ(PPosTestTerminText(QStringLiteral("bald"), QStringLiteral("dd.mm.yyyy")), QStringLiteral("bald"));
    EXPECT_EQ(PPosTestTerminText(QVariant(), QStringLiteral("a")), QString());
}

// Each case is asked twice, as selected and as unselected cell. The two can follow different
// rules: with an unknown rest but a related quantity, the selected cell keeps the colour of the
// unknown rest while the unselected one takes the colour of related cover.
TEST(StockCheck, CellColours) {
    struct Case {
        const char* name;
        QVariant rest, verwandt, pMenge, lMenge, bestellt;
        TColor selBrush, selFont, other;
    };
    const QVariant null;
    // The order of the rules shows in the pairs. A rest of 0 differs by whether the need exceeds
    // the own stock (5 against 3) or not (3 against 3). A rest of -4 counts as covered by orders
    // from exactly 4 pieces on; 3 are still too few.
    const Case cases[] = {
        {"rest unknown", null, null, 3, null, null, 0xFF0000, 0xFFFFFF, 0xFFA0A0},
        {"rest 0 through related parts", 0, 3, 3, 0, null, 0x808000, 0xFFFFFF, 0xD1CE00},
        {"rest unknown with related quantity counts as 0", null, 3, 3, null, null, 0xFF0000, 0xFFFFFF, 0xD1CE00},
        {"rest 0, need above stock", 0, null, 5, 3, null, 0x00FFFF, 0x000000, 0xA0A0FF},
        {"rest 0, stock covers", 0, null, 3, 3, null, 0x00FFFF, 0x000000, 0xA0FFFF},
        {"short, orders do not cover", -4, null, 5, 1, 3, 0x0000FF, 0xFFFFFF, 0xA0A0FF},
        {"short, orders cover", -4, null, 5, 1, 4, 0x005EDF, 0xFFFFFF, 0x00B0FF},
        {"stock left", 2, null, 3, 5, null, 0x008000, 0xFFFFFF, 0xA0FFA0},
    };
    for (const Case& c : cases) {
        const TStockCellColors sel = PPosTestCellColors(c.rest, c.verwandt, c.pMenge, c.lMenge, c.bestellt, QVariant(), true);
        const TStockCellColors other = PPosTestCellColors(c.rest, c.verwandt, c.pMenge, c.lMenge, c.bestellt, QVariant(), false);
        EXPECT_EQ(sel.brush, c.selBrush) << c.name;
        // The fallback 1 equals none of the expected font colours, so a missing font fails the
        // case instead of passing as black.
        EXPECT_EQ(sel.font.value_or(1), c.selFont) << c.name;
        EXPECT_EQ(other.brush, c.other) << c.name;
        // An unselected cell must leave the font unset rather than return a default, so that the
        // caller can tell that no font colour was chosen.
        EXPECT_FALSE(other.font.has_value()) << c.name;
    }
}

// The quantity is the need less own stock and related cover. Nothing comes back when that leaves
// nothing to order, and the user is asked only when stock, rest and related quantity are all
// unknown.
TEST(MissingParts, OrderQuantities) {
    struct Case {
        const char* name;
        QVariant pMenge, lMenge, rest, verwandt;
        // 0 stands for a row without a part. It yields no quantity and no question, even though
        // its rest of -3 would otherwise be ordered.
        int bid;
        bool answer;             // to the unknown-stock question
        // Empty means that the row is left out of the order, which is not the same as a quantity
        // of 0.
        std::optional<double> all;
        bool asked;
    };
    const QVariant null;
    const std::optional<double> none;
    // Worked through: 5 - 1 = 4; 3 - 0 - 2 = 1; with unknown stock, 5 - 2 = 3 and 3 - 3 = 0, which
    // gives no order. A related quantity of 0 still counts as known, so that row takes the full
    // need of 3 without a question.
    const Case cases[] = {
        {"short by 4", 5, 1, -4, null, 1, true, 4.0, false},
        {"short 3, related cover 2: rest -1", 3, 0, -1, 2, 1, true, 1.0, false},
        {"no own rows, related rows without free stock: full need", 3, null, null, 0, 1, true, 3.0, false},
        {"related cover part of the need", 5, null, null, 2, 1, true, 3.0, false},
        {"related cover all", 3, null, null, 3, 1, true, none, false},
        {"covered", 3, 5, 2, null, 1, true, none, false},
        {"rest 0", 3, 3, 0, null, 1, true, none, false},
        {"unknown stock, Yes", 3, null, null, null, 1, true, 3.0, true},
        {"unknown stock, No", 3, null, null, null, 1, false, none, true},
        {"no part", 3, null, -3, null, 0, true, none, false},
    };
    for (const Case& c : cases) {
        const TStockOrderRow row{c.bid, 11, c.pMenge, c.lMenge, c.rest, c.verwandt};
        bool asked = false;
        // The callback stands in for the question box and notes that it was called, so a needless
        // question fails the case even when the quantity is right.
        const std::optional<double> m = PPosTestMissingMenge(row, [&] {
            asked = true;
            return c.answer;
        });
        EXPECT_EQ(m, c.all) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
    }
    // one part alone: need minus stock; covered gives 0 or less (the default quantity)
    EXPECT_EQ(PPosTestSingleOrderMenge({1, 11, 5, 1, -4, QVariant()}), 4.0);
    // Here 3 - 5 = -2 is returned as it is, unlike the function above, which gives nothing for a
    // covered part.
    EXPECT_EQ(PPosTestSingleOrderMenge({1, 11, 3, 5, 2, QVariant()}), -2.0);
    // Unknown stock counts as 0 here and no question is asked, so the full need of 3 comes back.
    EXPECT_EQ(PPosTestSingleOrderMenge({1, 11, 3, QVariant(), QVariant(), QVariant()}), 3.0);
}

// ---- the statements on every engine ---------------------------------------------------

class StockCheckDb : public ::testing::TestWithParam<const char*> {
protected:
    // Builds the same base as StockDb, but on the engine named by the test parameter.
    void SetUp() override {
        SCHEMA_SCRATCH_ENGINE(db, GetParam(), tmp, "stock.db");
        // DataBaseTypeIndex is global. It has to match the scratch database while the test runs,
        // and the old value is kept so that TearDown can put it back for the tests that follow.
        savedType = DataBaseTypeIndex;
        DataBaseTypeIndex = db->type;
        test::createTables(*db, kTables);
        CheckF::seed([this](const QString& sql) { db->conn->ExecSQL(sql); });
        port = std::make_unique<TConnectionStockPort>(*db->conn);
        cmp = std::make_unique<TStockComparison>(*port, db->type);
    }
    // Restores the global type, or later tests would run with the type of the last engine.
    void TearDown() override { DataBaseTypeIndex = savedType; }
    // qProj's rows as "ID:text" with the kinds given.
    QStringList projects(int parTyp0, int parTyp1) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(db->conn.get()));
        q->SQL().SetText(PPosTestProjSQL(db->type).join(QLatin1Char('\n')));
        // Each parameter admits one kind: ParTyp0 is compared with Typ where null counts as 0,
        // ParTyp1 with the plain Typ. Passing -1 switches a kind off, as no project in the fixture
        // has that value.
        q->ParamByName(QStringLiteral("ParTyp0"))->SetValue(parTyp0);
        q->ParamByName(QStringLiteral("ParTyp1"))->SetValue(parTyp1);
        qryBeforeOpen(*q);
        q->Open();
        QStringList out;
        for (q->First(); !q->Eof(); q->Next())
            out << q->FieldByName(QStringLiteral("ID"))->AsString() + QLatin1Char(':') +
                       PPosTestNodeText(q->FieldByName(QStringLiteral("Bezeichnung"))->AsString(),
                                        q->FieldByName(QStringLiteral("MengeOffen"))->AsVariant(),
                                        q->FieldByName(QStringLiteral("Version"))->AsString(),
                                        q->FieldByName(QStringLiteral("Revision"))->AsString()) +
                       QLatin1Char(':') + PPosTestVarianteAllText(q->FieldByName(QStringLiteral("VarianteAll"))->AsVariant());
        return out;
    }
    test::TempDir tmp;
    std::unique_ptr<test::ScratchDb> db;
    std::unique_ptr<TConnectionStockPort> port;
    std::unique_ptr<TStockComparison> cmp;
    int savedType = 0;
};

TEST_P(StockCheckDb, ProjectListHoldsUntypedAndUndeletedRowsAndVersions) {
    for (const QString& sql : {CheckF::pos(101, CheckF::A, CheckF::V, 1, 0, 0, QStringLiteral("B")), CheckF::pos(102, CheckF::A, CheckF::W, 1, 0, 0, QStringLiteral("A")),
                               CheckF::pos(103, CheckF::A, CheckF::X, 1, 0, 0, QStringLiteral("B"))})
        db->conn->ExecSQL(sql);
    // A appears although its Typ is null, and D is missing because it is marked deleted. B is
    // directly followed by its two version rows. A's positions carry B, A and B, which become
    // "A|B" on every engine, whether or not its aggregate removes duplicates.
    EXPECT_EQ(projects(0, 1), (QStringList{"31:A (3x):A|B", "41:B (0x):", "42:B (2x) V 2 B:", "43:B (1x) V 3:", "35:C (1x):"}));
    // Without kind 0 both A (null) and C (0) go, which shows that a null Typ is treated as kind 0.
    EXPECT_EQ(projects(-1, 1), (QStringList{"41:B (0x):", "42:B (2x) V 2 B:", "43:B (1x) V 3:"}));
    EXPECT_EQ(projects(0, -1), (QStringList{"31:A (3x):A|B", "35:C (1x):"}));
}

// The part list brings stock rows, orders and the need of open projects together in one row per
// variant. Joined directly, they would multiply each other: with three box rows, the 7 pieces on
// order would turn into 21.
TEST_P(StockCheckDb, PartListSumsOrdersAndBoxRowsApart) {
    db->conn->ExecSQL(CheckF::pos(101, CheckF::A, CheckF::V, 1, 1));
    // the need of open projects also counts B's version "2 B" (2 open), not its version "3"
    db->conn->ExecSQL(CheckF::pos(111, CheckF::B, CheckF::V, 1, 0, 0, QString(), 51));
    // Three rows with a minimum of 1 each, so LagerMengeMin must be 3 however many orders there
    // are.
    for (int i = 0; i < 3; ++i) db->conn->ExecSQL(CheckF::stock(201 + i, CheckF::V, CheckF::KisteA, 1, 0, 1));
    db->conn->ExecSQL(CheckF::stock(210, CheckF::W, CheckF::KisteA, 5));
    // For V only 301 (5, for the ticked project A) and 302 (2, no project) count, giving 7. 303
    // drops out by its status 3, 304 because it is archived, and 305 because project 99 is not
    // part of the run. 306 belongs to W and shows only among the related orders.
    const QStringList orders = {CheckF::order(301, CheckF::V, 5, 0, 0, CheckF::A), CheckF::order(302, CheckF::V, 2, 2, 0, 0),
                                CheckF::order(303, CheckF::V, 4, 3, 0, 0),    CheckF::order(304, CheckF::V, 8, 0, 1, 0),
                                CheckF::order(305, CheckF::V, 6, 0, 0, 99),   CheckF::order(306, CheckF::W, 9, 1, 0, 0)};
    for (const QString& o : orders) db->conn->ExecSQL(o);
    cmp->lstProjektAdd(CheckF::A);
    const TStockRun run = cmp->Compute({Ticked(CheckF::A, 0, 3)}, kBoth);
    // The flag changes nothing but MengeBestelltV: W's 9 ordered pieces appear with it, and 0
    // without it.
    for (bool related : {false, true}) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(db->conn.get()));
        q->SQL().SetText(cmp->PBauteilSQL(run, related).join(QLatin1Char('\n')));
        qryBeforeOpen(*q);
        q->Open();
        // W has stock and orders but no position needs it, so V's row has to be the only one. The
        // reads below depend on that row.
        ASSERT_EQ(q->RecordCount(), 1);
        // Reads each sum by way of its text, so the check does not depend on the number type an
        // engine's driver delivers.
        auto num = [&q](const char* f) { return q->FieldByName(QLatin1String(f))->AsVariant().toString().toDouble(); };
        EXPECT_EQ(q->FieldByName(QStringLiteral("BID"))->AsInteger(), 1);
        EXPECT_EQ(q->FieldByName(QStringLiteral("VID"))->AsInteger(), CheckF::V);
        EXPECT_EQ(q->FieldByName(QStringLiteral("VBez"))->AsString(), QStringLiteral("V"));
        EXPECT_EQ(num("MengeBestellt"), 7.0) << "related " << related;
        EXPECT_EQ(num("LagerMengeMin"), 3.0);
        EXPECT_EQ(num("MengeBestelltV"), related ? 9.0 : 0.0);
        // A's 1 x 3 plus B's 1 x 2 for version "2 B" gives 5; counting version "3" too would give
        // 6.
        EXPECT_EQ(num("ProjSum"), 5.0);
    }
}

// A run reads the stock of the variants its positions need (and the related groups the
// positions allow) instead of every variant's; the lists and every row's values stay those of
// a cache read over all variants, also as runs with other ticks add to the kept cache.
TEST_P(StockCheckDb, RunsReadOnlyTheNeededStockWithTheWholeCachesResults) {
    // beside the fixture's group 5 (V, W, X): Y and Z of group 6, the loner N and the unneeded U
    constexpr int Y = 15, Z = 16, N = 17, U = 18;
    // Y and Z share group 6, so one can cover the other. N and U have no group, which makes any
    // read of U's stock a read nobody asked for.
    for (const char* v : {"(15, 1, 0, 0, 0, 6, 'Y')", "(16, 1, 0, 0, 0, 6, 'Z')", "(17, 1, 0, 0, 0, NULL, 'N')",
                          "(18, 1, 0, 0, 0, NULL, 'U')"})
        db->conn->ExecSQL(QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Art, BauteilVerwandt_ID, "
                                         "Bezeichnung) VALUES ") + QLatin1String(v));
    struct Case {
        const char* name;
        QStringList rows;
        // The runs of a case share one comparison, so from the second run on the cache already
        // holds what earlier runs read.
        QList<QList<TTickedRow>> runs;  // one comparison, run after run
        QStringList places;
    };
    // In the first case V needs 2 x 3 = 6, has 1 and takes W's 5, which leaves nothing for X; Y
    // needs 12 and finds 5 with Z. In the second, A's run must not read group 5, as its position
    // on V allows no related parts; C's run has to fetch it later. In the third, C starts the
    // cache without a box, so the 6 pieces in A's box stay out even once A is ticked.
    const Case cases[] = {
        {"short parts drawing on related free stock; the unneeded variants stay unread",
         {CheckF::pos(101, CheckF::A, CheckF::V, 2, 1), CheckF::pos(102, CheckF::A, CheckF::X, 1, 1), CheckF::pos(103, CheckF::A, Y, 4, 1),
          CheckF::stock(201, CheckF::V, CheckF::KisteA, 1), CheckF::stock(202, CheckF::W, CheckF::KisteB, 5), CheckF::stock(203, Z, CheckF::KisteA, 3),
          CheckF::stock(204, Z, CheckF::KisteB, 2), CheckF::stock(205, U, CheckF::KisteA, 50), CheckF::stock(206, N, CheckF::KisteA, 9)},
         {{Ticked(CheckF::A, 0, 3)}},
         kBoth},
        {"a group is read once a position allows it; later runs add variants to the kept cache",
         {CheckF::pos(101, CheckF::A, CheckF::V, 1, 0), CheckF::pos(102, CheckF::A, N, 1, 0), CheckF::pos(111, CheckF::C, CheckF::V, 3, 1),
          CheckF::pos(112, CheckF::C, Y, 2, 1), CheckF::stock(201, CheckF::W, CheckF::KisteA, 4), CheckF::stock(202, CheckF::X, CheckF::KisteA, 1, 1),
          CheckF::stock(203, Z, CheckF::BoxOfA, 2), CheckF::stock(204, N, CheckF::KisteB, 1), CheckF::stock(205, U, CheckF::KisteA, 7)},
         {{Ticked(CheckF::A, 0, 3)}, {Ticked(CheckF::C, 0, 1)}, {Ticked(CheckF::A, 0, 2), Ticked(CheckF::C, 0, 1)}},
         kOnlyA},
        {"the boxes and places of the run that started the cache hold for the later runs",
         {CheckF::pos(101, CheckF::A, Y, 1, 1), CheckF::pos(111, CheckF::C, Z, 1, 0), CheckF::pos(112, CheckF::C, CheckF::L, 1, 0),
          CheckF::stock(201, Z, CheckF::BoxOfA, 6), CheckF::stock(202, Y, CheckF::OtherBox, 2), CheckF::stock(203, Z, CheckF::KisteB, 1)},
         {{Ticked(CheckF::C, 0, 1)}, {Ticked(CheckF::A, 0, 3)}, {Ticked(CheckF::A, 0, 1), Ticked(CheckF::C, 0, 1)}},
         kBoth},
    };
    // Writes out each need entry's raw fields as well as the values from Calc, so that a
    // difference in how free stock was shared shows up even where the final numbers agree.
    auto state = [](const TStockComparison& c) {
        QStringList out;
        for (const auto& e : c.lstPMenge) {
            const TStockCalc k = c.Calc(e->VID);
            out << QStringLiteral("%1%2 need=%3 rest=%4 rel=%5%6 | L=%7 P=%8 R=%9 MV=%10")
                       .arg(e->VID)
                       .arg(e->Verwandt ? QStringLiteral("v") : QString())
                       .arg(e->Menge)
                       .arg(e->MengeLager)
                       .arg(e->MengeVerwandt)
                       .arg(e->VerwandtLeer ? QStringLiteral(" empty") : QString())
                       .arg(Num(k.LMenge), Num(k.PMenge), Num(k.LMengeRest), Num(k.MengeVerwandt));
        }
        return out;
    };
    for (const Case& c : cases) {
        // All cases of this test use one database and the same row IDs, so the positions and stock
        // of the case before have to go first.
        db->conn->ExecSQL(QStringLiteral("DELETE FROM projektpos"));
        db->conn->ExecSQL(QStringLiteral("DELETE FROM bauteilkiste"));
        for (const QString& r : c.rows) db->conn->ExecSQL(r);
        // part reads stock as its runs need it, and whole is the reference that reads everything
        // at once. Both get the same projects and ticks, so only the way of reading can make them
        // differ.
        TStockComparison part(*port, db->type), whole(*port, db->type);
        for (int id : {CheckF::A, CheckF::C}) {
            part.lstProjektAdd(id);
            whole.lstProjektAdd(id);
        }
        for (int i = 0; i < c.runs.size(); ++i) {
            const TStockRun run = part.Compute(c.runs[i], c.places);
            // Filled once, with the places and boxes of part's first run and before whole computes
            // anything. Later runs must not refill it, because part also keeps the boxes its cache
            // was started with.
            if (i == 0) whole.LoadWholeStock(c.places, run.Boxes);
            const TStockRun ref = whole.Compute(c.runs[i], c.places);
            EXPECT_TRUE(run.Errors.isEmpty()) << c.name;
            // Guards the comparison below, which two empty lists would pass too.
            EXPECT_FALSE(part.lstPVari.isEmpty()) << c.name << " run " << i;
            EXPECT_EQ(part.lstPVari, whole.lstPVari) << c.name << " run " << i;
            EXPECT_EQ(state(part), state(whole)) << c.name << " run " << i;
            EXPECT_EQ(part.PBauteilSQL(run, true), whole.PBauteilSQL(ref, true)) << c.name << " run " << i;
            // These two lines belong together: U missing from part shows that the read was
            // limited, and U present in whole shows that the reference really read every variant.
            EXPECT_FALSE(part.lstLVari.contains(U)) << c.name;
            EXPECT_TRUE(whole.lstLVari.contains(U)) << c.name;
            // Later runs add variants to the list, so they have to be merged in rather than just
            // appended.
            EXPECT_TRUE(std::is_sorted(part.lstLVari.begin(), part.lstLVari.end())) << c.name;
        }
    }
}

// Runs every TEST_P above once per engine and puts the engine's name into the test name, so a
// filter can pick a single engine.
INSTANTIATE_TEST_SUITE_P(Engines, StockCheckDb, ::testing::Values("sqlite", "postgresql", "mysql", "firebird"),
                         [](const auto& info) { return std::string(info.param); });

// Compares the statements as text and needs no database. For type 5, whose NVARCHAR(MAX) is SQL
// Server syntax, this is the only check here, since the engine list above has no such entry.
TEST(StockCheck, StatementsPerDatabaseType) {
    struct Case {
        int type;
        // Only types 1 and 3 remove duplicates in the aggregate itself; for the others
        // PPosTestVarianteAllText does so afterwards.
        const char* aggregate;  // line 5 of the project list
        const char* top;        // the placement column of the positions
        bool castParts;         // the part list casts its texts
    };
    const Case cases[] = {
        {0, "  GROUP_CONCAT(t.Variante,'|')  AS VarianteAll", ", Top", false},
        {1, "   GROUP_CONCAT(DISTINCT t.Variante ORDER BY t.Variante SEPARATOR '|')  AS VarianteAll", ", Top", false},
        {2, "  LIST(t.Variante, '|')  AS VarianteAll", ", Top", false},
        {3, "   string_agg(DISTINCT t.Variante, '|')  AS VarianteAll", ", Top", false},
        {5, "   CAST(STRING_AGG(t.Variante, '|') WITHIN GROUP (ORDER BY t.Variante) AS NVARCHAR(MAX)) AS VarianteAll",
         ", \"Top\"", true},
    };
    // Building a statement needs no data, so this port answers every query with no rows and merely
    // satisfies the constructor.
    class NoRows : public TStockCheckPort {
    public:
        QList<QVariantList> Rows(const QString&) override { return {}; }
    } none;
    for (const Case& c : cases) {
        const QStringList proj = PPosTestProjSQL(c.type);
        // The checks below pick lines by their index, so a line added to or taken from the
        // statement has to be followed up here. The assertion also keeps those indexes in range.
        ASSERT_EQ(proj.size(), 14) << c.type;
        EXPECT_EQ(proj[4].toStdString(), c.aggregate) << c.type;
        EXPECT_EQ(proj[8].toStdString(),
                  "WHERE (p.Geloescht IS NULL OR p.Geloescht = 0) AND ((COALESCE(p.Typ,0)= :ParTyp0 ) OR (p.Typ= :ParTyp1 ))");
        EXPECT_EQ(proj[1].contains(QLatin1String("MAX(p.Beschreibung)")), c.type != 2) << c.type;
        // value(1) gives an empty text when the line is missing, so the case fails instead of
        // reading past the end.
        EXPECT_EQ(PPosTestPosSQL(7, c.type).value(1).toStdString(), c.top) << c.type;
        TStockComparison cmp(none, c.type);
        // Set by hand in place of a Compute run: the variant list comes from the comparison, the
        // project IDs from the run, and each has to land in its own IN list.
        cmp.lstPVari = {11, 12};
        TStockRun run;
        run.ProjectIDs = {31};
        const QString parts = cmp.PBauteilSQL(run, false).join(QLatin1Char('\n'));
        EXPECT_EQ(parts.contains(QLatin1String("CAST(MAX(b.Bezeichnung) AS NVARCHAR(MAX)) AS BBez")), c.castParts) << c.type;
        EXPECT_TRUE(parts.contains(QLatin1String("WHERE v.ID IN (11, 12)"))) << c.type;
        EXPECT_TRUE(parts.contains(QLatin1String("n.Projekt_ID IN (31)"))) << c.type;
    }
    // Firebird takes at most 1,500 IDs per IN list
    TStockComparison fb(none, 2);
    // One ID more than fits, so the split has to produce a second list holding 1501 alone.
    for (int i = 1; i <= 1501; ++i) fb.lstPVari << i;
    // The statement can hold WHERE lines of subqueries too; the last one is the outer condition
    // with the variant IDs. Its lists are joined by OR inside brackets, so that a condition added
    // with AND would apply to both.
    const QString where = fb.PBauteilSQL(TStockRun{0, {31}, {}, {}}, false).filter(QStringLiteral("WHERE")).last();
    EXPECT_TRUE(where.startsWith(QLatin1String("WHERE (v.ID IN (1, "))) << where.left(40).toStdString();
    EXPECT_TRUE(where.endsWith(QLatin1String("1500) OR v.ID IN (1501))"))) << where.right(40).toStdString();
}
