// The in-grid editors of the parts and boxes pages in the window the program shows: which
// editor a column's cell opens, whether it can be typed into, and what an edit stores; a cell
// editor starts with the field's stored text, never with what the cell shows. Beside them the
// shared inputs of the pages' edits: number keys and the double click on a date.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "foundation/clock.h"
#include "foundation/numberformat.h"
#include "mainwindow_fixture.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/fMemoEdit.h"
#include "ui/forms/inputfilters_edit.h"
#include "ui/forms/memolinks.h"
#include "ui/gridmodel.h"

using namespace vorak;

namespace {

// Part BC547 (1, type "Halbleiter") with variant BC547B (10); its stock row 100 in "Box 4"
// (compartment A3) and the offer 200 of supplier "Reichelt"; boxes 4 (place "Regal 1") and 5
// (place "Regal 2").
class GridEditorsWindow : public test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        start();
        exec({"INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung, Beschreibung, Library) "
              "VALUES (1, 1, 'BC547', 'NPN', 'Transistor')",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung, Library) VALUES (2, 1, 'BC557', 'Device')",
              "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (10, 1, 'BC547B', 0, 0)",
              "INSERT INTO kiste (ID, Bezeichnung, Lagerort, Bemerkung) VALUES (4, 'Box 4', 'Regal 1', 'oben\nlinks')",
              "INSERT INTO kiste (ID, Bezeichnung, Lagerort) VALUES (5, 'Box 5', 'Regal 2')",
              "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge, MengeV, "
              "Bemerkung) VALUES (100, 1, 10, 4, 'A3', 10, 0, 'Rolle\nangebrochen')",
              "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge, MengeV) "
              "VALUES (101, 1, 10, 4, 'C7', 1, 0)",
              "INSERT INTO adr (ID, Bezeichnung, Lieferant) VALUES (7, 'Reichelt', 1)",
              "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPreis, Rabatt, MengeEP, "
              "Bemerkung) VALUES (200, 1, 10, 7, 'BC 547B', 0.5, 0, 1, 'Staffel\nab 100')"});
        if (TDataSet* t = dataset("qTyp"); t && t->Active()) t->Refresh();  // the type seeded after the start
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        wiring_->OpenDataset(QStringLiteral("FillcboBLagerLib"));
        frm_->show();
    }
    // The part list on part id and the sub-page shown.
    void onPart(qint64 id, const char* sheet) {
        showTab("pgMain", "tabBauteil");
        TDataSet* parts = dataset("qBauteil");
        ASSERT_TRUE(parts->Locate(QStringLiteral("ID"), qlonglong(id)));
        showTab("pgBauteil", sheet);
        QCoreApplication::processEvents();
    }
    // The cell of the current row in the grid's column made current; doubleClick: the user
    // double-clicks it, else the cell's editor is opened as Tab from the cell before does.
    // The editor it opened (nullptr: none).
    QWidget* openCell(const char* gridName, const char* field, bool doubleClick = true) {
        auto* grid = control<TDBGrid>(gridName);
        if (!grid) return nullptr;
        TDataSet* ds = grid->DataSet();
        TField* f = ds ? ds->FindField(QLatin1String(field)) : nullptr;
        EXPECT_NE(f, nullptr) << gridName << "." << field;
        if (!f) return nullptr;
        f->SetVisible(true);  // as the column chooser shows a hidden column
        QCoreApplication::processEvents();
        const int row = ds->CurrentRow() >= 0 ? ds->CurrentRow() : 0;
        const QModelIndex at = grid->model()->index(row, grid->Model().ColumnOf(f));
        EXPECT_TRUE(at.isValid()) << gridName << "." << field;
        grid->setFocus();
        grid->scrollTo(at);
        grid->setCurrentIndex(at);
        if (doubleClick) {
            const QPoint centre = grid->visualRect(at).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centre);
        } else {
            grid->edit(at);
        }
        QCoreApplication::processEvents();
        return grid->indexWidget(at);
    }
    static QString kindOf(QWidget* editor) {
        if (!editor) return QStringLiteral("none");
        if (auto* e = qobject_cast<QLineEdit*>(editor))
            return e->isReadOnly() ? QStringLiteral("read-only") : QStringLiteral("text");
        if (qobject_cast<QComboBox*>(editor)) return QStringLiteral("list ") + editor->objectName();
        return editor->metaObject()->className();
    }
    static QString textOf(QWidget* editor) {
        if (auto* e = qobject_cast<QLineEdit*>(editor)) return e->text();
        if (auto* c = qobject_cast<QComboBox*>(editor)) return c->currentText();
        return {};
    }
    // A typed text is taken with Return; a list's choice is stored as it is made.
    static void closeEditor() {
        if (auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget()); e && !e->isReadOnly())
            QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    TDBGrid* grid(const char* name) { return control<TDBGrid>(name); }
};

// Per column of the part list, the stock rows and the boxes: the editor the cell opens, its
// text, and what a choice or a typed text stores once the page's Save is clicked.
TEST_F(GridEditorsWindow, EachColumnOpensItsEditorAndStoresTheChoice) {
    struct Case {
        const char* sheet;       // pgBauteil's sub-page, or "tabKiste" for the boxes page
        const char* grid;
        const char* field;
        const char* editor;      // what the cell opens
        const char* shown;       // the editor's text
        const char* choose;      // an entry picked from the list, or typed into a text editor
        const char* save;        // the page's Save button
        const char* stored;      // SQL of the value afterwards
        const char* expected;
    } const cases[] = {
        {"tabBBauteil", "grdBauteil", "ID", "none", "", nullptr, nullptr, "SELECT ID FROM bauteil WHERE ID=1", "1"},
        {"tabBBauteil", "grdBauteil", "tree_typ", "read-only", nullptr, nullptr, nullptr,
         "SELECT tree_typ_ID FROM bauteil WHERE ID=1", "1"},
        {"tabBBauteil", "grdBauteil", "Library", "list GridCombo", "Transistor", "Device", "spBSave",
         "SELECT Library FROM bauteil WHERE ID=1", "Device"},
        {"tabBBauteil", "grdBauteil", "Bezeichnung", "text", "BC547", "BC547X", "spBSave",
         "SELECT Bezeichnung FROM bauteil WHERE ID=1", "BC547X"},
        {"tabBKiste", "grdBKiste", "ID", "read-only", "100", nullptr, nullptr, "SELECT ID FROM bauteilkiste WHERE ID=100",
         "100"},
        {"tabBKiste", "grdBKiste", "Bemerkung", "read-only", "Rolle\u00B6angebrochen", nullptr, nullptr,
         "SELECT Bemerkung FROM bauteilkiste WHERE ID=100", "Rolle\nangebrochen"},
        {"tabBKiste", "grdBKiste", "BWare", "list BWareGridCombo", "", "gebraucht", "spBKSave",
         "SELECT BWare FROM bauteilkiste WHERE ID=100", "3"},
        {"tabBKiste", "grdBKiste", "Lagernr", "list GridCombo", "A3", "C7", "spBKSave",
         "SELECT Lagernr FROM bauteilkiste WHERE ID=100", "C7"},
        {"tabBLief", "grdBLief", "Bemerkung", "read-only", "Staffel\u00B6ab 100", nullptr, nullptr,
         "SELECT Bemerkung FROM bauteiladr WHERE ID=200", "Staffel\nab 100"},
        {"tabKiste", "grdKiste", "ID", "none", "", nullptr, nullptr, "SELECT ID FROM kiste WHERE ID=4", "4"},
        {"tabKiste", "grdKiste", "Bemerkung", "read-only", "oben\u00B6links", nullptr, nullptr,
         "SELECT Bemerkung FROM kiste WHERE ID=4", "oben\nlinks"},
        {"tabKiste", "grdKiste", "Lagerort", "list GridDBCombo", "Regal 1", "Keller", "spKSave",
         "SELECT Lagerort FROM kiste WHERE ID=4", "Keller"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.grid) + "." + c.field);
        if (QLatin1String(c.sheet) == QLatin1String("tabKiste")) {
            showTab("pgMain", "tabKiste");
            TDataSet* boxes = dataset("qKiste");
            ASSERT_TRUE(boxes);
            if (boxes->Active()) boxes->Refresh();  // the boxes seeded after the start
            else wiring_->OpenDataset(QStringLiteral("qKiste"));
            ASSERT_TRUE(boxes->Locate(QStringLiteral("ID"), 4));
        } else {
            ASSERT_NO_FATAL_FAILURE(onPart(1, c.sheet));
            if (QLatin1String(c.grid) == QLatin1String("grdBKiste")) {
                ASSERT_TRUE(dataset("qBKiste")->Locate(QStringLiteral("ID"), 100));
            }
        }
        QWidget* editor = openCell(c.grid, c.field);
        EXPECT_EQ(kindOf(editor), QString::fromUtf8(c.editor));
        // shown nullptr: the text the cell shows
        const QString shown = c.shown ? QString::fromUtf8(c.shown) : grid(c.grid)->currentIndex().data().toString();
        EXPECT_EQ(textOf(editor), shown);
        if (auto* e = qobject_cast<QLineEdit*>(editor); e && e->isReadOnly()) {
            QTest::keyClicks(e, QStringLiteral("x"));
            EXPECT_EQ(e->text(), shown) << "typing does nothing";
        }
        if (c.choose) {
            auto* combo = qobject_cast<QComboBox*>(editor);
            if (combo && combo->isEditable() && combo->findText(QString::fromUtf8(c.choose)) < 0) {
                // a name the list does not hold yet is typed
                combo->lineEdit()->selectAll();
                QTest::keyClicks(combo->lineEdit(), QString::fromUtf8(c.choose));
            } else if (combo) {
                const int item = combo->findText(QString::fromUtf8(c.choose));
                ASSERT_GT(item, 0) << c.choose;
                {
                    const QSignalBlocker block(combo);
                    combo->setCurrentIndex(item - 1);
                }
                QTest::keyClick(combo, Qt::Key_Down);
                ASSERT_EQ(combo->currentIndex(), item);
            } else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
                e->selectAll();
                QTest::keyClicks(e, QString::fromUtf8(c.choose));
            }
        }
        closeEditor();
        if (c.save) click(c.save);
        EXPECT_EQ(value(QString::fromUtf8(c.stored)).toString(), QString::fromUtf8(c.expected));
    }
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
}

// A part's description of 300 characters in two lines, edited from the part list: the memo
// editor gets it whole and what is confirmed there is stored with its line break and length.
TEST_F(GridEditorsWindow, PartDescriptionEditsInTheMemoEditorWhole) {
    const QString first = QString(149, QLatin1Char('a'));
    const QString second = QString(150, QLatin1Char('b'));
    exec(QStringLiteral("UPDATE bauteil SET Beschreibung='%1\n%2' WHERE ID=1").arg(first, second));
    dataset("qBauteil")->Refresh();
    ASSERT_NO_FATAL_FAILURE(onPart(1, "tabBBauteil"));
    QString given;
    bool okOffered = false;
    int runs = 0;
    TMemoLinks::Of(frm_)->RunMemoEditor = [&](TfrmMemoEdit& e) {
        ++runs;
        given = e.memo->toPlainText();
        okOffered = e.btnOK->isEnabled();
        e.memo->moveCursor(QTextCursor::End);
        e.memo->insertPlainText(QStringLiteral("c"));
        return int(QDialog::Accepted);
    };
    QWidget* editor = openCell("grdBauteil", "Beschreibung");
    QCoreApplication::processEvents();
    EXPECT_EQ(editor, nullptr) << "no one-line editor in the cell";
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(given, first + QLatin1Char('\n') + second);
    EXPECT_TRUE(okOffered);
    click("spBSave");

    const QString stored = value(QStringLiteral("SELECT Beschreibung FROM bauteil WHERE ID=1")).toString();
    EXPECT_EQ(stored, first + QLatin1Char('\n') + second + QLatin1Char('c'));
    EXPECT_EQ(stored.size(), 301);
    // the cell still shows one line cut at 250 characters
    auto* g = grid("grdBauteil");
    TField* f = dataset("qBauteil")->FieldByName(QStringLiteral("Beschreibung"));
    const QModelIndex at = g->model()->index(dataset("qBauteil")->CurrentRow(), g->Model().ColumnOf(f));
    EXPECT_EQ(at.data(Qt::EditRole).toString(), stored);
}

// A cell's own text editor starts with the stored text of a formatted column and an unchanged
// edit stores the value as it was: a price shown as "1,50", a discount shown with three places.
TEST_F(GridEditorsWindow, FormattedColumnsEditTheStoredValue) {
    const QString sep(DecimalSeparator());
    struct Case {
        const char* field;
        double stored;
        QString shown, edited;
    } const cases[] = {
        {"EPreis", 1.500004, "1" + sep + "50", "1" + sep + "500004"},
        {"Rabatt", 0.12345, "0" + sep + "123", "0" + sep + "12345"},
        {"MengeEP", 2.123456, "2" + sep + "1235", "2" + sep + "123456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        exec(QStringLiteral("UPDATE bauteiladr SET %1=%2 WHERE ID=200").arg(QLatin1String(c.field)).arg(c.stored, 0, 'g', 10));
        dataset("qBAdr")->Refresh();
        ASSERT_NO_FATAL_FAILURE(onPart(1, "tabBLief"));
        auto* g = grid("grdBLief");
        TDataSet* offers = dataset("qBAdr");
        TField* f = offers->FieldByName(QLatin1String(c.field));
        const QModelIndex at = g->model()->index(offers->CurrentRow(), g->Model().ColumnOf(f));
        EXPECT_EQ(at.data(Qt::DisplayRole).toString(), c.shown);
        QWidget* editor = openCell("grdBLief", c.field);
        EXPECT_EQ(kindOf(editor), QStringLiteral("text"));
        EXPECT_EQ(textOf(editor), c.edited);
        closeEditor();
        EXPECT_EQ(offers->State(), TDataSetState::Edit);
        // a click on the column's title saves the row before it sorts
        QHeaderView* header = g->horizontalHeader();
        const int col = g->Model().ColumnOf(f);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2));
        EXPECT_EQ(offers->State(), TDataSetState::Browse);
        EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT %1 FROM bauteiladr WHERE ID=200").arg(QLatin1String(c.field))).toDouble(),
                         c.stored);
    }
}

// The boxes page's correction edit (a box in checking) and a box's position edit take numbers
// as the shared input does (either decimal mark, Enter evaluates, a position rounds to the even
// neighbour); a double click on the stock row's empty expiry date stores today, on a filled
// one nothing.
TEST_F(GridEditorsWindow, NumberEditsAndTheDateDoubleClick) {
    const QChar sep = LocaleDecimalSeparator();
    const QChar other = sep == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    exec("UPDATE kiste SET Status=7 WHERE ID=4");
    showTab("pgMain", "tabKiste");
    TDataSet* boxes = dataset("qKiste");
    ASSERT_TRUE(boxes);
    if (boxes->Active()) boxes->Refresh();
    else wiring_->OpenDataset(QStringLiteral("qKiste"));
    ASSERT_TRUE(boxes->Locate(QStringLiteral("ID"), 4));
    struct Case {
        const char* edit;
        QString typed;
        bool enter;
        QString shown;
    } const cases[] = {
        {"edKKorr", QStringLiteral("1") + other + QStringLiteral("5"), false, QStringLiteral("1") + sep + QStringLiteral("5")},
        {"edKKorr", QStringLiteral("1") + sep + QStringLiteral("5") + sep, false, QStringLiteral("1") + sep + QStringLiteral("5")},
        {"edKKorr", QStringLiteral("2a*3"), true, QStringLiteral("6")},
        {"DBEdit18", QStringLiteral("15/2"), true, QStringLiteral("8")},
        {"DBEdit18", QStringLiteral("5/2"), true, QStringLiteral("2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " " + c.typed.toStdString());
        auto* e = control<QLineEdit>(c.edit);
        ASSERT_TRUE(e && e->isVisible() && e->isEnabled());
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, c.typed);
        if (c.enter) QTest::keyClick(e, Qt::Key_Return);
        EXPECT_EQ(e->text(), c.shown);
    }
    click("spKSave");
    EXPECT_EQ(value(QStringLiteral("SELECT PosX FROM kiste WHERE ID=4")).toInt(), 2);

    ASSERT_NO_FATAL_FAILURE(onPart(1, "tabBKiste"));
    TDataSet* stock = dataset("qBKiste");
    ASSERT_TRUE(stock->Locate(QStringLiteral("ID"), 100));
    auto* haltbar = control<QLineEdit>("dbedHaltbar");
    ASSERT_TRUE(haltbar);
    QTest::mouseDClick(haltbar, Qt::LeftButton);
    click("spBKSave");
    const QString today = Clock::instance().today().toString(Qt::ISODate);
    EXPECT_TRUE(value(QStringLiteral("SELECT Haltbar FROM bauteilkiste WHERE ID=100")).toString().startsWith(today));
    exec("UPDATE bauteilkiste SET Haltbar='2020-01-02' WHERE ID=100");
    stock->Refresh();
    ASSERT_TRUE(stock->Locate(QStringLiteral("ID"), 100));
    QTest::mouseDClick(haltbar, Qt::LeftButton);
    EXPECT_EQ(stock->State(), TDataSetState::Browse) << "a filled date stays";
}

}  // namespace
