#pragma once
// Cost estimates (table kosten) and their lines (kostenpos) without widgets: the status
// tables, the status text and colours, the statements of the lists, the name check, the
// total of an estimate, the line numbering, the delete plans and the grid colours.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>

#include "ui/dbgridrules.h"

namespace vorak {

// One status of an estimate or a line: its button (prefix + suffix, e.g. spPKS + "Angebot"),
// caption, text (the button's hint) and cell colour ($00BBGGRR).
struct KostenStatusInfo {
    int value;
    const char* suffix;
    const char* caption;
    const char* hint;
    TColor color;
};
// spPKSAngebot .. spPKSBestellt (device spPGKS..).
const std::array<KostenStatusInfo, 6>& KostenStatuses();
// spPKPOffen .. spPKPTest (device spPGKP..).
const std::array<KostenStatusInfo, 6>& KostenPosStatuses();

// qPKostStatusGetText / qPKostPosStatusGetText: "" for NULL, 0..5 the hint of the status's
// button (hintOf; the built-in text when it gives nothing), other values decimal.
QString KostenStatusText(const QVariant& status, const std::array<KostenStatusInfo, 6>& table,
                         const std::function<QString(int)>& hintOf = {});
// The colour of a status cell: the table's colour for 0..5, the button face otherwise.
TColor KostenStatusColor(const QVariant& status, const std::array<KostenStatusInfo, 6>& table);

// The estimates of a base ID, by name.
QStringList KostenListSQL(qint64 baseId);
// The name check: estimates of the same owner with the name :Bez, other than id (0 new).
QStringList KostenNameCheckSQL(qint64 projektId, qint64 id);
// The sum of the lines of an estimate.
QStringList KostenSumSQL(qint64 kostenId);
// GPreis of an estimate: the lines' sum less the discount in percent (NULL or 0: none).
// The sum is the value the SUM query returned (NULL: no lines).
double KostenTotal(const QVariant& sum, const QVariant& rabatt);

// The lines' list: the six lines as the dialog shows them (KostenPosListSQL), and as opened
// for one estimate through the master parameter :ID (KostenPosOpenSQL); the re-read of one
// line with its variant columns by :ID (KostenPosRefreshSQL).
QStringList KostenPosListSQL();
QStringList KostenPosOpenSQL();
QStringList KostenPosRefreshSQL();
// The highest line number of an estimate, and the next one from its result (NULL: 1).
QString KostenPosMaxNrSQL(qint64 kostenId);
int KostenPosNextNr(const QVariant& maxNr);

// The statements that unlink an estimate before its lines and the row go, in their order:
// single devices billed on the estimate, single devices billed on one of its lines under
// another estimate, the history.
QStringList KostenDeleteUnlinkSQL(qint64 kostenId);
// A line's unlinking from the single devices.
QString KostenPosDeleteUnlinkSQL(qint64 posId);

// The delete buttons of an estimate and its lines: hidden at protection level 1 unless the
// estimate has status 0 ("Angebot").
bool KostenDeleteVisible(int protectionLevel, const QVariant& status);

// grdPKostUebDrawColumnCell / grdPKostDetDrawColumnCell, the page step: the status cell in
// its colour, a date column by the deadline rule; nullopt leaves the cell unpainted.
std::optional<TColor> KostenCellColor(const QString& fieldName, const QVariant& value, bool lines, const QDate& today,
                                      bool datasetEmpty);

// ---- bulk actions --------------------------------------------------------------------------

// The name of a copy: name + " (copy)", then name + " (copy n)" for n = 1, 2, ... while an
// estimate of the owner already has it (compared without regard to case).
QString KostenCopyName(const QString& name, const QStringList& existing);

// A position of the bill of materials as the take-over reads it.
struct TakeOverSource {
    qint64 id = 0, bauteil = 0, variante = 0;
    QVariant menge, epreis;
    QString bezeichnung, symbol, wert, gehause, bemerkung, artikelNr, barcode, handbuch;
};
// A cost line as the take-over writes it (NULL: an invalid or null QVariant).
struct TakeOverLine {
    qint64 bauteil = 0, variante = 0;
    QVariant menge, projektPos, vpreis, bezeichnung, beschreibung, artikelNr, barcode, handbuch;
};
// The variant's row of "SELECT VPreis, ArtikelNr, Barcode, Handbuch FROM bauteilvariante".
struct TakeOverVariant {
    QVariant vpreis, artikelNr, barcode, handbuch;
};
QString TakeOverVariantSQL(qint64 variantId);
// The existing line a source merges into: by variant, or by part without variant; -1 appends
// (single mode, or a source without part).
int TakeOverTarget(bool single, const TakeOverSource& src, const QList<TakeOverLine>& lines);
// Fills the line from the source (appended: a new line) and the variant's row (nullptr: none
// read). False when the line has no name: it is not stored.
bool TakeOverFill(TakeOverLine& line, bool appended, const TakeOverSource& src, const TakeOverVariant* variant);

// Renumbering: the IDs in display order with their numbers; the (ID, new number) of those
// whose number differs from their place (1, 2, ...).
QList<std::pair<qint64, int>> KostenRenumberPlan(const QList<std::pair<qint64, QVariant>>& shown);

// The price of a variant's VPreis: a number as it is, a text through StrToFloatDefAny ("."
// and "," both read as the decimal separator); 0 when it cannot be read or is NULL.
double KostenPriceOf(const QVariant& vpreis);

}  // namespace vorak
