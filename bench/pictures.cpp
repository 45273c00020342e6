// The picture strip on a record with three sets of five pictures of about 200 KB, the
// cache warm: a repeated request for the unchanged record costs only the change check
// (statements per request reported, beside SQLite's own time for those statements). Cycling 1,000 distinct pictures through the byte
// cache keeps it within its 64 MiB.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>

#include "database/connection.h"
#include "parts_page_db.h"
#include "media/forms/bildstrip.h"
#include "media/picturecache.h"
#include "ui/deferredtimer.h"

namespace {

using namespace vorak;

QByteArray NoisePng() {
    QImage img(256, 256, QImage::Format_RGB32);
    QRandomGenerator gen(42);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, gen.generate() | 0xFF000000u);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

struct Fixture {
    QTemporaryDir dir;
    TZConnection conn{QStringLiteral("bench_pictures")};
    QByteArray png = NoisePng();

    Fixture() {
        conn.SetProtocol(QStringLiteral("sqlite-3"));
        conn.SetDatabase(dir.filePath(QStringLiteral("pictures.sq3")));
        // the program's own schema, with the index on the sets' head column
        bench::CreatePartsSchema(conn, false);
        conn.StartTransaction();
        for (int id = 1; id <= 1015; ++id) {
            // rows 1..15: three sets of five (heads 1, 6, 11); the rest single pictures
            const QVariant head = id <= 15 && (id - 1) % 5 != 0 ? QVariant(id - (id - 1) % 5) : QVariant();
            conn.ExecSQL(QStringLiteral("INSERT INTO foto (ID, ID_ID, BildTyp, Bild, AendDatum) VALUES (:ID, :H, 'PNG', :B, "
                                        "'2026-01-01 10:00:00')"),
                         {{"ID", id}, {"H", head}, {"B", png}});
        }
        conn.Commit();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_UnchangedRecordAgain(benchmark::State& state) {
    Fixture& f = fixture();
    TDeferredTimer::setManualDriving(true);
    QWidget host;
    host.resize(1200, 120);
    TBildStrip strip(&host, &f.conn, nullptr, nullptr, QStringLiteral("BildBench"));
    strip.SetFotoID(false, 1, 0, 0, 6, 11, 0);
    strip.OnTimer();  // first load: decodes and fills the cache
    int statements = 0;
    const int id = f.conn.AddStatementListener([&](const QString&, StatementKind) { ++statements; });
    for (auto _ : state) {
        strip.SetFotoID(false, 1, 0, 0, 6, 11, 0);
        strip.OnTimer();
    }
    f.conn.RemoveStatementListener(id);
    state.counters["statements_per_request"] = double(statements) / double(state.iterations());
    state.counters["tiles"] = double(strip.Details.size());
}
BENCHMARK(BM_UnchangedRecordAgain)->Unit(benchmark::kMillisecond);

// The same three change-check statements as plain forward-only queries: what SQLite itself
// needs. AendDatum lies behind the picture blob in the row, so SQLite walks the blob's
// overflow pages to reach it; the second figure is the same with a page cache that holds them.
void BM_ChangeCheckRawSQLite(benchmark::State& state) {
    Fixture& f = fixture();
    if (state.range(0) > 0) f.conn.ExecSQL(QStringLiteral("PRAGMA cache_size=-16384"));
    for (auto _ : state)
        for (const int head : {1, 6, 11}) {
            QSqlQuery q(f.conn.Handle());
            q.setForwardOnly(true);
            q.prepare(QStringLiteral("SELECT ID, AendDatum FROM foto WHERE ID=:Head OR ID_ID=:Head ORDER BY ID"));
            q.bindValue(QStringLiteral(":Head"), head);
            q.exec();
            while (q.next()) benchmark::DoNotOptimize(q.value(1));
        }
    if (state.range(0) > 0) f.conn.ExecSQL(QStringLiteral("PRAGMA cache_size=-2000"));
}
BENCHMARK(BM_ChangeCheckRawSQLite)->Arg(0)->Arg(1)->ArgName("cache16MiB")->Unit(benchmark::kMillisecond);

void BM_CacheCycling(benchmark::State& state) {
    Fixture& f = fixture();
    TPictureCache cache;
    qint64 maxHeld = 0;
    const QVariant stamp = QStringLiteral("2026-01-01 10:00:00");
    for (auto _ : state) {
        for (int id = 16; id <= 1015; ++id) {
            benchmark::DoNotOptimize(cache.Bytes(f.conn, id, {}, stamp));
            maxHeld = std::max(maxHeld, cache.HeldBytes());
        }
    }
    state.counters["max_held_MiB"] = double(maxHeld) / (1024.0 * 1024.0);
    state.counters["budget_MiB"] = double(cache.Budget()) / (1024.0 * 1024.0);
    state.counters["within_budget"] = maxHeld <= cache.Budget() ? 1 : 0;
}
BENCHMARK(BM_CacheCycling)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
