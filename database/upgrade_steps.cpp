// Upgrade steps: each adds its columns through the alteration helpers inside the frame's
// transaction and ends by writing its target version.
#include <memory>

#include "database/alter.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/dialect.h"
#include "database/indexes.h"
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

void Update70(TZConnection& conn, int type) {
    UpdateStepFrame frame(conn, type, 70);
    auto q = stepQuery(conn);
    static const Column cols[] = {
        {"adr", "EPreis", "DOUBLE", "IBAN", true, nullptr},
        {"adr", "VPreis", "DOUBLE", "EPreis", true, nullptr},
        {"adr", "TecData", "JSON", "ZType", true, nullptr},
        {"bauteilvariante", "EAN", "VARCHAR(40)", "Barcode", true, nullptr},
        {"bauteilvariante", "VerwandtPrio", "INTEGER", "LibraryRef", true, nullptr},
        {"bauteilkiste", "Einzel", "INTEGER", "Status", true, "0"},
        {"bauteiladr", "WDatum", "DATE", "Bemerkung", true, nullptr},
        {"tree_typ", "VLibrary", "VARCHAR(70)", "Bemerkung", true, nullptr},
        {"tree_typ", "VInfo", "VARCHAR(255)", "VLibrary", true, nullptr},
        {"tree_typ", "VBezKurz", "VARCHAR(70)", "VInfo", true, nullptr},
        {"projekt", "BKiste_ID", "INTEGER", "Kiste_ID", true, nullptr},
        {"projekt", "BKisteStatus", "INTEGER", "Termin", true, nullptr},
        {"projekt", "TecData", "JSON", "Variante", true, nullptr},
        {"kiste", "Status", "INTEGER", "Nummer", true, nullptr},
        {"kosten", "Handbuch", "VARCHAR(250)", "DAbnahme", true, nullptr},
        {"kostenpos", "Handbuch", "VARCHAR(250)", "DLief", true, nullptr},
        {"wissen", "TecData", "JSON", "Handbuch", true, nullptr},
    };
    for (const Column& c : cols) addColumn(*q, type, c);
    frame.Advance();
    // Flags left NULL by older versions read as 0; inside the step's transaction so the
    // version row never claims a step whose rows were not cleaned.
    conn.ExecSQL(QStringLiteral("UPDATE bauteilkiste SET Einzel=0 WHERE Einzel IS NULL"));
    conn.ExecSQL(QStringLiteral("UPDATE kiste SET Status=0 WHERE Status IS NULL"));
    conn.ExecSQL(QStringLiteral("UPDATE projekt SET BKisteStatus=0 WHERE BKisteStatus IS NULL"));
    frame.Advance();
    frame.End();
}

void Update71(TZConnection& conn, int type) {
    UpdateStepFrame frame(conn, type, 71);
    auto q = stepQuery(conn);
    static const Column cols[] = {
        {"bauteilvariante", "Status", "INTEGER", "Bezeichnung", false, "0"},
        {"foto", "PosX1", "INTEGER", "PosY0", true, nullptr},
        {"foto", "PosY1", "INTEGER", "PosX1", true, nullptr},
        {"historie", "Projekteinzel_ID", "INTEGER", "ProjektPos_ID", true, nullptr},
    };
    for (const Column& c : cols) addColumn(*q, type, c);
    CreateIndex(*q, QStringLiteral("historie"), QStringLiteral("Projekteinzel_ID"), type);
    if (!IsMsSQLFamily(type))
        CreateForeignKey(*q, QStringLiteral("historie"), QStringLiteral("Projekteinzel_ID"), QStringLiteral("projekteinzel"),
                         QStringLiteral("ID"), fkaRestrict, fkaCascade, type);
    frame.End();
}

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
    SetUpdateStep(70, Update70);
    SetUpdateStep(71, Update71);
    SetUpdateStep(72, Update72);
    SetUpdateStep(73, Update73);
    SetUpdateStep(74, Update74);
}

}  // namespace vorak
