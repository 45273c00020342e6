// Values listeners: every statement's text with the values it runs with, in the order of its
// parameter markers; text listeners keep getting the text alone.
#include <gtest/gtest.h>

#include <functional>

#include "database/dataset.h"
#include "database/dberror.h"
#include "dataset_testutil.h"

using namespace vorak;

namespace {

// Checks what the two kinds of statement listener on a TZConnection receive. Each case runs one
// statement of interest while a values listener and a text listener are both attached, and the
// loop then compares what they heard with the expected text and values. The cases share one query
// and one table and must run in array order, since later ones reuse the text, parameters or data
// left by earlier ones.
struct Heard {
    QString sql;
    QVariantList values;
};

TEST(StatementValues, ListenersGetTheValuesEachStatementRunsWith) {
    auto db = dstest::sqliteDb();
    TZConnection& c = *db->conn;
    c.ExecSQL(QStringLiteral("CREATE TABLE teil (ID INTEGER PRIMARY KEY, Name VARCHAR(20), Menge INTEGER)"));
    c.ExecSQL(QStringLiteral("INSERT INTO teil VALUES (1, 'R1', 5), (2, 'C1', 7)"));

    struct Case {
        const char* what;
        std::function<void()> run;
        Heard expected;
    };
    TZQuery q;
    q.SetConnection(&c);
    // M stands at the first and third marker, so two named parameters give three values: M=4 and
    // I=2 are heard as 4, 2, 4.
    const QString select = QStringLiteral("SELECT * FROM teil WHERE Menge > :M AND ID <> :I OR Menge = :M");
    // Names match regardless of case, and values are heard in marker order: id=1 and NEU=9, passed
    // in that order, arrive as 9, 1.
    const QString update = QStringLiteral("UPDATE teil SET Menge = :Neu WHERE ID = :Id");
    const Case cases[] = {
        {"a list opened with parameters, a repeated one twice",
         [&] {
             q.Close();
             q.SQL().SetText(select);
             q.ParamByName(QStringLiteral("M"))->SetAsInteger(4);
             q.ParamByName(QStringLiteral("I"))->SetAsInteger(2);
             q.Open();
         },
         {select, {4, 2, 4}}},
        {"the same list again with other values",
         [&] {
             q.Close();
             q.ParamByName(QStringLiteral("M"))->SetAsInteger(6);
             q.Open();
         },
         {select, {6, 2, 6}}},
        {"a list without parameters", [&] {
             q.Close();
             q.SQL().SetText(QStringLiteral("SELECT Name FROM teil"));
             q.Open();
         },
         {QStringLiteral("SELECT Name FROM teil"), {}}},
        {"a statement with named values", [&] { c.ExecSQL(update, {{QStringLiteral("id"), 1}, {QStringLiteral("NEU"), 9}}); },
         {update, {9, 1}}},
        {"a statement missing a value is heard without values",
         [&] { EXPECT_THROW(c.ExecSQL(update, {{QStringLiteral("Neu"), 3}}), EDatabaseError); },
         {update, {}}},
    };
    for (const Case& cs : cases) {
        std::vector<Heard> heard;
        QStringList texts;
        // the column catalogue read at a list's first opening is not what the cases look at
        auto ours = [](const QString& sql) { return !sql.startsWith(QLatin1String("PRAGMA")); };
        const int withValues = c.AddStatementValuesListener([&](const QString& sql, StatementKind, const QVariantList& values) {
            if (ours(sql)) heard.push_back({sql, values});
        });
        const int textOnly = c.AddStatementListener([&](const QString& sql, StatementKind) {
            if (ours(sql)) texts << sql;
        });
        cs.run();
        // Both listeners capture locals of this loop pass by reference, so they are removed before
        // the ASSERT below, which may return early, and before the locals go out of scope.
        c.RemoveStatementListener(withValues);
        c.RemoveStatementListener(textOnly);
        // Exactly one entry is required before front() is used.
        ASSERT_EQ(heard.size(), 1u) << cs.what;
        EXPECT_EQ(heard.front().sql, cs.expected.sql) << cs.what;
        EXPECT_EQ(heard.front().values, cs.expected.values) << cs.what;
        EXPECT_EQ(texts, QStringList{cs.expected.sql}) << cs.what;
    }
    // the statement missing a value did not run
    q.Close();
    q.SQL().SetText(QStringLiteral("SELECT Menge FROM teil WHERE ID = 1"));
    q.Open();
    // The 9 comes from the case with named values. A 3 would mean that the update without an ID
    // had reached the table.
    EXPECT_EQ(q.FieldByName(QStringLiteral("Menge"))->AsInteger(), 9);
}

}  // namespace
