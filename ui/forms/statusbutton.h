#pragma once
// The owner-drawn status buttons (tab-like, checkable, down = checked), the picture
// toggles of filter, telephone, box, archive, scanner, version and connect buttons, and
// the window scaling of the ScaleFormular setting.
#include <QToolButton>

#include "ui/colors.h"

class QWidget;

namespace vorak {

// TfrmMain.spPaint: fills (1,1)-(w-2,h-2) with Color, writes the caption centred in the
// contrast colour (bold while down) and, while down, a 3 pixel bar of $7F2020 at the bottom.
class TStatusButton : public QToolButton {
    Q_OBJECT
public:
    explicit TStatusButton(QWidget* parent = nullptr);
    TColor Color() const { return color_; }
    void SetColor(TColor c);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TColor color_ = clBtnFace;
};

enum class TPictureToggle { Filter, Tel, Kiste, Archiv, Scanner, Version, Connect };

// Picture of imges for a toggle's state.
int PictureToggleIndex(TPictureToggle kind, bool down, bool enabled);

// Shows the picture for the button's state; assigns icon, index and an empty caption only
// when the index differs from the current one. Returns true when it assigned.
bool UpdatePictureToggle(QToolButton* button, TPictureToggle kind);
// Keeps the picture in step on toggled and enabled changes (never from inside paintEvent).
void AttachPictureToggle(QToolButton* button, TPictureToggle kind);
int PictureToggleCurrentIndex(const QToolButton* button);  // -1 before the first assignment

// Process-wide scaling settings: ScaleFormular (100..150), the scaled font height and
// the scaled combo item height.
int ScaleFormular();
void SetScaleFormular(int percent);
int WindowFontHeight();
void SetWindowFontHeight(int pixels);
int WindowComboItemHeight();
void SetWindowComboItemHeight(int pixels);

// Font height of a window from WindowFontHeight() (when > 0).
void SetFormFontHeight(QWidget* form);
// Scales a window's fonts and the fixed and minimum sizes set on it and its children;
// nothing at 100 % or for a widget that is no window.
void ScaleForm(QWidget* control, int percent);
// A window's image list scaled with the window (ScaleImageList).
void ScaleImageListByPercent(TImageList& list, int percent);

}  // namespace vorak
