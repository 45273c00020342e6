// The information page on the real main window: the statistics of the settings rows of
// number 20 (recomputed whenever the tab is shown, stored statements run read-only), the
// buttons reaching their routines by name, the link labels and the licence window.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "extras/forms/pageinfo.h"
#include "extras/infopage.h"
#include "foundation/numberformat.h"
#include "mainwindow_fixture.h"
#include "ui/forms/fMemoEdit.h"

namespace vorak::test {

// Fills the settings and parts tables, switches to the information tab and reads back the
// statistics grid as text lines. The tests first start the window, then write rows directly to the
// database and only then show the tab, since the statistics are computed at that moment. Besides
// the figures they check that a stored statement which fails or tries to write leaves an empty
// value and the data unchanged. A second, plain fixture covers the rest of the page: buttons, link
// labels and the licence window, whose runner is replaced so that no dialog waits for input.
class InfoStatWindow : public MainWindowTest {
protected:
    // Goes through the log tab first, so that the last step is a real change of tab even when the
    // information tab is already open. Without the detour a second call would change nothing and
    // the figures would not be computed again.
    void showInfo() {
        showTab("pgMain", "tabExtras");
        showTab("pgExtra", "tabExtraLog");
        showTab("pgExtra", "tabExtraInfo");
    }
    // Gives each grid row as "label|value". A cell without an item reads as empty text, and a
    // missing grid gives an empty list, so a failure shows up in the comparison and not as a
    // crash.
    QStringList lines() {
        auto* g = control<QTableWidget>("grdInfoStat");
        QStringList out;
        for (int r = 0; g && r < g->rowCount(); ++r) {
            auto text = [&](int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); };
            out << text(0) + QLatin1Char('|') + text(1);
        }
        return out;
    }
    // Two parts and two variants of the first part. The prices 1.0 and 2.5 give the average (1.0 +
    // 2.5) / 2 = 1.75, which differs from either price.
    void seedParts() {
        exec({"INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Widerstand')",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (7, 1, 'R 22k')",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (8, 1, 'R 47k')",
              "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, EPreis) VALUES (70, 7, 'a', 1.0)",
              "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, EPreis) VALUES (71, 7, 'b', 2.5)"});
    }
    // Adds one statistics row: the position goes to ValInt and the statement to ValMemo or
    // ValText. The values are bound as parameters, so statements with quotes or semicolons need no
    // escaping.
    void addLine(int id, int position, const char* label, const char* memo, const char* text = nullptr) {
        std::unique_ptr<TZQuery> q(CreateQuery(&DB()));
        q->SQL().SetText(QStringLiteral("INSERT INTO param (ID, ParNr, ParName, ValInt, ValMemo, ValText) "
                                        "VALUES (:ID, 20, :N, :P, :M, :T)"));
        q->ParamByName(QStringLiteral("ID"))->SetValue(id);
        q->ParamByName(QStringLiteral("N"))->SetValue(QString::fromUtf8(label));
        q->ParamByName(QStringLiteral("P"))->SetValue(position);
        // A null pointer is stored as SQL NULL and not as empty text, which makes a row without a
        // statement possible.
        q->ParamByName(QStringLiteral("M"))->SetValue(memo ? QVariant(QString::fromUtf8(memo)) : QVariant());
        q->ParamByName(QStringLiteral("T"))->SetValue(text ? QVariant(QString::fromUtf8(text)) : QVariant());
        q->ExecSQL();
    }
};

TEST_F(InfoStatWindow, DefaultsAreAddedAndShown) {
    ASSERT_NO_FATAL_FAILURE(start());
    seedParts();
    // Removes the rows already there, so that the four found after showing the page must have been
    // added by it.
    exec({"DELETE FROM param WHERE ParNr=20"});
    showInfo();
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM param WHERE ParNr=20")), 4);
    const QStringList shown = lines();
    ASSERT_EQ(shown.size(), 4) << shown.join('\n').toStdString();
    EXPECT_EQ(shown[0], QStringLiteral("Summe Bauteile:|2"));
    EXPECT_EQ(shown[1], QStringLiteral("Summe Varianten:|2"));
    // Only the label is compared here; the value behind it is left open.
    EXPECT_TRUE(shown[3].startsWith(QStringLiteral("Lagerwert (Menge*EPreis):|")));
    // shown again: computed again
    exec({"INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (9, 1, 'R 1k')"});
    showInfo();
    // value() gives an empty text when the list has no line, so the comparison fails without an
    // access past the end.
    EXPECT_EQ(lines().value(0), QStringLiteral("Summe Bauteile:|3"));
}

TEST_F(InfoStatWindow, UserLinesAndTheirFailures) {
    ASSERT_NO_FATAL_FAILURE(start());
    seedParts();
    exec({"DELETE FROM param WHERE ParNr=20"});
    addLine(900, 0, "Leer:", nullptr);  // before the others: its label is overwritten
    addLine(905, 5, "Mittel:", "SELECT AVG(EPreis) FROM bauteilvariante");
    // No memo here: the statement stands in the text column and has to be run from there.
    addLine(906, 6, "Text:", nullptr, "SELECT Bezeichnung FROM bauteil WHERE ID=7");
    // Three ways to fail: an unknown table, a single writing statement, and a harmless SELECT with
    // a writing statement behind it.
    addLine(907, 7, "Fehler:", "SELECT * FROM gibt_es_nicht");
    addLine(908, 8, "Löschen:", "DELETE FROM bauteil");
    addLine(909, 9, "Zwei:", "SELECT 1; DELETE FROM bauteil");
    showInfo();
    const QStringList shown = lines();
    // Four default rows and the five at positions 5 to 9. The row at position 0 adds no line, so
    // position 5 is found at index 4 and position 9 at index 8.
    ASSERT_EQ(shown.size(), 9) << shown.join('\n').toStdString();
    EXPECT_EQ(shown[0], QStringLiteral("Summe Bauteile:|2"));
    EXPECT_EQ(shown[4], QStringLiteral("Mittel:|") + FormatFloat(QStringLiteral("0.00"), 1.75));
    EXPECT_EQ(shown[5], QStringLiteral("Text:|R 22k"));
    // A failed statement keeps its line with an empty value, and the lines after it are still
    // computed.
    EXPECT_EQ(shown[6], QStringLiteral("Fehler:|"));
    EXPECT_EQ(shown[7], QString::fromUtf8("Löschen:|"));
    EXPECT_EQ(shown[8], QStringLiteral("Zwei:|"));
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM bauteil")), 2) << "stored statements only read";
    // Lets pending events run before the log is read.
    QCoreApplication::processEvents();
    const QStringList log = logLines();
    // The number in brackets is 7 for the row with ID 907 and position 7, so it is not the row's
    // ID.
    for (const char* l : {"E: Statistik SQL Error[7]: SELECT * FROM gibt_es_nicht",
                          "E: Statistik SQL Error[8]: DELETE FROM bauteil",
                          "E: Statistik SQL Error[9]: SELECT 1; DELETE FROM bauteil"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(l))) << l;
}

TEST_F(InfoStatWindow, StatisticsOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    // The server has to be chosen before start(), which opens the window on it.
    useServer(server);
    ASSERT_NO_FATAL_FAILURE(start());
    seedParts();
    addLine(905, 5, "Mittel:", "SELECT AVG(EPreis) FROM bauteilvariante");
    addLine(908, 8, "Löschen:", "DELETE FROM bauteil");
    showInfo();
    const QStringList shown = lines();
    // Searched by content and not by index, because the existing settings rows are not deleted in
    // this test.
    EXPECT_TRUE(shown.contains(QStringLiteral("Summe Bauteile:|2"))) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Mittel:|") + FormatFloat(QStringLiteral("0.00"), 1.75)));
    // Both parts are still there, so the stored DELETE had no effect on this engine either.
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM bauteil")), 2);
}

class InfoPageWindow : public MainWindowTest {};

TEST_F(InfoPageWindow, ButtonsReachTheirRoutinesByName) {
    ASSERT_NO_FATAL_FAILURE(start());
    QStringList called;
    const char* const buttons[] = {"btnHelp",     "btnInfoVersion",   "btnLangSave", "btnLangLoad",
                                   "btnLangTranslate", "btn2048", "btnSpielP"};
    for (const char* b : buttons) {
        const QString name = QLatin1String(b) + QStringLiteral("Click");
        // Puts a recorder under the name each button is expected to call. The name is captured by
        // value, since the loop variable is gone by the time of the click; the list is captured by
        // reference and filled across all buttons.
        RegisterHandler(frm_, name, [&called, name](QObject* sender) {
            called << name + QLatin1Char('<') + (sender ? sender->objectName() : QString());
        });
    }
    frm_->show();  // the buttons get their room
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frm_));
    showTab("pgMain", "tabExtras");
    showTab("pgExtra", "tabExtraInfo");
    control<QWidget>("btnHelp")->setEnabled(true);  // no help file here
    QStringList expected;
    for (const char* b : buttons) {
        click(b);
        expected << QLatin1String(b) + QStringLiteral("Click<") + QLatin1String(b);
    }
    // Compares routine, sender and order in one go, for example "btnHelpClick<btnHelp" as the
    // first entry. A call too many or a wrong sender changes the joined text.
    EXPECT_EQ(called.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(control<QPushButton>("btnLangTranslate")->text(), QString::fromUtf8("Überse&tzung"));
    EXPECT_TRUE(control<QLabel>("lbDInfo1")->text().startsWith(QStringLiteral("Vorak - Quelvar\n")));
    EXPECT_TRUE(control<QLabel>("lbDInfo1")->font().bold());
}

TEST_F(InfoPageWindow, LinksWithoutAnAddressAreHidden) {
    ASSERT_NO_FATAL_FAILURE(start());
    for (const InfoLink& l : InfoLinks()) {
        auto* label = control<QLabel>(l.label);
        // isHidden() asks for the label's own state. isVisible() would also be false for a label
        // that is merely on a page not shown.
        ASSERT_NE(label, nullptr) << l.label;
        EXPECT_EQ(label->isHidden(), QByteArray(l.url).isEmpty()) << l.label;
    }
}

TEST_F(InfoPageWindow, LicenceWindowShowsBothLanguages) {
    ASSERT_NO_FATAL_FAILURE(start());
    showTab("pgMain", "tabExtras");
    showTab("pgExtra", "tabExtraInfo");
    QString caption, text;
    // Both start with the opposite of the expected value, so the checks fail if the window never
    // runs.
    bool readOnly = false, cancelShown = true;
    // The runner is reached through a reference to shared state, so the old one is kept and put
    // back after the clicks.
    auto saved = TPageInfo::RunLicenceWindow();
    TPageInfo::RunLicenceWindow() = [&](TfrmMemoEdit& f) {
        caption = f.windowTitle();
        text = f.memo->toPlainText();
        readOnly = f.memo->isReadOnly();
        cancelShown = !f.btnAbbruch->isHidden();
        return 1;
    };
    for (const char* label : {"lbCKv", "lbDInfo2"}) {
        // Emptied before each click, so the second label cannot pass with the text left by the
        // first.
        text.clear();
        QTest::mouseClick(control<QLabel>(label), Qt::LeftButton);
        EXPECT_EQ(text, LicenceText()) << label;
    }
    TPageInfo::RunLicenceWindow() = saved;
    EXPECT_EQ(caption, control<QLabel>("lbCKv")->text());
    EXPECT_TRUE(readOnly);
    EXPECT_FALSE(cancelShown);
    // The German text comes before the English one.
    EXPECT_LT(text.indexOf(QStringLiteral("Lizenz")), text.indexOf(QStringLiteral("Licence")));
}

}  // namespace vorak::test
