/*
 * Shows one picture as a label in a scroll area and zooms it by resizing label and canvas. Origin
 * cross, reference cross and mark are labels laid over it, whose centres are converted to picture
 * pixels at 100 % and back. One event filter on the window and its children sorts input into keys,
 * zooming, panning and cross dragging. While the user calibrates, the working values live in the
 * crosses and the factor labels; btnSaveClick alone carries them to the Pos fields, the tile and
 * the foto row. Picture and Pos fields must be set before the window is shown, because FormShow
 * builds on them.
 */
#include "media/forms/fBild.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/clock.h"
#include "foundation/numberformat.h"
#include "media/forms/bildstrip.h"
#include "media/forms/bildstrip_texts.h"
#include "media/viewergeometry.h"
#include "ui/components.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/inputfilters_edit.h"
#include "ui/forms/statusbutton.h"
#include "ui/vkeys.h"

namespace vorak {

namespace {

// Side length of both crosses; odd, so that kCross / 2 = 11 is a true middle pixel with 11 pixels
// on either side.
constexpr int kCross = 23;

QRect WorkArea() {
    if (ViewerHooks().WorkArea) return ViewerHooks().WorkArea();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

template <class F>
void Guarded(const QString& where, F&& fn) {
    StripGuarded(where, std::forward<F>(fn));
}

QLabel* Label(QWidget* parent, const char* name, const char* caption) {
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

}  // namespace

TViewerHooks& ViewerHooks() {
    static TViewerHooks hooks;
    return hooks;
}

// The order at the end matters: the overlays sit on canvas_ and the mark copies img's cursor, so
// both must exist first, and WatchKeys reaches just the children made before it runs.
TfrmBild::TfrmBild(QWidget* owner, TZConnection* connection) : QWidget(owner, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmBild"));
    setWindowTitle(QStringLiteral("Bildansicht"));
    setProperty("HelpContext", 550);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    panImg = new QWidget(this);
    panImg->setObjectName(QStringLiteral("panImg"));
    auto* imgLayout = new QVBoxLayout(panImg);
    imgLayout->setContentsMargins(0, 0, 0, 0);
    scrb = new QScrollArea(panImg);
    scrb->setObjectName(QStringLiteral("scrb"));
    scrb->setFrameShape(QFrame::NoFrame);
    scrb->setWidgetResizable(false);
    canvas_ = new QWidget;
    canvas_->setObjectName(QStringLiteral("scrbCanvas"));
    scrb->setWidget(canvas_);
    scrb->horizontalScrollBar()->setTracking(true);
    scrb->verticalScrollBar()->setTracking(true);
    imgLayout->addWidget(scrb);
    img = new QLabel(canvas_);
    img->setObjectName(QStringLiteral("img"));
    // The label stretches the full pixmap to its own size, so zooming is a mere resize and
    // picture_ stays at full resolution.
    img->setScaledContents(true);
    img->setCursor(TBildStrip::PopMenuCursor());
    layout->addWidget(panImg, 1);

    panMas = new QWidget(this);
    panMas->setObjectName(QStringLiteral("panMas"));
    lbTop = Label(panMas, "lbTop", "Lage:");
    cboTop = new QComboBox(panMas);
    cboTop->setObjectName(QStringLiteral("cboTop"));
    cboTop->addItems({QStringLiteral("-"), QStringLiteral("unten"), QStringLiteral("oben")});
    lbX = Label(panMas, "lbX", "X Pos:");
    lbPixX = Label(panMas, "lbPixX", "---");
    edXmm = new QLineEdit(panMas);
    edXmm->setObjectName(QStringLiteral("edXmm"));
    lbMas1 = Label(panMas, "lbMas1", "Maß");
    lbXFak = Label(panMas, "lbXFak", "Maß/Pixel:");
    lbFakX = Label(panMas, "lbFakX", "---");
    lbY = Label(panMas, "lbY", "Y Pos:");
    lbPixY = Label(panMas, "lbPixY", "---");
    edYmm = new QLineEdit(panMas);
    edYmm->setObjectName(QStringLiteral("edYmm"));
    lbMas2 = Label(panMas, "lbMas2", "Maß");
    lbYFak = Label(panMas, "lbYFak", "Maß/Pixel:");
    lbFakY = Label(panMas, "lbFakY", "---");
    btnSave = new QPushButton(QStringLiteral("Speichern"), panMas);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setEnabled(false);
    // two rows: the side and the button on the right, X and Y below each other
    lbTop->setGeometry(8, 6, 40, 22);
    cboTop->setGeometry(50, 4, 90, 24);
    btnSave->setGeometry(150, 4, 100, 24);
    int top = 34;
    for (auto row : {std::array<QWidget*, 6>{lbX, lbPixX, edXmm, lbMas1, lbXFak, lbFakX},
                     std::array<QWidget*, 6>{lbY, lbPixY, edYmm, lbMas2, lbYFak, lbFakY}}) {
        const int lefts[] = {8, 60, 110, 200, 240, 320}, widths[] = {50, 48, 86, 36, 78, 120};
        for (size_t i = 0; i < row.size(); ++i) row[i]->setGeometry(lefts[i], top + (i == 2 ? 0 : 2), widths[i], 22);
        top += 28;
    }
    edXmm->setEnabled(false);
    edYmm->setEnabled(false);
    panMas->setFixedHeight(edYmm->geometry().bottom() + 4);
    panMas->hide();
    layout->addWidget(panMas);

    pop = new QMenu(this);
    pop->setObjectName(QStringLiteral("pop"));
    mnCopyClp = pop->addAction(QStringLiteral("Kopiere Bild in Zwischenablage"));
    mnCopyClp->setObjectName(QStringLiteral("mnCopyClp"));
    mnPos = pop->addAction(QStringLiteral("Bild Skalieren"));
    mnPos->setObjectName(QStringLiteral("mnPos"));
    mnPos->setCheckable(true);
    connect(mnCopyClp, &QAction::triggered, this, [this] { Guarded(QStringLiteral("TfrmBild.mnCopyClpClick"), [this] { mnCopyClpClick(); }); });
    // the check item toggles itself before mnPosClick
    connect(mnPos, &QAction::triggered, this, [this] { Guarded(QStringLiteral("TfrmBild.mnPosClick"), [this] { mnPosClick(); }); });
    for (QWidget* w : {static_cast<QWidget*>(panMas), panImg, static_cast<QWidget*>(scrb), static_cast<QWidget*>(img)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](QPoint p) { pop->popup(w->mapToGlobal(p)); });
    }
    // Connected after the combo box was filled: its first item moves the index from -1 to 0, which
    // would already have called cboTopChange and enabled btnSave.
    connect(cboTop, &QComboBox::currentIndexChanged, this, [this] { Guarded(QStringLiteral("TfrmBild.cboTopChange"), [this] { cboTopChange(); }); });
    connect(edXmm, &QLineEdit::textChanged, this, [this] { Guarded(QStringLiteral("TfrmBild.edXmmChange"), [this] { edXmmChange(); }); });
    connect(edYmm, &QLineEdit::textChanged, this, [this] { Guarded(QStringLiteral("TfrmBild.edYmmChange"), [this] { edYmmChange(); }); });
    connect(btnSave, &QPushButton::clicked, this, [this] { Guarded(QStringLiteral("TfrmBild.btnSaveClick"), [this] { btnSaveClick(); }); });

    q.reset(CreateQuery(connection ? connection : &DB()));
    // The Pos columns must all be selected, because btnSaveClick writes through the fields of the
    // opened row.
    q->SQL().SetText(QStringLiteral("SELECT ID, PosX0, PosY0, PosXFak, PosYFak, PosTop\nFROM foto WHERE ID= :ID"));

    TranslateDialog(this);
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
    img->installEventFilter(this);
    CreateImg(imgNull, kCross, true);
    CreateImg(imgRef, kCross, true);
    CreateImg(imgMark, 46, false);
    WatchKeys(this);
}

TfrmBild::~TfrmBild() {
    // no more events of the children while they go
    removeEventFilter(this);
    for (QObject* child : findChildren<QObject*>()) child->removeEventFilter(this);
    // Deleting a label takes it off canvas_, so the canvas does not delete it a second time.
    for (QPointer<QLabel>* overlay : {&imgNull, &imgRef, &imgMark}) delete overlay->data();
    // The strip may be gone already, which leaves Strip null, or may hold another viewer, which
    // must stay registered.
    if (Strip && Strip->ViewerForm == this) Strip->ViewerForm = nullptr;
}

// Labels made later, such as a mark of another size, are not reached by this, hence CreateImg
// installs the filter itself.
void TfrmBild::WatchKeys(QWidget* w) {
    w->installEventFilter(this);
    for (QWidget* child : w->findChildren<QWidget*>()) child->installEventFilter(this);
}

// Gives label and canvas the 100 % size whatever Zoom is; the next DoZoom that gets through fits
// them to the current zoom.
void TfrmBild::SetPicture(const QImage& picture) {
    picture_ = picture;
    img->setPixmap(QPixmap::fromImage(picture));
    img->resize(picture.size());
    canvas_->resize(picture.size());
}

// Replaces the label in target. The blue reference cross is recognised by the address of target,
// so the member itself must be passed, not a copy. The new label is hidden and not yet placed;
// both are left to the caller.
void TfrmBild::CreateImg(QPointer<QLabel>& target, int size, bool cross) {
    const bool reference = &target == &imgRef;
    if (target) target->removeEventFilter(this);
    delete target.data();
    auto* l = new QLabel(canvas_);
    l->setObjectName(reference ? QStringLiteral("imgRef") : cross ? QStringLiteral("imgNull") : QStringLiteral("imgMark"));
    l->hide();
    l->resize(size, size);
    // drawn on a transparent ground: what a white transparent colour gives, without white fringes
    QImage bmp(size, size, QImage::Format_ARGB32);
    bmp.fill(Qt::transparent);
    {
        QPainter p(&bmp);
        const int c = size / 2;
        QPen pen(reference ? QColor(0, 0, 255) : QColor(255, 0, 0));
        if (cross) {
            pen.setWidth(1);
            p.setPen(pen);
            // The arms leave the middle open: with size 23 and c = 11 the first ends at 10 and the
            // second starts at 13, so the picture point under the centre stays visible.
            p.drawLine(0, c, c - 1, c);
            p.drawLine(c + 2, c, size, c);
            p.drawLine(c, 0, c, c - 1);
            p.drawLine(c, c + 2, c, size);
        } else {
            // The line grows with the mark: size 46 gets a pen of 2, and corners of radius 7.5 (46
            // / 3 = 15, halved).
            pen.setWidth(size <= 30 ? 1 : size <= 60 ? 2 : size <= 80 ? 3 : 4);
            p.setPen(pen);
            p.setRenderHint(QPainter::Antialiasing);
            const int corner = size / 3;
            p.drawRoundedRect(QRectF(2, 2, size - 3, size - 3), corner / 2.0, corner / 2.0);
        }
    }
    l->setPixmap(QPixmap::fromImage(bmp));
    if (cross) {
        l->setCursor(Qt::PointingHandCursor);
    } else {
        l->setCursor(img->cursor());
        l->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(l, &QWidget::customContextMenuRequested, this, [this, l](QPoint p) { pop->popup(l->mapToGlobal(p)); });
    }
    l->installEventFilter(this);
    target = l;
}

// Holds only while imgNull is placed for the current Zoom, which is why DoZoom moves the crosses
// before it calls SetImgMark.
QPoint TfrmBild::OriginAt100() const {
    return {CentreAt100(imgNull->x(), imgNull->width(), Zoom), CentreAt100(imgNull->y(), imgNull->height(), Zoom)};
}

void TfrmBild::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; they must not reset the crosses and the typed values.
    if (!event->spontaneous()) Guarded(QStringLiteral("TfrmBild.FormShow"), [this] { FormShow(); });
}

// The factor labels are filled before ControlMouseMove runs, since it reads them to turn pixel
// distances into millimetres.
void TfrmBild::FormShow() {
    BaseCaption = windowTitle();
    if (PosTop < 0) {
        imgNull->move(kCross, kCross);
    } else {
        // Limiting the stored origin to the picture keeps the cross within reach. At 100 % an
        // origin of 100 gives a left edge of 100 - 11 = 89, which puts the centre on 100.
        const int x = std::clamp(PosX0, 0, picture_.width()), y = std::clamp(PosY0, 0, picture_.height());
        imgNull->move(-(kCross / 2) + x, -(kCross / 2) + y);
    }
    imgRef->move(0, 0);
    {
        // Blocked because cboTopChange would enable btnSave though nothing was edited; the loop
        // below sets the enabled state of the edits instead.
        const QSignalBlocker block(cboTop);
        cboTop->setCurrentIndex(std::clamp(PosTop + 1, 0, cboTop->count() - 1));
    }
    lbFakX->setText(FactorText(PosXFak));
    lbFakY->setText(FactorText(PosYFak));
    for (QLineEdit* e : {edXmm, edYmm}) {
        // Clearing must not reach edXmmChange or edYmmChange, which would work out the factor anew
        // from an empty text.
        const QSignalBlocker block(e);
        e->clear();
        e->setEnabled(cboTop->currentIndex() > 0);
    }
    DoZoom(0, -1, -1, true);
    ControlMouseMove(nullptr, 0, 0);
    panMas->setFixedHeight(edYmm->geometry().bottom() + 4);
}

// step is 0, 1, -1 or a raw wheel delta. x and y are a point of img at its old size, negative when
// the mouse pointer is to stay where it is. force lays everything out even if the zoom does not
// change.
void TfrmBild::DoZoom(int step, int x, int y, bool force) {
    const QDateTime now = Clock::instance().now();
    // A call that comes too soon after the last one is dropped before anything changes, a forced
    // one included.
    if (!ZoomDue(LastZoomTime, now)) return;
    LastZoomTime = now;
    const int old = Zoom;
    Zoom = NextZoom(Zoom, step);
    if (Zoom == old && !force) return;
    setWindowTitle(BaseCaption + QStringLiteral("   ") + QString::number(Zoom) + QLatin1Char('%'));
    const int ow = img->width(), oh = img->height();
    TViewerLayoutInput in;
    in.picture = picture_.size();
    in.zoom = Zoom;
    in.workArea = WorkArea();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1;
    in.hScrollBar = bar;
    in.vScrollBar = bar;
    // isHidden() gives the panel's own state; isVisible() would also be false whenever the window
    // itself is not shown.
    in.scaling = !panMas->isHidden();
    in.panMasHeight = panMas->height();
    in.lbFakXLeft = lbFakX->x();
    const TViewerLayout l = ViewerLayout(in);
    img->hide();
    // When growing or unchanged, the window takes its geometry before the image is resized; when
    // shrinking, it does so last, after the pointer and the overlays are placed.
    if (Zoom >= old) setGeometry(l.window);
    img->resize(l.image);
    canvas_->resize(l.image);
    img->show();
    if (in.scaling && height() < panMas->geometry().bottom()) {
        resize(width(), panMas->geometry().bottom());
        setMinimumHeight(panMas->geometry().bottom());
    }
    if (x >= 0 && y >= 0 && ow > 0 && oh > 0) {
        // Keeps the pointer over the same picture point: x = 400 in an image 800 wide becomes 500
        // once it is 1000 wide.
        QPoint p = img->mapToGlobal(QPoint(x * img->width() / ow, y * img->height() / oh));
        const QRect work = in.workArea;
        const int a = in.scaling ? in.panMasHeight + 2 : 0;
        const QRect visible(QPoint(work.left(), work.top() + a), QPoint(work.right() - bar, work.bottom() - bar - a));
        if (!visible.contains(p)) {
            QScrollBar* hs = scrb->horizontalScrollBar();
            QScrollBar* vs = scrb->verticalScrollBar();
            // setValue() stops at the ends of the bar, so the distance really scrolled is returned
            // and the point corrected by that. A point 50 pixels beyond the edge with 30 left to
            // scroll moves back by 30.
            const auto scroll = [](QScrollBar* s, int by) {
                const int before = s->value();
                s->setValue(before + by);
                return s->value() - before;
            };
            if (p.x() < visible.left() && hs->value() > 0) p.rx() -= scroll(hs, p.x() - visible.left());
            else if (p.x() > visible.right()) p.rx() -= scroll(hs, p.x() - visible.right());
            if (p.y() < visible.top() && vs->value() > 0) p.ry() -= scroll(vs, p.y() - visible.top());
            else if (p.y() > visible.bottom()) p.ry() -= scroll(vs, p.y() - visible.bottom());
        }
        QCursor::setPos(p);
    }
    for (QLabel* cross : {imgNull.data(), imgRef.data()}) {
        // imgNull is carried along even when hidden, because the mark's place is measured from it.
        if (!cross || (cross == imgRef && cross->isHidden())) continue;
        // Going through the 100 % position keeps the centre on its picture point while the cross
        // keeps its size; old is the zoom it was still placed for.
        const int cx = CentreAt100(cross->x(), cross->width(), old), cy = CentreAt100(cross->y(), cross->height(), old);
        cross->move(PlaceAtZoom(cx, cross->width(), Zoom), PlaceAtZoom(cy, cross->height(), Zoom));
    }
    SetImgMark();
    if (Zoom < old) setGeometry(l.window);
}

// Takes the factors from the labels, saved or not, so the mark follows while the user calibrates,
// but the side from PosTop, which the combo box changes only on saving.
void TfrmBild::SetImgMark() {
    const std::optional<QPoint> c = ViewerMarkCentre(OriginAt100(), MarkX, MarkY, NumberOf(lbFakX->text()),
                                                     NumberOf(lbFakY->text()), Zoom, PosTop, MarkPos);
    if (!c) {
        if (imgMark) imgMark->hide();
        return;
    }
    const int size = MarkSizeFor(Zoom);
    // Size and pen width are painted into the pixmap, so another size needs a new label, while the
    // same size reuses the old one.
    if (!imgMark || imgMark->width() != size) CreateImg(imgMark, size, false);
    imgMark->move(c->x() - size / 2, c->y() - size / 2);
    const QRect r = img->geometry();
    if (c->x() < r.left() || c->x() > r.left() + r.width() || c->y() < r.top() || c->y() > r.top() + r.height()) {
        imgMark->hide();
    } else {
        imgMark->show();
        imgMark->raise();
    }
}

void TfrmBild::ControlMouseMove(QWidget* sender, int x, int y) {
    if (sender) {
        if (!Dragging) return;
        // x is relative to the cross, so its position is added and the grip taken off: a cross at
        // 100, gripped at 5, goes to 104 when the mouse is at 9. ClampCrossStart then limits that
        // against the image.
        const int left = ClampCrossStart(x + sender->x() - DragX, sender->width(), img->width());
        const int top = ClampCrossStart(y + sender->y() - DragY, sender->height(), img->height());
        sender->move(left, top);
        // The place of the reference cross is not stored, so dragging that one does not enable the
        // button.
        if (sender == imgNull) btnSave->setEnabled(true);
    }
    const QPoint ref(CentreAt100(imgRef->x(), imgRef->width(), Zoom), CentreAt100(imgRef->y(), imgRef->height(), Zoom));
    const QPoint d = CrossDistances(OriginAt100(), ref);
    // The pixel labels come first, since edXmmChange and edYmmChange read the distance back from
    // them.
    lbPixX->setText(QString::number(d.x()));
    lbPixY->setText(QString::number(d.y()));
    ShowMillimetres(edXmm, lbFakX, d.x(), true);
    ShowMillimetres(edYmm, lbFakY, d.y(), false);
    SetImgMark();
}

// Decides which value follows the distance. With tag 1 the user typed the millimetres, so the text
// stays and the factor is recomputed; otherwise the factor stays and the text is computed from it,
// on a blue ground.
void TfrmBild::ShowMillimetres(QLineEdit* edit, QLabel* factor, int pixels, bool x) {
    if (Tag(edit) == 1) {
        x ? edXmmChange() : edYmmChange();
        edit->setPalette(QPalette());
        return;
    }
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, QColor(160, 160, 255));
    edit->setPalette(pal);
    // Without the block the computed text would come back through textChanged and replace the
    // factor it was made from.
    const QSignalBlocker block(edit);
    if (const std::optional<QString> text = DistanceText(NumberOf(factor->text()), pixels)) edit->setText(*text);
}

// PosXFak is handed over as the stored factor and not changed here; the result stays in the label
// until btnSaveClick.
void TfrmBild::edXmmChange() { lbFakX->setText(FactorOfTyped(edXmm->text(), int(NumberOf(lbPixX->text())), PosXFak)); }
void TfrmBild::edYmmChange() { lbFakY->setText(FactorOfTyped(edYmm->text(), int(NumberOf(lbPixY->text())), PosYFak)); }

void TfrmBild::cboTopChange() {
    edXmm->setEnabled(cboTop->currentIndex() > 0);
    edYmm->setEnabled(cboTop->currentIndex() > 0);
    btnSave->setEnabled(true);
}

void TfrmBild::mnCopyClpClick() { QApplication::clipboard()->setImage(picture_); }

// Panel and crosses are switched before DoZoom, which reads their hidden state to reserve room for
// the panel and to decide whether imgRef moves.
void TfrmBild::mnPosClick() {
    const bool on = mnPos->isChecked();
    panMas->setVisible(on);
    imgNull->setVisible(on);
    imgRef->setVisible(on);
    if (on) {
        imgNull->raise();
        imgRef->raise();
    }
    DoZoom(0, -1, -1, true);
    panMas->setFixedHeight(edYmm->geometry().bottom() + 8);
    if (on) resize(width() + 24, height() + 24);
}

void TfrmBild::btnSaveClick() {
    // The list index is the stored side plus one: index 0 saves as -1, no side, and origin and
    // factors are zeroed with it.
    PosTop = cboTop->currentIndex() - 1;
    if (PosTop < 0) {
        PosX0 = PosY0 = 0;
        PosXFak = PosYFak = 0;
    } else {
        const QPoint o = OriginAt100();
        PosX0 = o.x();
        PosY0 = o.y();
        PosXFak = NumberOf(lbFakX->text());
        PosYFak = NumberOf(lbFakY->text());
    }
    // the tile only while it still shows this row: a reloaded strip reuses its tiles
    if (Detail && Detail->FotoID == FotoID) Detail->SetScal(PosTop, PosX0, PosY0, PosXFak, PosYFak);
    q->Close();
    q->ParamByName(QStringLiteral("ID"))->SetAsInteger(FotoID);
    q->Open();
    // If the row no longer exists, nothing is written, while the viewer's fields and the tile keep
    // the new values.
    if (!q->IsEmpty()) {
        q->Edit();
        q->FieldByName(QStringLiteral("PosX0"))->SetAsInteger(PosX0);
        q->FieldByName(QStringLiteral("PosY0"))->SetAsInteger(PosY0);
        q->FieldByName(QStringLiteral("PosXFak"))->SetAsFloat(PosXFak);
        q->FieldByName(QStringLiteral("PosYFak"))->SetAsFloat(PosYFak);
        q->FieldByName(QStringLiteral("PosTop"))->SetAsInteger(PosTop);
        q->Post();
    }
    q->Close();
}

bool TfrmBild::FormUTF8KeyPress(QChar key) {
    const TViewerHooks& h = ViewerHooks();
    // The scan check comes first, and a character it claims counts as used even when no handler is
    // set.
    if (h.Check2DFormUTF8KeyPress && h.Check2DFormUTF8KeyPress(key)) {
        QString s(key);
        if (h.FormUTF8KeyPress) h.FormUTF8KeyPress(s);
        return true;
    }
    const QPoint m = img->mapFromGlobal(QCursor::pos());
    // Character 3 is Ctrl+C. It is taken before the millimetre edits see it, so it copies the
    // picture even while one of them has the focus.
    if (key.unicode() == 3) {
        mnCopyClpClick();
        return true;
    }
    if (key.unicode() == 27) {
        close();
        return true;
    }
    // In scaling mode plus and minus are left alone, as the user types numbers there; the wheel
    // still zooms.
    if (!mnPos->isChecked() && (key == QLatin1Char('+') || key == QLatin1Char('-'))) {
        DoZoom(key == QLatin1Char('+') ? 1 : -1, m.x(), m.y(), false);
        return true;
    }
    return false;
}

// No character is known at this stage, so the check is asked with character 0. The handler may set
// key to 0, which eventFilter takes as used.
void TfrmBild::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    const TViewerHooks& h = ViewerHooks();
    if (h.Check2DFormUTF8KeyPress && h.Check2DFormUTF8KeyPress(QChar(0)) && h.FormKeyDown) h.FormKeyDown(key, shift);
}

// True swallows the key, false lets the edit handle it. A key without a character returns before
// the tag is set and so does not count as typing.
bool TfrmBild::MillimetreKey(QLineEdit* edit, QKeyEvent* e) {
    const QChar typed = TypedCharacter(*e);
    if (typed.isNull()) return false;
    SetTag(edit, 1);
    edit->setPalette(QPalette());
    btnSave->setEnabled(true);
    const QChar sep = DecimalSeparator();
    // Character 22 is Ctrl+V. The clipboard text itself is rewritten where needed, because the
    // edit pastes from there.
    if (typed.unicode() == 22) {
        QClipboard* clip = QApplication::clipboard();
        const QString text = clip->text();
        const QString converted = PasteForSeparator(text, sep);
        if (converted != text) clip->setText(converted);
        return false;  // the edit pastes it
    }
    QString rest = edit->text();
    // The filter gets the text without the selection that the key would replace: "12.5" with "2.5"
    // selected leaves "1".
    if (edit->hasSelectedText()) rest.remove(edit->selectionStart(), edit->selectedText().size());
    const std::optional<QChar> c = FilterMillimetreKey(rest, typed, sep);
    if (!c) return true;
    if (*c != typed) {
        edit->insert(QString(*c));
        return true;
    }
    return false;
}

// Panning uses global coordinates, since the image moves under the pointer while it scrolls and
// local ones would shift with it.
bool TfrmBild::ImageMouse(QWidget* control, QEvent* event) {
    auto* me = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            PanX = int(me->globalPosition().x());
            PanY = int(me->globalPosition().y());
            PanHorz = scrb->horizontalScrollBar()->value();
            PanVert = scrb->verticalScrollBar()->value();
            Panning = true;
            panMoved_ = false;
            panStart_ = me->globalPosition().toPoint();
            control->grabMouse();
            img->setCursor(Qt::SizeAllCursor);
            if (imgMark) imgMark->setCursor(Qt::SizeAllCursor);
            return false;
        case QEvent::MouseMove: {
            if (!Panning) return false;
            const int gx = int(me->globalPosition().x()), gy = int(me->globalPosition().y());
            // at a limit the start moves along, so that moving back takes effect at once
            const auto follow = [](QScrollBar* bar, int& start, int& startValue, int now) {
                const int before = bar->value();
                // Bar and pointer run in opposite directions: pressed at 500 with the bar at 100,
                // a pointer at 480 sets the bar to 120.
                bar->setValue(startValue + start - now);
                if (bar->value() == before) {
                    start = now;
                    startValue = bar->value();
                }
            };
            follow(scrb->horizontalScrollBar(), PanX, PanHorz, gx);
            follow(scrb->verticalScrollBar(), PanY, PanVert, gy);
            panMoved_ = panMoved_ || QPoint(gx, gy) != panStart_;
            return false;
        }
        case QEvent::MouseButtonRelease: {
            const bool wasPanning = Panning;
            Panning = false;
            img->setCursor(TBildStrip::PopMenuCursor());
            if (imgMark) imgMark->unsetCursor();
            control->releaseMouse();
            // A left press and release without movement is a click. The release after a double
            // click finds Panning false, so it does not call OnImgClick again.
            if (wasPanning && !panMoved_ && me->button() == Qt::LeftButton && OnImgClick) {
                QPoint pos = me->position().toPoint();
                if (control != img) pos += control->pos() - img->pos();
                OnImgClick(pos, img->size());
            }
            return false;
        }
        case QEvent::MouseButtonDblClick:
            close();
            return true;
        default:
            return false;
    }
}

// DragX and DragY hold the grip inside the cross for ControlMouseMove; the grab keeps the moves
// coming when the pointer leaves the small label.
bool TfrmBild::CrossMouse(QWidget* control, QEvent* event) {
    auto* me = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            DragX = int(me->position().x());
            DragY = int(me->position().y());
            Dragging = true;
            control->grabMouse();
            return true;
        case QEvent::MouseMove:
            ControlMouseMove(control, int(me->position().x()), int(me->position().y()));
            return true;
        case QEvent::MouseButtonRelease:
            Dragging = false;
            control->releaseMouse();
            return true;
        default:
            return false;
    }
}

// used lives outside the lambda, so when a handler throws, the error is logged and the event goes
// on with the value set so far.
bool TfrmBild::eventFilter(QObject* watched, QEvent* event) {
    bool used = false;
    Guarded(QStringLiteral("TfrmBild.") + watched->objectName(), [&] {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w) return;
        const bool cross = w == imgNull || w == imgRef;
        const bool image = w == img || w == imgMark;
        switch (event->type()) {
            case QEvent::KeyPress: {
                // the window sees a key before its controls, once: at the control that has the focus
                if (w->window() != this) return;
                QWidget* focus = QApplication::focusWidget();
                // With the focus in this window just the focused widget counts, otherwise the
                // window itself or a line edit. Qt passes an ignored key on to the parents, whose
                // filter call would handle it again.
                if (focus && focus->window() == this ? w != focus : w != this && !qobject_cast<QLineEdit*>(w)) return;
                auto* e = static_cast<QKeyEvent*>(event);
                int vk = VirtualKeyOf(*e);
                if (vk != 0) {
                    FormKeyDown(vk, e->modifiers());
                    if (vk == 0) {
                        used = true;
                        return;
                    }
                }
                auto* edit = qobject_cast<QLineEdit*>(w);
                if (edit && edit != edXmm && edit != edYmm) edit = nullptr;
                if (edit) {
                    int key = e->key();
                    if (edCalcKeyDown(edit, key, e->modifiers())) {
                        used = true;
                        return;
                    }
                }
                const QChar typed = e->key() == Qt::Key_Escape ? QChar(27) : TypedCharacter(*e);
                if (!typed.isNull() && FormUTF8KeyPress(typed)) {
                    used = true;
                    return;
                }
                // The millimetre filter comes last, so a character claimed by the scan check or
                // the window never lands in an edit or sets its tag.
                if (edit) used = MillimetreKey(edit, e);
                return;
            }
            case QEvent::Wheel: {
                if (!cross && !image) return;
                auto* we = static_cast<QWheelEvent*>(event);
                const int delta = we->angleDelta().y();
                // Set before the test for 0, so a purely sideways wheel turn over the picture is
                // swallowed too and does not scroll the area.
                used = true;
                if (delta == 0) return;
                QPoint pos = we->position().toPoint();
                if (w != img) pos += w->pos() - img->pos();
                DoZoom(delta, pos.x(), pos.y(), false);
                return;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseMove:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
                if (cross) used = CrossMouse(w, event);
                else if (image) used = ImageMouse(w, event);
                return;
            default:
                return;
        }
    });
    return used;
}

}  // namespace vorak
