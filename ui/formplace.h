#pragma once
// Window placement arithmetic: bounds texts "left;top;right;bottom;state;monitor" and
// keeping a window inside a monitor's work area. Bounds are device-independent pixels
// both when written and when read.
#include <QRect>
#include <QString>

namespace vorak {

// Edges as the window layout stores them: Right = Left + width, Bottom = Top + height.
struct TBounds {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int width() const { return Right - Left; }
    int height() const { return Bottom - Top; }
    QRect toRect() const { return QRect(Left, Top, width(), height()); }
    static TBounds fromRect(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
    bool operator==(const TBounds&) const = default;
};

// 0 normal, 1 minimised, 2 maximised.
enum TWindowStateNo { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

struct TBoundsText {
    TBounds bounds;       // the current bounds unless the text had six parts
    int windowState = 0;  // the current state unless part 5 is a number of a six-part text
    bool sixParts = false;
};

// Parses a bounds text; with six parts each edge falls back to the current one when not
// a number, and the size is raised to at least 480 x 240.
TBoundsText ParseBoundsText(const QString& text, const TBounds& current, int currentState);
QString FormatBoundsText(const TBounds& b, int windowState, int monitor);

// Moves (and if needed shrinks) b into the work area; a window larger than the work
// area ends up filling it exactly.
TBounds FitBoundsToWorkArea(const TBounds& b, const TBounds& workArea);

}  // namespace vorak
