// The combo fillers: the items they put in, the document they select, and that filling
// fires no change signal.
#include <QComboBox>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "../bauteil_fixture.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "parts/forms/listfillers_form.h"

using namespace vorak;

namespace {

// The directory is declared before the connection, so the connection is destroyed first, while the
// database copy it uses still exists.
class ListFillersForm : public ::testing::Test {
protected:
    void SetUp() override {
        test::OpenPartsSchemaCopy(conn, dir);
        // Document 3 is archived and must not be offered. That leaves two documents, which with
        // the empty item make the three entries expected below.
        for (const char* sql : {"INSERT INTO doku (ID, Bezeichnung) VALUES (1, 'Schaltplan')",
                                "INSERT INTO doku (ID, Bezeichnung) VALUES (2, 'Anleitung')",
                                "INSERT INTO doku (ID, Bezeichnung, Archiv) VALUES (3, 'Alt', 1)",
                                "INSERT INTO projekt (ID, Bezeichnung) VALUES (5, 'P5')"})
            conn.ExecSQL(QString::fromLatin1(sql));
    }
    // The document rows of project 5 as the projects page shows them.
    std::unique_ptr<TZReadOnlyQuery> rows(const char* dokuId) {
        // Clearing the table first leaves at most one row per call. A null pointer inserts
        // nothing, so the query is empty, whereas the text "NULL" goes unquoted into the statement
        // and stores a row without a document.
        conn.ExecSQL(QStringLiteral("DELETE FROM projektdoku"));
        if (dokuId)
            conn.ExecSQL(QStringLiteral("INSERT INTO projektdoku (ID, Projekt_ID, Doku_ID, Bezeichnung) VALUES (1, 5, %1, 'D')").arg(QLatin1String(dokuId)));
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
        q->SQL().SetText(QStringLiteral("SELECT * FROM projektdoku WHERE Projekt_ID = 5"));
        q->Open();
        return q;
    }
    test::TempDir dir;
    TZConnection conn{QStringLiteral("listfillers_form_test")};
};

TEST_F(ListFillersForm, FillcboDokuSelectsTheRowsDocumentQuietly) {
    QComboBox combo;
    combo.addItem(QStringLiteral("stale"));
    // The spy is created after the stale item is added, since the first item of an empty combo
    // already moves the current index from -1 to 0 and would be counted.
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
    struct Case {
        const char* dokuId;
        QString selected;
    };
    // An existing document is selected by name. The archived one, a row without a document and an
    // empty query all end on the empty item.
    for (const Case& c : {Case{"1", "Schaltplan"}, Case{"3", ""}, Case{"NULL", ""}, Case{nullptr, ""}}) {
        SCOPED_TRACE(c.dokuId ? c.dokuId : "no row");
        auto q = rows(c.dokuId);
        FillcboDoku(&combo, conn, q.get());
        ASSERT_EQ(combo.count(), 3);
        EXPECT_EQ(combo.itemText(0), QString());
        // Anleitung comes before Schaltplan although its ID is higher, so the items follow the
        // name and not the ID.
        EXPECT_EQ(combo.itemText(1), QStringLiteral("Anleitung"));
        EXPECT_EQ(combo.itemData(1).toLongLong(), 2);
        EXPECT_EQ(combo.currentText(), c.selected);
    }
    // The count covers all four fills, including the step from Schaltplan back to the empty item,
    // where the selection really changed.
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ListFillersForm, FillcboTypLibPutsAnEmptyItemFirst) {
    conn.ExecSQL(QStringLiteral("INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')"));
    conn.ExecSQL(QStringLiteral("INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')"));
    // The expected item is this variant's Library value, not the name of the variant or of its
    // part.
    conn.ExecSQL(QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Library) VALUES (10, 1, 'V', 'Device')"));
    QComboBox combo;
    combo.addItems({QStringLiteral("old"), QStringLiteral("older")});
    FillcboTypLib(&combo, conn);
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), QString());
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Device"));
}

// A refill replaces the old items: the empty item, then each position with its ID.
TEST_F(ListFillersForm, FillcboHistPPosReplacesTheItems) {
    conn.ExecSQL(QStringLiteral("INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Symbol) VALUES (51, 5, 'R1', 'R')"));
    QComboBox combo;
    // The old item carries data 99, so a leftover would show in the count as well as in the data.
    combo.addItem(QStringLiteral("alt"), qint64(99));
    FillcboHistPPos(5, &combo, conn);
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.itemText(0), QString());
    // Zero stands for no position, so a caller can read the data of the empty item without a
    // special case.
    EXPECT_EQ(combo.itemData(0).toLongLong(), 0);
    // The text joins Bezeichnung and Symbol with a slash, and the position's ID 51 travels in the
    // item data.
    EXPECT_EQ(combo.itemText(1), QStringLiteral("R1 / R"));
    EXPECT_EQ(combo.itemData(1).toLongLong(), 51);
}

}  // namespace
