// Indexes of our own: the hot paths of large stocks need indexes the schema's list does not
// hold. They carry the prefix "vx_", are made with a new database, after every version check
// and after an import, and each one is made only where it is missing.
#include <QSqlError>
#include <QSqlQuery>

#include "database/connection.h"
#include "database/dblog.h"
#include "database/dialect.h"
#include "database/indexes.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

QString existsQuery(int type, const ExtraIndexDef& d) {
    const QString name = d.name;
    switch (type) {
    case dbtSQLite:
        return QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND name='%1'").arg(name);
    case dbtPostgreSQL:
        return QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE schemaname=current_schema() AND indexname='%1'").arg(name);
    case dbtMySQL:
        return QStringLiteral("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA=DATABASE() "
                              "AND INDEX_NAME='%1'")
            .arg(name);
    case dbtFirebird:
        return QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME='%1'").arg(name.toUpper());
    default:
        if (IsMsSQLFamily(type)) return QStringLiteral("SELECT COUNT(*) FROM sys.indexes WHERE name='%1'").arg(name);
        return {};
    }
}

}  // namespace

std::vector<ExtraIndexDef> ExtraIndexes(int type) {
    std::vector<ExtraIndexDef> out;
    // the sums of a project's variants over its versions (projects with many versions); on
    // MariaDB the foreign key's own index serves them
    const QString projekt = QStringLiteral("vx_projekt_id_id_version");
    if (type == dbtFirebird)
        out.push_back({projekt, QStringLiteral("projekt"), QStringLiteral("CREATE INDEX vx_projekt_id_id_version ON projekt (ID_ID_Version)")});
    else if (IsMsSQLFamily(type))
        out.push_back({projekt, QStringLiteral("projekt"), QStringLiteral("CREATE INDEX \"vx_projekt_id_id_version\" ON \"projekt\" (\"ID_ID_Version\")")});
    else if (type == dbtSQLite || type == dbtPostgreSQL)
        out.push_back({projekt, QStringLiteral("projekt"), QStringLiteral("CREATE INDEX vx_projekt_id_id_version ON projekt (ID_ID_Version)")});
    // the record picker lists parts by their upper-case description: its first rows come in
    // the index's order instead of after a sort of every hit
    const QString upper = QStringLiteral("vx_bauteil_upper_bezeichnung");
    if (type == dbtSQLite || type == dbtPostgreSQL)
        out.push_back({upper, QStringLiteral("bauteil"), QStringLiteral("CREATE INDEX vx_bauteil_upper_bezeichnung ON bauteil (UPPER(Bezeichnung))")});
    // the parts look-up list asks for the newest change time of every part each time a page
    // that shows it opens: read from the index's end instead of from a scan of every part
    const QString changed = QStringLiteral("vx_bauteil_aenddatum");
    if (type == dbtSQLite || type == dbtPostgreSQL)
        out.push_back({changed, QStringLiteral("bauteil"), QStringLiteral("CREATE INDEX vx_bauteil_aenddatum ON bauteil (AendDatum)")});
    return out;
}

bool IsExtraIndexName(const QString& name) { return name.startsWith(QLatin1String("vx_"), Qt::CaseInsensitive); }

int CreateExtraIndexes(TZConnection& conn, int type) {
    int made = 0;
    if (!conn.Connected()) return 0;
    for (const ExtraIndexDef& d : ExtraIndexes(type)) {
        QSqlQuery q(conn.Handle());
        q.setForwardOnly(true);
        const QString exists = existsQuery(type, d);
        conn.NotifyStatement(exists);
        if (!q.exec(exists) || !q.next()) {
            dblog::Write(QStringLiteral("W: Index ") + d.name + QStringLiteral(": ") + q.lastError().text(), 0, clLogNote);
            continue;
        }
        if (q.value(0).toLongLong() > 0) continue;
        q.finish();
        conn.NotifyStatement(d.create);
        if (!q.exec(d.create)) {
            // a missing index makes lists slower, never wrong: the database stays usable
            dblog::Write(QStringLiteral("W: Index ") + d.name + QStringLiteral(": ") + q.lastError().text(), 0, clLogNote);
            continue;
        }
        ++made;
    }
    return made;
}

}  // namespace vorak
