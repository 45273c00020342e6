// The label sheet dialog on a small database: the box list, compartments and grouping,
// the stored settings of a box, the sort limit, and the main window's box hooks.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>

#include "../labels_testdb.h"
#include "database/dataset.h"
#include "foundation/configvalues.h"
#include "labels/forms/fDruckEtikett.h"
#include "ui/components_dataset.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"

using namespace vorak;
using namespace vorak::test;

namespace {

class LabelDialog : public ::testing::Test {
protected:
    void SetUp() override {
        db = ScratchDb::sqlite(dir.file(QStringLiteral("d.sq3")));
        CreateLabelTables(*db);
        // Each box stands for one case: box 1 has only an empty place number and must not be
        // listed, box 4 has stored settings and a numeric place, box 5 has a place number with a
        // hyphen, and box 6 has a place but no settings.
        ExecAll(*db, {
            QStringLiteral("INSERT INTO kiste (ID, Bezeichnung, ParEtikett) VALUES (1, 'Box 1', NULL), (4, 'Box 4', "
                           "'1;12;;2;1;1;1;1;11111111111;;3;;1;;;;1000'), (5, 'Box 5', NULL), (6, 'Box 6', NULL)"),
            QStringLiteral("INSERT INTO bauteil (ID, Bezeichnung) VALUES (1, 'R 10k'), (2, 'LED')"),
            QStringLiteral("INSERT INTO bauteilkiste (Kiste_ID, Bauteil_ID, LagerNr) VALUES (1, 1, '')"),
            QStringLiteral("INSERT INTO bauteilkiste (Kiste_ID, Bauteil_ID, LagerNr, LagerPosX, LagerPosY) VALUES (4, 1, '12', 2, 5)"),
            QStringLiteral("INSERT INTO bauteilkiste (Kiste_ID, Bauteil_ID, LagerNr) VALUES (5, 2, '1-2')"),
            QStringLiteral("INSERT INTO bauteilkiste (Kiste_ID, Bauteil_ID, LagerNr) VALUES (6, 2, '3')"),
        });
        TfrmDruckEtikett::Host host;
        // The member is read at each call, so a test can switch readOnly while the dialog is
        // already open.
        host.readOnly = [this] { return readOnly; };
        // Number and LagerPosX are joined with a slash, which lets the tests recognise a
        // compartment by its text: 12 and 2 become 12/2.
        host.fachText = [](const KisteFach& f) { return f.LagerNr + QStringLiteral("/") + QString::number(f.LagerPosX); };
        form = std::make_unique<TfrmDruckEtikett>(nullptr, *db->conn, host);
        // The tests never show the window, so the activation that fills the box list is called by
        // hand.
        form->FormActivate();
    }
    template <class T>
    T* in(const char* name) {
        // A component that is absent or of another type is reported with its name, as the plain
        // null pointer would not tell which one was meant.
        auto* c = FindComponentAs<T>(form.get(), QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void choose(const char* box) {
        auto* c = in<QComboBox>("cboKiste");
        // Changing the index triggers the dialog's own reaction, as a choice by the user would.
        // findText gives -1 for an unlisted box, which leaves the combo box without a selection.
        c->setCurrentIndex(c->findText(QLatin1String(box)));
    }
    QStringList boxes() {
        QStringList out;
        auto* c = in<QComboBox>("cboKiste");
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    }
    // Members are destroyed in reverse order, so the dialog goes before the database it works on,
    // and the database before the directory that holds its file.
    test::TempDir dir;
    std::unique_ptr<ScratchDb> db;
    std::unique_ptr<TfrmDruckEtikett> form;
    bool readOnly = false;
};

TEST_F(LabelDialog, BoxesWithPlacesAreListedAndNoBoxDisablesTheGrouping) {
    EXPECT_EQ(boxes(), (QStringList{QStringLiteral("Box 4"), QStringLiteral("Box 5"), QStringLiteral("Box 6")}));
    auto* group = in<TCheckGroup>("chkGroupBy");
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(group->button(i)->isEnabled()) << i;
    EXPECT_FALSE(in<QComboBox>("cboFach")->isEnabled());
    EXPECT_FALSE(in<QAbstractButton>("btnPrint")->isEnabled());

    choose("Box 4");
    EXPECT_EQ(form->FachTexts(), QStringList{QStringLiteral("12/2")});
    EXPECT_TRUE(in<QComboBox>("cboFach")->isEnabled());
    EXPECT_TRUE(group->button(0)->isEnabled());
    EXPECT_TRUE(group->button(2)->isEnabled());
    // Choosing a box does not release all the buttons: the last one stays disabled for box 4 while
    // 0 and 2 become available.
    EXPECT_FALSE(group->button(3)->isEnabled());
}

TEST_F(LabelDialog, StoredSettingsLoadAndABoxWithoutSettingsKeepsThem) {
    choose("Box 4");
    // The values come from the stored text of box 4, whose fields are separated by semicolons: 12
    // is the font height, 2 the barcode choice and 3 the sort order.
    EXPECT_EQ(in<QComboBox>("cboBarcode")->currentIndex(), 2);
    EXPECT_EQ(in<QSpinBox>("edFontHeigh")->value(), 12);
    EXPECT_EQ(in<TRadioGroup>("rGrpSort")->ItemIndex(), 3);  // all numbers of box 4 are numeric
    EXPECT_TRUE(in<QComboBox>("cboBarcodeWidth")->isEnabled());
    choose("Box 6");
    // Box 6 has NULL in ParEtikett, so the controls keep what box 4 put there and do not return to
    // defaults.
    EXPECT_EQ(in<QComboBox>("cboBarcode")->currentIndex(), 2);
    EXPECT_EQ(in<QSpinBox>("edFontHeigh")->value(), 12);
    // a number with a hyphen makes the numeric sort fall back to its plain counterpart
    choose("Box 5");
    EXPECT_EQ(in<TRadioGroup>("rGrpSort")->ItemIndex(), 3);
    // Choosing box 5 leaves the sort index at 3, as checked before; it is this call that looks at
    // the place numbers, finds 1-2 and changes the index to 1.
    form->TestSort();
    EXPECT_EQ(in<TRadioGroup>("rGrpSort")->ItemIndex(), 1);
}

TEST_F(LabelDialog, SettingsAreWrittenOnlyWhenChangedAndNeverReadOnly) {
    int updates = 0;
    // Counting at the connection shows the statements really sent. The comparison adds 1 for a
    // statement that begins with this text and 0 for others.
    db->conn->AddStatementListener([&](const QString& sql, StatementKind) { updates += sql.startsWith(QStringLiteral("UPDATE kiste")); });
    choose("Box 4");
    // Box 4 has just been loaded, so the controls must give back exactly the stored text; any
    // difference in writing it would show up here as an update.
    form->KisteParamSave();
    EXPECT_EQ(updates, 0);  // unchanged
    in<QLineEdit>("edVersAnz")->setText(QStringLiteral("7"));
    // The changed value is held back while the dialog is read-only, but not lost: the save after
    // the switch back writes it, with 7 in the last field but one and the other fields untouched.
    readOnly = true;
    form->KisteParamSave();
    EXPECT_EQ(updates, 0);
    readOnly = false;
    form->KisteParamSave();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(db->column(QStringLiteral("SELECT ParEtikett FROM kiste WHERE ID = 4")),
              QStringList{QStringLiteral("1;12;;2;1;1;1;1;11111111111;;3;;1;;;7;1000")});
}

TEST_F(LabelDialog, MainWindowHooksRenameAndRemoveBoxes) {
    choose("Box 5");
    // The entry is found by the box ID and takes the new name. It stays selected, as the check of
    // currentText below shows.
    form->TestKisteItem(QStringLiteral("Box 5 neu"), 5);
    form->TestKisteItem(QStringLiteral("Box 1"), 1);  // not listed: not added
    form->DeleteKisteItem(6);
    EXPECT_EQ(boxes(), (QStringList{QStringLiteral("Box 4"), QStringLiteral("Box 5 neu")}));
    EXPECT_EQ(in<QComboBox>("cboKiste")->currentText(), QStringLiteral("Box 5 neu"));

    ExecAll(*db, {QStringLiteral("INSERT INTO bauteilkiste (Kiste_ID, Bauteil_ID, LagerNr) VALUES (5, 1, '9')")});
    // The row was inserted directly into the table, so the compartments must be read again. An
    // unset LagerPosX comes out as 0, hence 9/0.
    form->RefreshFachList();
    EXPECT_EQ(form->FachTexts(), (QStringList{QStringLiteral("1-2/0"), QStringLiteral("9/0")}));
}

TEST_F(LabelDialog, DataListOfACompartmentWithoutNumber) {
    ExecAll(*db, {QStringLiteral("INSERT INTO bauteilkiste (Kiste_ID, Bauteil_ID, LagerNr) VALUES (6, 1, NULL)"),
                  QStringLiteral("INSERT INTO bauteilkiste (Kiste_ID, Bauteil_ID, LagerNr) VALUES (6, 2, '')")});
    choose("Box 6");
    auto* fach = in<QComboBox>("cboFach");
    ASSERT_EQ(fach->count(), 4);  // empty entry, NULL, '' and '3'
    in<QAbstractButton>("spData")->click();
    ASSERT_TRUE(form->Data()->Active());
    // The first entry of cboFach sets no limit, so all three places of box 6 are listed.
    EXPECT_EQ(form->Data()->RecordCount(), 3);
    // NULL and the empty text are separate entries in the list, but choosing NULL matches both
    // kinds of row, which gives 2 of the 3.
    fach->setCurrentIndex(1);  // the NULL number: rows with an empty or no number
    EXPECT_EQ(form->Data()->RecordCount(), 2);
    // The button works as a toggle: the second click closes the dataset again.
    in<QAbstractButton>("spData")->click();
    EXPECT_FALSE(form->Data()->Active());
}

TEST_F(LabelDialog, DataListColumnsAndTheirLayoutInTheTableFile) {
    RegisterDatasetComponents();  // the main window's part: layouts reach the datasets
    // TableFile is a global shared with other tests, so its value is put back at the end. The
    // temporary path must be set before the list opens, so that no layout from elsewhere affects
    // the default widths checked below.
    const QString saved = TableFile;
    TableFile = dir.file(QStringLiteral("Tables.txt"));
    choose("Box 4");
    in<QAbstractButton>("spData")->click();
    ASSERT_TRUE(form->Data()->Active());
    TZReadOnlyQuery& q = *form->Data();
    EXPECT_EQ(q.FieldByName(QStringLiteral("LagerNr"))->DisplayWidth(), 7);
    EXPECT_EQ(q.FieldByName(QStringLiteral("LagerPosX"))->DisplayWidth(), 4);
    EXPECT_LE(q.FieldByName(QStringLiteral("Bezeichnung"))->DisplayWidth(), 11);
    for (const char* hidden : {"ID", "KID", "VID"}) EXPECT_FALSE(q.FieldByName(QLatin1String(hidden))->Visible()) << hidden;
    // the user widens the number column; the dialog goes with the main window
    auto* grid = in<TDBGrid>("grdData");
    const int before = q.FieldByName(QStringLiteral("LagerNr"))->DisplayWidth();
    grid->horizontalHeader()->resizeSection(grid->horizontalHeader()->logicalIndex(0), grid->columnWidth(0) * 3);
    // Kept as a plain number because q refers to a dataset of the dialog and is no longer valid
    // after form.reset().
    const int widened = q.FieldByName(QStringLiteral("LagerNr"))->DisplayWidth();
    // Without a real change of width the later comparison with the new dialog would prove nothing,
    // so the test stops here.
    ASSERT_GT(widened, before);
    // Destroying the dialog writes the layout, so the file is read only afterwards. The key is
    // made of the form, dataset and field names.
    form.reset();
    QFile f(TableFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QLatin1String("frmDruckEtikett.qData.LagerNr=")));
    f.close();
    // a new dialog shows the list with the stored width
    TfrmDruckEtikett::Host host;
    host.readOnly = [] { return false; };
    form = std::make_unique<TfrmDruckEtikett>(nullptr, *db->conn, host);
    form->FormActivate();
    choose("Box 4");
    in<QAbstractButton>("spData")->click();
    ASSERT_TRUE(form->Data()->Active());
    // This dialog knows nothing of the earlier resize except through the file, so an equal width
    // shows that the layout was both written and read back.
    EXPECT_EQ(form->Data()->FieldByName(QStringLiteral("LagerNr"))->DisplayWidth(), widened);
    // closing the list keeps what is stored
    in<QAbstractButton>("spData")->click();
    form.reset();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QLatin1String("frmDruckEtikett.qData.LagerNr=")));
    TableFile = saved;
}

}  // namespace
