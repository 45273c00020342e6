#pragma once
// The picture viewer's arithmetic without widgets: the zoom steps and their 50 ms guard, the
// window's size and place for a zoom on a work area, where the crosses and the position mark
// sit, the pixel distances between the crosses, the factor and distance texts, and the
// characters the millimetre fields accept.
#include <QChar>
#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

namespace vorak {

// 20, 30, 50, 75, 100, 125, 150, 200, 300, 400, 500: the next larger for step > 0, the next
// smaller for step < 0 (the ends stay), the same for 0.
int NextZoom(int zoom, int step);
// True when more than 50 ms passed since last (an invalid last: always).
bool ZoomDue(const QDateTime& last, const QDateTime& now);

struct TViewerLayoutInput {
    QSize picture;       // at 100 %
    int zoom = 100;
    QRect workArea;      // of the screen
    int hScrollBar = 0;  // thickness of the horizontal scroll bar + 1
    int vScrollBar = 0;  // thickness of the vertical scroll bar + 1
    bool scaling = false;  // panMas shown
    int panMasHeight = 0;
    int lbFakXLeft = 0;  // left of the factor label: the panel needs 50 more
};
struct TViewerLayout {
    QSize image;   // img
    QRect window;  // left, top, width, height
};
TViewerLayout ViewerLayout(const TViewerLayoutInput& in);

// The centre of an overlay of size at left (or top), at 100 % for zoom.
int CentreAt100(int leftOrTop, int size, int zoom);
// The left (or top) of an overlay of size whose centre at 100 % is centre, at zoom.
int PlaceAtZoom(int centre, int size, int zoom);
// A dragged cross's new left (or top): the centre stays 1 pixel inside the picture's extent.
int ClampCrossStart(int start, int size, int extent);

// Pixel distances of the reference cross from the origin cross at 100 %: x to the right,
// y upwards.
QPoint CrossDistances(QPoint originAt100, QPoint referenceAt100);

// The mark's size at a zoom: 26 (to 50 %), 46 (to 150 %), 64 (to 200 %), 96.
int MarkSizeFor(int zoom);
// The mark's centre in img (at zoom) for a position in millimetres from the origin, or
// nothing when a factor is 0, the picture is not scaled or the position is on another side.
std::optional<QPoint> ViewerMarkCentre(QPoint originAt100, double markX, double markY, double fx, double fy, int zoom,
                                       int posTop, int markPos);

// A factor as the labels show it: up to 15 significant digits, the decimal separator.
QString FactorText(double factor);
// The number a label or field shows (0 when it is not one).
double NumberOf(const QString& text);
// The millimetres a field shows for a factor and a distance: "0.0##" of their product,
// "0.0" for distance 0, nothing (the field keeps its text) for factor 0.
std::optional<QString> DistanceText(double factor, int pixels);
// The factor of a typed distance: the stored factor for an empty text, "0" for 0, no number
// or no pixel distance, else typed / pixels.
QString FactorOfTyped(const QString& typed, int pixels, double storedFactor);

// The clipboard text pasted into a millimetre field: the other separator replaced by sep.
QString PasteForSeparator(const QString& text, QChar sep);
// The character a millimetre field takes for a typed one, or nothing (dropped): "." and ","
// become sep; control characters, "*+-/", digits and sep pass; a second sep only after an
// operator. rest is the field's text without its selection.
std::optional<QChar> FilterMillimetreKey(const QString& rest, QChar typed, QChar sep);

}  // namespace vorak
