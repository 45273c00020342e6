/*
 * Announces a label statement to the connection, then prepares, binds and executes it; a failed
 * prepare skips the execution and ends in the same exception as a failed execution.
 */
#include "labels/labelquery.h"

#include <QSqlError>
#include <QVariant>

#include "database/dberror.h"

namespace vorak {

QSqlQuery RunLabelQuery(TZConnection& conn, const QString& sql, const NamedValues& values) {
    conn.NotifyStatement(sql);
    QSqlQuery q(conn.Handle());
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    if (ok) {
        for (const auto& [name, value] : values) q.bindValue(QLatin1Char(':') + name, value);
        ok = q.exec();
    }
    if (!ok) throw EDatabaseError(q.lastError().text() + QStringLiteral("\n") + sql);
    return q;
}

}  // namespace vorak
