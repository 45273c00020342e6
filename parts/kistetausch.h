#pragma once
// The box and compartment window without widgets: the place record of a compartment, the
// statements of the box tree, the part list and the content list, and how the opener
// positions the window on the current stock row or box.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "parts/kiste.h"

namespace vorak {

// The place of a box from the values of a row (NULL or invalid values set the flags).
TKisteFach FachFromValues(qint64 boxId, const QString& box, const QVariant& lagerNr, const QVariant& x,
                          const QVariant& y, const QVariant& z);
// Same box, LagerNr, positions and null flags (the box name does not count).
bool SamePlace(const TKisteFach& a, const TKisteFach& b);

// The boxes of the tree, by name.
QString KisteTauschBoxSQL();
// The compartments of a box: its stock rows with a LagerNr or a position, grouped by place
// (the parameter Empty is bound to the empty text).
QString KisteTauschFachSQL(qint64 boxId);
// The part list: every part, each variant, each stock row of it.
QString KisteTauschBauteilSQL();
// The content list of a tree node: boxId -1 is the pseudo box of stock without a box; fach
// is the compartment, none for a box node (which then shows its rows without a place). The
// parameter LagerNr is bound to lagerNrParam.
QString KisteTauschInhaltSQL(qint64 boxId, const TKisteFach* fach, QString* lagerNrParam);

// What the opener positions in the window.
class KisteTauschWindow {
public:
    virtual ~KisteTauschWindow() = default;
    virtual void DoSetReadOnly(bool readOnly) = 0;
    // Locates the part list (field BID or VID) and centres the row.
    virtual bool LocateBauteil(const QString& field, qint64 value) = 0;
    // Selects the compartment node whose place equals place, in tree order; runs the
    // tree's change handling.
    virtual bool SelectFach(const TKisteFach& place) = 0;
    // Selects the box node of boxId; runs the tree's change handling.
    virtual bool SelectKiste(qint64 boxId) = 0;
    // Locates the content list on a stock row, centred.
    virtual bool LocateInhalt(qint64 stockRowId) = 0;
};

// Where the opener was clicked and what was current there.
struct KisteTauschTarget {
    bool fromBoxes = false;  // the boxes page's button (else the parts page's stock tab)
    qint64 boxId = 0;        // boxes page: the current box
    qint64 partId = 0;       // parts page: the current part
    qint64 variantId = 0;    // parts page: the current variant, 0 none
    qint64 stockRowId = 0;   // parts page: the current stock row, 0 none
    std::optional<TKisteFach> stockPlace;  // its place, when it lies in a box
};

// Positions the window: the boxes page selects the box's node; the parts page locates the
// part (no variant) or the variant, and for a stock row in a box selects its compartment
// (else its box) and the row in the content list.
void PositionKisteTausch(KisteTauschWindow& w, const KisteTauschTarget& t);

}  // namespace vorak
