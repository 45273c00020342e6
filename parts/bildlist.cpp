/*
 * Remembers which pictures and which position a strip was last asked to show, and finds the
 * picture ID belonging to a record. The setters only store their values and load nothing. The
 * static look-ups use no object state; they all go through FirstID and differ in the statement
 * they pass.
 */
#include "parts/bildlist.h"

#include <memory>

#include "database/queryfactory.h"

namespace vorak {

namespace {

// sql must end in "ID=", since the number is appended to it. A LEFT JOIN without a partner still
// delivers a row, with NULL in it, so the null test is needed besides the empty one.
qint64 FirstID(TZConnection& conn, const QString& sql, qint64 id) {
    if (id < 1) return 0;
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(sql + QString::number(id));
    q->Open();
    if (q->IsEmpty() || q->Fields(0)->IsNull()) return 0;
    return q->Fields(0)->AsLargeInt();
}

}  // namespace

void TBildList::SetFotoID(bool readOnly, qint64 fotoID, qint64 bauteilID, qint64 treeTypID, qint64 fotoID2,
                          qint64 fotoID3, qint64 fotoID4, const QString&) {
    ReadOnly = readOnly;
    FotoID = fotoID;
    BauteilID = bauteilID;
    TreeTypID = treeTypID;
    FotoID2 = fotoID2;
    FotoID3 = fotoID3;
    FotoID4 = fotoID4;
}

// The number pos itself is not kept; it only decides between setting and removing the mark.
void TBildList::SetPosBauteil(int pos, double x, double y, double z) {
    if (pos < 0)
        Position.reset();
    else
        Position = Mark{x, y, z};
}

// Name and ReadOnly survive.
void TBildList::Clear() {
    FotoID = BauteilID = TreeTypID = FotoID2 = FotoID3 = FotoID4 = 0;
    Position.reset();
}

// Goes up one level only: a parent without a picture gives 0, and its own parent is not asked. A
// contact entered as its own parent is not queried again.
qint64 TBildList::GetAdrFotoID(TZConnection& conn, qint64 adrId) {
    const qint64 own = FirstID(conn, QStringLiteral("SELECT Foto_ID FROM adr WHERE ID="), adrId);
    if (own > 0) return own;
    const qint64 parent = FirstID(conn, QStringLiteral("SELECT ID_ID FROM adr WHERE ID="), adrId);
    return parent > 0 && parent != adrId ? FirstID(conn, QStringLiteral("SELECT Foto_ID FROM adr WHERE ID="), parent) : 0;
}

qint64 TBildList::GetBauteilFotoID(TZConnection& conn, qint64 bauteilId) {
    return FirstID(conn, QStringLiteral("SELECT Foto_ID FROM bauteil WHERE ID="), bauteilId);
}

qint64 TBildList::GetBauteilTypFotoID(TZConnection& conn, qint64 bauteilId) {
    return FirstID(conn, QStringLiteral("SELECT t.Foto_ID FROM bauteil b LEFT JOIN tree_typ t ON (t.ID = b.tree_typ_ID) WHERE b.ID="),
                   bauteilId);
}

qint64 TBildList::GetBKisteFotoID(TZConnection& conn, qint64 bkisteId) {
    return FirstID(conn, QStringLiteral("SELECT k.Foto_ID FROM bauteilkiste b LEFT JOIN kiste k ON (k.ID = b.Kiste_ID) WHERE b.ID="),
                   bkisteId);
}

qint64 TBildList::GetBVarianteFotoID(TZConnection& conn, qint64 varianteId) {
    return FirstID(conn, QStringLiteral("SELECT Foto_ID FROM bauteilvariante WHERE ID="), varianteId);
}

qint64 TBildList::GetGehauseFotoID(TZConnection& conn, qint64 varianteId) {
    return FirstID(conn,
                   QStringLiteral("SELECT c.Foto_ID FROM bauteilvariante v LEFT JOIN gehause c ON (c.ID = v.Gehause_ID) WHERE v.ID="),
                   varianteId);
}

}  // namespace vorak
