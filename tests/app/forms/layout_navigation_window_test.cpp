// The layout recalculation, the Goto operations and the grid context menu in the window the
// program shows: the main window made by the program's wiring over a new SQLite database.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "app/forms/mainwiring_jumps.h"
#include "app/jumps.h"
#include "mainwindow_fixture.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/focustimer.h"
#include "ui/forms/formplaceform.h"
#include "ui/forms/gridmenu.h"
#include "ui/forms/statusbutton.h"
#include "ui/gridmodel.h"
#include "ui/layoutrules.h"

using namespace vorak;

namespace {

// Part "BC547" (1) with variants 10 and 11; box "Kiste A" (1) holds variant 10 in row 100
// and variant 11 in row 101; part "BC337" (2) without variants.
class NavigationWindow : public test::MainWindowTest {
protected:
    // Call after start(). The rows are inserted past the datasets, so qBauteil is opened here to
    // see them. The fixed window size and the processed events give the grids and panels a real
    // geometry before a test asks for cell positions or heights.
    void seed() {
        exec({
            "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (2, 1, 'BC337')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (10, 1, 'TO-92', 0, 0)",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (11, 1, 'SOT-23', 0, 0)",
            "INSERT INTO kiste (ID, Bezeichnung, Status) VALUES (1, 'Kiste A', 0)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge, MengeV, Status) "
            "VALUES (100, 1, 10, 1, 'A1', 5, 0, 0)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge, MengeV, Status) "
            "VALUES (101, 1, 11, 1, 'A2', 7, 0, 0)",
        });
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        frm_->resize(1000, 700);
        frm_->show();
        QCoreApplication::processEvents();
    }
    // Object name of the active page, or an empty string when the page control or its page is
    // missing, so that a comparison fails with a message instead of a crash.
    QString active(const char* pageControl) {
        auto* pc = control<TPageControl>(pageControl);
        return pc && pc->ActivePage() ? pc->ActivePage()->objectName() : QString();
    }
    // ID of the dataset's current row. A missing, closed or empty dataset gives 0, which none of
    // the seeded rows has.
    qint64 current(const char* ds) {
        TDataSet* d = dataset(ds);
        return d && d->Active() && !d->IsEmpty() ? d->FieldByName(QStringLiteral("ID"))->AsLargeInt() : 0;
    }
    TGridMenus* menus() { return GridMenusOf(frm_); }
    // Opens a menu as the mouse would and keeps which menu was shown.
    void record() {
        // Keeps only the name and puts nothing on the screen, so the test can trigger the entries
        // itself. A null menu leaves shown empty, the same as no menu at all.
        menus()->ShowPopup = [this](QMenu* m, const QPoint&) { shown = m ? m->objectName() : QString(); };
    }
    // A disabled entry gets " (off)" behind its text, so comparing the list checks texts, order,
    // visibility and enabling in one go.
    QStringList visibleItems(QMenu* m) {
        QStringList out;
        for (QAction* a : m->actions())
            if (a->isVisible()) out << a->text() + (a->isEnabled() ? "" : " (off)");
        return out;
    }
    // Centre of a cell in the viewport's coordinates. Row and column count from 0, so a caller
    // that starts from RecNo() has to subtract 1.
    QPoint cellPos(TDBGrid* g, int row, int column) { return g->visualRect(g->model()->index(row, column)).center(); }
    // A point in the title row as grdMouseUp() takes it: relative to the cells' viewport, so a y
    // of -5 lies above the first row. The 5 pixels added to x keep it inside the section, off its
    // left edge.
    QPoint titlePos(TDBGrid* g, int column) {
        return QPoint(g->horizontalHeader()->sectionViewportPosition(column) + 5, -5);
    }
    QString shown;
};

}  // namespace

TEST_F(NavigationWindow, GotoBauteilShowsTheVariantAndItsStockRow) {
    start();
    seed();
    // Begins on another page, so that the active page afterwards shows that the jump switched it.
    showTab("pgMain", "tabKiste");
    TJumps* jumps = MainJumps(frm_);
    ASSERT_NE(jumps, nullptr);
    auto* amount = control<QLineEdit>("edLagerMani");
    ASSERT_NE(amount, nullptr);
    // Gives the field some text, because a selection in an empty field could not be seen.
    amount->setText(QStringLiteral("12"));
    // The arguments are part, variant and stock row. Variant 11 and row 101 are the second ones
    // seeded, so a jump that stayed on 10 and 100 would fail the checks below.
    jumps->GotoBauteil(1, 11, 101);
    QCoreApplication::processEvents();
    EXPECT_EQ(active("pgMain"), "tabBauteil");
    EXPECT_EQ(active("pgBauteil"), "tabBGehause");
    EXPECT_EQ(current("qBauteil"), 1);
    EXPECT_EQ(current("qBVari"), 11);
    EXPECT_EQ(current("qBKiste"), 101);
    // the stock field is focused later through the focus timer, its text selected
    ASSERT_NE(MainFocusTimer(), nullptr);
    // The timer holds the field as its target rather than focusing it within the jump, so the
    // target is checked here and not the focus.
    EXPECT_EQ(MainFocusTimer()->Target(), amount);
    EXPECT_EQ(amount->selectedText(), QStringLiteral("12"));
    // no variant: the parts list
    jumps->GotoBauteil(2, 0, 0);
    EXPECT_EQ(active("pgBauteil"), "tabBBauteil");
    EXPECT_EQ(current("qBauteil"), 2);
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
}

TEST_F(NavigationWindow, BoxContentRowJumpsToItsStockRow) {
    start();
    seed();
    showTab("pgMain", "tabKiste");
    TDataSet* kiste = dataset("qKiste");
    ASSERT_TRUE(kiste);
    // start() may have opened qKiste before seed() inserted the box. An open list is reread and a
    // closed one opened, so that Locate finds box 1 either way.
    if (kiste->Active())
        kiste->Refresh();
    else
        wiring_->OpenDataset(QStringLiteral("qKiste"));
    ASSERT_TRUE(kiste->Locate(QStringLiteral("ID"), 1));
    TDataSet* content = dataset("qKisteB");
    // qKisteB is not opened by the test; it has to be active as a consequence of qKiste standing
    // on box 1.
    ASSERT_TRUE(content && content->Active());
    ASSERT_TRUE(content->Locate(QStringLiteral("BauteilKiste_ID"), 101));
    auto* grid = control<TDBGrid>("grdKisteBaut");
    ASSERT_NE(grid, nullptr);
    record();
    // RecNo() counts from 1 and the grid's rows from 0. The click lands on the row that is
    // current, the one with BauteilKiste_ID 101.
    menus()->grdMouseUp(*grid, Qt::RightButton, Qt::NoModifier, cellPos(grid, content->RecNo() - 1, 0));
    EXPECT_EQ(shown, "popPrint");
    QAction* item = menus()->Item("mnGotoBautKiste");
    ASSERT_TRUE(item->isVisible());
    // The right click alone has already stored the stock row, before an entry is triggered.
    EXPECT_EQ(menus()->GotoStockRowID, 101);
    item->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(active("pgMain"), "tabBauteil");
    // Ends on the stock page, where GotoBauteil() with a variant ends on tabBGehause. Variant 11
    // is the one that stock row 101 belongs to.
    EXPECT_EQ(active("pgBauteil"), "tabBKiste");
    EXPECT_EQ(current("qBVari"), 11);
    EXPECT_EQ(current("qBKiste"), 101);
    // the box contents order the row's part and variant
    QStringList orders;
    // The lambda answers to the handler name and reads both ids from the sender's properties, so
    // "1/11" stands for part 1 with variant 11.
    RegisterHandler(frm_, QStringLiteral("DoBestellen"), [&](QObject* s) {
        orders << QStringLiteral("%1/%2").arg(s->property("BauteilID").toLongLong()).arg(s->property("VariID").toLongLong());
    });
    // The jump left the window on the parts page, so the boxes page is shown, the row located and
    // the menu opened again before the order entry is used.
    showTab("pgMain", "tabKiste");
    ASSERT_TRUE(content->Locate(QStringLiteral("BauteilKiste_ID"), 101));
    menus()->grdMouseUp(*grid, Qt::RightButton, Qt::NoModifier, cellPos(grid, content->RecNo() - 1, 0));
    menus()->Item("mnPopBestellen")->trigger();
    EXPECT_EQ(orders, (QStringList{"1/11"}));
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
}


// Adds nothing to the fixture; TEST_F takes the suite's name from the class, so the menu tests get
// a suite of their own with the same helpers.
class GridMenuWindow : public NavigationWindow {};

TEST_F(GridMenuWindow, RightClickOnAPartsCellShowsTheMenu) {
    start();
    seed();
    showTab("pgMain", "tabBauteil");
    showTab("pgBauteil", "tabBBauteil");
    auto* grid = control<TDBGrid>("grdBauteil");
    ASSERT_NE(grid, nullptr);
    record();
    // a real release over a cell: the window's mouse-up reaches the menu
    QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::NoModifier, cellPos(grid, 0, 1));
    EXPECT_EQ(shown, "popPrint");
    // The whole list is compared, so an entry that is added, moved or disabled fails here too.
    EXPECT_EQ(visibleItems(menus()->popPrint()),
              (QStringList{"Drucken", "Aktualisieren", "Export CSV-Format", "Bestelle Bauteil",
                           "Kopiere SQL Befehl in Zwischenablage"}));
    // print and export get the grid's list
    QStringList routines;
    // r is captured by value, since the handlers run after the loop has ended. TagObject carries
    // the grid's dataset, whose object name is noted behind the routine.
    for (const char* r : {"spPrintClick", "mnExpCSVClick"})
        RegisterHandler(frm_, QLatin1String(r), [&routines, r](QObject* s) {
            routines << QLatin1String(r) + QLatin1Char(' ') + s->property("TagObject").value<QObject*>()->objectName();
        });
    menus()->Item("mnPopPrint")->trigger();
    menus()->Item("mnPopExportCsv")->trigger();
    EXPECT_EQ(routines, (QStringList{"spPrintClick qBauteil", "mnExpCSVClick qBauteil"}));
    // the parts list orders through its order button
    QStringList pressed;
    RegisterHandler(frm_, QStringLiteral("btnBestellBauteil1Click"), [&](QObject*) { pressed << "1"; });
    menus()->Item("mnPopBestellen")->trigger();
    EXPECT_EQ(pressed, (QStringList{"1"}));
    // a main-window list is refreshed by Ctrl+R through the character handling
    QStringList keys;
    RegisterHandler(frm_, QStringLiteral("FormUTF8KeyPress"), [&](QObject* s) { keys << s->property("UTF8Key").toString(); });
    menus()->Item("mnPopRefresh")->trigger();
    // Ctrl with a letter gives the letter's place in the alphabet as its character code; R is the
    // 18th.
    EXPECT_EQ(keys, (QStringList{QString(QChar(18))}));
    // The refresh entry carries no list here, as the request went out as a key press and not as a
    // dataset to reopen.
    EXPECT_FALSE(menus()->Item("mnPopRefresh")->property("TagObject").value<QObject*>());
}

TEST_F(GridMenuWindow, VariantSqlIsCopiedWithThePartsId) {
    start();
    seed();
    showTab("pgMain", "tabBauteil");
    // Makes part 1 the current one before the variants are shown; its ID is the value looked for
    // in the copied text.
    ASSERT_TRUE(dataset("qBauteil")->Locate(QStringLiteral("ID"), 1));
    showTab("pgBauteil", "tabBGehause");
    auto* grid = control<TDBGrid>("grdBVari");
    // The SQL text belongs to TZQuery and not to TDataSet. A dataset of another kind gives null
    // and stops at the ASSERT below.
    auto* vari = dynamic_cast<TZQuery*>(dataset("qBVari"));
    ASSERT_TRUE(grid && vari && vari->Active());
    // Secures the later check: if the query had no such parameter, its absence from the copied
    // text would prove nothing.
    ASSERT_TRUE(vari->SQL().Text().contains(":BauteilID"));
    record();
    menus()->grdMouseUp(*grid, Qt::RightButton, Qt::NoModifier, cellPos(grid, 0, 0));
    menus()->Item("mnPopSQLCopy")->trigger();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_FALSE(copied.contains(":BauteilID")) << copied.toStdString();
    // The parameter is replaced by the current part's ID as a quoted literal, so the copied
    // statement no longer needs the program to supply it.
    EXPECT_TRUE(copied.contains("= '1'")) << copied.toStdString();
}

TEST_F(GridMenuWindow, ColumnChooser) {
    start();
    seed();
    showTab("pgMain", "tabBauteil");
    showTab("pgBauteil", "tabBBauteil");
    auto* grid = control<TDBGrid>("grdBauteil");
    TDataSet* parts = dataset("qBauteil");
    ASSERT_TRUE(grid && parts);
    record();
    // a real right release over a title opens the chooser after the header is done
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::RightButton, Qt::NoModifier,
                      QPoint(grid->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, "popTbl");
    // Built from the dataset, so a new column in qBauteil needs no change here: the display labels
    // in field order, without IDGUID and IDGUIDT in either case, then an entry with the text "-"
    // and "Alle".
    const QStringList expected = [&] {
        QStringList out;
        for (const QString& n : parts->FieldNames())
            if (n.compare("IDGUID", Qt::CaseInsensitive) != 0 && n.compare("IDGUIDT", Qt::CaseInsensitive) != 0)
                out << parts->FieldByName(n)->DisplayLabel();
        return out << "-" << "Alle";
    }();
    auto texts = [&] {
        QStringList out;
        for (QAction* a : menus()->popTbl()->actions()) out << a->text();
        return out;
    };
    EXPECT_EQ(texts(), expected);
    menus()->grdMouseUp(*grid, Qt::RightButton, Qt::NoModifier, titlePos(grid, 0));
    EXPECT_EQ(texts(), expected);  // opened twice: no duplicates
    // unchecking a field hides its column
    TField* bez = parts->FieldByName("Bezeichnung");
    ASSERT_TRUE(bez->Visible());
    const int columns = grid->model()->columnCount();
    // The entries are found by tool tip, which holds the field name; their text is the display
    // label, which may differ from it.
    for (QAction* a : menus()->ChooserItems())
        if (a->toolTip() == "Bezeichnung") a->trigger();
    EXPECT_FALSE(bez->Visible());
    // The grid has a column for each visible field, so hiding one field takes away exactly one
    // column.
    EXPECT_EQ(grid->model()->columnCount(), columns - 1);
    // "Alle" shows it again and keeps ID hidden
    TField* id = parts->FieldByName("ID");
    // Hidden in code and not through the chooser, and the menu is then opened again, so that
    // "Alle" meets a hidden ID beside the hidden Bezeichnung.
    id->SetVisible(false);
    menus()->grdMouseUp(*grid, Qt::RightButton, Qt::NoModifier, titlePos(grid, 0));
    menus()->popTbl()->actions().last()->trigger();
    EXPECT_TRUE(bez->Visible());
    EXPECT_FALSE(id->Visible());
    // Ctrl+Shift and a left release over the third visible title hide exactly that field
    ASSERT_GE(grid->model()->columnCount(), 4);
    // Counts over all fields of the dataset, so a second field hidden by mistake shows up, not
    // just a wrong one.
    auto hiddenFields = [&] {
        int n = 0;
        for (int i = 0; i < parts->FieldCount(); ++i) n += parts->Fields(i)->Visible() ? 0 : 1;
        return n;
    };
    const int hiddenBefore = hiddenFields();
    // Index 2 counts only visible columns. The name is taken before the release, because
    // afterwards the same index belongs to the next field.
    TField* third = grid->Model().ColumnField(2);
    const QString thirdName = third->FieldName();
    menus()->grdMouseUp(*grid, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, titlePos(grid, 2));
    EXPECT_FALSE(parts->FieldByName(thirdName)->Visible());
    EXPECT_EQ(hiddenFields(), hiddenBefore + 1);
    // a plain left release and a right release with a modifier do nothing
    menus()->grdMouseUp(*grid, Qt::LeftButton, Qt::NoModifier, titlePos(grid, 0));
    // shown still holds popTbl from the chooser opened above, so it has to be emptied before the
    // test can tell that no menu came.
    shown.clear();
    menus()->grdMouseUp(*grid, Qt::RightButton, Qt::ShiftModifier, titlePos(grid, 0));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(hiddenFields(), hiddenBefore + 1);
}

TEST_F(GridMenuWindow, AnotherWindowsListIsRefreshedInPlace) {
    start();
    seed();
    QWidget other;
    // Declared after its parent, like the grid, so both are destroyed before other and are not
    // deleted a second time by it. The grid in turn goes before the data source it points to.
    TZQuery q(&other);
    q.SetName(QStringLiteral("qOther"));
    q.SetConnection(&DB());
    q.SQL().SetText(QStringLiteral("SELECT ID, Bezeichnung FROM kiste ORDER BY ID"));
    q.Open();
    TDataSource src;
    src.SetDataSet(&q);
    TDBGrid grid(&other);
    grid.setObjectName(QStringLiteral("grdOther"));
    grid.SetDataSource(&src);
    other.resize(400, 300);
    other.show();
    QCoreApplication::processEvents();
    record();
    menus()->grdMouseUp(grid, Qt::RightButton, Qt::NoModifier, cellPos(&grid, 0, 0));
    EXPECT_EQ(shown, "popPrint");
    // Written straight to the database behind the open query, which still holds only the seeded
    // box. The count becomes 2 only if the list is read again.
    exec("INSERT INTO kiste (ID, Bezeichnung) VALUES (2, 'Regal')");
    QStringList keys;
    // Listens for the key press that refreshes a list of the main window; a grid in another window
    // must not cause it, or the wrong list would be refreshed.
    RegisterHandler(frm_, QStringLiteral("FormUTF8KeyPress"), [&](QObject*) { keys << "key"; });
    menus()->Item("mnPopRefresh")->trigger();
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_TRUE(keys.isEmpty());
    // an empty grid of a closed list: no menu
    q.Close();
    shown.clear();
    // The closed list has no cell whose position could be asked for, so a fixed point inside the
    // viewport is used.
    menus()->grdMouseUp(grid, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(shown.isEmpty());
}

// Puts a page of known build on pgMain, so that the expected heights can be worked out from its
// own widgets. A test calls buildTestPage() after start() and seed(), then changes a widget and
// calls recalc(). Tests that only look at the window or at the program's own pages leave the page
// out.
class LayoutWindow : public NavigationWindow {
protected:
    // A test page of pgMain registered as a master row: top bar, a detail panel of labels and
    // edits in a grid, a second detail panel, the first edit, and the rest of the sheet.
    void buildTestPage() {
        sheet = new TTabSheet(frm_->pgMain, QStringLiteral("Test"));
        sheet->setObjectName(QStringLiteral("tabTest"));
        // The page is made at run time, so it has to be registered before showTab() and the master
        // row can find it by name.
        RegisterComponent(frm_, sheet);
        auto* sheetColumn = new QVBoxLayout(sheet);
        sheetColumn->setContentsMargins(2, 2, 2, 2);
        master = new QWidget(sheet);
        auto* col = new QVBoxLayout(master);
        col->setContentsMargins(0, 0, 0, 0);
        // Names the widget before registering it, since RegisterComponent() gets no name of its
        // own and can only take it from the widget.
        auto make = [this](QWidget* w, const char* name) {
            w->setObjectName(QLatin1String(name));
            RegisterComponent(frm_, w);
            return w;
        };
        make(master, "panTestMaster");
        top = make(new QWidget(master), "panTestTop");
        top->setFixedHeight(30);
        detail = make(new QWidget(master), "panTestDet");
        // Labels stand in column 0 and edits in column 1, so the wider of the two labels decides
        // where both edits begin.
        auto* grid = new QGridLayout(detail);
        label1 = static_cast<QLabel*>(make(new QLabel(QStringLiteral("Name"), detail), "lbTest1"));
        label2 = static_cast<QLabel*>(make(new QLabel(QStringLiteral("Bemerkung"), detail), "lbTest2"));
        edit1 = static_cast<QLineEdit*>(make(new QLineEdit(detail), "edTest1"));
        edit2 = static_cast<QLineEdit*>(make(new QLineEdit(detail), "edTest2"));
        grid->addWidget(label1, 0, 0);
        grid->addWidget(edit1, 0, 1);
        grid->addWidget(label2, 1, 0);
        grid->addWidget(edit2, 1, 1);
        detail2 = make(new QWidget(master), "panTestDet2");
        detail2->setFixedHeight(60);
        first = static_cast<QLineEdit*>(make(new QLineEdit(master), "edTestFirst"));
        col->addWidget(top);
        col->addWidget(detail);
        col->addWidget(detail2);
        col->addWidget(first);
        // Takes up spare height inside the master, so that the panels above keep to the height
        // they ask for.
        col->addStretch(1);
        sheetColumn->addWidget(master);
        sheetColumn->addWidget(new QWidget(sheet), 1);
        // The row refers to its widgets by object name, so these strings have to match the names
        // given above. The detail panels are a list, here with one entry, while the second detail
        // panel has a field of its own.
        RegisterMasterRow({"test", "panTestMaster", "panTestTop", {"panTestDet"}, "panTestDet2", "edTestFirst"});
        // The page is shown last and the events are processed, so its widgets are visible and laid
        // out when a test measures them.
        showTab("pgMain", "tabTest");
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        // The registration names no window, so the row would outlast this test and be met by the
        // next one. This runs as well for tests that never built the page.
        UnregisterMasterRow("panTestMaster");
        NavigationWindow::TearDown();
    }
    void recalc() {
        // Goes through the handler the window has registered under this name, with no sender, and
        // then lets the layouts apply the new minimums. A failed ASSERT leaves only this function.
        ASSERT_TRUE(CallHandler(frm_, QStringLiteral("FormNeuberechnung"), nullptr));
        QCoreApplication::processEvents();
    }
    // The panels as tall as they ask to be.
    int expectedMin(bool withSecond) {
        // The detail panel counts with its size hint and the others with their present height: 30
        // for the top bar, the hint, 60 for the second panel if asked for, and the first edit. The
        // spacing of the layout is not part of the sum.
        return top->height() + detail->sizeHint().height() + (withSecond ? detail2->height() : 0) + first->height();
    }
    TTabSheet* sheet = nullptr;
    QWidget *master = nullptr, *top = nullptr, *detail = nullptr, *detail2 = nullptr;
    QLabel *label1 = nullptr, *label2 = nullptr;
    QLineEdit *edit1 = nullptr, *edit2 = nullptr, *first = nullptr;
};

TEST_F(LayoutWindow, MasterMinimumFollowsTheDetailPanels) {
    start();
    seed();
    buildTestPage();
    recalc();
    EXPECT_EQ(master->minimumHeight(), expectedMin(true));
    // hiding the second detail panel lowers the minimum by its height
    const int withSecond = master->minimumHeight();
    detail2->hide();
    QCoreApplication::processEvents();
    recalc();
    // 60 is the fixed height detail2 got in buildTestPage(). The next check compares with a sum
    // built anew from the widgets, in case both minimums were off by the same amount.
    EXPECT_EQ(master->minimumHeight(), withSecond - 60);
    EXPECT_EQ(master->minimumHeight(), expectedMin(false));
    // the detail panel hugs its controls
    EXPECT_EQ(detail->sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
    // buildTestPage() leaves this margin at the style's default, so the 2 comes from the
    // recalculation.
    EXPECT_EQ(detail->layout()->contentsMargins().bottom(), 2);
}

TEST_F(LayoutWindow, ALongerLabelMovesItsEditColumn) {
    start();
    seed();
    buildTestPage();
    recalc();
    const int before = edit1->x();
    // The edits start behind the wider label, so the expected shift is the new hint less this
    // width, and not less the old width of label2.
    const int widest = std::max(label1->sizeHint().width(), label2->sizeHint().width());
    QString longer = label2->text();
    // Adds letters until the text is at least 40 pixels wider, measured in the label's own font,
    // so the test does not depend on the font in use. The limit stays fixed, because label2 still
    // has its old text.
    while (QFontMetrics(label2->font()).horizontalAdvance(longer) < QFontMetrics(label2->font()).horizontalAdvance(label2->text()) + 40)
        longer += QLatin1Char('x');
    label2->setText(longer);
    QCoreApplication::processEvents();
    recalc();
    EXPECT_EQ(edit1->x() - before, label2->sizeHint().width() - widest);
    EXPECT_EQ(edit2->x(), edit1->x());
    // At least 8 pixels must stay free between the end of the longer label and its edit.
    EXPECT_GE(edit1->x(), label2->x() + label2->sizeHint().width() + 8);
}

TEST_F(LayoutWindow, AnOverTallMasterIsCappedAtItsSheet) {
    start();
    seed();
    buildTestPage();
    // the master's own minimum is what its children push the window with
    master->setMinimumHeight(1);
    // Far more than the 700 pixels seed() gives the window, so the panels' sum is certain to
    // exceed what the sheet has.
    detail2->setFixedHeight(2000);
    QCoreApplication::processEvents();
    // Read after the panel has grown but before the recalculation, so a window pushed taller by a
    // new minimum is noticed below.
    const int windowHeight = frm_->height();
    recalc();
    // capped so that the sheet, with what it holds beside the master, asks for 16 px less
    // than it has
    EXPECT_LT(master->minimumHeight(), sheet->height() - 16);
    // A sheet 600 pixels high, for example, has to ask for 584. The master's own minimum is lower
    // still, as the sheet's margins and the widget below it need their share.
    EXPECT_EQ(sheet->minimumSizeHint().height(), sheet->height() - 16);
    QCoreApplication::processEvents();
    EXPECT_EQ(frm_->height(), windowHeight);
    EXPECT_LE(frm_->minimumSizeHint().height(), windowHeight);
}

TEST_F(LayoutWindow, NothingChangesWhileMinimised) {
    start();
    seed();
    buildTestPage();
    // 1 serves as a mark: a recalculation that did its work would replace it with the panels' sum.
    master->setMinimumHeight(1);
    frm_->setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    recalc();
    EXPECT_EQ(master->minimumHeight(), 1);
    frm_->setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    recalc();
    // The same call works again once the window is restored, so the minimised state only suspends
    // the recalculation.
    EXPECT_EQ(master->minimumHeight(), expectedMin(true));
}

// The recalculation runs on every page switch: once the project page was shown, a hundred
// switches over all pages leave the window and every page's minimum as they were.
TEST_F(LayoutWindow, PageSwitchesChangeNoHeight) {
    start();
    seed();
    auto* pg = control<TPageControl>("pgMain");
    ASSERT_NE(pg, nullptr);
    showTab("pgMain", "tabProjekt");
    // Several rounds, because work posted by a page switch may itself post more.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    // One text with the window's height and the minimum of every registered master found in it, so
    // a failure shows which page moved. Rows whose master is not in this window are passed over.
    auto heights = [&] {
        QStringList out{QStringLiteral("window %1").arg(frm_->height())};
        for (const TMasterRow& row : MasterRows())
            if (auto* m = FindComponentAs<QWidget>(frm_, row.master))
                out << row.master + QStringLiteral(" %1").arg(m->minimumHeight());
        return out.join(QLatin1Char(' ')).toStdString();
    };
    // one round for the pages to settle, then nothing may move
    for (int i = 0; i < pg->count(); ++i) {
        pg->setCurrentIndex(i);
        QCoreApplication::processEvents();
    }
    const std::string before = heights();
    for (int n = 0; n < 100; ++n) {
        // Goes round the pages in order: with 8 pages, say, n = 9 shows page 1 again.
        pg->setCurrentIndex(n % pg->count());
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(heights(), before);
}

TEST_F(LayoutWindow, NormalBoundsAndLastWindowState) {
    start();
    seed();
    frm_->setGeometry(60, 50, 900, 640);
    QCoreApplication::processEvents();
    // Noted while the window is in its normal state; the bounds saved while it is maximised or
    // minimised are compared with this value.
    const TBounds normal = FormBounds(frm_);
    EXPECT_EQ(frm_->TableState.SavedBounds, normal);
    frm_->showMaximized();
    QCoreApplication::processEvents();
    EXPECT_EQ(frm_->TableState.SavedWindowState, wsMaximized);
    EXPECT_EQ(frm_->TableState.SavedBounds, normal);
    frm_->showMinimized();
    QCoreApplication::processEvents();
    // Minimised is not recorded as a state of its own: the one before it stays, so a window closed
    // from the task bar would come back maximised.
    EXPECT_EQ(frm_->TableState.SavedWindowState, wsMaximized);
    frm_->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(frm_->TableState.SavedWindowState, wsNormal);
    // Compared with the bounds of this moment, which need not be those set at the beginning.
    EXPECT_EQ(frm_->TableState.SavedBounds, FormBounds(frm_));
}

// At the largest form scale the detail panel's labels and edits keep their whole text.
TEST_F(LayoutWindow, NothingClippedAtTheLargestScale) {
    // Has to be in the ini before start(), as the window is built with the scale it finds there.
    writeIni("[Programm]\nScaleFormular=150\n");
    // The scale is set by a free function and would stay for the next test. The destructor puts it
    // back also when an ASSERT ends this one early.
    struct ScaleBack {
        ~ScaleBack() { SetScaleFormular(100); }
    } scaleBack;
    start();
    seed();
    buildTestPage();
    label2->setText(QStringLiteral("Bemerkung zur Lieferung"));
    QCoreApplication::processEvents();
    recalc();
    ASSERT_EQ(ScaleFormular(), 150);
    // Makes sure that the form's font really grew beyond the application's; at normal size the
    // checks below would prove nothing about the large scale.
    EXPECT_GT(QFontMetrics(label1->font()).height(), QFontMetrics(QApplication::font()).height());
    for (QLabel* l : {label1, label2}) {
        EXPECT_GE(l->width(), QFontMetrics(l->font()).horizontalAdvance(l->text())) << l->objectName().toStdString();
        EXPECT_GE(l->height(), QFontMetrics(l->font()).height()) << l->objectName().toStdString();
    }
    for (QLineEdit* e : {edit1, edit2}) {
        EXPECT_GE(e->height(), e->minimumSizeHint().height()) << e->objectName().toStdString();
        // label2 has the longer text, so both edits, which share a column, have to start behind it
        // with 8 pixels to spare.
        EXPECT_GE(e->x(), label2->x() + QFontMetrics(label2->font()).horizontalAdvance(label2->text()) + 8);
    }
    EXPECT_GE(master->height(), master->minimumHeight());

    // the detail panels of the parts page's sub-pages: every label and edit whole and inside
    // its panel; the sheet's top panel at its top holds its New button, no empty band above it
    struct SubPage {
        const char* tab;
        const char* detail;
        const char* top;
        const char* newButton;
    };
    const SubPage panels[] = {{"tabBBauteil", "panBauteilDet", "panTopBauteil", "spBNew"},
                              {"tabBGehause", "panBLDet", "panTopBLager", "spBNew1"},
                              {"tabBKiste", "Panel68", "panTopBKiste", "spBKNew"},
                              {"tabBLief", "Panel8", "panTopBLief", "spBNew2"}};
    showTab("pgMain", "tabBauteil");
    ASSERT_TRUE(dataset("qBauteil")->Locate(QStringLiteral("ID"), 1));  // a part with variants and stock
    QCoreApplication::processEvents();
    // The names bind by position, so name is the member detail, topName is top and newName is
    // newButton. A member added to SubPage has to be added here as well.
    for (const auto& [tab, name, topName, newName] : panels) {
        showTab("pgBauteil", tab);
        QCoreApplication::processEvents();
        // The checks read real geometry and visibility, so each sub-page is first shown, settled
        // and recalculated.
        recalc();
        // Hides the fixture's member of the same name; inside the loop, top is the panel of the
        // sub-page.
        auto* top = control<QWidget>(topName);
        auto* newButton = control<QWidget>(newName);
        ASSERT_TRUE(top && newButton && top->isVisible()) << topName;
        EXPECT_EQ(top->parentWidget(), control<QWidget>(tab)) << topName;
        EXPECT_EQ(newButton->parentWidget(), top) << newName;
        EXPECT_LE(top->y(), 4) << topName;
        // Leaves 8 pixels beyond the button, so a second row of controls or an empty band inside
        // the panel would fail.
        EXPECT_LE(top->height(), newButton->height() + 8) << topName;
        auto* panel = control<QWidget>(name);
        ASSERT_TRUE(panel && panel->isVisible()) << name;
        int checked = 0;
        // Only direct children, because geometry() is relative to the parent and can be compared
        // with panel->rect() for these alone.
        for (QWidget* w : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!w->isVisible() || !(qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)))
                continue;
            const std::string what = std::string(name) + " " + w->objectName().toStdString();
            EXPECT_TRUE(panel->rect().contains(w->geometry())) << what;
            // A label must have room for its whole text on one line; edits and combo boxes are
            // held to their minimum size hint instead, as their text may scroll.
            if (auto* l = qobject_cast<QLabel*>(w)) {
                EXPECT_GE(l->width(), QFontMetrics(l->font()).horizontalAdvance(l->text())) << what;
                EXPECT_GE(l->height(), QFontMetrics(l->font()).height()) << what;
            } else {
                EXPECT_GE(w->height(), w->minimumSizeHint().height()) << what;
                EXPECT_GE(w->width(), w->minimumSizeHint().width()) << what;
            }
            ++checked;
        }
        // Without the count, a panel in which the loop found nothing to check would pass
        // unnoticed.
        EXPECT_GE(checked, 2) << name;
    }
}

// What the chooser hides and the maximised window are still so after a restart.
TEST_F(GridMenuWindow, HiddenColumnAndMaximisedWindowOutliveARestart) {
    start();
    seed();
    showTab("pgMain", "tabBauteil");
    showTab("pgBauteil", "tabBBauteil");
    auto* grid = control<TDBGrid>("grdBauteil");
    ASSERT_NE(grid, nullptr);
    record();
    // Opening the chooser fills ChooserItems(), so this has to come before the loop that looks for
    // the entry.
    menus()->grdMouseUp(*grid, Qt::RightButton, Qt::NoModifier, titlePos(grid, 0));
    for (QAction* a : menus()->ChooserItems())
        if (a->toolTip() == "Bezeichnung") a->trigger();
    ASSERT_FALSE(dataset("qBauteil")->FieldByName("Bezeichnung")->Visible());
    frm_->setGeometry(40, 30, 880, 600);
    QCoreApplication::processEvents();
    // The normal bounds are taken before maximising; these, and not the maximised size, are what
    // the restart has to bring back.
    const TBounds normal = FormBounds(frm_);
    frm_->showMaximized();
    QCoreApplication::processEvents();
    // Ends the first run while the window is still maximised. Widgets and datasets of that run
    // must not be used afterwards, so the dataset is looked up again below.
    stop();

    // No seed() this time: the hidden column and the window state can only come from what the
    // first run stored.
    start();
    EXPECT_FALSE(dataset("qBauteil")->FieldByName("Bezeichnung")->Visible());
    EXPECT_EQ(frm_->TableState.SavedWindowState, wsMaximized);
    EXPECT_EQ(frm_->TableState.SavedBounds, normal);
}
