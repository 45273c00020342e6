#pragma once
// Import of a CAD parts or placement list into the positions of a project: the staging
// rows of exchange/cadparse.h written into the project's position list inside the
// caller's transaction.
#include <functional>

#include "exchange/cadparse.h"

namespace vorak {

class TDataSet;
class TField;
class TZConnection;

// The text reader of a field: CadFieldText with the field's size; NULL when empty.
void SetFieldTextCut(TField* field, const QString& text);

// What the import needs of the window around the position list.
struct CadImportHost {
    // puts the part (and its variant) into the current position as the detail's part
    // combo does; nullptr: only the key fields are set
    std::function<void(TDataSet& positions, qint64 partId, qint64 variantId)> takePart;
    // recomputes the position's total price from EPreis, Menge and Rabatt
    std::function<void(TDataSet& positions)> priceChange;
    std::function<void(const QString& line)> log;
};

struct CadImportResult {
    int posted = 0;   // positions written (new, changed, marked missing)
    int created = 0;  // positions appended
};

// Writes the staging rows into positions (the open list of the project's positions, all
// filters released). Runs inside the caller's transaction; a database error throws.
CadImportResult ImportCadTable(TZConnection& conn, TDataSet& positions, qint64 projektId, const CadTable& table,
                               const CadImportHost& host);

}  // namespace vorak
