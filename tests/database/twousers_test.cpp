// Two users on one server database: each opened the same address and the same cost-estimate
// line, each changes and saves. A save writes the columns its user changed, keyed by the row's
// ID: changes of different columns both stay, the later save of the same column wins, and a
// save the server refuses writes none of its columns.
#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

#include "dataset_testutil.h"

using namespace vorak;
using namespace vorak::test;

namespace {

struct Case {
    const char* name;
    const char* firstColumn;
    const char* firstValue;
    const char* secondColumn;
    const char* secondValue;  // too long for the column: the server refuses the save
    bool secondRefused;
    const char* expected;  // the row afterwards, "first|second" column values
};

class TwoUsers : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        VORAK_REQUIRE_SERVER(p, GetParam());
        db_ = dstest::serverDb(p);
        const ScopedQuotes quotes(db_->scratch->type);
        createTables(*db_->scratch, {QStringLiteral("adr"), QStringLiteral("kosten"), QStringLiteral("kostenpos")});
        for (const char* sql : {"INSERT INTO adr (ID, Bezeichnung, Telefon, Ort) VALUES (1, 'Elektronik', '030', 'Berlin')",
                                "INSERT INTO kosten (ID, Bezeichnung) VALUES (1, 'KV 1')",
                                "INSERT INTO kostenpos (ID, Kosten_ID, Bezeichnung, Menge, ArtikelNr) VALUES (1, 1, 'Platine', 1, 'A-1')"}) {
            QSqlQuery q(db_->scratch->conn->Handle());
            ASSERT_TRUE(q.exec(QLatin1String(sql))) << sql << ": " << q.lastError().text().toStdString();
        }
    }
    // The row as each user's list read it, before either saved.
    std::unique_ptr<TZQuery> open(TZConnection* conn, const QString& table) {
        auto q = std::make_unique<TZQuery>();
        q->SetConnection(conn);
        q->SQL().SetText(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ID = 1"));
        q->Open();
        return q;
    }
    QString stored(const QString& table, const char* a, const char* b) {
        const QStringList v = db_->scratch->column(QStringLiteral("SELECT %1 FROM %2 WHERE ID = 1").arg(QLatin1String(a), table));
        const QStringList w = db_->scratch->column(QStringLiteral("SELECT %1 FROM %2 WHERE ID = 1").arg(QLatin1String(b), table));
        return v.value(0) + QLatin1Char('|') + w.value(0);
    }
    void run(const QString& table, const Case& c) {
        SCOPED_TRACE(c.name);
        auto first = open(db_->conn.get(), table);
        auto second = open(db_->scratch->conn.get(), table);
        first->Edit();
        first->FieldByName(QLatin1String(c.firstColumn))->SetAsString(QString::fromUtf8(c.firstValue));
        second->Edit();
        second->FieldByName(QLatin1String(c.secondColumn))->SetAsString(QString::fromUtf8(c.secondValue));
        first->Post();
        if (c.secondRefused) {
            EXPECT_ANY_THROW(second->Post());
            second->Cancel();
        } else {
            second->Post();
        }
        const char* other = QLatin1String(c.firstColumn) == QLatin1String(c.secondColumn) ? c.firstColumn : c.secondColumn;
        EXPECT_EQ(stored(table, c.firstColumn, other), QString::fromUtf8(c.expected));
    }
    std::unique_ptr<dstest::Db> db_;
};

const std::string kLong(300, 'x');

TEST_P(TwoUsers, AnAddressSavedByBoth) {
    const Case cases[] = {
        {"different columns", "Telefon", "030 1", "Ort", "Potsdam", false, "030 1|Potsdam"},
        {"the same column", "Telefon", "030 2", "Telefon", "030 3", false, "030 3|030 3"},
        {"the second refused", "Telefon", "030 4", "Ort", kLong.c_str(), true, "030 4|Potsdam"},
    };
    for (const Case& c : cases) run(QStringLiteral("adr"), c);
}

TEST_P(TwoUsers, ACostEstimateLineSavedByBoth) {
    const Case cases[] = {
        {"different columns", "Menge", "2", "ArtikelNr", "A-2", false, "2|A-2"},
        {"the same column", "Menge", "3", "Menge", "4", false, "4|4"},
        {"the second refused", "Menge", "5", "Bezeichnung", kLong.c_str(), true, "5|Platine"},
    };
    for (const Case& c : cases) run(QStringLiteral("kostenpos"), c);
}

INSTANTIATE_TEST_SUITE_P(Servers, TwoUsers, ::testing::Values("postgresql", "mariadb"));

}  // namespace
