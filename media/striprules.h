#pragma once
// The rules of a picture strip without widgets: what a request shows, when it is unchanged,
// where the tiles go, how a picture is fitted, where the mark sits, what a click means, which
// menu items a right click offers, and the texts of hints and the status bar.
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "media/fotorecords.h"

namespace vorak {

class TZConnection;

// What a strip is asked to show (the arguments of SetFotoID).
struct TStripRequest {
    bool ReadOnly = false;
    qint64 FotoID = 0, BauteilID = 0, TreeTypID = 0, FotoID2 = 0, FotoID3 = 0, FotoID4 = 0;
    QString Dir;
    std::array<qint64, 4> Heads() const { return {FotoID, FotoID2, FotoID3, FotoID4}; }
};

// The part's pictures, else its type's, stand in for a missing own set (read-only); the
// result tells whether the first set is the record's own (false: the type's).
bool SubstitutePictures(TZConnection& conn, TStripRequest& req);
// A further set equal to an earlier one is dropped (set to 0).
void DropDuplicateHeads(TStripRequest& req);

// A tile as the change check sees it.
struct TTileState {
    qint64 FotoID = 0;
    qint64 LoadedID = 0;
    QVariant AendDatum;
    bool InUse = false;
    bool Pending = false;  // not shown since it was given its row: reads it when shown
};
// The change check: for the sets whose requested head equals the loaded one, compares each
// row (ID, AendDatum) with the tiles in order (a pending tile by ID only: it reads its row
// when it is shown); a set that differs gets loaded head 0, and
// tiles in use beyond the rows count as a change of set 1. Returns true when nothing changed
// (loaded heads equal the requested ones). Reads one statement per set with a head.
bool StripUnchanged(TZConnection& conn, const std::array<qint64, 4>& requested, std::array<qint64, 4>& loaded,
                    const std::vector<TTileState>& tiles);

// The rows of a set: (ID, ID_ID) in ID order.
std::vector<qint64> FotoSetIDs(TZConnection& conn, qint64 head);

// The picture files of a folder: regular files ending in .jpg, .png or .bmp (any case),
// sorted by name; directories, devices and dangling links are left out.
QStringList FolderPictures(const QString& dir);

// Layout: tile j (from firstIndex on) gets its width from widthOf(j) (which loads and fits
// it; 0 or less: not in use). Tiles stand from x = 1 with 1 pixel between them until one
// passes the panel width; free space on the right is filled from the left.
struct TStripLayout {
    int FirstIndex = 0;
    std::vector<int> Left;  // per tile: its left, or -1 when hidden
    bool LeftEnabled = false, RightEnabled = false;
};
TStripLayout LayoutStrip(int tileCount, int firstIndex, int panelWidth, const std::function<int(int)>& widthOf);

// Fitting a picture to the panel: W = panel width - 2, H = panel height; a larger picture is
// reduced keeping its aspect ratio (halves rounded to even), a smaller one keeps its size.
// The tile is centred vertically unless less than 3 pixels are left.
struct TTileFit {
    QSize Size;
    int Top = 0;
    bool Reduced = false;  // cursor Lupe; else PopMenu
};
TTileFit FitTile(QSize picture, QSize panel);

// The centre of the mark on a tile, or nothing when it is not shown: the tile shows side
// markPos (>= 0) with a scale, and the point lies inside the tile.
std::optional<QPoint> MarkCentre(const TFotoScale& scale, int markPos, double markX, double markY, const QRect& tile,
                                 int pictureWidth);

// A click at pos of a control of size control showing a picture of size picture: the
// picture's pixel (rounded) in millimetres.
QPointF ClickToMm(const TFotoScale& scale, QPoint pos, QSize control, QSize picture);

// The picture menu of a right click.
struct TPopupInput {
    bool hasTile = false;
    bool hasField = false;       // the dataset is open, not empty and has Foto_ID
    bool locked = false;         // Locked or the read-only mode
    bool clipboardPicture = false;
    bool ownFirstSet = true;
    bool foreign = false;        // the tile's picture is not the record's own
    qint64 tileFotoID = 0;
    bool tileHasPicture = false; // width and height >= 1
};
struct TPopupState {
    bool open = true;
    bool einfgVisible = true, einfgEnabled = true;
    bool einfZWEnabled = true, einfDateiEnabled = true;
    bool uebZWEnabled = true, uebVisible = true;  // the two replace items
    bool copyVisible = true, delVisible = true;
};
TPopupState PopupRules(const TPopupInput& in);

// The hint of a loaded tile: text15 + " " + bytes + " " + text16 + " " + type, CR LF,
// "ID:" + id, " Link" when foreign, " Cache" when the bytes came unchanged from the cache
// (shown at log level 2).
QString TileHint(const QString& text15, const QString& text16, qint64 bytes, const QString& bildTyp, qint64 id,
                 bool foreign, bool cacheNote);

// Status bar text "Foto_ID: " + the IDs of each set and then the folder files, each followed
// by a blank, with " | " before each further set and before the folder part (when a folder
// was asked).
QString StripStatusText(const std::vector<std::vector<qint64>>& sets, bool folder, const QStringList& files);

}  // namespace vorak
