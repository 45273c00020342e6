// The basket import's status dialog and the order form print dialog, offscreen: what they
// enable and what they hand back after OK.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "../../database/schema_testdb.h"
#include "orders/forms/fBestellDruck.h"
#include "orders/forms/fStatus.h"
#include "ui/forms/components.h"
#include "ui/mainhost.h"

using namespace vorak;

namespace {

// Both dialogs are operated like a user would, with clicks, selections and typed text, and then
// read through Result(). The status dialog needs no database, so its test fills the supplier list
// itself. The print dialog loads its suppliers and order numbers from the connection, for which
// the OrderForm fixture builds a small SQLite file for each test. In both, the OK button is a live
// rule that changes with the input.
TEST(ImportStatus, OkNeedsAnItemAndEditsFollowTheirBoxes) {
    TfrmStatus f;
    EXPECT_EQ(f.windowTitle(), "Status");
    EXPECT_EQ(TopDialog(), &f);
    EXPECT_FALSE(f.btnOK->isEnabled());
    EXPECT_FALSE(f.chkArchiv->isEnabled());
    EXPECT_FALSE(f.edAuftragF->isEnabled());
    QTest::mouseClick(f.findChild<QRadioButton*>("rGrp_0"), Qt::LeftButton);
    EXPECT_TRUE(f.btnOK->isEnabled()) << "\"Nicht ändern\" is a choice";
    f.chkAuftragF->setChecked(true);
    EXPECT_TRUE(f.edAuftragF->isEnabled());
    f.edAuftragF->setText(QStringLiteral("PO-9"));
    f.chkAuftragF->setChecked(false);
    EXPECT_FALSE(f.edAuftragF->isEnabled());
    EXPECT_EQ(f.edAuftragF->text(), "PO-9");
    f.chkAendArchiv->setChecked(true);
    EXPECT_TRUE(f.chkArchiv->isEnabled());
    // The ID is stored as item data next to the text, and the result reports both: index 1 comes
    // back with ID 8.
    f.cboAdrLief->addItem(QStringLiteral("Reichelt"), qlonglong(3));
    f.cboAdrLief->addItem(QStringLiteral("Bauer"), qlonglong(8));
    f.cboAdrLief->setCurrentIndex(1);
    QTest::mouseClick(f.findChild<QRadioButton*>("rGrp_3"), Qt::LeftButton);
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
    const StatusImportResult r = f.Result();
    EXPECT_EQ(r.modalResult, 1);
    EXPECT_EQ(r.rGrpIndex, 3);
    EXPECT_TRUE(r.aendArchiv);
    EXPECT_EQ(r.adrLiefIndex, 1);
    EXPECT_EQ(r.adrLiefId, 8);
    // The text is returned although its box was unticked again; the flag in the result says
    // whether it applies.
    EXPECT_EQ(r.auftragFText, "PO-9");
}

// Gives each test a fresh database with the same addresses and order lines.
class OrderForm : public ::testing::Test {
protected:
    void SetUp() override {
        db = test::ScratchDb::sqlite(dir.file("form.sq3"));
        test::createTables(*db, {"adr", "bestellen"});
        // Suppliers 7 and 3 have open, unarchived lines. Supplier 9 has just an archived line and
        // supplier 11 just one in state 1, so neither may be offered. Supplier 7 has two lines but
        // should appear once.
        for (const char* sql : {"INSERT INTO adr (ID, Bezeichnung) VALUES (3, 'Bauer'), (7, 'Anker'), (9, 'Zeta'), (11, 'Xaver')",
                                "INSERT INTO bestellen (ID, Status, Archiv, Lief1_Adr_ID, Lief1_MengeVPE, Lief1_BestellNr, Auftrag) "
                                "VALUES (1, 0, 0, 7, 2, 'x', 'A/1'), (2, 0, 0, 7, 1, 'y', 'A/2'), (3, 0, 0, 3, 1, 'z', 'B/1'), "
                                "(4, 0, 1, 9, 1, 'a', 'Z'), (5, 1, 0, 11, 1, 'b', 'X')"})
            ASSERT_TRUE(db->exec(QString::fromUtf8(sql)));
    }
    // Declared before db, so it is destroyed after it: the database is closed before its directory
    // goes away.
    test::TempDir dir;
    std::unique_ptr<test::ScratchDb> db;
};

TEST_F(OrderForm, SuppliersOrderNumbersAndTheDate) {
    // The dialog reads dates by the default locale, which holds for the whole process, so the test
    // puts the C locale back at its end.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TfrmBestellDruck f(nullptr, *db->conn);
    EXPECT_EQ(f.windowTitle(), "Bestellschein drucken");
    ASSERT_EQ(f.cboLief->count(), 2);
    // The list is sorted by name: Anker has ID 7 but comes before Bauer with ID 3.
    EXPECT_EQ(f.cboLief->itemText(0), "Anker");
    EXPECT_EQ(f.cboLief->itemData(1).toLongLong(), 3);
    EXPECT_EQ(f.cboLief->currentIndex(), -1);
    EXPECT_FALSE(f.btnOK->isEnabled());
    EXPECT_FALSE(f.cboAuftrag->isEnabled());
    f.cboLief->setCurrentIndex(0);
    QStringList numbers;
    for (int i = 0; i < f.cboAuftrag->count(); ++i) numbers << f.cboAuftrag->itemText(i);
    EXPECT_EQ(numbers.mid(0, 1), QStringList{"*"});
    // The "*" entry has to come first, but the order of the numbers behind it is left open, so
    // they are sorted before the comparison.
    numbers.removeFirst();
    numbers.sort();
    EXPECT_EQ(numbers, QStringList({"A/1", "A/2"}));
    EXPECT_TRUE(f.btnOK->isEnabled());
    // Moves away from "*" first, otherwise the reset checked below could not be seen.
    f.cboAuftrag->setCurrentIndex(2);
    f.cboLief->setCurrentIndex(1);
    EXPECT_EQ(f.cboAuftrag->currentText(), "*") << "a supplier change resets the order number";

    f.chkSetTermin->setChecked(true);
    const struct {
        const char* text;
        bool ok;
        QDate date;
    } cases[] = {{"15. März 2025", true, QDate(2025, 3, 15)}, {"15.03.2025", true, QDate(2025, 3, 15)}, {"", true, QDate()},
                 {"morgen", false, QDate()}};
    for (const auto& c : cases) {
        f.edDateTermin->edit()->clear();
        // as typed or pasted (the key simulation knows no umlauts)
        f.edDateTermin->edit()->insert(QString::fromUtf8(c.text));
        EXPECT_EQ(f.btnOK->isEnabled(), c.ok) << c.text;
        // An empty field and a wrong word both give 0.0, but the empty one leaves OK enabled.
        // Result() can be read while the dialog is still open, so the loop needs one dialog for
        // all rows.
        const double expected = c.date.isValid() ? DateTimeToDayNumber(QDateTime(c.date, QTime(0, 0))) : 0.0;
        EXPECT_DOUBLE_EQ(f.Result().date, expected) << c.text;
    }
    f.edDateTermin->edit()->setText(QStringLiteral("15.03.2025"));
    QTest::mouseClick(f.btnOK, Qt::LeftButton);
    const BestellDruckResult r = f.Result();
    EXPECT_EQ(r.modalResult, 1);
    EXPECT_EQ(r.supplierId, 3);
    // Entry 0 is "*", which the supplier change selected again.
    EXPECT_EQ(r.auftragIndex, 0);
    EXPECT_TRUE(r.setTermin);
    EXPECT_EQ(r.dateText, "15.03.2025");
    QLocale::setDefault(QLocale::c());
}

// With no lines left, the list falls back to the address table and offers its four rows, including
// the two suppliers left out before.
TEST_F(OrderForm, EveryAddressWhenNoOpenLineNamesOne) {
    ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM bestellen")));
    TfrmBestellDruck f(nullptr, *db->conn);
    EXPECT_EQ(f.cboLief->count(), 4);
}

}  // namespace
