#pragma once
// The storage sub-page of the parts page without widgets: which controls of the panel are
// enabled for the current stock row, the remaining shelf-life text and colours, the storage
// numbers of a box, the positions a storage number brings along, and the arrow-key guard of
// the data-bound combos. The page applies the results with the change handlers blocked.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "foundation/uErrMessages.h"

namespace vorak {

// What the rules see of the current stock row and the page.
struct StorageRowInput {
    bool open = false;       // qBKiste active
    bool empty = true;       // qBKiste without rows
    bool inserting = false;  // insert state
    bool editing = false;    // edit or insert state
    qint64 id = 0;           // ID
    qint64 variantId = 0;    // BauteilVariante_ID
    qint64 kisteId = 0;      // Kiste_ID, 0 for NULL
    QString lagerNr;
    double menge = 0;
    QString handbuch;
    QString info;
};

struct StoragePanelEnabled {
    bool related = false;   // a related variant's row: spBKVerwandt shown
    bool readOnly = false;  // qBKiste read-only
    bool spBKDelete = false, cboKiste = false, cboLagerNr = false, cboBKisteBWare = false;
    bool edKisteMani = false, btnKisteManiP = false, btnKisteManiM = false;
    bool spGotoKiste = false, spBKBarFormat = false, spHandbuch18Exec = false, spHandbuch18 = false,
         spHaltbarBis = false, spBKInfoEtikett = false;
    bool spBLLED = false;  // only applied while the LED button is visible
};

// The enabling of the panel for the row: currentVariant is qBVari's ID, infoHint the text hint
// of dbedBKisteInfo (the default stock-row info text).
StoragePanelEnabled StoragePanelRules(const StorageRowInput& row, qint64 currentVariant, bool readOnlyMode,
                                      const QString& infoHint);

// The shelf-life date's colours and the remaining-time caption against today. A NULL date
// hides the labels and gives the default colours.
struct ShelfLifeView {
    bool shown = false;
    TColor color = 0x20000000u;  // clDefault
    TColor fontColor = 0x20000000u;
    QString rest;
};
ShelfLifeView ShelfLifeDisplay(const QVariant& haltbar, const QDate& today);
// Rounds to the nearest integer, ties to the even one.
qint64 RoundHalfEven(double v);

// The statement of the storage numbers of a box.
QString StorageNumbersSQL(qint64 kisteId);
// The combo's items from the statement's values: an empty first item, then every value
// that is not empty and differs from the one before.
QStringList StorageNumberItems(const QStringList& values);

// The positions of a storage number in the row's box (kisteId 0: no box); the text is bound
// as :LagerNr unless it is empty.
QString LagerNrCloseUpSQL(bool hasBox, qint64 kisteId, bool emptyText);
enum class LagerNrPositions { Clear, Copy, Keep };
LagerNrPositions LagerNrCloseUpRule(int combinations);

// The arrow-key guard: true when the key is swallowed (an arrow key without Shift, Ctrl or
// Alt while the dataset behind the combo browses).
bool ArrowKeySwallowed(int key, bool shift, bool ctrl, bool alt, bool datasetBrowsing);

}  // namespace vorak

namespace vorak {

// The condition combo's items: an empty first item, then the entries of text split at "|"
// and at blanks outside double quotes (a doubled quote inside quotes is one quote).
QStringList ConditionItems(const QString& text);

}  // namespace vorak

namespace vorak {

// The hints that depend on the part's type: the info edit's hint (the type's VInfo trimmed,
// else the default variant info text), the library combo's hint (the type's VLibrary) and
// whether the info label button acts (variant Info, type VInfo or the hint not empty).
struct TypeHints {
    QString infoHint;
    QString libraryHint;
    bool infoEtikett = false;
};
TypeHints TypeHintsFor(bool typeEmpty, const QString& vInfo, const QString& vLibrary, const QString& defaultInfo,
                       const QString& variantInfo);

}  // namespace vorak
