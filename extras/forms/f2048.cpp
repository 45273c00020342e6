/*
 * Shows a 2048 game whose rules live in board_, while this window draws the cells, takes the keys
 * and runs the animation. A key starts a move in CalcMove, which does one step of the board; while
 * the board is still moving, the timer calls it again for the next step. The same timer drives the
 * tile animations in AnimList, and keys that arrive meanwhile wait in KeyQueue. The best score is
 * read from the database on creation and written back on closing.
 */
#include "extras/forms/f2048.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <memory>

#include "database/connection.h"
#include "foundation/clock.h"
#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"
#include "ui/components.h"
#include "ui/deferredtimer.h"
#include "ui/forms/statusbutton.h"
#include "ui/vkeys.h"

namespace vorak {

QPointer<Tfrm2048> frm2048;

namespace {

const QColor kShadow = QColor(160, 160, 160); // clBtnShadow

QColor Rgb(const T2048Rgb& c) {
    return QColor(c.r, c.g, c.b);
}

QLabel* MakeLabel(QWidget* form, const char* name, const char* text, int x, int y) {
    auto* l = MakeComponent<QLabel>(form, QLatin1String(name), QString::fromUtf8(text), form);
    l->move(x, y);
    l->adjustSize();
    return l;
}

} // namespace

// The constructor reads this once, so a replacement source must be set before the window is made.
// While it is empty, the window uses its own generator.
std::function<T2048Random()>& Tfrm2048::RandomFactory() {
    static std::function<T2048Random()> f;
    return f;
}

Tfrm2048::Tfrm2048(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("frm2048"));
    setWindowTitle(QStringLiteral("2048"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(480, 490);

    Label1 = MakeLabel(this, "Label1", "Score:", 18, 9);
    lbScore = MakeLabel(this, "lbScore", "0", 72, 9);
    Label2 = MakeLabel(this, "Label2", "Score Max:", 160, 9);
    lbScoreMax = MakeLabel(this, "lbScoreMax", "0", 235, 9);
    lbScore->setMinimumWidth(80);
    lbScoreMax->setMinimumWidth(120);
    btnStart = MakeComponent<QPushButton>(this, QStringLiteral("btnStart"), QStringLiteral("Start"), this);
    btnStart->setGeometry(389, 0, 75, 24);
    btnStart->setFocusPolicy(Qt::ClickFocus);
    connect(btnStart, &QPushButton::clicked, this, [this] { btnStartClick(); });
    // With the focus on the button, key presses go there first; the filter hands them to the game
    // as well.
    btnStart->installEventFilter(this);

    for (int k = 0; k < 16; ++k) {
        auto* p = MakeComponent<QLabel>(this, QStringLiteral("pan%1").arg(k + 1), this);
        // Four tiles to a row, 116 pixels apart: k = 6 is column 2, row 1, so x = 16 + 232 = 248
        // and y = 28 + 116 = 144.
        p->setGeometry(16 + 116 * (k % 4), 28 + 116 * (k / 4), 100, 100);
        p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        p->setAlignment(Qt::AlignCenter);
        p->setAutoFillBackground(true);
        QFont f = p->font();
        f.setPixelSize(37);
        p->setFont(f);
        FieldPanels[k] = p;
    }
    panEnde = MakeComponent<QLabel>(this, QStringLiteral("panEnde"), QStringLiteral("ENDE"), this);
    panEnde->setGeometry(120, 210, 241, 82);
    panEnde->setAlignment(Qt::AlignCenter);
    panEnde->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panEnde->setAutoFillBackground(true);
    {
        QFont f = panEnde->font();
        f.setPixelSize(85);
        panEnde->setFont(f);
        QPalette pal = panEnde->palette();
        pal.setColor(QPalette::WindowText, QColor(0, 0, 128)); // clNavy
        panEnde->setPalette(pal);
    }
    panEnde->hide();
    // Puts the end panel above the tiles, which lie in the same area.
    panEnde->raise();

    tmr = new TDeferredTimer(this, QStringLiteral("tmr"), 40);
    RegisterComponent(this, tmr);
    connect(tmr, &TDeferredTimer::timeout, this, [this] {
        tmrTimer();
        if (tmr->isActive())
            tmr->start(); // on: the next tick in 40 ms
    });

    // FormCreate
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
    if (RandomFactory()) {
        random_ = RandomFactory()();
    } else {
        // Seeded from the program's clock, so the same clock reading gives the same sequence.
        // Copies of the function share one generator through the pointer, which yields 0 to n - 1.
        auto gen = std::make_shared<QRandomGenerator>(quint32(Clock::instance().now().toMSecsSinceEpoch()));
        random_ = [gen](int n) { return int(gen->bounded(n)); };
    }
    if (const auto best = Read2048Best(DB())) {
        board_.best = best->score;
        SetTag(lbScoreMax, best->score);
        lbScoreMax->setText(QString::number(best->score));
        lbScoreMax->setToolTip(best->holder);
        SetShowHint(lbScoreMax, true);
    }
    // A negative tag means that no direction is waiting for the timer. The timer is stopped before
    // the new game starts, because placing the first tiles switches it on again; random_ must be
    // set by then.
    board_.timerTag = -1;
    tmr->stop();
    btnStartClick();

    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

Tfrm2048::~Tfrm2048() {
    // FormDestroy
    if (frm2048 == this)
        frm2048 = nullptr;
}

std::vector<std::pair<QString, int>> Tfrm2048::Animations() const {
    std::vector<std::pair<QString, int>> out;
    // Gives each running animation as its code and the tile's index from 0 to 15.
    for (const auto& [code, p] : AnimList)
        out.emplace_back(code, int(std::find(FieldPanels.begin(), FieldPanels.end(), p) - FieldPanels.begin()));
    return out;
}

void Tfrm2048::ShowCell(int k) {
    const int v = board_.cells[k];
    SetTag(FieldPanels[k], v);
    FieldPanels[k]->setText(v == 0 ? QString() : QString::number(v));
}

// Moves all four edges, so the size changes by twice the amount: 2 turns 100 pixels into 104, and
// a negative value shrinks the tile around its centre.
void Tfrm2048::Grow(QLabel* p, int by) {
    p->setGeometry(p->geometry().adjusted(-by, -by, by, by));
}

void Tfrm2048::btnStartClick() {
    board_.Clear();
    for (int k = 0; k < 16; ++k)
        ShowCell(k);
    SetFieldColor();
    panEnde->hide();
    SetTag(lbScore, 0);
    lbScore->setText(QStringLiteral("0"));
    AddNew();
    AddNew();
}

void Tfrm2048::FormKeyDown(int key, Qt::KeyboardModifiers) {
    if (key < 37 || key > 40)
        return;
    const int d = key - 37;
    // A key acts at once only when no move, animation or earlier key is pending. Otherwise it is
    // queued, which keeps the order; beyond four waiting keys it is dropped.
    if (!board_.moving && AnimList.empty() && KeyQueue.isEmpty()) {
        board_.movedThisKey = false;
        CalcMove(d);
    } else if (KeyQueue.size() < 4) {
        KeyQueue.append(d);
    }
}

void Tfrm2048::CalcMove(int direction) {
    TraceScope trace(QStringLiteral("Tfrm2048.CalcMove") + QString::number(direction));
    const T2048Step s = board_.Step(direction);
    // A merged tile pulses and returns to its size: from 100 it grows to 104 here, then the timer
    // takes it to 108, 104 and 100.
    for (int k : s.merged) {
        Grow(FieldPanels[k], 2);
        AnimList.emplace_back(QStringLiteral("1"), FieldPanels[k]);
    }
    for (int k : s.changed)
        ShowCell(k);
    SetTag(lbScore, board_.score);
    lbScore->setText(QString::number(board_.score));
    // Keeps the direction for the timer, which repeats the step with it on the next tick.
    SetTag(tmr, board_.timerTag);
    if (board_.moving)
        tmr->start();
    if (s.newBest) {
        SetTag(lbScoreMax, board_.best);
        lbScoreMax->setText(QString::number(board_.best));
        SetShowHint(lbScoreMax, true);
        lbScoreMax->setToolTip(Login2048());
        QFont f = lbScoreMax->font();
        f.setBold(true);
        lbScoreMax->setFont(f);
        lbScoreMax->adjustSize();
    }
    // The new tile comes only once the whole move has ended. Whether the game is over is asked
    // after placing it, since that tile may take the last free cell.
    if (s.ended) {
        if (!AddNew())
            panEnde->show();
        else
            panEnde->setVisible(board_.Over());
    }
    SetFieldColor();
}

void Tfrm2048::tmrTimer() {
    // Runs backwards because finished entries are erased on the way; erasing at i shifts only
    // entries already handled.
    for (int i = int(AnimList.size()) - 1; i >= 0; --i) {
        auto& [code, p] = AnimList[size_t(i)];
        if (code == QLatin1String("1")) {
            Grow(p, 2);
            code = QStringLiteral("2");
        } else if (code == QLatin1String("2")) {
            Grow(p, -2);
            code = QStringLiteral("3");
        } else if (code == QLatin1String("3")) {
            Grow(p, -2);
            AnimList.erase(AnimList.begin() + i);
        } else if (code == QLatin1String("A")) {
            // A new tile starts at 80 pixels and gains 10 per tick, so in the unscaled size it
            // reaches 100 after two ticks and leaves the list.
            Grow(p, 5);
            if (p->height() > 99)
                AnimList.erase(AnimList.begin() + i);
        }
    }
    // Comes after the animation pass, so a merge found in this step gets its first timer phase on
    // the next tick.
    if (board_.timerTag >= 0)
        CalcMove(board_.timerTag);
    if (!AnimList.empty() || board_.moving)
        tmr->start();
    else
        tmr->stop();
    // a queued key whose move changes nothing leaves the timer off: the next one follows at
    // once, or the queue would hold every later key for good
    while (!tmr->isActive() && !KeyQueue.isEmpty()) {
        const int d = KeyQueue.takeFirst();
        board_.movedThisKey = false;
        CalcMove(d);
    }
}

bool Tfrm2048::AddNew() {
    const int k = board_.AddNew(random_);
    // A negative index means no tile was placed; CalcMove then shows the end panel.
    if (k < 0)
        return false;
    ShowCell(k);
    Grow(FieldPanels[k], -10);
    AnimList.emplace_back(QStringLiteral("A"), FieldPanels[k]);
    tmr->start();
    SetFieldColor();
    return true;
}

void Tfrm2048::SetFieldColor() {
    for (int k = 0; k < 16; ++k) {
        const int v = board_.cells[k];
        QPalette pal = FieldPanels[k]->palette();
        // A value without a tile colour of its own gets the shadow colour.
        const auto back = TileColor(v);
        pal.setColor(QPalette::Window, back ? Rgb(*back) : kShadow);
        pal.setColor(QPalette::WindowText, Rgb(TileFontColor(v)));
        FieldPanels[k]->setPalette(pal);
    }
}

void Tfrm2048::FormClose() {
    hide();
    Write2048Best(DB(), board_.best, Login2048());
}

bool Tfrm2048::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        FormKeyDown(VirtualKeyOf(*k), k->modifiers());
    }
    return QWidget::eventFilter(watched, event);
}

void Tfrm2048::keyPressEvent(QKeyEvent* event) {
    FormKeyDown(VirtualKeyOf(*event), event->modifiers());
    QWidget::keyPressEvent(event);
}

void Tfrm2048::closeEvent(QCloseEvent* event) {
    event->ignore(); // closing only hides
    RunReported(this, [this] { FormClose(); });
}

void Show2048(QWidget* owner) {
    if (frm2048) {
        if (!frm2048->isVisible())
            frm2048->show();
        frm2048->raise();
        frm2048->activateWindow();
        return;
    }
    frm2048 = new Tfrm2048(owner);
    frm2048->show();
}

void Free2048() {
    if (!frm2048)
        return;
    // Closing a window has already written its best score, so only one still on screen is closed
    // here before it is deleted.
    if (frm2048->isVisible())
        frm2048->FormClose();
    delete frm2048.data();
}

} // namespace vorak
