/*
 * Turns zooms, positions and typed characters into numbers and texts, with no widget and no stored
 * state, so the functions can be called in any order. Positions go through two scales: CentreAt100
 * takes an overlay's place on screen to the unzoomed picture, where CrossDistances measures, and
 * PlaceAtZoom brings a centre back. Factors tie pixels to millimetres: FactorOfTyped derives one
 * from a typed length, DistanceText applies it and ViewerMarkCentre divides by it. Pixel
 * arithmetic is in integers, which is why the order of multiplying and dividing matters.
 */
#include "media/viewergeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/numberformat.h"

namespace vorak {

namespace {
// Must stay in ascending order: NextZoom takes the first larger entry from the front or the first
// smaller one from the back. The current zoom need not be in the table: 110 goes up to 125 and
// down to 100.
constexpr std::array<int, 11> kZooms{20, 30, 50, 75, 100, 125, 150, 200, 300, 400, 500};
}

int NextZoom(int zoom, int step) {
    if (step > 0) {
        for (int z : kZooms)
            if (z > zoom) return z;
        return kZooms.back();
    }
    if (step < 0) {
        for (auto it = kZooms.rbegin(); it != kZooms.rend(); ++it)
            if (*it < zoom) return *it;
        return kZooms.front();
    }
    return zoom;
}

bool ZoomDue(const QDateTime& last, const QDateTime& now) { return !last.isValid() || last.msecsTo(now) > 50; }

TViewerLayout ViewerLayout(const TViewerLayoutInput& in) {
    TViewerLayout out;
    // Multiplied before dividing, so the fraction is cut only once: 333 pixels at 75 % give 249.
    const int w = in.picture.width() * in.zoom / 100, h = in.picture.height() * in.zoom / 100;
    out.image = QSize(w, h);
    const int a = in.scaling ? in.panMasHeight + 2 : 0;
    const int workW = in.workArea.width(), workH = in.workArea.height();
    int width = w + 1, height = h + 1;
    if (in.scaling) {
        height += in.panMasHeight;
        width = std::max(width, in.lbFakXLeft + 50);
    }
    // The horizontal bar comes first because its height can make the vertical one necessary: on a
    // work area of 1000 x 800 a picture of 1200 x 790 starts at height 791, and a bar of 18 makes
    // it 809, so the width grows too before both are capped.
    if (width > workW) height += in.hScrollBar;
    if (height > workH - a) width += in.vScrollBar;
    width = std::min(width, workW);
    height = std::min(height, workH - a);
    int left = workW / 2 - width / 2;
    if (left < in.workArea.left() || width >= workW) left = in.workArea.left();
    int top = workH / 2 - height / 2;
    if (top < in.workArea.top() || height >= workH) top = in.workArea.top();
    out.window = QRect(left, top, width, height);
    return out;
}

// Inverse of PlaceAtZoom up to rounding: left 90, size 21 at zoom 200 gives centre (90 + 10) * 100
// / 200 = 50, and PlaceAtZoom gives 100 - 10 = 90 again.
int CentreAt100(int leftOrTop, int size, int zoom) { return zoom > 0 ? (leftOrTop + size / 2) * 100 / zoom : 0; }

int PlaceAtZoom(int centre, int size, int zoom) { return centre * zoom / 100 - size / 2; }

// With size 21 and extent 100, a start of -15 (centre -5) becomes -9 (centre 1) and 95 (centre
// 105) becomes 89 (centre 99). A centre exactly on 0 or on extent is left alone.
int ClampCrossStart(int start, int size, int extent) {
    const int centre = start + size / 2;
    if (centre < 0) return -(size / 2) + 1;
    if (centre > extent) return extent - size / 2 - 1;
    return start;
}

QPoint CrossDistances(QPoint originAt100, QPoint referenceAt100) {
    return {referenceAt100.x() - originAt100.x(), originAt100.y() - referenceAt100.y()};
}

int MarkSizeFor(int zoom) {
    if (zoom <= 50) return 26;
    if (zoom <= 150) return 46;
    if (zoom <= 200) return 64;
    return 96;
}

std::optional<QPoint> ViewerMarkCentre(QPoint originAt100, double markX, double markY, double fx, double fy, int zoom,
                                       int posTop, int markPos) {
    if (fx == 0 || fy == 0 || posTop < 0 || posTop != markPos) return std::nullopt;
    // Rounded to whole pixels at 100 % first, then zoomed: origin 50, 12.5 mm at factor 0.5 is
    // pixel 75, drawn at 150 for zoom 200. In y the distance is subtracted, since screen rows
    // count downwards.
    const int x = zoom * (originAt100.x() + int(std::nearbyint(markX / fx))) / 100;
    const int y = zoom * (originAt100.y() - int(std::nearbyint(markY / fy))) / 100;
    return QPoint(x, y);
}

QString FactorText(double factor) {
    QString text = QString::number(factor, 'g', 15);
    // QString::number writes a point whatever the locale, while NumberOf has to read the text
    // back.
    if (DecimalSeparator() != QLatin1Char('.')) text.replace(QLatin1Char('.'), DecimalSeparator());
    return text;
}

double NumberOf(const QString& text) {
    double v = 0;
    return TryStrToFloat(text, v) && std::isfinite(v) ? v : 0.0;
}

std::optional<QString> DistanceText(double factor, int pixels) {
    if (factor == 0) return std::nullopt;
    if (pixels == 0) return FormatFloat(QStringLiteral("0.0"), 0.0);
    return FormatFloat(QStringLiteral("0.0##"), factor * pixels);
}

QString FactorOfTyped(const QString& typed, int pixels, double storedFactor) {
    if (typed.trimmed().isEmpty()) return FactorText(storedFactor);
    const double v = NumberOf(typed);
    if (v == 0 || pixels == 0) return QStringLiteral("0");  // no distance: no factor to find
    return FactorText(v / pixels);
}

QString PasteForSeparator(const QString& text, QChar sep) {
    QString out = text;
    if (sep == QLatin1Char('.'))
        out.replace(QLatin1Char(','), QLatin1Char('.'));
    else if (sep == QLatin1Char(','))
        out.replace(QLatin1Char('.'), QLatin1Char(','));
    return out;
}

std::optional<QChar> FilterMillimetreKey(const QString& rest, QChar typed, QChar sep) {
    QChar c = typed;
    if (c == QLatin1Char('.') || c == QLatin1Char(',')) c = sep;
    const ushort u = c.unicode();
    if (u >= 1 && u <= 31) return c;
    if (QStringLiteral("*+-/").contains(c) || (u >= '0' && u <= '9')) return c;
    if (c != sep) return std::nullopt;
    // An operator anywhere in the rest allows another separator, wherever the cursor stands: with
    // sep "," a "." typed into "12,5" is dropped, but into "12,5+3" it goes in as ",".
    const bool operatorBefore = std::any_of(rest.begin(), rest.end(), [](QChar ch) { return QStringLiteral("+-*/").contains(ch); });
    if (rest.contains(sep) && !operatorBefore) return std::nullopt;
    return c;
}

}  // namespace vorak
