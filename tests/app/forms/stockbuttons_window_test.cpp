// The stock buttons of the parts page in the window the program shows: the main window made
// by the program's wiring on a real database, controls found by name, typed into and
// clicked, and the rows read back from the database.
#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "foundation/uErrMessages.h"
#include "mainwindow_fixture.h"

using namespace vorak;

namespace {

// One part with one variant and one stock row of 10 pieces in box "Box 4".
class StockButtonsWindow : public test::MainWindowTest {
protected:
    void seed() {
        exec({
            "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (10, 1, 'TO-92', 0, 0)",
            "INSERT INTO kiste (ID, Bezeichnung) VALUES (1, 'Box 4')",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV) "
            "VALUES (100, 1, 10, 1, 10, 0)",
        });
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        frm_->show();
        showTab("pgBauteil", "tabBGehause");
    }
    double menge(qint64 row = 100) { return number(QStringLiteral("SELECT Menge FROM bauteilkiste WHERE ID=%1").arg(row)); }
    QList<double> numbers(const QString& sql) {
        QList<double> out;
        for (const QVariant& v : column(sql)) out << v.toDouble();
        return out;
    }
    double value(const QString& sql) { return number(sql); }
    QList<double> journal() { return numbers(QStringLiteral("SELECT PMMenge FROM bauteilbewegung ORDER BY ID")); }
};

TEST_F(StockButtonsWindow, VariantButtonsAndKeysBookTheTypedAmount) {
    start();
    seed();
    auto* edit = control<QLineEdit>("edLagerMani");
    auto* minus = control<QAbstractButton>("btnLagerManiM");
    auto* plus = control<QAbstractButton>("btnLagerManiP");
    ASSERT_TRUE(edit && minus && plus);
    ASSERT_TRUE(minus->isEnabled());
    ASSERT_TRUE(plus->isEnabled());
    enum class Act { Minus, Plus, KeyMinus, KeyPlus };
    struct Case {
        const char* typed;
        Act act;
        double menge;       // the stock row afterwards
        int journalRows;    // rows of the journal afterwards
        double lastChange;  // the newest journal row
    } const cases[] = {
        {"3", Act::Minus, 7, 1, -3},      // the typed amount
        {"", Act::Plus, 8, 2, 1},         // an empty field takes one piece
        {"2", Act::KeyPlus, 10, 3, 2},    // "+" in the field books, inserts nothing
        {"1,5", Act::KeyMinus, 8.5, 4, -1.5},
        {"0", Act::Minus, 8.5, 4, -1.5},  // nothing to book
        {"x7", Act::Minus, 1.5, 5, -7},   // letters are not typed
        {"9", Act::Minus, 0, 6, -1.5},    // more than held: the row goes to 0, the journal the real change
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        switch (c.act) {
            case Act::Minus: QTest::mouseClick(minus, Qt::LeftButton); break;
            case Act::Plus: QTest::mouseClick(plus, Qt::LeftButton); break;
            case Act::KeyMinus: QTest::keyClick(edit, '-'); break;
            case Act::KeyPlus: QTest::keyClick(edit, '+'); break;
        }
        EXPECT_FALSE(edit->text().contains(QLatin1Char('+')) || edit->text().contains(QLatin1Char('-')));
        EXPECT_DOUBLE_EQ(menge(), c.menge);
        const QList<double> j = journal();
        ASSERT_EQ(j.size(), c.journalRows);
        EXPECT_DOUBLE_EQ(j.last(), c.lastChange);
    }
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
    // the row is empty now: "-" waits for stock, the sum and the variant's total follow
    EXPECT_FALSE(minus->isEnabled());
    EXPECT_TRUE(plus->isEnabled());
    EXPECT_EQ(control<QLabel>("lbBLagerSumM")->text(), QStringLiteral("0"));
    TDataSet* vari = dataset("qBVari");
    ASSERT_NE(vari, nullptr);
    EXPECT_DOUBLE_EQ(vari->FieldByName(QStringLiteral("Menge"))->AsFloat(), 0.0);

    // the movements sub-page lists the new rows, newest first
    showTab("pgBauteil", "tabBBeweg");
    TDataSet* bew = dataset("qBBew");
    ASSERT_TRUE(bew && bew->Active());
    EXPECT_EQ(bew->RecordCount(), 6);
    bew->First();
    EXPECT_DOUBLE_EQ(bew->FieldByName(QStringLiteral("PMMenge"))->AsFloat(), -1.5);
}

TEST_F(StockButtonsWindow, InvalidAmountWarnsAndBooksNothing) {
    start();
    seed();
    auto* edit = control<QLineEdit>("edLagerMani");
    ASSERT_NE(edit, nullptr);
    // pasted text passes the filter; what is left is no number
    edit->setText(QStringLiteral("1,2,3"));
    QTest::mouseClick(control<QAbstractButton>("btnLagerManiM"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(menge(), 10.0);
    EXPECT_TRUE(journal().isEmpty());
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_TRUE(dialogs_.messages[0].startsWith(QStringLiteral("Ungültige Menge: ")));
}

TEST_F(StockButtonsWindow, PlusOnANewVariantSavesItAndBooksIntoANewRow) {
    start();
    seed();
    TDataSet* vari = dataset("qBVari");
    ASSERT_NE(vari, nullptr);
    QTest::mouseClick(control<QAbstractButton>("spBNew1"), Qt::LeftButton);
    ASSERT_EQ(vari->State(), TDataSetState::Insert);
    vari->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QStringLiteral("SOT-23"));
    auto* edit = control<QLineEdit>("edLagerMani");
    ASSERT_TRUE(edit->isEnabled());
    QTest::keyClicks(edit, QStringLiteral("4"));
    QTest::mouseClick(control<QAbstractButton>("btnLagerManiP"), Qt::LeftButton);
    EXPECT_EQ(vari->State(), TDataSetState::Browse);
    const qint64 id = qint64(value(QStringLiteral("SELECT ID FROM bauteilvariante WHERE Bezeichnung='SOT-23'")));
    ASSERT_GT(id, 0);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT Menge FROM bauteilkiste WHERE BauteilVariante_ID=%1").arg(id)), 4.0);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT PMMenge FROM bauteilbewegung WHERE BauteilVariante_ID=%1").arg(id)), 4.0);
    EXPECT_DOUBLE_EQ(menge(), 10.0);  // the other variant's row is untouched
}

TEST_F(StockButtonsWindow, StorageSubPageButtonsBookThroughTheStockCheck) {
    start();
    seed();
    showTab("pgBauteil", "tabBKiste");
    TDataSet* kiste = dataset("qBKiste");
    ASSERT_TRUE(kiste && kiste->Active() && !kiste->IsEmpty());
    auto* edit = control<QLineEdit>("edKisteMani");
    auto* minus = control<QAbstractButton>("btnKisteManiM");
    ASSERT_TRUE(edit && minus && minus->isEnabled());
    QTest::keyClicks(edit, QStringLiteral("2"));
    QTest::mouseClick(minus, Qt::LeftButton);
    // the row waits in edit state; nothing is written yet
    EXPECT_EQ(kiste->State(), TDataSetState::Edit);
    EXPECT_DOUBLE_EQ(kiste->FieldByName(QStringLiteral("Menge"))->AsFloat(), 8.0);
    EXPECT_DOUBLE_EQ(menge(), 10.0);
    // the variant sub-page's "+" commits it first, then books its own amount
    showTab("pgBauteil", "tabBGehause");
    EXPECT_DOUBLE_EQ(menge(), 8.0);
    QTest::mouseClick(control<QAbstractButton>("btnLagerManiP"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(menge(), 9.0);
    EXPECT_EQ(journal(), (QList<double>{-2, 1}));
}

TEST_F(StockButtonsWindow, ReadOnlyStartDisablesTheButtonsAndWritesNothing) {
    writeIni("[Programm]\nStartRO=1\n");
    start();
    seed();
    ASSERT_TRUE(frm_->ReadOnlyMode());
    for (const char* n : {"edLagerMani", "btnLagerManiM", "btnLagerManiP"})
        EXPECT_FALSE(control<QWidget>(n)->isEnabled()) << n;
    showTab("pgBauteil", "tabBKiste");
    for (const char* n : {"edKisteMani", "btnKisteManiM", "btnKisteManiP"})
        EXPECT_FALSE(control<QWidget>(n)->isEnabled()) << n;
    // the routines themselves refuse too (the scanner calls them by name)
    for (const char* n : {"btnLagerManiMClick", "btnLagerManiPClick", "btnKisteManiMClick", "btnKisteManiPClick"})
        EXPECT_TRUE(CallHandler(frm_, QLatin1String(n), nullptr)) << n;
    showTab("pgBauteil", "tabBGehause");
    EXPECT_DOUBLE_EQ(menge(), 10.0);
    EXPECT_TRUE(journal().isEmpty());
}

// A right click on the storage sub-page's "+" offers the rows that hold the amount; the
// chosen one gives it to the current row, both journalled with the item's text.
TEST_F(StockButtonsWindow, RightClickOnPlusMovesStockFromAnotherRow) {
    start();
    DB().ExecSQL(QStringLiteral("INSERT INTO kiste (ID, Bezeichnung) VALUES (2, 'Regal 1')"));
    DB().ExecSQL(QStringLiteral("INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV) "
                                "VALUES (101, 1, 10, 2, 1, 0)"));
    seed();
    showTab("pgBauteil", "tabBKiste");
    TDataSet* kiste = dataset("qBKiste");
    ASSERT_TRUE(kiste && kiste->Locate(QStringLiteral("ID"), 101));
    QTest::keyClicks(control<QLineEdit>("edKisteMani"), QStringLiteral("2"));
    QTest::mouseClick(control<QAbstractButton>("btnKisteManiP"), Qt::RightButton);
    auto* pop = control<QMenu>("popKisteMani");
    ASSERT_NE(pop, nullptr);
    ASSERT_EQ(pop->actions().size(), 1);  // the current row is never offered
    EXPECT_EQ(Tag(pop->actions()[0]), 100);
    const QString caption = pop->actions()[0]->text();
    pop->actions()[0]->trigger();
    pop->hide();
    EXPECT_DOUBLE_EQ(menge(100), 8.0);
    EXPECT_DOUBLE_EQ(menge(101), 3.0);
    EXPECT_EQ(journal(), (QList<double>{-2, 2}));
    EXPECT_EQ(numbers(QStringLiteral("SELECT COUNT(*) FROM bauteilbewegung WHERE Grund='%1'").arg(caption)),
              (QList<double>{2}));
    EXPECT_EQ(kiste->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 101);  // back on the current row
}

// The movements sub-page opens on the current variant; its variant choice shows all of
// the part's movements ("*") or another variant's.
TEST_F(StockButtonsWindow, VariantChoiceFiltersTheMovementList) {
    start();
    for (const char* sql : {
             "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (11, 1, 'TO-92 gegurtet', 0, 0)",
             "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV) VALUES (101, 1, 11, 1, 5, 0)",
             "INSERT INTO bauteilbewegung (Bauteil_ID, BauteilVariante_ID, BauteilKiste_ID, PMMenge, Menge) VALUES (1, 10, 100, 1, 10)",
             "INSERT INTO bauteilbewegung (Bauteil_ID, BauteilVariante_ID, BauteilKiste_ID, PMMenge, Menge) VALUES (1, 10, 100, -1, 9)",
             "INSERT INTO bauteilbewegung (Bauteil_ID, BauteilVariante_ID, BauteilKiste_ID, PMMenge, Menge) VALUES (1, 11, 101, 5, 5)",
         })
        DB().ExecSQL(QString::fromLatin1(sql));
    seed();
    TDataSet* vari = dataset("qBVari");
    ASSERT_TRUE(vari && vari->Locate(QStringLiteral("ID"), 10));
    showTab("pgBauteil", "tabBBeweg");
    TDataSet* bew = dataset("qBBew");
    auto* combo = control<QComboBox>("cboBBewegCase");
    ASSERT_TRUE(bew && combo);
    EXPECT_EQ(combo->currentData().toInt(), 10);
    EXPECT_EQ(bew->RecordCount(), 2);
    const struct {
        int variant;  // 0: the "*" entry
        int rows;
    } cases[] = {{0, 3}, {11, 1}, {10, 2}};
    for (const auto& c : cases) {
        combo->setCurrentIndex(c.variant ? combo->findData(c.variant) : 0);
        EXPECT_EQ(bew->RecordCount(), c.rows) << c.variant;
    }
}

TEST_F(StockButtonsWindow, MinusBooksOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    useServer(server);
    start();
    seed();
    QTest::keyClicks(control<QLineEdit>("edLagerMani"), QStringLiteral("3"));
    QTest::mouseClick(control<QAbstractButton>("btnLagerManiM"), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(menge(), 7.0);
    EXPECT_EQ(journal(), (QList<double>{-3}));
}

}  // namespace
