/*
 * Reads and sets the bounds and state of windows and keeps them inside a screen's work area.
 * Screen questions go through TScreenProvider::instance(), which looks up the replaceable provider
 * at each call and otherwise uses a built-in one. SetBoundsFromText joins the parts: parse, place,
 * fit, then compare monitors.
 */
#include "ui/forms/formplaceform.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace vorak {

namespace {
TScreenProvider*& current() {
    static TScreenProvider* p = nullptr;
    return p;
}
QScreen* screenOf(const QWidget* w) {
    QScreen* s = w ? w->screen() : nullptr;
    return s ? s : QGuiApplication::primaryScreen();
}
}  // namespace

int TScreenProvider::logicalDpi(const QWidget* w) const {
    QScreen* s = screenOf(w);
    // The screen is null only when not even a primary screen exists; 96 is the fallback then.
    return s ? qRound(s->logicalDotsPerInch()) : 96;
}
TBounds TScreenProvider::workArea(const QWidget* w) const {
    QScreen* s = screenOf(w);
    return s ? TBounds::fromRect(s->availableGeometry()) : TBounds{0, 0, 1024, 768};
}
// Gives -1 without any screen, as primaryMonitor() does, so the two still compare equal.
int TScreenProvider::monitorOf(const QWidget* w) const {
    return int(QGuiApplication::screens().indexOf(screenOf(w)));
}
int TScreenProvider::primaryMonitor() const {
    return int(QGuiApplication::screens().indexOf(QGuiApplication::primaryScreen()));
}

TScreenProvider& TScreenProvider::instance() {
    static TScreenProvider def;
    return current() ? *current() : def;
}
void TScreenProvider::setInstance(TScreenProvider* p) { current() = p; }

int ScreenPPI(const QWidget* w) { return TScreenProvider::instance().logicalDpi(w); }

int WindowStateNo(const QWidget* w) {
    if (!w) return wsNormal;
    // Tested first because a window minimized from the maximized state carries both flags.
    if (w->isMinimized()) return wsMinimized;
    if (w->isMaximized() || w->isFullScreen()) return wsMaximized;
    return wsNormal;
}

void SetWindowStateNo(QWidget* w, int state) {
    if (!w) return;
    Qt::WindowStates s = w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == wsMinimized) s |= Qt::WindowMinimized;
    if (state == wsMaximized) s |= Qt::WindowMaximized;
    w->setWindowState(s);
}

TBounds FormBounds(const QWidget* w) {
    return w ? TBounds::fromRect(w->isWindow() ? w->geometry() : QRect(w->pos(), w->size())) : TBounds{};
}

void SetFormBounds(QWidget* w, const TBounds& b) {
    if (w) w->setGeometry(b.toRect());
}

void FitFormToMonitor(QWidget* form) {
    if (!form || WindowStateNo(form) != wsNormal) return;
    SetFormBounds(form, FitBoundsToWorkArea(FormBounds(form), TScreenProvider::instance().workArea(form)));
}

bool SetBoundsFromText(TBounds& bounds, QWidget* form, int& windowState, const QString& text) {
    const TBoundsText t = ParseBoundsText(text, FormBounds(form), WindowStateNo(form));
    bounds = t.bounds;
    // Placed before the fit and the monitor test, since both depend on where the window lies. The
    // caller's bounds keep the parsed values, not the fitted ones.
    SetFormBounds(form, t.bounds);
    FitFormToMonitor(form);
    windowState = t.windowState;
    const TScreenProvider& sp = TScreenProvider::instance();
    const bool other = sp.monitorOf(form) != sp.primaryMonitor();
    // The state comes last because the fit skips a window that is not in normal state. On another
    // monitor windowState is only reported, not applied.
    if (!other) SetWindowStateNo(form, windowState);
    return other;
}

}  // namespace vorak
