// The template export of a position list over the generated parts database: a project of
// 5,000 positions, each with a variant that holds technical data, through a template of 12
// columns (two of them members of the technical data, rotation 90) into a file. Goal: the
// query, the cells and the file in less than 500 ms on SQLite.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "exchange/positionexport.h"
#include "foundation/numberformat.h"
#include "parts_page_db.h"

using namespace vorak;

namespace {

// Setup and measurement are kept apart: a static Db prepares the connection returned by DB() once,
// with the positions and the list of their IDs, and the template text is put together before the
// loop. An iteration then builds the export statement from those IDs, opens it and writes the file
// through RunPositionExport. A failed export or a logged error ends the run as failed.
struct Db {
    QTemporaryDir dir;
    qint64 project = 0;
    QList<qint64> ids;
    Db() {
        bench::ConnectPartsDbCopy(DB(), QCoreApplication::applicationDirPath(), dir.filePath(QStringLiteral("db.sq3")));
        project = bench::AddBenchProject(DB(), 1);
        // COALESCE turns the NULL of an empty table into 0, so numbering then starts at 1.
        const qint64 first = bench::ScalarOf(DB(), QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM projektpos")) + 1;
        TransactionGuard tx(DB());
        // Picks the same 5,000 variants as the insert below, by the same order and limit, so each
        // new position finds technical data. The two JSON keys must match the BV_TecData column
        // names in the benchmark.
        DB().ExecSQL(QStringLiteral("UPDATE bauteilvariante SET TecData='{\"R [\u03a9]\":\"4700\",\"P [W]\":\"0.25\"}' "
                                    "WHERE ID IN (SELECT ID FROM bauteilvariante ORDER BY ID LIMIT 5000)"));
        // rn counts from 1, hence first - 1 as the offset. Row 3 becomes R3 at 1.5 / 0.75 with Top
        // 1. The space in "rn % 2" matters: without it arg() would take it for a place marker.
        DB().ExecSQL(QStringLiteral("INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Symbol, "
                                    "Wert, Gehause, Menge, PosX, PosY, PosR, Top, Status) "
                                    "SELECT %1 + rn, %2, Bauteil_ID, ID, Bezeichnung, 'R' || rn, '4k7', '0805', 1, rn * 0.5, "
                                    "rn * 0.25, 90, rn % 2, 0 FROM (SELECT ROW_NUMBER() OVER (ORDER BY ID) AS rn, ID, "
                                    "Bauteil_ID, Bezeichnung FROM bauteilvariante ORDER BY ID LIMIT 5000)")
                         .arg(first - 1)
                         .arg(project));
        tx.Commit();
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
        q->SQL().SetText(QStringLiteral("SELECT ID FROM projektpos WHERE Projekt_ID=") + QString::number(project));
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) ids << q->Fields(0)->AsLargeInt();
    }
};

void BM_PositionExport(benchmark::State& state) {
    static Db d;
    const QString out = d.dir.filePath(QStringLiteral("out/"));
    // The template names this directory as the export target, so it is made before the first run.
    QDir().mkpath(out);
    QString ini = QStringLiteral("[General]\nExportDatei=") + out + QStringLiteral("\nExportDateiTop=") + out +
                  QStringLiteral("\nCodierung=UTF-8BOM\n[Calculator]\nRotate=90\n");
    const char* const cols[] = {"Symbol", "Wert", "Gehause", "PosX", "PosY", "PosR", "Top", "Menge",
                                "BV_Bezeichnung", "BV_ArtikelNr", "BV_TecData.R [\u03a9]", "BV_TecData.P [W]"};
    int n = 1;
    for (const char* c : cols)
        ini += QStringLiteral("[Spalte%1]\nTitel=%2\nFeld=%2\n").arg(n++).arg(QString::fromUtf8(c));
    const TIniFile tmpl(ini);
    ExportWriteEnv env;
    env.tempDir = d.dir.path() + QLatin1Char('/');
    env.mainName = QStringLiteral("Bench");
    env.decimalSeparator = DecimalSeparator();
    int errors = 0;
    // The count is never reset, so one logged error also fails the iterations after it.
    env.log = [&errors](const QString&, bool error) { errors += error; };
    for (auto _ : state) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
        for (const QString& l : PositionExportSql(d.project, d.ids)) q->SQL().Add(l);
        q->Open();
        if (!RunPositionExport(*q, tmpl, env) || errors) state.SkipWithError("the export failed");
    }
    state.counters["rows"] = double(d.ids.size());
}
BENCHMARK(BM_PositionExport)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin on construction; a value
    // already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
