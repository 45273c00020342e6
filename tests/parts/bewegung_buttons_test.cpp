// Stock buttons of the variant and storage sub-pages and the transfer between rows.
#include <gtest/gtest.h>

#include "bewegung_fixture.h"
#include "foundation/uErrMessages.h"
#include "parts/bewegung.h"
#include "parts/stock.h"

using namespace vorak;
using vorak::test::BewegungIds;
using vorak::test::StockDb;

namespace {

// A fresh fixture database with its service.
struct World {
    // The tables are created and filled before the service and the buttons are built on the same
    // database. Tests make one World per case, so a booking cannot affect the next case.
    World() : d(StockDb::open("sqlite")) {
        test::fillBewegungFixture(*d);
        s = std::make_unique<StockService>(d->db());
        buttons = std::make_unique<StockButtons>(*s);
    }
    // Gives "Menge|MengeV" of one stock row, or an empty string when there is no such row, because
    // value(0) falls back to a default.
    QString row(qint64 id) {
        return d->rows(QStringLiteral("SELECT Menge, MengeV FROM bauteilkiste WHERE ID=%1").arg(id)).value(0);
    }
    // Sorting by ID gives the rows in the order they were booked. The column list goes into the
    // SQL text as it is, so callers can ask for other columns.
    QStringList journal(const char* cols = "PMMenge, Menge") {
        return d->rows(QStringLiteral("SELECT %1 FROM bauteilbewegung ORDER BY ID").arg(QLatin1String(cols)));
    }
    // The order of these members matters: they are destroyed from the last to the first, so the
    // buttons go before the service they refer to, and the service before its database.
    std::unique_ptr<StockDb> d;
    std::unique_ptr<StockService> s;
    std::unique_ptr<StockButtons> buttons;
};

// Fits variants of part P only, because the part is fixed. The side grid fields keep their
// defaults, and tests that need a chosen row set them afterwards.
LagerManiRequest req(int variant, const QString& amount) {
    LagerManiRequest r;
    r.variantId = variant;
    r.bauteilId = BewegungIds::P;
    r.amountText = amount;
    return r;
}

class StockButtonsDb : public ::testing::Test {
protected:
    void SetUp() override {
        // Collects the log lines of one test; the hook captures this and must not outlive the
        // fixture.
        SetLogHook([this](const QString& msg, int, TColor) { log << msg; });
    }
    // Removes the hook, which would otherwise point to a destroyed fixture once the test is over.
    void TearDown() override { SetLogHook({}); }
    test::FakeClock clock;
    test::ScriptedDialogs dialogs;
    test::ScriptedPicker picker;
    QStringList log;
};

// These variants have at most one stock row, so no choice is needed. A removal lowers Menge and
// adds the same amount to MengeV, while an addition leaves MengeV alone. Removing 5 from a row of
// 3 is cut to what is there: the row becomes 0|3 and the journal gets -3 with 0 left.
TEST_F(StockButtonsDb, StockButtonsMinusAndPlusOnTheVariantPage) {
    struct Case {
        const char* name;
        int sign, variant;
        const char* amount;
        qint64 rowId;          // row to check afterwards (0: the variant's only row, found by variant)
        const char* rowAfter;  // "Menge|MengeV", "" when the variant must have no row
        const char* journal;   // "PMMenge|Menge" or ""
    };
    const Case cases[] = {
        {"minus_empty_takes_one", -1, BewegungIds::U, "", BewegungIds::D, "2|1", "-1|2"},
        {"minus_more_than_held_books_real_change", -1, BewegungIds::U, "5", BewegungIds::D, "0|3", "-3|0"},
        {"minus_on_empty_row", -1, BewegungIds::Z, "1", BewegungIds::E, "0|0", ""},
        {"plus_without_rows_creates_one", 1, BewegungIds::W, "2", 0, "2|0", "2|2"},
        {"plus_on_working_time_variant", 1, BewegungIds::X, "2", 0, "", ""},
        {"plus_with_comma", 1, BewegungIds::U, "1,5", BewegungIds::D, "4.5|0", "1.5|4.5"},
        {"zero_books_nothing", -1, BewegungIds::U, "0", BewegungIds::D, "3|0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.buttons->lagerMani(c.sign, req(c.variant, QString::fromLatin1(c.amount)));
        // A row created by the booking has no ID known beforehand, so it is found through its
        // variant. For the working time variant the list has to stay empty.
        if (c.rowId) {
            EXPECT_EQ(w.row(c.rowId), QString::fromLatin1(c.rowAfter));
        } else {
            EXPECT_EQ(w.d->rows(QStringLiteral("SELECT Menge, MengeV FROM bauteilkiste WHERE BauteilVariante_ID=%1")
                                    .arg(c.variant)),
                      *c.rowAfter ? QStringList{QString::fromLatin1(c.rowAfter)} : QStringList{});
        }
        // An empty expected text means no journal row at all, not a row with empty columns.
        EXPECT_EQ(w.journal(), *c.journal ? QStringList{QString::fromLatin1(c.journal)} : QStringList{});
    }
    // Checked once for all cases: bookings that change nothing, such as a zero amount or an empty
    // row, stay silent too.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
    EXPECT_EQ(picker.calls, 0);
}

// Variant V has rows A and B, so one has to be chosen. A row selected in a visible side grid is
// taken without asking; otherwise the picker is called. A row of another variant is refused from
// either source, even C, whose variant is related to V.
TEST_F(StockButtonsDb, StockButtonsChoiceOfTheRow) {
    struct Case {
        const char* name;
        int sign;
        bool sideGrid;
        qint64 sideRow;
        // No value stands for a cancelled picker. The cases with a side grid row also leave it
        // empty, as the picker is not called there.
        std::optional<AuswahlStockPlace> pick;
        int pickerCalls;
        const char* aAfter;
        const char* bAfter;
    };
    const Case cases[] = {
        {"minus_picker_cancelled", -1, false, 0, std::nullopt, 1, "10|0", "1|0"},
        {"plus_picker_cancelled", 1, false, 0, std::nullopt, 1, "10|0", "1|0"},
        {"picker_picks_B", -1, false, 0, AuswahlStockPlace{BewegungIds::B, 2}, 1, "10|0", "0|1"},
        {"picker_row_of_other_variant", -1, false, 0, AuswahlStockPlace{BewegungIds::D, 1}, 1, "10|0", "1|0"},
        {"side_grid_row_A", -1, true, BewegungIds::A, std::nullopt, 0, "9|1", "1|0"},
        {"side_grid_related_row_C", -1, true, BewegungIds::C, std::nullopt, 0, "10|0", "1|0"},
        {"empty_side_grid_falls_back_to_picker", 1, true, 0, AuswahlStockPlace{BewegungIds::B, 2}, 1, "10|0", "2|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        // Switches on the question for a reason, which the count of inputs below relies on.
        w.s->setMengeGrund(1);
        // The dialogs and the picker belong to the fixture and outlive the World of a case, so
        // their records and answers are set anew each time.
        dialogs.inputs.clear();
        dialogs.answers = {QStringLiteral("Grund")};
        picker.calls = 0;
        picker.answer = c.pick;
        LagerManiRequest r = req(BewegungIds::V, "1");
        r.sideGridShown = c.sideGrid;
        r.sideGridRowId = c.sideRow;
        const LagerManiResult res = w.buttons->lagerMani(c.sign, r);
        EXPECT_EQ(picker.calls, c.pickerCalls);
        EXPECT_EQ(w.row(BewegungIds::A), QString::fromLatin1(c.aAfter));
        EXPECT_EQ(w.row(BewegungIds::B), QString::fromLatin1(c.bAfter));
        EXPECT_EQ(w.row(BewegungIds::C), QStringLiteral("4|0"));
        // A reason is asked exactly when something is booked.
        EXPECT_EQ(dialogs.inputs.size(), res.booked ? 1 : 0);
        EXPECT_EQ(w.journal().size(), res.booked ? 1 : 0);
    }
}

// An amount carries no sign, since the button gives the direction. "1e3" and "inf" are refused as
// well, although common number parsers accept them.
TEST_F(StockButtonsDb, StockButtonsInvalidAmountWarnsAndBooksNothing) {
    for (const char* text : {"abc", "1.2.3", "-2", "1e3", "inf"}) {
        SCOPED_TRACE(text);
        World w;
        dialogs.messages.clear();
        w.buttons->lagerMani(-1, req(BewegungIds::U, QString::fromLatin1(text)));
        // The recorded message is caption and text joined by "|", and it repeats the typed text
        // unchanged.
        EXPECT_EQ(dialogs.messages, QStringList{QStringLiteral("Lagerbewegung|Ungültige Menge: ") + text});
        EXPECT_EQ(w.row(BewegungIds::D), QStringLiteral("3|0"));
        EXPECT_TRUE(w.journal().isEmpty());
    }
}

// One trigger breaks the journal insert, the other the update of the stock row. Whichever step
// fails, neither the row nor the journal may keep a change, and the user sees a single message
// containing the database's text.
TEST_F(StockButtonsDb, StockButtonsFailureIsRolledBackLoggedAndShown) {
    struct Case {
        const char* name;
        const char* trigger;
    };
    const Case cases[] = {
        {"journal_insert",
         "CREATE TRIGGER t BEFORE INSERT ON bauteilbewegung BEGIN SELECT RAISE(ABORT, 'test journal'); END"},
        {"row_update", "CREATE TRIGGER t BEFORE UPDATE ON bauteilkiste BEGIN SELECT RAISE(ABORT, 'test row'); END"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.d->exec(c.trigger);
        dialogs.messages.clear();
        log.clear();
        LagerManiRequest r = req(BewegungIds::V, "3");
        // Choosing A in the side grid avoids the picker, as V has two rows.
        r.sideGridShown = true;
        r.sideGridRowId = BewegungIds::A;
        EXPECT_FALSE(w.buttons->lagerMani(-1, r).booked);
        EXPECT_EQ(w.row(BewegungIds::A), QStringLiteral("10|0"));
        EXPECT_TRUE(w.journal().isEmpty());
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages.front().contains("test")) << dialogs.messages.front().toStdString();
        EXPECT_TRUE(log.join('\n').contains("ErrRaise: ")) << log.join('\n').toStdString();
        // A transaction left open here would take in whatever the service books next.
        EXPECT_FALSE(w.s->inTransaction());
    }
}

TEST_F(StockButtonsDb, StockButtonsBookRelativeToAnotherClient) {
    World w;
    // The page read A with 10; meanwhile another client lowers it to 6.
    QSqlQuery(w.d->second()).exec("UPDATE bauteilkiste SET Menge = 6 WHERE ID = 1");
    LagerManiRequest r = req(BewegungIds::V, "2");
    r.sideGridShown = true;
    r.sideGridRowId = BewegungIds::A;
    w.buttons->lagerMani(-1, r);
    // The amount is taken from the stored 6, giving 4; working from the 10 read earlier would have
    // written 8 and lost the other client's change. The journal also records the real remainder,
    // 4.
    EXPECT_EQ(w.row(BewegungIds::A), QStringLiteral("4|2"));
    EXPECT_EQ(w.journal(), QStringList{"-2|4"});
}

// A transfer is a removal and an addition, each with its own journal row. For 2 from A to B, A
// goes from 10|0 to 8|2 and B from 1|0 to 3|0. Source C belongs to another part, and its journal
// row keeps part 2 and variant 60 rather than taking those of the target.
TEST_F(StockButtonsDb, StockTransferMovesAmountBetweenRows) {
    struct Case {
        const char* name;
        qint64 source, target;
        double amount;
        const char* lowerSourceTo;  // another client's change before the transfer, "" for none
        const char* sourceAfter;
        const char* targetAfter;
        QStringList journal;  // "Bauteil_ID|BauteilVariante_ID|BauteilKiste_ID|PMMenge|Menge|Grund"
        const char* warning;
    };
    const Case cases[] = {
        {"A_into_B", BewegungIds::A, BewegungIds::B, 2, "", "8|2", "3|0",
         {"1|10|1|-2|8|von: Box 4 A3 2/5", "1|10|2|2|3|von: Box 4 A3 2/5"}, ""},
        {"source_lowered_meanwhile", BewegungIds::A, BewegungIds::B, 2, "1", "1|0", "1|0", {},
         "Lagerbewegung|Umbuchung nicht möglich: Bestand der Quelle ist nur noch 1."},
        {"related_source_keeps_its_ids", BewegungIds::C, BewegungIds::B, 2, "", "2|2", "3|0",
         {"2|60|5|-2|2|von: Box 4 A3 2/5", "1|10|2|2|3|von: Box 4 A3 2/5"}, ""},
        {"source_is_target", BewegungIds::A, BewegungIds::A, 2, "", "10|0", "10|0", {},
         "Lagerbewegung|Umbuchung nicht möglich: Quelle und Ziel sind derselbe Lagerplatz."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        dialogs.messages.clear();
        // Changes the source through the second connection first, so the transfer meets 1 in stock
        // where 2 are wanted. It is refused as a whole, not reduced to 1 as a removal by button
        // would be.
        if (*c.lowerSourceTo)
            QSqlQuery(w.d->second())
                .exec(QStringLiteral("UPDATE bauteilkiste SET Menge = %1 WHERE ID = %2").arg(c.lowerSourceTo).arg(c.source));
        const bool ok = w.buttons->transfer(c.source, c.target, c.amount, QStringLiteral("von: Box 4 A3 2/5"));
        // Success goes with exactly two journal rows; a refused transfer leaves none and shows a
        // warning instead.
        EXPECT_EQ(ok, c.journal.size() == 2);
        EXPECT_EQ(w.row(c.source), QString::fromLatin1(c.sourceAfter));
        EXPECT_EQ(w.row(c.target), QString::fromLatin1(c.targetAfter));
        EXPECT_EQ(w.journal("Bauteil_ID, BauteilVariante_ID, BauteilKiste_ID, PMMenge, Menge, Grund"), c.journal);
        EXPECT_EQ(dialogs.messages, *c.warning ? QStringList{QString::fromUtf8(c.warning)} : QStringList{});
    }
}

TEST_F(StockButtonsDb, StockTransferFailureChangesNothing) {
    World w;
    // The second journal row (the addition) fails: the take-out is rolled back too.
    w.d->exec("CREATE TRIGGER t BEFORE INSERT ON bauteilbewegung WHEN NEW.PMMenge > 0 BEGIN SELECT RAISE(ABORT, "
              "'test'); END");
    EXPECT_FALSE(w.buttons->transfer(BewegungIds::A, BewegungIds::B, 2, QStringLiteral("von: Box 4")));
    EXPECT_EQ(w.row(BewegungIds::A), QStringLiteral("10|0"));
    EXPECT_EQ(w.row(BewegungIds::B), QStringLiteral("1|0"));
    EXPECT_TRUE(w.journal().isEmpty());
    // The failure is reported once, not once for each half of the transfer.
    EXPECT_EQ(dialogs.messages.size(), 1);
}

// With B as the current row and an amount of 2, A holding 10 and C holding 4 are offered. Position
// numbers of 0 are left out of the caption, so 2, 5, 0 reads "2/5" and 0, 3, 1 reads "/3/1".
TEST(StockTransfer, PopupOffersOtherRowsHoldingTheAmount) {
    const QList<KisteManiRow> rows{
        {BewegungIds::A, 1, 10, "Box 4", "A3", 2, 5, 0, 10},
        {BewegungIds::B, 1, 10, "Regal 1", "", 0, 0, 0, 1},
        {BewegungIds::C, 2, 60, "R&D", "", 0, 3, 1, 4},
    };
    const QList<KisteManiItem> items = KisteManiPopupItems(rows, BewegungIds::B, 2);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].id, BewegungIds::A);
    EXPECT_EQ(items[0].caption, "von: Box 4 A3 2/5");
    // The ampersand is doubled in caption only; plainCaption keeps the name as stored.
    EXPECT_EQ(items[1].caption, "von: R&&D/3/1");
    EXPECT_EQ(items[1].plainCaption, "von: R&D/3/1");
    // Rows below the amount and the current row are not offered.
    EXPECT_TRUE(KisteManiPopupItems(rows, BewegungIds::A, 5).isEmpty());
    // One row, or an amount of 0: no popup.
    EXPECT_TRUE(KisteManiPopupItems(rows.mid(0, 1), BewegungIds::B, 1).isEmpty());
    // Zero needs its own rule, because every row would hold at least that amount.
    EXPECT_TRUE(KisteManiPopupItems(rows, BewegungIds::B, ParseTransferAmount("0")).isEmpty());
    EXPECT_TRUE(KisteManiPopupItems(rows, BewegungIds::B, ParseTransferAmount("x")).isEmpty());
    EXPECT_EQ(ParseTransferAmount("1,5"), 1.5);
    EXPECT_EQ(ParseTransferAmount("1.5"), 1.5);
}

// An empty or blank field counts as 1, so a button works without typing. Zero is kept apart from
// Invalid because it books nothing without a warning. Comma and point both work as decimal
// separator, and ",5" gives 0.5.
TEST(StockButtons, AmountParsing) {
    struct Case {
        const char* text;
        StockAmountKind kind;
        double value;
    };
    const Case cases[] = {
        {"", StockAmountKind::Ok, 1},         {"  ", StockAmountKind::Ok, 1},        {"3", StockAmountKind::Ok, 3},
        {"2,5", StockAmountKind::Ok, 2.5},    {"2.5", StockAmountKind::Ok, 2.5},     {",5", StockAmountKind::Ok, 0.5},
        {"0", StockAmountKind::Zero, 0},      {"0,0", StockAmountKind::Zero, 0},     {"abc", StockAmountKind::Invalid, 0},
        {"1.2.3", StockAmountKind::Invalid, 0}, {"-2", StockAmountKind::Invalid, 0}, {"nan", StockAmountKind::Invalid, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const StockAmount a = ParseStockAmount(QString::fromLatin1(c.text));
        EXPECT_EQ(a.kind, c.kind);
        EXPECT_EQ(a.value, c.value);
    }
}

// Comma and point both turn into the wanted separator sep. Plus and minus start the matching
// action and are not inserted, and backspace has to pass or the field could not be corrected.
TEST(StockButtons, KeyFilterOfTheAmountFields) {
    struct Case {
        QChar key, sep;
        AmountKeyAction action;
        QChar inserted;
    };
    const Case cases[] = {
        {',', '.', AmountKeyAction::Insert, '.'},   {'.', ',', AmountKeyAction::Insert, ','},
        {'7', ',', AmountKeyAction::Insert, '7'},   {'a', ',', AmountKeyAction::Drop, {}},
        {'+', ',', AmountKeyAction::RunPlus, {}},   {'-', ',', AmountKeyAction::RunMinus, {}},
        {'\b', ',', AmountKeyAction::Insert, '\b'}, {' ', ',', AmountKeyAction::Drop, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.key).toStdString());
        const AmountKey k = FilterAmountKey(c.key, c.sep);
        EXPECT_EQ(k.action, c.action);
        EXPECT_EQ(k.ch, c.inserted);
    }
    // Whole texts follow the same rules, except that signs are simply dropped: of "+1a,5-" and the
    // line break, "1.5" remains.
    EXPECT_EQ(FilterAmountText("+1a,5-\n", '.'), "1.5");
}

// Plus needs a stored row or one being edited; minus needs a quantity above 0 as well. The amount
// field depends on readOnly alone, which also switches both buttons off.
TEST(StockButtons, EnablingRules) {
    struct Case {
        bool readOnly;
        qint64 id;
        bool editing;
        double quantity;
        bool plus, minus, field;
    };
    const Case cases[] = {
        {false, 5, false, 3, true, true, true},    {false, 5, false, 0, true, false, true},
        {false, 0, true, 2, true, true, true},     {false, 0, false, 2, false, false, true},
        {true, 5, false, 3, false, false, false},
    };
    for (const Case& c : cases) {
        const StockManiEnabled e = StockManiEnabling(c.readOnly, c.id, c.editing, c.quantity);
        EXPECT_EQ(e.plus, c.plus);
        EXPECT_EQ(e.minus, c.minus);
        EXPECT_EQ(e.field, c.field);
    }
    // The correction is enabled only while the two texts differ.
    EXPECT_TRUE(edKKorrEnabled("4", "5"));
    EXPECT_FALSE(edKKorrEnabled("5", "5"));
}

// Works out the new quantity without a database. No value means there is nothing to change, which
// differs from a result of 0.0: taking 5 from 3 gives 0.0, but taking 1 from 0 gives no value.
TEST_F(StockButtonsDb, StockButtonsStorageSubPageNewQuantity) {
    EXPECT_EQ(StockButtons::kisteManiNewMenge(-1, 3, "5"), 0.0);
    EXPECT_EQ(StockButtons::kisteManiNewMenge(-1, 3, ""), 2.0);
    EXPECT_EQ(StockButtons::kisteManiNewMenge(-1, 0, "1"), std::nullopt);
    EXPECT_EQ(StockButtons::kisteManiNewMenge(1, 3, "0"), std::nullopt);
    EXPECT_EQ(StockButtons::kisteManiNewMenge(1, 3, "2"), 5.0);
    // Has to come before the call with "x", which is the only one here that shows a message.
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(StockButtons::kisteManiNewMenge(1, 3, "x"), std::nullopt);
    EXPECT_EQ(dialogs.messages.size(), 1);
}

// A variant that has rows gets its existing one back, here A for V. The working time variant X and
// the unknown ID 999 give 0, and no row is made for them.
TEST_F(StockButtonsDb, StockButtonsAddEmptyBKiste) {
    World w;
    EXPECT_EQ(w.buttons->AddEmptyBKiste(BewegungIds::V), BewegungIds::A);
    EXPECT_EQ(w.buttons->AddEmptyBKiste(BewegungIds::X), 0);
    EXPECT_EQ(w.buttons->AddEmptyBKiste(999), 0);
    const qint64 id = w.buttons->AddEmptyBKiste(BewegungIds::W);
    // C has the highest row ID in the fixture, 5, so a larger one proves that a row was added.
    EXPECT_GT(id, BewegungIds::C);
    // The new row holds NULL as its quantity, not 0, and since nothing was booked the journal
    // stays empty.
    EXPECT_EQ(w.d->rows(QStringLiteral("SELECT Bauteil_ID, BauteilVariante_ID, Menge FROM bauteilkiste WHERE ID=%1").arg(id)),
              QStringList{"1|40|NULL"});
    // A second call finds the row just made and returns it, so repeated calls do not pile up empty
    // rows.
    EXPECT_EQ(w.buttons->AddEmptyBKiste(BewegungIds::W), id);
    EXPECT_TRUE(w.journal().isEmpty());
}

}  // namespace
