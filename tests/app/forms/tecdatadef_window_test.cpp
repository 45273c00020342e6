// "TecData Defaultwerte" in the program: opened by the variants' frame through "Vorlage
// Konfiguration", templates typed, checked for their names, stored as typed and offered by
// the frame's template menu at once.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "mainwindow_fixture.h"
#include "testutil.h"
#include "techdata/forms/fTecDataDef.h"
#include "techdata/forms/fTecDataShowInline.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/statusbutton.h"
#include "ui/components.h"

using namespace vorak;

namespace {

// Drives the template window from the variants' frame on the real main window. A test calls
// start(), then seed(), which fills the tables and finds the frame. openFromFrame() then replaces
// the window's exec by a function that shows it, runs the test's steps and closes it, all inside
// the menu item's trigger(). Checks after that call therefore see the database as the closed
// window left it, while checks inside the steps see the dataset qParam still being edited.
class TecDataDefWindow : public test::MainWindowTest {
protected:
    void TearDown() override {
        // The seam outlives a single test, and the function openFromFrame() puts there holds
        // references to that call's locals. Restoring the plain exec() keeps a later test from
        // calling into them.
        TecDataDefExecSeam() = [](TfrmTecDataDef& w) { return w.exec(); };
        MainWindowTest::TearDown();
    }
    void seed() {
        exec({"INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Passiv')",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'R')",
              "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (10, 1, 'R0805', 0, 0)"});
        // Opened after the inserts so that the dataset reads part 1; variant 10 hangs on that
        // part.
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        frm_->show();
        showTab("pgBauteil", "tabBGehause");
        frame = dynamic_cast<TfrmTecDataShowInline*>(frm_->FindMainComponent(TecDataFrameName("tcsiBVari")));
        ASSERT_NE(frame, nullptr);
    }
    // Looks an entry up by its exact text after a real click on the template button, so the frame
    // has prepared its menu for the current record. The menu is hidden at once so that it doesn't
    // catch later input. An entry that isn't there gives nullptr.
    QAction* menuItem(const QString& text) {
        QTest::mouseClick(frame->spTecDataVorl, Qt::LeftButton);
        frame->popTecV->hide();
        for (QAction* a : frame->popTecV->actions())
            if (a->text() == text) return a;
        return nullptr;
    }
    // Collects the entries above the first separator, which is where the frame puts the templates;
    // fixed items below it, such as the configuration entry, stay out.
    QStringList templateMenu() {
        QStringList out;
        QTest::mouseClick(frame->spTecDataVorl, Qt::LeftButton);
        frame->popTecV->hide();
        for (QAction* a : frame->popTecV->actions()) {
            if (a->isSeparator()) break;
            out << a->text();
        }
        return out;
    }
    // Opens the window from the frame; steps runs while it is shown.
    void openFromFrame(const std::function<void(TfrmTecDataDef&)>& steps) {
        // Guards the checks inside steps: if the menu item opened nothing, they would not run and
        // the test would pass without having checked them.
        bool ran = false;
        // Stands in for the modal exec(), so no nested event loop waits for a user. FormShow() is
        // called by hand before show(), and the result goes back to the frame as exec() would
        // return it.
        TecDataDefExecSeam() = [&](TfrmTecDataDef& w) {
            w.FormShow();
            w.show();
            ran = true;
            steps(w);
            // Closes by the button, as a user would, which also posts a record still being edited.
            // A step that leaves a change it doesn't want stored has to cancel it first. A failed
            // ASSERT in steps leaves only steps, so the window is closed in that case too.
            w.btnClose->click();
            return w.result();
        };
        QAction* konfig = menuItem(QStringLiteral("Vorlage Konfiguration"));
        ASSERT_NE(konfig, nullptr);
        ASSERT_TRUE(konfig->isEnabled());
        konfig->trigger();
        ASSERT_TRUE(ran);
    }
    // A default typed in data row `row` (from 0) of the editor.
    static void typeDefault(TfrmTecDataDef& w, int row, const QString& name, const QString& value) {
        // Making the name cell current brings up the combo box over it, and the name goes in
        // through that editor. The value is written straight into its cell. The row must exist
        // already.
        w.veBTecData->setCurrentCell(row, 0);
        ASSERT_TRUE(w.cboVeTecData->isVisible());
        w.cboVeTecData->setEditText(name);
        w.veBTecData->item(row, 1)->setText(value);
    }
    // Reads one column from top to bottom: 0 gives the names, 1 the values. An editor with one
    // blank row gives a list holding one empty string, not an empty list.
    static QStringList names(const TfrmTecDataDef& w, int col = 0) {
        QStringList out;
        for (int r = 0; r < w.veBTecData->rowCount(); ++r) out << w.veBTecData->item(r, col)->text();
        return out;
    }
    TfrmTecDataShowInline* frame = nullptr;
};

// The window writes templates and the registry: run on every engine CI starts.
class TecDataDefWindowOn : public TecDataDefWindow, public ::testing::WithParamInterface<const char*> {
protected:
    // For sqlite the base fixture's setup is enough. For a server the ini is emptied and the
    // server chosen here, before the test body calls start().
    void SetUp() override {
        TecDataDefWindow::SetUp();
        if (QLatin1String(GetParam()) != QLatin1String("sqlite")) {
            writeIni({});
            VORAK_REQUIRE_SERVER(server, GetParam());
            ASSERT_NO_FATAL_FAILURE(useServer(server));
        }
    }
};

TEST_P(TecDataDefWindowOn, TemplateTypedInTheWindowIsStoredAsTypedAndOfferedByTheFrame) {
    start();
    seed();
    EXPECT_FALSE(IsRoutineToCome(QStringLiteral("mnTecVKonfigClick")));
    openFromFrame([&](TfrmTecDataDef& w) {
        EXPECT_EQ(w.windowTitle(), "TecData Defaultwerte");
        EXPECT_FALSE(w.veBTecData->isEnabled());  // nothing to edit yet
        QTest::mouseClick(w.spNew, Qt::LeftButton);
        ASSERT_TRUE(w.veBTecData->isEnabled());
        QTest::keyClicks(w.edValText, QStringLiteral("Widerstand"));
        // The quote matters because quotes delimit names in the stored JSON, and the blanks around
        // the value show the trimming. Although the name carries a unit, 4,7k must not become 4700
        // here, unlike in the variants' frame, which stores the plain number.
        typeDefault(w, 0, QString::fromUtf8("Wider\"stand [Ω]"), QStringLiteral(" 4,7k "));
        QTest::mouseClick(w.spSave, Qt::LeftButton);
        EXPECT_FALSE(w.spSave->isEnabled());
        EXPECT_TRUE(w.spDelete->isEnabled());
        // the template list shows name and rank only
        ASSERT_EQ(w.grd->model()->columnCount(), 2);
        QStringList titles;
        for (int c = 0; c < 2; ++c) titles << w.grd->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_TRUE(titles.contains("Bezeichnung") && titles.contains("Rangfolge")) << titles.join(',').toStdString();
        if (const QString shots = qEnvironmentVariable("VORAK_SHOTS"); !shots.isEmpty())
            w.grab().save(shots + QStringLiteral("/tecdatadef.png"));
        // a second template after selecting the first still gets the template's number and name
        QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
        // These keys change only the template's name. Its editor row stays blank, which is why
        // ValMemo is expected as NULL for this template and not as an empty object.
        QTest::keyClicks(w.edValText, QStringLiteral("Kondensator"));
        EXPECT_EQ(names(w), QStringList{""});  // the new template's editor is empty
    });
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
    // the quote is swallowed, the value stays as typed (trimmed, no SI conversion); the pending
    // insert was posted on close
    EXPECT_EQ(table("SELECT ParNr, ParName, ValText, ValMemo FROM param WHERE ParNr=27 ORDER BY ValText"),
              (QStringList{"27|TecDataDef|Kondensator|NULL", QString::fromUtf8("27|TecDataDef|Widerstand|{ \"Widerstand [Ω]\" : \"4,7k\" }")}));
    // Row 23 is the registry of known names. It gets the one name used in the first template; the
    // second has no named row and adds nothing.
    EXPECT_EQ(value("SELECT ValMemo FROM param WHERE ParNr=23").toString(), QString::fromUtf8("Widerstand [Ω]"));
    EXPECT_TRUE(templateMenu().contains("Widerstand")) << templateMenu().join(',').toStdString();
}

TEST_F(TecDataDefWindow, DuplicateOrMissingNamesAbortThePostSilently) {
    start();
    seed();
    exec({"INSERT INTO param (ID, ParNr, ParName, ValText, ValMemo) VALUES (501, 27, 'TecDataDef', 'A', '{ \"x\" : \"1\" }')",
          "INSERT INTO param (ID, ParNr, ParName, ValText, ValMemo) VALUES (502, 27, 'TecDataDef', 'B', '{ \"y\" : \"2\" }')"});
    openFromFrame([&](TfrmTecDataDef& w) {
        ASSERT_TRUE(w.qParam->Locate("ID", 502));
        EXPECT_EQ(names(w), QStringList{"y"});
        w.edValText->setFocus();
        w.edValText->selectAll();
        QTest::keyClicks(w.edValText, QStringLiteral("A"));
        // Moves the focus away from the name field first. Without this the focus check below would
        // hold even if the refused save did not put the cursor back there.
        w.btnClose->setFocus();
        QTest::mouseClick(w.spSave, Qt::LeftButton);
        EXPECT_EQ(w.qParam->State(), TDataSetState::Edit);
        EXPECT_EQ(w.focusWidget(), static_cast<QWidget*>(w.edValText));
        // Drops the refused name. Otherwise the record would still be in Edit during the next
        // part, and again when the window closes.
        w.qParam->Cancel();
        // a template without a name blocks saving any other one
        exec("INSERT INTO param (ID, ParNr, ParName, ValText) VALUES (503, 27, 'TecDataDef', NULL)");
        w.qParam->Refresh();
        ASSERT_TRUE(w.qParam->Locate("ID", 501));
        // Template 501 is fine by itself, with the name A used once. The save is refused only
        // because of row 503, which was inserted by SQL past the window's own checks.
        typeDefault(w, 0, "x", "5");
        QTest::mouseClick(w.spSave, Qt::LeftButton);
        EXPECT_EQ(w.qParam->State(), TDataSetState::Edit);
        w.qParam->Cancel();
    });
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
    EXPECT_EQ(table("SELECT ID, ValText, ValMemo FROM param WHERE ParNr=27 ORDER BY ID"),
              (QStringList{"501|A|{ \"x\" : \"1\" }", "502|B|{ \"y\" : \"2\" }", "503|NULL|NULL"}));
}

TEST_F(TecDataDefWindow, ReturnAppendsARowAndCtrlDownMovesOne) {
    // Fixes the comma for the whole test, since the expected texts depend on it: 4700 with a unit
    // in its name is shown as 4,7k.
    test::ScopedDecimalSeparator comma(QLatin1Char(','));
    start();
    seed();
    exec("INSERT INTO param (ID, ParNr, ParName, ValText, ValMemo) VALUES (501, 27, 'TecDataDef', 'R', "
         "'{ \"a\" : \"1\", \"b\" : \"2\", \"Widerstand [Ω]\" : \"4700\" }')");
    openFromFrame([&](TfrmTecDataDef& w) {
        // shown with the unit's prefix
        EXPECT_EQ(names(w, 1), (QStringList{"1", "2", "4,7k"}));
        w.veBTecData->setCurrentCell(0, 1);
        // Row 0 (a) changes places with row 1 (b). The move alone must put the record into Edit,
        // or the new order would not be saved.
        QTest::keyClick(w.veBTecData, Qt::Key_Down, Qt::ControlModifier);
        EXPECT_EQ(names(w), (QStringList{"b", "a", QString::fromUtf8("Widerstand [Ω]")}));
        EXPECT_EQ(w.qParam->State(), TDataSetState::Edit);
        // Return in the last value cell: a new row, the cursor on its name
        w.veBTecData->setCurrentCell(2, 1);
        QTest::keyClick(w.veBTecData, Qt::Key_Return);
        ASSERT_EQ(w.veBTecData->rowCount(), 4);
        EXPECT_EQ(w.veBTecData->currentRow(), 3);
        EXPECT_TRUE(w.cboVeTecData->isVisible());
        w.cboVeTecData->setEditText("c");
        // Return in the name editor moves to the value
        QTest::keyClick(w.cboVeTecData, Qt::Key_Return);
        EXPECT_EQ(w.veBTecData->currentColumn(), 1);
        w.veBTecData->item(3, 1)->setText("3");
        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(w.qParam->State(), TDataSetState::Browse);
    });
    // the shown values are stored as shown
    EXPECT_EQ(value("SELECT ValMemo FROM param WHERE ID=501").toString(),
              QString::fromUtf8("{ \"b\" : \"2\", \"a\" : \"1\", \"Widerstand [Ω]\" : \"4,7k\", \"c\" : \"3\" }"));
    // The registry is in a different order from the template: the rows were stored as b, a,
    // Widerstand, c, while the names are listed as a, b, c, Widerstand.
    EXPECT_EQ(value("SELECT ValMemo FROM param WHERE ParNr=23").toString(), QString::fromUtf8("a\nb\nc\nWiderstand [Ω]"));
}

TEST_F(TecDataDefWindow, TemplateThatIsNoJsonShowsNothingAndCanBeDeleted) {
    start();
    seed();
    exec({"INSERT INTO param (ID, ParNr, ParName, ValText, ValMemo) VALUES (501, 27, 'TecDataDef', 'Alt', 'kaputt {')",
          "INSERT INTO param (ID, ParNr, ParName, ValText, ValMemo) VALUES (502, 27, 'TecDataDef', 'Gut', '{ \"x\" : \"1\" }')"});
    openFromFrame([&](TfrmTecDataDef& w) {
        // "Alt" comes first
        ASSERT_EQ(w.qParam->FieldByName("ID")->AsInteger(), 501);
        EXPECT_EQ(w.veBTecData->rowCount(), 0);
        EXPECT_FALSE(w.veBTecData->isEnabled());
        // a refresh back on it is no new selection; selecting it again says it once more
        w.qParam->Refresh();
        // Counts the log lines so far: the first selection wrote one and the refresh none. Going
        // to 502 and back to 501 writes the second, which makes the total of 2 checked after
        // closing.
        EXPECT_EQ(logLines().filter("E: TecDataDef: ValMemo is not JSON (ID 501)").size(), 1);
        ASSERT_TRUE(w.qParam->Locate("ID", 502));
        ASSERT_TRUE(w.qParam->Locate("ID", 501));
        EXPECT_FALSE(w.veBTecData->isEnabled());
        // The answer must be queued before the click, because the delete asks its question while
        // the click is being handled. Afterwards the cursor stands on 502, whose valid text
        // enables the editor again.
        dialogs_.yesAnswers.push_back(true);
        QTest::mouseClick(w.spDelete, Qt::LeftButton);
        EXPECT_TRUE(w.veBTecData->isEnabled());
        EXPECT_EQ(names(w), QStringList{"x"});
    });
    EXPECT_EQ(logLines().filter("E: TecDataDef: ValMemo is not JSON (ID 501)").size(), 2) << logLines().join('\n').toStdString();
    EXPECT_EQ(table("SELECT ID FROM param WHERE ParNr=27"), QStringList{"502"});
}

TEST_F(TecDataDefWindow, ReadOnlyModeDisablesTheItemAndRefusesNewTemplates) {
    start();
    seed();
    frm_->ToggleReadOnly();
    ASSERT_TRUE(frm_->ReadOnlyMode());
    // the template button is off, and the item with it
    EXPECT_FALSE(frame->spTecDataVorl->isEnabled());
    // Called directly because the disabled button takes no click, so menuItem() could not prepare
    // the menu here.
    frame->PrepareMenu();
    EXPECT_FALSE(frame->mnTecVKonfig->isEnabled());
    // Built without the frame, whose menu item is disabled in this mode, to show that the window
    // itself also refuses. Ctrl+N is tried besides the button because a shortcut could get past a
    // button that is merely disabled.
    TfrmTecDataDef w(frm_);
    w.FormShow();
    w.show();
    EXPECT_FALSE(w.spNew->isEnabled());
    QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(w.qParam->State(), TDataSetState::Browse);
    frm_->ToggleReadOnly();
}

// Runs the TEST_P once per name; SetUp() gets the name through GetParam(). The TEST_F cases above
// are not repeated for each engine.
INSTANTIATE_TEST_SUITE_P(Engines, TecDataDefWindowOn, ::testing::Values("sqlite", "postgresql", "mariadb"));

}  // namespace
