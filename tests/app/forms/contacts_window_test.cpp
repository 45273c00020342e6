// The contact persons of an address on the sheet "Kontakte" in the real main window: a new
// contact with the address's flags, the checks before saving, the project flag from
// references, deleting a contact that other rows name, the contact as clipboard text and the
// move menu's item for another contact kind.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include "app/forms/fMain.h"
#include "ui/forms/fMemoEdit.h"
#include "ui/forms/memolinks.h"
#include "ui/mainutils.h"
#include "database/dataset.h"
#include "foundation/KvUtilK.h"
#include "foundation/configvalues.h"
#include "ui/datasetscope.h"
#include "mainwindow_fixture.h"
#include "recordinglauncher.h"
#include "orders/forms/fAdrInline.h"
#include "orders/forms/fTelParam.h"
#include "orders/telefon.h"
#include "orders/forms/pageadr.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/statusbutton.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/grideditors.h"
#include "ui/forms/linkbuttons.h"

using namespace vorak;

namespace {

// Base fixture for the contact sheet. A test first calls open(), which starts the window, seeds
// rows and leaves the contact sheet shown with k set. After that the test drives the sheet through
// its own buttons and edits and reads the result back by SQL, so both the window's state and the
// stored rows are checked.
class Contacts : public test::MainWindowTest {
protected:
    // The address "Werkstatt" (private, project partner) shown with its contacts.
    void open(std::initializer_list<const char*> seed = {}) {
        // ASSERT inside a called function leaves that function alone. The wrapper makes open()
        // stop as well when the start failed, instead of running SQL and lookups against a window
        // that is not there.
        ASSERT_NO_FATAL_FAILURE(start());
        // Addresses and contacts share the table adr: a contact is a row whose ID_ID holds the ID
        // of its address. 101 has the flags and a phone number that several tests expect to find
        // again; 102 is the foreign address for the counter-checks.
        exec({"INSERT INTO adr (ID, Bezeichnung, Privat, Projekt, Telefon) VALUES (101, 'Werkstatt', 1, 1, '0123 1')",
              "INSERT INTO adr (ID, Bezeichnung) VALUES (102, 'Andere')"});
        // The test's own rows come after the two addresses they refer to and before the filter
        // handler and Locate below, so the sheet is shown with them already stored.
        exec(seed);
        frm_->pgMain->setActivePage(FindComponentAs<TTabSheet>(frm_, QStringLiteral("tabAdr")));
        ASSERT_TRUE(CallHandler(frm_, QStringLiteral("spFilterAdrClick"), nullptr));
        TDataSet* adr = dataset("qAdr");
        ASSERT_TRUE(adr->Locate(QStringLiteral("ID"), 101));
        showTab("pgAdr", "tabAdrKontakt");
        k = dataset("qAdrK");
        ASSERT_TRUE(k && k->Active());
    }
    // Shows the address with this ID and its contacts.
    bool adrLocate(qint64 id) { return dataset("qAdr")->Locate(QStringLiteral("ID"), qlonglong(id)); }
    // Goes through the same buttons as a user, so the checks before saving run too. When saving is
    // refused the dataset stays in Insert, and the caller has to click spAKAbort before the next
    // call. The name is read as Latin-1, so pass plain ASCII.
    void newContact(const char* name) {
        click("spAKNew");
        type("DBEdit124", QString::fromLatin1(name));
        click("spAKSave");
    }
    // The contact dataset of the sheet "Kontakte", looked up by open() and not owned here. It is
    // null before that, and a restart of the window needs a new open() to set it again.
    TDataSet* k = nullptr;
};

} // namespace

TEST_F(Contacts, NewContactTakesTheAddressAndItsFlags) {
    open();
    newContact("Frau Meier");
    // table() gives one string per row, with the fields joined by "|" and a null shown as "NULL".
    // Privat and Projekt are 1 because address 101 has them, the other flags are 0, and KontaktArt
    // stays null for a contact made on "Kontakte".
    EXPECT_EQ(table(QStringLiteral(
                  "SELECT ID_ID, Privat, Projekt, Lieferant, Hersteller, Kunde, Gesperrt, KontaktArt FROM adr "
                  "WHERE Bezeichnung='Frau Meier'")),
              QStringList{"101|1|1|0|0|0|0|NULL"});
    EXPECT_EQ(k->State(), TDataSetState::Browse);
    EXPECT_EQ(k->RecordCount(), 1);
}

TEST_F(Contacts, EmptyNameAndDuplicateNameWithinTheAddress) {
    // Meier belongs to the address shown and Schulz to the other one, so the same check can be
    // tried with a name that collides and with one that is taken elsewhere.
    open({"INSERT INTO adr (ID, ID_ID, Bezeichnung) VALUES (201, 101, 'Meier')",
          "INSERT INTO adr (ID, ID_ID, Bezeichnung) VALUES (202, 102, 'Schulz')"});
    click("spAKNew");
    click("spAKSave");
    // value(0) gives an empty string when no message came, so a missing message fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(dialogs_.messages.value(0), QStringLiteral("Bitte Adress-Bezeichnung eingeben!"));
    EXPECT_EQ(k->State(), TDataSetState::Insert);
    EXPECT_EQ(FindComponentAs<TPageControl>(frm_, QStringLiteral("pgAdr"))->ActivePage()->objectName(),
              QStringLiteral("tabAdrKontakt"));
    // The refused row is still in Insert. It has to be dropped here, because the loop below starts
    // each pass with spAKNew and expects a clean dataset.
    click("spAKAbort");
    // "no" keeps the new contact open: the name is unique within an address
    struct Case {
        const char* name;
        bool answer;
        bool asked;
        TDataSetState state;
        // With "yes" to the question about Meier the new row is given up and the existing Meier is
        // shown. With "no" the typed Meier stays open in Insert. Schulz exists under address 102
        // alone, so nothing is asked and the row is saved under 101.
        const char* selected; // the contact shown afterwards
    } const cases[] = {{"Meier", true, true, TDataSetState::Browse, "Meier"},
                       {"Meier", false, true, TDataSetState::Insert, "Meier"},
                       {"Schulz", true, false, TDataSetState::Browse, "Schulz"}};
    for (const Case& c : cases) {
        // Whether a question was asked is judged by the list being empty or not, so the questions
        // of the pass before must go first.
        dialogs_.questions.clear();
        dialogs_.yesAnswers = {c.answer};
        newContact(c.name);
        EXPECT_EQ(!dialogs_.questions.isEmpty(), c.asked) << c.name;
        EXPECT_EQ(k->State(), c.state) << c.name;
        EXPECT_EQ(k->FieldByName(QStringLiteral("Bezeichnung"))->AsString(), QLatin1String(c.selected)) << c.name;
        // The "no" case ends in Insert; without the abort the Schulz case would begin on top of
        // the unsaved Meier.
        if (k->State() == TDataSetState::Insert)
            click("spAKAbort");
    }
    // The proof that "yes" stored no second Meier: there is still one under 101. The new Schulz
    // comes last because the rows are ordered by ID and it was added after 202.
    EXPECT_EQ(table(QStringLiteral("SELECT ID_ID, Bezeichnung FROM adr WHERE ID_ID IS NOT NULL ORDER BY ID")),
              (QStringList{"101|Meier", "102|Schulz", "101|Schulz"}));
}

TEST_F(Contacts, ProjectFlagFromReferencesOfAStoredContact) {
    // All three contacts start with Projekt 0. A kosten row names 201 through AdrK_ID, a projekt
    // row names 202 through Adr_ID, and nothing names 203, so both kinds of reference are covered
    // along with the case without one.
    open({"INSERT INTO adr (ID, ID_ID, Bezeichnung, Projekt) VALUES (201, 101, 'Kosten', 0)",
          "INSERT INTO adr (ID, ID_ID, Bezeichnung, Projekt) VALUES (202, 101, 'Projekt', 0)",
          "INSERT INTO adr (ID, ID_ID, Bezeichnung, Projekt) VALUES (203, 101, 'Keiner', 0)",
          "INSERT INTO kosten (ID, Bezeichnung, AdrK_ID) VALUES (301, 'KV 1', 201)",
          "INSERT INTO projekt (ID, Bezeichnung, Adr_ID) VALUES (401, 'Netzteil', 202)"});
    for (qint64 id : {201, 202, 203}) {
        ASSERT_TRUE(k->Locate(QStringLiteral("ID"), qlonglong(id)));
        // The typed letter puts the row into Edit, so that the save has something to write and
        // works out the flag on the way.
        type("DBEdit128", QStringLiteral("x"));
        click("spAKSave");
    }
    // 203 stays at 0 although its address has Projekt 1. The address's flag is taken over when a
    // contact is created, not when a stored one is saved again.
    EXPECT_EQ(table(QStringLiteral("SELECT ID, Projekt FROM adr WHERE ID_ID=101 ORDER BY ID")),
              (QStringList{"201|1", "202|1", "203|0"}));
}

// Rows that name the deleted contact survive and lose just that link: the historie row keeps
// Adr_ID 101 while its AdrK_ID becomes null, and the opl row stays with a null AdrK_ID.
TEST_F(Contacts, DeleteClearsTheReferencesToTheContact) {
    open({"INSERT INTO adr (ID, ID_ID, Bezeichnung) VALUES (201, 101, 'Meier')",
          "INSERT INTO historie (ID, Bezeichnung, Adr_ID, AdrK_ID) VALUES (301, 'Anruf', 101, 201)",
          "INSERT INTO opl (ID, Bezeichnung, AdrK_ID) VALUES (401, 'Rückruf', 201)"});
    ASSERT_TRUE(k->Locate(QStringLiteral("ID"), 201));
    click("spAKDelete");
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM adr WHERE ID=201")).toInt(), 0);
    EXPECT_EQ(table(QStringLiteral("SELECT ID, Adr_ID, AdrK_ID FROM historie")), QStringList{"301|101|NULL"});
    EXPECT_EQ(table(QStringLiteral("SELECT ID, AdrK_ID FROM opl")), QStringList{"401|NULL"});
    EXPECT_TRUE(k->IsEmpty());
}

TEST_F(Contacts, FailingDeleteChangesNothing) {
    // The trigger lets every UPDATE on opl fail, so clearing the reference there breaks the delete
    // while it is under way.
    open({"INSERT INTO adr (ID, ID_ID, Bezeichnung) VALUES (201, 101, 'Meier')",
          "INSERT INTO historie (ID, Bezeichnung, Adr_ID, AdrK_ID) VALUES (301, 'Anruf', 101, 201)",
          "INSERT INTO opl (ID, Bezeichnung, AdrK_ID) VALUES (401, 'Rückruf', 201)",
          "CREATE TRIGGER opl_locked BEFORE UPDATE ON opl BEGIN SELECT RAISE(ABORT, 'opl gesperrt'); END"});
    ASSERT_TRUE(k->Locate(QStringLiteral("ID"), 201));
    click("spAKDelete");
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM adr WHERE ID=201")).toInt(), 1);
    // The historie row must still name 201. Clearing the references and deleting the contact have
    // to succeed or fail as one unit, whichever table is handled first; otherwise a failed delete
    // would leave links lost for a contact that still exists.
    EXPECT_EQ(table(QStringLiteral("SELECT ID, AdrK_ID FROM historie")), QStringList{"301|201"});
    EXPECT_TRUE(logLines().join(QLatin1Char('\n')).contains(QLatin1String("opl gesperrt")));
}

TEST_F(Contacts, ClipboardTextFallsBackToTheAddress) {
    // Meier has a number of his own in Telefon2 and is copied with 0999. Schulz has none, so the
    // text takes 0123 1, the Telefon of address 101.
    open({"INSERT INTO adr (ID, ID_ID, Bezeichnung, Telefon2) VALUES (201, 101, 'Meier', '0999')",
          "INSERT INTO adr (ID, ID_ID, Bezeichnung) VALUES (202, 101, 'Schulz')"});
    QClipboard* cb = QGuiApplication::clipboard();
    ASSERT_TRUE(k->Locate(QStringLiteral("ID"), 201));
    click("spAdrKCpy");
    EXPECT_EQ(cb->text(), QStringLiteral("Meier\nT: 0999\n"));
    ASSERT_TRUE(k->Locate(QStringLiteral("ID"), 202));
    click("spAdrKCpy");
    EXPECT_EQ(cb->text(), QStringLiteral("Schulz\nT: 0123 1\n"));
}

TEST_F(Contacts, KindColumnAndLifeNumber) {
    open(
        {"INSERT INTO adr (ID, ID_ID, Bezeichnung, KontaktArt, GebDatum) VALUES (201, 101, 'Meier', 9, '1990-02-01')"});
    // No contact kinds are set up in this window, so there is no caption for kind 9 and the column
    // shows the bare number.
    EXPECT_EQ(k->FieldByName(QStringLiteral("KontaktArt"))->Text(), QStringLiteral("9"));
    // The expected 4 is the digit sum of the birth date, reduced to one digit: 1+9+9+0+0+2+0+1 =
    // 22, then 2+2 = 4.
    EXPECT_EQ(control<QLabel>("lbAdrLvK")->text(), QStringLiteral("Lv.4"));
    EXPECT_TRUE(control<QWidget>("spAdrKCpy")->isEnabled());
    // The row is in Browse with nothing pending, so there is nothing to save, while copying to the
    // clipboard is already possible.
    EXPECT_FALSE(control<QWidget>("spAKSave")->isEnabled());
}

TEST_F(Contacts, MoveToAnotherKindNeedsKindsAndAContact) {
    open({"INSERT INTO adr (ID, ID_ID, Bezeichnung) VALUES (201, 101, 'Meier')"});
    auto* menu = control<QMenu>("popPosMove");
    // The item needs both conditions: a kind to move to and a contact to move. The fourth
    // combination, neither of them, is not tried.
    struct Case {
        bool kinds, contact, enabled;
    } const cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("kinds %1 contact %2").arg(c.kinds).arg(c.contact).toStdString());
        // The list is changed directly in the running window, which spares a restart with param
        // rows for each case. An entry holds the caption and the kind's number.
        frm_->PageAdr->AdrKontaktArtList.clear();
        if (c.kinds) frm_->PageAdr->AdrKontaktArtList.append({QStringLiteral("Einkauf"), 2});
        // Address 102 has no contacts in this test, so going there empties the contact dataset and
        // gives the case without a contact.
        ASSERT_TRUE(adrLocate(c.contact ? 101 : 102));
        SetTag(menu, 4);
        // The menu's state is worked out when it is about to show. Emitting the signal runs that
        // step without opening a popup, and the tag has to be set before it.
        emit menu->aboutToShow();
        EXPECT_TRUE(control<QAction>("mnMoveAdrKontakt")->isVisible());
        EXPECT_EQ(control<QAction>("mnMoveAdrKontakt")->isEnabled(), c.enabled);
    }
}

namespace {

// The address "Werkstatt" with contact kinds in param, read by the start-up of the window.
class ContactKindsWindow : public Contacts {
protected:
    // The kinds are read at start-up, so this takes two starts: the first gives a database to
    // write the param rows to, and after stop() the one inside open() reads them. The rows survive
    // the stop in between.
    void openWithKinds(std::initializer_list<const char*> kinds, std::initializer_list<const char*> seed = {}) {
        ASSERT_NO_FATAL_FAILURE(start());
        exec(kinds);
        stop();
        ASSERT_NO_FATAL_FAILURE(open(seed));
    }
    QStringList tabs() const {
        auto* pg = FindComponentAs<TPageControl>(frm_, QStringLiteral("pgAdr"));
        QStringList out;
        for (int i = 0; i < pg->PageCount(); ++i) out << pg->Page(i)->caption();
        return out;
    }
    // The index is the position in kind order, not the kind's number: with kTwoKinds frame(0) has
    // kind 1 and frame(1) kind 2. An index out of range gives null.
    TfrmAdrInline* frame(int i) const { return frm_->PageAdr->AdrInlineList.value(i); }
    // The frames reuse control names of the sheet "Kontakte", such as DBEdit124 and spAKSave, so
    // the search starts at the frame and not at the window. A missing control fails the test with
    // its name and null is returned.
    template <class T>
    T* in(TfrmAdrInline* f, const char* name) {
        auto* c = FindComponentAs<T>(f, QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Finds the page by asking which one contains the frame, so it needs neither a page name nor
    // an index. Call it before sending mouse or key input to a frame, which otherwise sits on a
    // hidden page.
    void show(TfrmAdrInline* f) {
        auto* pg = FindComponentAs<TPageControl>(frm_, QStringLiteral("pgAdr"));
        for (int i = 0; i < pg->PageCount(); ++i)
            if (pg->Page(i)->isAncestorOf(f)) pg->setActivePage(pg->Page(i));
        QCoreApplication::processEvents();
    }
    void frameClick(TfrmAdrInline* f, const char* name) {
        QTest::mouseClick(in<QAbstractButton>(f, name), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // The text arrives as single key presses in the focused edit, like a user's typing, and this
    // is what puts the frame's dataset into Edit. Setting the text by code would skip that path.
    void frameType(TfrmAdrInline* f, const char* name, const QString& text) {
        auto* e = in<QLineEdit>(f, name);
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, text);
    }
    // Each entry reads "caption=tag", the tag being the kind's number for a kind's item. Without a
    // submenu the list is empty, which NoKindsNoSubPagesAndNoMove relies on.
    QStringList moveItems() {
        QStringList out;
        QMenu* m = control<QAction>("mnMoveAdrKontakt")->menu();
        if (m)
            for (QAction* a : m->actions()) out << a->text() + QLatin1Char('=') + QString::number(Tag(a));
        return out;
    }
};

// Entered with kind 2 before kind 1, while the frames come in number order: frame(0) is "Service /
// Wartung" and frame(1) is "Einkauf".
const char* const kTwoKinds[] = {"INSERT INTO param (ParNr, ValInt, ValText) VALUES (22, 2, 'Einkauf')",
                                  "INSERT INTO param (ParNr, ValInt, ValText) VALUES (22, 1, 'Service / Wartung')"};

} // namespace

TEST_F(ContactKindsWindow, SubPagesInKindOrderBuiltOnce) {
    // The order is by number and then by caption: A and Z share number 1 and come before B with 2,
    // although B was entered first. The row with ParNr 21 must not turn into a page.
    openWithKinds({"INSERT INTO param (ParNr, ValInt, ValText) VALUES (22, 2, 'B')",
                   "INSERT INTO param (ParNr, ValInt, ValText) VALUES (22, 1, 'Z')",
                   "INSERT INTO param (ParNr, ValInt, ValText) VALUES (22, 1, 'A')",
                   "INSERT INTO param (ParNr, ValInt, ValText) VALUES (21, 5, 'anderer Parameter')"});
    const QStringList built = tabs();
    // The first page is there with or without kinds and is skipped; the pages for the kinds follow
    // "Kontakte".
    EXPECT_EQ(built.mid(1), (QStringList{"Kontakte", "A", "Z", "B"}));
    EXPECT_EQ(moveItems(), (QStringList{"Kontakte=2141869482", "A=1", "Z=1", "B=2"}));
    // The handler runs a second time on a window that already has its pages. Pages, menu items and
    // frames must keep their numbers, or each further call would add another set.
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("AdrTabCheckAdd"), nullptr));
    EXPECT_EQ(tabs(), built);
    EXPECT_EQ(moveItems().size(), 4);
    ASSERT_EQ(frm_->PageAdr->AdrInlineList.size(), 3);
    EXPECT_EQ(frame(0)->objectName(), QStringLiteral("A"));
    EXPECT_EQ(frame(2)->KontaktArt(), 2);
}

TEST_F(ContactKindsWindow, NoKindsNoSubPagesAndNoMove) {
    open({"INSERT INTO adr (ID, ID_ID, Bezeichnung) VALUES (201, 101, 'Meier')"});
    EXPECT_EQ(tabs().size(), 2);
    EXPECT_TRUE(moveItems().isEmpty());
    ASSERT_TRUE(k->Locate(QStringLiteral("ID"), 201));
    QTest::mouseClick(control<QWidget>("spAKCopy"), Qt::RightButton);
    // The signal is emitted by hand so that the menu is prepared whatever the platform makes of
    // the click. The item is then visible but disabled: there is a contact, but no kind to move it
    // to.
    emit control<QWidget>("spAKCopy")->customContextMenuRequested(QPoint());
    EXPECT_TRUE(control<QAction>("mnMoveAdrKontakt")->isVisible());
    EXPECT_FALSE(control<QAction>("mnMoveAdrKontakt")->isEnabled());
}

TEST_F(ContactKindsWindow, FramesShowTheirKindAndSharedNumbersShareContacts) {
    // "Einkauf" and "Lager" share number 2, so both frames list Meier. Huber belongs to kind 1.
    // Kind 7 of 203 has no frame, and 204 belongs to the other address and must not appear while
    // 101 is shown.
    openWithKinds({"INSERT INTO param (ParNr, ValInt, ValText) VALUES (22, 2, 'Einkauf')",
                   "INSERT INTO param (ParNr, ValInt, ValText) VALUES (22, 2, 'Lager')",
                   "INSERT INTO param (ParNr, ValInt, ValText) VALUES (22, 1, 'Service / Wartung')"},
                  {"INSERT INTO adr (ID, ID_ID, Bezeichnung, KontaktArt) VALUES (201, 101, 'Meier', 2)",
                   "INSERT INTO adr (ID, ID_ID, Bezeichnung, KontaktArt) VALUES (202, 101, 'Huber', 1)",
                   "INSERT INTO adr (ID, ID_ID, Bezeichnung, KontaktArt) VALUES (203, 101, 'Ohne', 7)",
                   "INSERT INTO adr (ID, ID_ID, Bezeichnung, KontaktArt) VALUES (204, 102, 'Fremd', 2)"});
    ASSERT_EQ(frm_->PageAdr->AdrInlineList.size(), 3);
    // The object name is the caption without its blanks and slash: "Service / Wartung" becomes
    // ServiceWartung. The print test finds it again in a file name.
    EXPECT_EQ(frame(0)->objectName(), QStringLiteral("ServiceWartung"));
    const struct {
        int frame;
        QStringList names;
    } cases[] = {{0, {"Huber"}}, {1, {"Meier"}}, {2, {"Meier"}}};
    for (const auto& c : cases) {
        TZQuery& q = frame(c.frame)->qAdrK();
        ASSERT_TRUE(q.Active()) << c.frame;
        QStringList names;
        for (q.First(); !q.Eof(); q.Next()) names << q.FieldByName(QStringLiteral("Bezeichnung"))->AsString();
        EXPECT_EQ(names, c.names) << c.frame;
        // The rows of a frame share one kind, so the column would repeat the same value and is
        // hidden there; on "Kontakte" it stays useful.
        EXPECT_FALSE(q.FieldByName(QStringLiteral("KontaktArt"))->Visible());
    }
    // "Kontakte" shows every contact, the kind by the caption that comes first
    EXPECT_EQ(k->RecordCount(), 3);
    ASSERT_TRUE(k->Locate(QStringLiteral("ID"), 201));
    // Number 2 stands for two captions. "Einkauf" sorts before "Lager" and is the one shown, while
    // 7 below has no caption and stays a number.
    EXPECT_EQ(k->FieldByName(QStringLiteral("KontaktArt"))->Text(), QStringLiteral("Einkauf"));
    ASSERT_TRUE(k->Locate(QStringLiteral("ID"), 203));
    EXPECT_EQ(k->FieldByName(QStringLiteral("KontaktArt"))->Text(), QStringLiteral("7"));
    // another address reloads the frames
    ASSERT_TRUE(adrLocate(102));
    // Gives a reload that waits in the event queue the chance to run before the frames are
    // counted. Afterwards frame(1) has Fremd, the one contact of kind 2 under 102, and frame(0)
    // has none.
    QCoreApplication::processEvents();
    EXPECT_EQ(frame(1)->qAdrK().RecordCount(), 1);
    EXPECT_EQ(frame(0)->qAdrK().RecordCount(), 0);
}

TEST_F(ContactKindsWindow, NewContactInAFrameTakesItsKindAndShowsOnKontakte) {
    openWithKinds({kTwoKinds[0], kTwoKinds[1]});
    TfrmAdrInline* einkauf = frame(1);
    show(einkauf);
    frameClick(einkauf, "spAKNew");
    frameType(einkauf, "DBEdit124", QStringLiteral("Frau Lang"));
    frameClick(einkauf, "spAKSave");
    // The kind comes from the frame and the address and flags from address 101, so a contact made
    // here differs from one made on "Kontakte" by its KontaktArt of 2 instead of null.
    EXPECT_EQ(table(QStringLiteral("SELECT KontaktArt, ID_ID, Privat, Projekt FROM adr WHERE Bezeichnung='Frau Lang'")),
              QStringList{"2|101|1|1"});
    EXPECT_EQ(einkauf->qAdrK().RecordCount(), 1);
    // "Kontakte" has a dataset of its own on the same table, so a save in a frame must refresh it
    // too, while the frame of the other kind stays empty.
    EXPECT_EQ(k->RecordCount(), 1);
    EXPECT_EQ(frame(0)->qAdrK().RecordCount(), 0);
    // an empty name: the message, the frame stays shown and in insert
    frameClick(einkauf, "spAKNew");
    frameClick(einkauf, "spAKSave");
    // Being the first message of the test, it also shows that the successful save before raised
    // none.
    EXPECT_EQ(dialogs_.messages.value(0), QStringLiteral("Bitte Adress-Bezeichnung eingeben!"));
    EXPECT_EQ(einkauf->qAdrK().State(), TDataSetState::Insert);
    EXPECT_TRUE(FindComponentAs<TPageControl>(frm_, QStringLiteral("pgAdr"))->ActivePage()->isAncestorOf(einkauf));
    frameClick(einkauf, "spAKAbort");
    EXPECT_EQ(einkauf->qAdrK().State(), TDataSetState::Browse);
}

TEST_F(ContactKindsWindow, SaveInAFrameSavesThePendingEditOfKontakteFirst) {
    openWithKinds({kTwoKinds[0], kTwoKinds[1]},
                  {"INSERT INTO adr (ID, ID_ID, Bezeichnung, KontaktArt) VALUES (201, 101, 'Meier', 2)"});
    ASSERT_TRUE(k->Locate(QStringLiteral("ID"), 201));
    // Two datasets now hold changes to the same row 201: Name is pending on "Kontakte" and Fax
    // will be pending in the frame.
    type("DBEdit128", QStringLiteral("Hans"));
    ASSERT_EQ(k->State(), TDataSetState::Edit);
    TfrmAdrInline* einkauf = frame(1);
    show(einkauf);
    frameType(einkauf, "DBEdit131", QStringLiteral("0123 9"));
    frameClick(einkauf, "spAKSave");
    // Both values must be stored. If the frame wrote its own row without the pending edit being
    // saved, Hans would be lost or left hanging; k must also end in Browse and show the new Fax.
    EXPECT_EQ(table(QStringLiteral("SELECT Name, Fax FROM adr WHERE ID=201")), QStringList{"Hans|0123 9"});
    EXPECT_EQ(k->State(), TDataSetState::Browse);
    EXPECT_EQ(k->FieldByName(QStringLiteral("Fax"))->AsString(), QStringLiteral("0123 9"));
}

TEST_F(ContactKindsWindow, MoveToKontakteAndToAKind) {
    openWithKinds({kTwoKinds[0], kTwoKinds[1]},
                  {"INSERT INTO adr (ID, ID_ID, Bezeichnung, KontaktArt) VALUES (201, 101, 'Meier', 2)"});
    ASSERT_EQ(frame(1)->qAdrK().RecordCount(), 1);
    ASSERT_TRUE(k->Locate(QStringLiteral("ID"), 201));
    // Prepares the move menu for the current contact of "Kontakte"; the submenu's items are then
    // triggered directly, without a popup.
    emit control<QWidget>("spAKCopy")->customContextMenuRequested(QPoint());
    ASSERT_TRUE(control<QAction>("mnMoveAdrKontakt")->isEnabled());
    QMenu* items = control<QAction>("mnMoveAdrKontakt")->menu();
    ASSERT_TRUE(items);
    items->actions().at(0)->trigger();  // "Kontakte"
    // Moving to "Kontakte" means having no kind, so the column becomes null and the contact leaves
    // its frame. It stays current in k, which is why the next item can move it on to kind 1.
    EXPECT_EQ(table(QStringLiteral("SELECT KontaktArt FROM adr WHERE ID=201")), QStringList{"NULL"});
    EXPECT_EQ(frame(1)->qAdrK().RecordCount(), 0);
    items->actions().at(1)->trigger();  // "Service / Wartung"
    EXPECT_EQ(table(QStringLiteral("SELECT KontaktArt FROM adr WHERE ID=201")), QStringList{"1"});
    EXPECT_EQ(frame(0)->qAdrK().RecordCount(), 1);
    EXPECT_EQ(k->RecordCount(), 1);
}

TEST_F(ContactKindsWindow, ClosingTheWindowSavesAFramesPendingEdit) {
    openWithKinds({kTwoKinds[0], kTwoKinds[1]},
                  {"INSERT INTO adr (ID, ID_ID, Bezeichnung, KontaktArt) VALUES (201, 101, 'Meier', 2)"});
    TfrmAdrInline* einkauf = frame(1);
    show(einkauf);
    frameType(einkauf, "DBEdit128", QStringLiteral("Hans"));
    // Without a pending edit the test would prove nothing, because there would be nothing for the
    // closing window to save.
    ASSERT_EQ(einkauf->qAdrK().State(), TDataSetState::Edit);
    stop();
    DB().Connect(); // read back after the disconnect
    EXPECT_EQ(table(QStringLiteral("SELECT Name FROM adr WHERE ID=201")), QStringList{"Hans"});
}

TEST_F(ContactKindsWindow, DeleteProtectionHidesTheFramesDelete) {
    // ISO9001Konform is a global that outlives the window. The destructor sets it back on every
    // way out of the test, including an early return by ASSERT, so later tests start with the
    // delete button allowed.
    struct Level {
        ~Level() { ISO9001Konform = 0; }
    } const reset;
    // Written before the first start because the setting is read from the ini file while the
    // program starts.
    writeIni("[Programm]\nISO9001Konform=1\n");
    openWithKinds({kTwoKinds[0], kTwoKinds[1]});
    ASSERT_EQ(ISO9001Konform, 1);
    // isHidden() tells whether the button itself was hidden. isVisible() would be false as well
    // for a button on a page that is not in front, and so prove nothing.
    for (TfrmAdrInline* f : frm_->PageAdr->AdrInlineList) EXPECT_TRUE(in<QWidget>(f, "spAKDelete")->isHidden());
}

namespace {

// The actions of a kind's frame: the "Service / Wartung" frame of "Werkstatt" with one contact.
class ContactFrame : public ContactKindsWindow {
protected:
    // From here on, files and programs the window would open go to launcher_, which records them,
    // so a test can check the call without starting anything.
    void SetUp() override {
        ContactKindsWindow::SetUp();
        ExternalLauncher::setInstance(&launcher_);
    }
    // The window is closed first, while the launcher is still set. Then the global pointer is
    // cleared, because launcher_ dies with the fixture.
    void TearDown() override {
        ContactKindsWindow::TearDown();
        ExternalLauncher::setInstance(nullptr);
    }
    void openFrame(std::initializer_list<const char*> seed = {}) {
        ASSERT_NO_FATAL_FAILURE(openWithKinds({kTwoKinds[0], kTwoKinds[1]}, seed));
        f = frame(0);
        show(f);
    }
    // Sends Ctrl plus a letter from a to z, lower case. The distance from 'a' gives both the key
    // and its control character: 'd' is 3 away, so the key is Key_A + 3 = Key_D and the text is
    // character 4. Returns whether the key was used up.
    bool key(QWidget* w, char letter) {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_A + (letter - 'a'), Qt::ControlModifier,
                    QString(QChar(char16_t(letter - 'a' + 1))));
        QApplication::sendEvent(w, &e);
        return e.isAccepted();
    }
    // The condition is pasted into the SQL as it is, so pass literals and no input that needs
    // quoting.
    qint64 count(const char* where) {
        return value(QStringLiteral("SELECT COUNT(*) FROM adr WHERE ") + QLatin1String(where)).toLongLong();
    }
    TfrmAdrInline* f = nullptr;
    test::OpenedLauncher launcher_;
    // Another name for the launcher's list. It has to stay declared after launcher_, since members
    // are set up in the order of their declaration.
    QStringList& browsed = launcher_.opened;
};

// A contact of kind 1, so it shows in frame(0). Lieferant is 1 here, unlike the 0 a new contact
// takes from address 101, so a copy can be told from a plain new contact; the fixed IDGUID serves
// the same test.
const char* const kWartung =
    "INSERT INTO adr (ID, ID_ID, Bezeichnung, KontaktArt, Lieferant, Kunde, Privat, Telefon, GebDatum, IDGUID) "
    "VALUES (201, 101, 'Huber', 1, 1, 0, 1, '0123 5', '1980-05-04', '{A}')";

} // namespace

TEST_F(ContactFrame, CtrlKeysActOnTheFramesDatasetOnly) {
    openFrame({kWartung});
    auto* name = in<QLineEdit>(f, "DBEdit128");
    // Ctrl+D on a clean row deletes nothing, neither the contact nor the address
    key(name, 'd');
    // Both rows must be left: the same key could also reach the dataset of the address behind the
    // frame, where it would remove 101.
    EXPECT_EQ(count("ID IN (101, 201)"), 2);
    // Ctrl+N in read-only mode is used up and makes nothing
    frm_->ToggleReadOnly();
    key(name, 'n');
    EXPECT_EQ(f->qAdrK().State(), TDataSetState::Browse);
    frm_->ToggleReadOnly();
    key(name, 'n');
    EXPECT_EQ(f->qAdrK().State(), TDataSetState::Insert);
    // The insert must happen in the frame's dataset alone. The address and "Kontakte" share the
    // window and would take the key if it were passed on.
    EXPECT_EQ(dataset("qAdr")->State(), TDataSetState::Browse);
    EXPECT_EQ(k->State(), TDataSetState::Browse);
    key(name, 'd');  // cancels the new row
    EXPECT_EQ(f->qAdrK().State(), TDataSetState::Browse);
    frameType(f, "DBEdit128", QStringLiteral("Hans"));
    key(in<QLineEdit>(f, "DBEdit128"), 's');
    EXPECT_EQ(table(QStringLiteral("SELECT Name FROM adr WHERE ID=201")), QStringList{"Hans"});
}

TEST_F(ContactFrame, DeleteInTheMemoStartsAnEdit) {
    openFrame({kWartung});
    QWidget* memo = in<QWidget>(f, "DBMemoAdr1");
    ASSERT_EQ(f->qAdrK().State(), TDataSetState::Browse);
    // The seed gives the contact no remark, so the key has no text to remove. The edit must start
    // from the key itself, not from a changed text.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(memo, &del);
    EXPECT_EQ(f->qAdrK().State(), TDataSetState::Edit);
}

TEST_F(ContactFrame, ThreeQuickClicksInTheMemoSelectItsText) {
    // Stands in for the running time, so the gaps between clicks are exact and do not depend on
    // how fast the test runs.
    test::FakeClock clock;
    openFrame({kWartung, "UPDATE adr SET Bemerkung='Wartung jeden Montag' WHERE ID=201"});
    auto* memo = in<QPlainTextEdit>(f, "DBMemoAdr1");
    ASSERT_EQ(memo->toPlainText(), QStringLiteral("Wartung jeden Montag"));
    auto click = [&](int gapMs) {
        clock.advanceMs(gapMs);
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    };
    click(0);
    click(400);
    EXPECT_FALSE(memo->textCursor().hasSelection());
    // The third click comes 800 ms after the first and still selects, so the half second is
    // measured from one click to the next and not over the whole series.
    click(400);
    EXPECT_EQ(memo->textCursor().selectedText(), QStringLiteral("Wartung jeden Montag"));
    // a pause of more than half a second starts the count anew
    click(1000);
    click(400);
    click(600);
    // The 1000 ms gap makes its click number one, 400 ms later comes number two, and the 600 ms
    // gap starts again at one. Counting on across the pauses would have reached three and selected
    // the text.
    EXPECT_FALSE(memo->textCursor().hasSelection());
}

// The option columns of a frame's grid: an editor per column with an empty first entry; the
// choice goes into that column of the frame's contact; read-only mode keeps the grid's own.
TEST_F(ContactFrame, OptionColumnsHaveAnEditorEach) {
    openFrame({kWartung});
    auto* grid = in<TDBGrid>(f, "grdAdrK");
    auto* d = dynamic_cast<GridEditorDelegate*>(grid->itemDelegate());
    ASSERT_TRUE(d && d->OnSelectEditor);
    // Starts with no editor, so null afterwards means that the handler offered none and the grid
    // keeps its own.
    auto editorFor = [&](const char* field) {
        QWidget* editor = nullptr;
        d->OnSelectEditor(grid, f->qAdrK().FieldByName(QLatin1String(field)), editor);
        return qobject_cast<QComboBox*>(editor);
    };
    QComboBox* q = editorFor("OptQ");
    QComboBox* z = editorFor("OptZ");
    ASSERT_TRUE(q && z);
    EXPECT_NE(q, z);
    // Asking again for the same column must return the same box, so the editors are kept per
    // column and not created anew for each request.
    EXPECT_EQ(editorFor("OptQ"), q);
    ASSERT_EQ(z->count(), 3);
    EXPECT_EQ(z->itemText(0), QString());
    EXPECT_EQ(z->itemText(1), QStringLiteral("ja"));
    z->setCurrentIndex(2);
    // Setting the index by code does not emit activated(), which Qt keeps for a choice by the
    // user, so the signal is sent by hand.
    emit z->activated(2);
    ASSERT_TRUE(Editing(f->qAdrK()));
    frameClick(f, "spAKSave");
    // The index of the chosen entry is what gets stored, here 2. OptQ stays null, which shows that
    // each editor writes to its own column.
    EXPECT_EQ(table(QStringLiteral("SELECT OptZ, OptQ FROM adr WHERE ID=201")), QStringList{"2|NULL"});
    frm_->ToggleReadOnly();
    EXPECT_EQ(editorFor("OptQ"), nullptr);
    frm_->ToggleReadOnly();
}

// Shift+double click in the frame's memo edits the contact's remark in the memo editor.
TEST_F(ContactFrame, ShiftDoubleClickEditsTheMemoOfTheFramesContact) {
    openFrame({kWartung, "UPDATE adr SET Bemerkung='alt' WHERE ID=201"});
    auto* memo = in<QPlainTextEdit>(f, "DBMemoAdr1");
    bool okEnabled = false;
    // Takes the place of running the memo editor, so no modal dialog blocks the test. The return
    // value acts as the user's OK, and okEnabled starts as false so that the check below also
    // proves that the editor was opened.
    TMemoLinks::Of(frm_)->RunMemoEditor = [&](TfrmMemoEdit& e) {
        okEnabled = e.btnOK->isEnabled();
        EXPECT_EQ(e.memo->toPlainText(), QStringLiteral("alt"));
        e.memo->selectAll();
        e.memo->insertPlainText(QStringLiteral("neu"));
        return int(QDialog::Accepted);
    };
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(4, 4));
    EXPECT_TRUE(okEnabled);
    ASSERT_TRUE(Editing(f->qAdrK()));
    frameClick(f, "spAKSave");
    EXPECT_EQ(table(QStringLiteral("SELECT Bemerkung FROM adr WHERE ID=201")), QStringList{"neu"});
    EXPECT_FALSE(Editing(frm_->PageAdr->qAdrK()));
}

TEST_F(ContactFrame, CopyKeepsKindAddressAndFlags) {
    openFrame({kWartung});
    frameClick(f, "spAKCopy");
    ASSERT_EQ(f->qAdrK().State(), TDataSetState::Insert);
    // The name has to change before saving, because a name that exists in the address brings up
    // the question seen in EmptyNameAndDuplicateNameWithinTheAddress.
    frameType(f, "DBEdit124", QStringLiteral("Huber 2"));
    frameClick(f, "spAKSave");
    // The same columns are read for the copy and for the original and compared as a whole; the
    // count below pins kind and address to fixed values as well.
    EXPECT_EQ(table(QStringLiteral("SELECT ID_ID, KontaktArt, Lieferant, Kunde, Privat, Telefon, GebDatum FROM adr "
                                   "WHERE Bezeichnung='Huber 2'")),
              table(QStringLiteral("SELECT ID_ID, KontaktArt, Lieferant, Kunde, Privat, Telefon, GebDatum FROM adr "
                                   "WHERE Bezeichnung='Huber'")));
    EXPECT_EQ(count("Bezeichnung='Huber 2' AND KontaktArt=1 AND ID_ID=101"), 1);
    // The copy needs an IDGUID of its own: it may neither be missing nor repeat the original's
    // '{A}'.
    EXPECT_EQ(count("Bezeichnung='Huber 2' AND (IDGUID IS NULL OR IDGUID='{A}')"), 0);
}

TEST_F(ContactFrame, AbortOfANewRowDeletesItsPictures) {
    // 77 and 78 form one group through ID_ID 77; 90 belongs to another and shows that the deletion
    // stays within the group.
    openFrame({"INSERT INTO foto (ID, ID_ID, BildTyp) VALUES (77, 77, 0)", "INSERT INTO foto (ID, ID_ID, BildTyp) VALUES (78, 77, 0)",
               "INSERT INTO foto (ID, ID_ID, BildTyp) VALUES (90, 90, 0)"});
    frameClick(f, "spAKNew");
    // Ties the unsaved row to picture group 77. Once the row is aborted nothing would refer to
    // these pictures any more, so they are deleted after the "yes" to the question.
    WriteLocked(f->qAdrK().FieldByName(QStringLiteral("Foto_ID")), 77);
    dialogs_.yesAnswers = {true};
    frameClick(f, "spAKAbort");
    EXPECT_EQ(f->qAdrK().State(), TDataSetState::Browse);
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM foto ORDER BY ID")), QList<QVariant>{90});
}

TEST_F(ContactFrame, PrintWritesThePrivateListAndOpensIt) {
    openFrame({kWartung});
    frameClick(f, "spAKPrint");
    // The name is made of the frame's object name and the address's Bezeichnung, so it changes
    // with either of them.
    const QString file = vorak::TempDir + QStringLiteral("Adresse_ServiceWartung_Werkstatt.htm");
    ASSERT_EQ(browsed, QStringList{file});
    QFile html(file);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(html.readAll());
    EXPECT_TRUE(text.contains(QLatin1String("Adresse ServiceWartung: Werkstatt")));
    EXPECT_TRUE(text.contains(QLatin1String("Huber")));
    // The list holds private data in a temporary folder, so neither the group nor others may read
    // the file. The mask leaves out the owner's rights, which may vary.
    EXPECT_EQ(html.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
}

// The document buttons of a frame act on the frame's contact: the chosen file goes into its
// Handbuch, an existing file is opened with the status line naming it.
TEST_F(ContactFrame, DocumentButtonsChooseAndOpenTheFramesFile) {
    test::TempDir docs;
    const QString manual = docs.file(QStringLiteral("wartung.pdf"));
    test::writeFileBytes(manual, "%PDF");
    openFrame({kWartung});
    TLinkButtons::Of(frm_)->RunOpenDialog = [&](TOpenDialog&) { return manual; };
    frameClick(f, "spHandbuch11");
    ASSERT_TRUE(Editing(f->qAdrK()));
    // The dataset holds the path as ShortenLinkPath gives it, not the chosen one, so the expected
    // value goes through the same function.
    EXPECT_EQ(f->qAdrK().FieldByName(QStringLiteral("Handbuch"))->AsString(), ShortenLinkPath(manual));
    EXPECT_FALSE(Editing(frm_->PageAdr->qAdrK()));
    frameClick(f, "spAKSave");
    EXPECT_EQ(table(QStringLiteral("SELECT Handbuch FROM adr WHERE ID=201")), QStringList{ShortenLinkPath(manual)});
    ASSERT_TRUE(in<QAbstractButton>(f, "spHandbuch11Exec")->isEnabled());
    frameClick(f, "spHandbuch11Exec");
    ASSERT_EQ(browsed.size(), 1);
    // Checks for the path within what was opened, which leaves room for a prefix around it; the
    // status line must name the plain path.
    EXPECT_TRUE(browsed.at(0).contains(manual)) << browsed.at(0).toStdString();
    EXPECT_EQ(frm_->stBar->PanelText(1), QStringLiteral("Öffne Datei: ") + manual);
}

TEST_F(ContactFrame, RightButtonOnCopyMovesTheFramesContact) {
    openFrame({kWartung});
    QMenu* shown = nullptr;
    // Catches the menu instead of showing it. Because it does not really open, aboutToShow has to
    // be emitted by hand below to set up its items.
    frm_->PageAdr->ShowPopup = [&shown](QMenu* m, const QPoint&) { shown = m; };
    emit in<QWidget>(f, "spAKCopy")->customContextMenuRequested(QPoint());
    ASSERT_EQ(shown, control<QMenu>("popPosMove"));
    emit shown->aboutToShow();
    ASSERT_TRUE(control<QAction>("mnMoveAdrKontakt")->isEnabled());
    // Index 0 is "Kontakte", followed by the kinds in number order, so index 2 is kind 2. The
    // contact then leaves this frame and appears in frame(1).
    control<QAction>("mnMoveAdrKontakt")->menu()->actions().at(2)->trigger();  // "Einkauf"
    EXPECT_EQ(table(QStringLiteral("SELECT KontaktArt FROM adr WHERE ID=201")), QStringList{"2"});
    EXPECT_EQ(f->qAdrK().RecordCount(), 0);
    EXPECT_EQ(frame(1)->qAdrK().RecordCount(), 1);
}

namespace {

// A modem that never answers; what it got goes to written.
class SilentLine : public TelLine {
public:
    explicit SilentLine(QList<QByteArray>& written) : written_(written) {}
    bool open(const QString&) override { return true; }
    void write(const QByteArray& data) override { written_ << data; }
    QString readLine(int) override { return QString(); }
    void close() override {}

private:
    QList<QByteArray>& written_;
};

} // namespace

TEST_F(ContactKindsWindow, PhoneButtonsDialThroughTheProgramOrTheModem) {
    openWithKinds({kTwoKinds[0], kTwoKinds[1]},
                  {"UPDATE adr SET Telefon='+49 (30) 12-3' WHERE ID=101",
                   "INSERT INTO adr (ID, ID_ID, Bezeichnung, KontaktArt, Mobil) VALUES (201, 101, 'Huber', 2, '0170')"});
    test::OpenedLauncher launcher;
    // This test uses the fixture without a launcher of its own, so it sets a local one and clears
    // the global pointer again after the click, before the object goes out of scope.
    ExternalLauncher::setInstance(&launcher);
    TPageAdr& page = *frm_->PageAdr;
    page.Tel.Waehlart = 1;
    // The test program's own path serves as an executable that surely exists; the launcher records
    // the call and does not run it.
    page.Tel.EXE = QCoreApplication::applicationFilePath();
    page.Tel.EXEParam = QStringLiteral("dial %TELNR% --name=%TELNAME%");
    showTab("pgAdr", "tabAdrUeb");
    click("spTel1");
    ExternalLauncher::setInstance(nullptr);
    EXPECT_EQ(launcher.opened, QStringList{page.Tel.EXE + " dial 004930123 --name=Werkstatt"});
    EXPECT_FALSE(control<QAbstractButton>("spTel1")->isChecked());
    // the modem mode: a modem that does not answer releases the frames' buttons too
    page.Tel.Waehlart = 0;
    page.Tel.Port = QStringLiteral("/dev/ttyFAKE");
    QList<QByteArray> written;
    // The dialer gets a function that makes a line for a call, which is how the silent modem
    // replaces the port, and a second one that carries its messages into the window's log.
    page.Dialer = std::make_unique<TelDialer>([&written] { return std::make_unique<SilentLine>(written); },
        [this](const QString& text, int colour) { frm_->LogMsg(text, 0, colour); });
    TfrmAdrInline* einkauf = frame(1);
    show(einkauf);
    auto* mobil = in<QAbstractButton>(einkauf, "spTelKMob");
    ASSERT_TRUE(mobil->isEnabled());
    // the phone picture: enabled and up, and up again once the failed call released it
    auto* tool = qobject_cast<QToolButton*>(mobil);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(PictureToggleCurrentIndex(tool), PictureToggleIndex(TPictureToggle::Tel, false, true));
    frameClick(einkauf, "spTelKMob");
    // The attention command is all that was written. Without an answer to it the number is not
    // sent.
    EXPECT_EQ(written, QList<QByteArray>{"AT\r"});
    EXPECT_FALSE(mobil->isChecked());
    EXPECT_EQ(PictureToggleCurrentIndex(tool), PictureToggleIndex(TPictureToggle::Tel, false, true));
    // The phone buttons on the address page must come up again as well, although the call started
    // from a frame on another page.
    EXPECT_EQ(PictureToggleCurrentIndex(control<QToolButton>("spTel1")), PictureToggleIndex(TPictureToggle::Tel, false, true));
    EXPECT_TRUE(logLines().contains(QStringLiteral("E: no modem found at port /dev/ttyFAKE")));
}

namespace {

// An unreadable file gives empty bytes just like an empty one, so the caller checks the file name
// first.
QByteArray fileBytes(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text of the file without its [Telefon] section.
QByteArray withoutTelefon(QByteArray text) {
    // The byte order mark must go first; with it in front, a section header on the first line
    // would not start with '['. It also lets a file with the mark equal one without it.
    if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
    QByteArray out;
    bool skip = false;
    for (const QByteArray& line : text.split('\n')) {
        // Each section header decides anew, so skipping starts at [Telefon] and ends at the next
        // header.
        if (line.startsWith('[')) skip = line.trimmed() == "[Telefon]";
        if (!skip && !line.trimmed().isEmpty()) out += line.trimmed() + '\n';
    }
    return out;
}

}  // namespace

// The right button on a phone button offers the settings; OK takes them over and writes the
// [Telefon] section, the rest of the file as it was; a read-only file stays untouched.
TEST_F(ContactKindsWindow, RightButtonOnAPhoneButtonOpensTheSettingsAndSavesThem) {
    openWithKinds({kTwoKinds[0], kTwoKinds[1]}, {"UPDATE adr SET Telefon='0301234' WHERE ID=101"});
    TPageAdr& page = *frm_->PageAdr;
    ASSERT_FALSE(IniFileName.isEmpty());
    const QByteArray before = fileBytes(IniFileName);
    showTab("pgAdr", "tabAdrUeb");
    auto* tel2 = control<QWidget>("spTel2");
    QMenu* shown = nullptr;
    page.ShowPopup = [&shown](QMenu* m, const QPoint&) { shown = m; };
    // The address has no second number in this test, and a disabled widget takes no mouse clicks,
    // so the button is switched on by hand.
    tel2->setEnabled(true);
    QTest::mouseClick(tel2, Qt::RightButton);
    ASSERT_EQ(shown, control<QMenu>("popTel"));
    EXPECT_EQ(page.LastPopupPos, tel2->mapToGlobal(QPoint(0, tel2->height())));
    ASSERT_EQ(shown->actions().size(), 1);
    EXPECT_EQ(shown->actions().at(0)->text(), "Konfiguration");

    // The path needs to name a real program; "true" is a standard command on Unix systems, and the
    // test stops here if it is not found.
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("true"));
    ASSERT_FALSE(exe.isEmpty());
    QPoint placed;
    // Runs in place of the modal dialog. It notes the position while the dialog still exists,
    // makes the entries and returns OK; the second radio button leads to Waehlart 1.
    page.RunTelParam = [&](TfrmTelParam& d) {
        placed = d.pos();
        d.findChild<TRadioGroup*>(QStringLiteral("rgrpAuswahl"))->button(1)->click();
        d.findChild<QLineEdit*>(QStringLiteral("edPort"))->setText(QStringLiteral("/dev/ttyS3"));
        d.findChild<QLineEdit*>(QStringLiteral("edEXE"))->setText(exe);
        return int(QDialog::Accepted);
    };
    control<QAction>("mnTelKonfig")->trigger();
    EXPECT_EQ(placed, tel2->mapToGlobal(QPoint(0, tel2->height())));
    EXPECT_EQ(page.Tel.Waehlart, 1);
    EXPECT_EQ(page.Tel.EXE, exe);
    const QByteArray after = fileBytes(IniFileName);
    EXPECT_TRUE(after.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(after.contains("[Telefon]"));
    EXPECT_TRUE(after.contains("Waehlart=1\n"));
    EXPECT_TRUE(after.contains("EXE=" + exe.toUtf8() + "\n"));
    EXPECT_TRUE(after.contains("Port=/dev/ttyS3\n"));
    // Apart from [Telefon] the file must read as before, so saving the phone settings may not drop
    // or change other sections.
    EXPECT_EQ(withoutTelefon(after), withoutTelefon(before));
    EXPECT_EQ(QFileInfo(IniFileName).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    // the dialog opens below the first phone button from now on
    EXPECT_EQ(control<QMenu>("popTel")->property("TagObject").value<QObject*>(), control<QObject>("spTel1"));

    // a file made read-only is left as it is; the settings stay in use
    ASSERT_TRUE(QFile::setPermissions(IniFileName, QFile::ReadOwner));
    // A user with full rights, such as root, can write a file in spite of its permissions. The
    // failing save cannot be produced then, and this part is skipped.
    if (!QFileInfo(IniFileName).isWritable()) {
        page.RunTelParam = [](TfrmTelParam& d) {
            d.findChild<QLineEdit*>(QStringLiteral("edPort"))->setText(QStringLiteral("/dev/ttyS4"));
            return int(QDialog::Accepted);
        };
        control<QAction>("mnTelKonfig")->trigger();
        EXPECT_TRUE(logLines().contains(QStringLiteral("E: Cannot save phone configuration into ini file.")));
        EXPECT_EQ(fileBytes(IniFileName), after);
        EXPECT_EQ(page.Tel.Port, "/dev/ttyS4");
    }
    // Gives the owner the write right back, so that whatever follows can write the ini file again.
    QFile::setPermissions(IniFileName, QFile::ReadOwner | QFile::WriteOwner);
}

// Without a port the modem call asks for the settings first; cancelled, nothing is sent.
TEST_F(ContactKindsWindow, NoPortAsksForTheSettingsAndACancelDialsNothing) {
    openWithKinds({kTwoKinds[0], kTwoKinds[1]}, {"UPDATE adr SET Telefon='0301234' WHERE ID=101"});
    TPageAdr& page = *frm_->PageAdr;
    // Default settings have no port, which is the case under test; whatever the start-up read from
    // the ini file is replaced.
    page.Tel = TelSettings{};
    QList<QByteArray> written;
    bool lineMade = false;
    page.Dialer = std::make_unique<TelDialer>(
        [&] {
            // Set when the dialer asks for a line, so it shows that the call ended before a port
            // was even opened, and not just that nothing was written.
            lineMade = true;
            return std::make_unique<SilentLine>(written);
        },
        [this](const QString& text, int colour) { frm_->LogMsg(text, 0, colour); });
    int asked = 0;
    page.RunTelParam = [&asked](TfrmTelParam& d) {
        ++asked;
        // With neither a port nor a program entered there is nothing to accept, so cancelling is
        // the way out that remains.
        EXPECT_FALSE(d.findChild<QAbstractButton*>(QStringLiteral("btnOK"))->isEnabled());
        return int(QDialog::Rejected);
    };
    const QByteArray before = fileBytes(IniFileName);
    showTab("pgAdr", "tabAdrUeb");
    click("spTel1");
    // Asked exactly once: a cancel must end the call and not bring the dialog up again.
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(lineMade);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_FALSE(control<QAbstractButton>("spTel1")->isChecked());
    // A cancel is the user's decision and not a fault of the modem, so the message of the
    // unanswered call must not appear in the log.
    for (const QString& l : logLines()) EXPECT_FALSE(l.contains(QLatin1String("no modem"))) << l.toStdString();
    EXPECT_EQ(fileBytes(IniFileName), before);
}
