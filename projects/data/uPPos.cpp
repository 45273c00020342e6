/*
 * Keeps the projektpos rows of a project grouped by position and picks, for a requested version,
 * the one row of each position that applies. ChooseVersionRow holds that rule; GetDet goes through
 * it, and GetID, GetDetPos, GetDetList, GetSQL and Nearest all rest on GetDet.
 * TPositionIndex::DoFill reads a project's rows once and passes them to AddRow, which groups them
 * under their base ID. After that the index answers for different versions without reading the
 * database again. Pointers handed out stay owned by the positions and end with the next clear.
 */
#include "projects/data/uPPos.h"

#include <QHash>
#include <cmath>

#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/uErrMessages.h"

namespace vorak {

TPPosDet::TPPosDet(int aPosID, int aID, int aVersionID, int aGeloescht, int aStatus, double aPosX, double aPosY,
                   int aTop, double aPosMenge, int aBID, int aVID, const QString& aVariante, int aVerwandt)
    : PosID(aPosID),
      ID(aID),
      ProjektVersion_ID(aVersionID),
      Status(aStatus),
      Geloescht(aGeloescht),
      PosX(aPosX),
      PosY(aPosY),
      Top(aTop),
      BID(aBID),
      VID(aVID),
      Variante(aVariante),
      PosMenge(aPosMenge),
      Verwandt(aVerwandt) {}

// Version 0 takes the first row stamped 0, or failing that the highest stamp. A version above 0
// takes the highest stamp from 1 up to that version, so rows stamped 0 never count for it. With
// stamps 2, 5, 0, version 4 gives the row stamped 2, version 0 the row stamped 0, and version 1
// gives -1. Among equal stamps the row added first wins, because the comparison is strict.
int ChooseVersionRow(const std::vector<std::pair<int, int>>& rows, int aVersion) {
    if (aVersion < 0) return -1;
    int chosen = -1;
    int best = -1;
    for (int i = 0; i < int(rows.size()); ++i) {
        const int stamp = rows[size_t(i)].first;
        if (aVersion == 0) {
            if (stamp == 0) {
                chosen = i;
                break;
            }
            if (stamp > best) {
                best = stamp;
                chosen = i;
            }
        } else if (stamp > best && stamp >= 1 && stamp <= aVersion) {
            best = stamp;
            chosen = i;
            if (stamp == aVersion) break;
        }
    }
    // The deleted flag is tested only after the choice. A deleted row therefore hides the position
    // for that version; skipping deleted rows inside the loop would bring an older row back
    // instead.
    if (chosen >= 0 && rows[size_t(chosen)].second == 1) return -1;
    return chosen;
}

namespace {

int ChosenIndex(const std::vector<std::unique_ptr<TPPosDet>>& det, int aVersion) {
    std::vector<std::pair<int, int>> rows;
    rows.reserve(det.size());
    for (const auto& d : det) rows.emplace_back(d->ProjektVersion_ID, d->Geloescht);
    return ChooseVersionRow(rows, aVersion);
}

}  // namespace

// The argument order differs from TPPosDet's constructor: here BID and VID come before the
// coordinates and the quantity. Several neighbours are plain numbers, so a swapped pair would
// still compile.
void TPPos::AddDet(int aID, int aVersionID, int aGeloescht, int aStatus, int aTop, int aBID, int aVID, double aPosX,
                   double aPosY, double aPosMenge, const QString& aVariante, int aVerwandt) {
    Det.push_back(std::make_unique<TPPosDet>(ID, aID, aVersionID, aGeloescht, aStatus, aPosX, aPosY, aTop, aPosMenge,
                                             aBID, aVID, aVariante, aVerwandt));
}

int TPPos::GetID(int aVersion) const {
    const TPPosDet* d = GetDet(aVersion);
    return d ? d->ID : -1;
}

TPPosDet* TPPos::GetDet(int aVersion) const {
    const int i = ChosenIndex(Det, aVersion);
    return i < 0 ? nullptr : Det[size_t(i)].get();
}

// Without a valid row the result keeps its default ID of -1, which Nearest relies on to skip the
// position.
TPPosDetPos TPPos::GetDetPos(int aVersion) const {
    TPPosDetPos p;
    if (const TPPosDet* d = GetDet(aVersion)) {
        p.ID = d->ID;
        p.PosX = d->PosX;
        p.PosY = d->PosY;
        p.Top = d->Top;
    }
    return p;
}

void TProjects::Clear() {
    for (auto& p : Pos) p->Clear();
    Pos.clear();
}

// Appends to aList without emptying it. Positions with no valid row are left out, so an index in
// the list need not match the index in Pos.
void TProjects::GetDetList(int aVersion, QList<TPPosDet*>& aList) const {
    for (const auto& p : Pos)
        if (TPPosDet* d = p->GetDet(aVersion)) aList << d;
}

TPPosMenge::TPPosMenge(int aProjektID, int aProjektPosID, int aBID, int aVID, double aMenge, bool aVerwandt,
                       double aEPreis)
    : BID(aBID),
      VID(aVID),
      Projekt_ID(aProjektID),
      ProjektPos_ID(aProjektPosID),
      Menge(aMenge),
      MengeLager(0.0),
      Verwandt(aVerwandt),
      EPreis(aEPreis) {}

// A line that sums several amounts no longer stands for a single position, so its position ID is
// dropped.
void TPPosMenge::AddMenge(double aMenge) {
    Menge += aMenge;
    ProjektPos_ID = 0;
}

void LogPPosDetList(const QList<TPPosDet*>& aList, const QString& aTitle) {
    if (!aTitle.isEmpty()) WriteLog(aTitle, 0, TColor(0xE0F0F4));
    WriteLog(QStringLiteral("BID,VID,PosMenge"), 0, TColor(0));
    for (const TPPosDet* d : aList)
        WriteLog(QString::number(d->BID) + QLatin1Char(',') + QString::number(d->VID) + QLatin1Char(',') +
                     QString::number(d->PosMenge, 'g', 15),
                 0, TColor(0));
}

// ---- the page's index -----------------------------------------------------------------------

QStringList PositionIndexSQL(int projektId, int dbType) {
    // TOP is a keyword in some SQL dialects, hence the quoted column name for these types.
    const bool quoted = dbType >= 4 && dbType <= 7;
    return {quoted ? QStringLiteral("SELECT ID, ID_ID_Version, ProjektVersion_ID, Geloescht, Status, PosX, PosY, \"Top\"")
                   : QStringLiteral("SELECT ID, ID_ID_Version, ProjektVersion_ID, Geloescht, Status, PosX, PosY, Top"),
            QStringLiteral("FROM projektpos WHERE Projekt_ID=") + QString::number(projektId),
            QStringLiteral("ORDER BY ID")};
}

void TPositionIndex::AddRow(int id, int idIdVersion, int versionId, int geloescht, int status, double posX, double posY,
                            int top) {
    // the first position whose ID is the row's ID or its base ID; a hash of the positions'
    // IDs (unique: a position is only started when none matches) finds the same one
    size_t best = pos_.size();
    // Row 7 without a base starts position 7, and row 12 with base 7 joins it through the second
    // key. Should row 12 come first, it starts position 7 itself and row 7 then joins by its own
    // ID. A key of 0 means no ID and must not match.
    for (const int key : {id, idIdVersion}) {
        if (key == 0) continue;
        const auto it = at_.constFind(key);
        if (it != at_.constEnd() && *it < best) best = *it;
    }
    if (best == pos_.size()) {
        const int posId = idIdVersion != 0 ? idIdVersion : id;
        pos_.push_back(std::make_unique<TPPos>(posId));
        // best still equals the size before the push, which is the index of the new position.
        at_.insert(posId, best);
    }
    pos_[best]->AddDet(id, versionId, geloescht, status, top, 0, 0, posX, posY, 0.0, QString(), 0);
}

void TPositionIndex::DoFill(TZConnection& conn, int aProjektID, const QString& traceName) {
    TraceScope t(traceName);
    // Changed rows in the database go unnoticed while the index holds this project; DoClear forces
    // a new read. A project without positions is read again on each call.
    if (projektId_ == aProjektID && !pos_.empty()) return;
    DoClear();
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(PositionIndexSQL(aProjektID, conn.TypeIndex()).join(QLatin1Char('\n')));
    q->Open();
    auto num = [&q](int i) { return q->Fields(i)->IsNull() ? 0 : q->Fields(i)->AsInteger(); };
    auto real = [&q](int i) { return q->Fields(i)->IsNull() ? 0.0 : q->Fields(i)->AsFloat(); };
    at_.reserve(q->RecordCount());
    for (q->First(); !q->Eof(); q->Next()) AddRow(num(0), num(1), num(2), num(3), num(4), real(5), real(6), num(7));
    projektId_ = aProjektID;
}

void TPositionIndex::DoClear() {
    if (pos_.empty()) return;
    pos_.clear();
    // The hash stores indices into pos_, so both must be emptied together.
    at_.clear();
    projektId_ = -1;
}

// An empty index adds no restriction at all, whereas a filled one with no valid row adds an ID IS
// NULL condition to keep the rows out. With prefix p., group size 2 and IDs 1, 2, 3 the result is
// " AND (p.ID IN (1,2) OR p.ID IN (3))".
QString TPositionIndex::GetSQL(int aVersion, const QString& aPrefix, int groupSize) const {
    if (pos_.empty()) return QString();
    QList<QStringList> groups{{}};
    for (const auto& p : pos_) {
        const int id = p->GetID(aVersion);
        if (id <= 0) continue;
        // A new group starts only when a further ID needs it, so no group but the first can be
        // empty.
        if (groupSize > 0 && groups.last().size() >= groupSize) groups << QStringList();
        groups.last() << QString::number(id);
    }
    if (groups.first().isEmpty()) return QStringLiteral(" AND (") + aPrefix + QStringLiteral("ID IS NULL)");
    QStringList parts;
    for (const QStringList& g : groups)
        parts << aPrefix + QStringLiteral("ID IN (") + g.join(QLatin1Char(',')) + QLatin1Char(')');
    return QStringLiteral(" AND (") + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

int TPositionIndex::Nearest(int aVersion, int aTop, double aX, double aY) const {
    int chosen = -1;
    double best = 0;
    bool any = false;
    for (const auto& p : pos_) {
        const TPPosDetPos d = p->GetDetPos(aVersion);
        // The ID test is needed because a position without a valid row reports side 0 and would
        // otherwise compete at point (0, 0). On equal distance the earlier position stays chosen.
        if (d.Top != aTop || d.ID < 0) continue;
        const double dist = std::sqrt((aX - d.PosX) * (aX - d.PosX) + (aY - d.PosY) * (aY - d.PosY));
        if (!any || dist < best) {
            any = true;
            best = dist;
            chosen = d.ID;
        }
    }
    return chosen;
}

}  // namespace vorak
