/*
 * Reads and writes window bounds as six-part texts and fits a rectangle into a work area. The fit
 * treats each axis alone through fitAxis, which keeps the size where there is room.
 */
#include "ui/formplace.h"

#include <QStringList>
#include <algorithm>

namespace vorak {

namespace {
int toIntDef(const QString& s, int def) {
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? v : def;
}

// One axis of the fit: [lo, hi) into [wlo, whi).
void fitAxis(int& lo, int& hi, int wlo, int whi) {
    // Into 0 to 1920, -100 to 500 becomes 0 to 600 here, and 1500 to 2100 becomes 1320 to 1920
    // below.
    if (lo < wlo) {
        hi = std::min(wlo + (hi - lo), whi);
        lo = wlo;
    }
    if (hi > whi) {
        lo = std::max(lo - (hi - whi), wlo);
        hi = whi;
    }
}
}  // namespace

TBoundsText ParseBoundsText(const QString& text, const TBounds& current, int currentState) {
    TBoundsText r{current, currentState, false};
    const QStringList parts = text.split(QLatin1Char(';'));
    if (parts.size() != 6) return r;
    r.sixParts = true;
    TBounds& b = r.bounds;
    b.Left = toIntDef(parts.at(0), current.Left);
    b.Top = toIntDef(parts.at(1), current.Top);
    b.Right = toIntDef(parts.at(2), current.Right);
    b.Bottom = toIntDef(parts.at(3), current.Bottom);
    // Runs after the fallbacks, so mixed old and new edges also get a valid size: Left 100 and
    // Right 300 give Right 580.
    b.Right = std::max(b.Right, b.Left + 480);
    b.Bottom = std::max(b.Bottom, b.Top + 240);
    r.windowState = toIntDef(parts.at(4), currentState);
    // The sixth part, the monitor, is required but not evaluated.
    return r;
}

QString FormatBoundsText(const TBounds& b, int windowState, int monitor) {
    return QStringLiteral("%1;%2;%3;%4;%5;%6")
        .arg(b.Left)
        .arg(b.Top)
        .arg(b.Right)
        .arg(b.Bottom)
        .arg(windowState)
        .arg(monitor);
}

TBounds FitBoundsToWorkArea(const TBounds& b, const TBounds& w) {
    TBounds r = b;
    fitAxis(r.Top, r.Bottom, w.Top, w.Bottom);
    fitAxis(r.Left, r.Right, w.Left, w.Right);
    return r;
}

}  // namespace vorak
