/*
 * Paints caption buttons with a colour fill and a bar while down, keeps picture buttons in step
 * with their state, and scales a window's fonts and sizes. For a picture button the toggled signal
 * and an event filter both lead to UpdatePictureToggle(), which compares the wanted index with the
 * one stored on the button. The scaling settings are plain variables shared by the whole process.
 */
#include "ui/forms/statusbutton.h"

#include <QEvent>
#include <QPainter>

namespace vorak {

namespace {

// Name of the dynamic property that remembers the picture shown, since a QIcon cannot tell which
// index it came from.
constexpr const char* kIndexProperty = "vorakImageIndex";

int g_scale = 100;
// 0 means not set; SetFormFontHeight() then leaves the font alone.
int g_fontHeight = 0;
int g_comboHeight = 0;

// Needed because QToolButton has no signal for a change of its enabled state. The button is its
// parent and frees it.
class EnabledWatcher : public QObject {
public:
    EnabledWatcher(QToolButton* button, TPictureToggle kind) : QObject(button), kind_(kind) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The cast holds because AttachPictureToggle() installs the filter on tool buttons only.
        if (event->type() == QEvent::EnabledChange) UpdatePictureToggle(static_cast<QToolButton*>(watched), kind_);
        // False passes the event on to the button.
        return false;
    }

private:
    TPictureToggle kind_;
};

}  // namespace

TStatusButton::TStatusButton(QWidget* parent) : QToolButton(parent) { setCheckable(true); }

void TStatusButton::SetColor(TColor c) {
    color_ = c;
    update();
}

// Does not call the base class, so Qt draws no frame, icon or hover effect.
void TStatusButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int w = width(), h = height();
    const bool down = isChecked() || isDown();
    // Both corners belong to the rectangle: at 80 x 24 the fill covers x 1 to 78 and y 1 to 22,
    // leaving a one pixel edge.
    if (color_ != clDefault) p.fillRect(QRect(QPoint(1, 1), QPoint(w - 2, h - 2)), ToQColor(color_));
    QFont f = font();
    const QFontMetrics fm(f);
    // Measured before the font turns bold, so the caption keeps its left edge when the button goes
    // down.
    const int tw = fm.horizontalAdvance(text());
    const int th = fm.height();
    if (color_ != clDefault) {
        const TColor fc = ContrastFontColor(color_);
        p.setPen(fc == clDefault ? palette().color(QPalette::ButtonText) : ToQColor(fc));
    } else {
        p.setPen(palette().color(QPalette::ButtonText));
    }
    f.setBold(down);
    p.setFont(f);
    const int x = w / 2 - tw / 2 + 1;
    const int y = h / 2 - th / 2 - 1;
    // The wider bold text gets the space up to the right edge: with w 80 and tw 30, x is 26 and
    // the rectangle 54 wide.
    p.drawText(QRect(x, y, std::max(tw, w - x), th), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text());
    if (down) p.fillRect(QRect(0, h - 3, w, 3), ToQColor(0x7F2020));
}

// Down wins over disabled, so a disabled Filter that is down shows 10, not 11. Only Filter and Tel
// have a picture of their own for disabled.
int PictureToggleIndex(TPictureToggle kind, bool down, bool enabled) {
    switch (kind) {
        case TPictureToggle::Filter: return down ? 10 : (enabled ? 9 : 11);
        case TPictureToggle::Tel: return down ? 27 : (enabled ? 25 : 26);
        case TPictureToggle::Kiste: return down ? 57 : 58;
        case TPictureToggle::Archiv: return down ? 38 : 37;
        case TPictureToggle::Scanner: return down ? 68 : 69;
        case TPictureToggle::Version: return down ? 44 : 43;
        case TPictureToggle::Connect: return down ? 47 : 46;
    }
    return -1;
}

int PictureToggleCurrentIndex(const QToolButton* button) {
    const QVariant v = button->property(kIndexProperty);
    return v.isValid() ? v.toInt() : -1;
}

bool UpdatePictureToggle(QToolButton* button, TPictureToggle kind) {
    if (!button) return false;
    const int index = PictureToggleIndex(kind, button->isChecked(), button->isEnabled());
    // Stops needless icon changes and the repaints they cause.
    if (index == PictureToggleCurrentIndex(button)) return false;
    button->setProperty(kIndexProperty, index);
    button->setIcon(QIcon(QPixmap::fromImage(MainImageList().image(index))));
    button->setText(QString());
    return true;
}

// Call once per button, as a second call adds another connection and filter. The closing update
// shows the picture for the present state.
void AttachPictureToggle(QToolButton* button, TPictureToggle kind) {
    if (!button) return;
    button->setCheckable(true);
    QObject::connect(button, &QToolButton::toggled, button, [button, kind] { UpdatePictureToggle(button, kind); });
    button->installEventFilter(new EnabledWatcher(button, kind));
    UpdatePictureToggle(button, kind);
}

int ScaleFormular() { return g_scale; }
void SetScaleFormular(int percent) { g_scale = percent; }
int WindowFontHeight() { return g_fontHeight; }
void SetWindowFontHeight(int pixels) { g_fontHeight = pixels; }
int WindowComboItemHeight() { return g_comboHeight; }
void SetWindowComboItemHeight(int pixels) { g_comboHeight = pixels; }

void SetFormFontHeight(QWidget* form) {
    if (!form || g_fontHeight <= 0) return;
    QFont f = form->font();
    f.setPixelSize(g_fontHeight);
    form->setFont(f);
}

namespace {

void scaleFont(QWidget* w, int percent) {
    QFont f = w->font();
    // Qt reports -1 as pixel size for a font set in points, hence the second branch. The lower
    // bound of 1 is there because Qt rejects a pixel size of 0.
    if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, ScaleByPercent(f.pixelSize(), percent)));
    else if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * percent / 100.0);
    w->setFont(f);
}

void scaleSizes(QWidget* w, int percent) {
    const QSize min = w->minimumSize();
    const QSize max = w->maximumSize();
    // An equal minimum and maximum marks a fixed size. Only then does the maximum scale, so an
    // unlimited one stays unlimited.
    const bool fixedW = min.width() > 0 && min.width() == max.width();
    const bool fixedH = min.height() > 0 && min.height() == max.height();
    if (min.width() > 0 || min.height() > 0)
        w->setMinimumSize(ScaleByPercent(min.width(), percent), ScaleByPercent(min.height(), percent));
    if (fixedW) w->setMaximumWidth(ScaleByPercent(max.width(), percent));
    if (fixedH) w->setMaximumHeight(ScaleByPercent(max.height(), percent));
}

}  // namespace

void ScaleImageListByPercent(TImageList& list, int percent) { ScaleImageList(list, percent); }

// Works on the current values, so calls add up: 125 twice gives about 156 percent.
void ScaleForm(QWidget* control, int percent) {
    if (!control || percent == 100 || !control->isWindow()) return;
    scaleFont(control, percent);
    scaleSizes(control, percent);
    for (QWidget* child : control->findChildren<QWidget*>()) {
        // Other children inherit the window's scaled font; scaling them again would turn 12 pixels
        // at 150 percent into 27 instead of 18.
        if (child->testAttribute(Qt::WA_SetFont)) scaleFont(child, percent);
        scaleSizes(child, percent);
    }
    control->resize(ScaleByPercent(control->width(), percent), ScaleByPercent(control->height(), percent));
}

}  // namespace vorak
