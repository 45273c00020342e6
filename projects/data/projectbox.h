#pragma once
// The page "Projektkiste / Bestückerkiste" of the stock-check window without widgets: the
// statements of its lists, the enabling of its buttons and the three stock moves between a
// stock row and a row of the project's box (into the box, out of it, a counted correction).
//
// Each move is one transaction of the stock service over locked reads of both rows: the
// quantity moved is what the wanted amount and the row's stock at that moment allow, both
// rows change by the same amount in opposite directions and each gets its journal row, so
// a move never creates or loses stock. A row that vanished meanwhile changes nothing.
#include <QList>
#include <QString>
#include <QStringList>

#include "parts/stock.h"

namespace vorak {

// The warning when a row of a move no longer exists.
QString ProjectBoxVanishedText();

// --- statements ---------------------------------------------------------------------

// The boxes and assembler's boxes of the ticked projects: "SELECT ID, Kiste_ID, BKiste_ID
// FROM projekt WHERE ID IN (...)" over the node IDs (each once).
QString ProjectBoxProjectsSQL(const QList<qint64>& projektIds);
// The box IDs met in (Kiste_ID, BKiste_ID) pairs, non-empty ones each once in order.
QList<qint64> ProjectBoxIds(const QList<std::pair<qint64, qint64>>& kisteAndBKiste);
// "SELECT * FROM kiste WHERE ID IN (...)"; "0" when there are none.
QString ProjectBoxKisteSQL(const QList<qint64>& boxIds);
// The rows of the variant (and of its related variants when canVerwandt): qLKiste / qLKiste2.
QStringList ProjectBoxRowsSQL(qint64 variantId, bool canVerwandt);
QStringList ProjectBoxStockSQL(qint64 variantId, bool canVerwandt);
// The information label's variant data (qBBarc); Firebird (type 2) sums by sub-selects.
QStringList ProjectBoxLabelSQL(int dbType);

// --- enabling -----------------------------------------------------------------------

struct ProjectBoxState {
    bool boxRowsOpen = false;    // qLKiste
    bool stockRowsOpen = false;  // qLKiste2
    bool stockRowsEmpty = true;
    qint64 boxRowId = 0;         // current qLKiste row (0: none)
    double boxRowMenge = 0;
    qint64 boxRowVariant = 0;
    qint64 stockRowId = 0;       // current qLKiste2 row
    double stockRowMenge = 0;
    qint64 stockRowVariant = 0;
    qint64 partId = 0, variantId = 0;  // the comparison row
    qint64 boxId = 0;                  // current qKiste row
    int boxStatus = 0;
    bool writable = true;  // the main window is not in read-only mode
};
struct ProjectBoxButtons {
    bool inBox = false;       // spKInBox
    bool outBox = false;      // spKOutBox
    bool correction = false;  // lbKKorr, edKKorr, spKKorr
};
ProjectBoxButtons ProjectBoxEnabling(const ProjectBoxState& s);

// --- moves --------------------------------------------------------------------------

struct ProjectBoxMove {
    double moved = 0;        // the quantity moved (correction: new minus old)
    bool vanished = false;   // a row of the move did not exist any more: nothing changed
    qint64 boxRowId = 0;     // the project box's row (created by a move in)
    bool boxRowDeleted = false;
};

class ProjectBoxMoves {
public:
    explicit ProjectBoxMoves(StockService& service) : s_(service) {}

    // Into the box: min(wanted, the source's stock now) from the source row into the box's
    // row of the source's variant, created (Status 0, Einzel 0) when the box holds none.
    ProjectBoxMove moveIn(qint64 sourceRowId, qint64 boxId, double wanted, int projektId);
    // Out of the box: min(wanted, the box row's stock now) into the destination row. With
    // deleteWhenEmpty a row left at 0 or less is deleted after its journal row.
    ProjectBoxMove moveOut(qint64 boxRowId, qint64 destRowId, double wanted, int projektId, bool deleteWhenEmpty);
    // A counted quantity for the box row (below 0 counts 0); with deleteWhenEmpty and 0 the
    // row is deleted after its journal row, which carries the row's own ID.
    ProjectBoxMove correct(qint64 boxRowId, double newQty, int projektId, bool deleteWhenEmpty);

private:
    struct Row {
        bool found = false;
        double menge = 0;
        int bauteil = 0, variante = 0;
    };
    Row lock(qint64 rowId);
    StockService& s_;
};

}  // namespace vorak
