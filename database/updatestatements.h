#pragma once
// Hand-written update statements of a dataset (insert, modify, refresh) and their
// adaptation to the database in use. The dataset layer's own statements write and re-read
// by ID with quoted names and need none of this; pages that register statements of their
// own put them in a TZUpdateSQL component, which the main window rewrites at creation.
//
//   TUpdateStatements s{insert, modify, refresh};
//   RewriteUpdateStatements(s, DataBaseTypeIndex);
#include <QObject>
#include <QString>

namespace vorak {

struct TUpdateStatements {
    QString insertSQL, modifySQL, refreshSQL;
};

// Types 0, 1, 3: the refresh statement takes only its first row ("LIMIT 1 OFFSET 0").
// Types 4-7: the refresh statement keeps only the select after its UNION (ALL), and the
// column names Top, Status, Login, Version and Current are double-quoted in the insert
// and modify statements. Type 2 and any other type: nothing changes.
void RewriteUpdateStatements(TUpdateStatements& stmt, int dbType);

// The update-statement component of a dataset.
class TZUpdateSQL : public QObject {
public:
    explicit TZUpdateSQL(QObject* parent = nullptr) : QObject(parent) {}
    TUpdateStatements Statements;
};

}  // namespace vorak
