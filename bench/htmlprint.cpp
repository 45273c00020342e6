// The HTML prints over the generated 100,000-part database:
//   - the page-list print of the parts list (the export behind spPrintClick on the open
//     list) against the raw SELECT of the same rows with one written line per row
//     (goal: at most 2.0 times);
//   - PrintListe over 10,000 order lines with a row block of several placeholders against the
//     raw read of the same rows (goal: at most 2.0 times).
// The ratios are the counters "ratio" (both sides timed in the same run).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/htmlexport.h"
#include "database/queryfactory.h"
#include "exchange/htmlprint_data.h"
#include "foundation/KvUtilK.h"
#include "parts_page_db.h"

using namespace vorak;

namespace {

struct Db {
    QTemporaryDir dir;
    Db() { bench::ConnectPartsDbCopy(DB(), QCoreApplication::applicationDirPath(), dir.filePath(QStringLiteral("db.sq3"))); }
};

Db& db() {
    static Db d;
    return d;
}

// The raw read of a statement with one written line per row.
int rawLines(const QString& sql, const QString& file) {
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    QTextStream out(&f);
    QSqlQuery q(DB().Handle());
    q.setForwardOnly(true);
    q.exec(sql);
    const int cols = q.record().count();
    int rows = 0;
    while (q.next()) {
        QString line;
        for (int i = 0; i < cols; ++i) line += q.value(i).toString() + QLatin1Char('|');
        out << line << '\n';
        ++rows;
    }
    return rows;
}

void BM_PageListPrint(benchmark::State& state) {
    Db& d = db();
    const QString sql = QStringLiteral("SELECT * FROM bauteil ORDER BY ID");
    std::unique_ptr<TZQuery> list(CreateQuery(&DB()));
    list->SetName(QStringLiteral("qBauteil"));
    list->SQL().SetText(sql);
    list->Open();
    list->FetchAllRows();
    double ours = 0, raw = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        ExportDataSetToHTML(*list, QStringLiteral("Bauteile"), d.dir.filePath(QStringLiteral("Bauteile.htm")), QString());
        ours += double(t.nsecsElapsed());
        t.start();
        const int rows = rawLines(sql, d.dir.filePath(QStringLiteral("raw.txt")));
        raw += double(t.nsecsElapsed());
        if (rows != list->RecordCount()) state.SkipWithError("the raw statement reads other rows");
    }
    state.counters["ratio"] = raw > 0 ? ours / raw : 0;
    state.counters["rows"] = list->RecordCount();
}
BENCHMARK(BM_PageListPrint)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PrintListe(benchmark::State& state) {
    Db& d = db();
    const QString sql = QStringLiteral("SELECT * FROM bestellen ORDER BY ID LIMIT 10000");
    const QString tmpl = d.dir.filePath(QStringLiteral("Bestellen_Liste.htm"));
    {
        TStringListUTF8 l;
        l.SetText(QStringLiteral("<h1>Liste $DATE$</h1><table>\n<!-- $START$ -->\n<tr><td>$N$</td><td>$BEZEICHNUNG$</td>"
                                 "<td>$MENGE$</td><td>$LIEF1_BESTELLNR$</td><td>$BEMERKUNG$</td><td>$AUFTRAG$</td></tr>\n"
                                 "<!-- $END$ -->\n</table><p>$MENGE.SUM$</p>"));
        l.SaveToFile(tmpl);
    }
    std::unique_ptr<TZQuery> data(CreateQuery(&DB()));
    data->SQL().SetText(sql);
    data->Open();
    ListPrintEnv env;
    env.db = &DB();
    env.tempDir = d.dir.path() + QLatin1Char('/');
    env.clock = {QDateTime::currentDateTime(), QString()};
    double ours = 0, raw = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        PrintListe(tmpl, data.get(), nullptr, 0, env);
        ours += double(t.nsecsElapsed());
        t.start();
        const int rows = rawLines(sql, d.dir.filePath(QStringLiteral("raw.txt")));
        raw += double(t.nsecsElapsed());
        if (rows != data->RecordCount()) state.SkipWithError("the raw statement reads other rows");
    }
    state.counters["ratio"] = raw > 0 ? ours / raw : 0;
    state.counters["rows"] = data->RecordCount();
}
BENCHMARK(BM_PrintListe)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
