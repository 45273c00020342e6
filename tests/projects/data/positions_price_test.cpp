// The unit price of a position: the variant's own price or the supplier offers of its part,
// the tier of the rounded quantity, the packing unit, and what is written when.
#include <gtest/gtest.h>

#include "../../database/schema_testdb.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "projects/data/positionlist.h"
#include "testutil.h"

using namespace vorak;

namespace {

class PPosPrice : public ::testing::Test {
protected:
    void SetUp() override {
        db = test::ScratchDb::sqlite(tmp.file(QStringLiteral("price.db")));
        test::createTables(*db, {QStringLiteral("projektpos"), QStringLiteral("bauteilvariante"), QStringLiteral("bauteiladr")});
        const char* const rows[] = {
            // part 411 without variant: tiers 1000, 100 (twice) and 10
            "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID, EPreis, EPMenge) VALUES (1, 411, 1, 0.5, 1000)",
            "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID, EPreis, EPMenge) VALUES (2, 411, 1, 0.8, 100)",
            "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID, EPreis, EPMenge) VALUES (3, 411, 1, 0.7, 100)",
            "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID, BauteilVariante_ID, EPreis, EPMenge) VALUES (4, 411, 1, 0, 1.2, 10)",
            // variant 212 has its own price, variant 213 none but an offer of its own
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, EPreis) VALUES (212, 411, 0.25)",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, EPreis) VALUES (213, 411, 0)",
            "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID, BauteilVariante_ID, EPreis, EPMenge) VALUES (5, 411, 1, 213, 3, 1)",
            "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID, BauteilVariante_ID, EPreis, EPMenge) VALUES (6, 411, 1, 212, 9, 1)",
            // packing units of 100, 1 and 0.4 pieces
            "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID, EPreis, EPMenge, VPEMenge) VALUES (7, 412, 1, 12, 1, 100)",
            "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID, EPreis, EPMenge, VPEMenge) VALUES (8, 413, 1, 12, 1, 1)",
            "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID, EPreis, EPMenge, VPEMenge) VALUES (9, 414, 1, 12, 1, 0.4)",
            // tiers 4, 3 and 1 to see how the quantity is rounded
            "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID, EPreis, EPMenge) VALUES (10, 416, 1, 1, 4)",
            "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID, EPreis, EPMenge) VALUES (11, 416, 1, 2, 3)",
            "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID, EPreis, EPMenge) VALUES (12, 416, 1, 3, 1)",
        };
        for (const char* r : rows) db->conn->ExecSQL(QString::fromLatin1(r));
        q.SetConnection(db->conn.get());
        q.SetUpdateTable(QStringLiteral("projektpos"));
    }
    // One position row with the given values, opened.
    void position(const QVariant& part, const QVariant& variant, double menge, const QVariant& ePreis,
                  const QVariant& gPreis = QVariant()) {
        db->conn->ExecSQL(QStringLiteral("DELETE FROM projektpos"));
        std::unique_ptr<TZQuery> ins(CreateQuery(db->conn.get()));
        ins->SQL().SetText(QStringLiteral("INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Menge, "
                                          "EPreis, GPreis, Rabatt, Verwandt) VALUES (1, 1, :B, :V, :M, :E, :G, 10, 0)"));
        ins->ParamByName(QStringLiteral("B"))->SetValue(part);
        ins->ParamByName(QStringLiteral("V"))->SetValue(variant);
        ins->ParamByName(QStringLiteral("M"))->SetValue(menge);
        ins->ParamByName(QStringLiteral("E"))->SetValue(ePreis);
        ins->ParamByName(QStringLiteral("G"))->SetValue(gPreis);
        ExecQuerySQL(*ins);
        q.Close();
        q.SQL().SetText(QStringLiteral("SELECT * FROM projektpos"));
        q.Open();
        calls.clear();
    }
    // The price routine with a line total that records what it was given.
    void price() {
        PositionUnitPrice(q, [this](TField* p, TField* m, TField* d, TField* t) {
            calls.push_back({p->FieldName(), m->FieldName(), d ? d->FieldName() : QString(), t->FieldName(), m->AsFloat()});
            t->SetAsFloat(-1);  // marks that the total came from here
        });
    }
    QVariant value(const char* f) { return q.FieldByName(QLatin1String(f))->AsVariant(); }
    bool editing() const { return q.State() == TDataSetState::Edit; }

    struct Call {
        QString price, quantity, discount, total;
        double menge;
        bool operator==(const Call&) const = default;
    };
    test::TempDir tmp;
    std::unique_ptr<test::ScratchDb> db;
    TZQuery q;
    std::vector<Call> calls;
};

}  // namespace

TEST_F(PPosPrice, TierOfTheQuantityAndThePackingUnit) {
    struct Case {
        const char* name;
        QVariant part, variant;
        double menge;
        double ePreis;
    };
    const Case cases[] = {
        {"qty 150: tier 100, the cheaper of two", 411, QVariant(), 150, 0.7},
        {"qty 1000: the largest tier", 411, 0, 1000, 0.5},
        {"qty 5: every tier above, the last", 411, QVariant(), 5, 1.2},
        {"12.00 per 100 pieces", 412, QVariant(), 1, 0.12},
        {"packing unit 1", 413, QVariant(), 1, 12},
        {"packing unit 0.4 rounds to 0", 414, QVariant(), 1, 12},
        {"variant's own price, offers ignored", 411, 212, 150, 0.25},
        {"variant price 0: that variant's offers only", 411, 213, 150, 3},
        {"2.5 counts as 2", 416, QVariant(), 2.5, 3},
        {"3.5 counts as 4", 416, QVariant(), 3.5, 1},
        {"4.5 counts as 4", 416, QVariant(), 4.5, 1},
    };
    for (const Case& c : cases) {
        position(c.part, c.variant, c.menge, QVariant());
        price();
        EXPECT_TRUE(editing()) << c.name;
        EXPECT_DOUBLE_EQ(value("EPreis").toDouble(), c.ePreis) << c.name;
        // the line total: the shared routine over the unrounded quantity and the discount
        ASSERT_EQ(calls.size(), 1u) << c.name;
        EXPECT_EQ(calls[0], (Call{"EPreis", "Menge", "Rabatt", "GPreis", c.menge})) << c.name;
        EXPECT_EQ(value("GPreis").toDouble(), -1) << c.name;
        q.Cancel();
    }
}

TEST_F(PPosPrice, WhatIsClearedAndWhatIsLeft) {
    // without part: a price is cleared with its total
    position(0, QVariant(), 2, 1.5, 3.0);
    price();
    EXPECT_TRUE(value("EPreis").isNull());
    EXPECT_TRUE(value("GPreis").isNull());
    EXPECT_TRUE(calls.empty());
    q.Cancel();
    // without part and price: a total it still has stays, the row is not touched
    position(QVariant(), QVariant(), 2, QVariant(), 5.0);
    price();
    EXPECT_FALSE(editing());
    EXPECT_EQ(value("GPreis").toDouble(), 5.0);
    // a part without offers: cleared
    position(499, QVariant(), 2, 1.5, 3.0);
    price();
    EXPECT_TRUE(value("EPreis").isNull());
    EXPECT_TRUE(value("GPreis").isNull());
    q.Cancel();
    // the same price as before: nothing written, the row stays unedited
    position(411, QVariant(), 150, 0.7, 7.0);
    price();
    EXPECT_FALSE(editing());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(value("GPreis").toDouble(), 7.0);
    // the total is read-only for the user: cleared all the same, and locked again
    position(0, QVariant(), 2, 1.5, 3.0);
    q.FieldByName(QStringLiteral("GPreis"))->SetReadOnly(true);
    price();
    EXPECT_TRUE(value("GPreis").isNull());
    EXPECT_TRUE(q.FieldByName(QStringLiteral("GPreis"))->ReadOnly());
    q.Cancel();
}

TEST_F(PPosPrice, UnsuitableDatasetsAreLeftAlone) {
    TZQuery other;
    other.SetConnection(db->conn.get());
    other.SQL().SetText(QStringLiteral("SELECT ID, EPreis, Menge FROM projektpos"));
    position(411, QVariant(), 150, QVariant());
    other.Open();
    PositionUnitPrice(other, {});  // no GPreis, Bauteil_ID, BauteilVariante_ID
    EXPECT_EQ(other.State(), TDataSetState::Browse);
    TZQuery closed;
    PositionUnitPrice(closed, {});
    EXPECT_FALSE(closed.Active());
}
