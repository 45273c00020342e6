#pragma once
// The foto table as the picture subsystem reads it: picture sets (a head row and members
// whose ID_ID holds the head's ID, shown in ID order), the millimetre scale of a picture,
// and copying a set for a copied or versioned record.
//
//   TFotoScale s = ScaleOf(row, img.width(), img.height());   // invalid: side -1
//   QPointF mm = s.PxToMm(px, py);
//   qint64 head = FotoCopy(DB(), rec.Foto_ID, /*withSet=*/true);
#include <QPointF>
#include <QString>
#include <QVariant>

namespace vorak {

class TZConnection;

// The rows of a set: "ID = head OR ID_ID = head ORDER BY ID" with the head bound as :Head.
QString FotoSetSQL(const QString& columns);

// PosTop: -1 not scaled, 0 bottom ("unten"), 1 top ("oben").
struct TFotoScale {
    int PosTop = -1;
    int PosX0 = 0, PosY0 = 0;
    double PosXFak = 0.0, PosYFak = 0.0;

    bool Scaled() const { return PosTop >= 0; }
    // X = (px - PosX0) * PosXFak, Y = (PosY0 - py) * PosYFak (Y grows upwards).
    QPointF PxToMm(double px, double py) const;
    // px = PosX0 + X / PosXFak, py = PosY0 - Y / PosYFak.
    QPointF MmToPx(double x, double y) const;
    bool operator==(const TFotoScale&) const = default;
};

// The stored scale columns of a row (NULL as an invalid QVariant or a null one).
struct TFotoScaleColumns {
    QVariant PosX0, PosY0, PosXFak, PosYFak, PosTop;
};
// The scale when it is valid for a picture of width x height pixels: no column NULL, both
// factors not 0, PosTop >= 0, the origin inside the picture (edges included); else the
// unscaled value.
TFotoScale ScaleOf(const TFotoScaleColumns& columns, int width, int height);

// Copies the row fotoID and, with withSet, its members as a new set; returns the new head
// (0 for fotoID < 1 or no row). Every column but ID, IDGUID and IDGUIDT is kept; the
// before-post stamps give AendDatum and the identities; the source head is copied first and
// becomes the new head, the members follow by ID and point to it. One transaction (joining
// the caller's): an error leaves no new row and reaches the caller.
qint64 FotoCopy(TZConnection& conn, qint64 fotoID, bool withSet);

}  // namespace vorak
