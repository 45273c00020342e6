// Shared in-grid editors on an offscreen grid.
#include "ui/forms/grideditors.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"

using namespace vorak;

namespace {

// Collects message texts in place of showing boxes, so a test neither blocks nor needs a click.
class RecordingDialogs : public Dialogs {
public:
    void message(const QString&, const QString& text, DialogKind) override { messages << text; }
    QStringList messages;
};

// Wires a one-record dataset, a grid and the shared editors together. EditCell opens the editor of
// a column in that record, and Pick stands in for the user's choice in a combo.
class GridEditor : public ::testing::Test {
protected:
    void SetUp() override {
        ds.SetName("qAdr");
        ds.AddField("ID", TFieldKind::Integer);
        ds.AddField("Bemerkung", TFieldKind::Memo);
        ds.AddField("Lieferant", TFieldKind::Integer);
        ds.AddField("OptQ", TFieldKind::Integer);
        ds.AddField("OptZ", TFieldKind::Integer);
        ds.AddField("Name", TFieldKind::String, 40);
        ds.Open();
        ds.Append();
        ds.FieldByName("ID")->SetAsInteger(1);
        ds.FieldByName("Bemerkung")->SetAsString("a\nb");
        ds.FieldByName("Lieferant")->SetAsInteger(5);
        ds.FieldByName("OptQ")->SetAsInteger(3);
        ds.FieldByName("OptZ")->SetAsInteger(1);
        ds.Post();
        // The tag selects the option list for this column; OptQ keeps tag 0 and gets the default
        // list.
        ds.FieldByName("OptZ")->SetTag(500);
        src.SetDataSet(&ds);
        grid.setObjectName("grdAddr");
        grid.SetDataSource(&src);
        delegate = new GridEditorDelegate(&editors, &grid);
        // The editor is passed by reference to a pointer, so the handler can replace it with a
        // shared one.
        delegate->OnSelectEditor = [this](QAbstractItemView* g, TField* f, QWidget*& ed) {
            editors.grdBeschreibungSelectEditor(g, f, ed);
        };
        grid.setItemDelegate(delegate);
        // The key is made up of the dataset name, the field name and "Edit", so it must follow any
        // change to the names set above.
        editors.FlagHandlers.insert("qAdrLieferantEdit", [this](QObject* s) {
            FlagComboEdit(s, ds.FieldByName("Lieferant"), {});
        });
        grid.resize(600, 200);
        grid.show();
        Dialogs::setInstance(&dialogs);
    }
    void TearDown() override { Dialogs::setInstance(nullptr); }

    QWidget* EditCell(const char* field) {
        // Looks the column up through the field, so tests don't depend on column positions. The
        // widget returned is the editor now open in that cell.
        const int col = grid.Model().ColumnOf(ds.FieldByName(field));
        const QModelIndex idx = grid.Model().index(0, col);
        grid.setCurrentIndex(idx);
        grid.edit(idx);
        return grid.indexWidget(idx);
    }
    void Pick(QComboBox* combo, int index) {
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
        // signal is sent by hand.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    TMemDataset ds;
    TDataSource src;
    TDBGrid grid;
    GridEditors editors;
    GridEditorDelegate* delegate = nullptr;
    RecordingDialogs dialogs;
};

TEST_F(GridEditor, KeyAndMemoColumnsGetTheReadOnlyTextBox) {
    QWidget* ed = EditCell("ID");
    auto* box = qobject_cast<QLineEdit*>(ed);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->objectName(), "GridEdit");
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_EQ(box->text(), "1");
    QTest::keyClicks(box, "9");
    EXPECT_EQ(box->text(), "1");
    // Closing must leave the field at 1. It also ends the use of the shared box before the memo
    // column asks for it.
    grid.closePersistentEditor(grid.currentIndex());
    EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 1);

    ed = EditCell("Bemerkung");
    EXPECT_EQ(ed, box);  // the same editor, re-used
    // The memo's line break appears as a visible mark in the single-line box.
    EXPECT_EQ(box->text(), QString::fromUtf8("a¶b"));
}

TEST_F(GridEditor, FlagColumnUsesJaNeinAndStoresTheChoice) {
    auto* combo = qobject_cast<QComboBox*>(EditCell("Lieferant"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->objectName(), "GridJaNeinCombo");
    // The stored 5 shows as "Ja", so the combo treats a value other than 1 as yes too. Entry 0
    // stores 0.
    EXPECT_EQ(combo->currentText(), "Ja");
    Pick(combo, 0);
    EXPECT_EQ(ds.FieldByName("Lieferant")->AsInteger(), 0);
}

TEST_F(GridEditor, OptionColumnsFallBackToTheDefaultListAndStoreNull) {
    auto* q = qobject_cast<QComboBox*>(EditCell("OptQ"));  // tag 0 → list 169
    ASSERT_NE(q, nullptr);
    // An empty entry comes before the two options, so the index equals the stored value: entry 2
    // stores 2, while entry 0 stores null instead of 0.
    ASSERT_EQ(q->count(), 3);
    EXPECT_EQ(q->itemText(0), QString());
    EXPECT_EQ(q->itemText(1), "ja");
    EXPECT_EQ(q->currentIndex(), 0);  // value 3 beyond two options: the empty entry
    Pick(q, 2);
    EXPECT_EQ(ds.FieldByName("OptQ")->AsInteger(), 2);
    Pick(q, 0);
    EXPECT_TRUE(ds.FieldByName("OptQ")->IsNull());
    ds.Post();

    auto* z = qobject_cast<QComboBox*>(EditCell("OptZ"));  // tag 500 → list 170
    ASSERT_NE(z, nullptr);
    EXPECT_NE(z, q);
    EXPECT_EQ(z->count(), 3);
    EXPECT_EQ(z->currentIndex(), 1);
}

TEST_F(GridEditor, ReadOnlyModeKeepsTheGridsOwnEditor) {
    editors.ReadOnlyMode = true;
    // The same column gave the shared combo in the flag test, so the mode alone makes the
    // difference.
    QWidget* ed = EditCell("Lieferant");
    EXPECT_FALSE(editors.IsShared(ed));
}

TEST_F(GridEditor, CopiedComboRunsThePageHandler) {
    QComboBox page;
    page.setObjectName("cboBestellBauteil");
    page.addItem("R 10k", 7);
    page.addItem("C 100n", 8);
    page.setCurrentIndex(1);
    QObject* seen = nullptr;
    // The handler is set on the page's combo, but after the copy it runs with the grid combo as
    // its sender. Entries with their data, the current index and the given rectangle are taken
    // over as well.
    HandlersOf(&page).OnChange = [&](QObject* s) { seen = s; };
    QComboBox* dest = editors.GetGridCombo();
    CopyObject(&page, dest, QRect(1, 2, 30, 20));
    EXPECT_EQ(dest->count(), 2);
    EXPECT_EQ(dest->itemData(0).toInt(), 7);
    EXPECT_EQ(dest->currentIndex(), 1);
    EXPECT_EQ(dest->geometry(), QRect(1, 2, 30, 20));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    Pick(dest, 0);
    EXPECT_EQ(seen, dest);
}

TEST_F(GridEditor, MismatchedCopyReportsTheProgrammingError) {
    QComboBox plain;
    plain.setObjectName("cboPlain");
    // A plain combo doesn't fit the data-bound one, nor a lookup combo the plain one. Each
    // mismatch reports its own text with the source's name, in the order of the calls.
    CopyObject(&plain, editors.GetGridDBCombo(), QRect());
    TDBLookupComboBox lookup;
    lookup.setObjectName("cboLookup");
    CopyObject(&lookup, editors.GetGridCombo(), QRect());
    EXPECT_EQ(dialogs.messages, QStringList({"Programmierfehler \"CopyObject\" cboPlain",
                                             QString::fromUtf8("Programmierfehler \"CopyObject\" Objekt nicht unterstützt! cboLookup")}));
}

TEST_F(GridEditor, OptionHandlerWithoutFieldLogsTheError) {
    QStringList lines;
    SetLogHook([&](const QString& msg, int kind, TColor color) {
        lines << QString("%1|%2|%3").arg(msg).arg(kind).arg(color);
    });
    QComboBox loose;
    editors.qOptABCEdit(&loose);
    // The hook writes to a local list by reference, so it is removed before the test ends.
    SetLogHook({});
    EXPECT_EQ(lines, QStringList({"E: qOptABCEdit() no DataSet found!|0|0"}));
}

}  // namespace
