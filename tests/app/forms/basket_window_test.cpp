// The distributor basket files from the orders page's Import/Export menu in the window the
// program shows: the export into "Warenkorb.csv" with the lines marked as ordered, and the
// import with the options dialog answered through its seam; rows read back.
#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <gtest/gtest.h>

#include "exchange/forms/basket_form.h"
#include "mainwindow_fixture.h"
#include "orders/forms/fStatus.h"
#include "orders/forms/pagebestell.h"

using namespace vorak;

namespace {

// Fixture for the basket tests. Each test runs start, seed and open in this order, queues the
// dialog answers and then picks a menu item, since the dialogs are answered while the item runs.
// Results are checked in the written file and in the rows of the database.
class BasketWindow : public test::MainWindowTest {
protected:
    void seed() {
        exec({"DELETE FROM bestellen", "INSERT INTO adr (ID, Bezeichnung, Lieferant) VALUES (3, 'Reichelt', 1), (8, 'Bauer', 1)",
              "INSERT INTO bestellen (ID, Bezeichnung, Status, Archiv, Menge, Lief1_Adr_ID, Lief1_BestellNr, Lief1_MengeVPE, "
              "Lief2_Adr_ID, Lief2_BestellNr, Lief2_MengeVPE, UseLief12) VALUES "
              "(1, 'R 10k', 0, 0, 10, 3, '123-456', 10, 8, 'b-1', 1, NULL), "
              "(2, 'R 22k', 0, 0, 5, 8, 'b-2', 5, 3, 'RE-2', 2, 2), "
              "(3, 'C 1u', 0, 0, 5, 8, 'c-9', 2, NULL, NULL, NULL, 1)"});
    }
    // Applying the filter loads the order lines, so changes made by SQL have to be done before
    // this call.
    void open() {
        frm_->show();
        showTab("pgMain", "tabBestell");
        ASSERT_TRUE(CallHandler(frm_, QStringLiteral("spBestelltFilterSQLClick"), nullptr));
    }
    void choose(const char* item) {
        auto* pop = control<QMenu>("popOExp");
        ASSERT_NE(pop, nullptr);
        auto* a = control<QAction>(item);
        ASSERT_TRUE(pop->actions().contains(a));
        // The menu is not really opened, so the signal is sent by hand to let anything prepared on
        // opening happen before the item runs.
        emit pop->aboutToShow();
        a->trigger();
        QCoreApplication::processEvents();
    }
    // Reads the database and not the dataset of the page, so it shows what was really saved.
    QStringList rows(const char* sql) {
        QStringList out;
        for (const QVariant& v : column(QString::fromUtf8(sql))) out << v.toString();
        return out;
    }
};

TEST_F(BasketWindow, ExportWritesTheBasketAndMarksTheLinesOrdered) {
    start();
    seed();
    open();
    const QString file = dir_.file(QStringLiteral("Warenkorb.csv"));
    dialogs_.saveAnswers.push_back(file);
    dialogs_.yesAnswers = {true};  // mark them as ordered
    ASSERT_NO_FATAL_FAILURE(choose("mnExpReichelt"));
    EXPECT_EQ(test::readFileBytes(file), QByteArray("\xEF\xBB\xBF" "123-456;10\nRE-2;2\n"));
    EXPECT_EQ(dialogs_.questions, QStringList{QStringLiteral("Sollen die Artikel als Bestellt markiert werden?")});
    EXPECT_EQ(rows("SELECT Status FROM bestellen ORDER BY ID"), (QStringList{"1", "1", "0"}));
    EXPECT_EQ(rows("SELECT UseLief12 FROM bestellen ORDER BY ID"), (QStringList{"1", "2", "1"}));
}

TEST_F(BasketWindow, ReadOnlyModeWritesTheFileAndChangesNoLine) {
    start();
    seed();
    open();
    frm_->ToggleReadOnly();
    ASSERT_TRUE(frm_->ReadOnlyMode());
    const QString file = dir_.file(QStringLiteral("Warenkorb.csv"));
    dialogs_.saveAnswers.push_back(file);
    ASSERT_NO_FATAL_FAILURE(choose("mnExpReichelt"));
    EXPECT_TRUE(QFile::exists(file));
    // In read-only mode the question about marking the lines isn't even asked, while the file is
    // still written.
    EXPECT_TRUE(dialogs_.questions.isEmpty());
    EXPECT_EQ(rows("SELECT Status FROM bestellen ORDER BY ID"), (QStringList{"0", "0", "0"}));
}

TEST_F(BasketWindow, ExportStopsAtAnIncompleteLineWhenAsked) {
    start();
    seed();
    exec(QStringLiteral("UPDATE bestellen SET Lief1_BestellNr='' WHERE ID=1"));
    open();
    const QString file = dir_.file(QStringLiteral("Warenkorb.csv"));
    dialogs_.saveAnswers.push_back(file);
    dialogs_.yesAnswers = {true};  // stop
    ASSERT_NO_FATAL_FAILURE(choose("mnExpReichelt"));
    EXPECT_FALSE(QFile::exists(file));
    // The dataset is left on the line that stopped the export, so the user sees which one to
    // complete.
    EXPECT_EQ(dataset("qBestell")->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 1);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM bestellen WHERE Status=1"), QStringList{"0"});
}

TEST_F(BasketWindow, ImportBooksTheLinesToTheSupplierChosenFirstInTheList) {
    start();
    seed();
    open();
    ASSERT_TRUE(dataset("qBestell")->Locate(QStringLiteral("ID"), 1));
    QCoreApplication::processEvents();
    auto* adr1 = control<QComboBox>("cboBestellAdr1");
    ASSERT_GT(adr1->count(), 1);
    const QString file = dir_.file(QStringLiteral("Warenkorb.csv"));
    {
        // The inner block closes the file, so its content is on disk before the import reads it.
        // The two lines end differently, one with CR LF and one with LF alone.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xEF\xBB\xBF" "NEU-1;3\r\nX;1\n");
    }
    dialogs_.openAnswers.push_back(file);
    QString first;
    qint64 firstId = 0;
    // The seam replaces running the dialog. Its function refers to local variables of this test,
    // so it has to be cleared right after the import.
    BasketStatusExecSeam() = [&](TfrmStatus& d) {
        // With an empty list the dialog is rejected and firstId stays 0, which the assertion after
        // the import reports.
        if (d.cboAdrLief->count() == 0) return int(QDialog::Rejected);
        // Index 0 is a valid choice and must not be taken for no choice.
        d.cboAdrLief->setCurrentIndex(0);
        first = d.cboAdrLief->itemText(0);
        firstId = d.cboAdrLief->itemData(0).toLongLong();
        if (QAbstractButton* b = d.rGrpItems->button(2)) b->setChecked(true);  // "bestellt"
        return int(QDialog::Accepted);
    };
    ASSERT_NO_FATAL_FAILURE(choose("mnImpBest"));
    BasketStatusExecSeam() = {};
    ASSERT_GT(firstId, 0) << first.toStdString();
    EXPECT_NE(firstId, 3);  // not the distributor the import would fall back to
    EXPECT_EQ(rows("SELECT Lief1_Adr_ID FROM bestellen WHERE Lief1_BestellNr='NEU-1'"), QStringList{QString::number(firstId)});
    EXPECT_EQ(rows("SELECT Status FROM bestellen WHERE Lief1_BestellNr='NEU-1'"), QStringList{"1"});
    // Three seeded lines and NEU-1 make four, so the line with X adds no row.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM bestellen"), QStringList{"4"});
}

}  // namespace
