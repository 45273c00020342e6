#pragma once
// How the orders page shows an order line, without widgets: the cell colours of the order
// grids, which edit controls of the line may change it in its state, and their colours.
#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "orders/bestell.h"
#include "ui/colors.h"

namespace vorak {

// Colour of order status 0..6 (the status buttons spBestOffen … spBestStorno).
TColor BestellStatusColor(int status);

// The status buttons of the orders page and of the global-change dialog, in the order of
// the status menu: name, caption, hint (the state's text), state.
struct BestellStatusButton {
    const char* name;
    const char* caption;
    const char* hint;
    int value;
};
inline constexpr BestellStatusButton kBestellStatusButtons[] = {
    {"spBestOffen", "O", "offen", 0},           {"spBestBestellt", "B", "bestellt", 1},
    {"spBestTeil", "T", "Teillieferung", 5},    {"spBestGeliefert", "G", "geliefert", 2},
    {"spBestEingelagert", "E", "eingelagert", 3}, {"spBestSpaeter", "S", "später", 4},
    {"spBestStorno", "X", "storniert", 6},
};
// The colour of a date cell or edit: today and tomorrow yellow, before red, later green.
TColor BestellTerminColor(const QDate& date, const QDate& today);

// What a cell colour rule reads of the painted row.
struct TBestellCell {
    QString fieldName;
    bool fieldReadOnly = false;
    QVariant value;   // the cell's field
    QVariant archiv;  // the row's Archiv
    QDate today;
    // the current colour of part status button n (spBLagerS0..7)
    std::function<TColor(int)> partStatusColor;
};
// grdBestellDrawColumnCell (grdBestell, grdAdrBest): nullopt = no colour of its own; the
// supplier-offer columns get the read-only shade then.
std::optional<TColor> BestellCellColor(const TBestellCell& cell);
// grdBPBestellDrawColumnCell (the order grids of the parts, project and device pages) for a
// cell that is neither selected nor focused. status/archiv: nullopt when the grid's dataset
// has no such field (the cell stays uncoloured).
std::optional<TColor> BPBestellCellColor(const QString& fieldName, const std::optional<QVariant>& status,
                                         const std::optional<QVariant>& archiv, bool rowHighlight);

// The line states of SetBestellLiefEnable.
struct TBestellLineValues {
    bool active = false;     // qBestell open
    bool listEmpty = true;   // no line (and none being inserted)
    bool readOnlyMode = false;
    QVariant archiv, status, useLief12;
    int bauteilIndex = -1;  // item index of cboBestellBauteil
    QVariant termin1, termin2;
    QDate today;
    TBestellLieferung lieferung;  // the booking buttons' rule
    double liefMengeVPE = 0;      // Lief_MengeVPE
};
struct TBestellLineStates {
    bool editable = false, open = false, notStored = false;
};
TBestellLineStates BestellLineStates(const TBestellLineValues& v);

enum class TControlProp { Enabled, ReadOnly };
struct TControlRule {
    const char* name;
    TControlProp prop;
    bool value;
};
struct TControlColor {
    const char* name;
    TColor brush;
    TColor font = clDefault;
    bool softFont = false;  // the date edits' font: SoftenColor(black)
};
struct TBestellEnable {
    std::vector<TControlRule> rules;     // in the order they apply
    std::vector<TControlColor> colours;  // dbedBestellMenge1 comes from SetBestellMengeColor
};
TBestellEnable BestellLiefEnable(const TBestellLineValues& v);

// SetBestellMengeColor: colour of dbedBestellMenge1 from the line and the two booking
// buttons' states; nullopt = the default colour (clBtnFace in read-only mode or when the
// edit is disabled, else clDefault, see BestellMengeDefaultColor).
std::optional<TColor> BestellMengeColor(const TBestellLieferung& l, double entered, bool liefEnabled, bool lagerEnabled);
TColor BestellMengeDefaultColor(bool readOnlyMode, bool editEnabled);

}  // namespace vorak
