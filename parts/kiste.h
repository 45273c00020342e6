#pragma once
// The boxes page without widgets: the content list of a box, the duplicate-name look-up,
// the storage locations, the project of a box, the storage-place texts of stock rows and
// the three content actions (remove, correct, move out), which book through the stock
// service in one transaction each.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "parts/stock.h"

namespace vorak {

class IdTextCache;
class TDataSet;
class TZConnection;

// The SQL lines of qKisteB for a box: its stock rows (without deleted-marked ones) joined
// with variant, part and package, by compartment.
QStringList KisteBSQL(qint64 boxId);
// spKOutBox (take the content row out into the side grid's row): both lists open with a row,
// the side grid's row in another box than the one shown and of the content row's variant.
struct KisteOutBoxInput {
    bool contentRows = false, sideRows = false;
    qint64 shownBoxId = 0, sideBoxId = 0;
    qint64 contentVariantId = 0, sideVariantId = 0;
};
bool KisteOutBoxEnabled(const KisteOutBoxInput& in);

// The first box named name (bound parameter), 0 when there is none.
// The display of qKisteB's columns: keys and unit hidden, quantities, prices and weight
// formatted, the package labelled, memo, date, option and yes/no columns shown as text.
void ApplyKisteBFields(TDataSet& q);
// The fields of a package's variant list: part and variant by name, the keys hidden, RoHS and
// SMD as the other variant lists show them.
void ApplyGehauseBFields(TDataSet& q);
// True when any stock row refers to the box, deleted-marked ones included.
bool KisteHasStockRows(TZConnection& conn, qint64 boxId);
qint64 KisteDuplicateID(TZConnection& conn, const QString& name);

// The storage locations of all boxes, sorted, without empty values and repeats.
QStringList KisteLagerorte(TZConnection& conn);

// The project of a box: the first project with BKiste_ID = box, else the first with
// Kiste_ID = box, else 0.
int KisteProjekt(TZConnection& conn, qint64 boxId);

// The storage-place text of a stock row: LagerNr, then " X:", " Y:", " Z:" with the
// integer positions that are not NULL ("A3 X:2 Y:5", "X:1 Y:1 Z:3", "Fach 7").
QString BuildFachText1(const QVariant& lagerNr, const QVariant& x, const QVariant& y, const QVariant& z);
// The same for the current record of a dataset (fields by name, a missing one skipped);
// empty when the dataset is closed or empty.
QString BuildFachText1(const TDataSet& ds);

// One storage place: box, storage number and positions with their NULL flags, and the tree
// node that shows it in the box rearrangement window.
struct TKisteFach {
    qint64 Kiste_ID = 0;  // 0 none; -1 the pseudo box of the compartment window (stock without a box)
    QString Kiste;
    QString LagerNr;
    int LagerPosX = 0;
    int LagerPosY = 0;
    int LagerPosZ = 0;
    bool LagerNrNull = true;
    bool LagerPosXNull = true;
    bool LagerPosYNull = true;
    bool LagerPosZNull = true;
    void* Node = nullptr;  // the window's tree item; none when nullptr
};
// Clears a storage place to the values above.
void InitFachRec(TKisteFach& fach);
// The storage-place text of a TKisteFach: LagerNr (whatever its NULL flag says), then the
// positions whose NULL flag is not set, each after a blank when the text is not empty.
QString BuildFachText2(const TKisteFach& fach);

// slKisteLagerNr: every stock row as its box name (else the row's Bezeichnung), plus
// " [" + storage-place text + "]" when that is not empty; object = the row's ID.
void FillslKisteLagerNr(TZConnection& conn, IdTextCache& list);

// FillcboHistPPos: the positions of a project, an empty item (0) first, each as PBez, then
// Symbol, GBez and BArt, each after " / " only when the text so far and the value are both
// not empty; object = the position's ID.
QString HistPPosText(const QString& pbez, const QString& symbol, const QString& gbez, const QString& bart);
QList<QPair<QString, qint64>> HistPPosItems(TZConnection& conn, int projektId);

// The quantity typed into the correction field: either separator; a negative number
// counts 0; nullopt when the text is no number.
std::optional<double> ParseCountedAmount(const QString& text);

// The text shown when a move out has no other stock row as its target.
QString KisteMoveRefusedText();

// The content actions of the boxes page on one stock row of the box. Each books through
// the stock service in one transaction with the journal references of the box (project of
// the box, order and position 0, no freight, price 0, no reason); an error rolls it all
// back and is shown. True when something was booked.
class KisteContent {
public:
    explicit KisteContent(StockService& service) : s_(service) {}

    // spKDelClick: books the row out and deletes it.
    bool remove(qint64 rowId, int projektId);
    // spKKorrClick: the counted quantity; an unreadable text shows the amount warning and
    // changes nothing; the stored quantity again changes nothing.
    bool correct(qint64 rowId, const QString& typed, int projektId);
    // spKOutBoxClick: moves the row's whole stored quantity into target and deletes the
    // row; a target that is the row itself, 0 or no longer there is refused.
    bool moveOut(qint64 rowId, qint64 targetId, int projektId);

private:
    static StockMovement refs(int projektId);
    bool rowExists(qint64 rowId);
    StockService& s_;
};

}  // namespace vorak
