// The record picker window on the picker's tables: per mode the list, the tree, the
// presets, OK and its results, the quantity colour, the box list, the stored layout and
// the keys that belong to a scan.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "../auswahl_fixture.h"
#include "ui/datasource.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/fAuswahl.h"
#include "ui/windowbounds.h"

using namespace vorak;

namespace {

// Writes a screenshot below the working directory for looking at. The result of save() is not
// checked, so a picture that cannot be written does not fail a test.
void saveGrab(QWidget& w, const char* name) {
    const QString dir = QDir::currentPath() + QStringLiteral("/test-output");
    QDir().mkpath(dir);
    w.grab().save(dir + u'/' + QLatin1String(name));
}

// The hooks are shared by all pickers, so they are emptied before and after each test. dir_ is
// declared before db_ so that the database is destroyed first and its folder after it.
class PickerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = test::SqlitePickerDb(dir_);
        AuswahlHooks() = {};
        // The tree source names "*" first, while the picker puts it last; the part test relies on
        // that difference.
        AuswahlHooks().TypTree = [] {
            return std::vector<TypAuswahlNode>{{0, QStringLiteral("*"), {}},
                                               {1, QStringLiteral("Halbleiter"), {}},
                                               {2, QStringLiteral("Passiv"), {}}};
        };
    }
    void TearDown() override { AuswahlHooks() = {}; }
    // Mode and the presets are set before show(), so they are in place when the window appears.
    // The pending events are handled before the caller looks at the controls. With no tableFile
    // the window gets an empty layout file name.
    std::unique_ptr<TfrmAuswahl> open(int mode, const std::function<void(TfrmAuswahl&)>& set = {},
                                      const QString& tableFile = {}) {
        auto f = std::make_unique<TfrmAuswahl>(nullptr, db_->conn.get(), tableFile);
        f->Mode = mode;
        if (set) set(*f);
        f->show();
        QCoreApplication::processEvents();
        return f;
    }
    // Walks the whole list and leaves the cursor on the first row, so a following OKClick() takes
    // that row. A test that needs another row has to locate it after this call. A closed dataset
    // gives an empty list.
    QList<qint64> ids(TfrmAuswahl& f, const char* column = "ID") {
        QList<qint64> out;
        TDataSet* q = f.dsAuswahl->DataSet();
        if (!q->Active()) return out;
        for (q->First(); !q->Eof(); q->Next()) out << q->FieldByName(QString::fromLatin1(column))->AsLargeInt();
        q->First();
        return out;
    }
    QStringList topTexts(const QTreeWidget* t) {
        QStringList out;
        for (int i = 0; i < t->topLevelItemCount(); ++i) out << t->topLevelItem(i)->text(0);
        return out;
    }
    test::TempDir dir_;
    std::unique_ptr<test::ScratchDb> db_;
};

// Five pieces are to be booked for variant 10. The quantity field changes colour with the current
// place: 3 pieces are too few, 10 are enough.
TEST_F(PickerWindow, StoragePlacesShowTheQuantityAgainstEachPlace) {
    auto f = open(9, [](TfrmAuswahl& a) {
        a.VarianteID = 10;
        a.Menge = 5;
        a.IsMenge = true;
    });
    EXPECT_TRUE(f->lbMenge->isVisible());
    EXPECT_EQ(f->lbMenge->text(), "Zu buchende Menge:");
    EXPECT_EQ(f->edMenge->text(), "5");
    EXPECT_TRUE(f->tvTyp->isHidden());
    EXPECT_TRUE(f->grdBKiste->isHidden());
    EXPECT_EQ(ids(*f), (QList<qint64>{100, 101}));
    TDataSet* q = f->qAuswahl;
    const QColor light(0xFF, 0xC0, 0xC0);
    ASSERT_TRUE(q->Locate("ID", 100));  // 3 pieces: not enough for 5
    EXPECT_EQ(f->edMenge->palette().color(QPalette::Base), light);
    saveGrab(*f, "frmAuswahl_9.png");
    ASSERT_TRUE(q->Locate("ID", 101));  // 10 pieces
    // With enough pieces the field has the window's button colour as its base, not white.
    EXPECT_EQ(f->edMenge->palette().color(QPalette::Base), f->palette().color(QPalette::Button));
    EXPECT_EQ(q->FieldByName("KBez")->DisplayLabel(), "Kiste");
    EXPECT_FALSE(q->FieldByName("Kiste_ID")->Visible());
    // OK takes its results from the current row, here place 101, and passes on both the place and
    // the box it belongs to.
    f->OKClick();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(f->BKisteID, 101);
    EXPECT_EQ(f->KisteID, 2);
}

// An empty OfferedRows means no restriction. Otherwise the list holds only rows that belong to the
// variant and are offered too, so 999 alone leaves nothing.
TEST_F(PickerWindow, StoragePlacesOnlyTheOfferedRowsAndCancelOnRequest) {
    struct Case {
        const char* name;
        QList<qint64> offered;
        bool cancel;
        QList<qint64> rows;
    };
    const Case cases[] = {
        {"every_row", {}, true, {100, 101}},
        {"offered_only", {101}, false, {101}},
        {"none_of_the_variant", {999}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = open(9, [&c](TfrmAuswahl& a) {
            a.VarianteID = 10;
            a.OfferedRows = c.offered;
            a.ShowCancel = c.cancel;
            a.IsMenge = true;
        });
        EXPECT_EQ(ids(*f), c.rows);
        EXPECT_EQ(f->btnAbbruch->isVisible(), c.cancel);
    }
}

// Variant 30 has no places. The double click must not act as OK here: the window stays open and
// the result keeps its 0.
TEST_F(PickerWindow, EmptyListDisablesOkAndADoubleClickDoesNothing) {
    auto f = open(9, [](TfrmAuswahl& a) { a.VarianteID = 30; });
    EXPECT_TRUE(ids(*f).isEmpty());
    EXPECT_FALSE(f->btnOK->isEnabled());
    QTest::mouseDClick(f->grdAuswahl->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->BKisteID, 0);
}

// Mode 7 has no list to choose from, so OK simply accepts. In mode 4 a list that has been closed
// makes OK end as a cancel, and the preset project stays as it was.
TEST_F(PickerWindow, OkWithoutListOrWithClosedList) {
    auto seven = open(7);
    EXPECT_TRUE(seven->btnOK->isEnabled());
    seven->OKClick();
    EXPECT_EQ(seven->result(), QDialog::Accepted);

    auto four = open(4, [](TfrmAuswahl& a) { a.ProjektID = 2; });
    EXPECT_EQ(four->qAuswahl->FieldByName("ID")->AsLargeInt(), 2);  // the preset located
    four->qAuswahl->Close();
    four->OKClick();
    EXPECT_EQ(four->result(), QDialog::Rejected);
    EXPECT_EQ(four->ProjektID, 2);
}

TEST_F(PickerWindow, AddressesOfferTheNoneEntry) {
    auto f = open(5, [](TfrmAuswahl& a) { a.WithNone = true; });
    // The extra row has the ID -1 and sorts before the real addresses. As ids() ends on the first
    // row, OK then returns -1.
    EXPECT_EQ(ids(*f), (QList<qint64>{-1, 1, 2}));
    EXPECT_EQ(f->qAuswahl->FieldByName("Bezeichnung")->AsString(), "*");
    EXPECT_FALSE(f->qAuswahl->FieldByName("Sort")->Visible());
    f->OKClick();
    EXPECT_EQ(f->AdrID, -1);
}

// The preset package 2 opens the tree on its own node "0805", which lies below a top node, and the
// list shows just that package. The blank top entry collects packages without a type, and "*"
// shows them all.
TEST_F(PickerWindow, PackagesTreeFromTheTypes) {
    auto f = open(2, [](TfrmAuswahl& a) { a.GehauseID = 2; });
    EXPECT_EQ(topTexts(f->tvTyp), (QStringList{"   ", "SMD", "THT", "*"}));
    ASSERT_NE(f->tvTyp->currentItem(), nullptr);
    EXPECT_EQ(f->tvTyp->currentItem()->text(0), "0805");
    EXPECT_EQ(ids(*f), QList<qint64>{2});
    EXPECT_TRUE(f->panTecData->isVisible());
    saveGrab(*f, "frmAuswahl_2.png");
    f->tvTyp->setCurrentItem(f->tvTyp->topLevelItem(0));
    EXPECT_EQ(ids(*f), (QList<qint64>{3, 4}));  // empty and missing type
    f->tvTyp->setCurrentItem(f->tvTyp->topLevelItem(3));
    f->edSuch->setFocus();  // entering the field selects its "*"
    QCoreApplication::processEvents();
    // The typed text replaces the selected "*" instead of following it, so the search is "Le" and
    // one package remains. SuchText hands the search back to the caller.
    QTest::keyClicks(f->edSuch, "Le");
    EXPECT_EQ(ids(*f), QList<qint64>{3});
    f->OKClick();
    EXPECT_EQ(f->GehauseID, 3);
    EXPECT_EQ(f->SuchText, "Le");
}

TEST_F(PickerWindow, DocumentsWithoutArchivedOrOldVersions) {
    auto f = open(6, [](TfrmAuswahl& a) { a.DokuID = 1; });
    ASSERT_NE(f->tvTyp->currentItem(), nullptr);
    EXPECT_EQ(f->tvTyp->currentItem()->text(0), "Halbleiter");
    EXPECT_EQ(ids(*f), QList<qint64>{1});
    // The "*" entry is the last one, so its index is taken from the count. Even with all types
    // chosen only documents 1 and 4 are listed.
    f->tvTyp->setCurrentItem(f->tvTyp->topLevelItem(f->tvTyp->topLevelItemCount() - 1));  // "*"
    EXPECT_EQ(ids(*f), (QList<qint64>{1, 4}));
}

TEST_F(PickerWindow, BoxesOfAVariant) {
    const struct {
        int variant;
        QList<qint64> boxes;
    } cases[] = {{10, {1, 2}}, {20, {1, 2, 3}}, {30, {1, 2, 3}}};
    for (const auto& c : cases) {
        auto f = open(8, [&](TfrmAuswahl& a) { a.VarianteID = c.variant; });
        // The cases have no names, so the variant is added to a failure message.
        EXPECT_EQ(ids(*f), c.boxes) << c.variant;
    }
}

TEST_F(PickerWindow, PartsWithTheTypeTreeAndTheBoxList) {
    int boxListOpens = 0;
    // Counts how often the box list is queried, recognised by a piece of its SQL. If that text
    // changes in the picker, the count stays at 0 and the later check for one more query fails.
    const int listener = db_->conn->AddStatementListener([&](const QString& sql, StatementKind) {
        if (sql.contains(QLatin1String("as KBez FROM bauteilkiste"))) ++boxListOpens;
    });
    auto f = open(1, [](TfrmAuswahl& a) {
        a.BauteilID = 1;
        a.VarianteID = 10;
    });
    EXPECT_EQ(topTexts(f->tvTyp), (QStringList{"Halbleiter", "Passiv", "*"}));
    ASSERT_NE(f->tvTyp->currentItem(), nullptr);
    EXPECT_EQ(f->tvTyp->currentItem()->text(0), "Halbleiter");
    EXPECT_EQ(ids(*f, "VID"), (QList<qint64>{0, 13, 12, 10, 20, 8, 9}));
    f->qAuswahl->Locate("VID", 10);
    EXPECT_EQ(f->qAuswahl->FieldByName("VID")->AsLargeInt(), 10);
    EXPECT_TRUE(f->grdBKiste->isVisible());
    EXPECT_EQ(f->qBKiste->RecordCount(), 3);
    saveGrab(*f, "frmAuswahl_1.png");
    // Reloading the part list passes through other cursor positions, yet variant 10 is current
    // before and after, so the box list must not be queried again. Moving to variant 20 costs
    // exactly one query.
    const int before = boxListOpens;
    QTest::keyClicks(f->edSuch, "B");  // the list again, the same variant located
    EXPECT_EQ(f->qAuswahl->FieldByName("VID")->AsLargeInt(), 10);
    EXPECT_EQ(boxListOpens, before);
    f->qAuswahl->Locate("VID", 20);
    EXPECT_EQ(boxListOpens, before + 1);
    EXPECT_EQ(f->qBKiste->RecordCount(), 1);
    // The listener refers to a local counter, while the connection lives on in the fixture, so it
    // is removed before the test ends.
    db_->conn->RemoveStatementListener(listener);

    // a decoder calling the open picker with a part code lists just that variant
    ASSERT_EQ(frmAuswahl, f.get());
    frmAuswahl->SetScanFilter(5, 9, 0, 0, 0);
    EXPECT_EQ(ids(*f, "VID"), QList<qint64>{9});
    f->OKClick();
    EXPECT_EQ(f->BauteilID, 5);
    EXPECT_EQ(f->VarianteID, 9);
}

TEST_F(PickerWindow, TreeKeysAndScanCharacters) {
    // Replaces the fixture's tree before the window is opened. Three levels are needed, since a
    // node without children could not show that expanding reaches below the current one.
    AuswahlHooks().TypTree = [] {
        return std::vector<TypAuswahlNode>{{1, QStringLiteral("Halbleiter"), {{3, QStringLiteral("Dioden"), {{4, "Z", {}}}}}}};
    };
    QString buffer;
    // Plays a scan decoder: it ignores keys until character 1 arrives and from then on takes each
    // one. Returning true means the key is used up and must not reach the focused control.
    AuswahlHooks().Check2DFormUTF8KeyPress = [&](QChar c) {
        if (buffer.isEmpty() && c != QChar(1)) return false;
        buffer += c;
        return true;
    };
    auto f = open(1);
    QTreeWidgetItem* top = f->tvTyp->topLevelItem(0);
    f->tvTyp->setCurrentItem(top);
    QTest::keyClick(f->tvTyp, Qt::Key_Plus, Qt::ShiftModifier);
    EXPECT_TRUE(top->child(0)->isExpanded());
    // The current node is the top one, and its child is closed along with it, not merely hidden.
    QTest::keyClick(f->tvTyp, Qt::Key_Minus, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_FALSE(top->isExpanded());
    EXPECT_FALSE(top->child(0)->isExpanded());

    f->edSuch->setFocus();
    f->edSuch->setText("x");
    // The start character is sent as a hand-made event with key code 0 and only a text. Afterwards
    // "123" goes to the buffer, and the search field still holds "x".
    QKeyEvent start(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(1)));
    QApplication::sendEvent(f->edSuch, &start);
    QTest::keyClicks(f->edSuch, "123");
    EXPECT_EQ(buffer, QString(QChar(1)) + "123");
    EXPECT_EQ(f->edSuch->text(), "x");
}

TEST_F(PickerWindow, LayoutStoredPerModeOnlyWhenChanged) {
    const QString file = dir_.file("vorak.tab");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The entry starts with width and height, so the mode 2 window must open at 700 x 500.
        out.write("frmAuswahl_2=700;500;150;100\r\n");
    }
    int width = 0;
    {
        auto f = open(2, {}, file);
        EXPECT_EQ(f->size(), QSize(700, 500));
        width = f->width();
        f->resize(720, 500);
        f->hide();
    }
    // A missing entry gives an empty string, which splits into one part, so the checks for four
    // and five parts also prove that the entry exists.
    auto stored = [&](int mode) { return ReadTableFileValue(file, AuswahlLayoutKey(mode)).value_or(QString()); };
    EXPECT_EQ(stored(2).split(';').size(), 4);
    EXPECT_TRUE(stored(2).startsWith("720;500;")) << stored(2).toStdString();
    // Makes sure the window did not already have the new width; otherwise the resize would have
    // changed nothing.
    EXPECT_NE(width, 720);
    {
        // Mode 1 has no entry yet, so closing this window writes one. The second opening finds it,
        // changes nothing and must leave the file alone.
        auto f = open(1, {}, file);
    }
    EXPECT_EQ(stored(1).split(';').size(), 5);
    const QDateTime written = QFileInfo(file).lastModified();
    const QByteArray before = [&] {
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        return in.readAll();
    }();
    // Without the pause a rewrite could get the same time stamp. The time is compared because
    // identical bytes alone would not reveal that the file had been written again.
    QTest::qWait(20);
    {
        auto f = open(1, {}, file);
    }
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll().toStdString(), before.toStdString());
    EXPECT_EQ(QFileInfo(file).lastModified(), written);
}

}  // namespace
