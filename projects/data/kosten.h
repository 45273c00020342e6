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

}  // namespace vorak
