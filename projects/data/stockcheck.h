#pragma once
// The stock check of one or more projects without widgets: the project list statement of
// the check window, the positions of a ticked project (lstProjekt), the need per part
// variant against the stock in the allowed storage places and the related variants
// (TStockComparison), the statement of the part list, the cell colours and the order
// quantities of "Alle fehlende". The window (TfrmPPosTest) feeds it the ticked rows and
// shows the result; everything here runs over a query port, so tests need no window.
//
//   TConnectionStockPort port(DB());
//   TStockComparison cmp(port, DataBaseTypeIndex);
//   cmp.lstProjektAdd(101);
//   TStockRun run = cmp.Compute({row}, {"Lager A"});
//   q.SQL().SetText(cmp.PBauteilSQL(run, false).join("\n"));
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/uErrMessages.h"
#include "projects/data/uPPos.h"

namespace vorak {

class TZConnection;

// One need entry (lstPMenge) or one stock entry (lstLMenge).
class TBauteilMenge {
public:
    TBauteilMenge(int aBID, int aVID, bool aVerwandt, double aMenge)
        : BID(aBID), VID(aVID), Verwandt(aVerwandt), Menge(aMenge) {}
    void AddMenge(double aMenge) { Menge += aMenge; }

    int BID = 0;
    int VID = 0;
    bool Verwandt = false;
    int VerwandtID = 0;
    double Menge = 0.0;
    double MengeLager = 0.0;
    bool LagerLeer = true;
    int Art = 0;
    double MengeVerwandt = 0.0;
    bool VerwandtLeer = true;
};

// ---- project list and tree --------------------------------------------------------

// qProj's statement for the database type (the variant aggregate of the type already in
// place); parameters ParTyp0 and ParTyp1.
QStringList PPosTestProjSQL(int dbType);
// The aggregate line of qProj for a type (the line holding "GROUP_CONCAT(" in the base text).
QString PPosTestVarianteAllLine(int dbType);
// qProjVarianteAllGetText: split at "|" and blanks, duplicates dropped, sorted, joined by "|".
QString PPosTestVarianteAllText(const QVariant& value);
// Node text: name (3x) V 2 B.
QString PPosTestNodeText(const QString& bezeichnung, const QVariant& mengeOffen, const QString& version,
                         const QString& revision);
// The positions of a base project as lstProjektAdd reads them.
QStringList PPosTestPosSQL(int baseId, int dbType);

// ---- comparison ------------------------------------------------------------------

// Read access to the database: the rows of a statement, every value as read.
class TStockCheckPort {
public:
    virtual ~TStockCheckPort() = default;
    virtual QList<QVariantList> Rows(const QString& sql) = 0;
};

class TConnectionStockPort : public TStockCheckPort {
public:
    explicit TConnectionStockPort(TZConnection& conn) : conn_(conn) {}
    QList<QVariantList> Rows(const QString& sql) override;

private:
    TZConnection& conn_;
};

// A ticked tree node as the comparison needs it: the values of its qProj row.
struct TTickedRow {
    int ID = 0;
    int ID_ID_Version = 0;
    int MengeOffen = 0;
    int ProjektVersion_ID = 0;
    QString Variante;
};

// What a run found out beside the lists.
struct TStockRun {
    int SingleProjID = 0;      // the base ID when exactly one node is ticked
    QList<int> ProjectIDs;     // base IDs of the ticked nodes (duplicates kept)
    QList<int> Boxes;          // project and assembler boxes of the ticked projects
    QStringList Errors;        // the "E: ..." lines of the length checks
};

// The calculated fields of one row of the part list (null: QVariant()).
struct TStockCalc {
    QVariant LMenge, PMenge, LMengeRest, CanVerwandt, MengeVerwandt;
};

class TStockComparison {
public:
    TStockComparison(TStockCheckPort& port, int dbType) : port_(port), dbType_(dbType) {}

    // lstProjektAdd: loads a project's positions under its base ID once.
    void lstProjektAdd(int id);
    const TProjects* Project(int baseId) const;
    // Every project loaded so far, emptied and freed (the window's destruction).
    void ClearProjects();
    // Empties the stock cache; the next run reads it again.
    void ClearStock();
    // Reads the stock of every variant into the cache at once (the cache the runs then keep).
    // A run reads by itself only the variants its need entries name and, for entries that
    // allow related parts, the rest of their related groups, with the storage places and
    // boxes of the run that started the cache.
    void LoadWholeStock(const QStringList& places, const QList<int>& boxes);

    // Steps 2 to 9 of a run over the ticked rows in tree order and the ticked storage places.
    TStockRun Compute(const QList<TTickedRow>& ticked, const QStringList& places);
    // The statement of the part list for a run (needs at least one need entry).
    QStringList PBauteilSQL(const TStockRun& run, bool mitBestVerw) const;
    // The calculated fields of the row of variant vid.
    TStockCalc Calc(int vid) const;

    // The stock statement for the boxes of the ticked projects: every variant, or only the
    // variants ids and the related groups of the variants groupsOf.
    static QStringList StockSQL(const QList<int>& boxes);
    static QStringList StockSQL(const QList<int>& boxes, const QList<int>& ids, const QList<int>& groupsOf, int dbType);

    std::vector<std::unique_ptr<TProjects>> lstProjekt;
    QList<int> lstPVari;
    std::vector<std::unique_ptr<TBauteilMenge>> lstPMenge;
    QList<int> lstLVari;
    std::vector<std::unique_ptr<TBauteilMenge>> lstLMenge;
    // Called with each statement before it runs (tests count reads).
    std::function<void(const QString&)> OnStatement;

private:
    QList<QVariantList> rows(const QString& sql);
    int stockIndex(int vid) const;
    void readStock();
    void addStock(const QList<QVariantList>& found);
    TStockCheckPort& port_;
    // the stock cache by variant and by related group (indices in cache order)
    QHash<int, int> stockAt_;
    QHash<int, QList<int>> groups_;
    // what the cache holds: started by a run (its places and boxes), the variants and the
    // related groups read so far, or every variant
    bool stockStarted_ = false;
    bool stockWhole_ = false;
    QStringList stockPlaces_;
    QList<int> stockBoxes_;
    QSet<int> stockRead_;
    QSet<int> groupsRead_;
    QHash<int, int> needFirst_;  // the first need entry of a variant
    int dbType_;
};

// ---- display -----------------------------------------------------------------------

// The colours of a cell of the part list; font nullopt keeps the grid's font colour.
struct TStockCellColors {
    TColor brush = 0;
    std::optional<TColor> font;
};
TStockCellColors PPosTestCellColors(const QVariant& rest, const QVariant& mengeVerwandt, const QVariant& pMenge,
                                    const QVariant& lMenge, const QVariant& bestellt, const QVariant& bestelltV,
                                    bool selected);
// BestellTermin2: a date like the main window's date fields, other text as it stands.
QString PPosTestTerminText(const QVariant& value, const QString& dateFormat);

// ---- ordering ----------------------------------------------------------------------

// The values of one part-list row the order buttons read.
struct TStockOrderRow {
    int BID = 0;
    int VID = 0;
    QVariant PMenge, LMenge, LMengeRest, MengeVerwandt;
};
// btnBestellBauteil: PMenge - LMenge (null as 0).
double PPosTestSingleOrderMenge(const TStockOrderRow& row);
// btnBestellBauteilAll for one row: the quantity to order, or nullopt for none. A row
// without known stock asks askUnknown (the caller asks once per run and remembers).
std::optional<double> PPosTestMissingMenge(const TStockOrderRow& row, const std::function<bool()>& askUnknown);

// What the window needs of the main window (orders, part page, version texts); the main
// window's wiring installs it, tests a recording fake.
class TPPosTestHost {
public:
    virtual ~TPPosTestHost() = default;
    virtual void DoBestellen(qint64 bauteilId, qint64 variantId, qint64 adrId, qint64 projektId, qint64 posId,
                             const QString& auftrag, double menge) = 0;
    // GetOAuftAutoNum: the next order number (advances the counter); false when none.
    virtual bool GetOAuftAutoNum(QString& auftrag) = 0;
    virtual void CalcBestellTree() = 0;
    // qBestell: opened when closed; controls off/on; pending edit posted; refreshed on its row.
    virtual void BestellBegin() = 0;
    virtual void BestellEnd() = 0;
    virtual void RefreshBestell() = 0;
    virtual void GotoBauteil(qint64 bauteilId, qint64 variantId, qint64 kisteId) = 0;
    virtual QString VersStatusText(const QVariant& status) = 0;
    virtual QString DateFormat() = 0;
};
TPPosTestHost* PPosTestHost();
void SetPPosTestHost(TPPosTestHost* host);  // not owned

}  // namespace vorak
