/*
 * Holds the decisions behind a strip of picture tiles without touching widgets: which pictures it
 * shows, whether they are still current, where tiles and marks go, and what the menu and texts
 * offer. SubstitutePictures fills in a missing picture ID and DropDuplicateHeads clears repeated
 * ones; an ID of 0 stands for no picture. StripUnchanged and FotoSetIDs both read the rows of a
 * set through FotoSetSQL. The layout, menu and text functions keep no state and work from their
 * arguments alone.
 */
#include "media/striprules.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <memory>

#include "database/queryfactory.h"
#include "media/picturecache.h"

namespace vorak {

namespace {

int Round(double x) { return int(std::nearbyint(x)); }

std::unique_ptr<TZReadOnlyQuery> OpenWithID(TZConnection& conn, const QString& sql, const char* param, qint64 id) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(sql);
    q->ParamByName(QLatin1String(param))->SetAsInteger(id);
    q->Open();
    return q;
}

qint64 IdOf(TZReadOnlyQuery& q, int column) {
    if (q.IsEmpty() || q.Fields(column)->IsNull()) return 0;
    return q.Fields(column)->AsLargeInt();
}

bool SameStamp(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a == b;
}

}  // namespace

bool SubstitutePictures(TZConnection& conn, TStripRequest& req) {
    bool own = true;
    // Must be decided before the lookups below fill FotoID: a substituted picture stays read-only.
    if (req.FotoID == 0) req.ReadOnly = true;
    if (req.FotoID == 0 && req.BauteilID > 0) {
        auto q = OpenWithID(conn, QStringLiteral("SELECT Foto_ID, Tree_Typ_ID FROM bauteil WHERE ID=:ID"), "ID", req.BauteilID);
        req.FotoID = IdOf(*q, 0);
        // A TreeTypID given by the caller wins over the one in the row. With neither picture ID
        // set and a Tree_Typ_ID of 12 in the bauteil row, the next query reads tree_typ 12.
        if (req.FotoID == 0 && req.TreeTypID == 0) req.TreeTypID = IdOf(*q, 1);
    }
    if (req.FotoID == 0 && req.TreeTypID > 0) {
        auto q = OpenWithID(conn, QStringLiteral("SELECT Foto_ID FROM tree_typ WHERE ID=:ID"), "ID", req.TreeTypID);
        if (!q->IsEmpty()) {
            own = false;
            req.FotoID = IdOf(*q, 0);
        }
    }
    return own;
}

// The earlier slot keeps the ID and the later one becomes 0: 5, 6, 6, 5 ends as 5, 6, 0, 0.
void DropDuplicateHeads(TStripRequest& req) {
    if (req.FotoID2 == req.FotoID) req.FotoID2 = 0;
    if (req.FotoID3 == req.FotoID || req.FotoID3 == req.FotoID2) req.FotoID3 = 0;
    if (req.FotoID4 == req.FotoID || req.FotoID4 == req.FotoID2 || req.FotoID4 == req.FotoID3) req.FotoID4 = 0;
}

// Walks the rows of the sets and the tiles in step, with k the next tile, so both must be in the
// same order. loaded is also an output: a head set to 0 marks a set that no longer matches.
bool StripUnchanged(TZConnection& conn, const std::array<qint64, 4>& requested, std::array<qint64, 4>& loaded,
                    const std::vector<TTileState>& tiles) {
    if (requested != loaded) return false;
    size_t k = 0;
    for (size_t set = 0; set < 4; ++set) {
        bool earlierSame = true;
        for (size_t e = 0; e < set; ++e) earlierSame = earlierSame && loaded[e] == requested[e];
        if (!earlierSame) break;
        if (requested[set] <= 0) continue;
        auto q = OpenWithID(conn, FotoSetSQL(QStringLiteral("ID, AendDatum")), "Head", requested[set]);
        for (q->First(); !q->Eof(); q->Next()) {
            const qint64 id = q->Fields(0)->AsLargeInt();
            // A pending tile needs only the right ID; its LoadedID and stamp are not looked at.
            const bool same = k < tiles.size() && tiles[k].InUse && tiles[k].FotoID == id &&
                              (tiles[k].Pending ||
                               (tiles[k].LoadedID == id && SameStamp(tiles[k].AendDatum, q->Fields(1)->AsVariant())));
            if (!same) {
                loaded[set] = 0;
                break;
            }
            ++k;
        }
    }
    // Rows 4 and 5 against tiles 4, 5 and 6 leave k at 2; tile 6 then clears the first head.
    for (size_t j = k; j < tiles.size(); ++j)
        if (tiles[j].InUse && tiles[j].FotoID > 0) loaded[0] = 0;
    return loaded == requested;
}

std::vector<qint64> FotoSetIDs(TZConnection& conn, qint64 head) {
    std::vector<qint64> ids;
    if (head <= 0) return ids;
    auto q = OpenWithID(conn, FotoSetSQL(QStringLiteral("ID, ID_ID")), "Head", head);
    for (q->First(); !q->Eof(); q->Next()) ids.push_back(q->Fields(0)->AsLargeInt());
    return ids;
}

QStringList FolderPictures(const QString& dir) {
    QStringList out;
    if (dir.isEmpty()) return out;
    QString folder = ExpandPictureLink(dir);
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    const QDir d(folder);
    if (!d.exists()) return out;
    const QStringList names = d.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QString suffix = QFileInfo(name).suffix().toLower();
        if (suffix != QLatin1String("jpg") && suffix != QLatin1String("png") && suffix != QLatin1String("bmp")) continue;
        const QFileInfo fi(folder + name);
        if (!fi.exists() || !fi.isFile()) continue;  // dangling links, devices
        out << folder + name;
    }
    return out;
}

TStripLayout LayoutStrip(int tileCount, int firstIndex, int panelWidth, const std::function<int(int)>& widthOf) {
    TStripLayout l;
    l.FirstIndex = std::clamp(firstIndex, 0, std::max(0, tileCount - 1));
    std::vector<int> widths(size_t(std::max(0, tileCount)), -1);
    auto width = [&](int j) {
        if (widths[size_t(j)] < 0) widths[size_t(j)] = std::max(0, widthOf(j));
        return widths[size_t(j)];
    };
    for (;;) {
        l.Left.assign(size_t(std::max(0, tileCount)), -1);
        int x = 1;
        bool more = tileCount > 0;
        bool cut = false;
        for (int j = l.FirstIndex; j < tileCount; ++j) {
            const int w = width(j);
            if (w > 0) {
                l.Left[size_t(j)] = x;
                x += w + 1;
                // The tile that runs over the edge keeps its position, but more stays true. Widths
                // of 100 in a panel of 250 give 1, 102 and 203, and the third is cut.
                if (x > panelWidth) {
                    cut = true;
                    break;
                }
            }
            if (j == tileCount - 1) more = false;
        }
        l.RightEnabled = more;
        l.LeftEnabled = l.FirstIndex > 0;
        // Steps back to use free room on the right when the tile before fits too. With three tiles
        // of 100, a panel of 250 and FirstIndex 2, x is 102 and 148 > 101 moves to index 1; then x
        // is 203 and it stops.
        if (!cut && l.LeftEnabled && panelWidth - x > width(l.FirstIndex - 1) + 1) {
            --l.FirstIndex;
            continue;
        }
        return l;
    }
}

TTileFit FitTile(QSize picture, QSize panel) {
    TTileFit f;
    const int H = panel.height();
    // LayoutStrip starts at 1 and adds 1 after a tile, so a picture of this width just fits the
    // panel.
    const int W = panel.width() - 2;
    if (picture.width() > W || picture.height() > H) {
        f.Reduced = true;
        const double r = picture.width() > 0 ? double(picture.height()) / picture.width() : 1.0;
        // The width decides if the height then fits, otherwise the height does. In a 402 x 200
        // panel, 800 x 100 becomes 400 x 50 and 800 x 600 becomes 267 x 200.
        if (picture.width() > W && Round(W * r) <= H)
            f.Size = QSize(W, Round(W * r));
        else
            f.Size = QSize(r > 0 ? Round(H / r) : H, H);
    } else {
        f.Size = picture;
    }
    const int left = H - f.Size.height();
    f.Top = left < 3 ? 0 : left / 2;
    return f;
}

std::optional<QPoint> MarkCentre(const TFotoScale& scale, int markPos, double markX, double markY, const QRect& tile,
                                 int pictureWidth) {
    if (markPos < 0 || markPos != scale.PosTop || scale.PosXFak == 0.0 || scale.PosYFak == 0.0 || pictureWidth <= 0)
        return std::nullopt;
    const double s = double(tile.width()) / pictureWidth;
    // The position in the picture is scaled to the tile, then moved to its corner. PosX0 100,
    // markX 20 and PosXFak 0.5 give 140, or 70 in a tile at half size; y counts the other way.
    const QPoint c(Round((scale.PosX0 + markX / scale.PosXFak) * s) + tile.left(),
                   Round((scale.PosY0 - markY / scale.PosYFak) * s) + tile.top());
    if (!tile.contains(c)) return std::nullopt;
    return c;
}

QPointF ClickToMm(const TFotoScale& scale, QPoint pos, QSize control, QSize picture) {
    // A click at 50 in a control 200 wide lands on 200 in a picture 800 wide; a control without
    // size passes the position on unscaled.
    const int px = control.width() > 0 ? Round(double(pos.x()) * picture.width() / control.width()) : pos.x();
    const int py = control.height() > 0 ? Round(double(pos.y()) * picture.height() / control.height()) : pos.y();
    return scale.PxToMm(px, py);
}

TPopupState PopupRules(const TPopupInput& in) {
    TPopupState s;
    s.einfgVisible = in.hasField;
    if (in.hasTile) {
        s.einfgEnabled = !in.locked;
        s.einfZWEnabled = in.clipboardPicture && !in.locked;
        s.einfDateiEnabled = !in.locked;
        // foreign bars the ueb and del entries here but leaves the einf ones alone.
        s.uebZWEnabled = s.einfZWEnabled && in.ownFirstSet && !in.locked && !in.foreign;
        s.uebVisible = in.ownFirstSet && !in.locked && !in.foreign;
        s.copyVisible = in.tileFotoID >= 1 && in.tileHasPicture;
        s.delVisible = in.hasField && in.ownFirstSet && in.tileFotoID >= 1 && !in.locked && !in.foreign;
    } else {
        s.einfZWEnabled = in.hasField && in.clipboardPicture && !in.locked;
        s.einfDateiEnabled = in.hasField && !in.locked;
        s.einfgEnabled = s.einfZWEnabled || s.einfDateiEnabled;
        s.uebVisible = false;
        s.uebZWEnabled = false;
        s.copyVisible = false;
        s.delVisible = false;
        s.open = !in.locked;
    }
    return s;
}

QString TileHint(const QString& text15, const QString& text16, qint64 bytes, const QString& bildTyp, qint64 id,
                 bool foreign, bool cacheNote) {
    QString h = text15 + QLatin1Char(' ') + QString::number(bytes) + QLatin1Char(' ') + text16 + QLatin1Char(' ') + bildTyp +
                QStringLiteral("\r\nID:") + QString::number(id);
    if (foreign) h += QStringLiteral(" Link");
    if (cacheNote) h += QStringLiteral(" Cache");
    return h;
}

// Each item is followed by a space and sets are parted by a bar, so {4, 5} and {9} read "Foto_ID:
// 4 5  | 9 ". An empty set still counts for the separators.
QString StripStatusText(const std::vector<std::vector<qint64>>& sets, bool folder, const QStringList& files) {
    QString t = QStringLiteral("Foto_ID: ");
    bool first = true;
    for (const auto& set : sets) {
        if (!first) t += QStringLiteral(" | ");
        first = false;
        for (const qint64 id : set) t += QString::number(id) + QLatin1Char(' ');
    }
    if (folder) {
        if (!first) t += QStringLiteral(" | ");
        for (const QString& f : files) t += f + QLatin1Char(' ');
    }
    return t;
}

}  // namespace vorak
