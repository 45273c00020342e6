#pragma once
// The parts dataset qBauteil: its SQL and fields, the checks before a post, the usage test
// and the delete cascade. Logic only; the page wires the handlers.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "database/connection.h"
#include "database/dataset.h"

namespace vorak {

// "SELECT * FROM bauteil" / "ORDER BY Bezeichnung".
QStringList BauteilSQLLines();

// Persistent field properties of qBauteil (label, visibility, read-only) applied to an
// open dataset, in the table's order; defines the calculated "tree_typ" (before Open).
void DefineBauteilCalcFields(TDataSet& qBauteil);
void ApplyBauteilFieldProperties(TDataSet& qBauteil);

// Duplicate name test of a new part: equality with the case rule of the dialect.
QString DuplicateNameSQL(SqlFamily family);
std::optional<qint64> FindDuplicatePart(TZConnection& conn, const QString& name);

// Usage test of a part (varianteId >= 1: of that variant). The detail of the first using
// row, or empty. Captions: of tabPGeraet, tabPProjekt, tabPEinzelgeraet.
struct UsageCaptions {
    QString geraet = QStringLiteral("Geräte");
    QString projekt = QStringLiteral("Projekte");
    QString einzel = QStringLiteral("Einzelgeräte");
};
QString BauteilUsageDetail(TZConnection& conn, qint64 bauteilId, qint64 varianteId, const UsageCaptions& captions = {});
// UI text 158 + CR LF + detail.
QString BauteilUsageMessage(const QString& text158, const QString& detail);

// The statements of the part's delete cascade (supplier rows, variants, the part's own
// references), in order, built from the keys read from the database.
QStringList BauteilDeleteStatements(TZConnection& conn, qint64 bauteilId);
// Runs the cascade: the statements above, the dependent rows with their pictures
// (bauteilbewegung, bauteiladr, bauteilkiste, bauteilvariante), the remaining references
// set to NULL. Runs in the caller's transaction (or opens none).
void RunBauteilDeleteCascade(TZConnection& conn, qint64 bauteilId);
// The variant's cascade: movements, stock rows and offers with pictures, then the
// remaining references to the variant set to NULL.
void RunBVariDeleteCascade(TZConnection& conn, qint64 varianteId);

// Generic helpers of the delete handlers.
// Deletes the rows of table with column = id and the pictures of those rows.
void DeleteSubRows(TZConnection& conn, const QString& table, const QString& column, qint64 id);
// For every table of the schema that has column: "UPDATE t SET column=NULL[ , second=NULL] WHERE column=id".
void SetNullReferences(TZConnection& conn, const QString& column, qint64 id, const QString& secondColumn = {},
                       const QStringList& skipTables = {});

// The IDs the query returns in its first column.
QList<qint64> SelectIDs(TZConnection& conn, const QString& sql);

}  // namespace vorak
