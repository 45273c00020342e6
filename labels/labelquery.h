#pragma once
// A statement of the label code with bound values, run directly on the connection (also
// from other threads, each on its own connection); throws EDatabaseError on failure.
#include <QSqlQuery>

#include "database/connection.h"

namespace vorak {

QSqlQuery RunLabelQuery(TZConnection& conn, const QString& sql, const NamedValues& values = {});

}  // namespace vorak
