// The total of a price row written into the record being edited.
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "../database/schema_testdb.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "orders/preissumme.h"
#include "testutil.h"

using namespace vorak;

TEST(PriceRowTotal, WrittenOnlyWhileTheRecordIsEdited) {
    test::TempDir dir;
    auto db = test::ScratchDb::sqlite(dir.file(QStringLiteral("line.sq3")));
    test::createTables(*db, {QStringLiteral("bauteilvariante")});
    QSqlQuery(db->conn->Handle())
        .exec(QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, EPreis, MengeBestellen, VPreis) "
                             "VALUES (1, 1, '0805', 2.5, 4, NULL)"));
    // Declared after db, so the query is destroyed before the connection it uses.
    TZQuery vari;
    vari.SetConnection(db->conn.get());
    vari.SQL().SetText(QStringLiteral("SELECT * FROM bauteilvariante"));
    vari.Open();
    ASSERT_FALSE(vari.IsEmpty());
    TField* price = vari.FieldByName(QStringLiteral("EPreis"));
    TField* qty = vari.FieldByName(QStringLiteral("MengeBestellen"));
    TField* total = vari.FieldByName(QStringLiteral("VPreis"));
    // The total is read-only for the user, yet the calculation has to write it. The later check on
    // ReadOnly makes sure the flag is set again afterwards.
    total->SetReadOnly(true);
    CalcPreisSumme(price, qty, nullptr, total);  // not editing: nothing
    EXPECT_TRUE(total->IsNull());
    vari.Edit();
    // The null pointer stands for a row without a discount field, so the total is the plain 2.5 *
    // 4 = 10.
    CalcPreisSumme(price, qty, nullptr, total);
    EXPECT_DOUBLE_EQ(total->AsFloat(), 10.0);
    EXPECT_TRUE(total->ReadOnly());
    qty->Clear();
    CalcPreisSumme(price, qty, nullptr, total);
    // Without a quantity the total is cleared; the earlier 10 must not remain.
    EXPECT_TRUE(total->IsNull());
    vari.Cancel();
}
