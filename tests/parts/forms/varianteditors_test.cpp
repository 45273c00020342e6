// The combo handlers of the variants grid on a variants dataset: a new variant first when
// there is none, the value each one stores, and nothing stored from a data-aware combo.
#include <QComboBox>
#include <gtest/gtest.h>

#include "../bauteil_fixture.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "parts/forms/varianteditors.h"
#include "ui/forms/dbcontrols.h"

using namespace vorak;

namespace {

// Runs the combo handlers against a real dataset on a copy of the parts schema. SetUp stores one
// part without variants and opens the query for its variants, so a test starts with an empty, open
// dataset. A handler gets the combo, the target field and a callback that appends a record; the
// values are read back from the dataset's edit buffer and are not posted.
class VariantEditorHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        test::OpenPartsSchemaCopy(conn, dir);
        conn.ExecSQL(QStringLiteral("INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')"));
        conn.ExecSQL(QStringLiteral("INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')"));
        q.reset(CreateQuery(&conn));
        q->SQL().SetText(QStringLiteral("SELECT * FROM bauteilvariante WHERE Bauteil_ID = 1"));
        q->Open();
    }
    test::TempDir dir;
    TZConnection conn{QStringLiteral("varianteditors_test")};
    std::unique_ptr<TZQuery> q;
};

TEST_F(VariantEditorHandlers, EmptyDatasetGetsANewVariantThenTheValue) {
    ASSERT_TRUE(q->IsEmpty());
    int news = 0;
    // Stands in for the page's way of creating a variant; the counter shows how often a handler
    // asked for one.
    auto appendNew = [&](TDataSet& ds) {
        ++news;
        ds.Append();
    };
    QComboBox combo;
    combo.addItems({QStringLiteral("Nein"), QStringLiteral("Ja")});
    combo.setCurrentIndex(1);
    // Ja is index 1 and is stored as 1. The dataset is empty and not yet in insert, so the handler
    // has to call appendNew before it can write.
    qBLagerSMDEdit(&combo, q->FieldByName(QStringLiteral("SMD")), appendNew);
    EXPECT_EQ(news, 1);
    EXPECT_EQ(q->State(), TDataSetState::Insert);
    EXPECT_EQ(q->FieldByName(QStringLiteral("SMD"))->AsInteger(), 1);
    // in insert already: no second new variant
    combo.setCurrentIndex(0);
    qBLagerSMDEdit(&combo, q->FieldByName(QStringLiteral("SMD")), appendNew);
    EXPECT_EQ(news, 1);
    EXPECT_EQ(q->FieldByName(QStringLiteral("SMD"))->AsInteger(), 0);
}

TEST_F(VariantEditorHandlers, EachHandlerStoresItsValue) {
    q->Append();
    using Store = void (*)(QObject*, TField*, const std::function<void(TDataSet&)>&);
    struct Case {
        const char* what;
        Store store;
        const char* field;
        int index;
        QVariant stored;
    };
    // Index 0 means different things: for RoHS and BWare it is the empty item and stores NULL, for
    // Art it is a real choice and stores 0. An invalid QVariant in the last column stands for
    // NULL.
    const Case cases[] = {
        {"RoHS ja", &qBLagerRoHSEdit, "RoHS", 1, 1},
        {"RoHS empty item", &qBLagerRoHSEdit, "RoHS", 0, QVariant()},
        {"BWare 2. Wahl", &cboBVariBWareChange, "BWare", 2, 2},
        {"BWare empty item", &cboBVariBWareChange, "BWare", 0, QVariant()},
        {"Art Bauteil", &qBLagerArtEdit, "Art", 0, 0},
        {"Art Kleinmaterial", &qBLagerArtEdit, "Art", 2, 2},
    };
    QComboBox combo;
    combo.addItems({QString(), QStringLiteral("a"), QStringLiteral("b")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TField* f = q->FieldByName(QLatin1String(c.field));
        // No case expects 7, so a handler that leaves the field alone fails here instead of
        // passing on the value of the case before.
        f->SetAsInteger(7);
        combo.setCurrentIndex(c.index);
        // The append callback can be null here because the dataset is already in insert state.
        c.store(&combo, f, nullptr);
        if (c.stored.isValid()) EXPECT_EQ(f->AsInteger(), c.stored.toInt());
        else EXPECT_TRUE(f->IsNull());
    }
    // a data-aware combo stores through its own binding: the handler leaves the field
    TDBComboBox bound;
    bound.addItems({QString(), QStringLiteral("a")});
    bound.setCurrentIndex(1);
    TField* rohs = q->FieldByName(QStringLiteral("RoHS"));
    rohs->SetAsInteger(3);
    // A plain combo at index 1 would have stored 1, so the 3 that stays shows that the handler
    // kept out.
    qBLagerRoHSEdit(&bound, rohs, nullptr);
    EXPECT_EQ(rohs->AsInteger(), 3);
}

}  // namespace
