// The game 2048 opened from the information page of the real main window: tiles drawn by a
// scripted random source, moves and animations driven by the fake clock, the key queue,
// "ENDE", and the best score in param 101 at closing and at shutdown.
#include <QLabel>
#include <QPushButton>

#include "extras/forms/f2048.h"
#include "mainwindow_fixture.h"
#include "ui/deferredtimer.h"

namespace vorak::test {

class Game2048Window : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        TDeferredTimer::setManualDriving(true);
        hadUser_ = qEnvironmentVariableIsSet("USER");
        user_ = qgetenv("USER");
        qputenv("USER", "anna");
        Tfrm2048::RandomFactory() = [this] {
            return [this](int n) {
                if (!draws_.empty()) {
                    const int v = draws_.front();
                    draws_.pop_front();
                    return v;
                }
                return n == 100 ? 0 : fallback_++ % n;
            };
        };
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        delete frm2048.data();
        Tfrm2048::RandomFactory() = nullptr;
        TDeferredTimer::setManualDriving(false);
        if (hadUser_)
            qputenv("USER", user_);
        else
            qunsetenv("USER");
    }
    Tfrm2048* open() {
        if (!frm_->isVisible()) {
            frm_->show(); // the buttons get their room
            EXPECT_TRUE(QTest::qWaitForWindowExposed(frm_));
        }
        showTab("pgMain", "tabExtras");
        showTab("pgExtra", "tabExtraInfo");
        click("btn2048");
        EXPECT_TRUE(frm2048) << dialogs_.messages.join(QLatin1Char('\n')).toStdString();
        return frm2048.data();
    }
    // One timer tick 40 ms on; false when the timer was off.
    bool tick() {
        clock_.advanceMs(40);
        return frm2048->Timer()->poll();
    }
    void settle() {
        for (int i = 0; i < 200 && frm2048->Timer()->isActive(); ++i)
            tick();
    }
    // The board after the window's start: cells set, captions and tags shown.
    void setBoard(const std::array<int, 16>& cells) {
        settle();
        frm2048->Board().cells = cells;
        for (int k = 0; k < 16; ++k) {
            SetTag(frm2048->Cell(k), cells[k]);
            frm2048->Cell(k)->setText(cells[k] ? QString::number(cells[k]) : QString());
        }
        frm2048->SetFieldColor();
    }
    void key(Qt::Key k) { QTest::keyClick(frm2048.data(), k); }
    std::array<int, 16> tags() const {
        std::array<int, 16> out{};
        for (int k = 0; k < 16; ++k)
            out[k] = Tag(frm2048->Cell(k));
        return out;
    }
    QString row101() {
        return table(QStringLiteral("SELECT ParName, ValInt, ValText, ValMemo FROM param WHERE ParNr=101")).join('\n');
    }

    FakeClock clock_;
    std::deque<int> draws_;
    int fallback_ = 0;
    bool hadUser_ = false;
    QByteArray user_;
};

TEST_F(Game2048Window, OpensWithTwoTilesWhereTheDrawsFall) {
    ASSERT_NO_FATAL_FAILURE(start());
    draws_ = {5, 80, 5, 9, 79}; // the second tile draws the taken cell 5 first
    Tfrm2048* w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("2048"));
    std::array<int, 16> expected{};
    expected[5] = 4;
    expected[9] = 2;
    EXPECT_EQ(tags(), expected);
    EXPECT_EQ(w->Cell(5)->text(), QStringLiteral("4"));
    EXPECT_EQ(w->Cell(0)->text(), QString());
    EXPECT_EQ(FindComponentAs<QLabel>(w, QStringLiteral("lbScore"))->text(), QStringLiteral("0"));
    // the colour of the cell and its font
    EXPECT_EQ(w->Cell(5)->palette().color(QPalette::Window), QColor(237, 224, 200));
    EXPECT_EQ(w->Cell(5)->palette().color(QPalette::WindowText), QColor(119, 110, 101));
    // a second click raises the same window
    click("btn2048");
    EXPECT_EQ(frm2048.data(), w);
}

TEST_F(Game2048Window, AnimationsOfNewAndMergedTiles) {
    ASSERT_NO_FATAL_FAILURE(start());
    draws_ = {0, 0, 1, 0};
    Tfrm2048* w = open();
    ASSERT_TRUE(w);
    // new tiles come in at 80 px and grow by 5 px a tick
    EXPECT_EQ(w->Cell(0)->height(), 80);
    tick();
    EXPECT_EQ(w->Cell(0)->height(), 90);
    tick();
    EXPECT_EQ(w->Cell(0)->height(), 100);
    EXPECT_TRUE(w->Animations().empty());
    settle();
    // 2, 2 merge at the first step: 104, then 108, 104, 100
    draws_ = {15, 0};
    key(Qt::Key_Left);
    EXPECT_EQ(w->Cell(0)->height(), 104);
    EXPECT_EQ(w->Cell(0)->text(), QStringLiteral("4"));
    std::vector<int> heights;
    for (int i = 0; i < 3; ++i) {
        tick();
        heights.push_back(w->Cell(0)->height());
    }
    EXPECT_EQ(heights, (std::vector<int>{108, 104, 100}));
    settle();
    EXPECT_TRUE(w->Animations().empty());
    EXPECT_EQ(Tag(w->Cell(15)), 2); // the new tile after the move
    EXPECT_EQ(FindComponentAs<QLabel>(w, QStringLiteral("lbScore"))->text(), QStringLiteral("4"));
    EXPECT_EQ(FindComponentAs<QLabel>(w, QStringLiteral("lbScoreMax"))->text(), QStringLiteral("4"));
    EXPECT_EQ(FindComponentAs<QLabel>(w, QStringLiteral("lbScoreMax"))->toolTip(), QStringLiteral("anna"));
    EXPECT_TRUE(FindComponentAs<QLabel>(w, QStringLiteral("lbScoreMax"))->font().bold());
}

TEST_F(Game2048Window, FiveKeysDuringAMoveRunFourAndDropTheFifth) {
    ASSERT_NO_FATAL_FAILURE(start());
    Tfrm2048* w = open();
    ASSERT_TRUE(w);
    setBoard({0, 0, 0, 2});
    const int fallback = fallback_;
    key(Qt::Key_Left); // moves: the following keys are queued
    key(Qt::Key_Right);
    key(Qt::Key_Left);
    key(Qt::Key_Left); // moves nothing once its turn comes: no tile
    key(Qt::Key_Down);
    key(Qt::Key_Up); // the fifth: dropped
    EXPECT_EQ(w->Queue(), (QList<int>{2, 0, 0, 3}));
    // the tiles after left, right, left and down; none after the second left
    draws_ = {4, 80, 11, 80, 12, 0, 1, 0};
    settle();
    EXPECT_TRUE(w->Queue().isEmpty());
    EXPECT_TRUE(draws_.empty());
    EXPECT_EQ(fallback_, fallback);
    // column 0 was 2, 4, 4, 2 before down: the 4s merge, the 2 follows
    EXPECT_EQ(tags(), (std::array<int, 16>{0, 2, 0, 0, 2, 0, 0, 0, 8, 0, 0, 0, 2, 0, 0, 0}));
    EXPECT_EQ(w->Board().score, 8);
    // the game still takes keys
    draws_ = {3, 0};
    key(Qt::Key_Right);
    settle();
    EXPECT_EQ(Tag(w->Cell(3)), 2);
}

TEST_F(Game2048Window, FullBoardWithoutEqualNeighboursShowsEnde) {
    ASSERT_NO_FATAL_FAILURE(start());
    Tfrm2048* w = open();
    ASSERT_TRUE(w);
    // one empty cell; left closes it and the tile that fills the board makes no pair
    setBoard({2, 4, 0, 8, 8, 2, 4, 16, 2, 4, 2, 4, 4, 2, 4, 2});
    draws_ = {3, 0}; // the new 2 lands at column 3 of row 0: 2, 4, 8, 2
    key(Qt::Key_Left);
    settle();
    EXPECT_EQ(tags(), (std::array<int, 16>{2, 4, 8, 2, 8, 2, 4, 16, 2, 4, 2, 4, 4, 2, 4, 2}));
    EXPECT_TRUE(FindComponentAs<QLabel>(w, QStringLiteral("panEnde"))->isVisible());
    // "Start" begins a fresh board, the best score stays
    QTest::mouseClick(FindComponentAs<QPushButton>(w, QStringLiteral("btnStart")), Qt::LeftButton);
    EXPECT_FALSE(FindComponentAs<QLabel>(w, QStringLiteral("panEnde"))->isVisible());
}

TEST_F(Game2048Window, ClosingStoresTheRecordAndReopeningKeepsTheBoard) {
    ASSERT_NO_FATAL_FAILURE(start());
    exec({"DELETE FROM param WHERE ParNr=101"});
    exec({"INSERT INTO param (ID, ParNr, ParName, ValInt, ValText, ValMemo) VALUES (9101, 101, 'Spiel2048', 64, 'bob', "
          "'64 bob')"});
    Tfrm2048* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(FindComponentAs<QLabel>(w, QStringLiteral("lbScoreMax"))->text(), QStringLiteral("64"));
    EXPECT_EQ(FindComponentAs<QLabel>(w, QStringLiteral("lbScoreMax"))->toolTip(), QStringLiteral("bob"));
    setBoard({64, 64, 0, 0});
    key(Qt::Key_Left);
    settle();
    const auto board = w->Board().cells;
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(row101(), QStringLiteral("Spiel2048|128|anna|128 anna\n64 bob\n"));
    click("btn2048");
    EXPECT_EQ(frm2048.data(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Board().cells, board);
    EXPECT_EQ(FindComponentAs<QLabel>(w, QStringLiteral("lbScore"))->text(), QStringLiteral("128"));
    // not above the stored record: unchanged
    w->close();
    EXPECT_EQ(row101(), QStringLiteral("Spiel2048|128|anna|128 anna\n64 bob\n"));
}

TEST_F(Game2048Window, ShutdownWithTheGameOpenKeepsTheRecord) {
    ASSERT_NO_FATAL_FAILURE(start());
    exec({"DELETE FROM param WHERE ParNr=101"});
    exec({"INSERT INTO param (ID, ParNr, ParName, ValInt) VALUES (9101, 101, 'Spiel2048', 128)"});
    Tfrm2048* w = open();
    ASSERT_TRUE(w);
    setBoard({128, 128, 0, 0});
    key(Qt::Key_Left);
    settle();
    stop();
    EXPECT_FALSE(frm2048);
    DB().Connect(); // read back after the disconnect
    EXPECT_EQ(table(QStringLiteral("SELECT ValInt, ValText FROM param WHERE ParNr=101")).join('\n'),
              QStringLiteral("256|anna"));
}

TEST_F(Game2048Window, KeptWindowsStepRunsBesideTheOthers) {
    ASSERT_NO_FATAL_FAILURE(start());
    Tfrm2048* w = open();
    ASSERT_TRUE(w);
    // a step added later runs after the game's: the window is gone and its record written
    // (the step outlives this test's scope: the window's shutdown runs the steps once more)
    auto seen = std::make_shared<QStringList>();
    AddKeptWindowsStep(frm_, [this, seen] {
        if (!seen->isEmpty()) return;
        *seen << (frm2048 ? QStringLiteral("open") : QStringLiteral("freed"))
              << table(QStringLiteral("SELECT ParName FROM param WHERE ParNr=101")).join(',');
    });
    CallHandler(frm_, QStringLiteral("FreeKeptWindows"), nullptr);
    EXPECT_EQ(*seen, (QStringList{"freed", "Spiel2048"}));
}

}  // namespace vorak::test
