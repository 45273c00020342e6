#pragma once
// Databases at an old schema version, for trying the upgrade: the current table
// definitions with the upgrade steps undone in reverse (columns of later steps removed,
// the old stock table bauteillager with its stock columns in place of bauteilvariante,
// BauteilLager_ID references, the tables of 66 missing, storeuser of before 69), a
// version row and a few rows: parts, variants with stock in the old columns (one whose
// part is missing), movements and info statistics rows in their old forms.
#include <QString>
#include <QStringList>

namespace vorak {

class TZConnection;

// The rows the fixture writes, for the checks that follow an upgrade.
namespace fixture {
inline constexpr int kOrphanVariant = 4;  // variant whose part (99) is missing
inline constexpr int kMissingPart = 99;
}  // namespace fixture

// Builds the old schema with its rows on an empty database behind conn (an SQLite file,
// or a scratch database on a server). Throws on a version text that cannot be parsed
// and on any database error.
void BuildUpgradeFixture(TZConnection& conn, int type, const QString& version);

// The table names and their columns in order of the fixture for a version (for tests).
struct FixtureTable {
    QString name;
    QStringList columns;
};
QList<FixtureTable> UpgradeFixtureTables(const QString& version);

}  // namespace vorak
