// The packages page in the real main window: footprint references, the checks before
// post, deleting a package in use, the type filter, the SMD grid editor, the status
// buttons, the quick search and the jump to a part.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/forms/fMain.h"
#include "app/forms/mainhandlers.h"
#include "app/forms/mainwiring.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "foundation/dialogs.h"
#include "foundation/paths.h"
#include "foundation/uErrMessages.h"
#include "parts/forms/pagegehause.h"
#include "parts/gehause.h"
#include "mainwindow_fixture.h"
#include "testutil.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/fMemoEdit.h"
#include "ui/forms/focustimer.h"
#include "ui/typauswahl.h"

using namespace vorak;

namespace {

// Plays the user at the type picker: it keeps the last request and counts the calls for the test
// to examine, then answers with the node whose text equals answerText. Without an answerText it
// returns nullopt, which stands for a cancelled dialog.
class AnsweringPicker : public TypAuswahlPicker {
public:
    std::optional<TypAuswahlResult> pick(const TypAuswahlRequest& r) override {
        request = r;
        ++calls;
        if (!answerText) return std::nullopt;
        // Searches depth first and goes through std::function because a lambda cannot call itself
        // by name. For "0805" it passes the top nodes, descends into the children of "SMD" and
        // returns that child's id. 0 means "not found", so a node with id 0 could not be told from
        // a miss.
        std::function<int(const std::vector<TypAuswahlNode>&)> find = [&](const std::vector<TypAuswahlNode>& nodes) {
            for (const TypAuswahlNode& n : nodes) {
                if (n.text == *answerText) return n.id;
                if (int id = find(n.children)) return id;
            }
            return 0;
        };
        // A text that no node carries still gives a result, with id 0, and not the nullopt of a
        // cancel.
        return TypAuswahlResult{find(r.nodes), false};
    }
    std::optional<QString> answerText;
    TypAuswahlRequest request;
    int calls = 0;
};

// The program as it starts, with footprint libraries in its configuration; the packages
// page shown.
class PackagesPage : public test::MainWindowTest {
protected:
    // The library files and the ini are written before create(), so the window finds them when it
    // starts. The picker is put in place only after create(), and the query is looked up once the
    // connection is made.
    void SetUp() override {
        MainWindowTest::SetUp();
        footprints = dir_.path() + QStringLiteral("/fp/");
        for (const char* f : {"Pkg.pretty/SOT-23.kicad_mod", "Pkg.pretty/SOIC-8.kicad_mod"}) {
            // mkpath also succeeds when the directory is already there, so the second pass does no
            // harm. The files stay empty because only their names count:
            // "Pkg.pretty/SOT-23.kicad_mod" is later offered as "Pkg:SOT-23".
            QDir().mkpath(footprints + QStringLiteral("Pkg.pretty"));
            QFile file(footprints + QLatin1String(f));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        writeIni(QStringLiteral("[KiCAD]\nFootprints=%1\n").arg(footprints).toUtf8());
        // A failed ASSERT inside create() leaves only create(); this wrapper makes SetUp() stop as
        // well.
        ASSERT_NO_FATAL_FAILURE(create());
        // the window installs its own type picker; the test answers in its place
        TypAuswahlPicker::setInstance(&picker);
        ASSERT_TRUE(connect());
        page = frm_->PageGehause;
        ASSERT_NE(page, nullptr);
        // The cast gives null both for a missing component and for one of another class, so the
        // check below covers both.
        q = dynamic_cast<TZQuery*>(FindComponent(frm_, QStringLiteral("qGehause")));
        ASSERT_NE(q, nullptr);
        frm_->pgMain->setActivePage(FindComponentAs<TTabSheet>(frm_, QStringLiteral("tabCase")));
        reopen();
    }
    // QueryCancel is shared program state that one test switches on, so it is reset for the next
    // one. The picker is a member of this fixture and dies with it, so its address must be
    // withdrawn here.
    void TearDown() override {
        MainWindowTest::TearDown();
        MainState().QueryCancel = false;
        TypAuswahlPicker::setInstance(nullptr);
    }
    // Tests that add rows by direct SQL call this afterwards, so that the page's query reads them.
    void reopen() { ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenGehause"), nullptr)); }
    // Runs the statement and returns the new row's ID. The table name is the third word: section('
    // ', 2, 2) of "INSERT INTO gehause (...)" is "gehause". The SQL must therefore start in
    // exactly this form with single spaces, and the new row must have the highest ID of its table.
    qint64 insert(const QString& sql) {
        exec(sql);
        return value(QStringLiteral("SELECT MAX(ID) FROM ") + sql.section(QLatin1Char(' '), 2, 2)).toLongLong();
    }
    // The text the grid shows in the current row's column of a field.
    QString gridText(const char* grid, const char* field) {
        // The column is found by its header text, but the row comes from q, so this fits only a
        // grid that shows q. A column that is not there yields "<no column>", which a failed
        // comparison then prints, where an empty text could pass for an empty field.
        auto* g = control<TDBGrid>(grid);
        QAbstractItemModel* m = g->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == QLatin1String(field))
                return m->data(m->index(q->CurrentRow(), c)).toString();
        return QStringLiteral("<no column>");
    }

    AnsweringPicker picker;
    QString footprints;
    // Both pointers are borrowed from the window in SetUp(); the fixture must not delete them.
    TPageGehause* page = nullptr;
    TZQuery* q = nullptr;
};

}  // namespace

TEST_F(PackagesPage, FootprintReferencesAreChosenFromTheLibraryAndStored) {
    auto* lib = control<QComboBox>("cboCaseLib");
    // findText gives -1 for a missing entry, so "at least 1" demands both that the library is
    // listed and that another item stands before it.
    ASSERT_GE(lib->findText(QStringLiteral("Pkg")), 1);
    EXPECT_EQ(lib->itemData(lib->findText(QStringLiteral("Pkg"))).toInt(), 0);
    click("spCNew");
    ASSERT_EQ(q->State(), TDataSetState::Insert);
    type("DBEdit14", QStringLiteral("SO-8 eng"));
    // The library decides which footprints the editor offers; "Pkg" matches the Pkg.pretty
    // directory made in SetUp().
    q->FieldByName(QStringLiteral("Library"))->SetAsString(QStringLiteral("Pkg"));
    click("spCSave");
    ASSERT_EQ(q->State(), TDataSetState::Browse);

    QStringList offered;
    bool panelShown = false;
    QString caption;
    // The hook runs in place of the modal dialog: it gets the prepared editor, acts as the user
    // and returns true for OK or false for Cancel. It captures locals by reference, so it is valid
    // only while this test runs.
    page->RunMemoEdit = [&](TfrmMemoEdit& editor) {
        caption = editor.windowTitle();
        panelShown = editor.panAuswahl->isVisibleTo(&editor);
        for (int i = 0; i < editor.cboAuswahl->count(); ++i) offered << editor.cboAuswahl->itemText(i);
        EXPECT_EQ(editor.cboAuswahl->currentIndex(), -1);
        // Choosing an entry and pressing the add button puts one reference into the memo, so the
        // lines end up in the order of the list.
        for (int i = 0; i < editor.cboAuswahl->count(); ++i) {
            editor.cboAuswahl->setCurrentIndex(i);
            editor.spAdd->click();
        }
        return true;
    };
    click("spCaseLibRef");
    // SetUp() created SOT-23 first, so this order shows that the names are offered sorted.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Pkg:SOIC-8"), QStringLiteral("Pkg:SOT-23")}));
    EXPECT_TRUE(panelShown);
    EXPECT_EQ(caption, QStringLiteral("Gehäuse - F6 - FootprintRef"));
    EXPECT_EQ(q->State(), TDataSetState::Edit);  // the post is left to the user
    click("spCSave");
    // The memo's lines are stored as an object whose keys count the lines from F1. The grid and
    // the edit field show the same references joined by "|".
    EXPECT_EQ(value(QStringLiteral("SELECT LibraryRef FROM gehause WHERE Library='Pkg'")).toString(),
              QStringLiteral(R"({ "F1" : "Pkg:SOIC-8", "F2" : "Pkg:SOT-23" })"));
    EXPECT_EQ(gridText("grdCase", "FootprintRef"), QStringLiteral("Pkg:SOIC-8|Pkg:SOT-23"));
    EXPECT_EQ(control<QLineEdit>("DBEdit176")->text(), QStringLiteral("Pkg:SOIC-8|Pkg:SOT-23"));

    // the same lines again: nothing to store; all lines removed: NULL
    struct Case {
        QString lines;
        bool edits;
        QVariant stored;
    };
    const Case cases[] = {{QStringLiteral("Pkg:SOIC-8\nPkg:SOT-23"), false, QStringLiteral(R"({ "F1" : "Pkg:SOIC-8", "F2" : "Pkg:SOT-23" })")},
                          {QString(), true, QVariant()}};
    for (const Case& c : cases) {
        page->RunMemoEdit = [&](TfrmMemoEdit& editor) {
            editor.memo->setPlainText(c.lines);
            return true;
        };
        click("spCaseLibRef");
        // Unchanged lines must leave the dataset in Browse, so the save button is pressed only
        // when an edit was really begun.
        EXPECT_EQ(q->State() == TDataSetState::Edit, c.edits) << c.lines.toStdString();
        if (q->State() == TDataSetState::Edit) click("spCSave");
        const QVariant now = value(QStringLiteral("SELECT LibraryRef FROM gehause WHERE Library='Pkg'"));
        // NULL and an empty string both turn into an empty text, so the null state is compared
        // separately.
        EXPECT_EQ(now.isNull(), c.stored.isNull());
        EXPECT_EQ(now.toString(), c.stored.toString());
    }
    // a library that no directory holds: no snippet panel
    q->Edit();
    q->FieldByName(QStringLiteral("Library"))->SetAsString(QStringLiteral("Fremd"));
    q->Post();
    page->RunMemoEdit = [&](TfrmMemoEdit& editor) {
        panelShown = editor.panAuswahl->isVisibleTo(&editor);
        return false;
    };
    click("spCaseLibRef");
    // panelShown still held true from the first editor, so false here also proves that the hook
    // ran again.
    EXPECT_FALSE(panelShown);
    EXPECT_EQ(q->State(), TDataSetState::Browse);
}

TEST_F(PackagesPage, ChecksBeforePost) {
    MainState().QueryCancel = true;  // a cancel would ask
    // a new type joins the type list at item 1
    click("spCNew");
    type("DBEdit14", QStringLiteral("SOT-23"));
    q->FieldByName(QStringLiteral("Typ"))->SetAsString(QStringLiteral("SMD/Neu"));
    click("spCSave");
    ASSERT_EQ(q->State(), TDataSetState::Browse);
    EXPECT_EQ(control<QComboBox>("cboCaseTyp")->itemText(1), QStringLiteral("SMD/Neu"));
    EXPECT_EQ(control<QComboBox>("cboCaseTyp")->itemText(0), QString());
    // Kept to prove further down that answering Yes leads to this very row.
    const qint64 first = q->FieldByName(QStringLiteral("ID"))->AsLargeInt();

    // an empty name: message, the packages page in front, the name focused later
    frm_->pgMain->setActivePage(FindComponentAs<TTabSheet>(frm_, QStringLiteral("tabBauteil")));
    click("spCNew");
    click("spCSave");
    // Comparing whole lists also proves that no second message was shown.
    EXPECT_EQ(dialogs_.captions, QStringList{QStringLiteral("Vorak")});
    EXPECT_EQ(dialogs_.messages, QStringList{QStringLiteral("Bitte Gehäuse Bezeichnung eingeben!")});
    EXPECT_EQ(q->State(), TDataSetState::Insert);
    EXPECT_EQ(frm_->pgMain->ActivePage()->objectName(), QStringLiteral("tabCase"));
    ASSERT_NE(MainFocusTimer(), nullptr);
    // The focus is only scheduled at this point, so the timer's target is checked and not the
    // focused widget.
    EXPECT_EQ(MainFocusTimer()->Target(), control<QWidget>("DBEdit14"));

    // a duplicate name: Yes shows the existing package without the cancel question; No
    // posts it, and the unique index of the names refuses it with an error
    struct Case {
        bool yes;
        TDataSetState state;
    };
    for (const Case& c : {Case{true, TDataSetState::Browse}, Case{false, TDataSetState::Insert}}) {
        // The first round goes on with the record that the empty name left in Insert. Its Yes ends
        // in Browse, so the second round has to start a new record.
        if (q->State() == TDataSetState::Browse) click("spCNew");
        type("DBEdit14", QStringLiteral("SOT-23"));
        // The recorded dialogs add up over the test; without clearing, the message about the empty
        // name would be counted again.
        dialogs_.questions.clear();
        dialogs_.questionCaptions.clear();
        dialogs_.messages.clear();
        dialogs_.defaultYes = c.yes;
        click("spCSave");
        EXPECT_EQ(dialogs_.questionCaptions, QStringList{QStringLiteral("Gehäuse existiert")});
        EXPECT_EQ(dialogs_.questions, QStringList{QStringLiteral("Gehäuse existiert bereits. Wollen Sie zu dem Datensatz springen?")});
        EXPECT_EQ(q->State(), c.state);
        // One row in both rounds: Yes drops the new record, and with No the database refuses it.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM gehause WHERE Bezeichnung='SOT-23'")).toInt(), 1);
        if (c.yes) {
            EXPECT_EQ(q->FieldByName(QStringLiteral("ID"))->AsLargeInt(), first);
            EXPECT_EQ(q->RecordCount(), 1);
            EXPECT_TRUE(dialogs_.messages.isEmpty());
        } else {
            EXPECT_EQ(dialogs_.messages.size(), 1);  // the database's refusal is reported
        }
    }
}

TEST_F(PackagesPage, DeletingAPackageInUseClearsTheVariantsPackage) {
    // The part below refers to this row as tree_typ_ID 1, so it must be the first one in its
    // table.
    DB().ExecSQL(QStringLiteral("INSERT INTO tree_typ (Bezeichnung) VALUES ('Halbleiter')"));
    const qint64 part = insert(QStringLiteral("INSERT INTO bauteil (Bezeichnung, tree_typ_ID) VALUES ('BC547', 1)"));
    const qint64 g = insert(QStringLiteral("INSERT INTO gehause (Bezeichnung) VALUES ('TO-92')"));
    const qint64 v = insert(QStringLiteral("INSERT INTO bauteilvariante (Bauteil_ID, Bezeichnung, Art, Gehause_ID) VALUES (%1, 'B', 0, %2)")
                                .arg(part)
                                .arg(g));
    reopen();
    // The delete button works on the current record, so the package is made current first.
    ASSERT_TRUE(q->Locate(QStringLiteral("ID"), g));
    dialogs_.defaultYes = false;
    click("spCDelete");
    ASSERT_EQ(dialogs_.questions.size(), 1);
    EXPECT_TRUE(dialogs_.questions.first().contains(QStringLiteral("Es sind noch Bauteile vorhanden die dieses Gehäuse benutzen")));
    // After No the variant must still point to the package; the second click then repeats the
    // deletion with Yes.
    EXPECT_EQ(value(QStringLiteral("SELECT Gehause_ID FROM bauteilvariante WHERE ID=%1").arg(v)).toLongLong(), g);
    dialogs_.defaultYes = true;
    click("spCDelete");
    EXPECT_TRUE(value(QStringLiteral("SELECT Gehause_ID FROM bauteilvariante WHERE ID=%1").arg(v)).isNull());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM gehause")).toInt(), 0);
    EXPECT_TRUE(q->IsEmpty());
}

TEST_F(PackagesPage, TypeFilterOpensTheChosenType) {
    int n = 0;
    // Makes G1 to G4. The slash separates the levels of a type, so "SMD/0805" and "SMD/1206" share
    // one "SMD" node and four packages give three top nodes. "/" sorts before "S", which puts
    // "/THT" ahead of them.
    for (const char* t : {"NULL", "'SMD/0805'", "'SMD/1206'", "'/THT'"})
        DB().ExecSQL(QStringLiteral("INSERT INTO gehause (Bezeichnung, Typ) VALUES ('G%1', %2)").arg(++n).arg(QLatin1String(t)));
    reopen();
    // The current type differs from the answer "0805", so the preselected node and the chosen one
    // can be told apart.
    ASSERT_TRUE(q->Locate(QStringLiteral("Typ"), QStringLiteral("SMD/1206")));
    picker.answerText = QStringLiteral("0805");
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("mnCaseFilterClick"), nullptr));
    ASSERT_EQ(picker.calls, 1);
    EXPECT_EQ(picker.request.caption, QStringLiteral("Auswahl Typ"));
    EXPECT_EQ(picker.request.LayoutNr, 2);
    EXPECT_FALSE(picker.request.ShowBild);
    // in the query's order: "   " for the package without type, "/THT" before "SMD/..."
    ASSERT_EQ(picker.request.nodes.size(), 3u);
    EXPECT_EQ(picker.request.nodes[0].text, QStringLiteral("   "));
    EXPECT_EQ(picker.request.nodes[1].text, QStringLiteral("THT"));
    const TypAuswahlNode& smd = picker.request.nodes[2];
    EXPECT_EQ(smd.text, QStringLiteral("SMD"));
    ASSERT_EQ(smd.children.size(), 2u);
    EXPECT_EQ(smd.children[1].text, QStringLiteral("1206"));
    EXPECT_EQ(picker.request.selectedId, smd.children[1].id);  // the current type
    EXPECT_TRUE(control<QAbstractButton>("spFilterCaseTyp")->isChecked());
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName(QStringLiteral("Typ"))->AsString(), QStringLiteral("SMD/0805"));
    // Cancel changes nothing; releasing the filter shows all again
    picker.answerText.reset();
    // With no answer the picker returns nullopt, and the count of 1 shows that the earlier filter
    // stays in force.
    CallHandler(frm_, QStringLiteral("mnCaseFilterClick"), nullptr);
    EXPECT_EQ(q->RecordCount(), 1);
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("UnfilterGehause"), nullptr));
    EXPECT_FALSE(control<QAbstractButton>("spFilterCaseTyp")->isChecked());
    EXPECT_EQ(q->RecordCount(), 4);
}

TEST_F(PackagesPage, SmdEditorStatusButtonsAndQuickSearch) {
    ASSERT_TRUE(q->IsEmpty());
    // SMD on an empty grid: a new package, then the value
    QComboBox jaNein;
    // The position of an item matches the field's value: "Nein" is 0 and "Ja" is 1.
    jaNein.addItems({QStringLiteral("Nein"), QStringLiteral("Ja")});
    jaNein.setCurrentIndex(1);
    // The handler is called directly, with a local combo box in the role of the grid's cell
    // editor.
    page->qGehauseSMDEdit(&jaNein);
    ASSERT_EQ(q->State(), TDataSetState::Insert);
    EXPECT_EQ(q->FieldByName(QStringLiteral("SMD"))->AsInteger(), 1);
    type("DBEdit14", QStringLiteral("QFN-16"));
    click("spCSave");
    ASSERT_EQ(q->State(), TDataSetState::Browse);

    // a status button stores its value in the read-only status
    click("spCaseS3");
    EXPECT_EQ(q->State(), TDataSetState::Edit);
    EXPECT_EQ(q->FieldByName(QStringLiteral("Status"))->AsInteger(), 3);
    EXPECT_EQ(q->FieldByName(QStringLiteral("Status"))->DisplayText(), QStringLiteral("Fehler"));
    EXPECT_TRUE(control<QWidget>("spCSave")->isEnabled());
    click("spCSave");
    EXPECT_EQ(value(QStringLiteral("SELECT Status FROM gehause")).toInt(), 3);
    EXPECT_FALSE(control<QWidget>("spCSave")->isEnabled());
    EXPECT_EQ(gridText("grdCase", "SMD"), QStringLiteral("Ja"));

    // the filtered quick search waits for the search timer
    DB().ExecSQL(QStringLiteral("INSERT INTO gehause (Bezeichnung) VALUES ('SOT-23')"));
    reopen();
    ASSERT_EQ(q->RecordCount(), 2);
    control<QAbstractButton>("spFilterCase")->setChecked(true);
    type("edSchnellsucheCase", QStringLiteral("sot"));
    EXPECT_EQ(q->RecordCount(), 2);
    // Typing alone left both rows in place. The timer's handler is called by hand to avoid
    // waiting, and the lower-case "sot" then finds SOT-23 but not QFN-16.
    TMainHandlers::Of(frm_)->SearchTimer().tmrSucheOnTimer();
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName(QStringLiteral("Bezeichnung"))->AsString(), QStringLiteral("SOT-23"));
}

TEST_F(PackagesPage, DoubleClickOnAVariantGoesToItsPart) {
    DB().ExecSQL(QStringLiteral("INSERT INTO tree_typ (Bezeichnung) VALUES ('Halbleiter')"));
    const qint64 part = insert(QStringLiteral("INSERT INTO bauteil (Bezeichnung, tree_typ_ID) VALUES ('BC547', 1)"));
    // A second part, so that landing on BC547 is not the only possible outcome.
    insert(QStringLiteral("INSERT INTO bauteil (Bezeichnung, tree_typ_ID) VALUES ('AAA', 1)"));
    const qint64 g = insert(QStringLiteral("INSERT INTO gehause (Bezeichnung) VALUES ('TO-92')"));
    insert(QStringLiteral("INSERT INTO bauteilvariante (Bauteil_ID, Bezeichnung, Art, Gehause_ID) VALUES (%1, 'B', 0, %2)").arg(part).arg(g));
    // The parts query is reopened so that it holds the rows just inserted by SQL; the jump has to
    // find the part there.
    wiring_->Bauteil()->Close();
    wiring_->Bauteil()->Open();
    reopen();
    auto* variants = dynamic_cast<TDataSet*>(FindComponent(frm_, QStringLiteral("qGehauseB")));
    ASSERT_NE(variants, nullptr);
    ASSERT_EQ(variants->RecordCount(), 1);
    auto* grid = control<TDBGrid>("grdCaseBaut");
    grid->setFocus();
    // The Enter key on the grid takes the place of the double click.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(frm_->pgMain->ActivePage()->objectName(), QStringLiteral("tabBauteil"));
    EXPECT_EQ(wiring_->Bauteil()->FieldByName(QStringLiteral("ID"))->AsLargeInt(), part);
    EXPECT_EQ(FindComponentAs<TPageControl>(frm_, QStringLiteral("pgBauteil"))->ActivePage()->objectName(),
              QStringLiteral("tabBGehause"));
}
