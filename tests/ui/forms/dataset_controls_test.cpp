// Data-aware controls on the offscreen platform: typing enters Edit, Post stores, the
// lookup combo shows list texts and stores keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "database/dataset.h"
#include "ui/datasource.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"

using namespace vorak;

namespace {

// Two in-memory tables with their sources: parts, and the storage places that Lager_ID points to.
// The sources are declared after the datasets and so are destroyed before them. Tests create Data
// first and their controls after it, so the controls go before both.
struct Data {
    TMemDataset teil, lager;
    TDataSource dsTeil, dsLager;
    Data() {
        teil.AddField("ID", TFieldKind::Integer);
        // The size 8 becomes the edit's maximum length.
        teil.AddField("Name", TFieldKind::String, 8);
        teil.AddField("Lager_ID", TFieldKind::Integer);
        teil.AddField("Aktiv", TFieldKind::String, 1);
        teil.AddField("Notiz", TFieldKind::Memo);
        teil.Open();
        teil.Append();
        teil.FieldByName("ID")->SetAsInteger(1);
        teil.FieldByName("Name")->SetAsString("Diode");
        teil.FieldByName("Lager_ID")->SetAsInteger(20);
        teil.FieldByName("Aktiv")->SetAsString("J");
        teil.Post();
        teil.Append();
        // The second part leaves Lager_ID, Aktiv and Notiz unset; moving to it shows how the
        // controls display NULL.
        teil.FieldByName("ID")->SetAsInteger(2);
        teil.FieldByName("Name")->SetAsString("Spule");
        teil.Post();
        // Back to the first part before the sources are attached, so the controls start on
        // "Diode".
        teil.First();
        lager.AddField("ID", TFieldKind::Integer);
        lager.AddField("Name", TFieldKind::String, 20);
        lager.Open();
        for (auto [id, name] : std::vector<std::pair<int, const char*>>{{10, "Keller"}, {20, "Regal A"}, {30, "Büro"}}) {
            lager.Append();
            lager.FieldByName("ID")->SetAsInteger(id);
            lager.FieldByName("Name")->SetAsString(QString::fromUtf8(name));
            lager.Post();
        }
        dsTeil.SetDataSet(&teil);
        dsLager.SetDataSet(&lager);
    }
};

}  // namespace

TEST(DBControls, TypingIntoEditEntersEditAndPostStores) {
    Data d;
    TDBEdit edit;
    edit.setObjectName("edtName");
    edit.SetDataSource(&d.dsTeil);
    edit.SetDataField("Name");
    edit.show();
    EXPECT_EQ(edit.text(), "Diode");
    EXPECT_EQ(edit.maxLength(), 8);
    edit.setFocus();
    // With the old text selected, typing replaces it. The eleven characters of "Zener-Diode" stop
    // at eight, "Zener-Di".
    edit.selectAll();
    QTest::keyClicks(&edit, "Zener-Diode");
    EXPECT_EQ(d.teil.State(), TDataSetState::Edit);
    EXPECT_EQ(edit.text(), "Zener-Di") << "max length from Size";
    d.teil.Post();  // the control writes back before the post
    EXPECT_EQ(d.teil.FieldByName("Name")->AsString(), "Zener-Di");
    d.teil.Next();
    EXPECT_EQ(edit.text(), "Spule");
    d.teil.First();
    EXPECT_EQ(edit.text(), "Zener-Di");
    // read-only field: typing changes nothing
    d.teil.FieldByName("Name")->SetReadOnly(true);
    // The edit is checked after a move to another row, not directly after the flag is set.
    d.teil.Next();
    EXPECT_TRUE(edit.isReadOnly());
    QTest::keyClicks(&edit, "x");
    EXPECT_EQ(d.teil.State(), TDataSetState::Browse);
    EXPECT_EQ(edit.text(), "Spule");
    // the same for a read-only dataset
    d.teil.FieldByName("Name")->SetReadOnly(false);
    // The field flag is cleared first, so the edit can be read-only only because of the dataset.
    d.teil.SetReadOnly(true);
    d.teil.First();
    EXPECT_TRUE(edit.isReadOnly());
    QTest::keyClicks(&edit, "x");
    EXPECT_EQ(d.teil.State(), TDataSetState::Browse);
}

// Three controls share one source and must follow the same row. The click writes "N" to the field
// at once, before any Post, while the typed memo text is checked after Post has stored it.
TEST(DBControls, MemoCheckBoxAndText) {
    Data d;
    TDBMemo memo;
    memo.SetDataSource(&d.dsTeil);
    memo.SetDataField("Notiz");
    TDBCheckBox check;
    check.SetDataSource(&d.dsTeil);
    check.SetDataField("Aktiv");
    check.SetValueChecked("J");
    check.SetValueUnchecked("N");
    TDBText label;
    label.SetDataSource(&d.dsTeil);
    label.SetDataField("Name");
    memo.show();
    check.show();
    EXPECT_TRUE(check.isChecked());
    EXPECT_EQ(label.text(), "Diode");
    QTest::mouseClick(&check, Qt::LeftButton);
    EXPECT_EQ(d.teil.State(), TDataSetState::Edit);
    EXPECT_EQ(d.teil.FieldByName("Aktiv")->AsString(), "N");
    memo.setFocus();
    QTest::keyClicks(memo.viewport(), "Zeile");
    d.teil.Post();
    EXPECT_EQ(d.teil.FieldByName("Notiz")->AsString(), "Zeile");
    d.teil.Next();
    // NULL is neither "J" nor "N" and shows as unchecked.
    EXPECT_FALSE(check.isChecked());
    EXPECT_EQ(memo.toPlainText(), "");
    EXPECT_EQ(label.text(), "Spule");
}

// The combo joins two datasets: texts and keys come from the list source, and the chosen key goes
// to the data source. Key 20 in the part therefore shows as "Regal A". Index 0 stands for NULL.
TEST(DBControls, LookupComboShowsListTextAndStoresKey) {
    Data d;
    TDBLookupComboBox combo;
    combo.setObjectName("cbLager");
    combo.SetListSource(&d.dsLager);
    combo.SetKeyField("ID");
    combo.SetListField("Name");
    combo.SetDataSource(&d.dsTeil);
    combo.SetDataField("Lager_ID");
    combo.show();
    ASSERT_EQ(combo.count(), 4);  // the empty entry and three places
    EXPECT_EQ(combo.currentText(), "Regal A");
    d.teil.Next();
    EXPECT_EQ(combo.currentIndex(), 0) << "NULL shows the empty entry";
    combo.setFocus();
    // One step down goes from the empty entry to "Keller", so Post stores its key 10, not its row
    // number or text.
    QTest::keyClick(&combo, Qt::Key_Down);  // choose the first place
    EXPECT_EQ(d.teil.State(), TDataSetState::Edit);
    d.teil.Post();
    EXPECT_EQ(d.teil.FieldByName("Lager_ID")->AsInteger(), 10);
    d.teil.First();
    QTest::keyClick(&combo, Qt::Key_Home);  // the empty entry stores NULL
    d.teil.Post();
    EXPECT_TRUE(d.teil.FieldByName("Lager_ID")->IsNull());
    // a new list row appears in the combo
    d.lager.Append();
    d.lager.FieldByName("ID")->SetAsInteger(40);
    d.lager.FieldByName("Name")->SetAsString("Lager 4");
    d.lager.Post();
    EXPECT_EQ(combo.count(), 5);
}

// The cursor is kept equal in both directions. Grid rows count from 0 and RecNo from 1, so the
// second record is row 1, and choosing row 0 gives RecNo 1.
TEST(DBControls, GridFollowsDatasetAndEdits) {
    Data d;
    TDBGrid grid;
    grid.setObjectName("grdTeil");
    grid.SetDataSource(&d.dsTeil);
    grid.resize(600, 300);
    grid.show();
    EXPECT_EQ(grid.model()->rowCount(), 2);
    d.teil.Next();
    EXPECT_EQ(grid.currentIndex().row(), 1);
    grid.setCurrentIndex(grid.model()->index(0, 1));
    EXPECT_EQ(d.teil.RecNo(), 1);
}
