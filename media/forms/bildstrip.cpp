/*
 * Shows the pictures of a record as a row of tiles between two scroll buttons, with a position
 * mark, a context menu and a separate viewer. A request is stored in Req and starts a timer;
 * OnTimer turns it into picture IDs and folder files, assigns them to reusable tiles and calls
 * Layout. Layout makes the tiles visible, which loads their pictures on demand, and places them
 * from FirstIndex on. Mouse events on a tile reach TBildDetail's filter, which scrolls, reports
 * millimetres, opens the menu or opens the viewer. The viewer and the strip the menu acts for are
 * shared by all strips.
 */
#include "media/forms/bildstrip.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/uErrMessages.h"
#include "media/forms/bildstrip_texts.h"
#include "media/forms/fBild.h"
#include "media/picturecache.h"
#include "media/picturesymbols.h"
#include "ui/components.h"
#include "ui/deferredtimer.h"
#include "ui/forms/components.h"
#include "ui/mainhost.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

constexpr int kButtonWidth = 16;
constexpr int kTimerMs = 150;

std::vector<TBildStrip*>& Strips() {
    static std::vector<TBildStrip*> list;
    return list;
}

// The strip last used through its menu or a double click. The menu actions look it up when
// triggered, since one popup can serve several strips; the strip's destructor resets it.
TBildStrip*& ActiveMenuStrip() {
    static TBildStrip* s = nullptr;
    return s;
}

struct StripCursors {
    QCursor lupe{Qt::CrossCursor};
    QCursor popMenu{Qt::ArrowCursor};
};
// Built on first use, because a QCursor needs the application object to exist.
StripCursors& Cursors() {
    static StripCursors c;
    return c;
}

void Log(const QString& line) { StripLog(line); }

QString LangText(int index, const char* fallback) { return StripLangText(index, fallback); }

template <class F>
void Guarded(const QString& where, F&& fn) {
    StripGuarded(where, std::forward<F>(fn));
}

// A null image gives an empty pixmap. The proportions are not checked here: the caller passes the
// exact target size, as FitTile worked it out.
QPixmap Pixmap(const QImage& img, QSize size) {
    if (img.isNull()) return {};
    if (img.size() == size) return QPixmap::fromImage(img);
    return QPixmap::fromImage(img.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

}  // namespace

// ---- TBildDetail -------------------------------------------------------------------

TBildDetail::TBildDetail(TBildStrip* owner, int index) : QObject(nullptr), Owner(owner), Index(index) {
    img = new QLabel(owner->panPic);
    img->setObjectName(QStringLiteral("img%1").arg(index));
    img->hide();
    img->setScaledContents(false);
    img->installEventFilter(this);
    imgHint = new QLabel(owner->panPic);
    imgHint->setObjectName(QStringLiteral("imgHint%1").arg(index));
    imgHint->setAttribute(Qt::WA_TranslucentBackground);
    imgHint->setPixmap(QPixmap::fromImage(PositionMarkImage()));
    imgHint->resize(30, 30);
    imgHint->hide();
    imgHint->installEventFilter(this);
}

// The labels belong to panPic in Qt's tree but must go with the tile too, because the panel may
// live on.
TBildDetail::~TBildDetail() {
    delete img.data();
    delete imgHint.data();
}

int TBildDetail::Width() const { return img ? img->width() : 0; }

// Releasing a tile hides it and marks it for reloading, but keeps its old picture until the next
// load. Taking it into use shows nothing yet; Layout does that through SetVisible.
void TBildDetail::SetInUse(bool inUse) {
    InUse = inUse;
    if (!inUse) {
        Reload = true;
        Shown = false;
        if (img) img->hide();
        if (imgHint) imgHint->hide();
    }
}

void TBildDetail::SetHint(int pos, double x, double y, double z) {
    MarkPos = pos;
    MarkX = x;
    MarkY = y;
    MarkZ = z;
    ResizeImgHint();
}

// Replaces the scale without reading the row again and moves the mark to match at once.
void TBildDetail::SetScal(int posTop, int posX0, int posY0, double posXFak, double posYFak) {
    Scale = TFotoScale{posTop, posX0, posY0, posXFak, posYFak};
    ResizeImgHint();
}

// Loads on demand: a tile reads its row or file when it is first shown, after it was released, or
// when its FotoID or file differs from what was loaded. Showing it again after scrolling only fits
// the picture to the panel.
void TBildDetail::SetVisible(bool visible) {
    Shown = visible && (FotoID >= 1 || !FileName.isEmpty());
    if (Shown && FotoID >= 1 && (Reload || !Loaded || LoadedID != FotoID)) {
        LoadRow();
    } else if (Shown && FotoID == 0 && !FileName.isEmpty()) {
        // A file that is gone clears FileName, so the tile stays hidden until OnTimer assigns it
        // something again.
        const QString path = ExpandPictureLink(FileName);
        FileName = QFileInfo(path).isFile() ? path : QString();
        if (FileName.isEmpty())
            Shown = false;
        else if (Reload || !Loaded || FileName != LoadedFile)
            LoadFile();
    }
    if (Shown) {
        // Fits on each showing, since the panel may have changed size since the last one. It needs
        // the picture, so it comes after loading.
        Resize();
        Reload = false;
    }
    if (img) img->setVisible(Shown);
    ResizeImgHint();
}

void TBildDetail::LoadFile() {
    LoadedID = 0;
    LoadedFile = FileName;
    if (LogLevel >= 2) Log(QStringLiteral(" Load File: ") + FileName);
    QImageReader reader(FileName);
    Picture = reader.read();
    if (Picture.isNull()) {
        Log(QStringLiteral("E: Picture ID:0 ") + reader.errorString());
        // An unreadable file shows the error symbol, so the tile keeps its place in the strip.
        Picture = PictureErrorSymbol(QApplication::palette().color(QPalette::Button));
    }
    if (img) img->setToolTip(FileName);
    // A folder file has no scale columns; the scale of a row shown earlier in this tile must not
    // stay.
    Scale = {};
    BildTyp = QStringLiteral("FILE");
    Bezeichnung.clear();
    Loaded = true;
}

void TBildDetail::LoadRow() {
    TZConnection& conn = *Owner->Connection;
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT ID, PosX0, PosY0, PosXFak, PosYFak, PosTop, BildDatei, BildTyp, Bezeichnung, "
                                    "AendDatum FROM foto WHERE ID=:ID"));
    q->ParamByName(QStringLiteral("ID"))->SetAsInteger(FotoID);
    q->Open();
    if (q->IsEmpty()) return;
    LoadedID = q->FieldByName(QStringLiteral("ID"))->AsLargeInt();
    const QString link = q->FieldByName(QStringLiteral("BildDatei"))->AsString();
    const QString path = ExpandPictureLink(link);
    // FileName is kept when the link leads to an existing file. The viewer then opens that file in
    // place of the bytes loaded here.
    FileName = !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
    if (LogLevel >= 2) Log(QStringLiteral(" Load ID: ") + QString::number(LoadedID));
    // The change stamp goes to the cache with the request and is kept in AendDatum, from where
    // OnTimer passes it to StripUnchanged.
    const QVariant stamp = q->FieldByName(QStringLiteral("AendDatum"))->AsVariant();
    const TPictureBytes bytes = PictureCache().Bytes(conn, LoadedID, link, stamp);
    const QString typ = q->FieldByName(QStringLiteral("BildTyp"))->AsString();
    // Emptied first, so that a row without picture bytes does not go on showing the picture this
    // reused tile had before.
    Picture = QImage();
    if (!bytes.bytes.isEmpty()) {
        QBuffer buf;
        buf.setData(bytes.bytes);
        buf.open(QIODevice::ReadOnly);
        QImageReader reader(&buf);
        const QImage decoded = reader.read();
        if (!decoded.isNull()) {
            Picture = decoded;
            if (img)
                img->setToolTip(TileHint(LangText(15, "Bildgröße:"), LangText(16, "Byte"), bytes.bytes.size(), typ, FotoID,
                                         Foreign, LogLevel >= 2 && bytes.fromCache));
            if (LogLevel >= 2)
                Log(QStringLiteral(" Load Size: ") + QString::number(bytes.bytes.size()) + QStringLiteral(" / W: ") +
                    QString::number(Picture.width()));
        } else {
            Log(QStringLiteral("E: Picture ID:") + QString::number(FotoID) + QLatin1Char(' ') + reader.errorString());
            Picture = PictureErrorSymbol(QApplication::palette().color(QPalette::Button));
            if (img) img->setToolTip(QStringLiteral("Error ID:") + QString::number(FotoID));
        }
    }
    AendDatum = stamp;
    BildTyp = typ;
    Bezeichnung = q->FieldByName(QStringLiteral("Bezeichnung"))->AsString();
    TFotoScaleColumns cols;
    for (auto [name, target] : {std::pair{"PosX0", &cols.PosX0}, std::pair{"PosY0", &cols.PosY0},
                                std::pair{"PosXFak", &cols.PosXFak}, std::pair{"PosYFak", &cols.PosYFak},
                                std::pair{"PosTop", &cols.PosTop}}) {
        // A null column becomes an invalid QVariant, which keeps "not set" apart from a stored 0
        // when ScaleOf reads it.
        TField* f = q->FieldByName(QLatin1String(name));
        *target = f->IsNull() ? QVariant() : f->AsVariant();
    }
    // Needs the pixel size of the decoded picture, so it cannot move above the decoding.
    Scale = ScaleOf(cols, Picture.width(), Picture.height());
    Loaded = true;
}

void TBildDetail::Resize() {
    if (!img || !Owner->panPic) return;
    const TTileFit fit = FitTile(Picture.size(), Owner->panPic->size());
    Reduced = fit.Reduced;
    img->setCursor(fit.Reduced ? TBildStrip::LupeCursor() : TBildStrip::PopMenuCursor());
    img->setPixmap(Pixmap(Picture, fit.Size));
    // Keeps the horizontal place, which Layout decides, and sets the vertical one, which Layout in
    // turn leaves alone.
    img->setGeometry(img->x(), fit.Top, fit.Size.width(), fit.Size.height());
    ResizeImgHint();
}

void TBildDetail::ResizeImgHint() {
    if (!imgHint || !img) return;
    std::optional<QPoint> c;
    // The centre is worked out from the label's present geometry, so this has to run again after
    // each move or resize of the picture. No centre, or a tile not shown, hides the mark.
    if (Shown) c = MarkCentre(Scale, MarkPos, MarkX, MarkY, img->geometry(), Picture.width());
    if (!c) {
        imgHint->hide();
        return;
    }
    imgHint->setCursor(img->cursor());
    // Moves from centre to top left corner: a mark of 30 x 30 centred on (100, 60) goes to (85,
    // 45).
    imgHint->move(c->x() - imgHint->width() / 2, c->y() - imgHint->height() / 2);
    imgHint->show();
    // The mark is a sibling of the pictures, and without raising it a picture could cover it.
    imgHint->raise();
}

void TBildDetail::ImgClick(QLabel* control, QPoint pos) {
    if (control == img) {
        int e = img->x() + img->width();
        if (e < 1) return;
        TBildStrip& s = *Owner;
        // The clicked tile is cut off on the right. Leading tiles are scrolled out until its right
        // edge fits, each freeing its width plus a gap of 1: with a panel of 300, a right edge at
        // 420 and a first tile 150 wide, 420 - 151 = 269 fits, so FirstIndex rises by one.
        if (s.panPic && e > s.panPic->width()) {
            while (s.panPic->width() < e && e >= 0) {
                e -= s.Details[size_t(s.FirstIndex)]->Width() + 1;
                if (e < 0) break;
                if (s.FirstIndex < int(s.Details.size()) - 1) ++s.FirstIndex;
            }
            s.Layout();
        }
    }
    if (Scale.Scaled() && control) {
        const QSize pictureSize = control == img ? Picture.size() : QSize(30, 30);
        const QPointF mm = ClickToMm(Scale, pos, control->size(), pictureSize);
        if (Owner->OnImageClick) Owner->OnImageClick(*Owner, Scale.PosTop, mm.x(), mm.y());
    }
}

bool TBildDetail::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QLabel*>(watched);
    if (!control || (control != img && control != imgHint)) return false;
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        Guarded(QStringLiteral("TBildDetail.imgClick"), [&] {
            const QPoint pos = me->position().toPoint();
            // The right button first acts as a left click, so the tile is scrolled into view and
            // the position reported before the menu opens. With a modifier key held, a right click
            // does nothing.
            if (me->button() == Qt::LeftButton) {
                ImgClick(control, pos);
            } else if (me->button() == Qt::RightButton && me->modifiers() == Qt::NoModifier) {
                ImgClick(control, pos);
                Owner->DoPopup(this, me->globalPosition().toPoint());
            }
        });
        // Ends the event here. Passed on, a right click could reach panPic, whose filter would
        // open the menu again without a tile.
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        Guarded(QStringLiteral("TBildDetail.imgDblClick"), [&] {
            // The viewer is opened with the same selection a menu call would have set, so actions
            // that follow refer to this tile and strip.
            Owner->Selected = this;
            ActiveMenuStrip() = Owner;
            btnDblClick();
        });
        return true;
    }
    return false;
}

void TBildDetail::btnDblClick() {
    if (Picture.width() <= 0 || Picture.height() <= 0 || !Owner->panPic) return;
    TBildStrip& s = *Owner;
    // One viewer exists for all strips, so the previous one is deleted first; when there is none,
    // the pointer is null and delete does nothing. Deletions still waiting in the event queue are
    // then carried out before the new window is made.
    delete TBildStrip::ViewerForm.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* v = new TfrmBild(s.panPic, s.Connection);
    TBildStrip::ViewerForm = v;
    v->Detail = this;
    v->Strip = &s;
    v->FotoID = FotoID;
    const QString file = FileName.isEmpty() ? QString() : ExpandPictureLink(FileName);
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        QImageReader reader(file);
        const QImage full = reader.read();
        // Leaves before the viewer is shown. ViewerForm already refers to it, so the next opening
        // removes it.
        if (full.isNull()) throw Exception(QStringLiteral("Picture cannot be read: ") + file + QStringLiteral(" ") + reader.errorString());
        v->SetPicture(full);
    } else {
        // Without a file the viewer gets its own copy of the tile's picture, independent of what
        // the tile loads later.
        v->SetPicture(Picture.copy());
    }
    // a click reports millimetres as a click on the tile does
    QPointer<TBildDetail> tile(this);
    v->OnImgClick = [tile, v](QPoint pos, QSize control) {
        // The tile may have been deleted, or reused for another picture, while the viewer stayed
        // open; a click is then ignored. The scale is read from the viewer's fields at the time of
        // the click, not from the tile.
        if (!tile || tile->FotoID != v->FotoID) return;
        const TFotoScale scale{v->PosTop, v->PosX0, v->PosY0, v->PosXFak, v->PosYFak};
        if (!scale.Scaled()) return;
        const QPointF mm = ClickToMm(scale, pos, control, v->Picture().size());
        if (tile->Owner->OnImageClick) tile->Owner->OnImageClick(*tile->Owner, scale.PosTop, mm.x(), mm.y());
    };
    v->PosTop = Scale.PosTop;
    v->PosX0 = Scale.PosX0;
    v->PosY0 = Scale.PosY0;
    v->PosXFak = Scale.PosXFak;
    v->PosYFak = Scale.PosYFak;
    v->MarkX = MarkX;
    v->MarkY = MarkY;
    v->MarkZ = MarkZ;
    v->MarkPos = MarkPos;
    const TMainHost* host = TMainHost::instance();
    // Changing the position is offered for the record's own pictures and outside read-only mode.
    // Without a main host the mode counts as not read-only.
    v->mnPos->setEnabled(!Foreign && !(host && host->ReadOnlyMode()));
    v->show();
}

// ---- TBildStrip --------------------------------------------------------------------

TBildStrip::TBildStrip(QWidget* parent, TZConnection* connection, TDataSet* dataSet, QMenu* popup, const QString& name)
    : QObject(nullptr), TBildList(name), Host(parent), Connection(connection), DataSet(dataSet), Popup(popup) {
    Strips().push_back(this);
    Timer = new TDeferredTimer(this, QStringLiteral("Timer"), kTimerMs);
    connect(Timer, &TDeferredTimer::timeout, this, [this] { Guarded(QStringLiteral("TBildList.OnTimer.") + Name, [this] { OnTimer(); }); });
    // Without a host the strip has a timer and records requests, but no buttons or panel; methods
    // that use them test for that.
    if (!Host) return;
    Host->setProperty("BildList", QVariant::fromValue(static_cast<void*>(this)));
    spLeft = new TSpeedButton(Host);
    spLeft->setObjectName(QStringLiteral("spLeft"));
    spLeft->setText(QStringLiteral("<"));
    spLeft->setEnabled(false);
    spRight = new TSpeedButton(Host);
    spRight->setObjectName(QStringLiteral("spRight"));
    spRight->setText(QStringLiteral(">"));
    spRight->setEnabled(false);
    panPic = new QWidget(Host);
    panPic->setObjectName(QStringLiteral("panPic"));
    panPic->setCursor(PopMenuCursor());
    panPic->installEventFilter(this);
    connect(spLeft, &QAbstractButton::clicked, this, [this] { Guarded(QStringLiteral("TBildList.spLeftClick"), [this] { MoveLeft(); }); });
    connect(spRight, &QAbstractButton::clicked, this, [this] { Guarded(QStringLiteral("TBildList.spRightClick"), [this] { MoveRight(); }); });
    Host->installEventFilter(this);
    PlaceControls();
    // a host already on screen does not show children made afterwards by itself
    spLeft->show();
    spRight->show();
    panPic->show();
}

TBildStrip::~TBildStrip() {
    // Stopped first, so OnTimer cannot run on a strip that is being taken apart. The strip then
    // leaves the shared list and the menu pointer before its tiles and controls go.
    Timer->stop();
    Strips().erase(std::remove(Strips().begin(), Strips().end(), this), Strips().end());
    if (ActiveMenuStrip() == this) ActiveMenuStrip() = nullptr;
    if (Host) {
        Host->removeEventFilter(this);
        // The property is cleared only while it still names this strip; a later strip on the same
        // host may have put itself there.
        if (Host->property("BildList").value<void*>() == static_cast<void*>(this)) Host->setProperty("BildList", QVariant());
    }
    for (auto& d : Details) d->SetInUse(false);
    Details.clear();
    delete panPic.data();
    delete spLeft.data();
    delete spRight.data();
}

QPointer<TfrmBild> TBildStrip::ViewerForm;

const std::vector<TBildStrip*>& TBildStrip::StripList() { return Strips(); }
TBildStrip* TBildStrip::MenuStrip() { return ActiveMenuStrip(); }

// Tiles take the new cursors the next time they are resized; panPic keeps the one it was given in
// the constructor.
void TBildStrip::SetCursors(const QCursor& lupe, const QCursor& popMenu) {
    Cursors().lupe = lupe;
    Cursors().popMenu = popMenu;
}
QCursor TBildStrip::LupeCursor() { return Cursors().lupe; }
QCursor TBildStrip::PopMenuCursor() { return Cursors().popMenu; }

void TBildStrip::PlaceControls() {
    if (!Host || !panPic) return;
    const int w = Host->width(), h = Host->height();
    spLeft->setGeometry(0, 0, kButtonWidth, h);
    // A host 200 wide gets the right button at 184 and a panel of 168. At a width of 20 the button
    // stays at 16, clear of the left one, and the panel shrinks to 0.
    spRight->setGeometry(std::max(kButtonWidth, w - kButtonWidth), 0, kButtonWidth, h);
    panPic->setGeometry(kButtonWidth, 0, std::max(0, w - 2 * kButtonWidth), h);
}

bool TBildStrip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Host && event->type() == QEvent::Resize) {
        // The panel must have its new size before Layout, which fits and places the tiles by it.
        PlaceControls();
        Guarded(QStringLiteral("TBildList.Resize.") + Name, [this] { Layout(); });
    } else if (watched == panPic && event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::RightButton && me->modifiers() == Qt::NoModifier)
            Guarded(QStringLiteral("TBildList.DoPopup.") + Name, [&] { DoPopup(nullptr, me->globalPosition().toPoint()); });
    }
    return false;
}

void TBildStrip::SetFotoID(bool readOnly, qint64 fotoID, qint64 bauteilID, qint64 treeTypID, qint64 fotoID2,
                           qint64 fotoID3, qint64 fotoID4, const QString& dir) {
    TBildList::SetFotoID(readOnly, fotoID, bauteilID, treeTypID, fotoID2, fotoID3, fotoID4, dir);
    Req = TStripRequest{readOnly, fotoID, bauteilID, treeTypID, fotoID2, fotoID3, fotoID4, dir};
    // Restarting the timer joins requests that follow each other quickly: a user paging through
    // records causes one load, for the last request.
    Timer->stop();
    Timer->start();
}

void TBildStrip::SetPosBauteil(int pos, double x, double y, double z) {
    TBildList::SetPosBauteil(pos, x, y, z);
    // Uses MarkPos, where the base call has already turned a negative side into -1.
    for (auto& d : Details) d->SetHint(MarkPos, x, y, z);
    // the viewer of one of this strip's rows follows (not once its tile is gone)
    TfrmBild* v = ViewerForm;
    if (v && v->Strip == this && v->Detail && v->Detail->FotoID == v->FotoID) {
        v->MarkPos = MarkPos;
        v->MarkX = x;
        v->MarkY = y;
        v->MarkZ = z;
        v->SetImgMark();
    }
}

void TBildStrip::Clear() {
    TBildList::Clear();
    Req = {};
    Timer->stop();
    Timer->start();
}

// Returns tile j, adding it when j is one past the end; j must not be larger than that. Tiles left
// over from a longer strip stay in Details unused and are taken again later.
TBildDetail* TBildStrip::TileAt(int j, int set) {
    if (j == int(Details.size())) {
        Details.push_back(std::make_unique<TBildDetail>(this, j));
        TBildDetail* d = Details.back().get();
        // SetPosBauteil reached only the tiles that existed then, so a new one is given the
        // current mark here.
        d->SetHint(MarkPos, Position ? Position->x : 0, Position ? Position->y : 0, Position ? Position->z : 0);
        if (LogLevel >= 2) Log(QStringLiteral(" AddBild %1: ").arg(set) + QString::number(Details.size()));
    }
    return Details[size_t(j)].get();
}

void TBildStrip::OnTimer() {
    Timer->stop();
    if (!Connection) return;
    // Works on a copy, because the next two steps change the request; Req stays as it was asked.
    TStripRequest req = Req;
    OwnFirstSet = SubstitutePictures(*Connection, req);
    DropDuplicateHeads(req);
    const std::array<qint64, 4> heads = req.Heads();
    std::vector<TTileState> states;
    states.reserve(Details.size());
    for (const auto& d : Details)
        states.push_back({d->FotoID, d->LoadedID, d->AendDatum, d->InUse, d->Reload || d->LoadedID != d->FotoID});
    std::array<qint64, 4> loaded = LoadedFotoID;
    // Nothing to do when the same sets are already shown. The folder is compared separately, as
    // the four heads do not cover it.
    if (StripUnchanged(*Connection, heads, loaded, states) && LoadedDir == req.Dir) return;

    LoadedFotoID = heads;
    LoadedDir = req.Dir;
    if (spLeft) spLeft->setEnabled(false);
    if (spRight) spRight->setEnabled(false);
    FirstIndex = 0;
    // Releases all tiles before assigning any. This sets their Reload flag, so a tile that gets
    // new content is read afresh, and tiles not taken again stay hidden.
    for (auto& d : Details) {
        d->SetInUse(false);
        d->SetHint(MarkPos, Position ? Position->x : 0, Position ? Position->y : 0, Position ? Position->z : 0);
    }
    int j = 0;
    std::vector<std::vector<qint64>> shownSets;
    for (int set = 0; set < 4; ++set) {
        if (heads[size_t(set)] <= 0) continue;
        const std::vector<qint64> ids = FotoSetIDs(*Connection, heads[size_t(set)]);
        for (const qint64 id : ids) {
            TBildDetail* d = TileAt(j, set + 1);
            d->FotoID = id;
            d->FileName.clear();
            // Pictures of the first set are the record's own unless the request is read-only;
            // those of sets 2 to 4 and of the folder are foreign.
            d->Foreign = set == 0 ? req.ReadOnly : true;
            d->SetInUse(true);
            ++j;
        }
        shownSets.push_back(ids);
    }
    const QStringList files = FolderPictures(req.Dir);
    for (const QString& file : files) {
        TBildDetail* d = TileAt(j, 5);
        // With FotoID 0 SetVisible takes the file branch, just as the cleared FileName above keeps
        // a row's tile free of an earlier file.
        d->FotoID = 0;
        d->Foreign = true;
        d->FileName = file;
        d->SetInUse(true);
        ++j;
    }
    if (LogLevel >= 1)
        if (TMainHost* h = TMainHost::instance()) h->SetStatusText(StripStatusText(shownSets, !req.Dir.isEmpty(), files));
    // With no set and no file the tiles are already hidden and the buttons disabled, so there is
    // nothing to lay out.
    const bool any = std::any_of(heads.begin(), heads.end(), [](qint64 h) { return h > 0; }) || !files.isEmpty();
    if (any) Layout();
}

void TBildStrip::Layout() {
    if (!panPic) return;
    for (auto& d : Details)
        if (d->img) d->img->hide();
    // A tile's width is known only once its picture is loaded and fitted, so the callback makes
    // the tile visible before measuring it. Unused tiles and those that cannot be shown count as 0
    // wide.
    const TStripLayout l = LayoutStrip(int(Details.size()), FirstIndex, panPic->width(), [this](int j) {
        TBildDetail& d = *Details[size_t(j)];
        if (!d.InUse) return 0;
        d.SetVisible(true);
        return d.Shown ? d.Width() : 0;
    });
    // Takes back the first tile LayoutStrip settled on, which may differ from the one asked for.
    FirstIndex = l.FirstIndex;
    for (size_t j = 0; j < Details.size(); ++j) {
        TBildDetail& d = *Details[j];
        if (l.Left[j] >= 0 && d.InUse) {
            if (!d.Shown) d.SetVisible(true);
            d.img->move(l.Left[j], d.img->y());
            d.img->show();
            // Comes after the move, because the mark is placed by the picture's geometry.
            d.ResizeImgHint();
        } else {
            if (d.img) d.img->hide();
            // The tile is out of view but keeps its loaded picture, so scrolling back does not
            // read it again.
            d.Shown = false;
            if (d.imgHint) d.imgHint->hide();
        }
    }
    if (spRight) spRight->setEnabled(l.RightEnabled);
    if (spLeft) spLeft->setEnabled(l.LeftEnabled);
}

void TBildStrip::MoveLeft() {
    if (FirstIndex > 0) --FirstIndex;
    Layout();
}

void TBildStrip::MoveRight() {
    // This bound counts unused tiles too and just keeps the index valid; Layout has the last word
    // on the position.
    if (FirstIndex < int(Details.size()) - 1) ++FirstIndex;
    Layout();
}

void TBildStrip::BuildPictureMenu(QMenu* popup) {
    // A popup shared by several strips is filled once; the submenu's object name shows that it has
    // been done.
    if (!popup || popup->findChild<QMenu*>(QStringLiteral("mnBildEinfg"))) return;
    auto* einfg = new QMenu(QStringLiteral("Bild Einfügen"), popup);
    einfg->setObjectName(QStringLiteral("mnBildEinfg"));
    einfg->menuAction()->setObjectName(QStringLiteral("mnBildEinfgAction"));
    popup->addMenu(einfg);
    struct Item {
        const char* name;
        const char* caption;
        bool inSubmenu;
        void (TBildStrip::*handler)();
    };
    static const Item items[] = {
        {"mnBildEinfZW", "aus Zwischenablage", true, &TBildStrip::mnBildEinfZWClick},
        {"mnBildEinfDatei", "aus Datei", true, &TBildStrip::mnBildEinfDateiClick},
        {"mnBildEinfgUebZW", "überschreiben aus Zwischenablage", true, &TBildStrip::mnBildEinfUebZWClick},
        {"mnBildEinfgUebDatei", "überschreiben aus Datei", true, &TBildStrip::mnBildEinfUebDateiClick},
        {"mnBildCopy", "Kopieren in Zwischenablage", false, &TBildStrip::mnBildCopyClick},
        {"mnBildAnsicht", "Bildansicht öffnen", false, &TBildStrip::mnBildAnsichtClick},
        {"mnBildDel", "Bild löschen", false, &TBildStrip::mnBildDeleteClick},
    };
    for (const Item& it : items) {
        auto* a = new QAction(QString::fromUtf8(it.caption), popup);
        a->setObjectName(QLatin1String(it.name));
        (it.inSubmenu ? einfg : popup)->addAction(a);
        const QString name = QLatin1String(it.name);
        const auto handler = it.handler;
        // The action is tied to the popup and not to the strip that happened to build it, which
        // may be deleted earlier. The strip is therefore looked up at the time of the click.
        QObject::connect(a, &QAction::triggered, popup, [name, handler] {
            TBildStrip* s = ActiveMenuStrip();
            if (!s) return;
            Guarded(name + QStringLiteral("Click"), [&] { (s->*handler)(); });
        });
    }
}

void TBildStrip::mnBildAnsichtClick() {
    // Nothing is selected when the menu was opened on the empty part of the panel.
    if (Selected) Selected->btnDblClick();
}

// Collects the state of tile, data set, clipboard and mode into one input, lets PopupRules decide,
// and applies the result to the menu items. A null detail means the click hit the panel beside the
// tiles.
void TBildStrip::DoPopup(TBildDetail* detail, QPoint global) {
    if (!Popup) return;
    BuildPictureMenu(Popup);
    Selected = detail;
    ActiveMenuStrip() = this;
    TPopupInput in;
    in.hasTile = detail != nullptr;
    // The field is looked for only in an open data set that has a record, since a picture needs a
    // row to belong to.
    if (DataSet && DataSet->Active() && !DataSet->IsEmpty()) in.hasField = DataSet->FindField(QStringLiteral("Foto_ID")) != nullptr;
    const TMainHost* host = TMainHost::instance();
    in.locked = Locked || (host && host->ReadOnlyMode());
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    in.clipboardPicture = mime && mime->hasImage();
    in.ownFirstSet = OwnFirstSet;
    if (detail) {
        in.foreign = detail->Foreign;
        in.tileFotoID = detail->FotoID;
        in.tileHasPicture = detail->Picture.width() >= 1 && detail->Picture.height() >= 1;
    }
    lastPopup_ = PopupRules(in);
    const TPopupState& s = lastPopup_;
    // The names must match those in BuildPictureMenu exactly, as the results are used without a
    // null test.
    auto item = [this](const char* name) { return Popup->findChild<QAction*>(QLatin1String(name)); };
    auto* einfg = Popup->findChild<QMenu*>(QStringLiteral("mnBildEinfg"));
    einfg->menuAction()->setVisible(s.einfgVisible);
    einfg->menuAction()->setEnabled(s.einfgEnabled);
    einfg->setEnabled(s.einfgEnabled);
    item("mnBildEinfZW")->setEnabled(s.einfZWEnabled);
    item("mnBildEinfDatei")->setEnabled(s.einfDateiEnabled);
    item("mnBildEinfgUebZW")->setEnabled(s.uebZWEnabled);
    item("mnBildEinfgUebZW")->setVisible(s.uebVisible);
    item("mnBildEinfgUebDatei")->setVisible(s.uebVisible);
    item("mnBildCopy")->setVisible(s.copyVisible);
    item("mnBildDel")->setVisible(s.delVisible);
    // popup() returns at once and the action fires later, so Selected and the active strip must
    // still be valid after this method has ended.
    if (s.open) Popup->popup(global);
}

}  // namespace vorak
