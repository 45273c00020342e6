#pragma once
// The project export file: one project with everything it refers to (its versions,
// positions, history, parts with the variant used and their supplier rows, types, boxes,
// packages, addresses, pictures) copied into an SQLite file with the program's schema,
// each row with its ID. A row already in the file is not copied again, so one file can
// collect several projects. The copy runs in one exclusive transaction; an error rolls it
// back, so the file keeps what it held before.
//
//   ExportProject(DB(), TempDir + "ProjektExport.sq3", projectId);
#include <QString>

namespace vorak {

class TZConnection;

// Copies project projectId (the base project) from source into file (made when missing);
// throws Exception on failure after rolling back.
void ExportProject(TZConnection& source, const QString& file, qint64 projectId);

}  // namespace vorak
