// The log page on the real main window: lines painted by their kind, the pause box against
// the day log, copying a line or all of them, clearing, the status bar and the trace button.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTest>

#include "foundation/logmsg.h"
#include "mainwindow_fixture.h"

namespace vorak::test {

// Sends lines through the main window's log and checks how the log page shows, pauses, copies and
// clears them. A test calls start(), brings the page to front with openLog() and writes with
// log(), which also lets pending events run so that the list is up to date when it is read.
// rowOf() then finds a line by its ending, and painted() reads the colour really drawn for it.
// Settings such as the day log or the debug mode are written to the ini file before start().
class LogPageWindow : public MainWindowTest {
protected:
    void openLog() {
        showTab("pgMain", "tabExtras");
        showTab("pgExtra", "tabExtraLog");
    }
    QListWidget* list() { return frm_->lstDebug; }
    // Lines go through the window's log as every part of the program writes them.
    void log(const QString& text, int colour = 0) {
        frm_->LogMsg(text, 0, colour);
        QCoreApplication::processEvents();
    }
    // The search runs from the bottom, so of several equal messages the newest is found. Only the
    // end is compared, which lets a row carry other text ahead of the message; -1 means no such
    // line.
    int rowOf(const QString& message) {
        for (int i = list()->count() - 1; i >= 0; --i)
            if (list()->item(i)->text().endsWith(message)) return i;
        return -1;
    }
    // The colour painted at the right end of a row (past its text).
    QColor painted(int row) {
        // Only what lies inside the viewport is grabbed, so the row is scrolled into view first.
        // Its rectangle is taken after that, as it is relative to the viewport and moves with
        // scrolling.
        list()->scrollToItem(list()->item(row));
        const QImage img = list()->viewport()->grab().toImage();
        const QRect r = list()->visualItemRect(list()->item(row));
        // The sample lies 3 pixels inside the right edge but no further out than 900: a 700 pixel
        // picture is read at 697, a 1200 pixel one at 900.
        return img.pixelColor(std::min(img.width() - 3, 900), r.center().y());
    }
};

TEST_F(LogPageWindow, LinesArePaintedByTheirKind) {
    ASSERT_NO_FATAL_FAILURE(start());
    openLog();
    frm_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frm_));
    struct Case {
        const char* message;
        // With 0 the line's kind decides the colour, and another value overrides it. Both
        // overriding values have equal red and blue parts, so the cases do not depend on the byte
        // order.
        int colour;
        QColor painted;
    } const cases[] = {
        {"E: kaputt", 0, QColor(255, 192, 192)},
        {"En: weiter", 0, QColor(255, 192, 192)},
        {"F: TfrmMain.Spur", 0, QColor(240, 240, 255)},
        {"W: Achtung", 0, QColor()},  // the list's own background
        {"W: gefärbt", 0x00FF00, QColor(0, 255, 0)},
        {"E: eigene Farbe", 0xA0FFA0, QColor(160, 255, 160)},
    };
    const QColor base = list()->viewport()->palette().color(QPalette::Base);
    for (const Case& c : cases) log(QString::fromUtf8(c.message), c.colour);
    // A current or selected row would be drawn with its highlight instead of the colour under
    // test.
    list()->setCurrentRow(-1);
    list()->clearSelection();
    for (const Case& c : cases) {
        const int row = rowOf(QString::fromUtf8(c.message));
        ASSERT_GE(row, 0) << c.message;
        // An invalid QColor in the table stands for the list's background, taken from the palette
        // because it depends on the style.
        EXPECT_EQ(painted(row), c.painted.isValid() ? c.painted : base) << c.message;
    }
}

TEST_F(LogPageWindow, PauseStopsTheListNotTheDayLog) {
    writeIni("[Programm]\nLogInFile=1\n");
    ASSERT_NO_FATAL_FAILURE(start());
    openLog();
    auto* pause = control<QCheckBox>("chkDebugPause");
    EXPECT_EQ(pause->text(), QStringLiteral("&Pause Log"));
    click("chkDebugPause");
    ASSERT_TRUE(pause->isChecked());
    // Counted after the pause is switched on, so lines caused by opening the page or by the click
    // do not matter.
    const int before = list()->count();
    log(QStringLiteral("W: während der Pause"));
    EXPECT_EQ(list()->count(), before);
    QFile f(TMainLog::DayFileName(QDateTime::currentDateTime()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("W: während der Pause")));
    click("chkDebugPause");
    log(QStringLiteral("W: danach"));
    // Exactly one more line: what was logged during the pause is not added to the list afterwards.
    EXPECT_EQ(list()->count(), before + 1);
}

// A line the user clicks stops the list from following: new lines are added below it while
// it stays selected; clicking the last line lets the list follow again.
TEST_F(LogPageWindow, SelectedEarlierLineHoldsTheList) {
    ASSERT_NO_FATAL_FAILURE(start());
    frm_->show();
    openLog();
    for (const char* l : {"W: eins", "W: zwei", "W: drei"}) log(QString::fromUtf8(l));
    // The starting point of the test: with no earlier line chosen, the current row follows the
    // newest line.
    ASSERT_EQ(list()->currentRow(), list()->count() - 1);
    // Item views receive mouse events on their viewport, and the row's rectangle uses the same
    // coordinates, so the click is sent there.
    auto clickRow = [this](int row) {
        list()->scrollToItem(list()->item(row));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(row)).center());
        QCoreApplication::processEvents();
    };
    const int earlier = rowOf(QStringLiteral("W: zwei"));
    clickRow(earlier);
    ASSERT_EQ(list()->currentRow(), earlier);
    log(QStringLiteral("W: vier"));
    log(QStringLiteral("W: fünf"));
    EXPECT_EQ(list()->currentRow(), earlier);
    EXPECT_EQ(rowOf(QStringLiteral("W: fünf")), list()->count() - 1);
    clickRow(list()->count() - 1);
    log(QStringLiteral("W: sechs"));
    EXPECT_EQ(list()->currentRow(), rowOf(QStringLiteral("W: sechs")));
}

TEST_F(LogPageWindow, CopyAndClear) {
    ASSERT_NO_FATAL_FAILURE(start());
    openLog();
    log(QStringLiteral("W: erste Zeile"));
    log(QStringLiteral("W: zweite Zeile"));
    auto* copy = control<QAction>("mnDebugLogCopy");
    EXPECT_EQ(copy->text(), QStringLiteral("Kopiere Zeile"));
    // without a selection the menu offers no line
    list()->setCurrentRow(-1);
    // Emitting the signal runs the menu's handler as a right click would; it sets the enabled
    // state for the present selection before the menu shows.
    emit list()->customContextMenuRequested(QPoint(2, 2));
    EXPECT_FALSE(copy->isEnabled());
    control<QMenu>("popDebugLog")->close();

    const int row = rowOf(QStringLiteral("W: erste Zeile"));
    list()->setCurrentRow(row);
    const QString line = list()->item(row)->text();
    emit list()->customContextMenuRequested(QPoint(2, 2));
    EXPECT_TRUE(copy->isEnabled());
    control<QMenu>("popDebugLog")->close();
    dialogs_.messages.clear();
    copy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), line);
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << "the menu item only copies";
    // a double click copies and shows the line
    QGuiApplication::clipboard()->clear();
    // The clipboard was emptied first, so the line found there can only come from the double click
    // and not from the menu copy before it.
    emit list()->itemDoubleClicked(list()->item(row));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), line);
    EXPECT_EQ(dialogs_.messages, QStringList{line});
    // a click shows the line in the status bar
    emit list()->itemClicked(list()->item(row));
    EXPECT_EQ(frm_->stBar->PanelText(1), line);

    control<QAction>("mnDebugLogCopyAll")->trigger();
    QStringList all;
    for (int i = 0; i < list()->count(); ++i) all << list()->item(i)->text();
    // The lines are joined by line feeds, with none after the last.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), all.join(QLatin1Char('\n')));

    click("spDebugClear");
    EXPECT_EQ(list()->count(), 0);
    log(QStringLiteral("W: nach dem Leeren"));
    // The whole list is compared, so clearing must neither leave an old line nor log one of its
    // own.
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("W: nach dem Leeren")});
    control<QAction>("mnDebugLogClear")->trigger();
    EXPECT_EQ(list()->count(), 0);
}

TEST_F(LogPageWindow, TraceButtonOnlyAtTheDetailedLevel) {
    for (const auto& [mode, shown] : {std::pair{"0", false}, std::pair{"2", true}}) {
        writeIni(QByteArray("[Debug]\nMode=") + mode + "\n");
        ASSERT_NO_FATAL_FAILURE(start());
        auto* b = control<QPushButton>("btnClearErrMsg");
        ASSERT_NE(b, nullptr);
        // isHidden() reports whether the button itself was hidden. isVisible() would also be false
        // merely because the window or its page is not shown.
        EXPECT_EQ(!b->isHidden(), shown) << mode;
        EXPECT_EQ(b->text(), QStringLiteral("Leere ErrMessages"));
        if (shown) {
            // One open trace entry gives the button something to clear; without it a depth of 0
            // would prove nothing.
            TraceEnter(QStringLiteral("Probe"));
            click("btnClearErrMsg");
            EXPECT_EQ(TraceDepth(), 0);
        }
        // The window is closed in each round, so that the next one starts with the newly written
        // mode.
        stop();
    }
}

}  // namespace vorak::test
