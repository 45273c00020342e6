// The technical-data windows on their own: the frame's name column width in the table file,
// and the search criterion row (events, the lower bound's key filter, databases without
// JSON access).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QLayout>
#include <QPointer>
#include <gtest/gtest.h>

#include "database/dataset.h"
#include "techdata/forms/fSuchTecDataInline.h"
#include "techdata/forms/fTecDataShowInline.h"
#include "testutil.h"
#include "ui/forms/components.h"
#include "ui/mainhost.h"
#include "ui/windowbounds.h"

using namespace vorak;

namespace {

class StatusHost : public TMainHost {
public:
    void LogMsg(const QString&, int, int) override {}
    bool ReadOnlyMode() const override { return false; }
    bool RefuseEdit(EditKind) const override { return false; }
    QObject* FindMainComponent(const QString&) const override { return nullptr; }
    void SetStatusText(const QString& text, int) override { status << text; }
    QStringList status;
};

const char* const kKey = "frmMain.veTecData_tcsiBVari.DefaultColWidth";

// A frame in a window of its own, shown and destroyed as the main window does.
int showAndClose(const QString& tableFile, int setWidth) {
    // The frame belongs to this local window, so leaving the function destroys it, and that is
    // when a changed width reaches the file. Callers can therefore read the file right after the
    // call.
    QWidget host;
    auto* f = TfrmTecDataShowInline::AddTecDataShow(&host, "tcsiBVari", false);
    f->SetTableFile(tableFile);
    host.show();
    QApplication::processEvents();
    // Measured before the width is changed, so the result is what the file or the design gave, not
    // setWidth.
    const int shown = f->veTecData->columnWidth(0);
    if (setWidth > 0) f->veTecData->setColumnWidth(0, setWidth);
    return shown;
}

}  // namespace

TEST(TecDataFrameWidth, ReadOnShowWrittenOnlyWhenChangedAndOnlyWithAFile) {
    test::TempDir dir;
    const QString file = dir.file("Tables.txt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The second entry is there to show that storing a width leaves other lines of the file
        // alone.
        f.write(QByteArray(kKey) + "=120\nOther=1\n");
    }
    // the stored width wins over the smaller design width
    EXPECT_EQ(showAndClose(file, 0), 120);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The whole file is compared, since showing and closing the frame without a change must leave
    // its content as it was.
    const QByteArray unchanged = f.readAll();
    f.close();
    EXPECT_EQ(unchanged, QByteArray(kKey) + "=120\nOther=1\n");
    // a changed width is stored
    showAndClose(file, 150);
    EXPECT_EQ(ReadTableFileValue(file, kKey), QStringLiteral("150"));
    EXPECT_EQ(ReadTableFileValue(file, "Other"), QStringLiteral("1"));
    // a smaller stored width leaves the design width
    StoreTableFileValue(file, kKey, "20");
    // The stored 20 lies below the design width of 64, so 64 is used; 120 was above it and won.
    EXPECT_EQ(showAndClose(file, 0), 64);
    // without a file nothing is read or written
    const QString none = dir.file("none.txt");
    // The width is changed to 150 here too, but as the file does not exist the change is dropped
    // and no file is created.
    EXPECT_EQ(showAndClose(none, 150), 64);
    EXPECT_FALSE(QFile::exists(none));
}

TEST(TecDataSearchRowWindow, EveryChangeFiresAndTheRemoveButtonNamesTheRow) {
    QWidget page;
    // Starting at -1 makes sure that the 4 checked at the end can come only from the remove
    // callback.
    int changes = 0, deleted = -1;
    TfrmSuchTecDataInline* row = TfrmSuchTecDataInline::AddRow(
        &page, 4, [&](QObject*) { ++changes; }, [&](QObject*, int index) { deleted = index; });
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->RowIndex, 4);
    EXPECT_EQ(row->RowPanel, row->parentWidget());
    EXPECT_TRUE(row->rbZahl->isChecked());
    EXPECT_TRUE(row->chkAktiv->isChecked());
    EXPECT_EQ(row->cboParam->maxVisibleItems(), 20);
    row->cboParam->addItems({"R [Ω]", "Typ"});
    // Filling an empty combo box selects its first entry and may already fire, so counting starts
    // after that.
    changes = 0;
    row->cboParam->setCurrentIndex(1);
    row->rbText->setChecked(true);
    row->edGleich->setText("1N4*");
    row->edBis->setText("x");
    row->chkAktiv->setChecked(false);
    // A lower bound, because one action can fire more than once: checking one radio button also
    // unchecks the other.
    EXPECT_GE(changes, 5);
    QTest::mouseClick(row->spDel, Qt::LeftButton);
    EXPECT_EQ(deleted, 4);
}

TEST(TecDataSearchRowWindow, RemovingTheMiddleRowRenumbersAndClosesTheGap) {
    QWidget page;
    page.resize(800, 400);
    std::vector<TfrmSuchTecDataInline*> rows;
    for (int i = 0; i < 3; ++i) rows.push_back(TfrmSuchTecDataInline::AddRow(&page, i, nullptr, nullptr));
    page.show();
    const int h = rows[0]->RowPanel->height();
    EXPECT_EQ(page.minimumHeight(), 3 * h);
    // The guarded pointer turns null when the panel is destroyed, which makes the delayed deletion
    // visible below.
    QPointer<QWidget> middle = rows[1]->RowPanel;
    TfrmSuchTecDataInline* last = rows[2];
    ASSERT_TRUE(TfrmSuchTecDataInline::RemoveRow(rows, 1, &page));
    // Two rows are left after the first removal, so index 2 is out of range and must be refused
    // without touching the list.
    EXPECT_FALSE(TfrmSuchTecDataInline::RemoveRow(rows, 2, &page));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], last);
    EXPECT_EQ(rows[0]->RowIndex, 0);
    EXPECT_EQ(rows[1]->RowIndex, 1);
    EXPECT_EQ(page.minimumHeight(), 2 * h);
    // No event loop runs in this test, so the pending deletion has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the panel goes after the click
    EXPECT_TRUE(middle.isNull());
    // Lays the page out at once; otherwise the positions read next could still be those with three
    // rows.
    page.layout()->activate();
    EXPECT_EQ(rows[0]->RowPanel->y(), 0);
    EXPECT_EQ(rows[1]->RowPanel->y(), h);
}

TEST(TecDataSearchRowWindow, LowerBoundTakesOnlyNumberKeysInNumberMode) {
    TfrmSuchTecDataInline row(nullptr, 0);
    row.edVon->setFocus();
    // Of these keys 4, comma, 7 and k pass, while the point, x, the space and Z are swallowed.
    QTest::keyClicks(row.edVon, "4,7.x kZ");
    EXPECT_EQ(row.edVon->text(), "4,7k");
    // The same field takes points and letters once the row is in text mode, so the filter follows
    // the current mode.
    row.rbText->setChecked(true);
    row.edVon->clear();
    QTest::keyClicks(row.edVon, "a.b,c");
    EXPECT_EQ(row.edVon->text(), "a.b,c");
    // the other bounds take anything
    row.rbZahl->setChecked(true);
    QTest::keyClicks(row.edBis, "x,y.z");
    EXPECT_EQ(row.edBis->text(), "x,y.z");
}

TEST(TecDataSearchRowWindow, DatabasesWithoutJsonAccessSayOncePerPageAndAddNothing) {
    for (int type : {2, 6, 7}) {
        SCOPED_TRACE(type);
        StatusHost host;
        TMainHost::setInstance(&host);
        QWidget page;
        auto* row = new TfrmSuchTecDataInline(nullptr, type);
        row->cboParam->addItem("R [Ω]");
        row->cboParam->setCurrentIndex(0);
        row->edVon->setText("1");
        EXPECT_EQ(row->cboParam->toolTip(), QString::fromUtf8("Suche in technischen Daten ist mit dieser Datenbank nicht möglich."));
        EXPECT_FALSE(row->chkAktiv->isEnabled());
        EXPECT_FALSE(row->TestAktiv());
        TZReadOnlyQuery q;
        q.SQL().SetText("SELECT ID FROM bauteilvariante l WHERE 1=1");
        // Starts with some text to prove that GetSQL empties the string, while the query keeps its
        // single line.
        QString sql = "x";
        row->GetSQL(sql, q, "l.");
        EXPECT_EQ(sql, "");
        EXPECT_EQ(q.SQL().Count(), 1);
        // shown in two rows of one page: told once
        auto* panel = new QWidget(&page);
        row->setParent(panel);
        row->RowPanel = panel;
        auto* second = new TfrmSuchTecDataInline(nullptr, type);
        auto* panel2 = new QWidget(&page);
        second->setParent(panel2);
        second->RowPanel = panel2;
        page.show();
        row->show();
        second->show();
        QApplication::processEvents();
        EXPECT_EQ(host.status, QStringList{QString::fromUtf8("Suche in technischen Daten ist mit dieser Datenbank nicht möglich.")});
        // Taken out before the local host is destroyed, so nothing can reach it afterwards.
        TMainHost::setInstance(nullptr);
    }
}
