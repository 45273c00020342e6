#pragma once
// Booking one position out of stock, without widgets: the plan (every question and pick
// through the dialog and picker seams, nothing written) and its apply inside the caller's
// transaction. The window handler gathers the context, applies the plan together with the
// position's status in one transaction and refreshes the lists after the commit.
//
//   PosBookingPlan plan = PlanPositionBooking(conn, in);
//   if (plan.stop == PosBookingStop::Planned) {
//       StockTransaction t(stock);
//       ApplyPositionBooking(stock, in, plan);
//       ...status and post...
//       t.commit();
//   }
#include <QList>
#include <QString>

#include "projects/data/stockcandidates.h"

namespace vorak {

class StockService;
class TZConnection;

// The position and what the page shows around it.
struct PosBookingInput {
    int positionId = 0;
    int projektId = 0;   // the position's Projekt_ID
    int bauteilId = 0;
    int variantId = 0;   // < 1: nothing to book
    double menge = 0;    // per unit
    bool verwandt = false;
    int status = 0;
    int mengeOffen = 0;  // units still to build; below 1 counts as 1
    qint64 preferredBox = 0;  // the record's box when its box is preferred, else 0
    qint64 selectedRow = 0;   // the stock list's current row when its panel is shown, else 0
    qint64 preselectId = 0;   // the stock list's ID field (preselected in the picker)
};

enum class PosBookingStop {
    Planned,       // picks to apply
    NoVariant,     // no variant, or the variant is missing
    LabourTime,    // variant of Art 1
    Declined,      // already booked and the user said No
    NoCandidates,  // no stock row to take from
    TooLittle,     // the rows hold less than the need
    Cancelled,     // a pick cancelled or a row outside the candidates chosen
};

struct PosBookingPick {
    StockCandidateRow row;
    double q = 0;
};

struct PosBookingPlan {
    PosBookingStop stop = PosBookingStop::NoVariant;
    double need = 0;
    double rest = 0;
    bool usedPicker = false;
    QList<PosBookingPick> picks;
    // 3 "fertig" when the rest is 0, else 4 "prüfen"
    int status() const;
};

// The question before a position of status 3 is booked again.
QString PosBookingGuardCaption();
QString PosBookingGuardText();

// The need: menge x units still to build (below 1 counting as 1).
double PosBookingNeed(double menge, int mengeOffen);

PosBookingPlan PlanPositionBooking(TZConnection& conn, const PosBookingInput& in);

// Every pick through the stock service (joining the caller's transaction): the row's
// part, variant and ID, the position's project and ID, the planned quantity required.
void ApplyPositionBooking(StockService& stock, const PosBookingInput& in, const PosBookingPlan& plan);

}  // namespace vorak
