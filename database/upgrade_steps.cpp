// Upgrade steps: each adds its columns through the alteration helpers inside the frame's
// transaction and ends by writing its target version.
#include <memory>

#include "database/alter.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "database/upgrade.h"
#include "database/version.h"

namespace vorak {

namespace {

struct Column {
    const char* table;
    const char* column;
    const char* type;
    const char* after;
    bool nullable;
    const char* defaultValue;  // nullptr: none
};

void addColumn(TZQuery& q, int type, const Column& c) {
    CreateNewField(q, QLatin1String(c.table), QLatin1String(c.column), QLatin1String(c.type), QLatin1String(c.after), type,
                   c.nullable, c.defaultValue ? QLatin1String(c.defaultValue) : QString());
}

std::unique_ptr<TZQuery> stepQuery(TZConnection& conn) { return std::unique_ptr<TZQuery>(CreateQuery(&conn)); }

}  // namespace

void Update72(TZConnection& conn, int type) {
    UpdateStepFrame frame(conn, type, 72);
    auto q = stepQuery(conn);
    addColumn(*q, type, {"adr", "Status", "INTEGER", "Bezeichnung", false, "0"});
    conn.ExecSQL(QStringLiteral("UPDATE adr SET Status=0 WHERE Status IS NULL"));
    addColumn(*q, type, {"gehause", "Status", "INTEGER", "Typ", false, "0"});
    conn.ExecSQL(QStringLiteral("UPDATE gehause SET Status=0 WHERE Status IS NULL"));
    frame.End();
}

void Update73(TZConnection& conn, int type) {
    UpdateStepFrame frame(conn, type, 73);
    auto q = stepQuery(conn);
    static const Column cols[] = {
        {"gehause", "TecData", "JSON", "SMD", true, nullptr},
        {"gehause", "VersatzX", "DOUBLE", "TecData", true, nullptr},
        {"gehause", "VersatzY", "DOUBLE", "VersatzX", true, nullptr},
        {"gehause", "VersatzZ", "DOUBLE", "VersatzY", true, nullptr},
        {"gehause", "VersatzRZ", "DOUBLE", "VersatzZ", true, nullptr},
    };
    for (const Column& c : cols) addColumn(*q, type, c);
    frame.End();
}

void Update74(TZConnection& conn, int type) {
    UpdateStepFrame frame(conn, type, 74);
    auto q = stepQuery(conn);
    addColumn(*q, type, {"projekt", "Status", "INTEGER", "Termin", true, "0"});
    addColumn(*q, type, {"projekteinzel", "Kiste_ID", "INTEGER", "BauteilVariante_ID", true, nullptr});
    frame.End();
}

void RegisterUpgradeSteps() {
    SetUpdateStep(72, Update72);
    SetUpdateStep(73, Update73);
    SetUpdateStep(74, Update74);
}

}  // namespace vorak
