// "Import CAD CSV" in the window the program shows: a project chosen in the tree, its
// positions tab, the item of the positions' menu, the open dialog answered with a list
// whose fields are separated by "; "; rows read back from the database.
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "../../projects/data/positions_fixture.h"
#include "../../projects/data/projekt_fixture.h"
#include "mainwindow_fixture.h"
#include "ui/forms/components.h"

using namespace vorak;
using test::PositionFixture;
using test::ProjektFixture;

namespace {

// These tests drive the CAD list import through the main window and judge it by the rows left in
// projektpos. openPositions seeds the data and clicks through to the project's positions;
// writeList puts a list on disk; importFile queues its path as the dialog's answer and triggers
// the menu item. The helpers use fatal assertions, which leave only the helper itself, so tests
// wrap those calls in ASSERT_NO_FATAL_FAILURE.
class CadImportWindow : public test::MainWindowTest {
protected:
    void openPositions() {
        start();
        ProjektFixture::seed([this](const QString& sql) { exec(sql); });
        PositionFixture::seed([this](const QString& sql) { exec(sql); });
        frm_->show();
        showTab("pgMain", "tabProjekt");
        settle();
        auto* tv = control<QTreeView>("tvProjekt");
        tv->expandAll();
        // The search descends into child nodes and stops at the first exact match.
        const QModelIndexList hits = tv->model()->match(tv->model()->index(0, 0), Qt::DisplayRole,
                                                        QStringLiteral("Netzteil Platine"), 1, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(hits.isEmpty());
        // visualRect is empty for an item under a collapsed parent, so the click needs the tree
        // expanded and the row scrolled into view.
        tv->scrollTo(hits.first());
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(hits.first()).center());
        settle();
        showTab("pgProjekt", "tabPPos");
        settle();
    }
    void settle() {
        // Handling one event can post further ones, hence several rounds.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    QString writeList(const QByteArray& text) {
        const QString file = dir_.file(QStringLiteral("List.csv"));
        // The file is closed and flushed when f goes out of scope, before a caller can import it.
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        return file;
    }
    // the item as the user reaches it: the menu opens, the item is chosen
    void importFile(const QString& file) {
        auto* pop = control<QMenu>("popPPExp");
        ASSERT_NE(pop, nullptr);
        auto* item = control<QAction>("mnPPImportCAD");
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(pop->actions().contains(item));
        // The item's enabled state is checked only after this signal, as when a user opens the
        // menu.
        emit pop->aboutToShow();
        ASSERT_TRUE(item->isEnabled());
        // The answer must be queued before the trigger, which asks for the file.
        dialogs_.openAnswers.push_back(file);
        item->trigger();
        settle();
    }
    // Hides the base class's column, hence the qualified call; NULL turns into an empty string.
    QStringList column(const char* sql) {
        QStringList out;
        for (const QVariant& v : MainWindowTest::column(QString::fromUtf8(sql))) out << v.toString();
        return out;
    }
};

TEST_F(CadImportWindow, ImportsTheListOnceAndMarksWhatItNoLongerHolds) {
    ASSERT_NO_FATAL_FAILURE(openPositions());
    // Lower-case r1 must match R1 of the list: the row keeps its Symbol while Wert goes from 1k to
    // 10k.
    exec(QStringLiteral("UPDATE projektpos SET Symbol='r1', Wert='1k' WHERE ID=701"));
    CallHandler(frm_, QStringLiteral("qPPosDoOpen"), nullptr);
    // The header comes after a title and a blank line, and the coordinates mix decimal comma and
    // decimal point.
    const QString file = writeList("; Bestückungsliste\n\nValue; Designator; Footprint; Center-X(mm); Layer\n"
                                   "10k; R1; 0805; 12,5; Top\n22k; R2; 0603; -3.25; Bottom\n");
    ASSERT_NO_FATAL_FAILURE(importFile(file));
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(column("SELECT Symbol FROM projektpos WHERE Projekt_ID=102 AND Symbol IS NOT NULL ORDER BY Symbol"),
              (QStringList{"R2", "r1"}));
    EXPECT_EQ(column("SELECT Wert FROM projektpos WHERE ID=701"), QStringList{"10k"});
    EXPECT_EQ(column("SELECT Gehause FROM projektpos WHERE Symbol='R2'"), QStringList{"0603"});
    EXPECT_DOUBLE_EQ(column("SELECT PosX FROM projektpos WHERE Symbol='R2'").value(0).toDouble(), -3.25);
    EXPECT_EQ(column("SELECT Top FROM projektpos WHERE Symbol='R2'").value(0).toInt(), 0);
    // Row 702 has no counterpart in the list, so it is kept and marked with status 6.
    EXPECT_EQ(column("SELECT Status FROM projektpos WHERE ID=702"), QStringList{"6"});

    // the list is rebuilt and shows the mark
    TDataSet* q = dataset("qPPos");
    ASSERT_TRUE(q && q->Active());
    ASSERT_TRUE(q->Locate(QStringLiteral("ID"), 702));
    EXPECT_EQ(q->FieldByName(QStringLiteral("Status"))->DisplayText(), QStringLiteral("n.v. CSV Import"));

    // the same file again: no new row, nothing written
    int writes = 0;
    // The lambda holds a reference to the local counter, so the listener is removed before the
    // test ends.
    const int listener = DB().AddStatementListener([&writes](const QString& sql, StatementKind) {
        const QString s = sql.trimmed().toUpper();
        if (s.startsWith(QLatin1String("INSERT")) || s.startsWith(QLatin1String("UPDATE"))) ++writes;
    });
    ASSERT_NO_FATAL_FAILURE(importFile(file));
    DB().RemoveStatementListener(listener);
    EXPECT_EQ(writes, 0);
    // Counts rows without a Symbol too, so an added blank position would also show.
    EXPECT_EQ(column("SELECT COUNT(*) FROM projektpos WHERE Projekt_ID=102").value(0).toInt(), 7);
}

TEST_F(CadImportWindow, ReadOnlyModeLeavesTheItemDisabled) {
    ASSERT_NO_FATAL_FAILURE(openPositions());
    frm_->ToggleReadOnly();
    ASSERT_TRUE(frm_->ReadOnlyMode());
    emit control<QMenu>("popPPExp")->aboutToShow();
    EXPECT_FALSE(control<QAction>("mnPPImportCAD")->isEnabled());
    dialogs_.openAnswers.push_back(writeList("Name;Wert\nR1;10k\n"));
    // A disabled QAction ignores trigger, so the queued answer is not used and no Symbol appears.
    control<QAction>("mnPPImportCAD")->trigger();
    settle();
    EXPECT_EQ(column("SELECT COUNT(*) FROM projektpos WHERE Symbol IS NOT NULL").value(0).toInt(), 0);
}

}  // namespace
