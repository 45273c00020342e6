// Developer tool for the schema code (built with the tests, not installed).
//   vorak-dbtool ddl <dialect> <table>   prints the rewritten definition; the existence
//                                        test of PostgreSQL and Firebird answers "absent".
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

#include "database/dialect.h"
#include "database/tabledefs.h"
#include "foundation/uErrMessages.h"

using namespace vorak;

namespace {

int dialectType(const QString& name) {
    const QString n = name.toLower();
    if (n == QLatin1String("sqlite")) return dbtSQLite;
    if (n == QLatin1String("mysql") || n == QLatin1String("mariadb")) return dbtMySQL;
    if (n == QLatin1String("firebird")) return dbtFirebird;
    if (n == QLatin1String("postgresql") || n == QLatin1String("pg")) return dbtPostgreSQL;
    if (n == QLatin1String("mssql")) return dbtMsSQL;
    if (n == QLatin1String("freetds")) return dbtFreeTDSMsSQL;
    if (n == QLatin1String("sybase")) return dbtSybase;
    if (n == QLatin1String("sybasemssql")) return dbtSybaseMsSQL;
    bool ok = false;
    const int v = n.toInt(&ok);
    return ok ? v : -1;
}

int usage(QTextStream& err) {
    err << "usage: vorak-dbtool ddl <sqlite|mysql|firebird|postgresql|mssql|freetds|sybase|sybasemssql> <table>\n";
    return 2;
}

int cmdDdl(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() != 2) return usage(err);
    const int type = dialectType(args[0]);
    if (type < 0 || type > 7) {
        err << "unknown dialect: " << args[0] << "\n";
        return 2;
    }
    const TableDef* t = FindTableDef(args[1]);
    if (!t) {
        err << "unknown table: " << args[1] << "\n";
        return 2;
    }
    QStringList lines = NeutralCreateLines(*t);
    try {
        ChgCreateLines(lines, t->tableName(), type, [](const QString&, const QString&) { return false; });
    } catch (const std::exception& e) {
        err << ExceptionMessage(e) << "\n";
        return 1;
    }
    for (const QString& l : lines) out << l << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return usage(err);
    const QString cmd = args.takeFirst();
    if (cmd == QLatin1String("ddl")) return cmdDdl(args, out, err);
    return usage(err);
}
