// The date of the order form dialog, its OK rule and the options of a basket import.
#include <gtest/gtest.h>

#include "database/dataset.h"
#include "orders/bestelldruck.h"
#include "orders/importstatus.h"

using namespace vorak;

namespace {

// Covers pure functions that turn dialog input into decisions, without opening a dialog. The order
// form tests go from typed text to a day number and from there to the state of the OK button. The
// import test carries one result struct through three steps: whether to import, which supplier
// applies, and what is written into a line. Its steps build on each other, so their order matters.
double Day(int y, int m, int d) { return DateTimeToDayNumber(QDateTime(QDate(y, m, d), QTime(0, 0))); }

// The locale decides how a text is read, and 0.0 stands for no date. An empty field, a word and
// the impossible 31 February all give 0.0, so a caller needs the text itself to tell empty from
// wrong.
TEST(OrderForm, DateTable) {
    const QLocale de(QLocale::German, QLocale::Germany), en(QLocale::English, QLocale::UnitedStates);
    const QDate today(2025, 1, 10);
    const struct {
        const QLocale* locale;
        const char* text;
        double day;
    } cases[] = {
        {&de, "15. März 2025", Day(2025, 3, 15)}, {&de, "15.03.2025", Day(2025, 3, 15)}, {&de, "1. Januar 2026", Day(2026, 1, 1)},
        {&de, "3. Okt. 25", Day(2025, 10, 3)},    {&de, "", 0.0},                        {&de, "morgen", 0.0},
        {&de, "31.02.2025", 0.0},                 {&en, "March 15, 2025", Day(2025, 3, 15)}, {&en, "3/15/2025", Day(2025, 3, 15)},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(GetDateTermin(QString::fromUtf8(c.text), *c.locale, today), c.day) << c.text;
}

// A supplier is required in any case. The text counts only while setTermin is on: it may then be
// empty, but a text such as "morgen" with the day number 0 blocks OK. 45731 is the day number of
// 15 March 2025.
TEST(OrderForm, OkRule) {
    const struct {
        bool supplier, setTermin;
        const char* text;
        double date;
        bool ok;
    } cases[] = {
        {false, false, "", 0, false}, {true, false, "", 0, true},       {true, true, "", 0, true},
        {true, true, "morgen", 0, false}, {true, true, "15.03.2025", 45731, true}, {true, false, "morgen", 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BestellDruckOkEnabled(c.supplier, c.setTermin, QString::fromUtf8(c.text), c.date), c.ok)
            << c.supplier << c.setTermin << c.text;
}

TEST(ImportStatus, OptionsOfTheImport) {
    StatusImportResult r;
    r.modalResult = 1;
    r.rGrpIndex = 0;
    EXPECT_FALSE(ImportWanted(r));  // "Nicht ändern" and nothing ticked
    r.auftrag = true;
    EXPECT_TRUE(ImportWanted(r));
    r.auftrag = false;
    r.aendArchiv = true;
    EXPECT_TRUE(ImportWanted(r));
    r.aendArchiv = false;
    r.rGrpIndex = 3;
    EXPECT_TRUE(ImportWanted(r));
    // A cancelled dialog overrides the choice of item 3 that is still set.
    r.modalResult = 2;
    EXPECT_FALSE(ImportWanted(r));

    // the first entry selected is a choice like any other
    r.adrLiefIndex = 0;
    r.adrLiefId = 9;
    EXPECT_EQ(ImportSupplier(r, 4), 9);
    // Index -1 means nothing is selected, so the passed supplier 4 applies although adrLiefId
    // still holds 9.
    r.adrLiefIndex = -1;
    EXPECT_EQ(ImportSupplier(r, 4), 4);
    r.adrLiefIndex = 2;
    EXPECT_EQ(ImportSupplier(r, 4), 9);

    ImportLineValues line{0, QVariant(), QStringLiteral("alt")};
    ApplyImportOptions(r, line);
    // Item 0 is "Nicht ändern", so the states start at item 1 and item 3 becomes state 2. The
    // options take effect although modalResult is 2 here: the decision to import belongs to
    // ImportWanted, which has to be asked first.
    EXPECT_EQ(line.status.toInt(), 2);
    EXPECT_TRUE(line.archiv.isNull());
    EXPECT_EQ(line.auftrag.toString(), "alt");
    r.aendArchiv = r.archiv = r.auftrag = true;
    r.auftragText = "EK-9";
    r.rGrpIndex = 0;
    ApplyImportOptions(r, line);
    EXPECT_EQ(line.status.toInt(), 2);  // "Nicht ändern" keeps it
    EXPECT_EQ(line.archiv.toInt(), 1);
    EXPECT_EQ(line.auftrag.toString(), "EK-9");
}

}  // namespace
