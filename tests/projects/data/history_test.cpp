// The service history without widgets: the open and sum statements of the three lists with
// their status, kind, quick-search, done-date and done-version conditions, the sum label, the
// effort text and the done-version stamp rule; the single devices' statement, status texts and
// colours; the name cache of cost estimates.
#include <gtest/gtest.h>

#include "database/version.h"
#include "projects/data/einzel.h"
#include "projects/data/history.h"
#include "projects/data/kostnames.h"
#include "testutil.h"
#include "ui/colors.h"

using namespace vorak;

namespace {

// The seven status items of a menu, those named checked.
HistMenuItems HistStatuses(std::initializer_list<int> checked) {
    HistMenuItems items;
    // Unchecked items stay in the list with false, as a real menu would hand them over. The tags
    // come in ascending order whatever the order of the argument, and so do the alternatives in
    // the expected conditions.
    for (int t = 0; t <= 6; ++t) items << std::pair<int, bool>(t, std::find(checked.begin(), checked.end(), t) != checked.end());
    return items;
}

// The kind menu has a gap, there is no tag 2; asking for it here would silently check nothing.
HistMenuItems Kinds(std::initializer_list<int> checked) {
    HistMenuItems items;
    for (int t : {0, 1, 3, 4}) items << std::pair<int, bool>(t, std::find(checked.begin(), checked.end(), t) != checked.end());
    return items;
}

// The thirteen searched columns share the one name :Like1, which is why the cases expect a single
// bound value. The bars mark line ends, as in the joined statement it is compared with.
const QString kSearchLines =
    " AND (Projekt LIKE :Like1|  OR Bezeichnung LIKE :Like1|  OR Beschreibung LIKE :Like1|  OR Version LIKE :Like1|"
    "  OR SNr LIKE :Like1|  OR GNr LIKE :Like1|  OR FVersion LIKE :Like1|  OR Handbuch LIKE :Like1|"
    "  OR Info LIKE :Like1|  OR KundeBes LIKE :Like1|  OR RepNr LIKE :Like1|  OR RepFehler LIKE :Like1|"
    "  OR RepBes LIKE :Like1)";

}  // namespace

TEST(HistoryLists, OpenStatementPerFilter) {
    struct Case {
        const char* name;
        HistOpenInput in;
        QString lines;  // joined by "|"
        QString like;   // the bound pattern, "" when none
    };
    // Leaves the other members at their defaults, with the buttons up, so a case switches on just
    // the filter it is about.
    auto in = [](HistoryList l, qint64 owner) {
        HistOpenInput i;
        i.list = l;
        i.owner = owner;
        return i;
    };
    // The second condition keeps out rows that belong to a single device. Project and device lists
    // share this form, as the case with owner 7 shows.
    const QString head = "SELECT * FROM historie WHERE Projekt_ID=5| AND (Projekteinzel_ID IS NULL)";
    std::vector<Case> cases;
    cases.push_back({"plain", in(HistoryList::Project, 5), head + "|ORDER BY Datum DESC", ""});
    {
        HistOpenInput i = in(HistoryList::Project, 5);
        // The same input is changed step by step; push_back stores a copy, so the later changes do
        // not reach the cases already in the list.
        i.statusDown = true;
        i.statusItems = HistStatuses({0});
        cases.push_back({"Historie only", i, head + "| AND (Status=0 OR Status IS NULL)|ORDER BY Datum DESC", ""});
        i.statusItems = HistStatuses({0, 1});
        cases.push_back({"two items", i, head + "| AND (Status=0 OR Status IS NULL OR Status=1)|ORDER BY Datum DESC", ""});
        // A pressed button with nothing checked adds no condition and so lists everything, instead
        // of an empty OR group that would be invalid SQL.
        i.statusItems = HistStatuses({});
        cases.push_back({"nothing checked", i, head + "|ORDER BY Datum DESC", ""});
        // The button decides: with it up, the checked item 3 has no effect.
        i.statusDown = false;
        i.statusItems = HistStatuses({3});
        cases.push_back({"button up", i, head + "|ORDER BY Datum DESC", ""});
    }
    {
        HistOpenInput i = in(HistoryList::Device, 7);
        i.kindDown = true;
        i.kindItems = Kinds({1});
        cases.push_back({"kind Bug", i,
                         "SELECT * FROM historie WHERE Projekt_ID=7| AND (Projekteinzel_ID IS NULL)| AND (FStatus=1)|ORDER BY Datum DESC",
                         ""});
    }
    // The search matches from the start of a field unless the text begins with a star: "ab"
    // becomes ab% and "*ab" becomes %ab%. A typed % or _ is escaped with a backslash, so "50%" is
    // bound as 50\%%, a literal percent sign followed by the wildcard.
    for (const auto& [text, pattern] :
         {std::pair{"ab", "ab%"}, std::pair{"*ab", "%ab%"}, std::pair{"50%", "50\\%%"}, std::pair{"R_1", "R\\_1%"}}) {
        HistOpenInput i = in(HistoryList::Project, 5);
        i.searchDown = true;
        i.search = QString::fromUtf8(text);
        cases.push_back({text, i, head + "|" + kSearchLines + "|ORDER BY Datum DESC", QString::fromUtf8(pattern)});
    }
    {
        HistOpenInput i = in(HistoryList::Project, 5);
        // Nothing is left to search for once the stars are taken as wildcards, so neither the
        // condition nor the parameter may appear.
        i.searchDown = true;
        i.search = "**";
        cases.push_back({"**", i, head + "|ORDER BY Datum DESC", ""});
        i.searchDown = false;
        i.search = "ab";
        cases.push_back({"search button up", i, head + "|ORDER BY Datum DESC", ""});
    }
    // The owner columns change places: the single device's ID is compared and Projekt_ID has to be
    // NULL.
    cases.push_back({"single device", in(HistoryList::Single, 12),
                     "SELECT * FROM historie WHERE ProjektEinzel_ID=12| AND (Projekt_ID IS NULL)|ORDER BY Datum DESC", ""});
    // A negative owner is turned into 0 and still gives a complete statement that can be opened.
    cases.push_back({"no owner", in(HistoryList::Project, -3),
                     "SELECT * FROM historie WHERE Projekt_ID=0| AND (Projekteinzel_ID IS NULL)|ORDER BY Datum DESC", ""});
    for (const Case& c : cases) {
        const SqlText sql = HistOpenSQL(c.in);
        EXPECT_EQ(sql.lines.join(QLatin1Char('|')), c.lines) << c.name;
        if (c.like.isEmpty()) {
            EXPECT_TRUE(sql.params.empty()) << c.name;
        } else {
            // ASSERT and not EXPECT, because the next lines read params[0]. It ends the whole
            // test, so the cases after a failing one are not run.
            ASSERT_EQ(sql.params.size(), 1u) << c.name;
            EXPECT_EQ(sql.params[0].first, QStringLiteral("Like1"));
            EXPECT_EQ(sql.params[0].second.toString(), c.like) << c.name;
        }
    }
}

// The sum is built from the same input as the list but differs from it: status 0 does not bring in
// NULL, the search is ignored, and there is no ORDER BY.
TEST(HistoryLists, SumStatementLeavesOutNullStatusAndSearch) {
    HistOpenInput i;
    i.list = HistoryList::Project;
    i.owner = 5;
    i.statusDown = true;
    i.statusItems = HistStatuses({0, 3});
    i.kindDown = true;
    i.kindItems = Kinds({0});
    // Switched on to show that it has no effect: neither a LIKE line nor a second parameter is
    // expected below.
    i.searchDown = true;
    i.search = "ab";
    i.dateDown = true;
    // The day travels as a number and comes out as a date literal in the statement, whereas the
    // version is bound as a parameter.
    i.dateDay = HistDayNumber(QDate(2026, 3, 1));
    i.versionDown = true;
    i.version = "V2";
    const SqlText sql = HistSumSQL(i);
    EXPECT_EQ(sql.lines, (QStringList{"SELECT SUM(Aufwand) FROM historie", "WHERE Projekt_ID=5",
                                      " AND (Status=0 OR Status=3)", " AND (FStatus=0)", "AND FDatum>='2026-03-01'",
                                      "AND FVersion>= :FVersion"}));
    ASSERT_EQ(sql.params.size(), 1u);
    EXPECT_EQ(sql.params[0].first, QStringLiteral("FVersion"));
    EXPECT_EQ(sql.params[0].second.toString(), QStringLiteral("V2"));
    // the single device's sum has no condition on the other owner column
    HistOpenInput s;
    s.list = HistoryList::Single;
    s.owner = 9;
    EXPECT_EQ(HistSumSQL(s).lines, (QStringList{"SELECT SUM(Aufwand) FROM historie", "WHERE Projekteinzel_ID=9"}));
}

// Day 0 is 30 December 1899, the start of Delphi's TDateTime count. An invalid date also gives 0,
// so the number alone cannot tell the two apart.
TEST(HistoryLists, DayNumbersCountFromTheEndOf1899) {
    EXPECT_EQ(HistDayNumber(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(HistDayNumber(QDate(2026, 3, 1)), 46082);
    // The way back has to meet the same day, or a done-date filter would start on the wrong one.
    EXPECT_EQ(HistDayDate(46082), QDate(2026, 3, 1));
    EXPECT_EQ(HistDayNumber(QDate()), 0);
}

TEST(HistoryLists, SumLabel) {
    test::ScopedDecimalSeparator point(QLatin1Char('.'));
    EXPECT_EQ(HistSumLabel(QVariant()), QStringLiteral("(0)"));
    // A variant that has a type but holds NULL, the form a SUM over no rows can take; it has to
    // read like an invalid one.
    EXPECT_EQ(HistSumLabel(QVariant(QMetaType(QMetaType::Double))), QStringLiteral("(0)"));
    EXPECT_EQ(HistSumLabel(0.0), QStringLiteral("(0)"));
    EXPECT_EQ(HistSumLabel(3.75), QStringLiteral("(3.75)"));
    // At least two decimals are shown and at most five: 1.5 is filled up to 1.50, while 2.123456
    // is rounded to 2.12346. Zero is the exception and stays a bare 0.
    EXPECT_EQ(HistSumLabel(1.5), QStringLiteral("(1.50)"));
    EXPECT_EQ(HistSumLabel(QStringLiteral("2.123456")), QStringLiteral("(2.12346)"));
    EXPECT_EQ(HistSumLabel(QStringLiteral("x")), QStringLiteral("(0)"));
    // Takes over from the point for the rest of the test. The two guards are destroyed in reverse
    // order, so the comma is undone before the point.
    test::ScopedDecimalSeparator comma(QLatin1Char(','));
    EXPECT_EQ(HistSumLabel(3.75), QStringLiteral("(3,75)"));
}

// Blank text and unreadable text are kept apart: the first gives no value, the second 0.0. A
// caller must therefore not treat an empty optional as zero hours.
TEST(HistoryLists, EffortText) {
    struct Case {
        const char* text;
        QChar decimal;
        std::optional<double> hours;
    };
    const QChar point('.'), comma(',');
    // "1.5" under a decimal comma is not guessed at but gives 0.0. With the time separator the
    // second part counts as minutes: "2:15" is 2 + 15/60 = 2.25.
    const Case cases[] = {
        {"", point, std::nullopt},  {"  ", comma, std::nullopt}, {"1.5", point, 1.5},  {"1,5", comma, 1.5},
        {"1.5", comma, 0.0},        {"1:30", point, 1.5},        {"2:15", comma, 2.25}, {"2:45", point, 2.75},
        {"abc", point, 0.0},        {"3", comma, 3.0},
    };
    for (const Case& c : cases) {
        const std::optional<double> h = ParseEffortHours(QString::fromUtf8(c.text), c.decimal, QLatin1Char(':'));
        // Stops before the values are compared when one side is empty; the check of h below then
        // also covers c.hours, so neither empty optional is dereferenced.
        ASSERT_EQ(h.has_value(), c.hours.has_value()) << c.text;
        if (h) {
            EXPECT_NEAR(*h, *c.hours, 1e-9) << c.text;
        }
    }
    // A third part counts as seconds: 1 + 30/60 + 30/3600 = 1.50833.
    EXPECT_NEAR(*ParseEffortHours(QStringLiteral("1:30:30"), point, QLatin1Char(':')), 1.5083333, 1e-6);
    // a locale whose time separator is not the colon
    EXPECT_NEAR(*ParseEffortHours(QStringLiteral("1.30"), comma, QLatin1Char('.')), 1.5, 1e-9);
}

// The stamp needs a false first argument, an empty version so that an entered one is not
// overwritten, and the exact name without regard to case. "Vorak 2" fails because the whole name
// is compared, not its beginning.
TEST(HistoryLists, VersionStampOnlyForVorak) {
    EXPECT_EQ(HistVersionStamp(), QStringLiteral("V") + ProgramVersionText());
    EXPECT_TRUE(HistStampsVersion(false, QString(), QStringLiteral("vorak")));
    EXPECT_TRUE(HistStampsVersion(false, QString(), QStringLiteral("VORAK")));
    EXPECT_FALSE(HistStampsVersion(false, QString(), QStringLiteral("Netzteil")));
    EXPECT_FALSE(HistStampsVersion(false, QStringLiteral("V1"), QStringLiteral("Vorak")));
    EXPECT_FALSE(HistStampsVersion(true, QString(), QStringLiteral("Vorak")));
    EXPECT_FALSE(HistStampsVersion(false, QString(), QStringLiteral("Vorak 2")));
}

TEST(SingleDevices, OpenStatementPerFilter) {
    struct Case {
        const char* name;
        PEinzelOpenInput in;
        QString lines;
        // Name and value in the order of binding; the values are compared as text.
        std::vector<std::pair<QString, QString>> params;
    };
    std::vector<Case> cases;
    cases.push_back({"no filter", {}, "SELECT * FROM projekteinzel| ORDER BY SNr, GNr, Bezeichnung", {}});
    {
        PEinzelOpenInput i;
        i.projekt = 5;
        i.projektDown = true;
        // The closing bracket has a line of its own because a NULL alternative can come before it.
        // Project 5 has none; project 0 gets one, so devices without a project are listed under 0.
        cases.push_back({"project", i, "SELECT * FROM projekteinzel| WHERE (Projekt_ID=5|)| ORDER BY SNr, GNr, Bezeichnung", {}});
        i.projekt = 0;
        cases.push_back({"project 0", i,
                         "SELECT * FROM projekteinzel| WHERE (Projekt_ID=0|  OR Projekt_ID IS NULL)| ORDER BY SNr, GNr, Bezeichnung",
                         {}});
    }
    {
        PEinzelOpenInput i;
        // The variant keeps its default, so the part brings a second condition with variant 0 or
        // NULL. The first condition opens with WHERE and the following ones with AND, whichever
        // filters are on.
        i.bauteil = 4;
        i.bauteilDown = true;
        // Checked with no barcode given, this asks for devices without one: an empty value is
        // bound and NULL is accepted as well.
        i.barcodeChecked = true;
        cases.push_back({"part without variant, no barcode", i,
                         "SELECT * FROM projekteinzel| WHERE (Bauteil_ID=4|)| AND (BauteilVariante_ID=0|"
                         "  OR BauteilVariante_ID IS NULL)| AND (Barcode= :Barcode |  OR Barcode IS NULL)|"
                         " ORDER BY SNr, GNr, Bezeichnung",
                         {{"Barcode", ""}}});
    }
    {
        PEinzelOpenInput i;
        i.barcodeChecked = true;
        // With a real barcode the NULL alternative goes away, but its line with the closing
        // bracket stays.
        i.barcode = "B1";
        i.searchDown = true;
        i.search = "*x";
        cases.push_back({"barcode and search", i,
                         "SELECT * FROM projekteinzel| WHERE (Barcode= :Barcode |)| AND (Bezeichnung LIKE :Like1 |"
                         "  OR Bemerkung LIKE :Like1 |  OR Service LIKE :Like1 |  OR Variante LIKE :Like1 |"
                         "  OR ArtikelNr LIKE :Like1 |  OR Barcode LIKE :Like1 |  OR SNr LIKE :Like1 |"
                         "  OR GNr LIKE :Like1 |  OR FVersion LIKE :Like1 )| ORDER BY SNr, GNr, Bezeichnung",
                         {{"Barcode", "B1"}, {"Like1", "%x%"}}});
        // "%" and "_" typed are literal: the escape clause after every LIKE
        i.barcodeChecked = false;
        i.search = "5_%";
        // Handed in by the caller and put after each LIKE as it stands, hence the leading blank.
        // In the bound pattern "5_%" becomes 5\_\%%: both typed signs are escaped and the last %
        // is the wildcard.
        i.likeEscape = " ESCAPE '\\'";
        cases.push_back({"literal search", i,
                         "SELECT * FROM projekteinzel| WHERE (Bezeichnung LIKE :Like1 ESCAPE '\\' |"
                         "  OR Bemerkung LIKE :Like1 ESCAPE '\\' |  OR Service LIKE :Like1 ESCAPE '\\' |"
                         "  OR Variante LIKE :Like1 ESCAPE '\\' |  OR ArtikelNr LIKE :Like1 ESCAPE '\\' |"
                         "  OR Barcode LIKE :Like1 ESCAPE '\\' |  OR SNr LIKE :Like1 ESCAPE '\\' |"
                         "  OR GNr LIKE :Like1 ESCAPE '\\' |  OR FVersion LIKE :Like1 ESCAPE '\\' )| ORDER BY SNr, GNr, Bezeichnung",
                         {{"Like1", "5\\_\\%%"}}});
    }
    for (const Case& c : cases) {
        const SqlText sql = PEinzelOpenSQL(c.in);
        EXPECT_EQ(sql.lines.join(QLatin1Char('|')), c.lines) << c.name;
        // The sizes must agree before the loop, which counts by the expected list and indexes the
        // other one.
        ASSERT_EQ(sql.params.size(), c.params.size()) << c.name;
        for (size_t i = 0; i < c.params.size(); ++i) {
            EXPECT_EQ(sql.params[i].first, c.params[i].first) << c.name;
            EXPECT_EQ(sql.params[i].second.toString(), c.params[i].second) << c.name;
        }
    }
}

// A missing status gives no text, while a code without a name shows its number, so 7 stays
// visible. A lookup function can supply its own name for a code. For colours, both a missing and
// an unknown status fall back to clBtnFace.
TEST(SingleDevices, StatusTextAndColour) {
    EXPECT_EQ(PEinzelStatusText(QVariant()), QString());
    EXPECT_EQ(PEinzelStatusText(0), QStringLiteral("Lager"));
    EXPECT_EQ(PEinzelStatusText(5), QStringLiteral("fertig"));
    EXPECT_EQ(PEinzelStatusText(7), QStringLiteral("7"));
    EXPECT_EQ(PEinzelStatusText(2, [](int c) { return c == 2 ? QStringLiteral("offer sent") : QString(); }),
              QStringLiteral("offer sent"));
    EXPECT_EQ(PEinzelStatusColor(6), 0x82CAC9u);
    EXPECT_EQ(PEinzelStatusColor(5), 0xA0FFA0u);
    EXPECT_EQ(PEinzelStatusColor(0), clBtnFace);
    EXPECT_EQ(PEinzelStatusColor(7), clBtnFace);
    EXPECT_EQ(PEinzelStatusColor(QVariant()), clBtnFace);
}

TEST(CostNameCache, OneListReadThenSingleRowsAndUnknownsRemembered) {
    QStringList asked;
    // Stands in for the database and records what was asked. Row 4 is absent from the full list
    // and answers just to its own ID, like a row added after the list was read.
    TKostNameCache cache(QStringLiteral("kostenpos"), [&](const QString& sql, const std::function<void(qint64, const QString&)>& sink) {
        asked << sql;
        if (sql.endsWith(QLatin1String("ORDER BY ID"))) {
            sink(1, QStringLiteral("Gehäuse"));
            sink(3, QStringLiteral("Montage"));
        } else if (sql.endsWith(QLatin1String("ID=4"))) {
            sink(4, QStringLiteral("Neu"));
        }
    });
    // The first call reads the whole list; the name for 3 then comes from memory, which the single
    // recorded statement proves.
    EXPECT_EQ(cache.Text(1), QStringLiteral("Gehäuse"));
    EXPECT_EQ(cache.Text(3), QStringLiteral("Montage"));
    EXPECT_EQ(asked, (QStringList{"SELECT ID, Bezeichnung FROM kostenpos ORDER BY ID"}));
    // Not in the list, so one row is read by ID. The second call has to be answered without
    // another statement.
    EXPECT_EQ(cache.Text(4), QStringLiteral("Neu"));
    EXPECT_EQ(cache.Text(4), QStringLiteral("Neu"));
    // The reader finds nothing for 9. That miss is kept too, otherwise a grid would ask again at
    // each repaint of the cell.
    EXPECT_EQ(cache.Text(9), QString());
    EXPECT_EQ(cache.Text(9), QString());
    // 0 stands for no entry and is answered without reading; the statements below have none for
    // it.
    EXPECT_EQ(cache.Text(0), QString());
    EXPECT_EQ(asked, (QStringList{"SELECT ID, Bezeichnung FROM kostenpos ORDER BY ID",
                                  "SELECT ID, Bezeichnung FROM kostenpos\nWHERE ID=4",
                                  "SELECT ID, Bezeichnung FROM kostenpos\nWHERE ID=9"}));
    // Forgets the names, so the next call reads the full list again: three statements so far and
    // this one make four.
    cache.Clear();
    EXPECT_EQ(cache.Text(3), QStringLiteral("Montage"));
    EXPECT_EQ(asked.size(), 4);
}

TEST(SingleDevices, PriceStatementOfTheProjectsVariants) {
    // The extra condition is taken over as it stands and brings its own AND. Each variant becomes
    // a LIKE with a parameter of its own, joined by OR inside one bracket. The status line names
    // NULL separately because NOT (NULL IN (5,6)) is not true in SQL and would drop those
    // positions from the sum.
    const SqlText sql = PEinzelPriceSQL(5, QStringLiteral(" AND (ID IN (1,2))"), {QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_EQ(sql.lines, (QStringList{"SELECT SUM(GPreis), SUM(Menge) FROM projektpos ", "WHERE Projekt_ID=5", " AND (ID IN (1,2))",
                                      "AND (", " Variante LIKE :Like1", "OR", " Variante LIKE :Like2", ")",
                                      "AND (NOT (Status IN (5,6)) OR Status IS NULL)"}));
    ASSERT_EQ(sql.params.size(), 2u);
    EXPECT_EQ(sql.params[0].second.toString(), QStringLiteral("%A%"));
    EXPECT_EQ(sql.params[1].second.toString(), QStringLiteral("%B%"));
    // An empty variant name asks for positions without a variant and binds nothing. As a LIKE it
    // would become %% and match any variant that is not NULL.
    const SqlText none = PEinzelPriceSQL(7, QString(), {QString()});
    // The empty extra condition leaves no blank line behind, so the bracket starts right after the
    // WHERE line, at index 2.
    EXPECT_EQ(none.lines.mid(2, 3), (QStringList{"AND (", " (Variante IS NULL OR Variante='')", ")"}));
    EXPECT_TRUE(none.params.empty());
}

// Name, article number in brackets and case after a slash; an empty part takes its brackets or
// slash along. "Widerstand", " ", "TO220" gives "Widerstand / TO220", since blanks count as empty.
// With nothing left the text is "-", so the result is never empty in these cases.
TEST(SingleDevices, VariantTextOfTheCreationDialog) {
    struct Case {
        const char *name, *article, *caseName, *expected;
    };
    const Case cases[] = {
        {"Widerstand", "R-10", "0805", "Widerstand (R-10) / 0805"},
        {"Widerstand", "", "", "Widerstand"},
        {"", "R-10", "", "(R-10)"},
        {"Widerstand", " ", "TO220", "Widerstand / TO220"},
        {"", "", "", "-"},
        {"  ", " ", "", "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PEinzelVariantText(QString::fromUtf8(c.name), QString::fromUtf8(c.article), QString::fromUtf8(c.caseName)),
                  QString::fromUtf8(c.expected))
            << c.name << "|" << c.article << "|" << c.caseName;
}
