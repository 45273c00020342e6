#pragma once
// The box and compartment window without widgets: the place record of a compartment, the
// statements of the box tree, the part list and the content list, and how the opener
// positions the window on the current stock row or box.
#include <QList>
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

// ---- moving and editing ----------------------------------------------------------------

// The rows of a grid an operation processes, as row numbers: the current row first, then
// each selected row from the last selected to the first (the current row again when it is
// selected too). An empty selection processes only the current row.
QList<int> KisteTauschRowOrder(int current, const QList<int>& selection);

// A position as a SET value: "NULL" for a null-flagged one, else the integer.
QString FachSetValue(bool null, int value);
// A position as a WHERE condition: " IS NULL" for a null-flagged one, else "=" + the integer.
QString FachCondition(bool null, int value);
// Whether a place's LagerNr is written as NULL (null-flagged or empty).
bool FachLagerNrIsNull(const TKisteFach& f);

// Takes a stock row out of its box (keepBox false) or only out of its compartment.
QString KisteTauschRemoveSQL(qint64 stockRowId, bool keepBox);
// Moves every stock row of the old place to the new place's compartment values (the box
// stays); binds LagerNr1 (new) and LagerNr2 (old) where they are not NULL.
QString KisteTauschRenameSQL(const TKisteFach& oldPlace, const TKisteFach& newPlace);
// Moves the content of the source place (of every stock row without a box when the source
// box is not above 0) to the target; binds LagerNr1 (target) and LagerNr2 (source).
QString KisteTauschMoveSQL(const TKisteFach& source, const TKisteFach& target);
// Moves a compartment dragged onto another box node; binds LagerNr1 (new) and LagerNr2 (the
// old LagerNr, empty when it is empty or null-flagged; see lagerNr2).
QString KisteTauschDragFachSQL(const TKisteFach& oldPlace, const TKisteFach& newPlace, QString* lagerNr2);
// Moves one content row dragged onto a node; binds LagerNr1 unless the new LagerNr is empty.
QString KisteTauschDragRowSQL(const TKisteFach& newPlace, qint64 stockRowId);
// The variants of a part and the stock rows of a variant, for putting parts into a place.
QString KisteTauschVariantsSQL(qint64 partId);
QString KisteTauschVariantStockSQL(qint64 variantId);
// The compartments already used in a box (box 0: also the rows without a box).
QString KisteTauschLagerNrSQL(qint64 boxId);

// Drags between the tree and the two lists.
enum class KisteTauschArea { None, Tree, Inhalt, Bauteil };
struct KisteTauschDragState {
    KisteTauschArea target = KisteTauschArea::None;
    KisteTauschArea source = KisteTauschArea::None;
    bool readOnly = false;
    bool nodeUnderMouse = false;       // tree targets: a node lies under the mouse
    bool selectedIsCompartment = false;  // tree source: the selected node is a compartment
    bool targetIsBox = false;          // the node under the mouse is a root node
    bool targetIsOwnBox = false;       // ... and the dragged compartment's own box
    bool inhaltEmpty = true;
    bool inhaltOpen = false;
    bool bauteilEmpty = true;
};
bool KisteTauschAccepts(const KisteTauschDragState& s);

// The place dialogs' OK: positions (empty → null flag, else the integer, 0 when the text is
// none) and the trimmed LagerNr (empty → null flag).
void ReadFachPositions(TKisteFach& f, const QString& x, const QString& y, const QString& z);
void ReadFachLagerNr(TKisteFach& f, const QString& text);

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
