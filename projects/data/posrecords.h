#pragma once
// The record rules of a position list (qPPos / qPGPos) without widgets: the defaults of a
// new position, the version copy of a stamped row, the version-view guard, the delete that
// keeps what stored versions still show, the split of assembly-variant names and the
// status table with its texts and colours.
//
//   PositionDefaults(q, baseId);                       // OnNewRecord
//   CopyPositionVersion(conn, q, fotoCopy);            // BeforePost, in the post's transaction
//   PositionDeleteResult r = DeletePosition(conn, id, fotoCopy);  // own transaction
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "projects/data/positionlist.h"

namespace vorak {

class TDataSet;
class TZConnection;

// Foto_Copy(fotoID, withSet): the new picture ID of a copied picture set.
using FotoCopyFn = std::function<qint64(qint64 fotoId, bool withSet)>;

// OnNewRecord: Projekt_ID := baseId (its read-only flag lifted for it), SMD 0, Top 1,
// Art 0, Druck 1, Menge 1.0; every other field stays NULL.
void PositionDefaults(TDataSet& ds, qint64 baseId);

// The stored row's version stamp (ProjektVersion_ID, 0 for NULL); nullopt-like -1 when
// the row is not found.
qint64 StoredPositionStamp(TZConnection& conn, qint64 id);

// Inserts a version copy of stored row id: every column but ID, IDGUID and IDGUIDT, with
// ID_ID_Version := id, a new IDGUID, IDGUIDT and AendDatum of now, and Foto_ID :=
// fotoCopy(stored Foto_ID, true) when that is > 0. Returns the copy's ID (0 when the row
// is not found). Runs on conn, so it joins the caller's transaction.
qint64 InsertPositionCopy(TZConnection& conn, qint64 id, const FotoCopyFn& fotoCopy);

// The version copy of the row ds is changing (BeforePost and BeforeDelete): only for an
// open, non-inserting dataset with an ID; the stamp is taken from the stored row, so a
// retry after a failed post copies once. The changed row's ProjektVersion_ID is cleared
// (ds enters Edit when browsing). Returns the copy's ID or 0.
qint64 CopyPositionVersion(TZConnection& conn, TDataSet& ds, const FotoCopyFn& fotoCopy);

// Version view: true when the edited row differs from its stored state only in Status,
// EPreis, GPreis, IDGUIDT, AendDatum and IDGUID (filled by the post when missing). Values
// are compared, not texts: NULL equals NULL, numbers compare as numbers. A row no longer
// stored passes.
bool PositionChangeAllowedInVersionView(TZConnection& conn, TDataSet& ds);

// The delete of a position row, steps after the question, in one transaction on conn:
// a row without stamp and without version copies is removed with its pictures; otherwise
// a stamped row is first copied for its version, then the row is marked Geloescht=1 and
// loses its stamp. historie and kostenpos lose their link to it in both cases. An error
// rolls everything back and propagates.
struct PositionDeleteResult {
    bool removed = false;  // the row left the table
    qint64 copyId = 0;     // the version copy made, or 0
};
PositionDeleteResult DeletePosition(TZConnection& conn, qint64 id, const FotoCopyFn& fotoCopy);

// The fields of a position list (qPPos / qPGPos) in their order, which is also the order of
// the grid's columns: label, shown, read-only, display format and the text the field shows.
enum class PositionFieldText {
    None,
    ProjektName,     // the project's name
    VersionCaption,  // the version's caption from the version cache
    Status,          // the position status table
    Memo,            // one line of a memo
    ArtProj,         // the position kinds (part, working time, small material, test point)
    Art,             // the variant kinds
    JaNein,          // "Ja"/"Nein", typed in as well
    JaNeinDisplay,   // "Ja"/"Nein", shown only
    Handbuch,        // a manual path with its macros
    VariantStatus,   // the variant status of the parts page
    AendDatum,
    IDGUIDT,
};
struct PositionFieldInfo {
    const char* column;
    const char* label;
    bool shown;
    bool readOnly;
    const char* format;   // "" for none
    PositionFieldText text;
    int calculatedSize;   // > 0: a calculated string field of this size
};
const std::vector<PositionFieldInfo>& PositionFields();
// The label of a field on the list of kind devices: "VArt" is "LagerArt" there.
QString PositionFieldLabel(const PositionFieldInfo& field, bool device);

// The part and variant pickers of a position list (cboPPosBauteilChange, cboPPosCaseChange).
// WritePositionPart: nothing when part is the row's Bauteil_ID (false); else the row enters
// Edit, Bauteil_ID := part (NULL for 0), and for a part Wert := partText when Wert is NULL or
// the row's Bezeichnung, then Bezeichnung := partText. Nothing is posted.
bool WritePositionPart(TDataSet& ds, qint64 part, const QString& partText);
// The number of variants of a part (0 when it cannot be read).
int PositionPartVariantCount(TZConnection& conn, qint64 part);
// WritePositionVariant: nothing when variant (< 0 as 0) is the row's BauteilVariante_ID
// (false); else the row enters Edit and BauteilVariante_ID := variant (NULL for 0). For a
// variant that no longer exists nothing is written either (false). For a variant its SMD, Barcode,
// ArtikelNr, EPreis with the total, Art,
// its name as Wert (when Wert is empty, the row's Bezeichnung or partText) and its
// package's name as Gehause are copied, then the unit price rule of the list
// (PositionUnitPrice). calcTotal(price, quantity, discount, total). Nothing is posted.
bool WritePositionVariant(TZConnection& conn, TDataSet& ds, qint64 variant, const QString& partText,
                          const CalcTotalFn& calcTotal);

// Assembly-variant names of one Variante text: leading "/" and "|" dropped, cut at the
// first "/", or at the first "|" when there is no "/"; empty names are skipped.
QStringList SplitVariantText(const QString& text);

// The status table. Button captions of 0..5 and the colours (as TColor $00BBGGRR).
struct PositionStatusInfo {
    int status;
    const char* caption;  // "" for values without a button
    unsigned gridColor;   // position grids
    unsigned versionColor;  // grids of rows across versions and version positions
};
constexpr unsigned kClBtnFace = 0x80000000u | 15u;  // the system face colour
const PositionStatusInfo* PositionStatusOf(int status);  // nullptr for values outside 1..7
// The colour of status (NULL as 0) in a position grid / a version grid; kClBtnFace where
// the table gives none.
unsigned PositionStatusGridColor(const QVariant& status);
unsigned PositionStatusVersionColor(const QVariant& status);
struct VersionTextCache;
// The version cell (ProjektVersion_ID) of a grid of rows across versions: the colour of the
// status the version cache holds for it; kClBtnFace when the version is not cached.
unsigned PositionVersionCellColor(const VersionTextCache& cache, const QVariant& versionId);
// The status button pressed for status (NULL as 0): its index 0..5, or -1 (buttons stay).
int PositionStatusButton(const QVariant& status);
// TColor → QColor; kClBtnFace becomes the palette's button colour.
QColor TColorToQColor(unsigned tcolor);

// The rows of one position across versions (qPPosVB / qPGPosVB): the row, its copies, its
// base row and the base row's other copies, limited to the page's base project; NULL as 0.
QStringList PositionVersionRowsSQL(qint64 id, qint64 idIdVersion, qint64 baseId);

// What the detail panel shows for the current position (the data change).
struct PositionDisplayInput {
    bool listOpen = false;
    bool listEmpty = true;
    bool listReadOnly = false;
    bool readOnlyMode = false;
    qint64 versionShown = 0;  // qProjektProjektVersion_ID
    QVariant bauteilId, varianteId, status, wert, handbuch, art;
    QVariant posX, posY, posR, top;
};
struct PositionDisplay {
    bool gotoPart = false, gotoVariant = false;  // spGotoBauteil1 / spGotoBauteilLG1 enabled
    bool partChoice = false;                     // spPPBauteil, mnPPEPreis, spHandbuch8
    bool manualOpen = false;                     // spHandbuch8Exec
    int statusButton = -1;                       // button pressed, -1 unchanged
    bool gotoPartVisible = false;
    bool newPartVisible = false, newPartEnabled = false;  // spBauteilNeu1
    int markSide = -1;                           // placement mark: -1 none
    int markX = 0, markY = 0, markZ = 0;
};
PositionDisplay DecidePositionDisplay(const PositionDisplayInput& in);

}  // namespace vorak
