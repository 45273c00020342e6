// The unattended SQLite backup and the export into a transfer file, on a generated
// database of 20,000 parts and 500,000 movements.
//   - BM_UnattendedBackup: what "vorak -b" does for SQLite (backup API into "<file>.tmp",
//     the check, fsync, rename over the target);
//   - BM_BackupApiOneStep: the same copy with the backup API in one step and nothing else
//     (what "sqlite3 .backup" does);
//   - BM_ExportAllTables: the export of every table, in rows per second (goal >= 150,000);
//   - BM_ImportAllTables: that file read back into a copy of the database (goal: within 1.5x
//     the export);
//   - BM_ImportFromWindow: the same file imported as a user does it, in the program's main
//     window on a copy of the database: "Exportiere/Importiere Datenbank", the file, "Import",
//     the window closed and the program's reload after it. Counters: "window_to_import" (its
//     time over BM_ImportAllTables' in this run, goal at most 1.3), "import_click_ms" (the
//     import button), "reload_ms" (from the click's end until the window is back), and
//     "bar_moves" (how often the progress bar moved during the import).
// After the runs the program prints the ratio of the first two (medians of a few rounds
// measured in the same run), and when the sqlite3 command is installed its ".backup" time
// and the time of "sqlite3 source .dump | sqlite3 target" with the export's ratio to it
// (goal <= 2).
//   bench_backup --sizes=100k   the same over the generated 100,000-part file (about 1.8
//                               million rows in the transfer file)
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "database/connection.h"
#include "database/dbtypes.h"
#include "database/tabledefs.h"
#include "database/upgrade.h"
#include "exchange/forms/fImportExport.h"
#include "exchange/transfer.h"
#include "mainwindow_copy.h"
#include "parts_page_db.h"

using namespace vorak;

namespace {

bool g_large = false;

bench::PartsDbSizes sizes() {
    bench::PartsDbSizes s;
    if (g_large) return s;
    s.parts = 20000;
    s.variants = 60000;
    s.stockRows = 60000;
    s.boxes = 200;
    s.offers = 60000;
    s.movements = 500000;
    s.positions = 20000;
    s.orderLines = 20000;
    s.fullIndexPass = false;
    return s;
}

struct Source {
    Source() {
        file = bench::EnsurePartsDb(QCoreApplication::applicationDirPath(), sizes());
        conn.SetProtocol(QStringLiteral("sqlite-3"));
        conn.SetDatabase(file);
        conn.Connect();
        InitTableList();
        DataBaseTypeIndex = 0;
        QuoteChar = QStringLiteral("`");
    }
    QString file;
    TZConnection conn{QStringLiteral("bench_backup_source")};
    QTemporaryDir out;
};

Source& source() {
    static Source s;
    return s;
}

void unattendedBackup(Source& s, const QString& target) {
    const QString tmp = target + QStringLiteral(".tmp");
    CreatePrivateFile(tmp);
    SqliteBackupFromHandle(s.conn.Handle(), tmp);
    FinishBackupFile(tmp, target);
}

void oneStepBackup(Source& s, const QString& target) {
    QFile::remove(target);
    SqliteBackupFromHandle(s.conn.Handle(), target);
}

void BM_UnattendedBackup(benchmark::State& state) {
    Source& s = source();
    const QString target = s.out.filePath(QStringLiteral("unattended.sq3"));
    for (auto _ : state) unattendedBackup(s, target);
}
BENCHMARK(BM_UnattendedBackup)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BackupApiOneStep(benchmark::State& state) {
    Source& s = source();
    const QString target = s.out.filePath(QStringLiteral("onestep.sq3"));
    for (auto _ : state) oneStepBackup(s, target);
}
BENCHMARK(BM_BackupApiOneStep)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportAllTables(benchmark::State& state) {
    Source& s = source();
    const QString target = s.out.filePath(QStringLiteral("export.sq3"));
    qint64 rows = 0;
    for (auto _ : state) {
        TTransfer t(s.conn, 0);
        QStringList tables = TableList();
        tables.removeAll(QStringLiteral("mp3"));
        rows = 0;
        for (const auto& [table, n] : t.Export(target, tables, tables, false)) rows += n;
    }
    state.counters["rows"] = double(rows);
    state.counters["rows_per_second"] = benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ExportAllTables)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

QStringList exportedTables() {
    QStringList tables = TableList();
    tables.removeAll(QStringLiteral("mp3"));
    return tables;
}

double exportMs = 0, importMs = 0;

void BM_ImportAllTables(benchmark::State& state) {
    Source& s = source();
    const QString file = s.out.filePath(QStringLiteral("import_from.sq3"));
    {
        QElapsedTimer t;
        t.start();
        TTransfer(s.conn, 0).Export(file, exportedTables(), exportedTables(), false);
        exportMs = double(t.nsecsElapsed()) / 1e6;
    }
    // the database in use: a copy of the source, so the source stays as generated
    const QString copy = s.out.filePath(QStringLiteral("import_into.sq3"));
    QFile::remove(copy);
    SqliteBackupFromHandle(s.conn.Handle(), copy);
    TZConnection target(QStringLiteral("bench_backup_import"));
    target.SetProtocol(QStringLiteral("sqlite-3"));
    target.SetDatabase(copy);
    target.Connect();
    qint64 rows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        TTransfer tr(target, 0);
        QStringList tables = exportedTables();
        const TImportResult r = tr.Import(file, tables, false, {});
        importMs = double(t.nsecsElapsed()) / 1e6;
        if (r.kind != TImportResult::Done) {
            state.SkipWithError(qPrintable(r.message));
            break;
        }
        rows = 0;
        for (const auto& [table, n] : r.rows) rows += n;
    }
    target.Disconnect();
    state.counters["rows"] = double(rows);
    state.counters["rows_per_second"] = benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["import_to_export"] = exportMs > 0 ? importMs / exportMs : 0;
}
BENCHMARK(BM_ImportAllTables)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ImportFromWindow(benchmark::State& state) {
    Source& s = source();
    const QString file = s.out.filePath(QStringLiteral("import_from.sq3"));
    if (!QFile::exists(file)) TTransfer(s.conn, 0).Export(file, exportedTables(), exportedTables(), false);
    bench::MainWindowOnCopy<bench::CollectingDialogs> w(sizes(), {});
    double clickMs = 0, totalMs = 0;
    int paints = 0;
    bool imported = false;
    for (auto _ : state) {
        QElapsedTimer total;
        total.start();
        QTimer::singleShot(0, w.frm, [&] {
            TfrmImportExport* f = CurrentImportExport();
            if (!f) return;
            f->edFile->setText(file);
            int moves = 0;
            const auto c = QObject::connect(f->PBar, &QProgressBar::valueChanged, [&moves](int) { ++moves; });
            QElapsedTimer t;
            t.start();
            f->btnImport->click();
            clickMs = double(t.nsecsElapsed()) / 1e6;
            QObject::disconnect(c);
            paints = moves;
            imported = f->FCloseResult == 8;
            f->btnClose->click();
        });
        w.template control<QAction>("mnDBExport")->trigger();
        bench::MainWindowOnCopy<bench::CollectingDialogs>::settle();
        totalMs = double(total.nsecsElapsed()) / 1e6;
    }
    if (!imported) state.SkipWithError(qPrintable(QStringLiteral("not imported: ") + w.dialogs.messages.join(QLatin1Char('\n'))));
    state.counters["import_click_ms"] = clickMs;
    state.counters["reload_ms"] = totalMs - clickMs;
    state.counters["bar_moves"] = paints;
    if (importMs > 0) state.counters["window_to_import"] = totalMs / importMs;
}
BENCHMARK(BM_ImportFromWindow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

double medianMs(const std::function<void()>& fn, int rounds) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        fn();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterUpgradeSteps();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sizes=100k") != 0) continue;
        g_large = true;
        std::copy(argv + i + 1, argv + argc, argv + i);
        --argc;
        break;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Source& s = source();
    const QString a = s.out.filePath(QStringLiteral("ratio_unattended.sq3"));
    const QString b = s.out.filePath(QStringLiteral("ratio_onestep.sq3"));
    // alternate the two so that the page cache treats them alike
    std::vector<double> unattended, oneStep;
    for (int i = 0; i < 5; ++i) {
        unattended.push_back(medianMs([&] { unattendedBackup(s, a); }, 1));
        oneStep.push_back(medianMs([&] { oneStepBackup(s, b); }, 1));
    }
    std::sort(unattended.begin(), unattended.end());
    std::sort(oneStep.begin(), oneStep.end());
    const double u = unattended[2], o = oneStep[2];
    std::printf("unattended backup: %.1f ms, backup API in one step: %.1f ms, backup ratio: %.2f (goal <= 1.5)\n", u, o, u / o);
    const QString cli = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (!cli.isEmpty()) {
        const QString c = s.out.filePath(QStringLiteral("cli.sq3"));
        const double ms = medianMs(
            [&] {
                QFile::remove(c);
                QProcess::execute(cli, {s.file, QStringLiteral(".backup '") + c + QLatin1Char('\'')});
            },
            3);
        std::printf("sqlite3 .backup: %.1f ms\n", ms);
        // the engine's own text copy of every table, indexes made after the rows
        const QString d = s.out.filePath(QStringLiteral("dump.sq3"));
        const double dumpMs = medianMs(
            [&] {
                QFile::remove(d);
                QProcess::execute(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("\"$0\" \"$1\" .dump | \"$0\" \"$2\""), cli, s.file, d});
            },
            1);
        int inEngine = 0, byRows = 0;
        SetTransferCopyObserver([&](const QString&, bool engine) { ++(engine ? inEngine : byRows); });
        TTransfer(s.conn, 0).Export(s.out.filePath(QStringLiteral("observed.sq3")), exportedTables(), exportedTables(), false);
        SetTransferCopyObserver({});
        std::printf("tables copied inside the engine: %d, row by row: %d\n", inEngine, byRows);
        const QString e = s.out.filePath(QStringLiteral("ratio_export.sq3"));
        const double ours = medianMs([&] { TTransfer(s.conn, 0).Export(e, exportedTables(), exportedTables(), false); }, 3);
        std::printf("export: %.1f ms, sqlite3 .dump | sqlite3: %.1f ms, export ratio: %.2f (goal <= 2)\n", ours, dumpMs, ours / dumpMs);
    }
    return 0;
}
