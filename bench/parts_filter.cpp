// The quick search of the parts list and the type tree, on SQLite:
//
//   BM_PartsFilter_Locate      the quick search with the filter up: a case-insensitive
//                              prefix Locate on qBauteil's 100,000 open parts, for a name
//                              near the end of the list (no statement).
//   BM_PartsFilter_Reopen      the quick search with the filter down: the list reopened
//                              for "ab%"; raw_ratio: its time over a plain forward-only
//                              QSqlQuery fetch of the same SELECT.
//   BM_TypeTree_Build          building the type tree from 5,050 types listed children
//                              first (every parent row comes after its children).
//   BM_TypParts_DataChange     the part list of a type on the types page (dsTypDataChange):
//                              its two statements built with two technical-data rows and
//                              opened as qTypB and the package query, the rows' columns set
//                              up, for a type with 10,000 variant rows on the program's
//                              schema; raw_ratio: its time over plain forward-only QSqlQuery
//                              fetches of the same two statements.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <vector>

#include "database/connection.h"
#include "database/dataset.h"
#include "parts/typpage.h"
#include "parts/typtree.h"
#include "parts_page_db.h"
#include "techdata/tecdatasearch.h"
#include "qt_bench_main.h"

using namespace vorak;

namespace {

constexpr int kParts = 100000;

struct PartsDb {
    PartsDb() : conn(QStringLiteral("bench_parts_filter")) {
        conn.SetProtocol(QStringLiteral("sqlite-3"));
        conn.SetDatabase(dir.filePath(QStringLiteral("parts.sq3")));
        conn.Connect();
        conn.ExecSQL(QStringLiteral("CREATE TABLE bauteil (ID INTEGER PRIMARY KEY, tree_typ_ID INTEGER,"
                                    " Bezeichnung VARCHAR(100), Beschreibung TEXT)"));
        conn.ExecSQL(QStringLiteral("CREATE INDEX bauteil_bez ON bauteil (Bezeichnung)"));
        TransactionGuard tx(conn);
        // names: two letters, then the number ("AB000017"), spread over the alphabet
        conn.ExecSQL(QStringLiteral(
                         "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                         "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung, Beschreibung) SELECT x, x % 50,"
                         " char(65 + (x * 7) % 26) || char(65 + (x / 26) % 26) || substr('000000' || x, -6, 6),"
                         " 'Bauteil ' || x FROM c")
                         .arg(kParts));
        tx.Commit();
    }
    QTemporaryDir dir;
    TZConnection conn;
};

PartsDb& Db() {
    static PartsDb db;
    return db;
}

const QString kSelect = QStringLiteral("SELECT ID, tree_typ_ID, Bezeichnung, Beschreibung FROM bauteil");

void BM_PartsFilter_Locate(benchmark::State& state) {
    PartsDb& db = Db();
    TZQuery q;
    q.SetConnection(&db.conn);
    q.SQL().SetText(kSelect + QStringLiteral("\nORDER BY Bezeichnung"));
    q.Open();
    q.Last();
    const QString name = q.FieldByName(QStringLiteral("Bezeichnung"))->AsString().left(5).toLower();
    q.First();
    bool found = false;
    for (auto _ : state) {
        q.First();
        found = q.Locate(QStringLiteral("Bezeichnung"), name, loCaseInsensitive | loPartialKey);
    }
    if (!found) state.SkipWithError("the name is not found");
    state.counters["parts"] = q.RecordCount();
}
BENCHMARK(BM_PartsFilter_Locate)->Unit(benchmark::kMillisecond);

void BM_PartsFilter_Reopen(benchmark::State& state) {
    PartsDb& db = Db();
    const QString sql = kSelect + QStringLiteral("\nWHERE Bezeichnung LIKE :Like1\nORDER BY Bezeichnung");
    TZQuery q;
    q.SetConnection(&db.conn);
    q.SQL().SetText(sql);
    qint64 ours = 0, raw = 0;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        q.Close();
        q.ParamByName(QStringLiteral("Like1"))->SetAsString(QStringLiteral("ab%"));
        q.Open();
        rows = q.RecordCount();
        ours += t.nsecsElapsed();
        state.PauseTiming();
        t.start();
        QSqlQuery plain(db.conn.Handle());
        plain.setForwardOnly(true);
        plain.prepare(QStringLiteral("SELECT ID, tree_typ_ID, Bezeichnung, Beschreibung FROM bauteil WHERE Bezeichnung LIKE ? "
                                     "ORDER BY Bezeichnung"));
        plain.addBindValue(QStringLiteral("ab%"));
        plain.exec();
        while (plain.next())
            for (int i = 0; i < 4; ++i) benchmark::DoNotOptimize(plain.value(i));
        raw += t.nsecsElapsed();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["raw_ratio"] = raw > 0 ? double(ours) / double(raw) : 0;
}
BENCHMARK(BM_PartsFilter_Reopen)->Unit(benchmark::kMillisecond);

void BM_TypeTree_Build(benchmark::State& state) {
    // 50 top types with 10 children of 9 children each (5,050 types), every child listed
    // before its parent and with a higher ID
    std::vector<TypRow> rows;
    qint64 id = 6000;
    for (int t = 0; t < 50; ++t) {
        const qint64 top = id--;
        for (int c = 0; c < 10; ++c) {
            const qint64 child = id--;
            for (int g = 0; g < 9; ++g) {
                const qint64 grand = id--;
                rows.push_back({grand, child, QStringLiteral("Typ %1 %2 %3").arg(t).arg(c).arg(g)});
            }
            rows.push_back({child, top, QStringLiteral("Typ %1 %2").arg(t).arg(c)});
        }
        rows.push_back({top, 0, QStringLiteral("Typ %1").arg(t)});
    }
    TTypTree tree;
    for (auto _ : state) {
        tree.Build(rows);
        benchmark::DoNotOptimize(tree.Count());
    }
    if (tree.Count() != int(rows.size())) state.SkipWithError("not every type placed");
    state.counters["types"] = double(rows.size());
}
BENCHMARK(BM_TypeTree_Build)->Unit(benchmark::kMillisecond);

// Type 1 with 10,000 variants (100 parts of 100 variants), each with a stock row and the
// technical data "hFE" and "Ic"; 40 packages.
struct TypDb {
    TypDb() : conn(QStringLiteral("bench_typ_parts")) {
        conn.SetProtocol(QStringLiteral("sqlite-3"));
        conn.SetDatabase(dir.filePath(QStringLiteral("typ.sq3")));
        bench::CreatePartsSchema(conn, false);
        TransactionGuard tx(conn);
        conn.ExecSQL(QStringLiteral("INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Transistor'), (2, 'Diode')"));
        conn.ExecSQL(bench::Series(40) + QStringLiteral("INSERT INTO gehause (ID, Bezeichnung, Status) SELECT x, 'Gehäuse ' || x, 0 FROM c"));
        conn.ExecSQL(bench::Series(100) + QStringLiteral("INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) SELECT x, 1, 'BC' || x FROM c"));
        conn.ExecSQL(bench::Series(kVariants) +
                     QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Gehause_ID, Status, TecData) "
                                    "SELECT x, (x - 1) / 100 + 1, 'V' || x, x % 40 + 1, x % 8, "
                                    "'{\"hFE\":\"' || (x % 900 + 100) || '\",\"Ic\":\"' || (x % 50) || '\"}' FROM c"));
        conn.ExecSQL(bench::Series(kVariants) +
                     QStringLiteral("INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Menge, MengeV) "
                                    "SELECT x, (x - 1) / 100 + 1, x, x % 10, 0 FROM c"));
        tx.Commit();
    }
    static constexpr int kVariants = 10000;
    QTemporaryDir dir;
    TZConnection conn;
};

void BM_TypParts_DataChange(benchmark::State& state) {
    static TypDb db;
    // "hFE" at least 100 (every row) and "Ic" at most 100 (every row): all rows stay
    const std::vector<TTecDataCriterion> rows = {{QStringLiteral("hFE"), true, QStringLiteral("100"), {}, {}, true, 0},
                                                 {QStringLiteral("Ic"), true, {}, {}, QStringLiteral("100"), true, 1}};
    qint64 ours = 0, raw = 0;
    int shown = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const TypBStatements sql = TypBSQL(0, 1, {}, rows);
        TZReadOnlyQuery b;
        b.SetConnection(&db.conn);
        b.SQL().SetText(sql.typB.join(QLatin1Char('\n')));
        for (const auto& [name, value] : sql.params)
            if (TParam* p = b.FindParam(name)) p->SetValue(value);
        b.Open();
        TecDataSetupFields(b, rows);
        TZReadOnlyQuery pq;
        pq.SetConnection(&db.conn);
        pq.SQL().SetText(sql.packages.join(QLatin1Char('\n')));
        for (const auto& [name, value] : sql.params)
            if (TParam* p = pq.FindParam(name)) p->SetValue(value);
        pq.Open();
        QStringList names;
        for (pq.First(); !pq.Eof(); pq.Next()) names << pq.Fields(0)->AsString();
        shown = b.RecordCount();
        benchmark::DoNotOptimize(names);
        ours += t.nsecsElapsed();
        state.PauseTiming();
        t.start();
        for (const QStringList* lines : {&sql.typB, &sql.packages}) {
            QSqlQuery plain(db.conn.Handle());
            plain.setForwardOnly(true);
            plain.prepare(lines->join(QLatin1Char('\n')));
            for (const auto& [name, value] : sql.params) plain.bindValue(QLatin1Char(':') + name, value);
            plain.exec();
            const int n = plain.record().count();
            while (plain.next())
                for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(plain.value(i));
        }
        raw += t.nsecsElapsed();
        state.ResumeTiming();
    }
    if (shown != TypDb::kVariants) state.SkipWithError("not every variant row listed");
    state.counters["rows"] = shown;
    state.counters["raw_ratio"] = raw > 0 ? double(ours) / double(raw) : 0;
}
BENCHMARK(BM_TypParts_DataChange)->Unit(benchmark::kMillisecond);

}  // namespace

VORAK_QT_BENCHMARK_MAIN()
