#pragma once
// The database in use for the exchange tests: DB() on an SQLite file with the program's
// schema, and its closing.
#include <QString>

#include "database/connection.h"
#include "database/creators.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/dialect.h"
#include "database/tabledefs.h"

namespace vorak::test {

inline void OpenProgramSqlite(const QString& file) {
    InitTableList();
    DataBaseTypeIndex = dbtSQLite;
    QuoteChar = QStringLiteral("`");
    DB().SetProtocol(QStringLiteral("sqlite-3"));
    DB().SetDatabase(file);
    CreateTables(DB(), dbtSQLite);
    DB().Connect();
    TZQuery::ClearColumnCache();
}

inline void CloseProgramSqlite() {
    DB().Disconnect();
    ResetSchemaState();
    DataBaseTypeIndex = 0;
}

}  // namespace vorak::test
