// The rules of address records without a window: the birthday input and marks, the life
// number, the address filter, the clean-up statements of a delete, the kind checks, the
// clipboard text and the web and mail targets.
#include <gtest/gtest.h>

#include "orders/adr.h"
#include "ui/colors.h"

using namespace vorak;

namespace {

// Checks the address rules as plain functions: each test passes in values and compares the
// returned text, colours or SQL lines. No database is opened, so statements are checked only as
// lists of lines in the order they are built. Most rules are written as a table of cases run in a
// loop, with the input streamed into the failure message. Show turns a parsed birthday into one
// string, so a date, a NULL and an unreadable input fit in the same column of expected values. The
// tests share no state and can run in any order.
std::string Show(const BirthdayInput& in) {
    switch (in.kind) {
        case BirthdayInput::Null: return "NULL";
        case BirthdayInput::Unchanged: return "unchanged";
        case BirthdayInput::Date: return in.date.toString(Qt::ISODate).toStdString();
    }
    // Reached only if kind holds none of the three listed values. The switch has no default, so a
    // compiler can warn when a new kind is added but not listed here.
    return "?";
}

}  // namespace

// Three results must stay apart: blank text gives NULL, text that is no valid date gives
// "unchanged", and the rest gives a date. A missing year becomes 1900, which also decides which
// days exist, so "29.2." is refused while "29.2.2024" is read.
TEST(AddressRules, BirthdayTextIsReadAsDayMonthAndOptionalYear) {
    // The day is passed in because the century depends on it: year 26 plus 10 gives the bound 36,
    // so 36 becomes 2036 and 37 becomes 1937. With the real date the expected years would shift as
    // time passes.
    const QDate today(2026, 6, 1);
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"5.3.87", "1987-03-05"},       // 87 > 26 + 10: last century
        {"5.3.30", "2030-03-05"},       // 30 <= 36: this century
        {"5.3.36", "2036-03-05"},       // the bound itself
        {"5.3.37", "1937-03-05"},
        {"5.3.", "1900-03-05"},         // no year
        {"5.3", "1900-03-05"},
        {"05-03-1987", "1987-03-05"},   // any separator
        {"31.4.1990", "unchanged"},     // April has 30 days
        {"29.2.2023", "unchanged"},     // a common year
        {"29.2.2024", "2024-02-29"},
        {"29.2.", "unchanged"},         // no year is 1900, a common year
        {" 5.3.87", "unchanged"},       // a leading blank
        {"5.13.87", "unchanged"},
        {"0.3.87", "unchanged"},
        {"abc", "unchanged"},
        {"5.3.1987xyz", "1987-03-05"},  // what follows the year is ignored
        {"5.3.x", "2000-03-05"},        // no year digits count as year 0
        {"99999999999999999999.3.87", "unchanged"},
        {"", "NULL"},
        {"   ", "NULL"},
    };
    for (const auto& c : cases) EXPECT_EQ(Show(ParseBirthday(QString::fromUtf8(c.text), today)), c.expected) << c.text;
}

// The birthday is taken in the year of today and compared by days. For 1 January seen on 31
// December 2026 that is 1 January 2026, long past, so there is no mark although the next one is a
// day away. In 2027 a 29 February counts as the 28th: today on the 28th, yesterday on 1 March.
TEST(AddressRules, BirthdayMarksTodayTomorrowAndYesterday) {
    const TColor softBlack = 0x1F1F1F;
    const struct {
        QDate birthday, today;
        TColor color;
        bool marked;
    } cases[] = {
        {QDate(1987, 6, 1), QDate(2026, 6, 1), 0xA0FFA0, true},    // today
        {QDate(1987, 6, 2), QDate(2026, 6, 1), 0xA0FFFF, true},    // tomorrow
        {QDate(1987, 5, 31), QDate(2026, 6, 1), 0xA0A0FF, true},   // yesterday
        {QDate(1987, 6, 3), QDate(2026, 6, 1), clDefault, false},
        {QDate(1990, 1, 1), QDate(2026, 12, 31), clDefault, false},  // next year's birthday is not this year's
        {QDate(2000, 2, 29), QDate(2027, 2, 28), 0xA0FFA0, true},  // 29 February in a common year
        {QDate(2000, 2, 29), QDate(2027, 3, 1), 0xA0A0FF, true},
    };
    for (const auto& c : cases) {
        const BirthdayMarkColors m = BirthdayMark(c.birthday, c.today);
        // Both dates go into the message, since several rows share the same today and the colour
        // alone would not tell which row failed.
        EXPECT_EQ(m.color, c.color) << c.birthday.toString().toStdString() << " on " << c.today.toString().toStdString();
        EXPECT_EQ(m.marked, c.marked);
        // The font colour goes with the mark: a marked row gets the dark font on its light colour,
        // an unmarked one leaves both colours at the default.
        EXPECT_EQ(m.font, c.marked ? softBlack : clDefault);
    }
    // An address without a birthday must give the same unmarked result as one whose birthday is
    // far off.
    const BirthdayMarkColors none = BirthdayMark(std::nullopt, QDate(2026, 6, 1));
    EXPECT_EQ(none.color, clDefault);
    EXPECT_FALSE(none.marked);
}

// All digits of day, month and year are added, and the digits of the sum again until one is left.
// 33 is not kept as a special number but goes on to 3+3 = 6. For 1 January 1900 it is 1+1+1+9 =
// 12, then 3, so the year 1900 that stands for a missing year is counted like any other.
TEST(AddressRules, LifeNumberIsTheRepeatedDigitSum) {
    EXPECT_EQ(LifeNumber(QDate(1987, 3, 5)), QStringLiteral("Lv.6"));  // 0+5+0+3+1+9+8+7 = 33 -> 6
    EXPECT_EQ(LifeNumber(QDate(1999, 12, 31)), QStringLiteral("Lv.8"));  // 35 -> 8
    EXPECT_EQ(LifeNumber(QDate(1900, 1, 1)), QStringLiteral("Lv.3"));
    EXPECT_EQ(LifeNumber(std::nullopt), QString());
}

// The second argument is the state of the filter button, the third the marked kinds. The result
// holds the statement lines, an optional pattern to bind as :Like1, and whether contact persons
// can be among the rows.
TEST(AddressRules, FilterStatementOfTheAddressList) {
    const AdrKinds none{};
    // One parameter name serves all the columns, so the pattern is bound once. The bracket opens
    // in the first line and closes in the last, which keeps the OR chain together as a single
    // condition.
    const QStringList like = {" (Bezeichnung LIKE :Like1", " OR Firma LIKE :Like1", " OR Strasse LIKE :Like1",
                              " OR PLZ LIKE :Like1", " OR Ort LIKE :Like1", " OR Land LIKE :Like1",
                              " OR Name LIKE :Like1", " OR Telefon LIKE :Like1", " OR Telefon2 LIKE :Like1",
                              " OR Mobil LIKE :Like1", " OR Fax LIKE :Like1", " OR EMail LIKE :Like1",
                              " OR EMail2 LIKE :Like1", " OR Internet LIKE :Like1", " OR KundNr LIKE :Like1",
                              " OR UsSTID LIKE :Like1)"};
    {
        // filter down with a text: contact persons too, the pattern bound
        const AdrFilter f = AdrFilterSql(QStringLiteral("Elek"), true, none);
        EXPECT_EQ(f.lines, QStringList{"SELECT * FROM adr WHERE "} + like + QStringList{"ORDER BY Bezeichnung"});
        EXPECT_EQ(f.like, QStringLiteral("Elek%"));
        EXPECT_TRUE(f.contacts);
    }
    // A star becomes the SQL wildcard, and a wildcard is put at the end unless the star already
    // supplied it: "Elek*" gives one, not two. A percent sign that was typed comes out doubled
    // before the closing one. The quote in "a'b" stays as it is because the pattern is bound and
    // not written into the statement.
    const struct {
        const char* text;
        const char* pattern;
    } patterns[] = {{"*tronik", "%tronik%"}, {"50%", "50%%%"}, {"Elek*", "Elek%"}, {"a'b", "a'b%"}};
    for (const auto& p : patterns) EXPECT_EQ(AdrFilterSql(QString::fromUtf8(p.text), true, none).like, QString::fromUtf8(p.pattern)) << p.text;
    {
        // "**" without kinds: every row
        const AdrFilter f = AdrFilterSql(QStringLiteral("**"), true, none);
        EXPECT_EQ(f.lines, (QStringList{"SELECT * FROM adr", "ORDER BY Bezeichnung"}));
        // No pattern means that the statement has no :Like1, so the caller must test like before
        // binding.
        EXPECT_FALSE(f.like);
    }
    {
        // "**" with kinds: every row with them
        AdrKinds k{};
        // Positions in AdrKinds stand for fixed columns: 0 is Lieferant, 1 is Hersteller and 4 is
        // Privat. Changing their order would filter by the wrong column without any compile error.
        // Two marked kinds must both be set in a row, as they are joined with AND.
        k[0] = k[4] = true;
        const AdrFilter f = AdrFilterSql(QStringLiteral("**"), true, k);
        EXPECT_EQ(f.lines, (QStringList{"SELECT * FROM adr WHERE ", "(Lieferant=1 AND Privat=1)", "ORDER BY Bezeichnung"}));
    }
    {
        // filter up: main addresses only, the text not used, kinds joined with AND
        AdrKinds k{};
        k[1] = true;
        const AdrFilter f = AdrFilterSql(QStringLiteral("Elek"), false, k);
        // A main address has NULL or 0 in ID_ID; a contact person holds the ID of its address
        // there. The OR needs its own brackets, or the AND of the kinds would bind to its second
        // half only. The kind line starts with AND here because a condition stands before it; in
        // the "**" case above it comes first and has none.
        EXPECT_EQ(f.lines, (QStringList{"SELECT * FROM adr WHERE ", "(ID_ID IS NULL OR ID_ID=0)", "AND(Hersteller=1)",
                                        "ORDER BY Bezeichnung"}));
        EXPECT_FALSE(f.like);
        EXPECT_FALSE(f.contacts);
    }
    {
        // every kind marked is no kind filter
        AdrKinds all;
        // The array is declared without values, so it must be filled before it is read. With all
        // kinds marked the statement has no kind line, the same as with none marked.
        all.fill(true);
        const AdrFilter f = AdrFilterSql(QString(), false, all);
        EXPECT_EQ(f.lines, (QStringList{"SELECT * FROM adr WHERE ", "(ID_ID IS NULL OR ID_ID=0)", "ORDER BY Bezeichnung"}));
    }
    {
        // down with an empty text: as up
        const AdrFilter f = AdrFilterSql(QString(), true, none);
        // An empty text would make the pattern match nearly everything, so the statement falls
        // back to main addresses and contacts is false even though the button is down.
        EXPECT_EQ(f.lines, (QStringList{"SELECT * FROM adr WHERE ", "(ID_ID IS NULL OR ID_ID=0)", "ORDER BY Bezeichnung"}));
        EXPECT_FALSE(f.contacts);
    }
}

// The two states that are not down, none and all, are the ones for which AdrFilterSql adds no kind
// condition. Both functions must keep the same idea of an inactive filter, or the button would
// show a filter that the list does not apply.
TEST(AddressRules, KindButtonIsDownForSomeButNotAllKinds) {
    AdrKinds k{};
    EXPECT_FALSE(AdrKindFilterDown(k));
    k[3] = true;
    EXPECT_TRUE(AdrKindFilterDown(k));
    k.fill(true);
    EXPECT_FALSE(AdrKindFilterDown(k));
    // Clearing one kind of a full set makes the filter active again, so the rule looks at every
    // position and not just for a first mark.
    k[5] = false;
    EXPECT_TRUE(AdrKindFilterDown(k));
}

// The first argument is the ID of the address, the list holds the IDs of its offers. Each offer
// needs two statements because an order line can name it as first or as second supplier.
TEST(AddressRules, DeleteClearsOffersReferencesAndContactReferences) {
    const AdrDeletePlan p = AdrDeleteStatements(7, {11, 12});
    EXPECT_EQ(p.offerLines, (QStringList{"UPDATE bestellen SET Lief1_BauteilAdr_ID=NULL WHERE Lief1_BauteilAdr_ID=11",
                                         "UPDATE bestellen SET Lief2_BauteilAdr_ID=NULL WHERE Lief2_BauteilAdr_ID=11",
                                         "UPDATE bestellen SET Lief1_BauteilAdr_ID=NULL WHERE Lief1_BauteilAdr_ID=12",
                                         "UPDATE bestellen SET Lief2_BauteilAdr_ID=NULL WHERE Lief2_BauteilAdr_ID=12"}));
    // Where a table has both Adr_ID and AdrK_ID, the two are cleared together, so no contact is
    // left without its address. The last four lines catch contacts of address 7 in rows that name
    // another address or none. They look the contacts up in adr, so they match only while those
    // contact rows still exist.
    EXPECT_EQ(p.referenceLines,
              (QStringList{"UPDATE bauteilvariante SET Adr_ID=NULL WHERE Adr_ID=7",
                           "UPDATE bestellen SET Lief1_Adr_ID=NULL WHERE Lief1_Adr_ID=7",
                           "UPDATE bestellen SET Lief2_Adr_ID=NULL WHERE Lief2_Adr_ID=7",
                           "UPDATE projekt SET Adr_ID=NULL WHERE Adr_ID=7",
                           "UPDATE historie SET Adr_ID=NULL, AdrK_ID=NULL WHERE Adr_ID=7",
                           "UPDATE projekteinzel SET Adr_ID=NULL, AdrK_ID=NULL WHERE Adr_ID=7",
                           "UPDATE opl SET Adr_ID=NULL, AdrK_ID=NULL WHERE Adr_ID=7",
                           "UPDATE kosten SET Adr_ID=NULL, AdrK_ID=NULL WHERE Adr_ID=7",
                           "UPDATE historie SET AdrK_ID=NULL WHERE AdrK_ID IN (SELECT ID FROM adr WHERE ID_ID=7)",
                           "UPDATE projekteinzel SET AdrK_ID=NULL WHERE AdrK_ID IN (SELECT ID FROM adr WHERE ID_ID=7)",
                           "UPDATE opl SET AdrK_ID=NULL WHERE AdrK_ID IN (SELECT ID FROM adr WHERE ID_ID=7)",
                           "UPDATE kosten SET AdrK_ID=NULL WHERE AdrK_ID IN (SELECT ID FROM adr WHERE ID_ID=7)"}));
    // Without offers there must be no offer line at all, not a statement with an empty ID.
    EXPECT_TRUE(AdrDeleteStatements(7, {}).offerLines.isEmpty());
}

// Each check pairs a kind column with a query for the rows that use the address in that role. The
// order of the checks is part of what is tested.
TEST(AddressRules, KindChecksOfAStoredAddress) {
    const std::vector<AdrFlagCheck> checks = AdrFlagChecks(5);
    // ASSERT stops the test here, since the lines below index up to checks[2] and would read past
    // the end of a shorter vector.
    ASSERT_EQ(checks.size(), 3u);
    EXPECT_EQ(checks[0].flag, QStringLiteral("Hersteller"));
    EXPECT_EQ(checks[0].lines, QStringList{"SELECT ID FROM bauteilvariante WHERE Adr_ID=5"});
    EXPECT_EQ(checks[1].flag, QStringLiteral("Lieferant"));
    // A supplier can be in use in three ways: through an offer, or as the first or second supplier
    // of an order line. UNION joins them to one result, so a single row from any of them is enough
    // to find a use.
    EXPECT_EQ(checks[1].lines, (QStringList{"SELECT ID FROM bauteiladr WHERE Adr_ID=5", "UNION",
                                            "SELECT ID FROM bestellen WHERE Lief1_Adr_ID=5", "UNION",
                                            "SELECT ID FROM bestellen WHERE Lief2_Adr_ID=5"}));
    EXPECT_EQ(checks[2].flag, QStringLiteral("Projekt"));
    EXPECT_EQ(checks[2].lines, (QStringList{"SELECT ID FROM projekt WHERE Adr_ID=5", "UNION",
                                            "SELECT ID FROM historie WHERE Adr_ID=5", "UNION",
                                            "SELECT ID FROM kosten WHERE Adr_ID=5"}));
}

// Empty fields leave no line and no stray label. Postcode and town share a line, as do the two
// phone numbers and the two mail addresses.
TEST(AddressRules, ClipboardLinesOfAnAddress) {
    // The values are assigned by position, so the order of the members in AdrRecordText matters: a
    // member inserted in the middle would shift the ones after it, and as all are texts the
    // compiler would not notice.
    AdrRecordText all{"Reichelt", "Reichelt GmbH", "Elektronikring 1", "26452", "Sande", "DE", "04422 955-333",
                      "04422 955-111", "0170 1", "info@reichelt.de", "shop@reichelt.de"};
    EXPECT_EQ(AdrClipboardLines(all), (QStringList{"Reichelt", "Reichelt GmbH", "Elektronikring 1", "26452 Sande", "DE",
                                                   "T: 04422 955-333   / 04422 955-111", "Mobil: 0170 1",
                                                   "Mail: info@reichelt.de   / shop@reichelt.de"}));
    // The second number alone still gets the label "T: " but no slash, because the separator is
    // written only between two filled values.
    AdrRecordText phone2;
    phone2.Telefon2 = QStringLiteral("0123");
    EXPECT_EQ(AdrClipboardLines(phone2), QStringList{"T: 0123"});
    // A town without a postcode must not start with a blank, and the second mail address moves up
    // in the same way as the phone number.
    AdrRecordText town;
    town.Ort = QStringLiteral("Sande");
    town.EMail2 = QStringLiteral("a@b.de");
    EXPECT_EQ(AdrClipboardLines(town), (QStringList{"Sande", "Mail: a@b.de"}));
    EXPECT_TRUE(AdrClipboardLines(AdrRecordText{}).isEmpty());
}

TEST(AddressRules, WebTargetAlwaysCarriesAScheme) {
    const struct {
        const char* text;
        const char* url;
    } cases[] = {
        {"shop.de/<BESTELLNR>", "http://shop.de/"},
        {"https://shop.de/?q=<BESTELLNR>&x=<BESTELLNR>", "https://shop.de/?q=&x="},
        {"<BESTELLNR>x", "http://<BESTELLNR>x"},  // a placeholder at the start stays
        {"FTP://a", "FTP://a"},
        {"HTTPS://a.de", "HTTPS://a.de"},
        {"javascript:alert(1)", "http://javascript:alert(1)"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(WebTarget(QString::fromUtf8(c.text)), QString::fromUtf8(c.url)) << c.text;
}

// In a mailto address, fields such as subject and bcc begin after the first question mark. The
// whole text, trimmed, is therefore set as the path, and the query stays empty.
TEST(AddressRules, MailTargetCannotAddHeaders) {
    const QUrl u = MailTarget(QStringLiteral(" a@b.de?subject=x&bcc=evil@c.de "));
    EXPECT_EQ(u.scheme(), QStringLiteral("mailto"));
    EXPECT_TRUE(u.query().isEmpty());
    EXPECT_EQ(u.path(), QStringLiteral("a@b.de?subject=x&bcc=evil@c.de"));
    // The path above shows the question mark in decoded form; what a mail program receives is the
    // encoded form, where it must appear as %3F.
    EXPECT_FALSE(u.toString(QUrl::FullyEncoded).contains(QLatin1Char('?')));
    EXPECT_EQ(MailTarget(QStringLiteral("info@reichelt.de")).toString(QUrl::FullyEncoded), QStringLiteral("mailto:info@reichelt.de"));
    // Blanks alone give an empty URL, so a caller can tell that there is nothing to open.
    EXPECT_TRUE(MailTarget(QStringLiteral("  ")).isEmpty());
}

// NULL and 0 are different: no status gives no hint, while 0 has a text of its own. A number
// without a text, such as 9, is shown as the number.
TEST(AddressRules, StatusTextIsTheButtonHint) {
    EXPECT_EQ(AdrStatusText(QVariant()), QString());
    EXPECT_EQ(AdrStatusText(0), QStringLiteral("Undeffiniert"));
    EXPECT_EQ(AdrStatusText(2), QStringLiteral("Prüfen"));
    EXPECT_EQ(AdrStatusText(7), QStringLiteral("gesperrt"));
    EXPECT_EQ(AdrStatusText(9), QStringLiteral("9"));
}
