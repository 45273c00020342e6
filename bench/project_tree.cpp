// The project tree and list on SQLite: about 2,000 projects in three levels. Each iteration
// rebuilds the tree and opens the list for a top node with 300 descendants, as a click on
// the node does; the statement counter reports the statements per iteration (one per tree
// node and one per collected record, as the tree and the list are specified to run them).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "projects/data/projektrecords.h"
#include "qt_bench_main.h"

using namespace vorak;

namespace {

struct ProjectDb {
    ProjectDb() : conn(QStringLiteral("bench_projects")) {
        conn.SetProtocol(QStringLiteral("sqlite-3"));
        conn.SetDatabase(dir.filePath(QStringLiteral("projects.sq3")));
        conn.Connect();
        conn.ExecSQL(QStringLiteral(
            "CREATE TABLE projekt (ID INTEGER PRIMARY KEY AUTOINCREMENT, ID_ID INTEGER, ID_ID_Version INTEGER,"
            " ProjektVersion_ID INTEGER, Typ INTEGER, Bezeichnung VARCHAR(100) NOT NULL, Beschreibung TEXT,"
            " SNr VARCHAR(40), Status INTEGER, Bauteil_ID INTEGER, BauteilVariante_ID INTEGER, AendDatum DATETIME)"));
        conn.ExecSQL(QStringLiteral("CREATE INDEX projekt_id_id ON projekt (ID_ID)"));
        conn.ExecSQL(QStringLiteral("CREATE TABLE bauteilvariante (ID INTEGER PRIMARY KEY, ArtikelNr VARCHAR(40), ArtikelNr2 VARCHAR(40))"));
        conn.ExecSQL(QStringLiteral("CREATE TABLE bauteilkiste (ID INTEGER PRIMARY KEY, BauteilVariante_ID INTEGER, Menge DOUBLE)"));
        TransactionGuard tx(conn);
        qint64 id = 0;
        auto add = [&](qint64 parent, const QString& name) {
            ++id;
            conn.ExecSQL(QStringLiteral("INSERT INTO projekt (ID, ID_ID, Typ, Bezeichnung, Status) VALUES (%1, %2, 0, '%3', 0)")
                             .arg(id)
                             .arg(parent > 0 ? QString::number(parent) : QStringLiteral("NULL"), name));
            return id;
        };
        // the clicked node: 15 children with 19 children each (300 descendants)
        bigTop = add(0, QStringLiteral("A Projekt"));
        for (int c = 0; c < 15; ++c) {
            const qint64 child = add(bigTop, QStringLiteral("A %1").arg(c));
            for (int g = 0; g < 19; ++g) add(child, QStringLiteral("A %1 %2").arg(c).arg(g));
        }
        // 17 further top nodes with 10 children of 9 children each
        for (int t = 0; t < 17; ++t) {
            const qint64 top = add(0, QStringLiteral("P %1").arg(t));
            for (int c = 0; c < 10; ++c) {
                const qint64 child = add(top, QStringLiteral("P %1 %2").arg(t).arg(c));
                for (int g = 0; g < 9; ++g) add(child, QStringLiteral("P %1 %2 %3").arg(t).arg(c).arg(g));
            }
        }
        tx.Commit();
        projects = id;
    }
    QTemporaryDir dir;
    TZConnection conn;
    qint64 bigTop = 0;
    qint64 projects = 0;
};

void BM_ProjectTree_RebuildAndOpen(benchmark::State& state) {
    static ProjectDb db;
    int statements = 0;
    const int listener = db.conn.AddStatementListener([&](const QString&, StatementKind k) {
        if (k == StatementKind::Statement) ++statements;
    });
    int rows = 0, runs = 0;
    for (auto _ : state) {
        const std::vector<ProjektTreeNode> tree = LoadProjektTree(db.conn, RecordKind::Project);
        benchmark::DoNotOptimize(tree.size());
        ProjektListInput in;
        in.nodeIds = CollectSubRecords(db.conn, db.bigTop);
        const SqlText sql = ProjektListSQL(in);
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&db.conn));
        q->SQL().SetText(sql.text());
        q->Open();
        rows = q->RecordCount();
        ++runs;
    }
    db.conn.RemoveStatementListener(listener);
    if (rows != 301) state.SkipWithError("the node's list is not its 301 records");
    state.counters["projects"] = double(db.projects);
    state.counters["statements"] = runs ? double(statements) / runs : 0;
}
BENCHMARK(BM_ProjectTree_RebuildAndOpen)->Unit(benchmark::kMillisecond);

}  // namespace

VORAK_QT_BENCHMARK_MAIN()
