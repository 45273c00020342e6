/*
 * Sends wheel, key, mouse and header actions to a grid on an in-memory dataset and checks what
 * reaches the dataset: cursor, sort order, field order and display widths. Other tests ask the
 * delegate for the colours and texts it would paint. The log hook, the colour resolver and the
 * mouse-up handler are set through free functions, not on one grid, so a test that sets one clears
 * it again before it ends.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <memory>

#include "foundation/uErrMessages.h"
#include "ui/forms/dbgrid.h"

using namespace vorak;

namespace {

// A parts list of n rows: ID, Bezeichnung "Teil 001".., Menge, a hidden Info.
struct PartsFixture {
    // The order matters on destruction: the grid goes first, then the source, then the dataset
    // they both use.
    TMemDataset ds;
    TDataSource src;
    std::unique_ptr<TDBGrid> grid;

    explicit PartsFixture(int rows, bool withId = true) {
        ds.setObjectName(QStringLiteral("qBauteil"));
        if (withId) ds.AddField(QStringLiteral("ID"), TFieldKind::Integer);
        ds.AddField(QStringLiteral("Bezeichnung"), TFieldKind::String, 40);
        ds.AddField(QStringLiteral("Menge"), TFieldKind::Integer);
        ds.AddField(QStringLiteral("Info"), TFieldKind::String, 20);
        ds.Open();
        for (int i = 1; i <= rows; ++i) {
            ds.Append();
            if (withId) ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(i);
            // The number is padded to three digits so that sorting by text equals sorting by
            // number: "Teil 042" comes before "Teil 100".
            ds.FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QStringLiteral("Teil %1").arg(i, 3, 10, QChar(u'0')));
            // Runs from 0 to 6 and repeats, so sorting by Menge alone would leave ties.
            ds.FieldByName(QStringLiteral("Menge"))->SetAsInteger(i % 7);
            ds.Post();
        }
        ds.First();
        src.SetDataSet(&ds);
        grid = std::make_unique<TDBGrid>();
        grid->setObjectName(QStringLiteral("grdBauteil"));
        grid->SetDataSource(&src);
        grid->resize(500, 400);
        grid->show();
        // Lets the grid finish its layout before a test reads row counts or column widths.
        QApplication::processEvents();
    }
    // Looks the column up on each call, because hiding or moving fields shifts the numbers.
    int col(const char* field) const { return grid->Model().ColumnOf(ds.FieldByName(QString::fromLatin1(field))); }
};

// A delta of 120 is one wheel notch, and a negative one turns downwards. The event is delivered
// directly, so the grid has handled it on return.
void sendWheel(QWidget* w, int delta, Qt::KeyboardModifiers mods) {
    const QPointF pos(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent ev(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &ev);
}

}  // namespace

// With Ctrl a notch moves by a full page of records while the current row keeps its place on the
// screen. With 15 visible rows, record 5 in row 5 would become record 20, still in row 5.
TEST(GridExtWidget, CtrlWheelPagesOnTheSameScreenRow) {
    PartsFixture f(100);
    TDBGrid& g = *f.grid;
    const int v = g.VisibleRowCount();
    ASSERT_GT(v, 3);
    for (int i = 0; i < 4; ++i) f.ds.Next();
    ASSERT_EQ(g.Row(), 5);
    sendWheel(g.viewport(), -120, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(f.ds.RecNo(), 5 + v);
    EXPECT_EQ(g.Row(), 5);

    // Without Ctrl a notch moves one record. Half notches are added up, so the second -60
    // completes the step.
    sendWheel(g.viewport(), -120, Qt::NoModifier);
    EXPECT_EQ(f.ds.RecNo(), 6 + v);
    sendWheel(g.viewport(), -60, Qt::NoModifier);  // half a notch: nothing yet
    EXPECT_EQ(f.ds.RecNo(), 6 + v);
    sendWheel(g.viewport(), -60, Qt::NoModifier);
    EXPECT_EQ(f.ds.RecNo(), 7 + v);

    f.ds.Last();
    QApplication::processEvents();
    sendWheel(g.viewport(), -120, Qt::ControlModifier);
    // At the last record paging down stays at 100, and paging up from there goes back one whole
    // page.
    EXPECT_EQ(f.ds.RecNo(), 100);
    sendWheel(g.viewport(), 120, Qt::ControlModifier);
    EXPECT_EQ(f.ds.RecNo(), 100 - v);

    bool hooked = false;
    // A handler that returns true has dealt with the wheel, so the record does not move.
    g.OnMouseWheelUp = [&](Qt::KeyboardModifiers) { return hooked = true; };
    sendWheel(g.viewport(), 120, Qt::NoModifier);
    EXPECT_TRUE(hooked);
    EXPECT_EQ(f.ds.RecNo(), 100 - v);
}

// The first click on a title sorts ascending and the second descending. The clicked field goes to
// the front, earlier sort fields stay behind it and ID comes last to settle ties. The cursor stays
// on its record, here ID 42, although its position in the list changes.
TEST(GridExtWidget, TitleClicksCycleTheSortAndKeepTheCursor) {
    PartsFixture f(100);
    const int bez = f.col("Bezeichnung");
    f.ds.Locate(QStringLiteral("ID"), 42);
    f.grid->grdTitleClick(bez);
    EXPECT_EQ(f.ds.SortedFields(), QStringLiteral("Bezeichnung;ID"));
    EXPECT_EQ(f.ds.SortType(), 0);
    f.grid->grdTitleClick(bez);
    EXPECT_EQ(f.ds.SortType(), 1);
    EXPECT_EQ(f.ds.FieldByName(QStringLiteral("ID"))->AsInteger(), 42);
    f.ds.First();
    EXPECT_EQ(f.ds.FieldByName(QStringLiteral("Bezeichnung"))->AsString(), QStringLiteral("Teil 100"));
    f.grid->grdTitleClick(f.col("Menge"));
    EXPECT_EQ(f.ds.SortedFields(), QStringLiteral("Menge;Bezeichnung;ID"));
    EXPECT_FALSE(f.grid->horizontalHeader()->isSortIndicatorShown());
}

// A title click has to post the pending edit before it can sort. When BeforePost refuses, the sort
// is given up, the record stays in Edit and the refusal is logged.
TEST(GridExtWidget, RefusedPostKeepsTheOrderAndLogs) {
    PartsFixture f(3);
    QStringList log;
    SetLogHook([&](const QString& msg, int, TColor) { log << msg; });
    f.ds.BeforePost = [](TDataSet&) { throw SilentAbort(); };
    f.ds.Edit();
    f.ds.FieldByName(QStringLiteral("Menge"))->SetAsInteger(9);
    f.grid->grdTitleClick(f.col("Bezeichnung"));
    SetLogHook({});
    EXPECT_EQ(f.ds.SortedFields(), QString());
    EXPECT_EQ(f.ds.State(), TDataSetState::Edit);
    // The text contains the dataset's object name from the fixture and the clicked field, so
    // renaming either one breaks this check.
    EXPECT_TRUE(log.contains(QStringLiteral("E: Cannot post grdTitleClick_qBauteil.qBauteilBezeichnung")))
        << log.join(u'|').toStdString();
}

TEST(GridExtWidget, ColumnMoveWritesFieldOrderAcrossAHiddenField) {
    PartsFixture f(3);
    f.ds.FieldByName(QStringLiteral("ID"))->SetVisible(false);
    // The source is set again after the field is hidden; the model then has three columns for four
    // fields, so column numbers and field indexes differ.
    f.grid->SetDataSource(&f.src);
    ASSERT_EQ(f.grid->Model().columnCount(), 3);
    // Visible columns: Bezeichnung, Menge, Info. Drag the third to the front.
    f.grid->horizontalHeader()->moveSection(2, 0);
    QApplication::processEvents();
    EXPECT_EQ(f.ds.FieldByName(QStringLiteral("Info"))->Index(), 0);
    EXPECT_EQ(f.ds.FieldByName(QStringLiteral("Bezeichnung"))->Index(), 1);
    EXPECT_EQ(f.grid->Model().ColumnField(0), f.ds.FieldByName(QStringLiteral("Info")));
    // The new order lives in the fields, and the header is back in its natural order. If it kept
    // its own move as well, the columns would be shifted twice.
    EXPECT_EQ(f.grid->horizontalHeader()->logicalIndex(0), 0);
}

// Widths go from the field to the column when they are applied and back only when the user drags.
// Writing back while applying could let rounding change the stored value.
TEST(GridExtWidget, UserResizeWritesDisplayWidthButApplyingWidthsDoesNot) {
    PartsFixture f(3);
    TField* bez = f.ds.FieldByName(QStringLiteral("Bezeichnung"));
    const int before = bez->DisplayWidth();
    f.grid->ApplyColumnWidths();
    EXPECT_EQ(bez->DisplayWidth(), before);
    const int cw = f.grid->CharW();
    ASSERT_GT(cw, 0);
    // The width in pixels is divided by the character width, so 30 characters' worth gives a
    // DisplayWidth of 30.
    f.grid->horizontalHeader()->resizeSection(f.col("Bezeichnung"), 30 * cw);
    EXPECT_EQ(bez->DisplayWidth(), 30);
}

// The first Ctrl+Del goes through and leaves two records. The same key with NoDelete set, and
// Insert with inserting disabled, must leave both count and state alone.
TEST(GridExtWidget, CtrlDelRespectsNoDeleteAndInsertNeverAppends) {
    PartsFixture f(3);
    f.grid->setFocus();
    QTest::keyClick(f.grid.get(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(f.ds.RecordCount(), 2);
    f.grid->SetNoDelete(true);
    QTest::keyClick(f.grid.get(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(f.ds.RecordCount(), 2);
    f.grid->SetDisableInsert(true);
    QTest::keyClick(f.grid.get(), Qt::Key_Insert);
    EXPECT_EQ(f.ds.State(), TDataSetState::Browse);
    EXPECT_EQ(f.ds.RecordCount(), 2);
}

TEST(GridExtWidget, CellColoursFollowTheCurrentCell) {
    // Gives fixed system colours, white for the window and grey for the others, so the painting
    // does not depend on the desktop's theme.
    SetSystemColorResolver([](TColor c) { return c == clWindow ? clWhite : TColor{0xC0C0C0}; });
    PartsFixture f(5);
    f.ds.FieldByName(QStringLiteral("ID"))->SetReadOnly(true);
    f.grid->SetRowHighlight(true);
    // Makes Menge in the second row the current cell. The checks then cover that cell, a read-only
    // cell in the same row, a read-only cell in another row and an ordinary one there.
    f.grid->setCurrentIndex(f.grid->Model().index(1, f.col("Menge")));
    auto* delegate = static_cast<TDBGridDelegate*>(f.grid->itemDelegate());
    const auto colors = [&](int row, const char* field) {
        return delegate->CellColorsFor(f.grid->Model().index(row, f.col(field)), false);
    };
    // In-memory dataset: navy with window text on the current cell.
    EXPECT_EQ(colors(1, "Menge").brush, clNavy);
    EXPECT_EQ(colors(1, "Menge").font, clWindow);
    EXPECT_EQ(colors(1, "ID").brush, TColor{0xE1E1E1});
    EXPECT_EQ(colors(2, "ID").brush, TColor{0xF0F0F0});
    EXPECT_EQ(colors(2, "Bezeichnung").brush, clWindow);
    // Paints the whole grid once to run the drawing code; the picture itself is not compared.
    QImage shot(f.grid->size(), QImage::Format_ARGB32);
    f.grid->render(&shot);
    SetSystemColorResolver({});
}

TEST(GridExtWidget, DescriptionAndRemarkMemosShowInOneLineWithoutTheirOwnHandler) {
    TMemDataset ds;
    ds.AddField(QStringLiteral("Bemerkung"), TFieldKind::Memo);
    ds.AddField(QStringLiteral("beschreibung"), TFieldKind::Memo);
    ds.AddField(QStringLiteral("Info"), TFieldKind::Memo);
    ds.Open();
    ds.Append();
    for (const char* n : {"Bemerkung", "beschreibung", "Info"})
        ds.FieldByName(QLatin1String(n))->SetAsString(QStringLiteral("Zeile 1\nZeile 2"));
    ds.Post();
    // A field with its own text handler is exempt from the one-line rule, so "eigen" must arrive
    // unchanged.
    ds.FieldByName(QStringLiteral("beschreibung"))->OnGetText = [](TField&, QString& text, bool) { text = "eigen"; };
    TDataSource src;
    src.SetDataSet(&ds);
    TDBGrid grid;
    grid.SetDataSource(&src);
    auto* delegate = static_cast<TDBGridDelegate*>(grid.itemDelegate());
    const auto text = [&](const char* n) {
        return delegate->CellText(grid.Model().index(0, grid.Model().ColumnOf(ds.FieldByName(QLatin1String(n)))));
    };
    EXPECT_EQ(text("Bemerkung"), QStringLiteral("Zeile 1¶Zeile 2"));
    EXPECT_EQ(text("beschreibung"), QStringLiteral("eigen"));    // its own handler draws it
    EXPECT_EQ(text("Info"), QStringLiteral("Zeile 1\nZeile 2"));  // not a description column
    grid.SetDrawMode(TGridDrawMode::Sort);                        // the sort handler has no memo rule
    EXPECT_EQ(text("Bemerkung"), QStringLiteral("Zeile 1\nZeile 2"));
}

TEST(GridExtWidget, MouseReleaseGoesToTheSharedHandlerUnlessTheGridHasItsOwn) {
    PartsFixture f(5);
    QStringList calls;
    SetGridMouseUpHandler([&](TDBGrid& g, Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) {
        calls << g.objectName() + (b == Qt::RightButton ? QStringLiteral(" right") : QStringLiteral(" left"));
    });
    QTest::mouseClick(f.grid->viewport(), Qt::RightButton, {}, QPoint(20, 10));
    EXPECT_EQ(calls, QStringList{QStringLiteral("grdBauteil right")});
    f.grid->OnMouseUp = [&](TDBGrid&, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { calls << QStringLiteral("own"); };
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    // Two calls in all show that the grid's own handler replaces the shared one; had both run,
    // there would be three.
    EXPECT_EQ(calls.size(), 2);
    EXPECT_EQ(calls.last(), QStringLiteral("own"));
    // The shared handler refers to the local list, so it must not outlive this test.
    SetGridMouseUpHandler({});
}

// Menge is three times as wide as the view and only its first 80 pixels or so are visible. A title
// centred over the full width would lie outside the view, so the test looks for dark pixels in the
// visible piece.
TEST(GridExtWidget, TitleOfAColumnCutAtTheRightEdgeStaysInView) {
    PartsFixture f(3);
    TDBGrid& g = *f.grid;
    QHeaderView* h = g.horizontalHeader();
    const int width = h->viewport()->width();
    ASSERT_GT(width, 300);
    // dark pixels of title text in a band of the header (the section borders are lighter)
    auto inkIn = [h](int from, int to) {
        const QImage img = h->viewport()->grab().toImage();
        int ink = 0;
        for (int x = std::max(from, 0); x < std::min(to, img.width()); ++x)
            for (int y = 2; y < img.height() - 2; ++y)
                if (qGray(img.pixel(x, y)) < 80) ++ink;
        return ink;
    };
    struct Case {
        const char* what;
        int before, scroll;  // where "Menge" begins in the columns, columns scrolled out
    };
    const Case cases[] = {
        {"wide column 80 px before the right edge", width - 80, 0},
        {"the same after the first column is scrolled out", width - 80 + 40, 1},
    };
    for (const Case& c : cases) {
        // Scrolls back first, so that each case sets its widths from the same starting point.
        g.horizontalScrollBar()->setValue(0);
        g.setColumnWidth(f.col("ID"), 40);
        // ID takes 40 pixels, so this width makes Menge begin at c.before. With a view of 480 the
        // first case begins at 400; the second begins at 440, and scrolling out the 40 pixels of
        // ID brings it to 400 again.
        g.setColumnWidth(f.col("Bezeichnung"), c.before - 40);
        g.setColumnWidth(f.col("Menge"), 3 * width);
        QApplication::processEvents();
        g.horizontalScrollBar()->setValue(c.scroll);
        QApplication::processEvents();
        const int left = h->sectionViewportPosition(f.col("Menge"));
        const int shown = h->viewport()->width();
        // Checks the setup itself: if Menge did not begin near the right edge, the search for ink
        // would prove nothing.
        ASSERT_TRUE(left > shown - 120 && left < shown - 40) << c.what << " " << left << " of " << shown;
        EXPECT_GT(inkIn(left + 2, shown - 2), 0) << c.what;
    }
}
