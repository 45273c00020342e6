#pragma once
// The names of the technical data: the member names of the JSON objects in the TecData
// columns of every table, collected into one list or renamed (or removed) everywhere.
//
//   const QStringList names = CollectTecDataNames(DB());
//   const auto counts = RenameTecData(DB(), "Spannung", "Spannung max");   // one transaction
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/orderedjson.h"

namespace vorak {

class TZConnection;

// The tables of the schema's table list that have a TecData column, in its order.
QStringList TecDataTables(TZConnection& db);

// The member names used in all TecData objects, each once (the form met first, compared
// without regard to case), sorted without regard to case. A value that is not JSON is
// skipped and logged.
QStringList CollectTecDataNames(TZConnection& db);

// The object with every member named exactly oldName renamed to newName trimmed, in its
// place and with its value as it was, or dropped when newName is blank. count: the members
// renamed or dropped. nullopt: nothing to change, or the object already holds newName.
struct TecDataRename {
    std::optional<OrderedJson> result;
    int count = 0;
    bool clash = false;  // newName exists beside oldName: left as it is
};
TecDataRename RenameTecDataMember(const OrderedJson& object, const QString& oldName, const QString& newName);

// Renames oldName in every TecData column, all tables in one transaction (a database
// error rolls everything back and is passed on). Gives (table, count) for the tables
// with changes; logs one line for each.
std::vector<std::pair<QString, int>> RenameTecData(TZConnection& db, const QString& oldName, const QString& newName);

// The name list after a rename: the first line equal to oldName (without regard to case)
// becomes newName.
QString RenameTecDataLine(const QString& list, const QString& oldName, const QString& newName);

}  // namespace vorak
