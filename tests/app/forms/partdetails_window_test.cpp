// The detail panels of the parts page's sub-pages in the window the program shows: the
// supplier offers' record buttons, the memos of part, variant, stock row and offer, the stock
// row's copy and the jump buttons beside the references.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "database/connection.h"
#include "mainwindow_fixture.h"
#include "ui/components.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

// Part BC547 (1) with variant BC547B (10, package TO-92 8, manufacturer NXP 2), its stock row
// 70 in box "Regal A" (5), its offer 50 of NXP, an order line 80 and a movement 90.
class PartDetailsWindow : public test::MainWindowTest {
protected:
    // Fills the database with fixed IDs that the tests name directly. Rows are inserted before
    // those that refer to them, and box 5, package 8, variant 10, offer 50, stock row 70 and order
    // 80 differ, so a check cannot pass with a key from the wrong one of these tables. It uses
    // wiring_ and frm_, so start() has to come first.
    void seed() {
        exec({
            "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
            "INSERT INTO gehause (ID, Bezeichnung, SMD, Status) VALUES (8, 'TO-92', 0, 0)",
            "INSERT INTO adr (ID, Bezeichnung, Gesperrt, Lieferant, Hersteller) VALUES (1, 'Conrad', 0, 1, 1)",
            "INSERT INTO adr (ID, Bezeichnung, Gesperrt, Lieferant, Hersteller) VALUES (2, 'NXP', 0, 1, 1)",
            "INSERT INTO kiste (ID, Bezeichnung, Status) VALUES (5, 'Regal A', 0)",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Gehause_ID, Adr_ID, Bezeichnung, Art, Status, SMD) "
            "VALUES (10, 1, 8, 2, 'BC547B', 0, 0, 0)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV, Status, Lagernr) "
            "VALUES (70, 1, 10, 5, 3, 0, 0, 'A1')",
            "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPMenge, VPEMenge) "
            "VALUES (50, 1, 10, 2, '123-456', 1, 1)",
            "INSERT INTO bestellen (ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Menge, Status, Archiv) "
            "VALUES (80, 1, 10, 'BC547', 5, 0, 0)",
            "INSERT INTO bauteilbewegung (ID, Bauteil_ID, BauteilVariante_ID, BauteilKiste_ID, PMMenge, Menge) "
            "VALUES (90, 1, 10, 70, 3, 3)",
        });
        wiring_->OpenDataset(QStringLiteral("qGehause"));
        for (const char* d : {"qAdr", "qKiste"}) {
            // These datasets may already be open from before the rows existed; an open one is read
            // again, a closed one is opened.
            TDataSet* ds = dataset(d);
            if (ds && ds->Active()) ds->Refresh();
            else wiring_->OpenDataset(QLatin1String(d));
        }
        // The type list is only refreshed if something has opened it; it is not opened here.
        if (TDataSet* types = dataset("qTyp"); types && types->Active()) types->Refresh();
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        // Qt gives the keyboard focus only to visible widgets, and several tests set the focus
        // before sending keys.
        frm_->show();
        showTab("pgBauteil", "tabBGehause");
    }
    // A missing control counts as disabled. Expecting false therefore says something only for a
    // name that is also expected to be enabled elsewhere, as the offer test does with its buttons.
    bool enabled(const char* name) {
        auto* w = control<QWidget>(name);
        return w && w->isEnabled();
    }
    // Gives the active sheet's name, or an empty text when the page control or its active page is
    // missing, which equals none of the expected names.
    QString active(const char* pageControl) {
        auto* pg = FindComponentAs<TPageControl>(frm_, QLatin1String(pageControl));
        return pg && pg->ActivePage() ? pg->ActivePage()->objectName() : QString();
    }
    // Gives 0 for a missing, closed or empty dataset. The seeded IDs start at 1, so 0 cannot be
    // mistaken for a record.
    qint64 currentId(const char* ds) {
        TDataSet* d = dataset(ds);
        return d && d->Active() && !d->IsEmpty() ? d->FieldByName(QStringLiteral("ID"))->AsLargeInt() : 0;
    }
};

TEST_F(PartDetailsWindow, OfferIsMadeCopiedSavedCancelledAndDeletedWithItsButtons) {
    start();
    seed();
    showTab("pgBauteil", "tabBLief");
    // isVisibleTo asks whether the button would show whenever the window does, so a hidden parent
    // page between them makes it false.
    ASSERT_TRUE(control<QWidget>("spBNew2")->isVisibleTo(frm_));
    EXPECT_TRUE(enabled("spBNew2") && enabled("spBCopy2") && enabled("spBDelete2"));
    EXPECT_FALSE(enabled("spBSave2") || enabled("spBAbort2"));
    // Each row reads as "Adr_ID|BestellNr", so "1|C-77" is an offer of Conrad. Ordering by ID puts
    // the newest offer last.
    const QString offers = QStringLiteral("SELECT Adr_ID, BestellNr FROM bauteiladr WHERE BauteilVariante_ID=10 ORDER BY ID");

    click("spBNew2");
    EXPECT_TRUE(enabled("spBSave2") && enabled("spBAbort2"));
    auto* adr = control<QComboBox>("cboAdr");
    ASSERT_TRUE(adr);
    // The combo box may hold the ID as int or as qlonglong, so both forms are looked up. findData
    // gives -1 when neither matches, which the next check catches.
    const int conrad = adr->findData(1) >= 0 ? adr->findData(1) : adr->findData(qlonglong(1));
    ASSERT_GE(conrad, 0);
    adr->setCurrentIndex(conrad);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test sends the signal itself.
    emit adr->activated(conrad);
    type("dbedLiefBestNr", QStringLiteral("C-77"));
    click("spBSave2");
    EXPECT_EQ(table(offers), (QStringList{"2|123-456", "1|C-77"}));
    EXPECT_FALSE(enabled("spBSave2"));

    // Copying only prepares a new record and saving stores it. The offer just saved is still the
    // current one, so the copy is a second "1|C-77".
    click("spBCopy2");
    click("spBSave2");
    EXPECT_EQ(table(offers), (QStringList{"2|123-456", "1|C-77", "1|C-77"}));

    click("spBNew2");
    type("dbedLiefBestNr", QStringLiteral("verworfen"));
    click("spBAbort2");
    // Still three offers: the abort discarded the new record together with its typed number.
    EXPECT_EQ(table(offers).size(), 3);
    EXPECT_FALSE(enabled("spBAbort2"));

    // The copy looks the same as its source in both queried columns, so only the highest ID
    // singles it out for deletion.
    const qint64 copy = value(QStringLiteral("SELECT MAX(ID) FROM bauteiladr")).toLongLong();
    ASSERT_TRUE(dataset("qBAdr")->Locate(QStringLiteral("ID"), qlonglong(copy)));
    click("spBDelete2");
    EXPECT_EQ(table(offers), (QStringList{"2|123-456", "1|C-77"}));

    // read-only mode: no offer is made, copied, saved or deleted; editable again, they are offered
    frm_->ToggleReadOnly();
    EXPECT_FALSE(enabled("spBNew2") || enabled("spBCopy2") || enabled("spBDelete2") || enabled("spBSave2"));
    frm_->ToggleReadOnly();
    EXPECT_TRUE(enabled("spBNew2") && enabled("spBCopy2") && enabled("spBDelete2"));
}

TEST_F(PartDetailsWindow, RemarksTypedIntoTheMemosKeepTheirLineBreaks) {
    start();
    seed();
    struct Case {
        const char* sheet;
        const char* memo;
        const char* save;
        const char* sql;
    };
    // Each row ties a memo to the save button of its own sheet and to the seeded record it edits.
    // Every memo is saved before the loop moves on, so no edit is left open when the sheet
    // changes.
    const Case cases[] = {
        {"tabBBauteil", "DBMemoBauteil", "spBSave", "SELECT Beschreibung FROM bauteil WHERE ID=1"},
        {"tabBGehause", "DBMemoBLager", "spBSave1", "SELECT Bemerkung FROM bauteilvariante WHERE ID=10"},
        {"tabBKiste", "DBMemoBKiste", "spBKSave", "SELECT Bemerkung FROM bauteilkiste WHERE ID=70"},
        {"tabBLief", "DBMemoBLief", "spBSave2", "SELECT Bemerkung FROM bauteiladr WHERE ID=50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memo);
        showTab("pgBauteil", c.sheet);
        auto* memo = control<QPlainTextEdit>(c.memo);
        ASSERT_TRUE(memo && memo->isVisibleTo(frm_));
        // The text arrives as key presses, so the memo itself must take the Return key; if it went
        // elsewhere, the line break would be missing from the stored text.
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("erste Zeile"));
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, QStringLiteral("zweite Zeile"));
        click(c.save);
        // The stored text may break its lines with CR LF or with LF; both are brought to LF so
        // that only the break itself is compared.
        EXPECT_EQ(value(QLatin1String(c.sql)).toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                  QStringLiteral("erste Zeile\nzweite Zeile"));
    }
}

TEST_F(PartDetailsWindow, StockRowIsCopied) {
    start();
    seed();
    showTab("pgBauteil", "tabBKiste");
    ASSERT_TRUE(control<QWidget>("spBKCopy")->isVisibleTo(frm_));
    ASSERT_TRUE(enabled("spBKCopy"));
    click("spBKCopy");
    click("spBKSave");
    // Both rows read "5|A1", so the copy took over the box and the storage number of row 70.
    EXPECT_EQ(table(QStringLiteral("SELECT Kiste_ID, Lagernr FROM bauteilkiste WHERE BauteilVariante_ID=10 ORDER BY ID")),
              (QStringList{"5|A1", "5|A1"}));
    // the grid names the box, hides the keys and titles its columns in German
    TDataSet* rows = dataset("qBKiste");
    ASSERT_TRUE(rows && rows->Active());
    // The field holds the key 5, but its display text is the name of the box.
    EXPECT_EQ(rows->FieldByName(QStringLiteral("Kiste_ID"))->DisplayText(), QStringLiteral("Regal A"));
    EXPECT_FALSE(rows->FieldByName(QStringLiteral("ID"))->Visible());
    EXPECT_EQ(rows->FieldByName(QStringLiteral("MengeMin"))->DisplayLabel(), QStringLiteral("Mindestmenge"));
}

TEST_F(PartDetailsWindow, JumpButtonsLandOnTheirRecord) {
    start();
    seed();
    // pageControl tells how far a jump goes: pgMain for another main page, pgBauteil for another
    // sheet of the parts page. dataset and id name the record that must then be current, so
    // changing the page alone is not enough.
    struct Case {
        const char* sheet;
        const char* button;
        const char* pageControl;
        const char* target;
        const char* dataset;
        qint64 id;
    };
    const Case cases[] = {
        {"tabBGehause", "spGotoCase", "pgMain", "tabCase", "qGehause", 8},
        {"tabBGehause", "spGotoAdrLG", "pgMain", "tabAdr", "qAdr", 2},
        {"tabBLief", "spGotoAdr", "pgMain", "tabAdr", "qAdr", 2},
        {"tabBLief", "spGotoLager", "pgBauteil", "tabBGehause", "qBVari", 10},
        {"tabBKiste", "spGotoKiste", "pgMain", "tabKiste", "qKiste", 5},
        {"tabBKiste", "spGotoKisteLager", "pgBauteil", "tabBGehause", "qBVari", 10},
        {"tabBBestell", "spGotoBestell", "pgMain", "tabBestell", "qBestell", 80},
        {"tabBBeweg", "spGotoLager4", "pgBauteil", "tabBGehause", "qBVari", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // An earlier jump may have left the parts page, so each case first returns to it and then
        // opens its own sheet.
        showTab("pgMain", "tabBauteil");
        showTab("pgBauteil", c.sheet);
        auto* b = control<QAbstractButton>(c.button);
        ASSERT_TRUE(b && b->isVisibleTo(frm_));
        ASSERT_TRUE(b->isEnabled());
        click(c.button);
        EXPECT_EQ(active(c.pageControl), QLatin1String(c.target));
        // For the address buttons this means NXP (2), although Conrad (1) is in the same table.
        EXPECT_EQ(currentId(c.dataset), c.id);
    }
}

}  // namespace

namespace {

TEST_F(PartDetailsWindow, UseListsOpenAtTheirFirstColumnWithGermanTitles) {
    start();
    seed();
    struct Case {
        const char* sheet;
        const char* grid;
        const char* dataset;
        const char* hiddenKey;
        const char* column;
        const char* title;
    };
    // The titles are checked on the fields and need no rows: seed() adds no project, yet qBProjekt
    // must still name its column "Projekt".
    const Case cases[] = {
        {"tabBBestell", "grdBBestell", "qBBestell", "ID", "Menge", "Menge"},
        {"tabBProjekt", "grdBProjekt", "qBProjekt", "IDGUID", "Projekt_ID", "Projekt"},
        {"tabBBeweg", "grdBBew", "qBBew", "BauteilKiste_ID", "PMMenge", "+/- Menge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid);
        showTab("pgBauteil", c.sheet);
        auto* grid = control<QAbstractItemView>(c.grid);
        ASSERT_TRUE(grid && grid->isVisibleTo(frm_));
        // Lets pending layout and scrolling finish, so that the position read next is the one the
        // user would see.
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
        TDataSet* ds = dataset(c.dataset);
        ASSERT_TRUE(ds && ds->Active());
        EXPECT_FALSE(ds->FieldByName(QLatin1String(c.hiddenKey))->Visible());
        EXPECT_EQ(ds->FieldByName(QLatin1String(c.column))->DisplayLabel(), QString::fromUtf8(c.title));
    }
}

}  // namespace

namespace {

// BC547B (10) and BC547C (11) form a related group; BC547C lies in box 5 (row 71).
TEST_F(PartDetailsWindow, RowsOfARelatedVariantAreNotBookedButLeadToTheirVariant) {
    start();
    // The group is inserted before seed() opens the datasets; the update that refers to it has to
    // wait until seed() has created variant 10.
    exec({"INSERT INTO bauteilverwandt (ID, Bezeichnung) VALUES (3, 'BC547')"});
    seed();
    exec({"UPDATE bauteilvariante SET BauteilVerwandt_ID=3 WHERE ID=10",
          "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status, SMD, BauteilVerwandt_ID) "
          "VALUES (11, 1, 'BC547C', 0, 0, 0, 3)",
          "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV, Status) "
          "VALUES (71, 1, 11, 5, 4, 0, 0)"});
    // seed() opened the variants before BC547C and the group link existed, so they are read again,
    // and BC547B is then made current on purpose.
    dataset("qBVari")->Refresh();
    ASSERT_TRUE(dataset("qBVari")->Locate(QStringLiteral("ID"), qlonglong(10)));
    QCoreApplication::processEvents();

    // "+" with the related variant's place chosen in the side grid books nothing and says why
    TDataSet* side = dataset("qLagerBVar");
    ASSERT_TRUE(side && side->Active());
    side->Refresh();
    // Row 71 belongs to variant 11 while variant 10 is current, which is the combination that must
    // not be booked.
    ASSERT_TRUE(side->Locate(QStringLiteral("ID"), qlonglong(71)));
    type("edLagerMani", QStringLiteral("2"));
    dialogs_.messages.clear();
    click("btnLagerManiP");
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_TRUE(dialogs_.messages[0].startsWith(QStringLiteral("Nichts gebucht")));
    // Adding 2 would have turned 3 into 5 or 4 into 6. Both stocks stay as they were, and the only
    // movement is the one from seed().
    EXPECT_EQ(table(QStringLiteral("SELECT ID, Menge FROM bauteilkiste ORDER BY ID")), (QStringList{"70|3", "71|4"}));
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM bauteilbewegung")), 1);

    // on the stock list a double click on that row shows its variant; one on an own row stays
    showTab("pgBauteil", "tabBKiste");
    TDataSet* rows = dataset("qBKiste");
    auto* grid = control<QAbstractItemView>("grdBKiste");
    ASSERT_TRUE(rows && grid);
    // Row 70 belongs to the current variant 10, so the double click leaves variant and sheet
    // alone. Row 71 belongs to 11, so the variant changes and its sheet opens. Row 70 must come
    // first, because the second case moves away from variant 10.
    for (const auto& [row, variant, sheet] :
         {std::tuple<qint64, qint64, const char*>{70, 10, "tabBKiste"}, {71, 11, "tabBGehause"}}) {
        SCOPED_TRACE(row);
        showTab("pgBauteil", "tabBKiste");
        ASSERT_TRUE(rows->Locate(QStringLiteral("ID"), qlonglong(row)));
        QCoreApplication::processEvents();
        // RecNo counts from 1 and the model's rows from 0, so the second record is row 1.
        const QModelIndex cell = grid->model()->index(rows->RecNo() - 1, 0);
        emit grid->doubleClicked(cell);
        QCoreApplication::processEvents();
        EXPECT_EQ(currentId("qBVari"), variant);
        EXPECT_EQ(active("pgBauteil"), QLatin1String(sheet));
    }
}

}  // namespace

namespace {

// Ctrl+G copies and Ctrl+D deletes the offer of "Lieferanten"; Ctrl+G copies the stock row of
// "Kiste/Lager" (the keys reach the sub-page's buttons).
TEST_F(PartDetailsWindow, CtrlKeysReachTheOfferAndStockRowButtons) {
    start();
    seed();
    // Sends a press and a release of Ctrl plus a letter. For 'g' the key is Key_A + 6, which is
    // Key_G, and the text is the control character 7, as a keyboard would give it. sendEvent
    // delivers at once and does not take ownership, so the events can live on the stack.
    auto ctrl = [](QWidget* w, char letter) {
        w->setFocus();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_A + (letter - 'a'), Qt::ControlModifier, QString(QChar(char16_t(letter - 'a' + 1))));
        QApplication::sendEvent(w, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_A + (letter - 'a'), Qt::ControlModifier, QString(QChar(char16_t(letter - 'a' + 1))));
        QApplication::sendEvent(w, &up);
        QCoreApplication::processEvents();
    };
    showTab("pgBauteil", "tabBLief");
    ctrl(control<QWidget>("grdBLief"), 'g');
    // An enabled save button shows that Ctrl+G has started a copy that is not stored yet.
    EXPECT_TRUE(enabled("spBSave2"));
    click("spBSave2");
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM bauteiladr WHERE BestellNr='123-456'")), 2);
    // The saved copy may be the current row, so the original offer 50 is selected again before
    // Ctrl+D.
    ASSERT_TRUE(dataset("qBAdr")->Locate(QStringLiteral("ID"), qlonglong(50)));
    ctrl(control<QWidget>("grdBLief"), 'd');
    // The deletion takes effect without a save, so the row is looked for directly in the table.
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM bauteiladr WHERE ID=50")).size(), 0);

    showTab("pgBauteil", "tabBKiste");
    // The same shortcut now has to reach the stock row's copy button, since the focus is in that
    // sheet's grid; two rows for variant 10 prove it.
    ctrl(control<QWidget>("grdBKiste"), 'g');
    click("spBKSave");
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM bauteilkiste WHERE BauteilVariante_ID=10")), 2);
}

}  // namespace
