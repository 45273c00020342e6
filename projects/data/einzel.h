#pragma once
// The single devices (table projekteinzel) without widgets: the list statement with its
// project, part, barcode and quick-search filters, the status codes with their buttons,
// texts and cell colours, and the statements of the in-grid cost-estimate combos.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "foundation/uErrMessages.h"  // TColor
#include "parts/partsrecords.h"      // SqlText

namespace vorak {

struct PEinzelOpenInput {
    qint64 projekt = 0, bauteil = 0, variante = 0;
    QString barcode;
    bool projektDown = false;  // spPEFilterProjekt
    bool bauteilDown = false;  // spPEFilterBauteil
    bool barcodeChecked = false;  // mnPEBarcFilter
    bool searchDown = false;   // spFilterPEinzel
    QString search;            // edSchnellsuchePEinzel
    QString likeEscape;        // the dialect's " ESCAPE '\'" after each LIKE
};
// DoOpenPEinzel: the statement lines, Barcode and Like1 bound.
SqlText PEinzelOpenSQL(const PEinzelOpenInput& in);
// The columns the quick search matches.
const QStringList& PEinzelSearchColumns();

struct PEinzelStatusInfo {
    int code;
    const char* button;   // spPE0
    const char* caption;  // L
    const char* hint;     // Lager
    TColor color;         // the status cell's colour
};
const std::vector<PEinzelStatusInfo>& PEinzelStatuses();
// The text of a status: NULL ""; 0..6 the button's hint through hintOf (default its word);
// any other code its number.
QString PEinzelStatusText(const QVariant& status, const std::function<QString(int)>& hintOf = {});
// The colour of a status cell: 0..6 from the table, anything else the button face.
TColor PEinzelStatusColor(const QVariant& status);

// The unit price of a unit of a project (cboPEProjektChange): the total of the project's
// current positions (versionSql: the position index's version restriction) whose variant text
// contains one of the project's variant names (bound as Like1, Like2, ...; an empty name stands
// for the positions without variant), positions of status 5 and 6 left out.
SqlText PEinzelPriceSQL(qint64 projekt, const QString& versionSql, const QStringList& variantNames);

// The in-grid cost-estimate combo of a unit and the position combo of an estimate.
QString PEinzelKostenSQL(qint64 projekt);
QString PEinzelKostenPosSQL(qint64 kosten);

// The part variant of the creation dialog: "name (article number) / case", each part only
// when it has text; "-" when all three are empty.
QString PEinzelVariantText(const QString& name, const QString& articleNr, const QString& caseName);

}  // namespace vorak
