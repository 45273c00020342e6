// The value-range part finder: its statements on every engine, the package filter, the value
// list and the divider's rows over such a list.
#include <gtest/gtest.h>

#include "extras/valuefinder.h"
#include "param_engines.h"

using namespace vorak;

// The ticked packages become terms joined by OR in the given order. The outer brackets hold them
// together behind the AND, and an empty selection gives no text at all. ID 0 stands for parts
// without a package, stored as NULL or as 0.
TEST(ValueFinder, PackageFilterLine) {
    struct Case {
        std::vector<qint64> ids;
        const char* line;
    } cases[] = {{{}, ""},
                 {{7}, " AND ((Gehause_ID=7))"},
                 {{0}, " AND ((Gehause_ID IS NULL OR Gehause_ID=0))"},
                 {{3, 0, 9}, " AND ((Gehause_ID=3) OR (Gehause_ID IS NULL OR Gehause_ID=0) OR (Gehause_ID=9))"}};
    for (const Case& c : cases) EXPECT_EQ(PackageFilterLine(c.ids, QStringLiteral(" AND ")), QLatin1String(c.line));
}

TEST(ValueFinder, ValueListKeepsDistinctPositiveValuesAscending) {
    using Rows = std::vector<std::pair<qint32, QVariant>>;
    // Values arrive as text with a decimal comma, a point or an exponent. "4700", "4700,0" and
    // "4.7E3" are one number, and the entry keeps the ID of the first row, 1. Sorting happens
    // after the conversion, as text order would put 100 before 22.
    struct Case {
        const char* what;
        Rows rows;
        std::vector<std::pair<qint32, double>> list;
    } cases[] = {
        {"a leading NULL is skipped", {{1, QVariant()}, {2, "10"}, {3, "22"}}, {{2, 10}, {3, 22}}},
        {"neighbours of one value give one entry", {{1, "4700"}, {2, "4700,0"}, {3, "4.7E3"}}, {{1, 4700}}},
        {"zero, negative and text values are left out", {{1, "-5"}, {2, "0"}, {3, "abc"}, {4, "3,3"}}, {{4, 3.3}}},
        {"text order becomes number order", {{1, "100"}, {2, "22"}, {3, "4700"}, {4, "47"}},
         {{2, 22}, {4, 47}, {1, 100}, {3, 4700}}},
        {"no rows", {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<qint32, double>> got;
        for (const TValues& v : FinderValueList(c.rows)) got.emplace_back(v.ID, v.Value);
        EXPECT_EQ(got, c.list) << c.what;
    }
}

TEST(ValueFinder, DividerRowsOverTheList) {
    // The expected texts have a decimal comma; the guard sets it for this test only.
    const test::ScopedDecimalSeparator comma(QLatin1Char(','));
    const std::vector<double> values{1000, 2200, 4700, 10000};
    struct Case {
        double uges, ufb;
        int index;
        // The index picks R2 from the list. With 1 k at 1,25 V the current is 1,25 mA, and the
        // remaining 3,75 V need 3 k. The deviation is taken relative to the chosen value: (4700 -
        // 3000) / 4700 is 36,17 %. With R2 10 k the ideal is 30 k, the nearest value 10 k, and
        // (10000 - 30000) / 10000 gives -200. Index 9 lies outside the four values and empties the
        // row.
        const char *current, *r1, *tol;
    } cases[] = {
        // 5 V over 1,25 V with 1 k: ideal R1 3 k; 4,7 k is 36,17 % off, 2,2 k 36,36 % the other way
        {5, 1.25, 0, "1,25m", "4,7k", "36,17"},
        {5, 1.25, 3, "125µ", "10k", "-200"},
        {5, 1.25, 9, "", "", ""},
    };
    for (const Case& c : cases) {
        const DividerPickRow r = DividerPickerRow(c.uges, c.ufb, values, c.index);
        EXPECT_EQ(r.current, QString::fromUtf8(c.current)) << c.index;
        EXPECT_EQ(r.r1, QString::fromUtf8(c.r1)) << c.index;
        EXPECT_EQ(r.tol, QString::fromUtf8(c.tol)) << c.index;
    }
    // no voltage left for R1: only the current
    const DividerPickRow none = DividerPickerRow(1.25, 1.25, values, 1);
    EXPECT_FALSE(none.current.isEmpty());
    EXPECT_TRUE(none.r1.isEmpty() && none.tol.isEmpty());
    // on equal distance the smaller value wins: the ideal 2 k is a third off 1,5 k and 3 k
    EXPECT_EQ(DividerPickerRow(3, 1, {1000, 1500, 3000}, 0).r1, QStringLiteral("1,5k"));
    EXPECT_EQ(DividerPickerRow(5, 1.25, {0, 1000}, 0).current, QString()) << "R2 0 empties the row";
}

namespace {

class ValueFinderEngines : public test::ParamEngineTest {
protected:
    void SetUp() override {
        test::ParamEngineTest::SetUp();
        // The base class can leave db unset; the statements below need it.
        if (!db) return;
        test::createTables(*db, {"bauteil", "bauteilvariante", "gehause"});
        db->exec(QStringLiteral("INSERT INTO gehause (ID, Bezeichnung) VALUES (1, 'TO92'), (2, '0805')"));
        db->exec(QStringLiteral("INSERT INTO bauteil (ID, Bezeichnung) VALUES (1, 'Widerstand')"));
        // The rows cover the edge cases: a package of NULL and one of 0, a number with a decimal
        // comma, "10k" as text that is no number, a part without the property, and one without any
        // data.
        const char* rows[] = {
            "(1, 1, 1, 'R1k', '{\"Widerstand\":\"1000\"}')",
            "(2, 1, 2, 'R4k7', '{\"Widerstand\":\"4700,0\"}')",
            "(3, 1, NULL, 'R10k', '{\"Widerstand\":\"10k\",\"Leistung\":\"0,25\"}')",
            "(4, 1, 2, 'R10k0', '{\"Widerstand\":\"10000\"}')",
            "(5, 1, 0, 'R22k', '{\"Widerstand\":\"22000\"}')",
            "(6, 1, 1, 'ohne', '{\"Leistung\":\"1\"}')",
            "(7, 1, 1, 'leer', NULL)",
        };
        for (const char* r : rows)
            db->exec(QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID, Gehause_ID, Bezeichnung, TecData) VALUES ") +
                     QLatin1String(r));
    }
    int type() const { return db->conn->TypeIndex(); }
    // Runs the finder's statement and returns the part names in the order the database delivers
    // them, so callers can check the sorting too.
    QStringList grid(const QString& min, const QString& max, const std::vector<qint64>& ticked = {}) {
        const FinderSql sql = BuildFinderSql(type(), QStringLiteral("Widerstand"), min, max);
        TZQuery q;
        q.SetConnection(db->conn.get());
        // The same FinderSql is needed twice: for the statement's text, and for the values bound
        // to it.
        ApplyFinderSql(q, FinderGridSql(sql, ticked), sql);
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next()) out << q.FieldByName(QStringLiteral("Bezeichnung"))->AsString();
        return out;
    }
};

}  // namespace

// The parts "ohne" and "leer" have package 1 but no resistance, so they are missing even where no
// bound is set. With an upper bound of 4700 and package 2 only R4k7 is left: R10k0 is too large
// and R1k has another package.
TEST_P(ValueFinderEngines, BoundsPackagesAndValues) {
    struct Case {
        const char *min, *max;
        std::vector<qint64> ticked;
        QStringList names;
    } cases[] = {
        // 1k and 10k are 1000 and 10000, both ends included; 4700,0 compares as 4700; "10k" is no number
        {"1k", "10k", {}, {"R1k", "R4k7", "R10k0"}},
        {"4,7k", "", {}, {"R4k7", "R10k0", "R22k"}},
        {"", "4700", {2}, {"R4k7"}},
        {"", "", {0}, {"R10k", "R22k"}},
        {"", "", {1, 2}, {"R1k", "R4k7", "R10k0"}},
    };
    for (const Case& c : cases) {
        // in the order of the values, whatever the database makes of their text; where "10k" is
        // listed, the engines read it differently (10, or no number), so the order is not compared
        QStringList got = grid(QLatin1String(c.min), QLatin1String(c.max), c.ticked);
        QStringList want = c.names;
        if (want.contains(QStringLiteral("R10k"))) {
            got.sort();
            want.sort();
        }
        EXPECT_EQ(got, want) << c.min << ".." << c.max;
    }
    // The value list takes only real numbers: 10000 comes from R10k0, while the text "10k" adds no
    // entry.
    const FinderSql sql = BuildFinderSql(type(), QStringLiteral("Widerstand"), QString(), QString());
    std::vector<double> values;
    for (const TValues& v : ReadFinderValues(*db->conn, sql)) values.push_back(v.Value);
    EXPECT_EQ(values, (std::vector<double>{1000, 4700, 10000, 22000}));
}

TEST_P(ValueFinderEngines, TheNameIsBoundNotWrittenIntoTheStatement) {
    // The name would close a string and a bracket. Written into the statement it would break the
    // syntax or, through OR 1=1, return every part; as a bound value it is just a property that no
    // part has.
    const QString name = QStringLiteral("x') OR 1=1 --");
    const FinderSql sql = BuildFinderSql(type(), name, QString(), QString());
    EXPECT_FALSE(sql.grid.join(u' ').contains(name));
    TZQuery q;
    q.SetConnection(db->conn.get());
    ApplyFinderSql(q, FinderGridSql(sql, {}), sql);
    q.Open();
    EXPECT_TRUE(q.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ValueFinderEngines, ::testing::Values("sqlite", "postgresql", "mariadb"));
