// The settings rows behind the configuration dialog, opened from the running main window.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <gtest/gtest.h>

#include "config/forms/fKonfig.h"
#include "database/connection.h"
#include "mainwindow_fixture.h"
#include "techdata/webabfrage.h"
#include "testutil.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

// The ParNr values as text for an SQL IN list. These 20 numbers stand for 21 rows, because ParNr
// 40 exists once for Farnell and once for Mouser. The caption row 5 is not among them; tests that
// need it gone add it to the list themselves.
const char* const kDialogRows = "4,10,11,12,13,14,15,16,17,18,23,24,25,31,32,33,34,40,41,42";

// Fixture for the rows of the table param. Saving also fills the globals WebMouser and WebDigiKey,
// which outlive a dialog, so ResetWebshop() runs before and after each test to keep values from
// one test out of the next.
class KonfigRowsWindow : public test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        SetKonfigArguments({});
        ResetWebshop();
    }
    void TearDown() override {
        ResetWebshop();
        MainWindowTest::TearDown();
        ResetKonfigArguments();
    }
    // Returns the first column of a query on the main connection as text, in the order of the
    // result. Numbers come as text too, so a ValInt of 8080 compares as "8080", and a query
    // without rows gives an empty list.
    QStringList column(const QString& sql) {
        std::unique_ptr<TZQuery> q(new TZQuery);
        q->SetConnection(&DB());
        q->SQL().SetText(sql);
        q->Open();
        QStringList out;
        for (q->First(); !q->Eof(); q->Next()) out << q->Fields(0)->AsString();
        return out;
    }
    // Collects the INSERT and UPDATE statements that run on the main connection while fn works.
    // The comparison ignores leading blanks and case; other statements, a DELETE for instance, are
    // not reported. The listener holds a reference to the local list, so it must be removed before
    // the function returns.
    QStringList writesDuring(const std::function<void()>& fn) {
        QStringList writes;
        const int id = DB().AddStatementListener([&](const QString& sql, StatementKind kind) {
            const QString s = sql.trimmed();
            if (kind == StatementKind::Statement &&
                (s.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive) ||
                 s.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive)))
                writes << sql;
        });
        fn();
        DB().RemoveStatementListener(id);
        return writes;
    }
    // The old text goes with clear(), the new one arrives as key events, so input filters of the
    // field see each character.
    static void typeInto(QLineEdit* e, const QString& text) {
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, text);
    }
    static void save(TfrmKonfig& dlg) { QTest::mouseClick(dlg.btnSave, Qt::LeftButton); }

    // Credentials entered on the page "Webabfrage" come back on the next opening, reach the
    // distributor settings and are not written again.
    void credentialsRoundTrip() {
        // Needs start() to have run, since it uses the connection and frm_. Without the old rows
        // the values checked below can only come from this dialog.
        exec(QStringLiteral("DELETE FROM param WHERE ParNr IN (%1)").arg(QLatin1String(kDialogRows)));
        {
            TfrmKonfig dlg(frm_);
            dlg.pgKonfig->setCurrentWidget(dlg.tabWeb);
            // The test values are chosen for their awkward characters: a blank here and in the
            // client ID, a quote in the client secret.
            typeInto(dlg.edWebKeyMouser, QStringLiteral("ab cd"));
            dlg.cboWebWaehrungMouser->setCurrentText(QStringLiteral("USD"));
            typeInto(dlg.edDigikeyWebKeyClientID, QStringLiteral("my id"));
            typeInto(dlg.edDigikeyWebKeyClientSecret, QStringLiteral("se\"cret"));
            typeInto(dlg.edProxyPort, QStringLiteral("8080"));
            save(dlg);
            EXPECT_TRUE(dlg.Saved);
        }
        // Saving hands the values to the distributor settings at once, without reopening anything.
        EXPECT_EQ(WebMouser.ApiKey, QStringLiteral("ab cd"));
        EXPECT_EQ(WebMouser.Currency, QStringLiteral("USD"));
        EXPECT_EQ(WebDigiKey.ClientSecret, QStringLiteral("se\"cret"));
        // Row 42 packs five values into one text, separated by bars. The ID has a blank and is put
        // in quotes; the secret has a quote, so it is enclosed and the inner quote doubled:
        // se"cret becomes "se""cret". EUR, DE and de need no quotes; they are the dialog's
        // preselection, which the test did not touch.
        EXPECT_EQ(column(QStringLiteral("SELECT ValText FROM param WHERE ParNr=42")),
                  QStringList{QStringLiteral("\"my id\"|\"se\"\"cret\"|EUR|DE|de")});
        EXPECT_EQ(column(QStringLiteral("SELECT ValInt FROM param WHERE ParNr=4")), QStringList{QStringLiteral("8080")});
        // The first dialog is already destroyed, so these fields are filled from what was stored
        // and not from its controls.
        TfrmKonfig again(frm_);
        EXPECT_EQ(again.edWebKeyMouser->text(), QStringLiteral("ab cd"));
        EXPECT_EQ(again.cboWebWaehrungMouser->currentText(), QStringLiteral("USD"));
        EXPECT_EQ(again.edDigikeyWebKeyClientID->text(), QStringLiteral("my id"));
        EXPECT_EQ(again.edDigikeyWebKeyClientSecret->text(), QStringLiteral("se\"cret"));
        EXPECT_EQ(again.edProxyPort->text(), QStringLiteral("8080"));
        // The texts must survive reading and packing unchanged: if quoting and unquoting did not
        // match, row 42 would differ here and be written again.
        const QStringList writes = writesDuring([&] { save(again); });
        EXPECT_TRUE(writes.isEmpty()) << writes.join('\n').toStdString();
    }
};

}  // namespace

TEST_F(KonfigRowsWindow, OpeningCreatesTheRowsAndSavingUnchangedWritesNothing) {
    start();
    // Row 5 is deleted together with the others but is missing from the expected list, so opening
    // the dialog does not create it.
    exec(QStringLiteral("DELETE FROM param WHERE ParNr IN (5,%1)").arg(QLatin1String(kDialogRows)));
    { TfrmKonfig first(frm_); }  // closed without saving
    // Number and name are joined into one column because column() reads only the first. Sorting by
    // name as well fixes the order of the two rows with ParNr 40.
    EXPECT_EQ(column(QStringLiteral("SELECT ParNr || ' ' || ParName FROM param WHERE ParNr IN (5,%1) ORDER BY ParNr, ParName")
                         .arg(QLatin1String(kDialogRows))),
              (QStringList{"4 Proxy", "10 BarcodeFormat", "11 BestellAuftragFormat", "12 ISO9001Konform", "13 RMANrFormat",
                           "14 DateFormat", "15 KVNrFormat", "16 ProjektAuftragFormat", "17 VerzBauteil", "18 VerzProjekt",
                           "23 TecData", "24 PEBarcodeFormat", "25 2DCodePixelSize", "31 BauteilVarianteInfo",
                           "32 BauteilMengeGrund", "33 BauteilKisteInfo", "34 EinzelInfo", "40 Farnell", "40 Mouser",
                           "41 NexarAPI", "42 DigiKeyAPI"}));
    TfrmKonfig dlg(frm_);
    EXPECT_EQ(dlg.edBarcodeFormat->text(), QStringLiteral("######KKKKKK"));
    EXPECT_EQ(dlg.edPEBarcodeFormat->text(), QStringLiteral("PPPPBBBBBBVVVVVV######"));
    const QStringList writes = writesDuring([&] { save(dlg); });
    EXPECT_TRUE(writes.isEmpty()) << writes.join('\n').toStdString();
    // A save that finds nothing to write still counts as a success.
    EXPECT_TRUE(dlg.Saved);
}

TEST_F(KonfigRowsWindow, StoredCaptionAndTechnicalDataAreShownAndCleanedOnSave) {
    start();
    exec(QStringLiteral("DELETE FROM param WHERE ParNr IN (5, 23)"));
    exec(QStringLiteral("INSERT INTO param (ParNr, ParName, ValText) VALUES (5, 'Caption', 'Lager (%DB%)')"));
    TfrmKonfig dlg(frm_);
    // The placeholder is shown as stored and not replaced by the database name, otherwise saving
    // would lose it.
    EXPECT_EQ(dlg.edCaption->text(), QStringLiteral("Lager (%DB%)"));
    // Saving cleans the list: b, a, an empty line, a and 'c' become a, b, c. The names are sorted,
    // the empty line and the second a are dropped, and the quotes are removed. Both the memo and
    // the stored row get the cleaned text.
    dlg.memTechData->setPlainText(QStringLiteral("b\na\n\na\n'c'"));
    save(dlg);
    EXPECT_EQ(dlg.memTechData->toPlainText(), QStringLiteral("a\nb\nc"));
    EXPECT_EQ(column(QStringLiteral("SELECT ValMemo FROM param WHERE ParNr=23")), QStringList{QStringLiteral("a\nb\nc")});
}

TEST_F(KonfigRowsWindow, CredentialsComeBackAsEntered) {
    start();
    credentialsRoundTrip();
}

TEST_F(KonfigRowsWindow, CredentialsComeBackAsEnteredOnPostgreSQL) {
    // The server is chosen before start(), because the main window connects there. The round trip
    // compares the packed text of row 42 exactly, so quotes and bars must pass through this
    // database unchanged too.
    VORAK_REQUIRE_SERVER(server, "postgresql");
    useServer(server);
    start();
    credentialsRoundTrip();
}

TEST_F(KonfigRowsWindow, CredentialsComeBackAsEnteredOnMariaDB) {
    VORAK_REQUIRE_SERVER(server, "mariadb");
    useServer(server);
    start();
    credentialsRoundTrip();
}

TEST_F(KonfigRowsWindow, AFailingRowRollsBackTheSaveAndKeepsTheFile) {
    writeIni("[Programm]\nCaption=Alt\n");
    start();
    { TfrmKonfig first(frm_); }
    // The trigger fires on UPDATE only. That is why a dialog was opened and closed just before: it
    // created the rows, and the save has to update row 24 instead of inserting it.
    exec(QStringLiteral("CREATE TRIGGER no24 BEFORE UPDATE ON param WHEN new.ParNr = 24 BEGIN SELECT RAISE(ABORT, 'no 24'); END"));
    const QByteArray before = test::readFileBytes(dir_.file(QStringLiteral("vorak.ini")));
    TfrmKonfig dlg(frm_);
    // Three changes go into one save: row 10, row 24, which fails, and the caption for the file.
    // Row 10 keeping its old text shows the rollback, and the unchanged bytes show that the file
    // is not touched when the rows fail.
    typeInto(dlg.edBarcodeFormat, QStringLiteral("###1"));
    typeInto(dlg.edPEBarcodeFormat, QStringLiteral("###2"));
    typeInto(dlg.edCaption, QStringLiteral("Neu"));
    save(dlg);
    EXPECT_FALSE(dlg.Saved);
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_TRUE(dialogs_.messages.first().startsWith(QStringLiteral("Konfiguration nicht gespeichert: ")));
    EXPECT_TRUE(dialogs_.messages.first().contains(QStringLiteral("no 24"))) << dialogs_.messages.first().toStdString();
    // The message shown and SaveError() carry the same text, with the database's reason after the
    // fixed beginning.
    EXPECT_EQ(dlg.SaveError(), dialogs_.messages.first());
    EXPECT_EQ(column(QStringLiteral("SELECT ValText FROM param WHERE ParNr=10")), QStringList{QStringLiteral("######KKKKKK")});
    EXPECT_EQ(test::readFileBytes(dir_.file(QStringLiteral("vorak.ini"))), before);
    EXPECT_FALSE(DB().InTransaction());
}

TEST_F(KonfigRowsWindow, SecretFieldsAreHiddenUntilRevealed) {
    start();
    TfrmKonfig dlg(frm_);
    for (QLineEdit* e : {dlg.edProxyPwd, dlg.edWebKeyFarnell, dlg.edWebKeyMouser, dlg.edWebKeyNexarClientID,
                         dlg.edWebKeyNexarClientSecret, dlg.edDigikeyWebKeyClientID, dlg.edDigikeyWebKeyClientSecret}) {
        EXPECT_EQ(e->echoMode(), QLineEdit::Password) << e->objectName().toStdString();
        // The action is found by the name of its field plus "Reveal", such as edProxyPwdReveal.
        // Triggering it toggles, so the second trigger hides the text again.
        auto* reveal = dlg.findChild<QAction*>(e->objectName() + QStringLiteral("Reveal"));
        ASSERT_NE(reveal, nullptr) << e->objectName().toStdString();
        reveal->trigger();
        EXPECT_EQ(e->echoMode(), QLineEdit::Normal);
        reveal->trigger();
        EXPECT_EQ(e->echoMode(), QLineEdit::Password);
    }
}

namespace {

// Answers the rename dialog when it shows: old name chosen by the preselection, new name typed.
void answerRename(const QString& typed, bool ok, QString* oldShown = nullptr) {
    // Must be called before the click that opens the dialog: the click returns only when the modal
    // dialog has closed, and the timer fires inside its event loop. The lambda copies its
    // captures, so the string behind oldShown has to live until then. A failing ASSERT leaves only
    // the lambda, not the test.
    QTimer::singleShot(0, [=] {
        auto* dlg = qobject_cast<TfrmEdit*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Ändern Bezeichner"));
        EXPECT_EQ(dlg->lb1->text(), QStringLiteral("von"));
        EXPECT_EQ(dlg->lb2->text(), QStringLiteral("nach"));
        EXPECT_FALSE(dlg->ed1->isEditable());
        if (oldShown) *oldShown = dlg->ed1->currentText();
        dlg->ed2->setFocus();
        dlg->ed2->lineEdit()->selectAll();
        // Delete empties whatever the field proposes. With an empty typed text it stays empty,
        // which is the request to remove the name.
        QTest::keyClick(dlg->ed2->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(dlg->ed2->lineEdit(), typed);
        QTest::mouseClick(ok ? dlg->btnOK : dlg->btnAbbruch, Qt::LeftButton);
    });
}

}  // namespace

TEST_F(KonfigRowsWindow, TechnicalDataNamesAreRefreshedAndRenamedEverywhere) {
    start();
    exec(QStringLiteral("DELETE FROM bauteilvariante"));
    // One member has a number and one a text as its value, so the rename must cope with both and
    // leave the values alone.
    exec(QStringLiteral("INSERT INTO gehause (ID, Bezeichnung, TecData) VALUES (9001, 'g', '{ \"Spannung\" : 5, \"tol\" : \"1%\" }')"));
    TfrmKonfig dlg(frm_);
    dlg.pgKonfig->setCurrentWidget(dlg.tabGlobal);
    dlg.pgGlobPar->setCurrentWidget(dlg.tabTechData);
    QTest::mouseClick(dlg.btnTecdataRefresh, Qt::LeftButton);
    const QStringList names = dlg.memTechData->toPlainText().split('\n');
    // Only the presence of the two names is checked, so names from other records do not disturb
    // the test.
    EXPECT_TRUE(names.contains(QStringLiteral("Spannung"))) << names.join(',').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("tol")));
    // quotes cannot be typed into the list
    dlg.memTechData->moveCursor(QTextCursor::End);
    QTest::keyClick(dlg.memTechData, Qt::Key_Return);
    QTest::keyClicks(dlg.memTechData, QStringLiteral("\"x'"));
    EXPECT_TRUE(dlg.memTechData->toPlainText().endsWith(QStringLiteral("\nx")));
    dlg.memTechData->setPlainText(QStringLiteral("Spannung\ntol"));
    // The line with the cursor decides which old name the dialog proposes: here the first,
    // Spannung, and further down the last, tol.
    dlg.memTechData->moveCursor(QTextCursor::Start);
    QString proposed;
    // The quotes in the new name are dropped, so Spannung "max" is stored as Spannung max and the
    // quoted name in the TecData text stays well formed.
    answerRename(QStringLiteral("Spannung \"max\""), true, &proposed);
    QTest::mouseClick(dlg.btnTecdataChange, Qt::LeftButton);
    EXPECT_EQ(proposed, QStringLiteral("Spannung"));
    EXPECT_EQ(column(QStringLiteral("SELECT TecData FROM gehause WHERE ID=9001")),
              QStringList{QStringLiteral("{ \"Spannung max\" : 5, \"tol\" : \"1%\" }")});
    EXPECT_EQ(dlg.memTechData->toPlainText(), QStringLiteral("Spannung max\ntol"));
    EXPECT_TRUE(logLines().contains(QStringLiteral("Rename gehause.TecData from: Spannung to: Spannung max Count: 1")))
        << logLines().join('\n').toStdString();

    // an empty name removes the member only after Yes
    dlg.memTechData->moveCursor(QTextCursor::End);
    // The first answer is No, so the question appears but the list keeps its name.
    dialogs_.yesAnswers = {false};
    answerRename(QString(), true);
    QTest::mouseClick(dlg.btnTecdataChange, Qt::LeftButton);
    ASSERT_EQ(dialogs_.questions.size(), 1);
    EXPECT_EQ(dialogs_.questions.first(), QStringLiteral("Wollen Sie wirklich alle \"tol\" TecData Parameter komplett löschen?"));
    EXPECT_EQ(dlg.memTechData->toPlainText(), QStringLiteral("Spannung max\ntol"));
    dialogs_.yesAnswers = {true};
    answerRename(QString(), true);
    QTest::mouseClick(dlg.btnTecdataChange, Qt::LeftButton);
    // The separating comma goes with the member. In the memo the line of the removed name stays
    // behind empty.
    EXPECT_EQ(column(QStringLiteral("SELECT TecData FROM gehause WHERE ID=9001")),
              QStringList{QStringLiteral("{ \"Spannung max\" : 5 }")});
    EXPECT_EQ(dlg.memTechData->toPlainText(), QStringLiteral("Spannung max\n"));
    // cancelled: nothing happens
    answerRename(QStringLiteral("neu"), false);
    QTest::mouseClick(dlg.btnTecdataChange, Qt::LeftButton);
    EXPECT_EQ(dlg.memTechData->toPlainText(), QStringLiteral("Spannung max\n"));
}
