#pragma once
// "Bildansicht": one picture of a strip enlarged, zoomed in steps from 20 % to 500 %, panned
// with the mouse, copied to the clipboard, and in its scaling mode calibrated in
// millimetres: an origin cross, a reference cross, the real distance typed in, stored as the
// picture row's origin, factors and side. One viewer at a time (TBildStrip::ViewerForm); it
// is not modal and closing only hides it.
//
//   TBildDetail::btnDblClick() opens it for the tile.
#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;

namespace vorak {

class TBildDetail;
class TBildStrip;
class TZConnection;
class TZQuery;

// What the viewer needs of the main window: its scan check and key handlers (set by the
// wiring; unset: nothing is forwarded) and the screen's work area (unset: the primary
// screen's available geometry).
struct TViewerHooks {
    std::function<bool(QChar)> Check2DFormUTF8KeyPress;
    std::function<void(QString&)> FormUTF8KeyPress;
    std::function<void(int&, Qt::KeyboardModifiers)> FormKeyDown;
    std::function<QRect()> WorkArea;
};
TViewerHooks& ViewerHooks();

class TfrmBild : public QWidget {
    Q_OBJECT
public:
    explicit TfrmBild(QWidget* owner, TZConnection* connection);
    ~TfrmBild() override;

    // the shown picture at full resolution
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }

    void DoZoom(int step, int x, int y, bool force);
    void CreateImg(QPointer<QLabel>& target, int size, bool cross);
    void SetImgMark();
    // a cross dragged to (x, y) of its own; sender nullptr recomputes only
    void ControlMouseMove(QWidget* sender, int x, int y);
    void mnCopyClpClick();
    void mnPosClick();
    void cboTopChange();
    void edXmmChange();
    void edYmmChange();
    void btnSaveClick();
    // true when the key was used (it then goes nowhere else)
    bool FormUTF8KeyPress(QChar key);
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift);

    QString BaseCaption;
    int DragX = 0, DragY = 0;
    bool Dragging = false;
    int PanX = 0, PanHorz = 0, PanY = 0, PanVert = 0;
    bool Panning = false;
    qint64 FotoID = 0;
    QPointer<TBildDetail> Detail;
    QPointer<TBildStrip> Strip;
    int Zoom = 100;
    QDateTime LastZoomTime;
    int PosX0 = 0, PosY0 = 0, PosTop = -1;
    double MarkX = 0, MarkY = 0, MarkZ = 0;
    int MarkPos = -1;
    double PosXFak = 0, PosYFak = 0;
    QPointer<QLabel> imgNull, imgRef, imgMark;

    QWidget* panMas = nullptr;
    QLabel *lbTop = nullptr, *lbX = nullptr, *lbPixX = nullptr, *lbMas1 = nullptr, *lbXFak = nullptr, *lbFakX = nullptr;
    QLabel *lbY = nullptr, *lbPixY = nullptr, *lbMas2 = nullptr, *lbYFak = nullptr, *lbFakY = nullptr;
    QComboBox* cboTop = nullptr;
    QLineEdit *edXmm = nullptr, *edYmm = nullptr;
    QPushButton* btnSave = nullptr;
    QWidget* panImg = nullptr;
    QScrollArea* scrb = nullptr;
    QLabel* img = nullptr;
    QMenu* pop = nullptr;
    QAction *mnCopyClp = nullptr, *mnPos = nullptr;
    std::unique_ptr<TZQuery> q;
    // the tile's click handler: a click at a point of img (in img's pixels)
    std::function<void(QPoint pos, QSize control)> OnImgClick;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    QPoint OriginAt100() const;
    void ShowMillimetres(QLineEdit* edit, QLabel* factor, int pixels, bool x);
    bool MillimetreKey(QLineEdit* edit, QKeyEvent* e);
    bool ImageMouse(QWidget* control, QEvent* event);
    bool CrossMouse(QWidget* control, QEvent* event);
    void WatchKeys(QWidget* w);
    QImage picture_;
    QWidget* canvas_ = nullptr;
    bool panMoved_ = false;
    QPoint panStart_;
};

}  // namespace vorak
