#pragma once
// The position version index: one position of a project with all its projektpos rows
// across versions (TPPos of TPPosDet), the rule that picks the row valid for a version,
// a project's positions for the stock check (TProjects) and the booking lines of the
// production check (TPPosMenge). TPositionIndex is the index of the project or device a
// page shows (lstPPos / lstPGPos) with its fill, clear and SQL restriction.
//
//   TPositionIndex idx;
//   idx.DoFill(conn, projektId);                 // one read of the project's rows
//   sql << idx.GetSQL(versionShown, "p.", dbType); // " AND (p.ID IN (...))", ...
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace vorak {

class TZConnection;

// One projektpos row of a position.
struct TPPosDet {
    TPPosDet(int aPosID, int aID, int aVersionID, int aGeloescht, int aStatus, double aPosX, double aPosY, int aTop,
             double aPosMenge, int aBID, int aVID, const QString& aVariante, int aVerwandt);
    int PosID = 0;
    int ID = 0;
    int ProjektVersion_ID = 0;
    int Status = 0;
    int Geloescht = 0;
    double PosX = 0.0;
    double PosY = 0.0;
    int Top = 0;
    int BID = 0;
    int VID = 0;
    QString Variante;
    double PosMenge = 0.0;
    int Verwandt = 0;
};

struct TPPosDetPos {
    int ID = -1;
    double PosX = 0.0;
    double PosY = 0.0;
    int Top = 0;
};

// The row valid for aVersion among rows in the order they were added (their version
// stamps and deleted flags): its index, or -1 for none. 0 is the current state.
int ChooseVersionRow(const std::vector<std::pair<int, int>>& stampAndDeleted, int aVersion);

// One position across versions; owns its details.
class TPPos {
public:
    explicit TPPos(int aID) : ID(aID) {}
    TPPos(const TPPos&) = delete;
    TPPos& operator=(const TPPos&) = delete;
    ~TPPos() { Clear(); }

    void AddDet(int aID, int aVersionID, int aGeloescht, int aStatus, int aTop, int aBID, int aVID, double aPosX,
                double aPosY, double aPosMenge, const QString& aVariante, int aVerwandt);
    int GetID(int aVersion) const;
    TPPosDet* GetDet(int aVersion) const;
    TPPosDetPos GetDetPos(int aVersion) const;
    void Clear() { Det.clear(); }

    int ID = 0;
    std::vector<std::unique_ptr<TPPosDet>> Det;
};

// One project of the stock check; owns its positions.
class TProjects {
public:
    explicit TProjects(int aID) : ID(aID) {}
    TProjects(const TProjects&) = delete;
    TProjects& operator=(const TProjects&) = delete;
    void Clear();
    // The detail of every position valid for aVersion, in position order; they stay owned.
    void GetDetList(int aVersion, QList<TPPosDet*>& aList) const;

    int ID = 0;
    std::vector<std::unique_ptr<TPPos>> Pos;
};

// One line of a production check or booking.
struct TPPosMenge {
    TPPosMenge(int aProjektID, int aProjektPosID, int aBID, int aVID, double aMenge, bool aVerwandt, double aEPreis);
    void AddMenge(double aMenge);

    int BID = 0;
    int VID = 0;
    int Projekt_ID = 0;
    int ProjektPos_ID = 0;
    double Menge = 0.0;
    double MengeLager = 0.0;
    bool Verwandt = false;
    double EPreis = 0.0;
};

// Writes the list as a small table (title, "BID,VID,PosMenge", one line per detail) to the
// log.
void LogPPosDetList(const QList<TPPosDet*>& aList, const QString& aTitle);

// The positions of the project or device a page shows.
class TPositionIndex {
public:
    // The ID of the last complete fill: 0 at start, -1 after a clear that removed entries.
    int ProjektID() const { return projektId_; }
    const std::vector<std::unique_ptr<TPPos>>& Positions() const { return pos_; }
    bool Empty() const { return pos_.empty(); }

    // Fills for aProjektID unless it already holds that project's positions; one read of
    // the rows, deleted ones too. Database errors propagate (the ID is then not set).
    void DoFill(TZConnection& conn, int aProjektID, const QString& traceName = QStringLiteral("TfrmMain.lstPPosDoFill"));
    void DoClear();
    // The rows read by one fill, in ID order (for the fill alone and for tests).
    void AddRow(int id, int idIdVersion, int versionId, int geloescht, int status, double posX, double posY, int top);
    void SetProjektID(int id) { projektId_ = id; }

    // The version restriction for a projektpos query; IDs per group of at most groupSize
    // when groupSize > 0 (the database limits the length of an IN list).
    QString GetSQL(int aVersion, const QString& aPrefix, int groupSize = 0) const;

    // The position nearest (x, y) on side aTop valid for aVersion: its row ID, or nothing
    // (-1) when no position lies on that side.
    int Nearest(int aVersion, int aTop, double aX, double aY) const;

private:
    std::vector<std::unique_ptr<TPPos>> pos_;
    QHash<int, size_t> at_;  // position ID -> index
    int projektId_ = 0;
};

// The fill statement of TPositionIndex (three lines).
QStringList PositionIndexSQL(int projektId, int dbType);
// Firebird refuses IN lists longer than this.
constexpr int kFirebirdInListLimit = 1500;

}  // namespace vorak
