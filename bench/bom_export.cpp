// The bill-of-materials export over the generated parts database: a project of 2,000
// positions on 400 variants (five positions each, in mixed order), read into the BOM list
// and, for every line, the offers of its variant and of its related variants as the list
// print reads them. Against the raw read of the same positions in the same run (counter
// "ratio"; goal: at most 2.0 and under 300 ms). The print itself is the list printing's.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "projects/data/bomexport.h"
#include "parts_page_db.h"

using namespace vorak;

namespace {

struct Db {
    QTemporaryDir dir;
    qint64 project = 0;
    QString positions;
    Db() {
        bench::ConnectPartsDbCopy(DB(), QCoreApplication::applicationDirPath(), dir.filePath(QStringLiteral("db.sq3")));
        project = bench::AddBenchProject(DB(), 1);
        const qint64 first = bench::ScalarOf(DB(), QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM projektpos"));
        TransactionGuard tx(DB());
        // position n is on the (n mod 400)-th variant: each line gathers five positions
        DB().ExecSQL(QStringLiteral("INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, "
                                    "Symbol, Wert, Gehause, Menge, Status, Verwandt) "
                                    "SELECT %1 + n.rn, %2, v.Bauteil_ID, v.ID, v.Bezeichnung, 'R' || n.rn, '4k7', '0805', 1, 0, 1 "
                                    "FROM (SELECT ROW_NUMBER() OVER (ORDER BY ID) AS rn FROM bauteilvariante LIMIT 2000) n "
                                    "JOIN (SELECT ROW_NUMBER() OVER (ORDER BY ID) - 1 AS k, ID, Bauteil_ID, Bezeichnung "
                                    "FROM bauteilvariante ORDER BY ID LIMIT 400) v ON v.k = n.rn % 400")
                         .arg(first)
                         .arg(project));
        tx.Commit();
        positions = QStringLiteral("SELECT p.ID, p.Status, p.Symbol, p.Wert, p.Gehause, p.Menge, b.Bezeichnung AS Bauteil, "
                                   "v.Bezeichnung AS BauteilVariante, p.Bauteil_ID, p.BauteilVariante_ID, p.Verwandt "
                                   "FROM projektpos p LEFT JOIN bauteil b ON b.ID = p.Bauteil_ID "
                                   "LEFT JOIN bauteilvariante v ON v.ID = p.BauteilVariante_ID WHERE p.Projekt_ID = ") +
                    QString::number(project) + QStringLiteral(" ORDER BY p.ID");
    }
};

Db& db() {
    static Db d;
    return d;
}

int rawRows(const QString& sql) {
    QSqlQuery q(DB().Handle());
    q.setForwardOnly(true);
    q.exec(sql);
    const int cols = q.record().count();
    int rows = 0;
    while (q.next()) {
        for (int i = 0; i < cols; ++i) (void)q.value(i);
        ++rows;
    }
    return rows;
}

void BM_BomExport(benchmark::State& state) {
    Db& d = db();
    double ours = 0, raw = 0, details = 0;
    std::size_t lines = 0;
    int offers = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        std::unique_ptr<TZReadOnlyQuery> pos(CreateROQuery(&DB()));
        pos->SQL().SetText(d.positions);
        pos->Open();
        const std::vector<BomLine> bomLines = BuildBomLines(ReadBomPositions(*pos));
        TMemDataset bom;
        FillBomList(*pos, bomLines, bom);
        QElapsedTimer d2;
        d2.start();
        std::unique_ptr<TZReadOnlyQuery> detail(CreateROQuery(&DB()));
        detail->SQL().SetText(BomDetailSql().join(QLatin1Char('\n')));
        offers = 0;
        TField* vid = bom.FieldByName(QStringLiteral("BauteilVariante_ID"));
        for (bom.First(); !bom.Eof(); bom.Next()) {
            detail->Close();
            detail->ParamByName(QStringLiteral("VID"))->SetAsInteger(vid->AsInteger());
            detail->Open();
            for (detail->First(); !detail->Eof(); detail->Next()) ++offers;
        }
        details += double(d2.nsecsElapsed());
        ours += double(t.nsecsElapsed());
        lines = bomLines.size();
        t.start();
        const int rows = rawRows(d.positions);
        raw += double(t.nsecsElapsed());
        if (rows != 2000 || lines != 400) state.SkipWithError("the project has other positions or lines");
    }
    state.counters["ratio"] = raw > 0 ? ours / raw : 0;
    // the share of the 400 detail statements in our side
    state.counters["detail_share"] = ours > 0 ? details / ours : 0;
    state.counters["lines"] = double(lines);
    state.counters["offers"] = offers;
}
BENCHMARK(BM_BomExport)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
