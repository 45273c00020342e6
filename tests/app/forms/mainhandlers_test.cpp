// The main window's shared handlers on a real main window over scratch databases: the
// generic Cancel, Copy and Delete buttons (TRecordButtons), the close and name-required hooks, the combo
// fill, and page switching with its history and the SQL console's database tree.
#include <QComboBox>
#include <QHeaderView>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "../../database/schema_testdb.h"
#include "app/forms/fMain.h"
#include "app/forms/mainhandlers.h"
#include "ui/forms/recordbuttons.h"
#include "media/forms/bildstrip.h"
#include "media/forms/filedrop.h"
#include "ui/forms/linkbuttons.h"
#include "app/forms/mainwiring.h"
#include "ui/forms/gridreplace.h"
#include "database/dbtypes.h"
#include "database/handlers.h"
#include "extras/forms/dbtree.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "foundation/uLookup.h"
#include "ui/datasource.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "foundation/KvUtilK.h"
#include <QDir>
#include <QFile>

using namespace vorak;
using namespace vorak::test;

namespace {

// Calls the main window's shared handlers on a real window over scratch databases and checks the
// rows, the dataset states and the messages that result. The fixture builds the tables it lists,
// then the window, and hands the window the connection; page() and comp() supply the datasets and
// widgets that the handlers look up by name. Dialogs and external programs are replaced by
// recording classes that register themselves as the shared instance while they live, so a test
// sets the answer beforehand and reads the recorded texts afterwards. Global settings that a test
// changes are reset by the fixture or put back by the test.
class ScriptedDialogs : public Dialogs {
public:
    ScriptedDialogs() { Dialogs::setInstance(this); }
    ~ScriptedDialogs() override { Dialogs::setInstance(nullptr); }
    // Caption and text are stored as one string with a bar between them, so one comparison covers
    // both, as in \"Vorak|Bitte Bezeichnung eingeben!\".
    void message(const QString& caption, const QString& text, DialogKind) override { messages << caption + "|" + text; }
    bool yesNo(const QString&, const QString& text) override {
        questions << text;
        return answer;
    }
    QStringList messages, questions;
    // Questions are answered with yes unless a test sets this to false.
    bool answer = true;
};

class MainHandlersTest : public ::testing::Test {
protected:
    // The global state is reset first, because the window built at the end starts from it. The
    // tables must exist before the window receives the connection.
    void SetUp() override {
        MainState() = TfrmMainState{};
        DataBaseTypeIndex = 0;
        s = ScratchDb::sqlite(dir.file(QStringLiteral("main.sq3")));
        createTables(*s, {QStringLiteral("param"), QStringLiteral("foto"), QStringLiteral("tree_typ"),
                          QStringLiteral("bauteil"), QStringLiteral("bauteilvariante"), QStringLiteral("bauteilkiste"),
                          QStringLiteral("projektdoku"), QStringLiteral("wissen"), QStringLiteral("historie"),
                          QStringLiteral("adr"), QStringLiteral("projekt"), QStringLiteral("projekteinzel"),
                          // what the parts page's lists read
                          QStringLiteral("gehause"), QStringLiteral("bauteilverwandt"), QStringLiteral("projektpos"),
                          QStringLiteral("bestellen"), QStringLiteral("bauteiladr"), QStringLiteral("kiste"),
                          // the document lists fill their document choice from the register
                          QStringLiteral("doku")});
        makeWindow({});
    }
    void TearDown() override {
        // The window goes first, while the state, the database and the dialogs it may still use
        // are in place.
        f.reset();
        MainState() = TfrmMainState{};
    }
    void makeWindow(const TfrmMain::Options& o) {
        // The old window is destroyed before the new one is built; the assignment alone would
        // construct the second while the first still exists. h and rb belong to the window and are
        // therefore fetched anew each time.
        f.reset();
        f = std::make_unique<TfrmMain>(o);
        h = TMainHandlers::Of(f.get());
        ASSERT_NE(h, nullptr);
        rb = TRecordButtons::Of(f.get());
        ASSERT_NE(rb, nullptr);
        h->SetConnection(s->conn.get());
    }
    void exec(const QString& sql) {
        QSqlQuery q(s->conn->Handle());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    int count(const QString& sql) {
        QSqlQuery q(s->conn->Handle());
        // The query must succeed and give a row; the first column of that row is the result.
        EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
        return q.value(0).toInt();
    }
    // A page dataset of the window (made when the window has none) over the scratch file.
    TZQuery* page(const QString& name, const QString& sql, bool open = true) {
        // A dataset the window already has under this name is reused with a new statement. A test
        // that calls this twice for one name closes the dataset in between, so that the second
        // call reads afresh.
        auto* q = dynamic_cast<TZQuery*>(FindComponent(f.get(), name));
        if (!q) q = MakeComponent<TZQuery>(f.get(), name, f.get());
        q->SetConnection(s->conn.get());
        q->SQL().SetText(sql);
        if (open) q->Open();
        return q;
    }
    TDataSet* Dataset(const char* name) { return dynamic_cast<TDataSet*>(FindComponent(f.get(), QLatin1String(name))); }
    TLinkButtons* links() const { return TLinkButtons::Of(f.get()); }
    template <class T>
    T* comp(const char* name) {
        // An existing component is preferred. One made here is registered under the name, which is
        // how the handlers find it.
        auto* o = FindComponentAs<T>(f.get(), QLatin1String(name));
        if (!o) o = MakeComponent<T>(f.get(), QLatin1String(name), f.get());
        return o;
    }
    QTreeWidgetItem* typNode(QTreeWidget* tv, QTreeWidgetItem* parent, const QString& text, qint64 id) {
        auto* it = new QTreeWidgetItem(QStringList{text});
        // The record's ID is kept in the user role of column 0, which ties the node to its row in
        // tree_typ.
        it->setData(0, Qt::UserRole, id);
        if (parent) parent->addChild(it);
        else tv->addTopLevelItem(it);
        return it;
    }
    void click(const char* button) {
        auto* b = FindComponentAs<QAbstractButton>(f.get(), QLatin1String(button));
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }

    // Members are destroyed in reverse order, so the directory outlives the database file in it,
    // and the database outlives the window that uses its connection.
    test::TempDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<ScratchDb> s;
    std::unique_ptr<TfrmMain> f;
    TMainHandlers* h = nullptr;
    TRecordButtons* rb = nullptr;  // the record buttons the window installed
};

}  // namespace

// ---- delete ---------------------------------------------------------------------------------

TEST_F(MainHandlersTest, GenericButtonsDeleteTypeTree) {
    exec("INSERT INTO tree_typ (ID, ID_ID, Bezeichnung) VALUES (1, NULL, 'Passiv')");
    exec("INSERT INTO tree_typ (ID, ID_ID, Bezeichnung) VALUES (2, 1, 'Widerstand')");
    TZQuery* typ = page("qTyp", "SELECT * FROM tree_typ ORDER BY ID");
    UseGenericDelete(*typ);
    auto* tv = comp<QTreeWidget>("tvTyp");
    auto* btyp = comp<QTreeWidget>("tvBTyp");
    QTreeWidgetItem* root = typNode(tv, nullptr, "Passiv", 1);
    QTreeWidgetItem* leaf = typNode(tv, root, "Widerstand", 2);
    // The second tree shows the same types, and the deletion at the end must reach both.
    QTreeWidgetItem* broot = typNode(btyp, nullptr, "Passiv", 1);
    typNode(btyp, broot, "Widerstand", 2);

    // a node with children stays, nobody is asked
    tv->setCurrentItem(root);
    rb->spDeleteClick(typ);
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM tree_typ"), 2);

    // "No" deletes nothing (the refusal is the silent abort)
    tv->setCurrentItem(leaf);
    dialogs.answer = false;
    // Called directly, the handler lets the refusal out as an exception. Through a button click it
    // is caught on the way, as the test of the bound buttons shows.
    EXPECT_THROW(rb->spDeleteClick(typ), SilentAbort);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tree_typ"), 2);
    EXPECT_EQ(root->childCount(), 1);

    // a leaf is asked, deleted and leaves both trees; its parent is selected
    dialogs.answer = true;
    dialogs.questions.clear();
    typ->Locate(QStringLiteral("ID"), 1);  // the tree's node decides, not the dataset's row
    rb->spDeleteClick(typ);
    EXPECT_EQ(dialogs.questions, QStringList{QStringLiteral("Wollen Sie wirklich den Datensatz löschen?")});
    EXPECT_EQ(count("SELECT COUNT(*) FROM tree_typ WHERE ID=2"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tree_typ WHERE ID=1"), 1);
    EXPECT_EQ(root->childCount(), 0);
    // Selecting the parent leaves the tree with a valid current node after the leaf is gone.
    EXPECT_EQ(tv->currentItem(), root);
    EXPECT_EQ(broot->childCount(), 0);
}

TEST_F(MainHandlersTest, GenericButtonsDeleteRefusals) {
    exec("INSERT INTO bauteil (ID, Bezeichnung, tree_typ_ID) VALUES (1, 'R1', 1)");
    exec("INSERT INTO bauteilkiste (ID, Bauteil_ID, Kiste_ID, BauteilVariante_ID, Menge) VALUES (1, 1, 1, 1, 5)");
    TZQuery* kiste = page("qBKiste", "SELECT * FROM bauteilkiste");
    // With a dataset locked like this the delete button leaves the row in place.
    kiste->SetReadOnly(true);
    rb->spDeleteClick(kiste);
    EXPECT_EQ(count("SELECT COUNT(*) FROM bauteilkiste"), 1);

    struct Case {
        const char* what;
        bool readOnlyMode;
        int iso;
    };
    // Each round builds a new window, because the ISO level is an option of its construction.
    // Read-only mode is toggled afterwards, so each round has just one reason for the refusal.
    for (const Case c : {Case{"read-only mode", true, 0}, Case{"level 1", false, 1}}) {
        TfrmMain::Options o;
        o.iso9001 = c.iso;
        makeWindow(o);
        TZQuery* part = page("qBauteil", "SELECT * FROM bauteil");
        if (c.readOnlyMode) f->ToggleReadOnly();
        rb->spDeleteClick(part);
        EXPECT_EQ(count("SELECT COUNT(*) FROM bauteil"), 1) << c.what;
        // The refusal comes before the question. As the dialog would answer yes, a question asked
        // here would let the deletion go on.
        EXPECT_TRUE(dialogs.questions.isEmpty()) << c.what;
    }
}

TEST_F(MainHandlersTest, GenericButtonsFailingDeleteKeepsPictures) {
    exec("INSERT INTO bauteil (ID, Bezeichnung, tree_typ_ID, Foto_ID) VALUES (1, 'R1', 1, 7)");
    exec("INSERT INTO foto (ID, ID_ID, BildTyp) VALUES (7, NULL, 'jpg')");
    // Picture 8 belongs to picture 7 through ID_ID, and the part refers only to 7. Both rows have
    // to survive, not just the one the part names.
    exec("INSERT INTO foto (ID, ID_ID, BildTyp) VALUES (8, 7, 'jpg')");
    // RAISE(ABORT) makes SQLite fail the DELETE and undo its changes, which imitates a record the
    // database refuses to give up.
    exec("CREATE TRIGGER keep BEFORE DELETE ON bauteil BEGIN SELECT RAISE(ABORT, 'in use'); END");
    TZQuery* part = page("qBauteil", "SELECT * FROM bauteil");
    UseGenericDelete(*part);
    EXPECT_ANY_THROW(rb->spDeleteClick(part));
    EXPECT_EQ(count("SELECT COUNT(*) FROM bauteil"), 1);
    // The pictures may only go once the record itself is deleted; otherwise a refused deletion
    // would leave a part pointing to missing pictures.
    EXPECT_EQ(count("SELECT COUNT(*) FROM foto"), 2);
}

// ---- copy -----------------------------------------------------------------------------------

TEST_F(MainHandlersTest, GenericButtonsCopyVariantKeepsStartValues) {
    exec("INSERT INTO bauteil (ID, Bezeichnung, tree_typ_ID) VALUES (1, 'R1', 1)");
    exec("INSERT INTO bauteilvariante (ID, IDGUID, Bauteil_ID, Bezeichnung, Barcode, Foto_ID, EPreis, Einheit) "
         "VALUES (1, '{A}', 1, '0805', 'B-1', 9, 0.25, 'Stk')");
    TZQuery* vari = page("qBVari", "SELECT * FROM bauteilvariante WHERE Bauteil_ID=1 ORDER BY ID");
    // The hook runs at Post() below. The copy leaves IDGUID empty, and the last check of this test
    // needs it filled by then.
    vari->BeforePost = [](TDataSet& ds) { qryBeforePost(ds); };
    rb->spCopyClick(vari);
    // The copy is only prepared: the new row is in insert state and reaches the table with Post().
    ASSERT_EQ(vari->State(), TDataSetState::Insert);
    EXPECT_EQ(vari->FieldByName("Bezeichnung")->AsString(), QStringLiteral("0805"));
    EXPECT_EQ(vari->FieldByName("Bauteil_ID")->AsInteger(), 1);
    EXPECT_DOUBLE_EQ(vari->FieldByName("EPreis")->AsFloat(), 0.25);
    EXPECT_EQ(vari->FieldByName("Einheit")->AsString(), QStringLiteral("Stk"));
    // These values identify one row or belong to it alone, so copying them would make two variants
    // share a key, a barcode or a picture.
    for (const char* skipped : {"ID", "IDGUID", "Barcode", "Foto_ID"})
        EXPECT_TRUE(vari->FieldByName(QLatin1String(skipped))->IsNull()) << skipped;
    vari->Post();
    EXPECT_EQ(count("SELECT COUNT(*) FROM bauteilvariante WHERE Bezeichnung='0805'"), 2);
    // COUNT(DISTINCT) ignores NULL, so a result of 2 shows that the posted copy has an IDGUID and
    // that it differs from '{A}'.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT IDGUID) FROM bauteilvariante"), 2);
}

TEST_F(MainHandlersTest, GenericButtonsCopyDeviceDocumentSource) {
    exec("INSERT INTO projektdoku (ID, Bezeichnung, QuelleDoku, Version, Revision, Bearbeiter, Thema) "
         "VALUES (1, 'Plan', 1, 'V2', 'b', 'Anna', 'Netzteil')");
    auto* chk = comp<QCheckBox>("chkPGDokuQuelle");
    // The enabled state of the box decides, not its tick: enabled, the 1 of the source row is
    // copied; disabled, the new row keeps 0.
    for (const bool enabled : {true, false}) {
        TZQuery* doku = page("qPGDoku", "SELECT * FROM projektdoku WHERE ID=1");
        chk->setEnabled(enabled);
        rb->spCopyClick(doku);
        ASSERT_EQ(doku->State(), TDataSetState::Insert);
        EXPECT_EQ(doku->FieldByName("Thema")->AsString(), QStringLiteral("Netzteil"));
        // not copied with the box off: the new row's own 0
        EXPECT_EQ(doku->FieldByName("QuelleDoku")->AsInteger(), enabled ? 1 : 0) << enabled;
        for (const char* never : {"Version", "Revision", "Bearbeiter"})
            EXPECT_TRUE(doku->FieldByName(QLatin1String(never))->IsNull()) << never;
        // The pending copy is dropped and the dataset closed, so that the second round opens on
        // the stored row again.
        doku->Cancel();
        doku->Close();
    }
}

TEST_F(MainHandlersTest, GenericButtonsCopyEdgeCases) {
    // an empty dataset: nothing at all
    TZQuery* part = page("qBauteil", "SELECT * FROM bauteil");
    // With no row to copy from, the dataset must not even enter insert state.
    rb->spCopyClick(part);
    EXPECT_EQ(part->State(), TDataSetState::Browse);

    // the only row an unposted new record of a read-only box list: cancelled, a new record
    // starts, nothing is copied into it
    TZQuery* kiste = page("qBKiste", "SELECT * FROM bauteilkiste");
    // The record exists only in the dataset's buffer. Its values are set before the list is
    // locked, as the lock would stand in the way of editing.
    kiste->Append();
    kiste->FieldByName("Menge")->SetAsFloat(3);
    kiste->FieldByName("Bezeichnung")->SetAsString(QStringLiteral("neu"));
    kiste->SetReadOnly(true);
    rb->spCopyClick(kiste);
    EXPECT_EQ(kiste->State(), TDataSetState::Insert);
    EXPECT_TRUE(kiste->FieldByName("Bezeichnung")->IsNull());
    EXPECT_FALSE(kiste->ReadOnly());  // follows the mode
    kiste->Cancel();
    // Neither the cancelled record nor the one begun by the copy may have reached the table.
    EXPECT_EQ(count("SELECT COUNT(*) FROM bauteilkiste"), 0);
}

// ---- types: copy and abort -------------------------------------------------------------------

TEST_F(MainHandlersTest, GenericButtonsTypeCopyAndAbort) {
    exec("INSERT INTO tree_typ (ID, ID_ID, Bezeichnung) VALUES (1, NULL, 'Passiv')");
    TZQuery* typ = page("qTyp", "SELECT * FROM tree_typ ORDER BY ID");
    UseGenericDelete(*typ);
    auto* tv = comp<QTreeWidget>("tvTyp");
    QTreeWidgetItem* root = typNode(tv, nullptr, "Passiv", 1);
    tv->setCurrentItem(root);

    // copy on the types page: a new entry below the selected type, pending
    rb->spCopyClick(typ);
    EXPECT_TRUE(h->TypNewPending);
    // Unlike the copies above, which wait for Post(), the new type is written at once, with the
    // placeholder text and the selected type 1 as its parent.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tree_typ WHERE ID_ID=1 AND Bezeichnung='<Neuer Eintrag>'"), 1);
    ASSERT_EQ(root->childCount(), 1);
    // Abort works on the selected node, so the new entry is made current before it.
    tv->setCurrentItem(root->child(0));
    // the new entry's label editor is open (the type is in edit state): Escape leaves it
    if (auto* editor = tv->viewport()->findChild<QLineEdit*>()) QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(typ->State(), TDataSetState::Browse);

    // abort of the pending new type: gone without a question
    rb->spAbortClick(typ);
    // The pending mark is what allows this deletion without a question, so it must be gone
    // afterwards; a later abort would otherwise treat an old type as new.
    EXPECT_FALSE(h->TypNewPending);
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM tree_typ"), 1);
    EXPECT_EQ(root->childCount(), 0);
    ASSERT_NE(typ->BeforeDelete, nullptr);  // attached again

    // abort of a rename: the old text comes back into node and record
    typ->Close();
    typ->Open();
    EXPECT_EQ(tv->topLevelItemCount(), 0);  // closing the types empties the tree
    // Closing the types deleted the earlier node, so the pointer is renewed before it is used
    // again.
    root = typNode(tv, nullptr, "Passiv", 1);
    tv->setCurrentItem(root);
    root->setText(0, QStringLiteral("Aktiv"));
    // The state after a rename is set by hand: the node shows the new text and TypOldText holds
    // the one to return to.
    h->TypOldText = QStringLiteral("Passiv");
    rb->spAbortClick(typ);
    EXPECT_EQ(root->text(0), QStringLiteral("Passiv"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM tree_typ WHERE Bezeichnung='Passiv'"), 1);
}

TEST_F(MainHandlersTest, GenericButtonsAbortDeletesPicturesOfNewRecord) {
    exec("INSERT INTO foto (ID, ID_ID, BildTyp) VALUES (5, NULL, 'jpg')");
    // Picture 6 hangs below 5 through ID_ID, while 9 belongs to nothing here.
    exec("INSERT INTO foto (ID, ID_ID, BildTyp) VALUES (6, 5, 'jpg')");
    exec("INSERT INTO foto (ID, ID_ID, BildTyp) VALUES (9, NULL, 'jpg')");
    TZQuery* part = page("qBauteil", "SELECT * FROM bauteil");
    part->Append();
    TField* foto = part->FieldByName("Foto_ID");
    foto->SetReadOnly(false);  // shown read-only on the parts page, set by the picture strip
    foto->SetAsInteger(5);
    rb->spAbortClick(part);
    EXPECT_EQ(part->State(), TDataSetState::Browse);
    // Of the three pictures only 9 is left: the abort removes 5, which the unsaved part names,
    // together with 6 below it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM foto"), 1);
}

// ---- close, name required, move menu ------------------------------------------------------

TEST_F(MainHandlersTest, GenericButtonsCloseWritesColumnOrderBack) {
    exec("INSERT INTO bauteil (ID, Bezeichnung, tree_typ_ID) VALUES (1, 'R1', 1)");
    TZQuery* part = page("qBauteil", "SELECT ID, Bezeichnung, tree_typ_ID FROM bauteil");
    auto* src = new TDataSource(f.get());
    src->SetDataSet(part);
    TDBGrid* grid = ReplaceWithDBGrid(f.get(), QStringLiteral("grdBauteil"), src);
    ASSERT_NE(grid, nullptr);
    // the user drags the name column to the front; the header keeps it visually
    const QString first = part->Fields(0)->FieldName();
    ASSERT_EQ(first, "ID");
    {
        // With the header's signals blocked nothing else learns of the move. The new order exists
        // only in the header until Close() reads it.
        const QSignalBlocker quiet(grid->horizontalHeader());
        int from = 0;
        // The loop finds the column by its heading, because the grid's columns need not match the
        // order of the SELECT.
        while (from < grid->model()->columnCount() &&
               grid->model()->headerData(from, Qt::Horizontal).toString() != part->FieldByName("Bezeichnung")->DisplayLabel())
            ++from;
        // moveSection() takes visual positions, while the loop found a logical one, hence
        // visualIndex(). Position 0 is the front.
        grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(from), 0);
    }
    // An edit is left open, so that the close has a record to post as well as an order to write
    // back.
    part->Edit();
    part->FieldByName("Bezeichnung")->SetAsString(QStringLiteral("R2"));
    part->Close();
    EXPECT_EQ(count("SELECT COUNT(*) FROM bauteil WHERE Bezeichnung='R2'"), 1);  // posted first
    // The fields began as ID, Bezeichnung, tree_typ_ID; after the close Bezeichnung is first and
    // the other two follow in their old order.
    EXPECT_EQ(part->FieldByName("Bezeichnung")->Index(), 0);
    // the others keep their order behind it
    EXPECT_LT(part->FieldByName("ID")->Index(), part->FieldByName("tree_typ_ID")->Index());
    // The source is deleted while the window and its grid live on, so the grid is detached from it
    // first.
    grid->SetDataSource(nullptr);
    delete src;
}

TEST_F(MainHandlersTest, GenericButtonsNameRequiredMessages) {
    struct Case {
        const char* dataset;
        const char* table;
        const char* message;
        const char* page;  // tab sheet brought to front, or nullptr
    };
    // A case with a page expects that page's caption in place of %1 and the page in front. The
    // other expects the plain message and checks no page.
    const Case cases[] = {
        {"qWissen", "wissen", "Vorak|Bitte Bezeichnung eingeben! (%1)", "tabExtraWissen"},
        {"qHist3", "historie", "Vorak|Bitte Bezeichnung eingeben!", nullptr},
    };
    for (const Case& c : cases) {
        dialogs.messages.clear();
        TZQuery* q = page(QLatin1String(c.dataset), QStringLiteral("SELECT * FROM ") + QLatin1String(c.table));
        // The ask hook checks the name, and BeforePost is attached as well. Since the name is
        // empty, Post() must end in the silent abort after the message.
        q->BeforePostAsk = qryBezBeforePostAsk;
        q->BeforePost = qryBeforePost;
        q->Append();
        EXPECT_THROW(q->Post(), SilentAbort);
        QString expected = QString::fromUtf8(c.message);
        if (c.page) {
            auto* sheet = FindComponentAs<TTabSheet>(f.get(), QLatin1String(c.page));
            expected = expected.arg(sheet->caption());
            EXPECT_EQ(f->pgMain->ActivePage()->objectName(), QStringLiteral("tabExtras"));
            // Both levels are checked: the extras page in the main page control and the sheet
            // within its own.
            EXPECT_EQ(sheet->PageControl()->ActivePage(), sheet);
        }
        EXPECT_EQ(dialogs.messages, QStringList{expected}) << c.dataset;
        // After the refusal the unnamed record is still pending and is dropped here.
        q->Cancel();
    }
}

TEST_F(MainHandlersTest, GenericButtonsMoveMenuOnRightButtonOnly) {
    auto* menu = comp<TPopupMenu>("popPosMove");
    auto* button = FindComponentAs<QWidget>(f.get(), QStringLiteral("spBCopy1"));
    ASSERT_NE(button, nullptr);
    int shown = 0;
    // The hook takes the place of opening the menu, so no popup waits for input. It counts a call
    // only when it is given this very menu.
    h->ShowPopup = [&](QWidget* m, const QPoint&) { shown += m == menu; };
    rb->spBCopy1MouseUp(button, Qt::LeftButton);
    EXPECT_EQ(shown, 0);
    rb->spBCopy1MouseUp(button, Qt::RightButton);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Tag(menu), 1);
    // The popup belongs directly below the button: the point (0, height) is its lower left corner,
    // mapped to the screen.
    EXPECT_EQ(h->LastPopupPos, button->mapToGlobal(QPoint(0, button->height())));
}

TEST_F(MainHandlersTest, GenericButtonsBoundByName) {
    for (const char* n : {"spBCopy", "spBDelete", "spBCopy1", "spPKPDelete"})
        EXPECT_TRUE(h->BoundButtons().contains(QLatin1String(n))) << n;
    EXPECT_FALSE(h->BoundButtons().contains(QStringLiteral("spBNew")));
    // a button click reaches the handler; its refusal does not escape the event loop
    exec("INSERT INTO bauteil (ID, Bezeichnung, tree_typ_ID) VALUES (1, 'R1', 1)");
    TZQuery* part = page("qBauteil", "SELECT * FROM bauteil");
    UseGenericDelete(*part);
    f->pgMain->setActivePage(FindComponentAs<TTabSheet>(f.get(), QStringLiteral("tabBauteil")));
    // The handler ends in the silent abort again, but this time below a click. The test going on
    // after the click shows that the exception was caught on the way.
    dialogs.answer = false;
    click("spBDelete");
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM bauteil"), 1);
}

// ---- combo fill -------------------------------------------------------------------------------

TEST_F(MainHandlersTest, FillcboBlockedAddressAndHandlersKept) {
    exec("INSERT INTO adr (ID, Bezeichnung, Gesperrt) VALUES (1, 'Conrad', 0)");
    exec("INSERT INTO adr (ID, Bezeichnung, Gesperrt) VALUES (2, 'alt GmbH', 1)");
    comp<QCheckBox>("chkAdrGesperrt")->setText(QStringLiteral("gesperrt!"));
    auto* cbo = comp<QComboBox>("cboAdr");
    int changes = 0;
    // The counter stays at 0 only if the fill keeps its own index changes from reaching the
    // connected handler.
    QObject::connect(cbo, &QComboBox::currentIndexChanged, cbo, [&] { ++changes; });
    h->Fillcbo(QStringLiteral("adr"), cbo, QString());
    EXPECT_EQ(changes, 0);
    // One blank entry with ID 0 comes before the two addresses. They are ordered by name without
    // regard to case, so the row with ID 2 stands ahead of the one with ID 1.
    ASSERT_EQ(cbo->count(), 3);
    EXPECT_EQ(cbo->itemText(0), QString());
    EXPECT_EQ(cbo->itemData(0).toInt(), 0);
    EXPECT_EQ(cbo->itemText(1), QStringLiteral("alt GmbH (gesperrt!)"));
    EXPECT_EQ(cbo->itemData(2).toInt(), 1);
    // a failing query reaches the caller; the handlers are attached again
    EXPECT_ANY_THROW(h->Fillcbo(QStringLiteral("nosuchtable"), cbo, QString()));
    // Empties the trace after the forced failure, so nothing from it carries over.
    TraceClear();
    // Exactly one change follows in either case: in an empty combo the added item is selected at
    // once and the next line changes nothing; in a filled one the next line makes the change.
    cbo->addItem(QStringLiteral("x"));
    cbo->setCurrentIndex(cbo->count() - 1);
    EXPECT_EQ(changes, 1);
}

// ---- page switching ------------------------------------------------------------------------

TEST_F(MainHandlersTest, PageSwitchDisconnectedOnlyHistoryAndHelp) {
    QStringList logged;
    f->LogSink = [&](const QString& t, int, int) { logged << t; };
    // The dataset is left closed on purpose; the check below wants the page switch to leave it so.
    TZQuery* adr = page("qAdr", "SELECT * FROM adr", false);
    int statements = 0;
    // The listener counts statements on the connection. It refers to a local of this test, so it
    // is removed again before the checks.
    const int id = s->conn->AddStatementListener([&](const QString&, StatementKind) { ++statements; });
    // The connection itself works, but this hook reports that there is none. Any statement counted
    // would therefore come from a handler that did not ask first.
    h->Connected = [] { return false; };
    auto* extra = FindComponentAs<TPageControl>(f.get(), QStringLiteral("pgExtra"));
    f->pgMain->setActivePage(FindComponentAs<TTabSheet>(f.get(), QStringLiteral("tabAdr")));
    f->pgMain->setActivePage(FindComponentAs<TTabSheet>(f.get(), QStringLiteral("tabExtras")));
    extra->setActivePage(FindComponentAs<TTabSheet>(f.get(), QStringLiteral("tabExtraDatabase")));
    s->conn->RemoveStatementListener(id);
    EXPECT_EQ(f->pgMain->property("HelpContext").toInt(), 9000);
    // the parts page, the addresses page and the extras page's first sub-page were left
    EXPECT_EQ(f->slTabLast, (QStringList{"00", "00", "70", "80"}));
    EXPECT_FALSE(adr->Active());
    // No statement at all may run while disconnected, not even the one that would fill the tree.
    EXPECT_EQ(statements, 0);
    EXPECT_EQ(FindComponentAs<QTreeWidget>(f.get(), QStringLiteral("tvDatenbank"))->topLevelItemCount(), 0);
    for (const QString& l : logged) EXPECT_FALSE(l.startsWith(QLatin1String("E:"))) << l.toStdString();
}

TEST_F(MainHandlersTest, PageSwitchHistoryGuards) {
    auto* adr = FindComponentAs<TPageControl>(f.get(), QStringLiteral("pgAdr"));
    f->pgMain->setCurrentIndex(tabAdr);
    // One entry is there from the start and one was added for the page just left.
    ASSERT_EQ(f->slTabLast.size(), 2);
    adr->setCurrentIndex(1);  // the addresses page records nothing
    EXPECT_EQ(f->slTabLast.size(), 2);
    // With the tag at -1 the switch is not recorded; otherwise going back through the history
    // would keep adding to it.
    SetTag(f->pgMain, -1);  // a history entry being restored
    f->pgMain->setCurrentIndex(tabKiste);
    EXPECT_EQ(f->slTabLast.size(), 2);
    SetTag(f->pgMain, 0);
    // The first pass changes nothing, as that page is already shown, so 59 switches follow. With
    // the 2 earlier entries that makes at most 61, which the limit cuts to 50.
    for (int i = 0; i < 60; ++i) f->pgMain->setCurrentIndex(i % 2 ? tabTyp : tabKiste);
    EXPECT_EQ(f->slTabLast.size(), 50);
    // The list is shortened at its old end: the first entry, \"00\", must be gone.
    EXPECT_NE(f->slTabLast.first(), QStringLiteral("00"));
}

TEST_F(MainHandlersTest, PageSwitchSearchFieldStar) {
    auto* ed = comp<QLineEdit>("edSuch");
    f->pgMain->setCurrentIndex(tabSuche);
    EXPECT_EQ(ed->text(), QStringLiteral("*"));
    // The cursor stands behind the star with nothing selected, so typed text is added to it.
    EXPECT_EQ(ed->cursorPosition(), 1);
    EXPECT_FALSE(ed->hasSelectedText());
    f->pgMain->setCurrentIndex(tabTyp);
    ed->setText(QStringLiteral("*abc"));
    f->pgMain->setCurrentIndex(tabSuche);
    // In a used field only the text after the star is selected, so typing replaces the old term
    // and keeps the star.
    EXPECT_EQ(ed->selectedText(), QStringLiteral("abc"));
}

TEST_F(MainHandlersTest, DbTreeBuiltOnceOnTheConsolePage) {
    InitTableList();
    // the console lists the schema's tables: a database with all of them (mp3 left out)
    s = ScratchDb::sqlite(dir.file(QStringLiteral("full.sq3")));
    createTables(*s);
    h->SetConnection(s->conn.get());
    int statements = 0;
    const int id = s->conn->AddStatementListener([&](const QString&, StatementKind) { ++statements; });
    auto* extra = FindComponentAs<TPageControl>(f.get(), QStringLiteral("pgExtra"));
    f->pgMain->setCurrentIndex(tabExtras);
    extra->setActivePage(FindComponentAs<TTabSheet>(f.get(), QStringLiteral("tabExtraDatabase")));
    auto* tv = FindComponentAs<QTreeWidget>(f.get(), QStringLiteral("tvDatenbank"));
    ASSERT_NE(tv, nullptr);
    EXPECT_TRUE(FindComponentAs<QWidget>(f.get(), QStringLiteral("tabExtraDatabase"))->isAncestorOf(tv));
    int tables = 0;
    // Optional tables are not counted, and the tree may hold more entries than this, so the sum is
    // only a lower bound.
    for (const TableDef& t : TableDefs()) tables += t.optional ? 0 : 1;
    EXPECT_GE(tv->topLevelItemCount(), tables);
    QTreeWidgetItem* bauteil = nullptr;
    for (int i = 0; i < tv->topLevelItemCount(); ++i)
        if (tv->topLevelItem(i)->text(0) == QLatin1String("bauteil")) bauteil = tv->topLevelItem(i);
    ASSERT_NE(bauteil, nullptr);
    QStringList columns;
    for (int i = 0; i < bauteil->childCount(); ++i) columns << bauteil->child(i)->text(0);
    // A node's text is the column name followed by its length in brackets, here 100.
    EXPECT_TRUE(columns.contains(QStringLiteral("Bezeichnung (100)"))) << columns.join(", ").toStdString();
    // The editor's word list is ready after the same visit and names columns as table, dot,
    // column.
    EXPECT_TRUE(SqlCompletionWords(f.get()).contains(QStringLiteral("bauteil.Bezeichnung")));
    // The count is kept after the first visit, and the check that it is above 0 makes sure the
    // listener works; the comparison below would otherwise hold without meaning.
    const int afterFirst = statements;
    EXPECT_GT(afterFirst, 0);
    extra->setActivePage(FindComponentAs<TTabSheet>(f.get(), QStringLiteral("tabExtraLog")));
    extra->setActivePage(FindComponentAs<TTabSheet>(f.get(), QStringLiteral("tabExtraDatabase")));
    EXPECT_EQ(statements, afterFirst);  // a second visit asks the database nothing
    s->conn->RemoveStatementListener(id);
}

TEST(DbTreeServer, ConsolePageOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(pg, "postgresql");
    QString error;
    auto s = ScratchDb::server(pg, &error);
    ASSERT_TRUE(s) << error.toStdString();
    createTables(*s);
    // The database type is global, so it is kept here and put back once the window is gone.
    const int savedType = DataBaseTypeIndex;
    DataBaseTypeIndex = dbtPostgreSQL;
    ScriptedDialogs dialogs;
    QStringList logged;
    {
        // The inner block destroys the window before the type is put back, and while the database
        // and the dialogs still exist.
        TfrmMain f;
        f.LogSink = [&](const QString& t, int, int) { logged << t; };
        TMainHandlers* h = TMainHandlers::Of(&f);
        h->SetConnection(s->conn.get());
        // An exception caught by the application would not reach the test by itself. It is logged
        // with the \"E: \" prefix, so the check at the end finds it like an ordinary error line.
        const int handler = AddApplicationExceptionHandler(
            [&](QObject*, const std::exception& e) { logged << QStringLiteral("E: ") + ExceptionMessage(e); });
        auto* extra = FindComponentAs<TPageControl>(&f, QStringLiteral("pgExtra"));
        // The sub-page is chosen before the extras page comes to front, the reverse of the SQLite
        // test, so the tree must also be filled when the main page is the last to change.
        extra->setActivePage(FindComponentAs<TTabSheet>(&f, QStringLiteral("tabExtraDatabase")));
        f.pgMain->setCurrentIndex(tabExtras);
        auto* tv = FindComponentAs<QTreeWidget>(&f, QStringLiteral("tvDatenbank"));
        ASSERT_GT(tv->topLevelItemCount(), 20) << logged.join("\n").toStdString();
        QStringList columns;
        for (int i = 0; i < tv->topLevelItemCount(); ++i)
            if (tv->topLevelItem(i)->text(0) == QLatin1String("bauteil"))
                for (int c = 0; c < tv->topLevelItem(i)->childCount(); ++c) columns << tv->topLevelItem(i)->child(c)->text(0);
        // PostgreSQL folds unquoted names to lower case, so the column may come back as
        // \"bezeichnung\".
        EXPECT_TRUE(columns.contains(QStringLiteral("bezeichnung (100)"), Qt::CaseInsensitive))
            << columns.join(", ").toStdString();
        // The handler refers to the local log and is taken out before the block ends.
        RemoveApplicationExceptionHandler(handler);
    }
    DataBaseTypeIndex = savedType;
    for (const QString& l : logged) EXPECT_FALSE(l.startsWith(QLatin1String("E:"))) << l.toStdString();
}

// ---- link fields, dropped files, pending edits ---------------------------------------------

namespace {

// Records what would be started or opened, in one list for programs and links. Both calls report
// success, so the callers go on as if the launch had worked.
class HandlerLauncher : public ExternalLauncher {
public:
    HandlerLauncher() { ExternalLauncher::setInstance(this); }
    ~HandlerLauncher() override { ExternalLauncher::setInstance(nullptr); }
    bool startDetached(const QString& program, const QStringList& arguments) override {
        started << program + u' ' + arguments.join(u' ');
        return true;
    }
    bool openUrl(const QString& url) override {
        started << url;
        return true;
    }
    QStringList started;
};

}  // namespace

TEST_F(MainHandlersTest, OpenLinkThroughTheExecButton) {
    HandlerLauncher launcher;
    const QString pdf = dir.file(QStringLiteral("datenblatt.pdf"));
    // Creates an empty file; the temporary QFile closes it at the end of the statement. The link
    // then has an existing target.
    QFile(pdf).open(QIODevice::WriteOnly);
    exec(QStringLiteral("INSERT INTO bauteil (ID, Bezeichnung, tree_typ_ID, Handbuch) VALUES (1, 'R1', 1, '%1')").arg(pdf));
    exec("INSERT INTO bauteil (ID, Bezeichnung, tree_typ_ID, Handbuch) VALUES (2, 'R2', 1, 'javascript:x')");
    TZQuery* part = page("qBauteil", "SELECT * FROM bauteil ORDER BY ID");
    // The dataset itself is passed as the sender, and its current row supplies the link.
    links()->spHandbuchExecClick(part);
    EXPECT_EQ(f->stBar->PanelText(1), QStringLiteral("Öffne Datei: ") + pdf);
    ASSERT_EQ(launcher.started.size(), 1);
    EXPECT_TRUE(launcher.started[0].contains(QStringLiteral("datenblatt.pdf")));
    part->Next();
    links()->spHandbuchExecClick(part);
    EXPECT_EQ(launcher.started.size(), 1);  // no web link with a script scheme is opened
}

TEST_F(MainHandlersTest, OpenLinkDroppedFilesOnLinkEditAndStrip) {
    exec("INSERT INTO bauteil (ID, Bezeichnung, tree_typ_ID) VALUES (1, 'R1', 1)");
    TZQuery* part = page("qBauteil", "SELECT * FROM bauteil");
    auto* src = new TDataSource(f.get());
    src->SetDataSet(part);
    auto* edit = MakeComponent<TDBEdit>(f.get(), QStringLiteral("dbedHandbuchTest"), f.get());
    edit->SetDataSource(src);
    edit->SetDataField(QStringLiteral("Handbuch"));
    const QString second = dir.file(QStringLiteral("b.pdf"));
    QFile(second).open(QIODevice::WriteOnly);
    // Only the middle path fits: the first file does not exist and the last is a directory. The
    // leading blanks must be removed before the path is stored.
    FormDropFiles(edit, {dir.file(QStringLiteral("missing.pdf")), QStringLiteral("  ") + second, dir.path()});
    EXPECT_EQ(part->State(), TDataSetState::Edit);
    EXPECT_EQ(part->FieldByName("Handbuch")->AsString(), second);
    part->Cancel();

    // a picture strip takes the first picture file of a drop, on its inner panel or a picture
    auto* host = MakeComponent<TPanel>(f.get(), QStringLiteral("panBildHost"), f.get());
    host->resize(300, 80);
    auto strip = std::make_unique<TBildStrip>(host, s->conn.get(), part, nullptr, QStringLiteral("BildTest"));
    // Writes a small PNG whatever the name says, so the name ending in pdf holds real picture data
    // and its refusal can only come from the name.
    auto pictureFile = [&](const char* name) {
        const QString file = dir.file(QLatin1String(name));
        QImage img(60, 40, QImage::Format_RGB32);
        img.fill(Qt::blue);
        img.save(file, "PNG");
        return file;
    };
    // The upper-case ending checks that case does not matter when a picture is recognised by its
    // name.
    const QString png = pictureFile("c.PNG"), later = pictureFile("d.png");
    const QString pdf = pictureFile("e.pdf");  // picture bytes, but not a picture's name
    FormDropFiles(strip->panPic, {png});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM foto")), 0);  // the host panel names no strip
    // The strip is known by its host's tag; from here on the same kind of drop is accepted.
    SetTag(host, 1);
    FormDropFiles(strip->panPic, {second, pdf});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM foto")), 0);
    // The first path is no picture and is passed over, the second is taken and the third ignored,
    // so exactly one row is added.
    FormDropFiles(strip->panPic, {second, png, later});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM foto")), 1);
    // The new picture is also entered in the part's record and stored, not only added to the
    // picture table.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bauteil WHERE Foto_ID=(SELECT ID FROM foto)")), 1);
    ASSERT_FALSE(strip->Details.empty());
    // A drop on a picture already shown adds another one; it does not replace the first.
    FormDropFiles(strip->Details[0]->img, {later});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM foto")), 2);
    // a locked strip takes nothing
    strip->Locked = true;
    FormDropFiles(strip->panPic, {png});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM foto")), 2);
    // The strip is removed while its host, its dataset and the connection still exist.
    strip.reset();
    edit->SetDataSource(nullptr);
    delete src;
}

TEST_F(MainHandlersTest, GenericButtonsPendingEditsReachTheRecord) {
    exec("INSERT INTO bauteil (ID, Bezeichnung, tree_typ_ID) VALUES (1, 'R1', 1)");
    TZQuery* part = page("qBauteil", "SELECT * FROM bauteil");
    auto* src = new TDataSource(f.get());
    src->SetDataSet(part);
    auto* edit = MakeComponent<TDBEdit>(f.get(), QStringLiteral("dbedBezTest"), f.get());
    edit->SetDataSource(src);
    edit->SetDataField(QStringLiteral("Bezeichnung"));
    part->Edit();
    edit->setText(QStringLiteral("R1k"));
    // Names the edit as the active control, so the test does not depend on real keyboard focus.
    h->ActiveControlOverride = edit;
    // Text typed into a control reaches its field only when it is handed over. This call does that
    // for the active control, so it has to come before the post.
    h->CheckActiveControlToDB();
    EXPECT_EQ(part->FieldByName("Bezeichnung")->AsString(), QStringLiteral("R1k"));
    h->CheckPostBauteil(true);  // the parts list itself is skipped
    EXPECT_EQ(part->State(), TDataSetState::Edit);
    // Without the exception for the parts list the open edit is posted, and the typed name is
    // found in the table.
    h->CheckPostBauteil(false);
    EXPECT_EQ(count("SELECT COUNT(*) FROM bauteil WHERE Bezeichnung='R1k'"), 1);
    edit->SetDataSource(nullptr);
    delete src;
}

// ---- orders page and parts sub-pages ----------------------------------------------------------

namespace {

// Serves lookup rows from memory. Lists kept from before are cleared ahead of registering, and at
// the end the reader is taken out before its rows are cleared, so neither side sees the other's
// data.
class FakeLookupReader : public TLookupReader {
public:
    FakeLookupReader() {
        ClearLookupLists();
        SetLookupReader(this);
    }
    ~FakeLookupReader() override {
        SetLookupReader(nullptr);
        ClearLookupLists();
    }
    // Each table gets the same stamp, and a test that leaves it alone makes the tables count as
    // unchanged.
    TLookupStamp ReadStamp(const TLookupDat&) override { return stamp; }
    void ReadRows(const TLookupDat& list, const std::function<void(qint64, const QString&)>& add) override {
        ++reads;
        // The parts get IDs 1 and 2, another table one row with ID 5; the order line in the test
        // below refers to part 2 and project 5.
        if (list.Table == QLatin1String("bauteil")) {
            add(1, QStringLiteral("R1"));
            add(2, QStringLiteral("R2"));
        } else {
            add(5, QStringLiteral("Projekt A"));
        }
    }
    TLookupStamp stamp{45000.5, 2};
    int reads = 0;
};

}  // namespace

TEST_F(MainHandlersTest, PageSwitchOrdersCopyCombosOnlyWhenChanged) {
    FakeLookupReader lookups;
    exec("INSERT INTO bestellen (ID, Bauteil_ID, Projekt_ID) VALUES (1, 2, 5)");
    page("qBestell", "SELECT * FROM bestellen", false);
    // The page switch calls this handler by name. It opens the dataset, which gives the combos a
    // current line to follow.
    RegisterHandler(f.get(), QStringLiteral("spBestelltFilterSQLClick"), [this](QObject*) { Dataset("qBestell")->Open(); });
    QVariant lastShown;
    // The property is read at the moment of the call, because only its value during the refresh
    // shows that a full one was forced.
    RegisterHandler(f.get(), QStringLiteral("dsBestellDataChange"),
                    [&](QObject*) { lastShown = f->property("dsBestellDataChangeLastID"); });
    auto* parts = comp<QComboBox>("cboBestellBauteil");
    auto* projects = comp<QComboBox>("cboBestellProjekt");
    int changes = 0;
    QObject::connect(parts, &QComboBox::currentIndexChanged, parts, [&] { ++changes; });

    f->pgMain->setCurrentIndex(tabBestell);
    // A blank entry comes before R1 and R2, so the line's part with ID 2 stands at index 2.
    ASSERT_EQ(parts->count(), 3);
    EXPECT_EQ(parts->currentIndex(), 2);  // the line's part
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(lastShown.toInt(), -1);  // a full refresh of the line display was forced
    EXPECT_EQ(projects->currentText(), QStringLiteral("Projekt A"));

    // unchanged table and the same count: the combo keeps its items
    parts->setItemText(1, QStringLiteral("unchanged"));
    f->pgMain->setCurrentIndex(tabTyp);
    f->pgMain->setCurrentIndex(tabBestell);
    EXPECT_EQ(parts->itemText(1), QStringLiteral("unchanged"));
    // another count: copied again
    parts->addItem(QStringLiteral("extra"));
    f->pgMain->setCurrentIndex(tabTyp);
    f->pgMain->setCurrentIndex(tabBestell);
    EXPECT_EQ(parts->count(), 3);
    EXPECT_EQ(parts->itemText(1), QStringLiteral("R1"));
    EXPECT_EQ(changes, 0);
}

TEST_F(MainHandlersTest, PageSwitchLeavingBoxesBooksThePendingEdit) {
    exec("INSERT INTO bauteilkiste (ID, Bauteil_ID, Kiste_ID, BauteilVariante_ID, Menge) VALUES (1, 1, 1, 1, 5)");
    TZQuery* kiste = page("qBKiste", "SELECT * FROM bauteilkiste");
    int booked = 0;
    // Only calls without a sender are counted, which is how the page switch makes this call.
    RegisterHandler(f.get(), QStringLiteral("qBKisteBeforePost"), [&](QObject* sender) { booked += sender == nullptr; });
    auto* pgB = FindComponentAs<TPageControl>(f.get(), QStringLiteral("pgBauteil"));
    pgB->setActivePage(FindComponentAs<TTabSheet>(f.get(), QStringLiteral("tabBKiste")));
    kiste->Edit();
    // The changed quantity stays unposted, so there is something to book when the page is left.
    kiste->FieldByName("Menge")->SetAsFloat(7);
    EXPECT_EQ(booked, 0);
    pgB->setActivePage(FindComponentAs<TTabSheet>(f.get(), QStringLiteral("tabBBauteil")));
    EXPECT_EQ(booked, 1);
    // The entry stands for the page that was left, not the one entered: the boxes sub-page is
    // recorded as \"02\".
    EXPECT_EQ(f->slTabLast.last(), QStringLiteral("02"));
}

TEST_F(MainHandlersTest, OpenLinkChooseFileStoresTheShortForm) {
    const QString manuals = dir.path() + QStringLiteral("/Handbuch");
    QDir().mkpath(manuals);
    LinkMacroDirs dirs;
    dirs.handbuch = manuals;
    // The directories are shared by the whole program, so the old ones are kept and put back at
    // the end.
    const LinkMacroDirs saved = GetLinkMacroDirs();
    SetLinkMacroDirs(dirs);
    exec("INSERT INTO bauteil (ID, Bezeichnung, tree_typ_ID) VALUES (1, 'R1', 1)");
    exec("INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung) VALUES (1, 1, '0805')");
    TZQuery* vari = page("qBVari", "SELECT * FROM bauteilvariante");
    TZQuery* kosten = page("qPKost", "SELECT ID, Bezeichnung FROM bauteil");  // a dataset without a link field
    QString startDir, dialogName;
    // Takes the place of the file dialog: it notes the folder and name the dialog was given and
    // returns a path as if the user had chosen it.
    links()->RunOpenDialog = [&](TOpenDialog& d) {
        startDir = d.InitialDir;
        dialogName = d.objectName();
        return manuals + QStringLiteral("/r.pdf");
    };
    links()->spHandbuchClick(vari);  // a dataset sender: the Handbuch field
    EXPECT_EQ(dialogName, QStringLiteral("oDlg"));
    EXPECT_EQ(startDir, manuals);  // no stored path: the manuals directory
    EXPECT_EQ(vari->State(), TDataSetState::Edit);
    // The part of the path that equals the manuals directory is stored as the macro ($H), so the
    // link still fits when that directory is set elsewhere.
    EXPECT_EQ(vari->FieldByName("Handbuch")->AsString(), QStringLiteral("($H)/r.pdf"));
    for (const char* extra : {"oDlgProjekt", "oDlgGeraet", "oDlgDoku"}) {
        auto* d = FindComponentAs<TOpenDialog>(f.get(), QLatin1String(extra));
        ASSERT_NE(d, nullptr) << extra;
        EXPECT_EQ(Tag(d), -1);
    }
    vari->Cancel();
    // The name is emptied so that its staying empty shows that no dialog was run in the two calls
    // below.
    dialogName.clear();
    links()->spHandbuchClick(kosten);
    EXPECT_TRUE(dialogName.isEmpty());  // no such field: no dialog
    f->ToggleReadOnly();
    links()->spHandbuchClick(vari);
    EXPECT_TRUE(dialogName.isEmpty());  // read-only mode: nothing
    SetLinkMacroDirs(saved);
}
