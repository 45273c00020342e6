// The quick entry of positions as the main window holds it: parts of a type chosen in the
// type picker or searched with the part picker, rows generated from a prefix and a range
// and collected across parts, the rows taken over or kept after a cancel, and the window
// going with the main window.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "database/dataset.h"
#include "foundation/configvalues.h"
#include "mainwindow_fixture.h"
#include "projects/data/forms/fSchnell.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/typauswahl.h"

using namespace vorak;

namespace {

// The type picker answering with one type (0: cancelled); keeps what it was asked.
class FixedTypPicker : public TypAuswahlPicker {
public:
    // Installs itself as the picker the window asks, and the destructor clears the slot to nullptr
    // without restoring an earlier one. Only one may exist at a time, and it must outlive the
    // clicks that need it.
    FixedTypPicker() { TypAuswahlPicker::setInstance(this); }
    ~FixedTypPicker() override { TypAuswahlPicker::setInstance(nullptr); }
    std::optional<TypAuswahlResult> pick(const TypAuswahlRequest& r) override {
        // Recorded before the answer is looked at, so a cancelled pick is counted in asked as
        // well.
        asked.push_back(r);
        if (answer <= 0) return std::nullopt;
        return TypAuswahlResult{answer, false};
    }
    int answer = 0;
    std::vector<TypAuswahlRequest> asked;
};

struct Row {
    // Both IDs stay QVariant so that a row without a variant compares as an empty value and not as
    // 0.
    QVariant id, vid;
    QString symbol, part;
    bool operator==(const Row&) const = default;
};

// Seeds a small parts stock behind a started main window. The tests open the entry window over it
// and read the collected rows back out of its memory dataset.
class QuickEntryWindow : public test::MainWindowTest {
protected:
    // The IDs that SetUp writes as plain numbers in its SQL, so a change here needs the same
    // change there. The enum is unscoped so that the names convert to int and QVariant without a
    // cast.
    enum : int { Passiv = 1, Widerstand = 2, Kondensator = 3, R10k = 11, R1k = 12, C100n = 13, V0805 = 21, V1206 = 22, V1k = 23 };

    void SetUp() override {
        MainWindowTest::SetUp();
        start();
        // Two types hang below "Passiv", with two parts under "Widerstand" and one under
        // "Kondensator". C 100n gets no variant at all, which gives the tests their case of a
        // disabled variant combo.
        exec({"INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Passiv')",
              "INSERT INTO tree_typ (ID, ID_ID, Bezeichnung) VALUES (2, 1, 'Widerstand')",
              "INSERT INTO tree_typ (ID, ID_ID, Bezeichnung) VALUES (3, 1, 'Kondensator')",
              "INSERT INTO gehause (ID, Bezeichnung) VALUES (31, '0805'), (32, '1206')",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (11, 2, 'R 10k'), (12, 2, 'R 1k'), "
              "(13, 3, 'C 100n')",
              // R 10k: one variant without a name of its own, one with; R 1k: a variant without package
              "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Gehause_ID) VALUES (21, 11, '', 31), "
              "(22, 11, '1%', 32), (23, 12, 'axial', NULL)"});
        // The types were inserted after start(), so a type dataset opened by then does not have
        // them yet. It is refreshed before the handler opens the type tree.
        if (TDataSet* t = dataset("qTyp"); t && t->Active()) t->Refresh();
        ASSERT_TRUE(CallHandler(frm_, QStringLiteral("TypTreeOpen"), nullptr));
    }
    // The window as the quick-entry command makes it: once, owned by the main window.
    TfrmSchnell* open() {
        TfrmSchnell* w = OpenSchnell(frm_);
        w->show();
        QCoreApplication::processEvents();
        return w;
    }
    // findData gives -1 for a part that is not in the list, for example one filtered out, and that
    // would clear the choice instead of failing.
    static void choose(TfrmSchnell* w, int part) { w->cboBaut->setCurrentIndex(w->cboBaut->findData(part)); }
    static QStringList items(const QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    }
    // Walks the dataset with its own cursor and leaves it at the end. The window shows the part of
    // the current row, so a test that needs a certain row calls First() or Last() after this.
    static QList<Row> rows(TfrmSchnell* w) {
        QList<Row> out;
        TMemDataset* m = w->qMem;
        for (m->First(); !m->Eof(); m->Next())
            out.push_back({m->FieldByName(QStringLiteral("ID"))->AsVariant(), m->FieldByName(QStringLiteral("VID"))->AsVariant(),
                           m->FieldByName(QStringLiteral("Symbol"))->AsString(), m->FieldByName(QStringLiteral("Bauteil"))->AsString()});
        return out;
    }
    // Stand-in of the take-over: modal, OK reads the rows by the field names and empties the
    // list; both ways the window is hidden afterwards.
    QList<Row> takeOver(TfrmSchnell* w, QPushButton* answer) {
        QList<Row> taken;
        // Queued before exec(), because exec() blocks in its own event loop and the click can only
        // come from inside that loop. Without it the dialog would wait for a user.
        QTimer::singleShot(0, answer, [answer] { answer->click(); });
        if (w->exec() == QDialog::Accepted) {
            // The rows are copied before the loop below deletes them. After a cancel neither
            // happens, so the result is empty and the dataset keeps what it had.
            taken = rows(w);
            while (!w->qMem->IsEmpty()) w->qMem->Delete();
        }
        w->hide();
        return taken;
    }
};

}  // namespace

TEST_F(QuickEntryWindow, OpensWithItsDefaultsAndNoPartChosen) {
    TfrmSchnell* w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Bauteile Schnelleingabe"));
    EXPECT_EQ(w->parent(), frm_);
    EXPECT_EQ(frm_->OpenDialogForm, w);
    EXPECT_EQ(OpenSchnell(frm_), w);  // reused
    // Ordered by name and not by ID: C 100n has the highest ID, 13, and still comes first.
    EXPECT_EQ(items(w->cboBaut), (QStringList{"C 100n", "R 10k", "R 1k"}));
    EXPECT_EQ(w->cboBaut->currentIndex(), -1);
    EXPECT_FALSE(w->cboLager->isEnabled());
    EXPECT_FALSE(w->btnErz->isEnabled());  // no part
    EXPECT_EQ(w->lbD->text(), QString());
    EXPECT_FALSE(w->btnDel->isEnabled());
    EXPECT_FALSE(w->btnClear->isEnabled());
    choose(w, R10k);
    // A variant's entry is its name and package joined by " / ", with an empty side left out
    // together with the separator. Variant 21 has no name and gives "0805", 22 gives "1% / 1206",
    // and 23 below has no package and gives "axial".
    EXPECT_EQ(items(w->cboLager), (QStringList{"0805", "1% / 1206"}));
    EXPECT_EQ(w->cboLager->currentIndex(), 0);
    EXPECT_EQ(w->edTyp->text(), QStringLiteral("Passiv/Widerstand"));
    EXPECT_TRUE(w->btnErz->isEnabled());
    // The preview shows the first and last name the current prefix and numbers would generate,
    // here with the defaults R, 1 and 10.
    EXPECT_EQ(w->lbD->text(), QStringLiteral("R1 ... R10"));
    choose(w, R1k);
    EXPECT_EQ(items(w->cboLager), (QStringList{"axial"}));
}

TEST_F(QuickEntryWindow, KeysOutsideTheirSetAreDropped) {
    TfrmSchnell* w = open();
    struct Case { QLineEdit* edit; const char* typed; const char* kept; };
    // The number edits take digits only, so "1a2-" leaves "12" and the blank in "x7 " is lost. The
    // format edit keeps 0, # and the blank but drops x and even the digit 9.
    for (const Case& c : {Case{w->edStart, "1a2-", "12"}, Case{w->edEnd, "x7 ", "7"}, Case{w->edFormat, "0x# 9", "0# "}}) {
        // The edits open with default text, which would otherwise stand in front of the typed
        // keys.
        c.edit->clear();
        QTest::keyClicks(c.edit, QLatin1String(c.typed));
        EXPECT_EQ(c.edit->text(), QLatin1String(c.kept)) << c.typed;
    }
    // Editing keys have to pass the key filter too: Backspace takes the trailing blank off "0# ".
    QTest::keyClick(w->edFormat, Qt::Key_Backspace);
    EXPECT_EQ(w->edFormat->text(), QStringLiteral("0#"));
}

TEST_F(QuickEntryWindow, RowsOfTwoPartsAreCollectedAndEachShowsItsPartAndVariant) {
    TfrmSchnell* w = open();
    choose(w, R10k);
    w->cboLager->setCurrentIndex(1);  // "1% / 1206"
    // Start is still 1, so the click generates R1 to R3.
    w->edEnd->setText(QStringLiteral("3"));
    QTest::mouseClick(w->btnErz, Qt::LeftButton);
    // Generating moves both numbers to the one after the last row, 3 + 1 = 4, so a second click
    // would continue the series instead of repeating names.
    EXPECT_EQ(w->edStart->text(), QStringLiteral("4"));
    EXPECT_EQ(w->edEnd->text(), QStringLiteral("4"));
    EXPECT_EQ(w->lbD->text(), QStringLiteral("R4 ... R4"));
    // a part without variant: rows without one
    choose(w, C100n);
    EXPECT_FALSE(w->cboLager->isEnabled());
    w->edBez->setText(QStringLiteral("C"));
    w->edStart->setText(QStringLiteral("1"));
    // An empty end number means a single row, so the preview shows one name without a range.
    w->edEnd->clear();
    // The format pads the number to two digits, which turns 1 into C01.
    w->edFormat->setText(QStringLiteral("00"));
    EXPECT_EQ(w->lbD->text(), QStringLiteral("C01"));
    QTest::mouseClick(w->btnErz, Qt::LeftButton);
    // The C row is appended behind the R rows, and its variant is an empty value although the rows
    // before it carry V1206.
    const QList<Row> expected{{R10k, V1206, "R1", "R 10k"}, {R10k, V1206, "R2", "R 10k"}, {R10k, V1206, "R3", "R 10k"},
                              {C100n, QVariant(), "C01", "C 100n"}};
    EXPECT_EQ(rows(w), expected);
    w->qMem->Last();
    EXPECT_EQ(w->qMem->FieldByName(QString::fromUtf8("Gehäuse"))->AsString(), QString());
    EXPECT_TRUE(w->btnClear->isEnabled());
    // moving to a row of the other part shows its part and variant
    w->qMem->First();
    EXPECT_EQ(w->cboBaut->currentText(), QStringLiteral("R 10k"));
    EXPECT_EQ(w->cboLager->currentText(), QStringLiteral("1% / 1206"));
    EXPECT_EQ(w->edTyp->text(), QStringLiteral("Passiv/Widerstand"));
    w->qMem->Last();
    EXPECT_EQ(w->cboBaut->currentText(), QStringLiteral("C 100n"));
    EXPECT_EQ(w->edTyp->text(), QStringLiteral("Passiv/Kondensator"));
    // "Entfernen" one, "Leeren" the rest
    w->qMem->First();
    // Removes the current row only, R1 after First(), which leaves three of the four with R2 in
    // front.
    QTest::mouseClick(w->btnDel, Qt::LeftButton);
    EXPECT_EQ(rows(w).size(), 3);
    EXPECT_EQ(rows(w).first().symbol, QStringLiteral("R2"));
    QTest::mouseClick(w->btnClear, Qt::LeftButton);
    EXPECT_TRUE(w->qMem->IsEmpty());
    EXPECT_FALSE(w->btnDel->isEnabled());
    EXPECT_FALSE(w->btnClear->isEnabled());
}

TEST_F(QuickEntryWindow, TypePickerFiltersThePartsAndFilterOffListsAllAgain) {
    // Stands before the window is opened and lives to the end of the test body, so both type
    // button clicks below reach it.
    FixedTypPicker picker;
    TfrmSchnell* w = open();
    choose(w, C100n);
    picker.answer = Widerstand;
    QTest::mouseClick(w->spBauteilTyp, Qt::LeftButton);
    ASSERT_EQ(picker.asked.size(), 1u);
    // The request starts from the type of the chosen part: C 100n belongs to type 3.
    EXPECT_EQ(picker.asked[0].selectedId, std::optional<int>(Kondensator));  // the chosen part's type
    ASSERT_EQ(picker.asked[0].nodes.size(), 1u);
    EXPECT_EQ(picker.asked[0].nodes[0].text, QStringLiteral("Passiv"));
    // A successful pick switches the filter on by itself. C 100n is outside "Widerstand", so the
    // choice is dropped, and the variant combo and the generate button go off with it.
    EXPECT_TRUE(w->spFilterTyp->Down());
    EXPECT_EQ(items(w->cboBaut), (QStringList{"R 10k", "R 1k"}));
    EXPECT_EQ(w->cboBaut->currentIndex(), -1);
    EXPECT_FALSE(w->cboLager->isEnabled());
    EXPECT_FALSE(w->btnErz->isEnabled());
    // With no part chosen the edit shows the path of the picked type.
    EXPECT_EQ(w->edTyp->text(), QStringLiteral("Passiv/Widerstand"));
    choose(w, R1k);
    // The button is down from the pick, so this click releases it. The full list is loaded again,
    // yet the part and its variant stay chosen.
    QTest::mouseClick(w->spFilterTyp, Qt::LeftButton);
    EXPECT_FALSE(w->spFilterTyp->Down());
    EXPECT_EQ(items(w->cboBaut), (QStringList{"C 100n", "R 10k", "R 1k"}));
    EXPECT_EQ(w->cboBaut->currentText(), QStringLiteral("R 1k"));
    EXPECT_EQ(w->cboLager->currentText(), QStringLiteral("axial"));
    // a cancelled pick changes nothing
    picker.answer = 0;
    QTest::mouseClick(w->spBauteilTyp, Qt::LeftButton);
    EXPECT_FALSE(w->spFilterTyp->Down());
    EXPECT_EQ(w->cboBaut->currentText(), QStringLiteral("R 1k"));
}

TEST_F(QuickEntryWindow, PartPickerChoosesThePickedPartAndKeepsTheSearchText) {
    test::QueuePicker picker;
    // Answers with a changed copy of the request, so the fields not set here go back as the window
    // sent them.
    picker.answer = [](const TAuswahlParams& p) {
        TAuswahlParams r = p;
        r.BauteilID = R10k;
        r.VarianteID = V1206;
        r.SuchText = QStringLiteral("10k");
        return std::optional<TAuswahlParams>(r);
    };
    TfrmSchnell* w = open();
    QTest::mouseClick(w->spBauteilSuch, Qt::LeftButton);
    ASSERT_EQ(picker.asked.size(), 1);
    EXPECT_EQ(picker.asked[0].Mode, 1);
    // With no part chosen the request carries 0 for both IDs.
    EXPECT_EQ(picker.asked[0].BauteilID, 0);
    EXPECT_EQ(picker.asked[0].VarianteID, 0);
    EXPECT_EQ(picker.asked[0].caption, QStringLiteral("Auswahl Bauteil"));
    EXPECT_EQ(picker.asked[0].SuchText, QString());
    EXPECT_EQ(w->cboBaut->currentText(), QStringLiteral("R 10k"));
    // The variant from the answer is selected, not the first in the list, which would be "0805".
    EXPECT_EQ(w->cboLager->currentText(), QStringLiteral("1% / 1206"));
    EXPECT_EQ(w->edTyp->text(), QStringLiteral("Passiv/Widerstand"));
    // the next search starts from the chosen part and the text typed last
    picker.answer = nullptr;  // cancelled
    QTest::mouseClick(w->spBauteilSuch, Qt::LeftButton);
    ASSERT_EQ(picker.asked.size(), 2);
    EXPECT_EQ(picker.asked[1].BauteilID, R10k);
    EXPECT_EQ(picker.asked[1].VarianteID, V1206);
    EXPECT_EQ(picker.asked[1].SuchText, QStringLiteral("10k"));
    EXPECT_EQ(w->cboBaut->currentText(), QStringLiteral("R 10k"));
}

TEST_F(QuickEntryWindow, CancelKeepsTheRowsAndTakeOverEmptiesThemAndALaterShowRefreshes) {
    TfrmSchnell* w = open();
    // open() has already shown the window. It is hidden here so that exec() in takeOver brings it
    // up with a new show, which is the moment the lists are reread.
    w->hide();
    choose(w, R10k);
    w->edEnd->setText(QStringLiteral("2"));
    QTest::mouseClick(w->btnErz, Qt::LeftButton);
    EXPECT_TRUE(takeOver(w, w->btnCancel).isEmpty());
    EXPECT_EQ(rows(w).size(), 2);  // kept for the next show
    // a part added meanwhile appears; part, variant, prefix and numbers stay
    exec("INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (14, 2, 'R 2k2')");
    // Part 14 was inserted while the window was hidden, and the show inside this call picks it up.
    // The checks below also prove that the reload keeps the chosen part, its variant and the typed
    // fields.
    const QList<Row> taken = takeOver(w, w->btnOK);
    EXPECT_EQ(items(w->cboBaut), (QStringList{"C 100n", "R 10k", "R 1k", "R 2k2"}));
    EXPECT_EQ(w->cboBaut->currentText(), QStringLiteral("R 10k"));
    EXPECT_EQ(w->cboLager->currentText(), QStringLiteral("0805"));
    EXPECT_EQ(w->edBez->text(), QStringLiteral("R"));
    // Rows 1 and 2 were generated, so the start number already stands at 3, and neither the cancel
    // nor the take-over sets it back.
    EXPECT_EQ(w->edStart->text(), QStringLiteral("3"));
    EXPECT_EQ(taken, (QList<Row>{{R10k, V0805, "R1", "R 10k"}, {R10k, V0805, "R2", "R 10k"}}));
    EXPECT_TRUE(w->qMem->IsEmpty());
    // a variant gone meanwhile: the first of those left
    exec("DELETE FROM bauteilvariante WHERE ID=21");
    // Variant 21 was the chosen one. The show inside this call finds it missing and falls back to
    // 22, the one R 10k has left.
    takeOver(w, w->btnCancel);
    EXPECT_EQ(w->cboLager->currentText(), QStringLiteral("1% / 1206"));
}

TEST_F(QuickEntryWindow, GoesWithTheMainWindowAndLeavesTheTableFileWhole) {
    TfrmSchnell* w = open();
    choose(w, R10k);
    // A QPointer turns null when its object is destroyed, so the end of the window can be checked
    // without touching a dead pointer.
    const QPointer<TfrmSchnell> alive(w);
    const QString file = TableFile;
    ASSERT_FALSE(file.isEmpty());
    stop();
    EXPECT_TRUE(alive.isNull());
    // The global accessor has to be cleared as well, or the next OpenSchnell could hand out the
    // destroyed window.
    EXPECT_EQ(frmSchnell(), nullptr);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("frmMain.FormPos=")));
    // the next main window makes a new one, without the old one's choice
    start();
    TfrmSchnell* again = open();
    EXPECT_EQ(again->parent(), frm_);
    // The three seeded parts are still in the database after the restart. Only the choice of R 10k
    // is gone, since it lived in the old window.
    EXPECT_EQ(again->cboBaut->count(), 3);
    EXPECT_EQ(again->cboBaut->currentIndex(), -1);
}
