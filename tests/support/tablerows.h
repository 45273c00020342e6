#pragma once
// Rows of a statement as "a|b|c" lines, NULL for an empty value: how tests read back what
// the program wrote.
#include <QString>
#include <QStringList>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"

namespace vorak::test {

inline QStringList tableRows(TZConnection& conn, const QString& sql) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(sql);
    q->Open();
    QStringList out;
    for (q->First(); !q->Eof(); q->Next()) {
        QStringList row;
        for (int i = 0; i < q->FieldCount(); ++i)
            row << (q->Fields(i)->IsNull() ? QStringLiteral("NULL") : q->Fields(i)->AsString());
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

}  // namespace vorak::test
