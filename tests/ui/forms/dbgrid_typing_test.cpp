// Text typed into a grid cell reaches the field: on Return, and when the post comes from a
// button that leaves the cell editor open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "database/dataset.h"
#include "ui/datasource.h"
#include "ui/forms/dbgrid.h"

using namespace vorak;

namespace {

struct TypingGrid {
    TMemDataset ds;
    TDataSource src;
    TDBGrid grid;
    TypingGrid() {
        ds.AddField("ID", TFieldKind::Integer);
        ds.AddField("Bezeichnung", TFieldKind::String, 40);
        ds.Open();
        for (int i = 1; i <= 3; ++i) {
            ds.Append();
            ds.FieldByName("ID")->SetAsInteger(i);
            ds.FieldByName("Bezeichnung")->SetAsString(QStringLiteral("V%1").arg(i));
            ds.Post();
        }
        ds.First();
        src.SetDataSet(&ds);
        grid.SetDataSource(&src);
        grid.resize(600, 300);
        grid.show();
        (void)QTest::qWaitForWindowExposed(&grid);
        grid.setFocus();
    }
    // Types into the name cell of the current row; the first key opens the cell editor.
    QWidget* Type(const char* text) {
        grid.setCurrentIndex(grid.model()->index(ds.CurrentRow(), 1));
        QTest::keyClick(grid.viewport(), text[0]);
        QWidget* editor = QApplication::focusWidget();
        if (qobject_cast<QLineEdit*>(editor)) QTest::keyClicks(editor, text + 1);
        return editor;
    }
};

}  // namespace

TEST(GridTyping, ReturnWritesTheTextIntoTheNewRow) {
    TypingGrid t;
    t.ds.Append();
    QWidget* editor = t.Type("r 10k");
    ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(t.ds.FieldByName("Bezeichnung")->AsString(), QStringLiteral("r 10k"));
    t.ds.Post();
    EXPECT_EQ(t.ds.RecordCount(), 4);
    EXPECT_EQ(t.ds.FieldByName("Bezeichnung")->AsString(), QStringLiteral("r 10k"));
}

TEST(GridTyping, PostWithTheEditorStillOpenStoresTheTypedText) {
    for (const bool insert : {true, false}) {
        SCOPED_TRACE(insert ? "new row" : "edited row");
        TypingGrid t;
        if (insert)
            t.ds.Append();
        else
            t.ds.Edit();
        ASSERT_TRUE(qobject_cast<QLineEdit*>(t.Type("c 100n")));
        EXPECT_TRUE(t.grid.isPersistentEditorOpen(t.grid.currentIndex()));
        t.ds.Post();  // as a save button that takes no focus does
        EXPECT_EQ(t.ds.FieldByName("Bezeichnung")->AsString(), QStringLiteral("c 100n"));
        EXPECT_EQ(t.ds.RecordCount(), insert ? 4 : 3);
    }
}
