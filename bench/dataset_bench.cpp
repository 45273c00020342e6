// Dataset layer speed and memory: a SQLite table of 100,000 part rows.
//   open + first paint of a grid vs. reading the same SELECT raw (ratio counter),
//   memory after open vs. the size of the values as delivered (ratio counter),
//   page-down steps in the grid, statements sent for one posted edit;
//   a list of 300,000 rows read on demand from the test servers (VORAK_TEST_PG,
//   VORAK_TEST_MYSQL: "host:port:database:user:password"): the time to its first rows
//   against the time of reading it whole.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <malloc.h>

#include "database/connection.h"
#include "database/dataset.h"
#include "ui/datasource.h"
#include "ui/forms/dbgrid.h"

using namespace vorak;

namespace {

constexpr int kRows = 100000;

// Cuts len characters out of the word list, read as a ring from position i * 7. The text is the
// same in every run but differs between neighbouring rows: text(1, 3) is "and", text(2, 3) is
// "den".
QString text(int i, int len) {
    static const QString words = QStringLiteral(
        "Widerstand Kondensator Elko Diode Transistor MOSFET Spule Relais Quarz Stecker Buchse Sicherung LED Taster ");
    QString s;
    s.reserve(len);
    int k = (i * 7) % words.size();
    while (s.size() < len) {
        s += words.at(k);
        k = (k + 1) % words.size();
    }
    return s;
}

struct Fixture {
    // dir is declared before conn, so conn is destroyed first and the connection is gone before
    // the directory with its file is removed.
    QTemporaryDir dir;
    TZConnection conn{QStringLiteral("bench")};
    Fixture() {
        conn.SetProtocol(QStringLiteral("sqlite-3"));
        conn.SetDatabase(dir.filePath(QStringLiteral("bench.db")));
        conn.Connect();
        conn.ExecSQL(QStringLiteral(
            "CREATE TABLE bauteil (ID INTEGER NOT NULL PRIMARY KEY, IDGUID VARCHAR(38), IDGUIDT DOUBLE, "
            "tree_typ_ID INTEGER NOT NULL, Foto_ID INTEGER, Bezeichnung VARCHAR(100) NOT NULL, Beschreibung TEXT, "
            "Handbuch VARCHAR(250), Library VARCHAR(70), LibraryRef VARCHAR(70), Kennz INTEGER, Info VARCHAR(255), "
            "Geloescht INTEGER, AendDatum DATETIME)"));
        // SQLite would otherwise commit each INSERT on its own, which would make 100,000 commits
        // of the setup.
        TransactionGuard tx(conn);
        QSqlQuery q(conn.Handle());
        q.prepare(QStringLiteral("INSERT INTO bauteil VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        for (int i = 1; i <= kRows; ++i) {
            q.addBindValue(i);
            q.addBindValue(QStringLiteral("{%1-0000-4000-8000-000000000000}").arg(i, 8, 16, QLatin1Char('0')).toUpper());
            q.addBindValue(46000.0 + i / 1000.0);
            q.addBindValue(i % 50);
            q.addBindValue(i % 3 ? QVariant(i) : QVariant(QMetaType(QMetaType::Int)));
            q.addBindValue(text(i, 18 + i % 20));
            q.addBindValue(i % 4 ? text(i + 3, 60 + i % 80) : QString());
            q.addBindValue(i % 5 ? QString() : QStringLiteral("($H)/Handbuch/%1.pdf").arg(i));
            q.addBindValue(QStringLiteral("Lib_%1").arg(i % 200));
            q.addBindValue(QStringLiteral("REF%1").arg(i % 900));
            q.addBindValue(i % 7);
            q.addBindValue(text(i + 11, 10 + i % 30));
            q.addBindValue(0);
            q.addBindValue(QStringLiteral("2026-03-14 10:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')));
            q.exec();
        }
        tx.Commit();
    }
};

// Filled on first use and shared by the cases, so edits posted by BM_PostOneEdit stay in the table
// for whatever runs after it.
Fixture& fixture() {
    static Fixture f;
    return f;
}

const QString kSelect = QStringLiteral("SELECT * FROM bauteil ORDER BY ID");

// Reads every value with a forward-only query; returns the size of the values as delivered.
qint64 readRaw(TZConnection& c) {
    QSqlQuery q(c.Handle());
    // Forward-only spares the query from keeping rows it has passed, so this side is a plain read
    // of the same SELECT.
    q.setForwardOnly(true);
    q.exec(kSelect);
    qint64 bytes = 0;
    const int n = q.record().count();
    while (q.next()) {
        for (int i = 0; i < n; ++i) {
            const QVariant v = q.value(i);
            if (v.isNull()) continue;
            switch (v.typeId()) {
                // QString holds UTF-16, two bytes a unit: a text of 10 counts 20 bytes. Numbers
                // count 8 each. The overhead of containers is left out, so the memory ratio shows
                // what dataset and grid need beyond the bare values.
                case QMetaType::QString: bytes += v.toString().size() * 2; break;
                case QMetaType::QByteArray: bytes += v.toByteArray().size(); break;
                default: bytes += 8; break;
            }
        }
    }
    return bytes;
}

void BM_OpenAndFirstPaint(benchmark::State& state) {
    Fixture& f = fixture();
    double raw = 0, open = 0, memRatio = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const qint64 rawBytes = readRaw(f.conn);
        raw += t.nsecsElapsed();

        // Heap bytes in use, read before the dataset exists and again while query, data source and
        // grid are still alive, so the difference covers what they hold together.
        const size_t before = mallinfo2().uordblks;
        t.restart();
        TZQuery q;
        q.SetConnection(&f.conn);
        q.SQL().SetText(kSelect);
        q.Open();
        TDataSource ds;
        ds.SetDataSet(&q);
        TDBGrid grid;
        grid.resize(1400, 900);
        grid.SetDataSource(&ds);
        // grab() makes the grid paint itself into a pixmap without being shown, which puts the
        // first paint inside the measured time.
        const QPixmap shot = grid.grab();
        benchmark::DoNotOptimize(shot.cacheKey());
        open += t.nsecsElapsed();
        const size_t after = mallinfo2().uordblks;
        memRatio = double(after - before) / double(rawBytes);
    }
    state.counters["open_paint_ratio"] = open / raw;
    state.counters["memory_ratio"] = memRatio;
}
BENCHMARK(BM_OpenAndFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

// Query and grid are set up before the loop, so only the steps are timed. No iteration count is
// fixed, so the library may call the function several times, each with a new query and grid.
void BM_PageDown(benchmark::State& state) {
    Fixture& f = fixture();
    TZQuery q;
    q.SetConnection(&f.conn);
    q.SQL().SetText(kSelect);
    q.Open();
    TDataSource ds;
    ds.SetDataSet(&q);
    TDBGrid grid;
    grid.resize(1400, 900);
    grid.SetDataSource(&ds);
    grid.show();
    grid.setFocus();
    (void)grid.grab();
    for (auto _ : state) {
        QTest::keyClick(&grid, Qt::Key_PageDown);
        const QPixmap step = grid.viewport()->grab();  // paints the rows now in view
        benchmark::DoNotOptimize(step.cacheKey());
        // Within 100 rows of the end, from row 99,900 on, it goes back to the top; at the last row
        // a page-down would have nothing new to paint.
        if (q.RecNo() >= kRows - 100) q.First();
    }
    state.counters["row"] = q.RecNo();
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMicrosecond);

void BM_PostOneEdit(benchmark::State& state) {
    Fixture& f = fixture();
    TZQuery q;
    q.SetConnection(&f.conn);
    q.SQL().SetText(kSelect);
    q.Open();
    int statements = 0, posts = 0;
    // The listener holds a reference to the local counter while the connection outlives this
    // function, so it has to be removed before returning. Other statement kinds are not counted.
    const int id = f.conn.AddStatementListener([&](const QString&, StatementKind k) {
        if (k == StatementKind::Statement) ++statements;
    });
    for (auto _ : state) {
        q.Edit();
        q.FieldByName(QStringLiteral("Kennz"))->SetAsInteger(posts % 9);
        q.Post();
        ++posts;
        q.Next();
    }
    f.conn.RemoveStatementListener(id);
    state.counters["statements_per_post"] = double(statements) / double(posts);
}
BENCHMARK(BM_PostOneEdit)->Unit(benchmark::kMicrosecond);

// A server named by the environment: connected, with a list table of 300,000 rows made on it.
struct ServerList {
    TZConnection conn{QStringLiteral("bench_server_list")};
    QString error;
    explicit ServerList(bool postgres) {
        const QStringList p = qEnvironmentVariable(postgres ? "VORAK_TEST_PG" : "VORAK_TEST_MYSQL").split(QLatin1Char(':'));
        // Exactly five fields are needed. An unset variable gives one empty field and a colon
        // inside the password gives six; both end here with an error text and no connection.
        if (p.size() != 5) {
            error = QStringLiteral("no test server: set VORAK_TEST_PG / VORAK_TEST_MYSQL (scripts/test-servers)");
            return;
        }
        conn.SetProtocol(postgres ? QStringLiteral("postgresql-9") : QStringLiteral("MariaDB-10"));
        conn.SetHostName(p[0]);
        conn.SetPort(p[1].toInt());
        conn.SetDatabase(p[2]);
        conn.SetUser(p[3]);
        conn.SetPassword(p[4]);
        // A failure becomes text in error, so the case is skipped with the reason and the other
        // benchmarks still run.
        try {
            conn.Connect();
            conn.ExecSQL(QStringLiteral("DROP TABLE IF EXISTS vx_bench_list"));
            conn.ExecSQL(QStringLiteral("CREATE TABLE vx_bench_list (ID INTEGER PRIMARY KEY, Bezeichnung VARCHAR(60), Menge DOUBLE PRECISION)"));
            // The server makes the rows itself, so 300,000 of them need not cross the connection.
            // seq_1_to_300000 belongs to MariaDB's Sequence engine.
            conn.ExecSQL(postgres ? QStringLiteral("INSERT INTO vx_bench_list SELECT g, 'Bezeichnung ' || g, g * 0.5 FROM generate_series(1, 300000) g")
                                  : QStringLiteral("INSERT INTO vx_bench_list SELECT seq, CONCAT('Bezeichnung ', seq), seq * 0.5 FROM seq_1_to_300000"));
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
    }
    // An exception leaving a destructor would end the program, so a failed DROP is swallowed and
    // the connection is still closed.
    ~ServerList() {
        if (!conn.Connected()) return;
        try {
            conn.ExecSQL(QStringLiteral("DROP TABLE IF EXISTS vx_bench_list"));
        } catch (...) {
        }
        conn.Disconnect();
    }
};

void BM_ServerListFirstRows(benchmark::State& state) {
    ServerList s(state.range(0) == 0);
    if (!s.error.isEmpty()) {
        state.SkipWithError(qPrintable(s.error));
        return;
    }
    // Bezeichnung has no index, so the server has to sort all 300,000 rows before it can deliver
    // the first; that sort is in both times.
    const QString sql = QStringLiteral("SELECT ID, Bezeichnung, Menge FROM vx_bench_list ORDER BY Bezeichnung");
    double first = 0, whole = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        TZQuery q;
        q.SetConnection(&s.conn);
        q.SQL().SetText(sql);
        q.SetFetchOnDemand(true);
        q.Open();
        first += double(t.nsecsElapsed()) / 1e6;
        // Closed before the second query starts on the same connection; the clock restarts
        // afterwards, so closing counts for neither side.
        q.Close();
        t.restart();
        TZQuery all;
        all.SetConnection(&s.conn);
        all.SQL().SetText(sql);
        all.Open();
        benchmark::DoNotOptimize(all.RecordCount());
        whole += double(t.nsecsElapsed()) / 1e6;
    }
    const double n = double(state.iterations());
    state.counters["first_rows_ms"] = first / n;
    state.counters["whole_read_ms"] = whole / n;
    state.counters["first_to_whole"] = first / whole;
}
// 0: PostgreSQL (streamed), 1: MariaDB (its driver stores the whole result)
BENCHMARK(BM_ServerListFirstRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Set before the QApplication is made, because that is when Qt picks its platform. A platform
    // chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
