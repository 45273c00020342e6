/*
 * Shows a picture with a 12-pixel progress bar below it in a frameless window that stays on top.
 * The constructor creates the label and the bar before FormCreate sizes them, and centres the
 * window last, when its size is known. Start-up code advances the bar through the global
 * frmSplash, so it needs no pointer of its own and may report progress after the splash has gone.
 */
#include "app/forms/fSplash.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>

#include "app/splashmask.h"
#include "foundation/startvalues.h"

namespace vorak {

TfrmSplash::TfrmSplash(const QImage& picture)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::SplashScreen) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Vorak"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Highlight));  // the menu highlight
    setPalette(pal);
    setAutoFillBackground(true);
    imgSplash = new QLabel(this);
    imgSplash->setObjectName(QStringLiteral("imgSplash"));
    pBar = new QProgressBar(this);
    pBar->setObjectName(QStringLiteral("pBar"));
    pBar->setTextVisible(false);
    pBar->setRange(0, 100);
    pBar->setValue(0);
    FormCreate(picture.isNull() ? QImage(QStringLiteral(":/vorak/res/splash.png")) : picture);
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

void TfrmSplash::FormCreate(const QImage& picture) {
    imgSplash->setPixmap(QPixmap::fromImage(picture));
    // a picture without alpha keeps the window rectangular
    if (picture.depth() != 32 || !picture.hasAlphaChannel()) {
        imgSplash->setGeometry(0, 0, picture.width(), picture.height());
        // The lower limits cover a picture that failed to load: 0 x 0 gives a window of 1 x 12 and
        // a bar of width max(1 - 80, 0) = 0.
        resize(std::max(picture.width(), 1), picture.height() + 12);
        pBar->setGeometry(40, picture.height(), std::max(width() - 80, 0), 12);
        return;
    }
    winId();  // the outline needs the native window
    const int w = picture.width(), h = picture.height();
    imgSplash->setGeometry(0, 0, w, h);
    resize(w, h + 12);
    pBar->setGeometry(40, h, w - 80, 12);
    pBar->setRange(0, 100);
    pBar->setValue(0);
    // The mask takes the bar's rectangle, so the bar must have its final geometry by now.
    setMask(BuildSplashMask(picture, 12, pBar->geometry()));
}

void TfrmSplash::SetProgress(int value) {
    pBar->setValue(value);
    pBar->repaint();
}

// Emptying the bar here lets a later show start from 0.
void TfrmSplash::hideEvent(QHideEvent* e) {
    pBar->setValue(0);
    QWidget::hideEvent(e);
}

TfrmSplash* CurrentSplash() { return qobject_cast<TfrmSplash*>(frmSplash.get()); }

void SplashProgress(int value) {
    if (TfrmSplash* s = CurrentSplash()) s->SetProgress(value);
}

}  // namespace vorak
