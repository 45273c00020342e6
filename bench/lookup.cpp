// GetLookupList on an unchanged table (stamp and count only) against a full reload of the
// same list, on an SQLite "bauteil" of 100,000 rows.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "foundation/uLookup.h"
#include "qt_bench_main.h"

namespace {

// The reader's lambda captures this and runs on db, so the object must stay where it was built.
// Members are destroyed in reverse order: the reader goes before the connection handle, and the
// folder holding the database file goes last.
struct Fixture {
    QTemporaryDir dir;
    QSqlDatabase db;
    std::unique_ptr<vorak::TSqlLookupReader> reader;

    Fixture() {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_lookup"));
        db.setDatabaseName(dir.filePath(QStringLiteral("bench.sq3")));
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("CREATE TABLE bauteil (ID INTEGER PRIMARY KEY, Bezeichnung TEXT, AendDatum TEXT)"));
        // One transaction around all the inserts; otherwise SQLite would commit each row on its
        // own.
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO bauteil (Bezeichnung, AendDatum) VALUES (?, ?)"));
        for (int i = 0; i < 100000; ++i) {
            // 7919 shares no factor with 100000, so each number from 0 to 99999 occurs once, in
            // scattered order: i = 1 gives "Bauteil 007919", i = 13 gives "Bauteil 002947".
            q.addBindValue(QStringLiteral("Bauteil %1").arg((i * 7919) % 100000, 6, 10, QLatin1Char('0')));
            // Hour and minute repeat together after 120 rows, so many rows share a stamp; i = 61
            // gives 13:01.
            q.addBindValue(QStringLiteral("2026-01-01 %1:%2:00").arg(i % 24, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0')));
            q.exec();
        }
        db.commit();
        // Created after the inserts, so the index is built once instead of being updated per row.
        q.exec(QStringLiteral("CREATE INDEX ix_aend ON bauteil (AendDatum)"));
        reader = std::make_unique<vorak::TSqlLookupReader>([] { return 0; }, [this](const QString& sql) {
            QSqlQuery r(db);
            // If the statement fails, next() returns false and the caller gets an empty list.
            r.exec(sql);
            std::vector<QVariantList> rows;
            while (r.next()) {
                QVariantList row;
                for (int i = 0; i < r.record().count(); ++i) row << r.value(i);
                rows.push_back(std::move(row));
            }
            return rows;
        });
        // Passes a raw pointer; the fixture keeps ownership.
        vorak::SetLookupReader(reader.get());
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The list is loaded once before the loop, so the timed calls find it already there.
void BM_LookupUnchanged(benchmark::State& state) {
    fixture();
    vorak::ClearLookupLists();
    vorak::GetLookupList(QStringLiteral("bauteil"), QString(), QString(), false);
    for (auto _ : state) {
        vorak::TLookupDat* d = vorak::GetLookupList(QStringLiteral("bauteil"), QString(), QString(), false);
        benchmark::DoNotOptimize(d->Changed);
    }
}
BENCHMARK(BM_LookupUnchanged)->Unit(benchmark::kMillisecond);

// Clearing inside the loop forces each call to read the table again; its cost is part of the
// measured time.
void BM_LookupFullReload(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        vorak::ClearLookupLists();
        vorak::TLookupDat* d = vorak::GetLookupList(QStringLiteral("bauteil"), QString(), QString(), false);
        benchmark::DoNotOptimize(d->List.Count());
    }
}
BENCHMARK(BM_LookupFullReload)->Unit(benchmark::kMillisecond);

}  // namespace

VORAK_QT_BENCHMARK_MAIN()
