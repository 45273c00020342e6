#pragma once
// The picture strip widget: the pictures of a record side by side in a host panel, fitted to
// its height, "<" and ">" to scroll, the picture menu on a right click. A request
// (SetFotoID) is loaded 150 ms after the last one; the same record again costs only the
// change check. Each picture is a TBildDetail (a tile), reused from request to request.
//
//   auto strip = std::make_unique<TBildStrip>(panBauteilBild, &DB(), &qBauteil, popBild, "BildBauteil");
//   strip->SetFotoID(false, fotoId, 0, typId, 0, 0, 0);
#include <QCursor>
#include <QIODevice>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "media/bildlist.h"
#include "media/fotorecords.h"
#include "media/striprules.h"

namespace vorak {

class TBildStrip;
class TDataSet;
class TfrmBild;
class TDeferredTimer;
class TSpeedButton;
class TZConnection;
class TZQuery;

class TBildDetail : public QObject {
    Q_OBJECT
public:
    TBildDetail(TBildStrip* owner, int index);
    ~TBildDetail() override;

    void SetVisible(bool visible);  // loads (when needed) and fits, or hides
    void Resize();
    void SetHint(int pos, double x, double y, double z);
    void SetScal(int posTop, int posX0, int posY0, double posXFak, double posYFak);
    void SetInUse(bool inUse);
    void ResizeImgHint();
    int Width() const;
    // Opens the picture viewer on this tile (a double click, "Bildansicht öffnen"); nothing
    // for a tile without a picture.
    void btnDblClick();

    TBildStrip* Owner;
    QPointer<QLabel> img, imgHint;
    qint64 FotoID = 0, LoadedID = 0;
    int Index = 0;
    bool InUse = false, Shown = false, Reload = true, Foreign = false;
    TFotoScale Scale;
    int MarkPos = -1;
    double MarkX = 0, MarkY = 0, MarkZ = 0;
    QString BildTyp, Bezeichnung;
    QVariant AendDatum;
    QString FileName, LoadedFile;
    QImage Picture;  // as loaded (the error symbol when it could not be decoded)
    bool Loaded = false;
    bool Reduced = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadRow();
    void LoadFile();
    void ImgClick(QLabel* control, QPoint pos);
};

class TBildStrip : public QObject, public TBildList {
    Q_OBJECT
public:
    TBildStrip(QWidget* parent, TZConnection* connection, TDataSet* dataSet, QMenu* popup, const QString& name);
    ~TBildStrip() override;

    void SetFotoID(bool readOnly, qint64 fotoID, qint64 bauteilID, qint64 treeTypID, qint64 fotoID2, qint64 fotoID3,
                   qint64 fotoID4, const QString& dir = {}) override;
    void SetPosBauteil(int pos, double x, double y, double z) override;
    void Clear() override;

    void OnTimer();   // loads the last request
    void Layout();
    void MoveLeft();  // "<"
    void MoveRight();  // ">"
    // Opens the picture menu for detail (nullptr: the empty strip) at a global position.
    void DoPopup(TBildDetail* detail, QPoint global);
    // The menu state the last DoPopup computed (also when it did not open).
    const TPopupState& LastPopup() const { return lastPopup_; }

    QPointer<QWidget> Host;
    TZConnection* Connection;
    TDataSet* DataSet;
    QMenu* Popup;
    QPointer<TSpeedButton> spLeft, spRight;
    QPointer<QWidget> panPic;
    TDeferredTimer* Timer;
    std::vector<std::unique_ptr<TBildDetail>> Details;
    int FirstIndex = 0;
    TBildDetail* Selected = nullptr;
    bool Locked = false;
    bool OwnFirstSet = true;
    TStripRequest Req;
    std::array<qint64, 4> LoadedFotoID{};
    QString LoadedDir;
    std::function<void(TBildStrip&)> OnBeforeChange;
    std::function<void(TBildStrip&, int top, double x, double y)> OnImageClick;
    // The one picture viewer (of any strip), or nullptr.
    static QPointer<TfrmBild> ViewerForm;

    // All living strips.
    static const std::vector<TBildStrip*>& StripList();
    // The strip the picture menu was last opened on.
    static TBildStrip* MenuStrip();
    // The cursors of reduced pictures ("Lupe") and of the others ("PopMenu").
    static void SetCursors(const QCursor& lupe, const QCursor& popMenu);
    static QCursor LupeCursor();
    static QCursor PopMenuCursor();
    // Creates the items of the picture menu in popup (once) and points them at MenuStrip().
    static void BuildPictureMenu(QMenu* popup);

    // The picture menu's handlers (media/forms/bildstrip_insert.cpp). Each needs the strip's
    // dataset open and not empty.
    void mnBildEinfZWClick();        // the clipboard's picture as a new one
    void mnBildEinfDateiClick();     // a file chosen in the picture dialog as a new one
    void mnBildEinfUebZWClick();     // the clipboard's picture in place of the selected one
    void mnBildEinfUebDateiClick();  // a chosen file in place of the selected one
    void mnBildCopyClick();          // the selected picture onto the clipboard
    void mnBildAnsichtClick();       // the viewer on the selected picture
    void mnBildDeleteClick();        // the selected picture, after asking, with a backup file
    // A picture file dropped on the strip, as a new picture; nothing when the strip is locked,
    // in the read-only mode, without an open record or for a file that cannot be read.
    void BildEinfDatei(const QString& fileName);
    // Stores the picture in stream (owned by the caller) as a new picture of the record or in
    // place of the selected one: borders cut, the smaller encoding, the size question for a
    // large one. typ is the type of the stream's bytes, fileName its file (or empty).
    // The rows and the record's link are written in one transaction; on an error nothing is
    // kept, the strip is read again and the error is raised.
    void EinfBild(bool asNew, QIODevice& stream, const QString& typ, const QString& fileName);
    // The query the rows are written through (the main window's qFoto, else one of the strip).
    TZQuery& Foto();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool HasRecord() const;
    void InsertFromClipboard(bool asNew);
    void InsertFromDialog(bool asNew);
    void InsertFile(bool asNew, const QString& fileName);
    void LinkRecord(qint64 fotoID);
    void ReloadFromDatabase();
    void PlaceControls();
    TBildDetail* TileAt(int j, int set);
    TPopupState lastPopup_;
    std::unique_ptr<TZQuery> ownFoto_;
};

}  // namespace vorak
