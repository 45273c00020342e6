// The definition rewriting on a query (kept apart from the pure text rules).
#include "database/dataset.h"
#include "database/dialect.h"

namespace vorak {

bool ChgQueryCreateSQL(TZQuery& q, const QString& table, int dbType) {
    QStringList lines = q.SQL().Lines();
    const auto probe = [&q](const QString& sql, const QString& n1) {
        q.SQL().SetText(sql);
        q.ParamByName(QStringLiteral("N1"))->SetAsString(n1);
        q.Open();
        const bool present = !q.IsEmpty();
        q.Close();
        return present;
    };
    const bool result = ChgCreateLines(lines, table, dbType, probe);
    q.SQL().SetText(lines.join(QLatin1Char('\n')));
    return result;
}

}  // namespace vorak
