/*
 * Works on picture records of table foto, where a set is a head record plus the members whose
 * ID_ID holds the head's ID. It builds the statement that lists a set, converts between pixels and
 * millimetres with a stored scale, and copies a picture alone or with its set. ScaleOf checks the
 * stored columns before the conversions use them.
 */
#include "media/fotorecords.h"

#include <memory>
#include <vector>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/queryfactory.h"

namespace vorak {

// The columns text goes into the statement as it is, so it must be a valid SQL column list.
QString FotoSetSQL(const QString& columns) {
    return QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM foto WHERE ID=:Head OR ID_ID=:Head ORDER BY ID");
}

// Pixel rows grow downwards and millimetres upwards, hence the reversed y. With PosY0 200 and
// PosYFak 0.5, row 180 gives 10 mm.
QPointF TFotoScale::PxToMm(double px, double py) const {
    return {(px - PosX0) * PosXFak, (PosY0 - py) * PosYFak};
}

// A zero factor would mean dividing by zero, so the origin is returned.
QPointF TFotoScale::MmToPx(double x, double y) const {
    if (PosXFak == 0.0 || PosYFak == 0.0) return {double(PosX0), double(PosY0)};
    return {PosX0 + x / PosXFak, PosY0 - y / PosYFak};
}

// All or nothing: one missing or invalid value yields the default scale. An origin exactly on the
// right or bottom edge is still accepted.
TFotoScale ScaleOf(const TFotoScaleColumns& c, int width, int height) {
    for (const QVariant* v : {&c.PosX0, &c.PosY0, &c.PosXFak, &c.PosYFak, &c.PosTop})
        if (!v->isValid() || v->isNull()) return {};
    TFotoScale s;
    s.PosTop = c.PosTop.toInt();
    s.PosX0 = c.PosX0.toInt();
    s.PosY0 = c.PosY0.toInt();
    s.PosXFak = c.PosXFak.toDouble();
    s.PosYFak = c.PosYFak.toDouble();
    if (s.PosXFak == 0.0 || s.PosYFak == 0.0 || s.PosTop < 0 || s.PosX0 < 0 || s.PosX0 > width || s.PosY0 < 0 ||
        s.PosY0 > height)
        return {};
    return s;
}

qint64 FotoCopy(TZConnection& conn, qint64 fotoID, bool withSet) {
    if (fotoID < 1) return 0;
    std::vector<qint64> ids;
    {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
        // the head first, whatever the IDs: a member with a lower ID must not become the head
        q->SQL().SetText(withSet ? QStringLiteral("SELECT ID FROM foto WHERE ID=:ID OR ID_ID=:ID "
                                                  "ORDER BY CASE WHEN ID=:ID THEN 0 ELSE 1 END, ID")
                                 : QStringLiteral("SELECT ID FROM foto WHERE ID=:ID"));
        q->ParamByName(QStringLiteral("ID"))->SetAsInteger(fotoID);
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) ids.push_back(q->Fields(0)->AsLargeInt());
    }
    if (ids.empty()) return 0;

    // One commit after the loop covers all copies of the set.
    TransactionGuard tx(conn);
    qint64 head = 0;
    TZQuery src;
    src.SetConnection(&conn);
    src.SQL().SetText(QStringLiteral("SELECT * FROM foto WHERE ID = :ID"));
    TZQuery dst;
    dst.SetConnection(&conn);
    dst.SQL().SetText(QStringLiteral("SELECT * FROM foto WHERE ID = 0"));
    dst.BeforePost = qryBeforePost;
    for (const qint64 id : ids) {
        src.Close();
        src.ParamByName(QStringLiteral("ID"))->SetAsInteger(id);
        src.Open();
        if (src.IsEmpty()) continue;
        if (!dst.Active()) dst.Open();
        dst.Append();
        for (int i = 0; i < src.FieldCount(); ++i) {
            TField* from = src.Fields(i);
            const QString name = from->FieldName();
            // The copy needs its own key and GUIDs, and ID_ID is set below to point to the new
            // head.
            if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0 ||
                name.compare(QLatin1String("IDGUID"), Qt::CaseInsensitive) == 0 ||
                name.compare(QLatin1String("IDGUIDT"), Qt::CaseInsensitive) == 0 ||
                name.compare(QLatin1String("ID_ID"), Qt::CaseInsensitive) == 0)
                continue;
            TField* to = dst.FindField(name);
            if (!to) continue;
            const bool ro = to->ReadOnly();
            to->SetReadOnly(false);
            if (from->IsNull())
                to->Clear();
            else
                to->SetAsVariant(from->AsVariant());
            to->SetReadOnly(ro);
        }
        TField* idId = dst.FieldByName(QStringLiteral("ID_ID"));
        // The first copy becomes the head. If head 5 with members 3 and 8 is copied as 21, 22 and
        // 23, the last two get ID_ID 21.
        if (head == 0)
            idId->Clear();
        else
            idId->SetAsInteger(head);
        dst.Post();
        const qint64 newId = dst.FieldByName(QStringLiteral("ID"))->AsLargeInt();
        if (head == 0) head = newId;
    }
    tx.Commit();
    return head;
}

}  // namespace vorak
