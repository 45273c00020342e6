// The journal writer: guard, default reason, stock-row lookup, NULL rules, statement text.
#include <gtest/gtest.h>

#include "bewegung_fixture.h"
#include "parts/bewegung.h"
#include "parts/stock.h"

using namespace vorak;
using vorak::test::BewegungIds;
using vorak::test::StockDb;

namespace {

// Each test gets its own database with the fixture rows and a service on its connection. Members
// are destroyed in reverse order, so the service goes first, then the database it works on, then
// the picker, dialogs and clock.
class Journal : public ::testing::Test {
protected:
    void SetUp() override {
        // The journal stores this name in UserName, so it must be set before a movement is
        // written; the row test below expects tester there.
        qputenv("USER", "tester");
        d = StockDb::open("sqlite");
        test::fillBewegungFixture(*d);
        s = std::make_unique<StockService>(d->db());
    }
    // Gives one string per journal row in ID order, with the columns joined by | and NULL spelled
    // as text. The column list goes into the statement as it stands, so expressions such as
    // length(Fracht) work too.
    QStringList journal(const char* cols) {
        return d->rows(QStringLiteral("SELECT %1 FROM bauteilbewegung ORDER BY ID").arg(QLatin1String(cols)));
    }
    test::FakeClock clock;
    test::ScriptedDialogs dialogs;
    test::ScriptedPicker picker;
    std::unique_ptr<StockDb> d;
    std::unique_ptr<StockService> s;
};

// Each case breaks one condition: a change of 0, part 0 or variant -1. The first one carries a
// part, variant, order and reason, which shows that a zero change alone is enough to stop the
// call.
TEST_F(Journal, GuardWritesNothingAndAsksNothing) {
    struct Case {
        const char* name;
        int part, variant, order;
        double menge, pm;
        const char* grund;
    };
    const Case cases[] = {
        {"zero_change_with_everything_else", BewegungIds::P, BewegungIds::V, BewegungIds::Order, 5, 0.0, "Grund"},
        {"no_part", 0, BewegungIds::V, 0, 5, -1, ""},
        {"negative_variant", BewegungIds::P, -1, 0, 5, -1, ""},
    };
    // Turns the default reason on, so the guard is tested with that path enabled.
    s->setMengeGrund(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s->BauteilBewegen(c.part, c.variant, 0, c.order, 0, 0, QString(), c.menge, c.pm, 0, QString::fromLatin1(c.grund));
    }
    // No case deletes rows, so this one check after the loop covers all three.
    EXPECT_TRUE(journal("ID").isEmpty());
    // The first case uses a variant with several stock rows and row id 0, which makes the lookup
    // ask the picker once the guard is passed. Zero calls therefore prove that the guard comes
    // before the lookup.
    EXPECT_EQ(picker.calls, 0);
    EXPECT_TRUE(dialogs.inputs.isEmpty());
}

// Row id 0 asks for a lookup. Exactly one stock row is taken without asking; several rows or none
// go to the picker. A cancelled picker does not stop the booking, it only leaves BauteilKiste_ID
// NULL. Any other id, here -3, is stored as given.
TEST_F(Journal, StockRowLookup) {
    struct Case {
        const char* name;
        int variant;
        qint64 kiste;
        // nullopt stands for a cancelled picker.
        std::optional<AuswahlStockPlace> pick;
        int pickerCalls;
        const char* stored;
    };
    const Case cases[] = {
        {"single_row", BewegungIds::U, 0, std::nullopt, 0, "3"},
        {"several_rows_picker_cancelled", BewegungIds::V, 0, std::nullopt, 1, "NULL"},
        {"several_rows_picker_picks_B", BewegungIds::V, 0, AuswahlStockPlace{BewegungIds::B, 2}, 1, "2"},
        {"negative_row_unchanged", BewegungIds::V, -3, std::nullopt, 0, "-3"},
        {"no_rows_picker_cancelled", BewegungIds::W, 0, std::nullopt, 1, "NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the table leaves just this case's row, so the result can be compared with a
        // list of one.
        d->exec("DELETE FROM bauteilbewegung");
        // The picker lives as long as the test, so its counter and answer would otherwise carry
        // over from the case before.
        picker.calls = 0;
        picker.answer = c.pick;
        s->BauteilBewegen(BewegungIds::P, c.variant, c.kiste, 0, 0, 0, QString(), 1, -1, 0, QString());
        EXPECT_EQ(picker.calls, c.pickerCalls);
        EXPECT_EQ(journal("BauteilKiste_ID"), QStringList{QString::fromLatin1(c.stored)});
    }
}

// With the switch at 1 an empty reason is filled from the order, or from the project if there is
// no order. Order and project together give B-100, the project alone P-200. With neither, or with
// the switch at 0, Grund stays NULL.
TEST_F(Journal, DefaultReasonFromOrderThenProject) {
    struct Case {
        const char* name;
        int switchValue, order, project;
        const char* grund;
    };
    const Case cases[] = {
        {"order_wins_over_project", 1, BewegungIds::Order, BewegungIds::Project, "B-100"},
        {"project_only", 1, 0, BewegungIds::Project, "P-200"},
        {"neither", 1, 0, 0, "NULL"},
        {"switch_off_with_order", 0, BewegungIds::Order, 0, "NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d->exec("DELETE FROM bauteilbewegung");
        s->setMengeGrund(c.switchValue);
        // This variant has a single stock row, so the picker plays no part here.
        s->BauteilBewegen(BewegungIds::P, BewegungIds::U, 0, c.order, c.project, 0, QString(), 4, 1, 0, QString());
        EXPECT_EQ(journal("Grund"), QStringList{QString::fromLatin1(c.grund)});
    }
    // A given reason is kept.
    d->exec("DELETE FROM bauteilbewegung");
    // The last case left the switch at 0. It has to be on again, or keeping the given reason would
    // prove nothing: the order could now supply B-100.
    s->setMengeGrund(1);
    s->BauteilBewegen(BewegungIds::P, BewegungIds::U, 0, BewegungIds::Order, 0, 0, QString(), 4, 1, 0, "Lieferung");
    EXPECT_EQ(journal("Grund"), QStringList{"Lieferung"});
}

TEST_F(Journal, EmptyValuesBecomeNullAndStampsComeFromTheClock) {
    s->BauteilBewegen(BewegungIds::P, BewegungIds::U, BewegungIds::D, 0, 0, 0, QString(), 2, -1, 0, QString());
    EXPECT_EQ(journal("Bauteil_ID, BauteilVariante_ID, BauteilKiste_ID, Bestellen_ID, Projekt_ID, ProjektPos_ID,"
                      " EPreis, Fracht, Grund, UserName, PMMenge, Menge, IDGUIDT"),
              QStringList{"1|20|3|NULL|NULL|NULL|NULL|NULL|NULL|tester|-1|2|46095.4"});
    // The row text above is rounded to 46095.4, so the full value is compared as a number. The
    // fraction .4375 is 10:30 as part of a day, and as 7/16 it is exact in binary, so plain
    // equality holds.
    EXPECT_EQ(d->scalar("SELECT IDGUIDT FROM bauteilbewegung").toDouble(), 46095.4375);
    const QString guid = d->scalar("SELECT IDGUID FROM bauteilbewegung").toString();
    // 32 hex digits, 4 hyphens and the 2 braces.
    EXPECT_EQ(guid.size(), 38);
    EXPECT_TRUE(guid.startsWith('{') && guid.endsWith('}'));
    EXPECT_EQ(QDateTime::fromString(d->scalar("SELECT Datum FROM bauteilbewegung").toString(), Qt::ISODateWithMs),
              clock.now());

    // Given values are written; texts longer than their columns are cut.
    d->exec("DELETE FROM bauteilbewegung");
    // Each text is longer than its column: 64, 60 and 250 characters are stored as 50, 50 and 200.
    s->setComputerName(QString(64, 'h'));
    s->BauteilBewegen(BewegungIds::P, BewegungIds::U, BewegungIds::D, BewegungIds::Order, BewegungIds::Project, 7,
                      QString(60, 'f'), 5, 2, 1.25, QString(250, 'g'));
    EXPECT_EQ(journal("Bestellen_ID, Projekt_ID, ProjektPos_ID, EPreis, length(Fracht), length(Grund),"
                      " length(ComputerName)"),
              QStringList{"100|200|7|1.25|50|200|50"});
}

// The part, variant and stock row are written into the text as numbers, while order, project and
// position appear as column and parameter only when they are set.
TEST_F(Journal, InsertTextWithAndWithoutOptionalIds) {
    StockMovement m;
    m.BauteilID = 1;
    m.BauteilVarianteID = 20;
    m.BauteilKisteID = 3;
    EXPECT_EQ(StockService::movementInsertSql(m),
              "INSERT INTO bauteilbewegung (Bauteil_ID, BauteilVariante_ID, BauteilKiste_ID, UserName, ComputerName,"
              " PMMenge, Menge, EPreis, Datum, AendDatum, IDGUID, IDGUIDT, Fracht, Grund) VALUES (1,20,3, :UserName ,"
              " :ComputerName , :MengePM , :Menge , :EPreis , :Datum , :AendDatum , :IDGUID , :IDGUIDT , :Fracht ,"
              " :Grund )");
    m.BestellenID = 100;
    m.ProjektID = 200;
    m.ProjektPosID = 7;
    // A stock row of 0 keeps its column and becomes the literal NULL, unlike the optional ids,
    // which drop out of the statement.
    m.BauteilKisteID = 0;
    EXPECT_EQ(StockService::movementInsertSql(m),
              "INSERT INTO bauteilbewegung (Bauteil_ID, BauteilVariante_ID, BauteilKiste_ID, Bestellen_ID, Projekt_ID,"
              " ProjektPos_ID, UserName, ComputerName, PMMenge, Menge, EPreis, Datum, AendDatum, IDGUID, IDGUIDT,"
              " Fracht, Grund) VALUES (1,20,NULL, :Bestellen_ID , :Projekt_ID , :ProjektPos_ID , :UserName ,"
              " :ComputerName , :MengePM , :Menge , :EPreis , :Datum , :AendDatum , :IDGUID , :IDGUIDT , :Fracht ,"
              " :Grund )");
}

TEST_F(Journal, WriteRequiresAnOpenTransaction) {
    StockMovement m;
    m.BauteilID = 1;
    m.BauteilVarianteID = 20;
    m.BauteilKisteID = 3;
    m.PMMenge = 1;
    // writeMovement opens no transaction of its own. The final check finds one row only, so the
    // refused call stored nothing.
    EXPECT_THROW(s->writeMovement(m), StockError);
    {
        StockTransaction t(*s);
        s->writeMovement(m);
        t.commit();
    }
    EXPECT_EQ(journal("PMMenge"), QStringList{"1"});
}

TEST_F(Journal, FailingInsertRollsBackAndKeepsConnectionUsable) {
    // ABORT undoes the failing statement but leaves SQLite's transaction open, so the service has
    // to roll back itself.
    d->exec("CREATE TRIGGER t BEFORE INSERT ON bauteilbewegung BEGIN SELECT RAISE(ABORT, 'test'); END");
    EXPECT_THROW(s->BauteilBewegen(BewegungIds::P, BewegungIds::U, BewegungIds::D, 0, 0, 0, QString(), 2, -1, 0, {}),
                 StockError);
    EXPECT_FALSE(s->inTransaction());
    d->exec("DROP TRIGGER t");
    // The same call now succeeds, and the single row shows that nothing of the failed attempt was
    // kept.
    s->BauteilBewegen(BewegungIds::P, BewegungIds::U, BewegungIds::D, 0, 0, 0, QString(), 2, -1, 0, {});
    EXPECT_EQ(journal("PMMenge"), QStringList{"-1"});
}

// The hook runs once per committed movement. Inside an outer transaction the call is held back
// until the commit, and a rollback drops it.
TEST_F(Journal, MovementHookAfterCommitOnly) {
    QList<int> booked;
    s->setMovementHook([&](const StockMovement& m) { booked << m.BauteilID; });
    s->BauteilBewegen(BewegungIds::P, BewegungIds::U, BewegungIds::D, 0, 0, 0, QString(), 2, -1, 0, {});
    EXPECT_EQ(booked, QList<int>{BewegungIds::P});
    {
        StockTransaction t(*s);
        s->book(BewegungIds::C, -1);
        EXPECT_EQ(booked.size(), 1);  // not before the commit
    }  // rolled back: no refresh
    EXPECT_EQ(booked.size(), 1);
    s->book(BewegungIds::C, -1);
    // The id passed to book is not the part's: the hook reports the part of the movement that was
    // written.
    EXPECT_EQ(booked, (QList<int>{BewegungIds::P, BewegungIds::PR}));
}

// A refresh needs both the flag and equal part ids; either one alone is not enough.
TEST(JournalRefresh, MovementListOnlyForTheShownPart) {
    EXPECT_TRUE(MovementListNeedsRefresh(true, 5, 5));
    EXPECT_FALSE(MovementListNeedsRefresh(true, 5, 6));
    EXPECT_FALSE(MovementListNeedsRefresh(false, 5, 5));
}

}  // namespace
