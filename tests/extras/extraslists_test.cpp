// The statements of the extras lists on every engine: the knowledge base's status filter and
// text search, the global work log and the appointments (clock pinned to 30 December 2026),
// searched texts literal; the topic filter as a predicate on the open list; the date rules.
#include <QDate>
#include <algorithm>
#include <gtest/gtest.h>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dialect.h"
#include "database/queryfactory.h"
#include "extras/termine.h"
#include "extras/topictree.h"
#include "extras/wissen.h"
#include "param_engines.h"
#include "projects/data/history.h"
#include "ui/colors.h"

using namespace vorak;

namespace {

// Two days before the end of the year, so ranges around it reach into both years.
const QDate kToday(2026, 12, 30);

// Runs each test on the engine named by the parameter, with the listed tables created beforehand.
// Tests insert rows with exec, build a statement with the code under test and compare the IDs that
// rows reads back.
class ExtrasListsSql : public test::ParamEngineTest {
protected:
    void SetUp() override {
        test::ParamEngineTest::SetUp();
        // A fatal failure or skip in the base SetUp returns only from that function, so it has to
        // be asked for here before db is used.
        if (HasFatalFailure() || IsSkipped()) return;
        test::createTables(*db, {"wissen", "historie", "bestellen", "projekt", "projekteinzel", "adr"});
    }
    void exec(std::initializer_list<const char*> sqls) {
        // A failed ASSERT leaves only this helper: the remaining statements are not run, but the
        // calling test goes on. The text is read as UTF-8 because some rows hold umlauts.
        for (const char* s : sqls) ASSERT_TRUE(db->exec(QString::fromUtf8(s))) << s;
    }
    // The values of column of the rows the statement lists, sorted.
    QStringList rows(const SqlText& sql, const char* column = "ID") {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(db->conn.get()));
        q->SQL().SetText(sql.text());
        // Parameters are bound by name after the text is set, since the query learns its
        // parameters from the text.
        for (const auto& [n, v] : sql.params) q->ParamByName(n)->SetValue(v);
        q->Open();
        QStringList out;
        for (q->First(); !q->Eof(); q->Next()) out << q->FieldByName(QLatin1String(column))->AsString();
        // The values are sorted as text, so "3" comes between "23" and "30" in the expected lists.
        // The order the statement itself returns is not checked through this helper.
        std::sort(out.begin(), out.end());
        return out;
    }
    // The escape clause for LIKE depends on the engine, so the search statements get it passed in.
    QString esc() const { return LikeEscapeClause(db->type); }
};

TEST_P(ExtrasListsSql, KnowledgeBaseStatusFilter) {
    exec({"INSERT INTO wissen (ID, Bezeichnung, Status) VALUES (1, 'a', NULL)",
          "INSERT INTO wissen (ID, Bezeichnung, Status) VALUES (2, 'b', 0)",
          "INSERT INTO wissen (ID, Bezeichnung, Status) VALUES (3, 'c', 3)",
          "INSERT INTO wissen (ID, Bezeichnung, Status) VALUES (4, 'd', 5)"});
    // The first argument is the state of the filter button; each pair is a status value and
    // whether it is ticked. Only 3 is ticked, so the condition names that value alone.
    const SqlText three = WissenOpenSQL(true, {{0, false}, {1, false}, {3, true}, {5, false}});
    EXPECT_EQ(three.lines.value(1), QStringLiteral(" WHERE (Status=3)"));
    EXPECT_EQ(rows(three), (QStringList{"3"}));
    // Status 0 also stands for a missing status: row 1 with NULL and row 2 with 0 are both listed.
    const SqlText zero = WissenOpenSQL(true, {{0, true}, {3, false}});
    EXPECT_EQ(zero.lines.value(1), QStringLiteral(" WHERE (Status=0 OR Status IS NULL)"));
    EXPECT_EQ(rows(zero), (QStringList{"1", "2"}));
    // nothing ticked or the button up: every note
    EXPECT_EQ(rows(WissenOpenSQL(true, {{0, false}})).size(), 4);
    // With the button up the ticked 3 is ignored, and the WHERE line is left out altogether
    // instead of staying as an empty line.
    EXPECT_EQ(WissenOpenSQL(false, {{3, true}}).text(), QStringLiteral("SELECT * FROM wissen\nORDER BY Bezeichnung"));
}

TEST_P(ExtrasListsSql, KnowledgeBaseSearchIsLiteralOverThreeColumns) {
    exec({"INSERT INTO wissen (ID, Bezeichnung, Info, Beschreibung) VALUES (1, 'abgleich', NULL, NULL)",
          "INSERT INTO wissen (ID, Bezeichnung, Info, Beschreibung) VALUES (2, 'x', 'ab info', NULL)",
          "INSERT INTO wissen (ID, Bezeichnung, Info, Beschreibung) VALUES (3, 'y', NULL, 'ab text')",
          "INSERT INTO wissen (ID, Bezeichnung, Info, Beschreibung) VALUES (4, 'xab', NULL, NULL)",
          "INSERT INTO wissen (ID, Bezeichnung, Info, Beschreibung) VALUES (5, '50% Regel', NULL, NULL)",
          "INSERT INTO wissen (ID, Bezeichnung, Info, Beschreibung) VALUES (6, '500 Ohm', NULL, NULL)",
          "INSERT INTO wissen (ID, Bezeichnung, Info, Beschreibung) VALUES (7, 'R_1', NULL, NULL)",
          "INSERT INTO wissen (ID, Bezeichnung, Info, Beschreibung) VALUES (8, 'RX1', NULL, NULL)"});
    // A plain text matches from the start of a column. The one parameter "ab%" serves all three
    // columns: rows 1, 2 and 3 each match in a different one, while 'xab' has the text further in
    // and is left out.
    const SqlText ab = WissenSearchSQL(true, QStringLiteral("ab"), esc());
    ASSERT_EQ(ab.params.size(), 1u);
    EXPECT_EQ(ab.params[0].second.toString(), QStringLiteral("ab%"));
    EXPECT_EQ(rows(ab), (QStringList{"1", "2", "3"}));
    // A leading asterisk is the user's wildcard and lets the text stand anywhere, which adds row 4
    // with 'xab'.
    EXPECT_EQ(rows(WissenSearchSQL(true, QStringLiteral("*ab"), esc())), (QStringList{"1", "2", "3", "4"}));
    // The percent sign typed by the user is escaped. Unescaped, the pattern would also find '500
    // Ohm'.
    EXPECT_EQ(rows(WissenSearchSQL(true, QStringLiteral("50%"), esc())), (QStringList{"5"}));
    // The underscore is escaped too; as a wildcard for one character it would also find 'RX1'.
    EXPECT_EQ(rows(WissenSearchSQL(true, QStringLiteral("R_"), esc())), (QStringList{"7"}));
    // Asterisks alone or an empty text leave nothing to search for, so no parameter is made. The
    // same holds below when the search is switched off.
    for (const char* all : {"**", ""}) EXPECT_TRUE(WissenSearchSQL(true, QString::fromUtf8(all), esc()).params.empty());
    EXPECT_TRUE(WissenSearchSQL(false, QStringLiteral("ab"), esc()).params.empty());
}

TEST_P(ExtrasListsSql, TopicFilterPredicateOnTheOpenList) {
    exec({"INSERT INTO wissen (ID, Bezeichnung, Thema) VALUES (1, 'a', 'A')",
          "INSERT INTO wissen (ID, Bezeichnung, Thema) VALUES (2, 'b', 'A/B')",
          "INSERT INTO wissen (ID, Bezeichnung, Thema) VALUES (3, 'c', 'AB')",
          "INSERT INTO wissen (ID, Bezeichnung, Thema) VALUES (4, 'd', NULL)",
          "INSERT INTO wissen (ID, Bezeichnung, Thema) VALUES (5, 'e', '')",
          "INSERT INTO wissen (ID, Bezeichnung, Thema) VALUES (6, 'f', 'O''Neil/Bücher')",
          "INSERT INTO wissen (ID, Bezeichnung, Thema) VALUES (7, 'g', 'A_/x')"});
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(db->conn.get()));
    q->SQL().SetText(QStringLiteral("SELECT * FROM wissen ORDER BY ID"));
    q->Open();
    // Filters the query that is already open: each call replaces the predicate and walks the rows
    // again, without a new statement. The IDs keep the order of the query, so these lists are not
    // sorted as text.
    auto visible = [&](const TopicFilter& f) {
        q->SetFilter(TopicFilterPredicate(f));
        q->SetFiltered(true);
        QStringList ids;
        for (q->First(); !q->Eof(); q->Next()) ids << q->FieldByName(QStringLiteral("ID"))->AsString();
        return ids;
    };
    // The flag tells whether subtopics count. Without it only the topic A itself matches; with it
    // A/B is added, but AB is not, because a subtopic begins after a slash.
    EXPECT_EQ(visible({QStringLiteral("A"), false}), (QStringList{"1"}));
    EXPECT_EQ(visible({QStringLiteral("A"), true}), (QStringList{"1", "2"}));
    // An empty topic selects the notes without one, whether the column holds NULL or an empty
    // string.
    EXPECT_EQ(visible({QString(), false}), (QStringList{"4", "5"}));
    // The quote has to be escaped inside the predicate, since the topic is part of its text and
    // not a bound parameter.
    EXPECT_EQ(visible({QStringLiteral("O'Neil"), true}), (QStringList{"6"}));
    EXPECT_EQ(visible({QStringLiteral("O'Neil/Bücher"), false}), (QStringList{"6"}));
    // The underscore is taken literally: A_ with subtopics finds 'A_/x' but neither 'AB' nor
    // 'A/B'.
    EXPECT_EQ(visible({QStringLiteral("A_"), true}), (QStringList{"7"}));
}

TEST_P(ExtrasListsSql, GlobalWorkLog) {
    exec({"INSERT INTO historie (ID, Projekt_ID, Projekteinzel_ID, Bezeichnung, Status) VALUES (1, 7, NULL, 'a', 0)",
          "INSERT INTO historie (ID, Projekt_ID, Projekteinzel_ID, Bezeichnung, Status) VALUES (2, 8, NULL, 'b', NULL)",
          "INSERT INTO historie (ID, Projekt_ID, Projekteinzel_ID, Bezeichnung, Status) VALUES (3, NULL, NULL, '50% fertig', 3)",
          "INSERT INTO historie (ID, Projekt_ID, Projekteinzel_ID, Bezeichnung, Status) VALUES (4, NULL, 5, 'Einheit', 3)",
          "INSERT INTO historie (ID, Projekt_ID, Projekteinzel_ID, Bezeichnung, Status) VALUES (5, 7, NULL, '500 Teile', 1)"});
    HistOpenInput in;
    in.list = HistoryList::Global;
    in.likeEscape = esc();
    // Entries that belong to a unit stay out of the global log, which drops row 4. Row 3 has
    // neither project nor unit and is still listed.
    EXPECT_EQ(HistOpenSQL(in).lines.value(1), QStringLiteral(" WHERE (Projekteinzel_ID IS NULL)"));
    EXPECT_EQ(rows(HistOpenSQL(in)), (QStringList{"1", "2", "3", "5"}));
    in.statusDown = true;
    in.statusItems = {{0, true}, {1, false}, {3, true}};
    // The ticked values are joined by OR inside their own brackets, so the unit condition before
    // them still applies: row 4 has status 3 but remains excluded. Row 5 goes because its status
    // is 1.
    EXPECT_EQ(HistOpenSQL(in).lines.value(2), QStringLiteral(" AND (Status=0 OR Status IS NULL OR Status=3)"));
    EXPECT_EQ(rows(HistOpenSQL(in)), (QStringList{"1", "2", "3"}));
    in.statusDown = false;
    in.searchDown = true;
    // The status button is up again, so its ticks no longer count. The literal percent sign finds
    // '50% fertig' and not '500 Teile'.
    in.search = QStringLiteral("50%");
    EXPECT_EQ(rows(HistOpenSQL(in)), (QStringList{"3"}));
    EXPECT_EQ(HistOpenSQL(in).lines.size(), 2 + 13 + 1);
}

TEST_P(ExtrasListsSql, AppointmentsAroundTheTurnOfTheYear) {
    // Rows around the limits, seen from 30 December: order 1 is eight days past and drops out,
    // order 2 is archived, and order 3 counts as open although Archiv is NULL. Unit 20 drops out
    // by status 6 and unit 21 by a date 32 days ahead. Birthdays are matched by day and month, so
    // 3 January is near and 1 July is not.
    exec({"INSERT INTO bestellen (ID, Bezeichnung, Termin1, Termin2, Archiv) VALUES (1, 'alt', '2026-12-22', '2026-12-21', 0)",
          "INSERT INTO bestellen (ID, Bezeichnung, Termin1, Termin2, Archiv) VALUES (2, 'archiv', '2026-12-31', NULL, 1)",
          "INSERT INTO bestellen (ID, Bezeichnung, Termin1, Termin2, Archiv) VALUES (3, 'morgen', '2026-12-31', NULL, NULL)",
          "INSERT INTO projekt (ID, Bezeichnung, Typ, Termin, Wartung) VALUES (10, 'Gerät', 1, NULL, '2027-01-10')",
          "INSERT INTO projekt (ID, Bezeichnung, Typ, Termin, Wartung) VALUES (11, 'Projekt', 0, '2027-01-02', NULL)",
          "INSERT INTO projekteinzel (ID, Bezeichnung, ServiceD, Status) VALUES (20, 'fertig', '2027-01-02', 6)",
          "INSERT INTO projekteinzel (ID, Bezeichnung, ServiceD, Status) VALUES (21, 'spaet', '2027-01-31', 1)",
          "INSERT INTO projekteinzel (ID, Bezeichnung, ServiceD, Status) VALUES (22, 'bald', '2027-01-05', 1)",
          "INSERT INTO projekteinzel (ID, Bezeichnung, ServiceD, Status) VALUES (23, NULL, '2027-01-05', 1)",
          "INSERT INTO adr (ID, Bezeichnung, GebDatum) VALUES (30, 'Neujahr', '1980-01-03')",
          "INSERT INTO adr (ID, Bezeichnung, GebDatum) VALUES (31, 'Sommer', '1980-07-01')",
          "INSERT INTO adr (ID, Bezeichnung, GebDatum) VALUES (32, 'O''Hara', '1970-12-29')"});
    // The four source switches are left at their defaults, which include all sources, as the first
    // list shows.
    TerminInput in;
    in.today = kToday;
    in.likeEscape = esc();
    in.bezProjekt = QStringLiteral("Projekt");
    in.bezGeraet = QStringLiteral("Geräte");
    const SqlText all = TerminListSQL(*db->conn, in);
    EXPECT_EQ(rows(all), (QStringList{"10", "11", "22", "23", "3", "30", "32"}));
    EXPECT_FALSE(all.text().contains(QLatin1String("ORDER BY")));
    // the device is listed as a device, its maintenance date not as the second date
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(db->conn.get()));
    q->SQL().SetText(all.text());
    for (const auto& [n, v] : all.params) q->ParamByName(n)->SetValue(v);
    q->Open();
    // ID alone finds the device because the fixture gives each table its own number range; real
    // tables could share an ID.
    ASSERT_TRUE(q->Locate(QStringLiteral("ID"), 10));
    EXPECT_EQ(q->FieldByName(QStringLiteral("Typ"))->AsInteger(), int(ttGeraet));
    EXPECT_EQ(q->FieldByName(QStringLiteral("Bereich"))->AsString(), QStringLiteral("Geräte"));
    EXPECT_TRUE(q->FieldByName(QStringLiteral("Termin2"))->IsNull());
    // a search text: literal, quotes included; a unit without a name only without one
    in.search = QStringLiteral("O'Hara");
    EXPECT_EQ(rows(TerminListSQL(*db->conn, in)), (QStringList{"32"}));
    // Finds 'bald'. Unit 23 has the same date but a NULL name, which no LIKE condition accepts.
    in.search = QStringLiteral("b");
    EXPECT_EQ(rows(TerminListSQL(*db->conn, in)), (QStringList{"22"}));
    in.search.clear();
    // With every source off there is nothing to select from, so the result is a statement without
    // lines, not one that returns no rows. It cannot be opened as a query.
    in.projekt = in.bestellung = in.adresse = in.einzel = false;
    EXPECT_TRUE(TerminListSQL(*db->conn, in).lines.isEmpty());
}

// Runs every TEST_P of this fixture once for each engine named here.
INSTANTIATE_TEST_SUITE_P(Engines, ExtrasListsSql, ::testing::Values("sqlite", "firebird", "postgresql", "mariadb"));

TEST(TerminDates, BirthdaysAroundTodayAndTheirColour) {
    struct Case {
        QDate birthday, today;
        // Holds the birthday's date in the year in which it is near, or nothing if it is outside
        // the range.
        std::optional<QDate> listed;
    };
    // The range runs from 7 days back to 30 days ahead, both included, and the year is chosen to
    // fit: on 2 January, 26 December belongs to the year before. 29 February falls on the 28th
    // when that year has no leap day, as 2027 shows.
    const Case cases[] = {
        {QDate(1980, 1, 3), kToday, QDate(2027, 1, 3)},
        {QDate(1980, 12, 26), QDate(2027, 1, 2), QDate(2026, 12, 26)},  // today - 7, last year's
        {QDate(1980, 12, 25), QDate(2027, 1, 2), std::nullopt},
        {QDate(1980, 7, 1), kToday, std::nullopt},
        {QDate(1980, 1, 30), QDate(2026, 12, 31), QDate(2027, 1, 30)},  // today + 30
        {QDate(1980, 1, 31), QDate(2026, 12, 31), std::nullopt},
        {QDate(1984, 2, 29), QDate(2027, 2, 27), QDate(2027, 2, 28)},
    };
    for (const Case& c : cases) EXPECT_EQ(BirthdayNear(c.birthday, c.today), c.listed) << c.birthday.toString().toStdString();
    // The colour is taken from the birthday's date in the current range, not from the year of
    // birth: 3 January is four days ahead and green. In the next check 28 February is tomorrow,
    // hence yellow.
    EXPECT_EQ(TerminDateColor(BirthdayShown(QDate(1980, 1, 3), kToday), kToday), RGBToColor(160, 255, 160));
    EXPECT_EQ(TerminDateColor(BirthdayShown(QDate(1984, 2, 29), QDate(2027, 2, 27)), QDate(2027, 2, 27)),
              RGBToColor(255, 255, 160));
}

TEST(TerminDates, CellColours) {
    // A null date gets the neutral button colour. Otherwise past dates are red, today and tomorrow
    // yellow, and later ones green.
    EXPECT_EQ(TerminDateColor(QDate(), kToday), clBtnFace);
    EXPECT_EQ(TerminDateColor(kToday, kToday), RGBToColor(255, 255, 160));
    EXPECT_EQ(TerminDateColor(kToday.addDays(1), kToday), RGBToColor(255, 255, 160));
    EXPECT_EQ(TerminDateColor(kToday.addDays(-1), kToday), RGBToColor(255, 160, 160));
    EXPECT_EQ(TerminDateColor(kToday.addDays(2), kToday), RGBToColor(160, 255, 160));
    // Highlighting flips the low five bits of each channel: 255 becomes 224 and 160 becomes 191.
    // Flipping them a second time would give the old colour back.
    EXPECT_EQ(TerminHighlighted(RGBToColor(255, 255, 160)), RGBToColor(255 ^ 31, 255 ^ 31, 160 ^ 31));
}

}  // namespace
