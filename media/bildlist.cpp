/*
 * Remembers which picture sets and which mark a strip was asked for, and finds the picture set of
 * related records. The setters store their values first and then repeat the call on the attached
 * display, so a request travels down a chain of strips. The link is held at both ends, as display_
 * here and feeders_ there, and SetDisplay and the destructor keep the two in step. In the look-ups
 * a missing row and a null column both read as 0.
 */
#include "media/bildlist.h"

#include <memory>

#include "database/queryfactory.h"

namespace vorak {

namespace {

// The first row's columns of sql with :ID bound, or nothing for a missing row.
std::unique_ptr<TZReadOnlyQuery> Row(TZConnection& conn, const QString& sql, qint64 id) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(sql);
    q->ParamByName(QStringLiteral("ID"))->SetAsInteger(id);
    q->Open();
    return q;
}

qint64 IdAt(TZReadOnlyQuery& q, int column) {
    if (q.IsEmpty() || q.Fields(column)->IsNull()) return 0;
    return q.Fields(column)->AsLargeInt();
}

// An id below 1 ends here with 0, which lets look-ups be chained: a variant without a package
// passes 0 to the second call in GetGehauseFotoID, and no second SELECT runs.
qint64 FirstID(TZConnection& conn, const QString& sql, qint64 id) {
    if (id < 1) return 0;
    auto q = Row(conn, sql, id);
    return IdAt(*q, 0);
}

}  // namespace

TBildList::~TBildList() {
    SetDisplay(nullptr);
    // Writes display_ directly, because SetDisplay(nullptr) on a feeder would erase it from
    // feeders_ while this loop walks that vector.
    for (TBildList* f : feeders_) f->display_ = nullptr;
}

void TBildList::SetDisplay(TBildList* display) {
    // Leaves the old display first, so attaching the same one again does not list this strip
    // twice.
    if (display_) std::erase(display_->feeders_, this);
    display_ = display;
    if (display_) display_->feeders_.push_back(this);
}

void TBildList::SetFotoID(bool readOnly, qint64 fotoID, qint64 bauteilID, qint64 treeTypID, qint64 fotoID2,
                          qint64 fotoID3, qint64 fotoID4, const QString& dir) {
    ReadOnly = readOnly;
    FotoID = fotoID;
    BauteilID = bauteilID;
    TreeTypID = treeTypID;
    FotoID2 = fotoID2;
    FotoID3 = fotoID3;
    FotoID4 = fotoID4;
    Dir = dir;
    if (display_) display_->SetFotoID(readOnly, fotoID, bauteilID, treeTypID, fotoID2, fotoID3, fotoID4, dir);
}

void TBildList::SetPosBauteil(int pos, double x, double y, double z) {
    // A negative side means no mark: -3 is stored as -1 and the coordinates are dropped.
    MarkPos = pos < 0 ? -1 : pos;
    if (pos < 0)
        Position.reset();
    else
        Position = Mark{x, y, z};
    if (display_) display_->SetPosBauteil(pos, x, y, z);
}

void TBildList::Clear() {
    FotoID = BauteilID = TreeTypID = FotoID2 = FotoID3 = FotoID4 = 0;
    Dir.clear();
    MarkPos = -1;
    Position.reset();
    if (display_) display_->Clear();
}

qint64 TBildList::GetBauteilFotoID(TZConnection& conn, qint64 bauteilId) {
    return FirstID(conn, QStringLiteral("SELECT Foto_ID FROM bauteil WHERE ID=:ID"), bauteilId);
}

qint64 TBildList::GetBVarianteFotoID(TZConnection& conn, qint64 varianteId) {
    return FirstID(conn, QStringLiteral("SELECT Foto_ID FROM bauteilvariante WHERE ID=:ID"), varianteId);
}

qint64 TBildList::GetGehauseFotoID(TZConnection& conn, qint64 varianteId) {
    const qint64 gehause = FirstID(conn, QStringLiteral("SELECT Gehause_ID FROM bauteilvariante WHERE ID=:ID"), varianteId);
    return FirstID(conn, QStringLiteral("SELECT Foto_ID FROM gehause WHERE ID=:ID"), gehause);
}

qint64 TBildList::GetKisteFotoID(TZConnection& conn, qint64 kisteId) {
    return FirstID(conn, QStringLiteral("SELECT Foto_ID FROM kiste WHERE ID=:ID"), kisteId);
}

qint64 TBildList::GetBKisteFotoID(TZConnection& conn, qint64 bkisteId) {
    return GetKisteFotoID(conn, FirstID(conn, QStringLiteral("SELECT Kiste_ID FROM bauteilkiste WHERE ID=:ID"), bkisteId));
}

qint64 TBildList::GetProjektFotoID(TZConnection& conn, qint64 projektId) {
    if (projektId < 1) return 0;
    const QString sql = QStringLiteral("SELECT ID_ID_Version, Foto_ID FROM projekt WHERE ID=:ID");
    auto q = Row(conn, sql, projektId);
    const qint64 main = IdAt(*q, 0);
    // The same SELECT is run again for the main row, and its Foto_ID counts even when it is null
    // and the version has one. The step is taken once.
    if (main > 0) q = Row(conn, sql, main);
    return IdAt(*q, 1);
}

qint64 TBildList::GetDokuFotoID(TZConnection& conn, qint64 dokuId) {
    return FirstID(conn, QStringLiteral("SELECT Foto_ID FROM doku WHERE ID=:ID"), dokuId);
}

qint64 TBildList::GetBauteilTypFotoID(TZConnection& conn, qint64 bauteilId, qint64 treeTypId) {
    const qint64 typ =
        treeTypId != 0 ? treeTypId : FirstID(conn, QStringLiteral("SELECT tree_typ_ID FROM bauteil WHERE ID=:ID"), bauteilId);
    return FirstID(conn, QStringLiteral("SELECT Foto_ID FROM tree_typ WHERE ID=:ID"), typ);
}

qint64 TBildList::GetAdrFotoID(TZConnection& conn, qint64 adrId) {
    if (adrId < 1) return 0;
    auto q = Row(conn, QStringLiteral("SELECT Foto_ID, ID_ID FROM adr WHERE ID=:ID"), adrId);
    const qint64 own = IdAt(*q, 0);
    const qint64 parent = IdAt(*q, 1);
    // The parent is asked when the row has no picture set of its own; the parent's ID_ID is not
    // followed.
    if (own == 0 && parent > 0) return FirstID(conn, QStringLiteral("SELECT Foto_ID FROM adr WHERE ID=:ID"), parent);
    return own;
}

}  // namespace vorak
