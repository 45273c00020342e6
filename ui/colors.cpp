/*
 * Turns colour constants into plain RGB values, derives readable or shifted colours from them, and
 * draws and stores the pictures of the main image list. ColorToRGB is the common step of the
 * colour work: brightness, darkening and tinting go through it, and it asks the installed resolver
 * first and the Qt palette otherwise. clDefault passes unchanged through the two contrast
 * functions, but ColorToRGB turns it into the window colour. For the pictures, DrawMainImage
 * paints one index with the shape helpers, MainImageList collects the results once, and
 * ScaleImageList resizes a list in place.
 */
#include "ui/colors.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <array>
#include <cmath>
#include <utility>

namespace vorak {

namespace {

// Held in a function-local static so that it exists on first use, even when a resolver is
// installed during static initialisation.
SystemColorResolver& resolverSlot() {
    static SystemColorResolver resolver;
    return resolver;
}

// Fallback of ColorToRGB when no resolver is installed. Without a GUI application it reads a
// default-built palette instead of the application's, and a constant not listed in the switch gets
// the Base colour.
TColor paletteColor(TColor c) {
    QPalette palette;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) palette = QGuiApplication::palette();
    QPalette::ColorRole role = QPalette::Base;
    switch (c) {
        case clMenu: role = QPalette::Window; break;
        case clMenuText: role = QPalette::WindowText; break;
        case clWindow: role = QPalette::Base; break;
        case clWindowText: role = QPalette::Text; break;
        case clHighlight: role = QPalette::Highlight; break;
        case clHighlightText: role = QPalette::HighlightedText; break;
        case clBtnFace: role = QPalette::Button; break;
        case clBtnText: role = QPalette::ButtonText; break;
        case clInfoBk: role = QPalette::ToolTipBase; break;
        case clInfoText: role = QPalette::ToolTipText; break;
        default: role = QPalette::Base; break;
    }
    return FromQColor(palette.color(QPalette::Active, role));
}

constexpr std::array<TColor, 20> kLightColors = {
    0x00B0FF, 0x40E2FF, 0x82CAC9, 0xA0A0FF, 0xA0D0FF, 0xA0FFA0, 0xA0FFFF, 0xA2EAE9, 0xC0C0FF, 0xC0E9FF,
    0xC8D0D4, 0xD0FFFF, 0xDFFFDF, 0xE0F0F4, 0xFF66FF, 0xFFA0A0, 0xFFA6FF, 0xFFC0FF, 0xFFE0FF, 0xFFF0F0};
// These tones get white text whatever their brightness. 0x00AFAF, for example, has a computed
// brightness above 128 and would get black text without its entry here.
constexpr std::array<TColor, 10> kDarkColors = {0x0050AF, 0x005EDF, 0x00AFAF, 0x024A49, 0x10107F,
                                                0x207F20, 0x485054, 0x7F007F, 0x7F2020, 0x7F407F};

// Looked up by the first value only. Several light tones share one dark partner, so applying the
// table twice need not lead back: 0xC0C0FF gives 0x10107F, which gives 0xA0A0FF.
constexpr std::array<std::pair<TColor, TColor>, 30> kContrastPairs = {{
    {0x0050AF, 0xA0D0FF}, {0x005EDF, 0x00B0FF}, {0x00AFAF, 0xA0FFFF}, {0x00B0FF, 0x005EDF}, {0x40E2FF, 0x005EDF},
    {0x024A49, 0x82CAC9}, {0x10107F, 0xA0A0FF}, {0x207F20, 0xA0FFA0}, {0x485054, 0xC8D0D4}, {0x7F007F, 0xFF66FF},
    {0x7F2020, 0xFFA0A0}, {0x7F407F, 0x7F407F}, {0xFFC0FF, 0x7F407F}, {0xFFE0FF, 0x7F407F}, {0x82CAC9, 0x024A49},
    {0xA2EAE9, 0x024A49}, {0xA0A0FF, 0x10107F}, {0xC0C0FF, 0x10107F}, {0xA0D0FF, 0x0050AF}, {0xC0E9FF, 0x0050AF},
    {0xA0FFA0, 0x207F20}, {0xDFFFDF, 0x207F20}, {0xA0FFFF, 0x00AFAF}, {0xD0FFFF, 0x00AFAF}, {0xC8D0D4, 0x485054},
    {0xE0F0F4, 0x485054}, {0xFF66FF, 0x7F007F}, {0xFFA6FF, 0x7F007F}, {0xFFA0A0, 0x7F2020}, {0xFFF0F0, 0x7F2020},
}};

template <std::size_t N>
bool contains(const std::array<TColor, N>& list, TColor c) {
    for (TColor x : list)
        if (x == c) return true;
    return false;
}

}  // namespace

// An empty resolver switches ColorToRGB back to the palette.
void SetSystemColorResolver(SystemColorResolver resolver) { resolverSlot() = std::move(resolver); }

TColor ColorToRGB(TColor c) {
    // Must come before the system colour test, so that the resolver or palette is asked for
    // clWindow and never sees clDefault.
    if (c == clDefault) c = clWindow;
    if (!IsSystemColor(c)) return c & 0xFFFFFF;
    if (resolverSlot()) return resolverSlot()(c) & 0xFFFFFF;
    return paletteColor(c);
}

// clDefault becomes an invalid QColor, which FromQColor maps back to clDefault, so "no colour set"
// survives the round trip. System colours do not: they come back as the RGB value they had at that
// moment.
QColor ToQColor(TColor c) {
    if (c == clDefault) return {};
    const TColor rgb = ColorToRGB(c);
    return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}

TColor FromQColor(const QColor& c) {
    if (!c.isValid()) return clDefault;
    return RGBToColor(c.red(), c.green(), c.blue());
}

// Weighted root mean square of the channels. The weights add up to 1, so the result stays within 0
// to 255: full green alone gives 195, full blue alone 86.
int ColorBrightness(TColor c) {
    const TColor rgb = ColorToRGB(c);
    const double r = RedOf(rgb), g = GreenOf(rgb), b = BlueOf(rgb);
    return static_cast<int>(std::lround(std::sqrt(0.299 * r * r + 0.587 * g * g + 0.114 * b * b)));
}

TColor ContrastFontColor(TColor backColor) {
    if (backColor == clDefault) return clDefault;
    // A system background is answered with the matching system text constant, left unresolved, so
    // the pair keeps following the theme. A system colour without a partner here gives clDefault.
    if (IsSystemColor(backColor)) {
        switch (backColor) {
            case clMenu: return clMenuText;
            case clWindow: return clWindowText;
            case clHighlight: return clHighlightText;
            case clBtnFace: return clBtnText;
            case clInfoBk: return clInfoText;
            default: return clDefault;
        }
    }
    const TColor c = backColor & 0xFFFFFF;
    if (contains(kLightColors, c)) return clBlack;
    if (contains(kDarkColors, c)) return clWhite;
    // Reached only by colours in neither list, since the lists match exact values. Mid grey
    // 0x808080 has brightness 128 and still gets white text; 0x818181 gets black.
    return ColorBrightness(c) > 128 ? clBlack : clWhite;
}

// The fixed pairs win; other colours are shifted by half the channel range, upwards for dark ones
// and downwards for the rest. 0x404040 becomes 0xC0C0C0 (64 + 128 = 192), and 0xC0C0C0 becomes
// 0x404040. Default and system colours are returned untouched.
TColor ContrastColor(TColor c) {
    if (c == clDefault || IsSystemColor(c)) return c;
    c &= 0xFFFFFF;
    for (const auto& [from, to] : kContrastPairs)
        if (from == c) return to;
    int ch[3] = {RedOf(c), GreenOf(c), BlueOf(c)};
    const bool dark = ColorBrightness(c) < 128;
    // The direction is chosen once for the whole colour, so a channel already on the far side is
    // clamped to 255 or 0 instead of wrapping round.
    for (int& v : ch) {
        if (dark)
            v = v < 128 ? v + 128 : 255;
        else
            v = v > 128 ? v - 128 : 0;
    }
    return RGBToColor(ch[0], ch[1], ch[2]);
}

TColor DarkenColor(TColor c, int amount) {
    const TColor rgb = ColorToRGB(c);
    auto down = [amount](int v) { return v > amount ? v - amount : 0; };
    return RGBToColor(down(RedOf(rgb)), down(GreenOf(rgb)), down(BlueOf(rgb)));
}

// Like DarkenColor but green keeps its value, which shifts the colour towards green: 0xF0F0F0 with
// amount 16 gives red and blue 224 and green 240.
TColor TintSortColor(TColor c, int amount) {
    const TColor rgb = ColorToRGB(c);
    auto down = [amount](int v) { return v > amount ? v - amount : 0; };
    return RGBToColor(down(RedOf(rgb)), GreenOf(rgb), down(BlueOf(rgb)));
}

int TImageList::add(const QImage& image) {
    images_.push_back(image);
    return count() - 1;
}

// Writing past the end grows the list and fills the gap with null images: index 5 on an empty list
// gives a count of 6. A negative index is ignored.
void TImageList::set(int index, const QImage& image) {
    if (index < 0) return;
    if (index >= count()) images_.resize(static_cast<std::size_t>(index) + 1);
    images_[static_cast<std::size_t>(index)] = image;
}

QImage TImageList::image(int index) const {
    if (index < 0 || index >= count()) return {};
    return images_[static_cast<std::size_t>(index)];
}

// The percentage applies to the list's current size, so repeated calls add up. The copies are
// finished before the list is cleared, because they are read from it.
void ScaleImageList(TImageList& list, int percent) {
    if (percent == 100) return;
    const int w = ScaleByPercent(list.width(), percent);
    const int h = ScaleByPercent(list.height(), percent);
    std::vector<QImage> scaled;
    scaled.reserve(static_cast<std::size_t>(list.count()));
    for (int i = 0; i < list.count(); ++i) {
        const QImage src = list.image(i);
        if (src.width() > 0 && src.height() > 0 && w > 0 && h > 0)
            scaled.push_back(src.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        else
            scaled.push_back(src);
    }
    list.clear();
    list.setSize(w, h);
    for (const QImage& img : scaled) list.add(img);
}

namespace {

// Simple vector pictures, drawn at any size so that scaling stays sharp.
void drawFunnel(QPainter& p, int s, const QColor& fill) {
    QPainterPath path;
    path.moveTo(s * 0.1, s * 0.15);
    path.lineTo(s * 0.9, s * 0.15);
    path.lineTo(s * 0.58, s * 0.55);
    path.lineTo(s * 0.58, s * 0.9);
    path.lineTo(s * 0.42, s * 0.8);
    path.lineTo(s * 0.42, s * 0.55);
    path.closeSubpath();
    p.setBrush(fill);
    p.drawPath(path);
}

void drawBox(QPainter& p, int s, const QColor& fill, bool open) {
    p.setBrush(fill);
    p.drawRect(QRectF(s * 0.15, s * 0.4, s * 0.7, s * 0.45));
    if (open)
        p.drawLine(QPointF(s * 0.15, s * 0.4), QPointF(s * 0.3, s * 0.15));
    else
        p.drawRect(QRectF(s * 0.1, s * 0.25, s * 0.8, s * 0.15));
}

void drawPhone(QPainter& p, int s, const QColor& fill) {
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(s * 0.15, s * 0.2, s * 0.7, s * 0.2), s * 0.08, s * 0.08);
    p.drawRect(QRectF(s * 0.3, s * 0.45, s * 0.4, s * 0.4));
}

void drawPlug(QPainter& p, int s, const QColor& fill, bool connected) {
    p.setBrush(fill);
    // Only the inner edges move, the outer ones stay put. At size 100 the halves end at 45 and
    // begin at 55 when connected, and at 39 and 61 when not.
    const double gap = connected ? 0.0 : s * 0.12;
    p.drawRect(QRectF(s * 0.1, s * 0.35, s * 0.35 - gap / 2, s * 0.3));
    p.drawRect(QRectF(s * 0.55 + gap / 2, s * 0.35, s * 0.35 - gap / 2, s * 0.3));
}

void drawScanner(QPainter& p, int s, const QColor& fill, bool on) {
    p.setBrush(fill);
    for (int i = 0; i < 5; ++i) p.drawRect(QRectF(s * (0.15 + i * 0.15), s * 0.2, s * 0.06, s * 0.6));
    // Drawn after the bars so that the line lies on top of them. The red pen stays set on the
    // painter afterwards.
    if (on) {
        p.setPen(QPen(Qt::red, std::max(1.0, s / 12.0)));
        p.drawLine(QPointF(s * 0.05, s * 0.5), QPointF(s * 0.95, s * 0.5));
    }
}

// The flag moves lid and body together by 0.15 of the size, so their spacing stays the same.
void drawArchive(QPainter& p, int s, const QColor& fill, bool down) {
    p.setBrush(fill);
    p.drawRect(QRectF(s * 0.15, s * (down ? 0.45 : 0.3), s * 0.7, s * 0.45));
    p.drawRect(QRectF(s * 0.1, s * (down ? 0.3 : 0.15), s * 0.8, s * 0.15));
}

void drawVersion(QPainter& p, int s, const QColor& fill, bool down) {
    p.setBrush(fill);
    p.drawEllipse(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6));
    p.setBrush(down ? Qt::black : Qt::white);
    p.drawEllipse(QRectF(s * 0.4, s * 0.4, s * 0.2, s * 0.2));
}

void drawTreeImage(QPainter& p, int s, int index) {
    static const QColor colors[] = {QColor(0x40, 0x70, 0xC0), QColor(0x20, 0x90, 0x40), QColor(0xA0, 0x60, 0x20),
                                    QColor(0x80, 0x30, 0x90), QColor(0xC0, 0x30, 0x30), QColor(0x30, 0x90, 0x90),
                                    QColor(0x70, 0x70, 0x70)};
    // Seven colours are reused by index modulo 7, so 56, 63 and 77 share the first one and differ
    // only in shape: plain window, rounded tile, window with a circle.
    p.setBrush(colors[static_cast<std::size_t>(index) % std::size(colors)]);
    if (index == 56 || index == 76 || index == 77) {
        p.drawRect(QRectF(s * 0.1, s * 0.15, s * 0.8, s * 0.7));
        p.drawLine(QPointF(s * 0.1, s * 0.38), QPointF(s * 0.9, s * 0.38));
        if (index != 56) p.drawEllipse(QRectF(s * 0.55, s * 0.5, s * 0.3, s * 0.3));
    } else {
        p.drawRoundedRect(QRectF(s * 0.2, s * 0.3, s * 0.6, s * 0.4), s * 0.1, s * 0.1);
    }
}

}  // namespace

// Each call has its own image and painter, so the cases may change the pen without restoring it.
// An index without a case gives a fully transparent picture of the requested size.
QImage DrawMainImage(int index, int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it has to be cleared before anything is painted.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline grows with the picture but never gets thinner than one pixel: 1 at size 16, 2 at
    // size 32.
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), std::max(1.0, size / 16.0)));
    const int s = size;
    switch (index) {
        case 9: drawFunnel(p, s, QColor(0xF0, 0xF0, 0xF0)); break;
        case 10: drawFunnel(p, s, QColor(0x20, 0x60, 0xE0)); break;
        case 11: p.setPen(QColor(0xA0, 0xA0, 0xA0)); drawFunnel(p, s, QColor(0xD8, 0xD8, 0xD8)); break;
        case 25: drawPhone(p, s, QColor(0x30, 0xA0, 0x30)); break;
        case 26: p.setPen(QColor(0xA0, 0xA0, 0xA0)); drawPhone(p, s, QColor(0xD0, 0xD0, 0xD0)); break;
        case 27: drawPhone(p, s, QColor(0xD0, 0x30, 0x30)); break;
        case 37: drawArchive(p, s, QColor(0xC0, 0xA0, 0x60), false); break;
        case 38: drawArchive(p, s, QColor(0x90, 0x70, 0x30), true); break;
        case 39:  // not rated: a grey ring
            p.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), std::max(1.0, s / 10.0)));
            p.drawEllipse(QRectF(s * 0.25, s * 0.25, s * 0.5, s * 0.5));
            break;
        case 40:  // a point above zero: a gold star
            p.setBrush(QColor(0xF0, 0xC0, 0x20));
            p.drawPolygon(QPolygonF({QPointF(s * 0.5, s * 0.08), QPointF(s * 0.62, s * 0.38), QPointF(s * 0.94, s * 0.4),
                                     QPointF(s * 0.7, s * 0.6), QPointF(s * 0.78, s * 0.92), QPointF(s * 0.5, s * 0.74),
                                     QPointF(s * 0.22, s * 0.92), QPointF(s * 0.3, s * 0.6), QPointF(s * 0.06, s * 0.4),
                                     QPointF(s * 0.38, s * 0.38)}));
            break;
        case 41:  // zero: a grey dot
            p.setBrush(QColor(0xB0, 0xB0, 0xB0));
            p.drawEllipse(QRectF(s * 0.3, s * 0.3, s * 0.4, s * 0.4));
            break;
        case 42:  // a point below zero: a red bar
            p.setBrush(QColor(0xD0, 0x30, 0x30));
            p.drawRect(QRectF(s * 0.2, s * 0.4, s * 0.6, s * 0.2));
            break;
        case 43: drawVersion(p, s, QColor(0xE0, 0xE0, 0xE0), false); break;
        case 44: drawVersion(p, s, QColor(0xF0, 0xC0, 0x20), true); break;
        case 46: drawPlug(p, s, QColor(0xC0, 0x40, 0x40), false); break;
        case 47: drawPlug(p, s, QColor(0x40, 0xB0, 0x40), true); break;
        case 57: drawBox(p, s, QColor(0xE0, 0xB0, 0x60), true); break;
        case 58: drawBox(p, s, QColor(0xC0, 0x90, 0x50), false); break;
        case 53:  // remove: a red cross
            p.setPen(QPen(QColor(0xC0, 0x30, 0x30), std::max(2.0, s / 8.0), Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(s * 0.25, s * 0.25), QPointF(s * 0.75, s * 0.75));
            p.drawLine(QPointF(s * 0.75, s * 0.25), QPointF(s * 0.25, s * 0.75));
            break;
        case 70:  // templates: a sheet with lines
            p.setBrush(QColor(0xF8, 0xF8, 0xF0));
            p.drawRect(QRectF(s * 0.2, s * 0.1, s * 0.6, s * 0.8));
            for (double y : {0.3, 0.5, 0.7}) p.drawLine(QPointF(s * 0.3, s * y), QPointF(s * 0.7, s * y));
            break;
        case 68: drawScanner(p, s, QColor(0x20, 0x20, 0x20), true); break;
        case 69: drawScanner(p, s, QColor(0x80, 0x80, 0x80), false); break;
        case 56: case 59: case 60: case 61: case 62: case 63: case 64: case 65: case 76: case 77:
            drawTreeImage(p, s, index);
            break;
        default: break;
    }
    return img;
}

// Built on the first call and then shared: the reference is writable, so scaling or replacing a
// picture shows for every user of the list. All indexes from 0 to 77 are filled, the undrawn ones
// with transparent pictures, so that list position and picture number agree.
TImageList& MainImageList() {
    static TImageList list = [] {
        TImageList l(16, 16);
        for (int i = 0; i <= 77; ++i) l.set(i, DrawMainImage(i, 16));
        return l;
    }();
    return list;
}

}  // namespace vorak
