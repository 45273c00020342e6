#pragma once
// HTML page of a dataset: the visible columns and all rows as one bordered table with a
// heading, inlined record pictures and a sum row for the known quantity and price columns.
#include <QString>

namespace vorak {

class TDataSet;

// Writes the page of dataSet into fileName (UTF-8 with byte-order mark, LF lines). A closed or
// empty dataset writes nothing. templateDir is the template directory with trailing "/" (the
// configured VorlageDir; empty = none): its "Style.css" replaces the built-in style. The
// current record is kept; after an error no file is written and the dataset stays on the row
// where the error happened.
void ExportDataSetToHTML(TDataSet& dataSet, const QString& title, const QString& fileName,
                         const QString& templateDir);

}  // namespace vorak
