// The related-parts window and the read-only list window on the program's schema: groups
// kept and checked, the variant's group chosen, the prepared lists, their positioning and
// results, and the printed page.
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "../../app/forms/recording_launcher.h"
#include "../bauteil_fixture.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/configvalues.h"
#include "parts/bauteillists.h"
#include "parts/bverwandt.h"
#include "parts/forms/fBVerwandt.h"
#include "parts/forms/fBauteil.h"
#include "parts/forms/partslistwindows.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/modalresult.h"
#include "ui/uitexts.h"

using namespace vorak;

namespace {

// Shared ground for both windows: a fresh schema copy per test, a recorder in place of real
// message boxes, and helpers that read the database back so that stored state is checked apart
// from what a window shows.
class ListWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::OpenPartsSchemaCopy(conn, dir);
        // Group 1 holds variants 10 and 11, groups 2 and 3 start without members, and variant 12
        // has no group. Variant 10 has two stock rows, 20 has one, 11 and 12 have none. The name
        // of 12 contains markup for the print test. Many expected counts below depend on exactly
        // these rows.
        for (const char* sql : {
                 "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
                 "INSERT INTO gehause (ID, Bezeichnung) VALUES (1, 'TO92')",
                 "INSERT INTO kiste (ID, Bezeichnung) VALUES (4, 'Box 4')",
                 "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
                 "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (2, 1, 'NE555')",
                 "INSERT INTO bauteilverwandt (ID, Bezeichnung) VALUES (1, 'Ersatz A')",
                 "INSERT INTO bauteilverwandt (ID, Bezeichnung) VALUES (2, 'Leer')",
                 "INSERT INTO bauteilverwandt (ID, Bezeichnung) VALUES (3, 'AB1')",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Gehause_ID, BauteilVerwandt_ID, EPreis) "
                 "VALUES (10, 1, 'B', 1, 1, 0.5)",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Gehause_ID, BauteilVerwandt_ID) "
                 "VALUES (11, 1, 'C', 1, 1)",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Gehause_ID) VALUES (12, 1, '<b>x</b>', 1)",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung) VALUES (20, 2, 'DIP8')",
                 "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge) "
                 "VALUES (100, 1, 10, 4, 'A1', 5)",
                 "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge) "
                 "VALUES (101, 1, 10, 4, 'A2', 2)",
                 "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge) VALUES (102, 2, 20, 4, 1)",
                 "INSERT INTO bauteilbewegung (ID, Bauteil_ID, BauteilVariante_ID, Menge) VALUES (1, 1, 10, 1)",
                 "INSERT INTO bauteilbewegung (ID, Bauteil_ID, BauteilVariante_ID, Menge) VALUES (2, 2, 20, 1)",
                 "INSERT INTO bauteilbewegung (ID, Bauteil_ID, BauteilVariante_ID, Menge) VALUES (3, 1, 10, 2)",
                 "INSERT INTO bauteilbewegung (ID, Bauteil_ID, BauteilVariante_ID, Menge) VALUES (4, 2, 20, 3)",
             })
            conn.ExecSQL(QString::fromLatin1(sql));
        // From here on messages and questions land in the recorder, and its answer field decides
        // what a question returns, so no test waits for a user.
        Dialogs::setInstance(&dialogs);
        // The expected messages are built with GetLangText, so texts must be loaded before a test
        // runs. This is skipped when a language is already set.
        if (slLanguage().isEmpty()) SetLangConstText(slLanguage());
    }
    // The recorder is a member of the fixture, so the global pointer must be cleared before the
    // fixture is destroyed.
    void TearDown() override { Dialogs::setInstance(nullptr); }
    // Returns one string per row with the cells joined by a bar and SQL null written as NULL, for
    // example "10|NULL". A query without rows gives an empty list.
    QStringList rows(const QString& sql) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
        q->SQL().SetText(sql);
        q->Open();
        QStringList out;
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList cells;
            for (int i = 0; i < q->FieldCount(); ++i)
                cells << (q->Fields(i)->IsNull() ? QStringLiteral("NULL") : q->Fields(i)->AsString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Both IDs must be set before FormShow, which uses them to choose the group the window opens
    // on. A preset of 0 means no group is suggested.
    std::unique_ptr<TfrmBVerwandt> groupWindow(qint64 variant, qint64 preset) {
        auto w = std::make_unique<TfrmBVerwandt>(nullptr, &conn);
        w->VarianteID = variant;
        w->VerwandtID = preset;
        w->FormShow();
        w->show();
        return w;
    }
    // The name is sent as key presses to the focused field, so the window sees the same events as
    // with real typing. The field is cleared first, as keys would otherwise add to its text.
    static void typeName(TfrmBVerwandt& w, const QString& name) {
        w.edBezeichnung->setFocus();
        w.edBezeichnung->clear();
        QTest::keyClicks(w.edBezeichnung, name);
    }
    // Reads the name from the current row of the group query, so it tells which group the window
    // stands on.
    static QString groupName(TfrmBVerwandt& w) {
        return w.qVerwandt->FieldByName(QStringLiteral("Bezeichnung"))->AsString();
    }

    test::TempDir dir;
    TZConnection conn{QStringLiteral("listwindows_test")};
    test::RecordingDialogs dialogs;
};

// ---- related parts ----

TEST_F(ListWindowsTest, RelatedPartsOpenOnTheVariantsOwnGroup) {
    auto w = groupWindow(10, 2);
    EXPECT_EQ(w->edBauteil->text(), "BC547: B/TO92");
    EXPECT_EQ(w->VerwandtID, 1) << "the variant's group wins over the preset";
    EXPECT_EQ(w->CurrentGroup(), 1);
    EXPECT_EQ(w->edGruppe->text(), "Ersatz A");
    EXPECT_EQ(w->qBauteil->RecordCount(), 2);
    EXPECT_FALSE(w->spVDelete->isEnabled()) << "a group with members";
    EXPECT_TRUE(w->spVNew->isEnabled());
    EXPECT_FALSE(w->spVSave->isEnabled());
    // Moving the group query alone is enough: the member list follows to group 2, which has no
    // variants, and the delete button changes with it.
    ASSERT_TRUE(w->qVerwandt->Locate(QStringLiteral("ID"), 2));
    EXPECT_EQ(w->qBauteil->RecordCount(), 0);
    EXPECT_TRUE(w->spVDelete->isEnabled()) << "a group without members";

    // Variant 12 has no group of its own, so here the preset 2 counts.
    auto none = groupWindow(12, 2);
    EXPECT_EQ(none->CurrentGroup(), 2) << "a variant without group opens on the preset";
    none->edGFilter->setText(QStringLiteral("ab"));
    EXPECT_EQ(groupName(*none), "AB1") << "the filter jumps by the start of the name, any case";
}

TEST_F(ListWindowsTest, RelatedPartsGroupNamesAreChecked) {
    // Each case gives the typed name, the dialogs it must raise as title and text joined by a bar,
    // and whether a row is stored.
    struct Case {
        const char* name;
        QStringList messages, questions;
        bool stored;
    } cases[] = {
        {"ersatz a", {}, {GetLangText(151) + "|" + GetLangText(152)}, false},
        {"", {"Ersatz/Verwandte Bauteile|" + GetLangText(27)}, {}, false},
        {"   ", {"Ersatz/Verwandte Bauteile|" + GetLangText(27)}, {}, false},
        {"A_1", {}, {}, true},  // no pattern: "AB1" is another name
        {"Ersatz%", {}, {}, true},
    };
    // "ersatz a" meets the existing "Ersatz A" despite the different case and raises a question.
    // Empty and blank names raise a message. Read as patterns, "A_1" would match "AB1" and
    // "Ersatz%" would match "Ersatz A", yet both must be stored without a question.
    for (const Case& c : cases) {
        // The recorder lives as long as the test, so dialogs of the previous case must be dropped
        // before the lists are compared.
        dialogs.messages.clear();
        dialogs.questions.clear();
        auto w = groupWindow(12, 0);
        w->spVNewClick();
        typeName(*w, QString::fromUtf8(c.name));
        QTest::mouseClick(w->spVSave, Qt::LeftButton);
        EXPECT_EQ(dialogs.messages, c.messages) << c.name;
        EXPECT_EQ(dialogs.questions, c.questions) << c.name;
        // A name that is not stored leaves the edit open, so the user can correct it.
        EXPECT_EQ(w->Pending(), !c.stored) << c.name;
        // Looks for the name exactly as typed. For "ersatz a" the existing "Ersatz A" must not
        // count, so the expected number is 0.
        EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM bauteilverwandt WHERE Bezeichnung='") + QString::fromUtf8(c.name) +
                       QStringLiteral("'"))
                      .size(),
                  c.stored ? 1 : 0)
            << c.name;
        if (c.stored) {
            EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM bauteilverwandt WHERE IDGUID IS NOT NULL AND Bezeichnung='") +
                           QString::fromUtf8(c.name) + QStringLiteral("'")),
                      QStringList{"1"})
                << "a new group gets its GUID";
            // The seeded groups have the IDs 1 to 3, so this removes just the group added by the
            // case and the next one starts from the same data.
            conn.ExecSQL(QStringLiteral("DELETE FROM bauteilverwandt WHERE ID>3"));
        }
    }
}

TEST_F(ListWindowsTest, RelatedPartsRenameKeepsItsOwnNameAndYesJumpsToTheOther) {
    auto w = groupWindow(12, 2);
    w->qVerwandt->Edit();
    // Writing the unchanged name still sends it through the duplicate check, where group 2 would
    // find itself if its own ID were not left out.
    w->qVerwandt->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QStringLiteral("Leer"));
    QTest::mouseClick(w->spVSave, Qt::LeftButton);
    EXPECT_TRUE(dialogs.questions.isEmpty()) << "its own ID is excluded";
    EXPECT_FALSE(w->Pending());

    // With true the recorder answers Yes. The name AB1 belongs to group 3, so the edit of group 2
    // is dropped and the window moves there.
    dialogs.answer = true;
    w->qVerwandt->Edit();
    w->qVerwandt->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QStringLiteral("AB1"));
    QTest::mouseClick(w->spVSave, Qt::LeftButton);
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_FALSE(w->Pending()) << "Yes cancels the edit";
    EXPECT_EQ(w->CurrentGroup(), 3) << "and shows the group of that name";
    // The database is read as well, since the window standing on group 3 does not prove that group
    // 2 kept its name.
    EXPECT_EQ(rows(QStringLiteral("SELECT Bezeichnung FROM bauteilverwandt WHERE ID=2")), QStringList{"Leer"});
}

// "In Gruppe aufnehmen" stores a group still being typed and hands back its ID; a refused
// name keeps the window open.
TEST_F(ListWindowsTest, RelatedPartsOkStoresTheTypedGroup) {
    auto w = groupWindow(12, 0);
    w->spVNewClick();
    typeName(*w, QStringLiteral("Ersatz BC"));
    // The new group is still unsaved when OK is clicked. The click has to post it first, because
    // the ID handed back exists only after that.
    QTest::mouseClick(w->btnOK, Qt::LeftButton);
    const QStringList stored = rows(QStringLiteral("SELECT ID FROM bauteilverwandt WHERE Bezeichnung='Ersatz BC'"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(w->result(), int(mrOk));
    EXPECT_EQ(w->VerwandtID, stored[0].toLongLong());

    auto refused = groupWindow(12, 0);
    refused->spVNewClick();
    QTest::mouseClick(refused->btnOK, Qt::LeftButton);
    // The recorder was not cleared after the first window, so a count of one also shows that
    // storing "Ersatz BC" raised no message.
    EXPECT_EQ(dialogs.messages.size(), 1) << "the empty name";
    // A QDialog reports 0 until it is closed with a result, so this shows that OK did not close
    // the window.
    EXPECT_EQ(refused->result(), 0) << "the window stays open";
    EXPECT_EQ(refused->VerwandtID, 0);
}

TEST_F(ListWindowsTest, RelatedPartsOpenerAnswers) {
    TPartsListWindows windows(&conn);
    // The seam is shared by the whole program, so the previous function is kept and put back at
    // the end for later tests.
    const auto saved = BVerwandtExecSeam();
    // The columns give the variant and preset, the button to press, the answer expected from the
    // opener, and the change that follows from that answer.
    struct Case {
        qint64 variant, preset;
        const char* button;
        int result;
        qint64 group;
        VerwandtChange::Kind change;
    } cases[] = {
        {10, 0, "btnRemove", kVerwandtNo, 0, VerwandtChange::Clear},
        {12, 0, "btnCancel", kVerwandtCancel, 0, VerwandtChange::Nothing},
        {12, 3, "btnOK", kVerwandtOk, 3, VerwandtChange::Set},
        {10, 3, "btnOK", kVerwandtOk, 1, VerwandtChange::Nothing},  // its own group again
    };
    // Variant 10 with preset 3 still opens on its own group 1, so OK returns 1 and nothing has to
    // change. Variant 12 has no group, so taking the preset 3 is a Set. Removing variant 10 from
    // its group returns group 0 and gives a Clear.
    for (const Case& c : cases) {
        // Instead of running a modal loop, the seam clicks one button and returns the result that
        // click left in the window. Capturing the case by reference works because ShowVerwandt
        // calls the seam within the same pass of the loop.
        BVerwandtExecSeam() = [&c](TfrmBVerwandt& w) {
            QTest::mouseClick(w.findChild<QAbstractButton*>(QLatin1String(c.button)), Qt::LeftButton);
            return w.result();
        };
        const VerwandtAnswer a = windows.ShowVerwandt(nullptr, c.variant, c.preset);
        EXPECT_EQ(a.result, c.result) << c.button;
        EXPECT_EQ(a.group, c.group) << c.button;
        // A variant without a group is read as the text NULL, which toLongLong turns into 0, the
        // value for no group.
        const qint64 current = rows(QStringLiteral("SELECT BauteilVerwandt_ID FROM bauteilvariante WHERE ID=") +
                                    QString::number(c.variant))[0]
                                   .toLongLong();
        EXPECT_EQ(ApplyVerwandtResult(a.result, a.group, current).kind, c.change) << c.button;
    }
    BVerwandtExecSeam() = saved;
}

TEST_F(ListWindowsTest, RelatedPartsDeleteFreesTheMembersInOneTransaction) {
    // The trigger makes the delete of group 3 fail inside the database, which is the only way this
    // test gets an error in the middle of the operation.
    conn.ExecSQL(QStringLiteral("CREATE TRIGGER keep_ab1 BEFORE DELETE ON bauteilverwandt WHEN OLD.ID=3 "
                                "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    // Group 3 needs a member, otherwise there would be nothing to see being restored after the
    // failure.
    conn.ExecSQL(QStringLiteral("UPDATE bauteilvariante SET BauteilVerwandt_ID=3 WHERE ID=12"));
    auto w = groupWindow(10, 0);
    dialogs.answer = false;
    // The key counts as handled even though the question is answered with No and nothing is
    // deleted.
    EXPECT_TRUE(w->FormKeyPress(Qt::Key_D, Qt::ControlModifier));
    EXPECT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM bauteilverwandt WHERE ID=1")), QStringList{"1"}) << "No keeps it";

    dialogs.answer = true;
    EXPECT_TRUE(w->FormKeyPress(Qt::Key_D, Qt::ControlModifier));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM bauteilverwandt WHERE ID=1")), QStringList{"0"});
    // Deleting the group keeps its variants and only empties their reference to it.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, BauteilVerwandt_ID FROM bauteilvariante WHERE ID IN (10, 11) ORDER BY ID")),
              (QStringList{"10|NULL", "11|NULL"}));

    // The answer is still Yes, so the delete is really tried. The trigger stops it, and variant 12
    // must show group 3 again, so freeing the members is undone together with the failed delete.
    ASSERT_TRUE(w->qVerwandt->Locate(QStringLiteral("ID"), 3));
    EXPECT_TRUE(w->FormKeyPress(Qt::Key_D, Qt::ControlModifier));  // the group's delete fails
    EXPECT_EQ(rows(QStringLiteral("SELECT BauteilVerwandt_ID FROM bauteilvariante WHERE ID=12")), QStringList{"3"})
        << "the members keep their group when the group stays";
}

TEST_F(ListWindowsTest, RelatedPartsKeys) {
    auto w = groupWindow(12, 0);
    w->show();
    w->spVNewClick();
    typeName(*w, QStringLiteral("Neu"));
    // Escape depends on the state: while a new group is typed it neither closes the window nor
    // drops the input. Ctrl+A cancels the input, and after that Escape closes with mrCancel.
    QTest::keyClick(w->edBezeichnung, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible()) << "Esc while a group is typed";
    EXPECT_TRUE(w->Pending());
    QTest::keyClick(w->edBezeichnung, Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(w->Pending());
    QTest::keyClick(w->grdVerw, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), int(mrCancel));

    // The first window is closed by now, so the remaining keys are tried on a new one.
    auto k = groupWindow(12, 0);
    k->show();
    QTest::keyClick(k->grdVerw, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(k->qVerwandt->State(), TDataSetState::Insert);
    typeName(*k, QStringLiteral("Neu 2"));
    // Ctrl+S is sent to the edit field while its text is not yet posted, so the typed name has to
    // reach the dataset before the row is stored.
    QTest::keyClick(k->edBezeichnung, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM bauteilverwandt WHERE Bezeichnung='Neu 2'")), QStringList{"1"});
    QTest::keyClick(k->grdVerw, Qt::Key_F, Qt::ControlModifier);
    // focusWidget names the child that holds the focus within this window, so the check does not
    // need the window to be the active one.
    EXPECT_EQ(k->focusWidget(), k->edGFilter);
}

// ---- the list window ----

TEST_F(ListWindowsTest, ListWindowInventoryRowsPerVariantAndStockRow) {
    // No list is chosen here, so the window opens on its default, the inventory query held in qry.
    TfrmBauteil w(nullptr, &conn);
    EXPECT_FALSE(w.spPrint->isEnabled()) << "until a list opens";
    w.FormShow();
    EXPECT_TRUE(w.spPrint->isEnabled());
    TDataSet& q = *w.qry;
    QStringList got;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList cells;
        // DisplayText is read for filled fields, so Kiste_ID appears as the box name "Box 4" and
        // not as the stored 4.
        for (const char* f : {"BBez", "Bezeichnung", "Menge", "Kiste_ID", "Inv_Menge", "Inv_Wert", "Inv_Datum", "Inv_Name"})
            cells << (q.FieldByName(QLatin1String(f))->IsNull() ? QStringLiteral("NULL") : q.FieldByName(QLatin1String(f))->DisplayText());
        got << cells.join(QLatin1Char('|'));
    }
    // Sorting takes the query's own row order out of the comparison.
    got.sort();
    // Variant 10 appears twice, once for each stock row (2 and 5 pieces). Variants 11 and 12 have
    // no stock but still get one row with empty quantities, so five rows are expected from four
    // variants.
    EXPECT_EQ(got, (QStringList{"BC547|<b>x</b>|NULL|NULL|NULL|NULL|NULL|NULL", "BC547|B|2|Box 4|NULL|NULL|NULL|NULL",
                                "BC547|B|5|Box 4|NULL|NULL|NULL|NULL", "BC547|C|NULL|NULL|NULL|NULL|NULL|NULL",
                                "NE555|DIP8|1|Box 4|NULL|NULL|NULL|NULL"}));
    EXPECT_EQ(q.FieldByName(QStringLiteral("Gehause_ID"))->DisplayLabel(), QString::fromUtf8("Gehäuse"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("Adr_ID"))->DisplayLabel(), "Hersteller");
    EXPECT_FALSE(q.FieldByName(QStringLiteral("ID"))->Visible());
    EXPECT_TRUE(q.FieldByName(QStringLiteral("Inv_Name"))->Visible());
    // The ID in this list is that of the variant. Its housing is stored as 1 and shown by name
    // through the field's display text.
    ASSERT_TRUE(q.Locate(QStringLiteral("ID"), 10));
    EXPECT_EQ(q.FieldByName(QStringLiteral("Gehause_ID"))->DisplayText(), "TO92");
}

TEST_F(ListWindowsTest, ListWindowPositionsOnThePart) {
    // A case with its own SQL replaces the designed query of that list; an empty text keeps it.
    struct Case {
        ListQuery list;
        QString sql;  // empty: designed
        int part;
        const char* field;
        QString expected;
    } cases[] = {
        {ListQuery::Inventory, {}, 2, "BBez", "NE555"},
        {ListQuery::Movements, {}, 1, "ID", "3"},  // the part's newest movement
        {ListQuery::Documents, "SELECT ID, Bezeichnung FROM gehause UNION SELECT 2, 'Zwei'", 2, "Bezeichnung", "TO92"},
    };
    // Part 1 has the movements 1 and 3, so the list must open on 3. The document query has no
    // column for a part, so the window stays on its first row, TO92, although a row with ID 2
    // exists.
    for (const Case& c : cases) {
        TfrmBauteil w(nullptr, &conn);
        w.SetList(c.list);
        if (!c.sql.isEmpty()) w.Query(c.list)->SQL().SetText(c.sql);
        // The part must be set before FormShow, which opens the list and moves to it.
        w.LocateBauteilID = c.part;
        w.FormShow();
        EXPECT_EQ(w.List()->FieldByName(QLatin1String(c.field))->AsString(), c.expected) << c.field;
    }
}

TEST_F(ListWindowsTest, ListWindowResults) {
    // One window is shown and closed three times. The mrOk of the double click lies between the
    // two mrCancel results, so the last one cannot be left over from the Escape key.
    TfrmBauteil w(nullptr, &conn);
    w.FormShow();
    w.show();
    QTest::keyClick(w.grd, Qt::Key_Escape);
    EXPECT_EQ(w.result(), int(mrCancel));
    w.show();
    w.grdDblClick();
    EXPECT_EQ(w.result(), int(mrOk));
    w.show();
    QTest::mouseClick(w.btnClose, Qt::LeftButton);
    EXPECT_EQ(w.result(), int(mrCancel));
}

TEST_F(ListWindowsTest, ListWindowPrintsThePage) {
    // The recorder takes the place of the program that would open the page and keeps the paths it
    // was asked to open.
    test::RecordingLauncher launcher;
    // TempDir is a global of the program, so the old value is kept and restored once the pages are
    // checked.
    const QString savedTemp = vorak::TempDir;
    vorak::TempDir = dir.path() + QStringLiteral("/");
    // With 300 characters the remark is too long for the grid. The END at its tail is lost by any
    // shortening, so finding the whole text in the page proves that it was printed in full.
    const QString remark = QString(300, QLatin1Char('r')) + QStringLiteral("END");
    conn.ExecSQL(QStringLiteral("UPDATE bauteilvariante SET Bemerkung='") + remark + QStringLiteral("' WHERE ID=11"));
    // The file name comes from the window title: blanks become underscores, while slashes and
    // colons are dropped. "A/B: C" gives "AB_C", and "../x" gives "..x", which names a file and no
    // longer a parent directory.
    struct Case {
        QString caption, file;
    } cases[] = {{"Inventar Liste", "Inventar_Liste.html"}, {"A/B: C", "AB_C.html"}, {"../x", "..x.html"}};
    for (const Case& c : cases) {
        TfrmBauteil w(nullptr, &conn);
        w.setWindowTitle(c.caption);
        w.FormShow();
        TField* bem = w.qry->FieldByName(QStringLiteral("Bemerkung"));
        // Variant 11 has no stock and so exactly one row. The same field is read again after
        // printing, so the print must also leave the list on this row.
        ASSERT_TRUE(w.qry->Locate(QStringLiteral("ID"), 11));
        const QString shown = bem->DisplayText();
        ASSERT_NE(shown, remark) << "the grid shows remarks shortened";
        QTest::mouseClick(w.spPrint, Qt::LeftButton);
        const QString path = vorak::TempDir + c.file;
        ASSERT_TRUE(QFileInfo::exists(path)) << c.caption.toStdString();
        EXPECT_EQ(QFileInfo(path).absoluteDir(), QDir(dir.path())) << "inside the temporary directory";
        // Qt reports the rights of the file's owner and of the current user in separate bits. The
        // mask drops the owner bits and keeps user, group and others, of which only the user may
        // read and write.
        EXPECT_EQ(QFile::permissions(path) & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser) << "mode 600";
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(f.readAll());
        // The inventory has five rows here, so eight table rows are expected.
        EXPECT_EQ(page.count(QStringLiteral("<tr")), w.qry->RecordCount() + 3) << "title, heading, rows, sums";
        EXPECT_TRUE(page.contains(remark)) << "remarks in full";
        // The name of variant 12 must appear as text. The next check makes sure that it is not
        // present as live markup too.
        EXPECT_TRUE(page.contains(QStringLiteral("&lt;b&gt;x&lt;/b&gt;")));
        EXPECT_FALSE(page.contains(QStringLiteral("<b>x</b>")));
        // The shortened text is back after printing, so the full remark is limited to the page and
        // the grid looks as before.
        EXPECT_EQ(bem->DisplayText(), shown) << "the handler is attached again";
        EXPECT_EQ(launcher.opened.last(), path);
    }
    vorak::TempDir = savedTemp;
}

TEST_F(ListWindowsTest, ListWindowOpenerHandsBackTheChosenRow) {
    TPartsListWindows windows(&conn);
    const auto saved = BauteilListExecSeam();
    // The double click accepts whatever row the window stands on after opening, so the choice
    // below depends only on sorting and positioning.
    BauteilListExecSeam() = [](TfrmBauteil& w) {
        w.grdDblClick();
        return w.result();
    };
    PartListRequest r;
    r.kind = PartListRequest::Movements;
    r.caption = QStringLiteral("Letzte Lagerbewegungen");
    // The window positions on the newest movement of part 2, which has ID 4 and belongs to variant
    // 20.
    r.partId = 2;
    std::optional<PartListChoice> c = windows.ShowList(nullptr, r);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->partId, 2);
    EXPECT_EQ(c->variantId, 20);

    // Resetting the request keeps the caption and the part of the previous one from leaking into
    // the barcode list.
    r = {};
    r.kind = PartListRequest::Barcodes;
    // Two variants of different parts share the barcode. The statement sorts by descending ID, so
    // variant 20 comes before 11 and the double click on the first row returns part 2.
    conn.ExecSQL(QStringLiteral("UPDATE bauteilvariante SET Barcode='X1' WHERE ID IN (11, 20)"));
    r.sql = QStringList{QStringLiteral("SELECT b.ID AS BID, v.* FROM bauteilvariante v JOIN bauteil b ON b.ID=v.Bauteil_ID"),
                        QStringLiteral("WHERE v.Barcode= :BC0 ORDER BY v.ID DESC")};
    // Barcodes are bound by position: the first entry fills the parameter BC0.
    r.barcodes = {QStringLiteral("X1")};
    c = windows.ShowList(nullptr, r);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->partId, 2);
    EXPECT_EQ(c->variantId, 20);

    // The request still finds the two barcode rows, so the empty answer comes from closing the
    // window and not from an empty list.
    BauteilListExecSeam() = [](TfrmBauteil& w) {
        w.reject();
        return w.result();
    };
    EXPECT_FALSE(windows.ShowList(nullptr, r)) << "closed: nothing chosen";
    BauteilListExecSeam() = saved;
}

// ---- pure rules ----

TEST(ListWindowRules, LocateFieldAndPrintName) {
    // BID is preferred when both columns exist. The search ignores case but returns the name in
    // its fixed spelling, and a plain ID is not taken for a part, so such a list yields an empty
    // name.
    EXPECT_EQ(ListLocateField({"ID", "BID", "Bauteil_ID"}), "BID");
    EXPECT_EQ(ListLocateField({"ID", "bauteil_id"}), "Bauteil_ID");
    EXPECT_EQ(ListLocateField({"ID", "Bezeichnung"}), "");
    EXPECT_EQ(ListPrintFileName("/t/", "Inventar Liste"), "/t/Inventar_Liste.html");
    // Hyphens stay and each blank becomes its own underscore, so " - " turns into "_-_".
    // Backslash, slash and colon are removed without a replacement.
    EXPECT_EQ(ListPrintFileName("/t/", "Dokumentation - Version Zeigen"), "/t/Dokumentation_-_Version_Zeigen.html");
    EXPECT_EQ(ListPrintFileName("/t/", "a\\b/c:d"), "/t/abcd.html");
}

TEST(ListWindowRules, RelatedPartsKeysAndButtons) {
    // Modifiers must match exactly: Ctrl+Shift+S does nothing, and a plain A stays free for typing
    // a name.
    struct Key {
        int key;
        Qt::KeyboardModifiers mods;
        VerwandtKey action;
    } keys[] = {
        {Qt::Key_A, Qt::ControlModifier, VerwandtKey::CancelChange}, {Qt::Key_D, Qt::ControlModifier, VerwandtKey::Delete},
        {Qt::Key_F, Qt::ControlModifier, VerwandtKey::FocusFilter},  {Qt::Key_N, Qt::ControlModifier, VerwandtKey::New},
        {Qt::Key_S, Qt::ControlModifier, VerwandtKey::PostChange},   {Qt::Key_Escape, Qt::NoModifier, VerwandtKey::Close},
        {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, VerwandtKey::None},
        {Qt::Key_A, Qt::NoModifier, VerwandtKey::None},              {Qt::Key_X, Qt::ControlModifier, VerwandtKey::None},
    };
    for (const Key& k : keys) EXPECT_EQ(VerwandtKeyAction(k.key, k.mods), k.action) << k.key;
    const VerwandtButtons closed = VerwandtButtonStates(false, true, false, true);
    EXPECT_FALSE(closed.newOn || closed.deleteOn);
    // During an edit New stays available next to Save and Abort.
    const VerwandtButtons editing = VerwandtButtonStates(true, false, true, true);
    EXPECT_TRUE(editing.saveOn && editing.abortOn && editing.newOn);
    EXPECT_FALSE(VerwandtButtonStates(true, true, false, true).deleteOn) << "no group at all";
}

}  // namespace
