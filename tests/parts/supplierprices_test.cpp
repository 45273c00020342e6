// Supplier offers: the unit-price rule, corrections before posting, deleting an offer.
#include <gtest/gtest.h>

#include "parts/stock.h"
#include "parts/supplierprices.h"
#include "stock_fixture.h"

using namespace vorak;
using vorak::test::StockDb;

namespace {

// Checks the supplier-offer rules in two layers. The first tests call plain functions with values
// and need no database: unit price, defaults, corrections and variant text. The
// SupplierPricesDelete fixture then runs DeleteSupplierOffer on SQLite, where order lines in
// different states refer to the offer, and compares whole lines before and after. A last test
// covers the question asked before deleting.
TEST(SupplierPrices, UnitPriceRule) {
    struct Case {
        QVariant price, qty;
        bool editing;
        bool applies;
        std::optional<double> ePreis;
    };
    // A typed null, for which isNull() is true, stands for an empty field. The table keeps it
    // apart from 0, although both switch the rule off.
    const QVariant null = QVariant(QMetaType::fromType<double>());
    const Case cases[] = {
        {12.5, 100, true, true, 0.125},
        {12.5, 100, false, true, std::nullopt},  // browsing: read-only, no value written
        {null, 100, true, false, std::nullopt},
        {12.5, null, true, false, std::nullopt},
        {12.5, 0, true, false, std::nullopt},
        {0, 100, true, false, std::nullopt},
        {-1, 100, true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        const UnitPriceRule r = qBAdrEPreisMChange(c.price, c.qty, c.editing);
        EXPECT_EQ(r.applies, c.applies) << c.price.toString().toStdString() << "/" << c.qty.toString().toStdString();
        EXPECT_EQ(r.ePreis, c.ePreis);
    }
}

TEST(SupplierPrices, NewRecordAndCorrectionsBeforePost) {
    // Variant 0 means there is nothing to attach the offer to, so no defaults come back. The
    // dereference below relies on variant 7 giving a value.
    EXPECT_EQ(qBAdrNewRecordValues(3, 0), std::nullopt);
    const QVariantMap fresh = *qBAdrNewRecordValues(3, 7);
    EXPECT_EQ(fresh.value("Bauteil_ID").toInt(), 3);
    EXPECT_EQ(fresh.value("BauteilVariante_ID").toInt(), 7);
    EXPECT_EQ(fresh.value("Adr_ID").toInt(), 0);
    EXPECT_EQ(fresh.value("VPEMenge").toDouble(), 1.0);
    EXPECT_EQ(fresh.value("EPMenge").toInt(), 1);
    EXPECT_EQ(fresh.value("DivMenge").toDouble(), 1.0);

    struct Case {
        QVariant vpe, tier;
        QVariant vpeAfter, tierAfter;
    };
    const QVariant nullD = QVariant(QMetaType::fromType<double>());
    const QVariant nullI = QVariant(QMetaType::fromType<int>());
    // 0 and negative amounts become 1, nulls stay null, and valid amounts such as 2.5 and 10 are
    // left alone.
    const Case cases[] = {
        {0.0, 0, 1.0, 1}, {-1.0, -5, 1.0, 1}, {nullD, nullI, nullD, nullI}, {2.5, 10, 2.5, 10},
    };
    for (const Case& c : cases) {
        // Bauteil_ID starts at 0 so that the 3 passed below is seen to arrive. The price pair is
        // the same in each case, so EPreis must come out as 12.5 / 100 = 0.125 whatever the two
        // amounts are.
        QVariantMap rec{{"Bauteil_ID", 0}, {"VPEMenge", c.vpe}, {"EPMenge", c.tier}, {"EPreisM", 12.5}, {"MengeEP", 100}};
        qBAdrBeforePostCorrections(rec, 3, true);
        EXPECT_EQ(rec.value("Bauteil_ID").toInt(), 3);
        EXPECT_EQ(rec.value("VPEMenge").isNull(), c.vpeAfter.isNull());
        EXPECT_EQ(rec.value("VPEMenge").toDouble(), c.vpeAfter.toDouble());
        EXPECT_EQ(rec.value("EPMenge").isNull(), c.tierAfter.isNull());
        EXPECT_EQ(rec.value("EPMenge").toInt(), c.tierAfter.toInt());
        EXPECT_EQ(rec.value("EPreis").toDouble(), 0.125);
    }
}

TEST(SupplierPrices, VariantTextFromTheVariantList) {
    const QList<QPair<QString, int>> list{{"BC547B TO92", 7}, {"BC547C SOT23", 8}};
    EXPECT_EQ(qBAdrBauteilVariante_IDGetText(list, 8), "BC547C SOT23");
    // An ID that is not in the list, 0 and a null variant all give an empty text, not an error.
    EXPECT_EQ(qBAdrBauteilVariante_IDGetText(list, 9), "");
    EXPECT_EQ(qBAdrBauteilVariante_IDGetText(list, 0), "");
    EXPECT_EQ(qBAdrBauteilVariante_IDGetText(list, QVariant()), "");
}

class SupplierPricesDelete : public ::testing::Test {
protected:
    void SetUp() override {
        d = StockDb::open("sqlite");
        d->createTables();
        d->exec("INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID) VALUES (5, 1, 10, 3), (6, 1, 10, 4)");
        // R = 5. Every line also refers to offer 6 on its other supplier, which must stay.
        d->exec("INSERT INTO bestellen (ID, Status, Archiv, Menge, UseLief12, Lief1_BauteilAdr_ID, Lief1_Adr_ID,"
                " Lief1_EPreis, Lief1_BestellNr, Lief1_MengeVPE, Lief1_GPreis, Lief2_BauteilAdr_ID, Lief2_Adr_ID,"
                " Lief2_EPreis, Lief2_BestellNr, Lief2_MengeVPE, Lief2_GPreis) VALUES"
                " (1, 0, 0, 7, 1, 5, 3, 1.5, 'N1', 10, 15, 6, 4, 2, 'M1', 10, 20),"
                " (2, 0, NULL, 7, 2, 6, 4, 2, 'M2', 10, 20, 5, 3, 1.5, 'N2', 10, 15),"
                " (3, 2, 0, 7, 1, 5, 3, 1.5, 'N3', 10, 15, 6, 4, 2, 'M3', 10, 20),"
                " (4, 0, 1, 7, 1, 5, 3, 1.5, 'N4', 10, 15, 6, 4, 2, 'M4', 10, 20),"
                " (5, NULL, 0, 7, 1, 5, 3, 1.5, 'N5', 10, 15, 6, 4, 2, 'M5', 10, 20)");
    }
    // Returns the thirteen supplier columns of one order line as a single text joined by '|', so a
    // comparison also catches a change on the supplier that should stay. If the line does not
    // exist, value(0) gives an empty string.
    QString line(int id) {
        return d
            ->rows(QStringLiteral("SELECT UseLief12, Lief1_BauteilAdr_ID, Lief1_Adr_ID, Lief1_EPreis, Lief1_BestellNr,"
                                  " Lief1_MengeVPE, Lief1_GPreis, Lief2_BauteilAdr_ID, Lief2_Adr_ID, Lief2_EPreis,"
                                  " Lief2_BestellNr, Lief2_MengeVPE, Lief2_GPreis FROM bestellen WHERE ID=%1")
                       .arg(id))
            .value(0);
    }
    std::unique_ptr<StockDb> d;
};

TEST_F(SupplierPricesDelete, SupplierPricesDeleteDetachesOrderLines) {
    StockService s(d->db());
    bool picturesInTransaction = false;
    // The callback stores whether the service is in a transaction at the moment it runs, which
    // shows that this step belongs to the same unit of work as the delete.
    DeleteSupplierOffer(s, 5, [&] { picturesInTransaction = s.inTransaction(); });
    EXPECT_TRUE(picturesInTransaction);
    EXPECT_EQ(d->rows("SELECT ID FROM bauteiladr"), QStringList{"6"});
    // UseLief12 is 0, four supplier 1 columns are NULL, the pack amount is the line's Menge of 7
    // and the total is 0. Supplier 2 keeps its values, and %1 takes the line's ID because the
    // seeded order numbers are M1 to M5.
    const char* cleared1 = "0|NULL|NULL|NULL|NULL|7|0|6|4|2|M%1|10|20";
    EXPECT_EQ(line(1), QString::fromLatin1(cleared1).arg(1));                 // open, supplier 1
    EXPECT_EQ(line(2), "0|6|4|2|M2|10|20|NULL|NULL|NULL|NULL|7|0");           // open, supplier 2
    EXPECT_EQ(line(3), "1|NULL|3|1.5|N3|10|15|6|4|2|M3|10|20");               // delivered: reference only
    EXPECT_EQ(line(4), "1|NULL|3|1.5|N4|10|15|6|4|2|M4|10|20");               // archived: reference only
    EXPECT_EQ(line(5), QString::fromLatin1(cleared1).arg(5));                 // Status NULL counts as open
}

TEST_F(SupplierPricesDelete, SupplierPricesDeleteFailureChangesNothing) {
    const QStringList before{line(1), line(2), line(3), line(4), line(5)};
    d->exec("CREATE TRIGGER t BEFORE UPDATE ON bestellen WHEN NEW.Lief2_BauteilAdr_ID IS NULL BEGIN"
            " SELECT RAISE(ABORT, 'gesperrt'); END");
    StockService s(d->db());
    // The picture callback is left out here, so the call also shows that it is optional.
    EXPECT_THROW(DeleteSupplierOffer(s, 5), StockError);
    EXPECT_EQ((QStringList{line(1), line(2), line(3), line(4), line(5)}), before);
    EXPECT_EQ(d->rows("SELECT ID FROM bauteiladr ORDER BY ID"), (QStringList{"5", "6"}));
}

TEST(SupplierPrices, DeleteQuestion) {
    test::ScriptedDialogs dialogs;
    // The scripted answer replaces the user's click. AskDeleteRecord has to pass on the No as
    // false and ask exactly one question.
    dialogs.yesAnswer = false;
    EXPECT_FALSE(AskDeleteRecord());
    EXPECT_EQ(dialogs.questions, QStringList{"Wollen Sie wirklich den Datensatz löschen?"});
}

}  // namespace
