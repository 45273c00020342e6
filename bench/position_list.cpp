// The position list of a project on the generated parts database (bench/parts_page_db.h)
// plus one project of 2,000 positions over random variants, every 10th with a version copy.
// BM_PositionList_Open: the index filled, the list statement built and opened, both totals;
// BM_PositionList_Reopen: the same with another filter while the index is kept. The
// statement counter reports the statements per iteration.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "parts_page_db.h"
#include "projects/data/positionlist.h"
#include "projects/data/uPPos.h"
#include "qt_bench_main.h"

using namespace vorak;

namespace {

// The fixture behind both benchmarks is a function-local static, so it is built on the first Db()
// call, ahead of the timing loops, and its rows are shared by both runs. OpenList does the
// measured work on it: index, list statement, rows, then totals through a second statement. The
// benchmarks differ in where the TPositionIndex lives: inside the loop it starts empty in every
// iteration, outside it is carried from one to the next. A Counter on the same connection counts
// statements from its construction on, so it is created after the setup that should not count.
struct PositionDb {
    PositionDb() : conn(QStringLiteral("bench_positions")) {
        bench::ConnectPartsDbCopy(conn, QCoreApplication::applicationDirPath(), dir.filePath(QStringLiteral("positions.sq3")));
        auto scalar = [this](const QString& sql) { return bench::ScalarOf(conn, sql); };
        projekt = scalar(QStringLiteral("SELECT MAX(ID) FROM projekt")) + 1;
        // Base rows and copies draw from this one running number, so the insert loop never uses an
        // ID twice.
        qint64 id = scalar(QStringLiteral("SELECT MAX(ID) FROM projektpos")) + 1;
        const qint64 variants = scalar(QStringLiteral("SELECT MAX(ID) FROM bauteilvariante"));
        const qint64 version = scalar(QStringLiteral("SELECT MAX(ID) FROM projektversion")) + 1;
        TransactionGuard tx(conn);
        conn.ExecSQL(QStringLiteral("INSERT INTO projekt (ID, Typ, Bezeichnung, Status) VALUES (%1, 0, 'Bench', 0)").arg(projekt));
        conn.ExecSQL(QStringLiteral("INSERT INTO projektversion (ID, Projekt_ID, Bezeichnung) VALUES (%1, %2, 'V1')")
                         .arg(version)
                         .arg(projekt));
        // A fixed seed gives the same variants in each run, which keeps timings comparable.
        QRandomGenerator rnd(36);
        static const char* const names[] = {"A", "B", "A|B", ""};
        for (int i = 0; i < 2000; ++i) {
            // bounded(n) yields 0 to n-1, so the 1 shifts the draw to 1..variants. The draw takes
            // the IDs to run without gaps: for an absent one the subselect below gives NULL as
            // Bauteil_ID.
            const qint64 v = 1 + qint64(rnd.bounded(quint32(variants)));
            // One value list serves the base row and its copy, so the two agree in these columns.
            // For i = 10 it ends in 'P10', 'A|B', 4, 2.5, 1: names[2], 1 + 10 % 7, 0.25 * 10 and
            // 10 % 9.
            const QString values = QStringLiteral("%1, (SELECT Bauteil_ID FROM bauteilvariante WHERE ID=%2), %2, 'P%3', '%4', %5, %6, %7")
                                       .arg(projekt)
                                       .arg(v)
                                       .arg(i)
                                       .arg(QLatin1String(names[i % 4]))
                                       .arg(1 + i % 7)
                                       .arg(0.25 * (i % 13))
                                       .arg(i % 9);
            const bool copy = i % 10 == 0;
            // Kept because id moves on again for the copy, which must name its base in
            // ID_ID_Version. Position 0 takes the first two numbers, position 1 the third.
            const qint64 base = id++;
            conn.ExecSQL(QStringLiteral("INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung,"
                                        " Variante, Menge, GPreis, Status, Verwandt, ProjektVersion_ID) VALUES (%1, %2, 0, %3)")
                             .arg(base)
                             .arg(values)
                             .arg(copy ? QString::number(version) : QStringLiteral("NULL")));
            if (copy)
                conn.ExecSQL(QStringLiteral("INSERT INTO projektpos (ID, ID_ID_Version, Projekt_ID, Bauteil_ID, BauteilVariante_ID,"
                                            " Bezeichnung, Variante, Menge, GPreis, Status, Verwandt, ProjektVersion_ID)"
                                            " VALUES (%1, %2, %3, 0, %4)")
                                 .arg(id++)
                                 .arg(base)
                                 .arg(values)
                                 .arg(version));
        }
        tx.Commit();
        // the copies carry the stamp; the base rows were changed since
        conn.ExecSQL(QStringLiteral("UPDATE projektpos SET ProjektVersion_ID=NULL WHERE Projekt_ID=%1 AND ID_ID_Version IS NULL")
                         .arg(projekt));
    }
    // Declared before conn and therefore destroyed after it: the connection object is gone before
    // the directory with its database file is removed.
    QTemporaryDir dir;
    TZConnection conn;
    qint64 projekt = 0;
};

PositionDb& Db() {
    static PositionDb db;
    return db;
}

struct Counter {
    explicit Counter(TZConnection& c) : conn(c) {
        const bool trace = qEnvironmentVariableIsSet("VORAK_BENCH_SQL");
        clock.start();
        // The listener captures this, so a Counter must stay where it was built until the
        // destructor removes the listener.
        id = conn.AddStatementListener([this, trace](const QString& sql, StatementKind k) {
            if (k == StatementKind::Statement) ++n;
            // VORAK_BENCH_SQL: each statement with the time since the one before
            if (trace)
                std::fprintf(stderr, "%8.2f ms | %s\n", double(clock.nsecsElapsed()) / 1e6,
                             qPrintable(QString(sql).replace(QLatin1Char('\n'), QLatin1Char(' ')).left(160)));
            // Restarted for every kind of statement, also those not counted in n, so a traced time
            // is the gap since the previous notification; the first one runs from construction.
            clock.restart();
        });
    }
    QElapsedTimer clock;
    ~Counter() { conn.RemoveStatementListener(id); }
    TZConnection& conn;
    int id = 0;
    int n = 0;
};

// One opening as the page runs it: fill (unless kept), statement, open, both totals.
int OpenList(PositionDb& db, TPositionIndex& idx, const PositionFilter& f) {
    idx.DoFill(db.conn, int(db.projekt));
    PositionListInput in;
    in.projektId = db.projekt;
    in.filter = f;
    in.filtered = true;
    // The clause is built twice, because the list statement knows the position table as p and the
    // totals statement uses bare column names.
    in.versionClause = idx.GetSQL(int(f.versionShown), QStringLiteral("p."));
    const SqlText sql = PositionListSQL(in);
    std::unique_ptr<TZQuery> q(CreateQuery(&db.conn));
    q->SQL().SetText(sql.text());
    // Values are bound by name, so the text has to be set first.
    for (const auto& [n, v] : sql.params) q->ParamByName(n)->SetValue(v);
    qryBeforeOpen(*q);
    q->Open();
    // Counting the rows makes the rest of the result be read, so the time covers the full list and
    // not just its first rows.
    const int rows = q->RecordCount();
    // Has to replace the prefixed clause before PositionTotalSQL reads the input.
    in.versionClause = idx.GetSQL(int(f.versionShown), QString());
    const PositionTotals t = ComputePositionTotals(db.conn, PositionTotalSQL(in));
    benchmark::DoNotOptimize(t.value);
    return rows;
}

void BM_PositionList_Open(benchmark::State& state) {
    PositionDb& db = Db();
    Counter c(db.conn);
    int rows = 0;
    for (auto _ : state) {
        TPositionIndex idx;
        rows = OpenList(db, idx, {});
    }
    state.counters["rows"] = rows;
    state.counters["statements"] = double(c.n) / double(state.iterations());
}
BENCHMARK(BM_PositionList_Open)->Unit(benchmark::kMillisecond);

void BM_PositionList_Reopen(benchmark::State& state) {
    PositionDb& db = Db();
    TPositionIndex idx;
    // Fills the index once before the Counter exists, so neither its time nor its statements enter
    // the result.
    OpenList(db, idx, {});
    PositionFilter f;
    f.variants = {{QString(), false}, {QStringLiteral("A"), true}, {QStringLiteral("B"), false}};
    f.statusDown = true;
    // The fixture gives Status values 0 to 8 (i % 9); 6, 7 and 8 are left out here.
    f.statusTicked = {0, 1, 2, 3, 4, 5};
    Counter c(db.conn);
    int rows = 0;
    for (auto _ : state) rows = OpenList(db, idx, f);
    state.counters["rows"] = rows;
    state.counters["statements"] = double(c.n) / double(state.iterations());
}
BENCHMARK(BM_PositionList_Reopen)->Unit(benchmark::kMillisecond);

}  // namespace

VORAK_QT_BENCHMARK_MAIN()
