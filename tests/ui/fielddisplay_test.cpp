// Display texts of coded columns.
#include "ui/fielddisplay.h"

#include <gtest/gtest.h>

#include "testutil.h"

using namespace vorak;

namespace {

const QString kYes = QStringLiteral("Ja");
const QString kNo = QStringLiteral("Nein");
const QString kKinds = QStringLiteral("Bauteil|Arbeitszeit|Kleinmaterial");
const QString kRoHS = QStringLiteral("ja|ja-x|nein|\"nicht relevant\"");
// Passed into the functions as today, so the expected texts do not depend on the clock.
const QDate kToday(2026, 3, 14);

// A first argument of true gives an empty text whatever the value. Otherwise a nonzero number,
// such as 2, reads as yes, and 0 or NULL as no.
TEST(FieldTextFlags, JaNeinDisplayAndInput) {
    EXPECT_EQ(JaNeinText(false, 2, kYes, kNo), kYes);
    EXPECT_EQ(JaNeinText(false, QVariant(), kYes, kNo), kNo);
    EXPECT_EQ(JaNeinText(false, 0, kYes, kNo), kNo);
    EXPECT_EQ(JaNeinText(true, 1, kYes, kNo), QString());

    struct { const char* typed; int stored; } cases[] = {{"ja", 1}, {"Ja", 1}, {"JA", 1}, {"nein", 0}, {"x", 0}, {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(JaNeinValue(QString::fromUtf8(c.typed), kYes), c.stored) << c.typed;
}

TEST(FieldTextChangeTime, TodayRecentOld) {
    // Today shows the time alone, a recent day date and time, an old one the date alone. 90 days
    // back still has the time and 100 days no longer does; the day three days ahead counts as
    // recent.
    struct { QDateTime value; const char* text; } cases[] = {
        {QDateTime(kToday, QTime(8, 15)), "08:15:00"},
        {QDateTime(kToday.addDays(-1), QTime(8, 15)), "13.03.26 08:15"},
        {QDateTime(kToday.addDays(-90), QTime(23, 59)), "14.12.25 23:59"},
        {QDateTime(kToday.addDays(-100), QTime(8, 15)), "04.12.25"},
        {QDateTime(kToday.addDays(3), QTime(9, 5)), "17.03.26 09:05"},
    };
    for (const auto& c : cases) EXPECT_EQ(ChangeTimeText(c.value, kToday), QString::fromUtf8(c.text)) << c.text;
    // the same rules for other storage forms: a day number and ISO text
    EXPECT_EQ(ChangeTimeText(DayNumberFromDateTime(QDateTime(kToday, QTime(8, 15))), kToday), "08:15:00");
    EXPECT_EQ(ChangeTimeText(QStringLiteral("2026-03-14 08:15:00"), kToday), "08:15:00");
    EXPECT_EQ(ChangeTimeText(QVariant(), kToday), QString());
    EXPECT_EQ(ChangeTimeText(0, kToday), QString());
}

TEST(FieldTextDate, FormatsYearlessAndCompact) {
    // The number 45 counts days from 30 December 1899, giving 13 February 1900. Dates in 1900 lose
    // their year but keep the separator before it. The format a packs two year digits, the month
    // as one character with October as A, and two day digits: 5 October 2024 is 24A05.
    struct { QVariant value; const char* format; const char* text; } cases[] = {
        {45, "dd.mm.yyyy", "13.02."},
        {QDate(1900, 2, 13), "dd.mm.yyyy", "13.02."},
        {QDate(2024, 10, 5), "dd.mm.yyyy", "05.10.2024"},
        {QDate(2024, 10, 5), "a", "24A05"},
        {QDate(2024, 10, 5), "A", "24A05"},
        {QDate(2009, 3, 7), "a", "09307"},
        {QDate(2024, 12, 31), "yyyy-mm-dd", "2024-12-31"},
        {QDate(1900, 2, 13), "DD/MM/YYYY", "13/02/"},
        {QVariant(), "dd.mm.yyyy", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DateText(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.text)) << c.text;
}

TEST(FieldTextDateInput, FourAttemptsInGermanLocale) {
    const QLocale de(QLocale::German, QLocale::Germany);
    // A two-digit year goes to the century nearest to today: 99 is 27 years back as 1999, 30 is 4
    // years ahead as 2030. A day the month lacks, a fourth part or a three-digit day rejects the
    // whole entry.
    struct { const char* typed; QDate expected; } cases[] = {
        {"1-2-2024", QDate(2024, 2, 1)},   // fourth attempt
        {"1/2/2024", QDate(2024, 2, 1)},   // third attempt
        {"01.02.2024", QDate(2024, 2, 1)},
        {"1.2", QDate(2026, 2, 1)},        // no year: this year
        {"1.2.99", QDate(1999, 2, 1)},     // two digits: nearest century
        {"1.2.30", QDate(2030, 2, 1)},
        {" 5.10.2024 ", QDate(2024, 10, 5)},
        {"abc", QDate()},
        {"31.2.2024", QDate()},
        {"1.2.2024.5", QDate()},
        {"123.2.2024", QDate()},
        {"", QDate()},
    };
    for (const auto& c : cases) {
        const auto d = ParseDateInput(QString::fromUtf8(c.typed), de, kToday);
        EXPECT_EQ(d.value_or(QDate()), c.expected) << c.typed;
    }
}

TEST(FieldTextDateInput, FollowsLocaleOrder) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);  // M/d/yy
    // Month first under this locale, so 2/1 is 1 February. The dotted entry gives the same date:
    // the order follows the locale, not the separator.
    EXPECT_EQ(ParseDateInput("2/1/2024", us, kToday).value_or(QDate()), QDate(2024, 2, 1));
    EXPECT_EQ(ParseDateInput("2.1.2024", us, kToday).value_or(QDate()), QDate(2024, 2, 1));
}

TEST(FieldTextKinds, ArtAndOptions) {
    // Kinds count from 0, so 1 is the second item. A code outside the list shows as its number.
    EXPECT_EQ(ArtText(false, 1, kKinds), "Arbeitszeit");
    EXPECT_EQ(ArtText(false, 0, kKinds), "Bauteil");
    EXPECT_EQ(ArtText(false, 7, kKinds), "7");
    EXPECT_EQ(ArtText(false, -1, kKinds), "-1");
    EXPECT_EQ(ArtText(true, 1, kKinds), QString());

    // Options count from 1, so 4 is the last of four. 0 and NULL stay empty, other codes without
    // an item show as numbers. The last row splits into Neu, 2. and Wahl, which makes Wahl the
    // third.
    struct { QVariant value; const char* list; const char* text; } cases[] = {
        {4, "ja|ja-x|nein|\"nicht relevant\"", "nicht relevant"},
        {1, "ja|ja-x|nein|\"nicht relevant\"", "ja"},
        {5, "ja|ja-x|nein|\"nicht relevant\"", "5"},
        {-1, "ja|ja-x|nein|\"nicht relevant\"", "-1"},
        {0, "ja|ja-x|nein|\"nicht relevant\"", ""},
        {QVariant(), "ja|ja-x|nein|\"nicht relevant\"", ""},
        {2, "", "2"},
        {3, "Neu|2. Wahl", "Wahl"},  // unquoted blanks separate in the display list
    };
    for (const auto& c : cases)
        EXPECT_EQ(OptionText(c.value, QString::fromUtf8(c.list)), QString::fromUtf8(c.text)) << c.text;
}

TEST(FieldTextSplit, StrictAndLoose) {
    // Strict cuts at bars only, loose also at blanks outside quotes. Inside quotes a doubled quote
    // stands for one. A trailing bar adds an empty last item, yet an empty text gives no items at
    // all.
    struct { const char* text; QStringList strict; QStringList loose; } cases[] = {
        {"Neu|\"2. Wahl\"|gebraucht", {"Neu", "2. Wahl", "gebraucht"}, {"Neu", "2. Wahl", "gebraucht"}},
        {"a b|c", {"a b", "c"}, {"a", "b", "c"}},
        {"a||b", {"a", "", "b"}, {"a", "", "b"}},
        {"a|", {"a", ""}, {"a", ""}},
        {"\"x\"\"y\"|z", {"x\"y", "z"}, {"x\"y", "z"}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitStrict(QString::fromUtf8(c.text)), c.strict) << c.text;
        EXPECT_EQ(SplitLoose(QString::fromUtf8(c.text)), c.loose) << c.text;
    }
}

TEST(FieldTextVariant, LongAndShortForms) {
    // The long form leaves out a missing part with its separator, and the article number takes the
    // front without brackets when there is no name. The short form takes the first of name, number
    // and package that is not empty. With nothing at all, only the long form shows a dash.
    struct { const char* bz; const char* nr; const char* ca; const char* longText; const char* shortText; } cases[] = {
        {"R1", "A-10", "0805", "R1 (A-10) / 0805", "R1"},
        {"", "", "0805", "0805", "0805"},
        {"", "", "", "-", ""},
        {"", "A-10", "0805", "A-10 / 0805", "A-10"},
        {"R1", "", "", "R1", "R1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VariantLongText(c.bz, c.nr, c.ca), QString::fromUtf8(c.longText));
        EXPECT_EQ(VariantShortText(c.bz, c.nr, c.ca), QString::fromUtf8(c.shortText));
    }
}

TEST(FieldTextMemo, CharacterCut) {
    const QString pil = QString(QChar(0x00B6));
    EXPECT_EQ(MemoOneLine("a\nb"), "a" + pil + "b");
    // By characters, the carriage return gets a mark of its own; the byte cut in the next test
    // makes one mark of the pair.
    EXPECT_EQ(MemoOneLine("a\r\nb"), "a" + pil + pil + "b");
    const QString longLine(300, QLatin1Char('x'));
    EXPECT_EQ(MemoOneLine(longLine), QString(250, QLatin1Char('x')) + "...");
    EXPECT_EQ(MemoOneLine(QString(250, QLatin1Char('x'))), QString(250, QLatin1Char('x')));
    // 200 two-byte characters (400 bytes): nothing dropped, so no "..."
    const QString umlauts(200, QChar(0x00E4));
    EXPECT_EQ(MemoOneLine(umlauts), umlauts);
    // characters outside the BMP count once each
    QString emoji;
    // Each of these takes two QChars, so the 251 characters are 502 units long. Counting units
    // would keep only 125 of them.
    for (int i = 0; i < 251; ++i) emoji += QString::fromUcs4(U"\U0001F600", 1);
    const QString cut = MemoOneLine(emoji);
    EXPECT_TRUE(cut.endsWith("..."));
    EXPECT_EQ(cut.chopped(3).toUcs4().size(), 250);
}

TEST(FieldTextMemo, ByteCutKeepsCharactersWhole) {
    const QString pil = QString(QChar(0x00B6));
    // The last letter takes two bytes in UTF-8, so a cut after 250 bytes would split it; it is
    // dropped whole, leaving 249.
    const QString text = QString(249, QLatin1Char('a')) + QChar(0x00E4);  // 251 bytes
    const QString cut = MemoOneLine(text, MemoCut::Bytes);
    EXPECT_EQ(cut, QString(249, QLatin1Char('a')) + "...");
    EXPECT_EQ(QString::fromUtf8(cut.toUtf8()), cut);
    EXPECT_EQ(MemoOneLine("a\r\nb", MemoCut::Bytes), "a" + pil + "b");
    EXPECT_EQ(MemoOneLine(QString(250, QLatin1Char('a')), MemoCut::Bytes), QString(250, QLatin1Char('a')));
}

TEST(FieldTextCache, KeepsOrderAndFirstText) {
    IdTextCache c;
    // add does not replace: the second 7 becomes a third entry, and find returns the text of the
    // first.
    c.add(7, "seven");
    c.add(3, "three");
    c.add(7, "again");
    EXPECT_EQ(c.count(), 3);
    EXPECT_EQ(c.idAt(0), 7);
    EXPECT_EQ(c.find(7).value_or(""), "seven");
    EXPECT_FALSE(c.find(4).has_value());
    c.clear();
    EXPECT_TRUE(c.isEmpty());
    EXPECT_FALSE(c.find(7).has_value());
}

TEST(FieldTextReferences, AddressFallsBackToContacts) {
    IdTextCache mainList, contacts;
    int mainFills = 0, contactFills = 0;
    auto fillMain = [&] { ++mainFills; mainList.add(1, "Firma A"); };
    auto fillContacts = [&] { ++contactFills; contacts.add(9, "Max Muster"); };
    // Id 9 is not in the main list, so this call fills both lists. Id 5 is in neither, but its
    // miss brings no second fill.
    EXPECT_EQ(AddressText(9, mainList, fillMain, contacts, fillContacts), "Max Muster");
    EXPECT_EQ(AddressText(1, mainList, fillMain, contacts, fillContacts), "Firma A");
    EXPECT_EQ(AddressText(5, mainList, fillMain, contacts, fillContacts), QString());
    EXPECT_EQ(AddressText(0, mainList, fillMain, contacts, fillContacts), QString());
    EXPECT_EQ(mainFills, 1);
    EXPECT_EQ(contactFills, 1);
}

TEST(FieldTextReferences, BoxRowRebuildsOnceOnMiss) {
    IdTextCache rows;
    int rebuilds = 0;
    // Clears before adding, since the cache keeps duplicates and an older text would win over a
    // newer one.
    auto rebuild = [&] { ++rebuilds; rows.clear(); rows.add(4, "Box 4:A3"); };
    EXPECT_EQ(BoxRowText(4, rows, rebuild), "Box 4:A3");
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(BoxRowText(4, rows, rebuild), "Box 4:A3");
    EXPECT_EQ(rebuilds, 1);
    // Unlike the address lists, a miss rebuilds even a filled cache, once per call. Id 0 gives an
    // empty text without rebuilding.
    EXPECT_EQ(BoxRowText(5, rows, rebuild), QString());
    EXPECT_EQ(rebuilds, 2);
    EXPECT_EQ(BoxRowText(0, rows, rebuild), QString());
    EXPECT_EQ(rebuilds, 2);
}

}  // namespace
