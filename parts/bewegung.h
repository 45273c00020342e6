#pragma once
// Stock changes per box: the "-"/"+" buttons of the variant and storage sub-pages and the
// transfer between two stock rows, without widgets. The page handlers read their
// controls, call these and refresh their lists afterwards.
//
// Every operation asks first (picker, reason, warnings through the dialog seams) and then
// books through one call of the stock service: one transaction, relative update, journal.
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "parts/stock.h"

namespace vorak {

// --- amounts ----------------------------------------------------------------------

enum class StockAmountKind { Ok, Zero, Invalid };
struct StockAmount {
    StockAmountKind kind = StockAmountKind::Invalid;
    double value = 0;
};
// Amount of a button field: empty means 1 (the quick "take one"); "0" books nothing;
// anything else must be a positive finite number with "." or "," as separator.
StockAmount ParseStockAmount(const QString& text);
// The warning shown for an invalid amount.
QString StockAmountWarning(const QString& text);
// "-"/"+" on a stock place of a related variant books nothing and says so.
QString RelatedRowNotBookedText();
// Amount of the transfer popup: either separator, invalid or negative gives 0.
double ParseTransferAmount(const QString& text);

// --- key filter of the amount fields ----------------------------------------------

enum class AmountKeyAction { Insert, Drop, RunMinus, RunPlus };
struct AmountKey {
    AmountKeyAction action = AmountKeyAction::Drop;
    QChar ch;  // the character to insert (Insert only)
};
// "-"/"+" run the operation and insert nothing, "," and "." become the separator,
// control characters, digits and the separator pass, everything else is dropped.
AmountKey FilterAmountKey(QChar key, QChar decimalSeparator);
// Pasted text through the same filter ("+"/"-" are dropped, they run nothing).
QString FilterAmountText(const QString& text, QChar decimalSeparator);

// --- enabling ---------------------------------------------------------------------

struct StockManiEnabled {
    bool plus = false;
    bool minus = false;
    bool field = false;
};
// id: the current variant (or stock row); editing: its dataset is in edit or insert state;
// quantity: the variant's total (or the row's Menge).
StockManiEnabled StockManiEnabling(bool readOnly, qint64 id, bool editing, double quantity);

// Boxes page correction button: enabled when the typed text differs from the shown quantity.
bool edKKorrEnabled(const QString& typed, const QString& shownQuantity);

// --- transfer popup ---------------------------------------------------------------

struct KisteManiRow {
    qint64 id = 0;
    int bauteilId = 0;
    int variantId = 0;
    QString boxText;  // display text of Kiste_ID
    QString lagernr;
    int x = 0, y = 0, z = 0;
    double menge = 0;
};
struct KisteManiItem {
    qint64 id = 0;
    QString caption;       // menu text ("&" doubled, no accelerator)
    QString plainCaption;  // the same text as reason of the journal rows
};
// "von: Box 4 A3 2/5": UI text 166, ": ", box, then " " Lagernr, " " X, "/" Y, "/" Z, each
// only when not empty / not 0.
QString KisteManiCaption(const KisteManiRow& row);
// Items for the rows other than the current one that hold at least the amount. No items
// for fewer than two rows or an amount not above 0.
QList<KisteManiItem> KisteManiPopupItems(const QList<KisteManiRow>& rows, qint64 currentId, double amount);

// --- operations -------------------------------------------------------------------

// Where the variant sub-page takes the stock row from.
struct LagerManiRequest {
    int variantId = 0;
    int bauteilId = 0;
    QString amountText;
    bool sideGridShown = false;  // spBVarKiste down and qLagerBVar open
    qint64 sideGridRowId = 0;    // current row of the side grid (0: empty grid)
};

struct LagerManiResult {
    bool booked = false;
    qint64 rowId = 0;
    bool chosen = false;  // the row came from the side grid or the picker
    StockBooking booking;
};

class StockButtons {
public:
    explicit StockButtons(StockService& service) : s_(service) {}

    // btnLagerManiMClick / btnLagerManiPClick without widgets (sign -1 / +1). An invalid
    // amount shows the warning; a database error is rolled back, logged and shown.
    LagerManiResult lagerMani(int sign, const LagerManiRequest& r);

    // ID of a stock row of a stock-kept variant, created empty when there is none; 0 when
    // the variant is not kept in stock, deleted or missing. Journals nothing.
    qint64 AddEmptyBKiste(int variantId);

    // Moves the amount from source into target in one transaction: re-reads the source,
    // refuses when it now holds less (warning), writes both rows and both journal rows
    // (each with its own row's part and variant, reason = the plain caption). Returns true
    // when booked.
    bool transfer(qint64 sourceId, qint64 targetId, double amount, const QString& reason);

    // Storage sub-page "-"/"+": the new quantity for the row, or nullopt when nothing is
    // to be set (the caller puts qBKiste into edit and sets Menge; the central check books).
    static std::optional<double> kisteManiNewMenge(int sign, double menge, const QString& amountText);

private:
    StockService& s_;
};

// Runs a booking action: a StockError or other exception is logged like every handler
// error ("ErrRaise: " line) and shown as a warning with the database's message. Returns
// false on failure.
bool RunStockAction(const QString& traceName, const std::function<void()>& action);

// Movement list refresh after a booking: the movements sub-page shows the booked part.
bool MovementListNeedsRefresh(bool movementsTabShown, int shownPartId, int bookedPartId);

}  // namespace vorak
