// The settings-row editor behind the configuration dialog's "Design" buttons.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "config/forms/fKonfig.h"
#include "config/forms/fParam.h"
#include "database/dataset.h"
#include "mainwindow_fixture.h"
#include "ui/colors.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/dbcontrols.h"

using namespace vorak;

namespace {

// Fixture for the parameter editor tests. Each test resets its rows with starts(), then passes its
// checks to withEditor(), which runs them while the modal editor is open. Results are read back
// from the param table after the editor has closed, so they show what was really stored.
class ParamEditorWindow : public test::MainWindowTest {
protected:
    // Every test calls this first. It leaves exactly one row for ParNr 22 and one for ParNr 20,
    // both with ValInt 1, and the record counts, the duplicate cases and the free order numbers in
    // the tests rely on that.
    void starts() {
        ASSERT_NO_FATAL_FAILURE(start());
        exec({"DELETE FROM param WHERE ParNr IN (20, 22)",
              "INSERT INTO param (ParNr, ParName, ValText, ValInt) VALUES (22, 'AdrKontaktArt', 'Privat', 1), "
              "(20, 'Bauteile', 'SELECT 1', 1)"});
    }
    // Opens the configuration dialog's button and runs fn in the editor while it is shown.
    void withEditor(const char* button, const std::function<void(TfrmParam&)>& fn) {
        // The button click does not return while the modal editor is open, so the checks have to
        // be queued before it. The zero timer fires once the editor's own event loop runs, and by
        // then the editor is the active modal widget.
        TfrmKonfig konfig(frm_);
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* p = qobject_cast<TfrmParam*>(QApplication::activeModalWidget());
            // Without an editor nothing is run and nothing is closed; ran stays false and the
            // expectation after the click reports the button's name.
            if (!p) return;
            ran = true;
            fn(*p);
            // Closing ends the modal loop and lets b->click() return. An ASSERT that fails inside
            // fn leaves only fn, so this line is still reached and the test cannot hang.
            p->btnClose->click();
        });
        auto* b = konfig.findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(b, nullptr);
        b->click();
        EXPECT_TRUE(ran) << button;
    }
    // Enters text as key presses, so the control sees the same events as from a user. The old
    // content is selected first and replaced. A widget that is neither of the two kinds is left
    // alone.
    void typeInto(QWidget* w, const QString& text) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->selectAll();
            e->del();
            QTest::keyClicks(e, text);
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            m->selectAll();
            QTest::keyClicks(m, text);
        }
    }
    // The condition is appended to the statement as it stands, so callers pass complete SQL with
    // its quotes.
    double count(const char* where) { return number(QStringLiteral("SELECT COUNT(*) FROM param WHERE ") + QLatin1String(where)); }
};

}  // namespace

// Tries to add contact kinds beside the existing row Privat with order 1. A refused row has to
// stay in insert state with the focus on the offending field, and only the unique one may reach
// the table.
TEST_F(ParamEditorWindow, ContactKindsRefuseADuplicateTabNameOrOrder) {
    starts();
    withEditor("btnAdrkontakt", [&](TfrmParam& p) {
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Adressen Kontakte bearbeiten"));
        EXPECT_EQ(p.objectName(), QStringLiteral("frmParAdrkontakt"));
        EXPECT_EQ(p.lbValText->text(), QStringLiteral("Tab Name:"));
        EXPECT_EQ(p.qParam->FieldByName(QStringLiteral("ValText"))->DisplayLabel(), QStringLiteral("Tab Name"));
        EXPECT_EQ(p.qParam->RecordCount(), 1);
        EXPECT_FALSE(p.spSave->isEnabled());
        EXPECT_TRUE(p.spNew->isEnabled());
        EXPECT_TRUE(p.edParName->isReadOnly());
        struct Case {
            const char* text;
            const char* order;
            bool stored;
            QWidget* focus;
        };
        // Against the stored row (Privat, 1), the first case clashes in the name only, the second
        // in the order only, and the third in neither. Each refusal therefore has a single cause,
        // which the expected focus widget identifies.
        const Case cases[] = {{"Privat", "5", false, p.edValText},
                              {"Firma", "1", false, p.edValInt},
                              {"Firma", "2", true, nullptr}};
        for (const Case& c : cases) {
            p.spNew->click();
            typeInto(p.edValText, QLatin1String(c.text));
            typeInto(p.edValInt, QLatin1String(c.order));
            p.spSave->click();
            // A refused save leaves the dataset in Insert, while a successful one leaves that
            // state.
            EXPECT_EQ(p.qParam->State() == TDataSetState::Insert, !c.stored) << c.text << c.order;
            if (c.focus) {
                EXPECT_EQ(p.focusWidget(), c.focus) << c.text << c.order;
            }
            // Drops the refused row, so that the next round starts from a new one instead of the
            // rejected input.
            if (!c.stored) p.spAbort->click();
        }
        // the row edited without a change of its values is not compared with itself
        p.qParam->Locate(QStringLiteral("ValText"), QStringLiteral("Privat"));
        p.qParam->Edit();
        // ValMemo is no part of the duplicate check shown above, so name and order stay Privat and
        // 1. The lower-case text serves as a marker that the final count finds in the table.
        p.qParam->FieldByName(QStringLiteral("ValMemo"))->SetAsString(QStringLiteral("privat"));
        p.spSave->click();
        EXPECT_NE(p.qParam->State(), TDataSetState::Edit);
    });
    // Sorting by ValInt fixes the order of the result, and the exact list also proves that neither
    // refused row was written.
    EXPECT_EQ(table(QStringLiteral("SELECT ParName, ValText, ValInt FROM param WHERE ParNr=22 ORDER BY ValInt")),
              (QStringList{"AdrKontaktArt|Privat|1", "AdrKontaktArt|Firma|2"}));
    EXPECT_EQ(count("ParNr=22 AND ValMemo='privat'"), 1);
}

// Saves three statistics in turn. The fields are set through the dataset instead of the controls,
// so the checks must take effect on saving and not during typing.
TEST_F(ParamEditorWindow, StatisticsKeepOnlyReadingStatementsAndNeedALabel) {
    starts();
    withEditor("btnInfoStatistik", [&](TfrmParam& p) {
        EXPECT_EQ(p.objectName(), QStringLiteral("frmParStatistik"));
        EXPECT_FALSE(p.edParName->isReadOnly());
        struct Case {
            const char* label;
            const char* sql;
            bool stored;
            bool message;
        };
        // An empty label is refused silently, a changing statement is refused with a message, and
        // a labelled SELECT is stored. The DELETE case has a valid label, so only its statement
        // can be the reason.
        const Case cases[] = {{"", "SELECT COUNT(*) FROM bauteil", false, false},
                              {"Teile", "DELETE FROM bauteil", false, true},
                              {"Teile", "SELECT COUNT(*) FROM bauteil", true, false}};
        // Starts above the 1 used by the row from starts() and grows in refused rounds too, giving
        // 2, 3 and 4. No case can then fail because of a repeated order number.
        int order = 2;
        for (const Case& c : cases) {
            // The message list grows over the whole test, so each round compares it with the
            // length at its own start.
            const int messages = int(dialogs_.messages.size());
            p.spNew->click();
            p.qParam->FieldByName(QStringLiteral("ParName"))->SetAsString(QLatin1String(c.label));
            p.qParam->FieldByName(QStringLiteral("ValMemo"))->SetAsString(QLatin1String(c.sql));
            p.qParam->FieldByName(QStringLiteral("ValInt"))->SetAsInteger(order++);
            p.spSave->click();
            EXPECT_EQ(p.qParam->State() == TDataSetState::Insert, !c.stored) << c.label << c.sql;
            EXPECT_EQ(int(dialogs_.messages.size()) > messages, c.message) << c.sql;
            if (!c.stored) p.spAbort->click();
        }
    });
    EXPECT_EQ(table(QStringLiteral("SELECT ParName, ValMemo FROM param WHERE ParNr=20 AND ParName='Teile'")),
              QStringList{"Teile|SELECT COUNT(*) FROM bauteil"});
    EXPECT_EQ(count("ParNr=20 AND ValMemo LIKE 'DELETE%'"), 0);
}

// Asks the grid's delegate for brush colours directly, without painting. The extra row has a NULL
// ParName, which gives one empty read-only cell to set against the filled ones.
TEST_F(ParamEditorWindow, GridPaintsTheSelectedCellNavyAndFilledReadOnlyCellsGrey) {
    starts();
    exec({"INSERT INTO param (ParNr, ParName, ValText, ValInt) VALUES (22, NULL, 'Ohne', 3)"});
    withEditor("btnAdrkontakt", [&](TfrmParam& p) {
        TDataSet& q = *p.qParam;
        ASSERT_TRUE(q.Locate(QStringLiteral("ValText"), QStringLiteral("Ohne")));
        const int cur = q.CurrentRow();
        // Any row but the current one will do: with cur 1 this gives 0, with cur 0 it gives 1.
        // Both exist, because the table holds two rows for ParNr 22.
        const int other = cur == 0 ? 1 : 0;
        auto column = [&](const char* field) { return p.grd->Model().ColumnOf(q.FieldByName(QLatin1String(field))); };
        p.grd->setCurrentIndex(p.grd->Model().index(cur, column("ValText")));
        auto* d = p.grd->findChild<TDBGridDelegate*>();
        ASSERT_NE(d, nullptr);
        struct Case {
            int row;
            const char* field;
            TColor brush;
        };
        // In the current row the selected cell is navy, the filled ParNr is a shifted grey and the
        // NULL ParName keeps the window colour. The XOR flips the low five bits of each colour
        // byte, so a byte 0xF0 would become 0xEF. In the other row both cells are filled and show
        // the plain grey.
        const Case cases[] = {{cur, "ValText", clNavy},
                              {cur, "ParNr", ColorToRGB(clBtnFace) ^ 0x1F1F1F},
                              {cur, "ParName", clWindow},
                              {other, "ParNr", clBtnFace},
                              {other, "ParName", clBtnFace}};
        for (const Case& c : cases)
            EXPECT_EQ(d->CellColorsFor(p.grd->Model().index(c.row, column(c.field)), false).brush, c.brush)
                << c.field << " row " << c.row;
    });
}

// Compares the three views of one memo: DisplayText is shortened for the grid, while AsString and
// the memo control must keep the full text, or editing would damage the stored statement.
TEST_F(ParamEditorWindow, GridShowsTheMemoInOneLineAndEditsItUnchanged) {
    starts();
    // Ten characters more than the 250 that the grid shows, so the shortening has to set in.
    const QString longText = QString(260, u'x');
    // The byte array made by toUtf8() lives until the end of this whole statement, which keeps the
    // pointer from constData() valid during the call.
    exec({"INSERT INTO param (ParNr, ParName, ValText, ValInt, ValMemo) VALUES (20, 'Zeilen', 'Z', 2, "
          "'SELECT 1\nFROM param')",
          ("INSERT INTO param (ParNr, ParName, ValText, ValInt, ValMemo) VALUES (20, 'Lang', 'L', 3, '" + longText +
           "')").toUtf8().constData()});
    withEditor("btnInfoStatistik", [&](TfrmParam& p) {
        TDataSet& q = *p.qParam;
        struct Case {
            const char* valText;
            QString shown;
            QString edited;
        };
        // The line break in the first memo is shown as a pilcrow and stays a line break in the
        // value. The second is cut from 260 to 250 characters plus three dots.
        const Case cases[] = {{"Z", QStringLiteral("SELECT 1\u00B6FROM param"), QStringLiteral("SELECT 1\nFROM param")},
                              {"L", QString(250, u'x') + QStringLiteral("..."), longText}};
        for (const Case& c : cases) {
            ASSERT_TRUE(q.Locate(QStringLiteral("ValText"), QLatin1String(c.valText))) << c.valText;
            TField* memo = q.FieldByName(QStringLiteral("ValMemo"));
            EXPECT_EQ(memo->DisplayText(), c.shown) << c.valText;
            EXPECT_EQ(memo->AsString(), c.edited) << c.valText;
            EXPECT_EQ(p.dbMemo->toPlainText(), c.edited) << c.valText;
        }
    });
}
