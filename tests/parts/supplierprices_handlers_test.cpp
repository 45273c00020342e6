// The qBAdr handlers on the dataset layer.
#include <gtest/gtest.h>

#include "database/dataset.h"
#include "foundation/uErrMessages.h"
#include "parts/badr_handlers.h"
#include "stock_fixture.h"

using namespace vorak;
using vorak::test::StockDb;

namespace {

// Runs the qBAdr handlers through a live query on a SQLite database. SetUp seeds one offer and one
// order line that uses it, then connects TZQuery and StockService to that same database. The
// general handlers go in before Open and the field handlers after it. The tests then edit, append
// and delete through q, as a page would, and read the tables back through d. The context lambdas
// hand the fixture's variant to the handlers and record the colour and refresh calls coming back.
class SupplierPricesPage : public ::testing::Test {
protected:
    void SetUp() override {
        d = StockDb::open("sqlite");
        d->createTables();
        d->exec("INSERT INTO bauteilvariante (ID, Bauteil_ID, ArtikelNr) VALUES (10, 1, 'L-10')");
        d->exec("INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, VPEMenge, EPMenge) VALUES"
                " (5, 1, 10, 3, 1, 1)");
        // The line orders 7 pieces and has offer 5 as its second supplier (UseLief12 = 2), priced
        // 10 * 1.5 = 15. The delete test needs these distinct values to tell a detached line from
        // an untouched one.
        d->exec("INSERT INTO bestellen (ID, Status, Archiv, Menge, UseLief12, Lief2_BauteilAdr_ID, Lief2_Adr_ID,"
                " Lief2_EPreis, Lief2_BestellNr, Lief2_MengeVPE, Lief2_GPreis) VALUES (1, 0, 0, 7, 2, 5, 3, 1.5, 'N',"
                " 10, 15)");
        conn = std::make_unique<TZConnection>(QStringLiteral("badr_page_test"));
        conn->SetProtocol(QStringLiteral("sqlite-3"));
        conn->SetDatabase(d->db().databaseName());
        conn->Connect();
        q = std::make_unique<TZQuery>();
        q->SetName(QStringLiteral("qBAdr"));
        q->SetConnection(conn.get());
        q->SQL().SetText(qBAdrSQL().join('\n'));
        q->SetUpdateTable(QStringLiteral("bauteiladr"));
        q->ParamByName(QStringLiteral("BauteilVarianteID"))->SetAsInteger(variant);
        service = std::make_unique<StockService>(*conn);
        BAdrPageContext ctx;
        ctx.qBauteilID = [] { return 1; };
        // The lambda reads the member at each call, so a test can set variant to 0 later and the
        // installed handlers see it.
        ctx.qBVariID = [this] { return variant; };
        ctx.setPriceEditColor = [this](TColor c) { priceColor = c; };
        ctx.refreshBestell = [this] { ++bestellRefreshed; };
        handlers = std::make_unique<TBAdrHandlers>(*service, *q, ctx);
        handlers->install();
        q->Open();
        handlers->installFieldHandlers();
    }
    // The query holds a raw pointer to conn, so it is released before the connection closes.
    void TearDown() override {
        q.reset();
        conn->Disconnect();
    }
    test::ScriptedDialogs dialogs;
    std::unique_ptr<StockDb> d;
    std::unique_ptr<TZConnection> conn;
    std::unique_ptr<TZQuery> q;
    std::unique_ptr<StockService> service;
    std::unique_ptr<TBAdrHandlers> handlers;
    int variant = 10;
    TColor priceColor = clNone;
    int bestellRefreshed = 0;
};

TEST_F(SupplierPricesPage, SupplierPricesUnitPriceFollowsPriceAndQuantity) {
    q->Edit();
    q->FieldByName("EPreisM")->SetAsFloat(12.5);
    q->FieldByName("MengeEP")->SetAsFloat(100);
    // 12.5 for 100 pieces gives 0.125 each. While the rule applies, the unit price is derived, so
    // the field is locked and the edit gets the grey button colour.
    EXPECT_EQ(q->FieldByName("EPreis")->AsFloat(), 0.125);
    EXPECT_TRUE(q->FieldByName("EPreis")->ReadOnly());
    EXPECT_EQ(priceColor, clBtnFace);
    // Without a quantity there is nothing to divide by, so the unit price becomes free to type
    // again.
    q->FieldByName("MengeEP")->Clear();
    EXPECT_FALSE(q->FieldByName("EPreis")->ReadOnly());
    EXPECT_EQ(priceColor, clDefault);
}

TEST_F(SupplierPricesPage, SupplierPricesNewOfferDefaultsAndPostCorrections) {
    q->Append();
    EXPECT_EQ(q->FieldByName("VPEMenge")->AsFloat(), 1.0);
    EXPECT_EQ(q->FieldByName("EPMenge")->AsInteger(), 1);
    EXPECT_EQ(q->FieldByName("DivMenge")->AsFloat(), 1.0);
    // Both values are out of range on purpose. Post has to raise them to 1, which the stored row
    // 1|10|1|1 shows.
    q->FieldByName("VPEMenge")->SetAsFloat(-1);
    q->FieldByName("EPMenge")->SetAsInteger(0);
    q->Post();
    const qint64 id = q->FieldByName("ID")->AsLargeInt();
    EXPECT_GT(id, 5);
    EXPECT_EQ(d->rows(QStringLiteral("SELECT Bauteil_ID, BauteilVariante_ID, VPEMenge, EPMenge FROM bauteiladr WHERE"
                                     " ID=%1").arg(id)),
              QStringList{"1|10|1|1"});
    // Without a variant no offer can be made.
    variant = 0;
    EXPECT_THROW(q->Append(), SilentAbort);
}

TEST_F(SupplierPricesPage, SupplierPricesDeleteInTheDeleteTransaction) {
    ASSERT_TRUE(q->Locate("ID", 5));
    // Answering No has to abort before the order line is touched.
    dialogs.yesAnswer = false;
    EXPECT_THROW(q->Delete(), SilentAbort);
    EXPECT_EQ(d->scalar("SELECT UseLief12 FROM bestellen").toInt(), 2);
    dialogs.yesAnswer = true;
    // The trigger makes the delete of the offer itself fail after the user has agreed. The line
    // must still read 2|5 afterwards, and the order list must not be refreshed.
    d->exec("CREATE TRIGGER t BEFORE DELETE ON bauteiladr BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
    EXPECT_ANY_THROW(q->Delete());
    EXPECT_EQ(d->rows("SELECT UseLief12, Lief2_BauteilAdr_ID FROM bestellen"), QStringList{"2|5"});
    EXPECT_EQ(bestellRefreshed, 0);
    d->exec("DROP TRIGGER t");
    q->Delete();
    EXPECT_EQ(d->scalar("SELECT COUNT(*) FROM bauteiladr").toInt(), 0);
    // The line no longer uses a supplier, its total is 0, and Lief2_MengeVPE has gone from 10 to
    // the line's own Menge of 7.
    EXPECT_EQ(d->rows("SELECT UseLief12, Lief2_BauteilAdr_ID, Lief2_GPreis, Lief2_MengeVPE FROM bestellen"),
              QStringList{"0|NULL|0|7"});
    EXPECT_EQ(bestellRefreshed, 1);
}

}  // namespace
