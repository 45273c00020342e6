/*
 * Puts the peg solitaire on screen around a TPegGame, which holds the state of the board. A click
 * on a hole, an undo or a new game changes game_, and ShowBoard then copies the state back to the
 * buttons and labels, so the widgets hold nothing the game does not know. Key presses reach
 * Tastatur from the event filter on the push buttons and from the window's own keyPressEvent. The
 * best result is read from the database when the window is made and written after a click that
 * improves it.
 */
#include "extras/forms/fSpielP.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPolygon>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QShortcut>
#include <QToolButton>

#include "database/connection.h"
#include "foundation/dialogs.h"
#include "foundation/guardedrun.h"
#include "ui/components.h"
#include "ui/vkeys.h"

namespace vorak {

QPointer<TfrmSpielP> frmSpielP;

namespace {

// The pictures of the holes, 16 × 16 on grey.
QIcon HolePicture(TPegPicture p) {
    QPixmap pm(16, 16);
    pm.fill(QColor(192, 192, 192));
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    auto disc = [&](const QRectF& r, const QColor& fill, const QColor& outline) {
        g.setPen(outline);
        g.setBrush(fill);
        g.drawEllipse(r);
    };
    // Both discs have their centre at 8, 8 (1.5 + 13 / 2 and 4.5 + 7 / 2), the middle of the
    // 16-pixel picture; the outer one must be drawn first or it would cover the inner.
    const QRectF outer(1.5, 1.5, 13, 13), inner(4.5, 4.5, 7, 7);
    switch (p) {
    case TPegPicture::Empty:
        disc(outer, QColor(248, 248, 248), Qt::black);
        break;
    case TPegPicture::Peg:
        disc(outer, Qt::white, Qt::black);
        disc(inner, Qt::black, Qt::black);
        break;
    case TPegPicture::Selected:
        disc(outer, QColor(128, 128, 128), Qt::white);
        disc(inner, QColor(0, 0, 248), QColor(0, 0, 248));
        break;
    case TPegPicture::Undone:
        disc(outer, Qt::white, Qt::black);
        disc(inner, QColor(248, 248, 0), QColor(248, 248, 0));
        break;
    }
    return QIcon(pm);
}

QPushButton* MakeButton(QWidget* form, const char* name, const char* text, int x, int y, int w, int h) {
    auto* b = MakeComponent<QPushButton>(form, QLatin1String(name), QString::fromUtf8(text), form);
    b->setGeometry(x, y, w, h);
    // Tab passes these buttons by, but a click gives them the focus, so the form also filters
    // their key presses.
    b->setFocusPolicy(Qt::ClickFocus);
    b->setAutoDefault(false);
    b->installEventFilter(form);
    return b;
}

} // namespace

TfrmSpielP::TfrmSpielP(QWidget* owner) : QWidget(owner, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSpielP"));
    setProperty("HandlesF1", true);  // F1 shows the game's own help
    setWindowTitle(QStringLiteral("Spiel"));
    setFixedSize(490, 488);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 0)); // clOlive
    setPalette(pal);

    Noch = MakeComponent<QLabel>(this, QStringLiteral("Noch"), this);
    Noch->move(328, 424);
    Best = MakeComponent<QLabel>(this, QStringLiteral("Best"), this);
    Best->move(328, 440);
    NeuSpiel = MakeButton(this, "NeuSpiel", "&Neues Spiel", 328, 328, 89, 25);
    Zurueck = MakeButton(this, "Zurueck", "&Zurück", 328, 360, 89, 25);
    Ende = MakeButton(this, "Ende", "&Ende", 328, 392, 89, 25);
    // At x 528 this button lies beyond the window's fixed width of 490 and is not seen. It is
    // there to hold the keyboard focus, and its keys come to the form through the event filter.
    Button1 = MakeButton(this, "Button1", "Button für Tastatur", 528, 328, 97, 17);
    Button1->setFocusPolicy(Qt::StrongFocus);
    Button1->setDefault(true);
    connect(NeuSpiel, &QPushButton::clicked, this, [this] { NeuSpielClick(); });
    connect(Zurueck, &QPushButton::clicked, this, [this] { ZurueckClick(); });
    connect(Ende, &QPushButton::clicked, this, [this] { EndeClick(); });

    // FormCreate
    frmSpielP = this;
    // The arms of the cross run from 160 to 328. Ten steps of 32 after the margin of 8 end at 328,
    // so a hole in column 9 closes exactly at the edge of the mask.
    setMask(QRegion(QPolygon({{160, 0},
                              {328, 0},
                              {328, 160},
                              {488, 160},
                              {488, 328},
                              {328, 328},
                              {328, 488},
                              {160, 488},
                              {160, 328},
                              {0, 328},
                              {0, 160},
                              {160, 160}})));
    // Erstelle must come before ShowBoard, which uses the 125 buttons without a null check, and
    // the best result must be read before it too, or the label would show the old value.
    Erstelle();
    game_.best = ReadSpielPBest(DB());
    ShowBoard();
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    Button1->setFocus();
    Info();
}

TfrmSpielP::~TfrmSpielP() {
    if (frmSpielP == this)
        frmSpielP = nullptr;
}

void TfrmSpielP::Erstelle() {
    // Holes count from 1, so entry 0 of the 126 in holes_ stays null. SP_Click reads the number
    // back from the object name given here.
    for (int n = 1; n <= 125; ++n) {
        auto* b = MakeComponent<QToolButton>(this, QStringLiteral("SP_%1").arg(n), this);
        const TPegPos p = PegPos(n);
        // Example: row 2, column 7 lies at x = 8 + 32 * 7 = 232 and y = 8 + 32 * 2 = 72.
        b->setGeometry(8 + 32 * p.column, 8 + 32 * p.row, 32, 32);
        b->setAutoRaise(true);
        // A click on a hole leaves the focus where it was, so the keys go on working.
        b->setFocusPolicy(Qt::NoFocus);
        b->setIconSize(QSize(16, 16));
        connect(b, &QToolButton::clicked, this, [this, b] { SP_Click(b); });
        holes_[size_t(n)] = b;
    }
}

void TfrmSpielP::ShowBoard() {
    // Made at the first call and kept for later ones. The index below is the number of the
    // TPegPicture value, so this order must match the enumeration.
    static const QIcon pictures[4] = {HolePicture(TPegPicture::Empty), HolePicture(TPegPicture::Peg),
                                      HolePicture(TPegPicture::Selected), HolePicture(TPegPicture::Undone)};
    for (int n = 1; n <= 125; ++n) {
        SetTag(holes_[size_t(n)], game_.tag[size_t(n)]);
        holes_[size_t(n)]->setIcon(pictures[int(game_.Picture(n))]);
        holes_[size_t(n)]->setProperty("picture", int(game_.Picture(n)));
    }
    Noch->setText(QStringLiteral("Noch ") + QString::number(game_.pegs) + QStringLiteral(" Steine"));
    // No layout manages the labels; without this a longer text, such as 10 after 9, could be cut
    // off.
    Noch->adjustSize();
    Best->setText(QStringLiteral("Bester Spielestand: ") + QString::number(game_.best));
    Best->adjustSize();
}

void TfrmSpielP::Neu() {
    game_.Neu();
    ShowBoard();
}

// "SP_37" gives 37. A null sender or a name without a number gives 0, which is passed to the game
// as well.
void TfrmSpielP::SP_Click(QObject* sender) {
    // the hole's number from its name, from the fourth character on
    const int hole = sender ? sender->objectName().mid(3).toInt() : 0;
    // The board is drawn before the database is written, so the move is visible whatever becomes
    // of the write.
    const bool better = game_.Click(hole);
    ShowBoard();
    if (better)
        RunReported(this, [this] { WriteSpielPBest(DB(), game_.best); });
}

void TfrmSpielP::ZurueckClick() {
    game_.Undo();
    ShowBoard();
}

void TfrmSpielP::Tastatur(int key, Qt::KeyboardModifiers shift) {
    // The comparison is exact: Ctrl with a further modifier left over does not undo. F1 and F2
    // (VK_F1 + 1) are taken with any modifiers.
    const Qt::KeyboardModifiers m = ShiftStateOf(shift);
    if ((key == 90 || key == 122) && m == Qt::ControlModifier)
        ZurueckClick();
    else if (key == VK_F1)
        Info();
    else if (key == VK_F1 + 1)
        Neu();
}

void TfrmSpielP::Info() {
    Dialogs::instance().message(windowTitle(), SpielPInfo(game_.best, game_.pegs), DialogKind::Information);
}

bool TfrmSpielP::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Escape ends here; other keys go on to the button after Tastatur, so Space still presses
        // it.
        if (k->key() == Qt::Key_Escape) {
            EndeClick();
            return true;
        }
        // Z is read by the key itself, as the game has always done
        Tastatur(k->key() == Qt::Key_Z ? 90 : VirtualKeyOf(*k), k->modifiers());
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmSpielP::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        EndeClick();
        return;
    }
    Tastatur(event->key() == Qt::Key_Z ? 90 : VirtualKeyOf(*event), event->modifiers());
    QWidget::keyPressEvent(event);
}

void ShowSpielP(QWidget* owner) {
    // While the window exists, owner is ignored and a hidden game goes on where it was left. Once
    // it has been destroyed the QPointer is null and a new one is made.
    if (frmSpielP) {
        if (!frmSpielP->isVisible())
            frmSpielP->show();
        frmSpielP->raise();
        frmSpielP->activateWindow();
        return;
    }
    auto* w = new TfrmSpielP(owner);
    w->show();
}

} // namespace vorak
