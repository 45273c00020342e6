// The parts page on a large SQLite file: 100,000 parts, 300,000 variants (every 20th in a
// related group of three), 300,000 stock rows over 1,000 boxes, 300,000 offers, 2,000,000
// movements, 100,000 project positions and order lines. The file is built with the
// program's own schema code and, unless --no-index, the full index pass, and cached.
//
//   bench_parts_page                       both cases (opening the page, opening one part)
//   bench_parts_page --no-index            the same without the full index pass
//   bench_parts_page --demo DIR            writes DIR/Vorak.sq3 and DIR/vorak.ini with the
//                                          demo part BC547 and exits
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cstring>
#include <memory>

#include "database/connection.h"
#include "database/creators.h"
#include "database/indexes.h"
#include "database/queryfactory.h"
#include "parts/bauteil.h"
#include "parts/partspage.h"

using namespace vorak;

namespace {

constexpr int kParts = 100000;
constexpr int kVariants = 300000;
constexpr int kRows = 300000;
constexpr int kOffers = 300000;
constexpr int kMovements = 2000000;
constexpr int kPositions = 100000;
constexpr int kOrderLines = 100000;
bool g_fullIndex = true;

QString cte(int n) { return QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c WHERE x < %1) ").arg(n); }

void Connect(TZConnection& c, const QString& file) {
    c.SetProtocol(QStringLiteral("sqlite-3"));
    c.SetDatabase(file);
    c.Connect();
}

// A file with the program's schema (CreateTables disconnects when done).
void CreateSchema(const QString& file) {
    TZConnection c(QStringLiteral("bench_schema"));
    Connect(c, file);
    CreateTables(c, 0);
}

// The large database, cached beside the system's temporary files.
QString BigFile() {
    const QString dir = QDir::tempPath() + QStringLiteral("/vorak-bench");
    QDir().mkpath(dir);
    const QString file = dir + (g_fullIndex ? QStringLiteral("/parts_page_full.sq3") : QStringLiteral("/parts_page.sq3"));
    if (QFileInfo::exists(file)) return file;
    const QString part = file + QStringLiteral(".part");
    QFile::remove(part);
    CreateSchema(part);
    TZConnection c(QStringLiteral("bench_fill"));
    Connect(c, part);
    c.ExecSQL(QStringLiteral("PRAGMA journal_mode=OFF"));
    c.ExecSQL(QStringLiteral("PRAGMA synchronous=OFF"));
    const QStringList fill = {
        QStringLiteral("INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')"),
        cte(1000) + QStringLiteral("INSERT INTO kiste (ID, Bezeichnung, Status) SELECT x, 'Box ' || x, CASE WHEN x % 100 = 0 THEN 8 ELSE 0 END FROM c"),
        cte(5000) + QStringLiteral("INSERT INTO bauteilverwandt (ID, Bezeichnung) SELECT x, 'Gruppe ' || x FROM c"),
        cte(1000) + QStringLiteral("INSERT INTO gehause (ID, Bezeichnung) SELECT x, 'Gehäuse ' || x FROM c"),
        cte(200) + QStringLiteral("INSERT INTO adr (ID, Bezeichnung, Lieferant) SELECT x, 'Lieferant ' || x, 1 FROM c"),
        cte(kParts) + QStringLiteral("INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) SELECT x, 1, 'Teil ' || printf('%06d', x) FROM c"),
        // variant x belongs to part (x-1)/3+1; every 20th with its two successors forms a group
        cte(kVariants) + QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Art, Bezeichnung, Gehause_ID, Adr_ID,"
                                        " BauteilVerwandt_ID) SELECT x, (x-1)/3+1, 0, 0, 0, 'Variante ' || x, x % 1000 + 1, x % 200 + 1,"
                                        " CASE WHEN x % 20 < 3 THEN x / 20 % 5000 + 1 END FROM c"),
        cte(kRows) + QStringLiteral("INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Status, Menge, LagerPosX, LagerPosY)"
                                    " SELECT x, (x-1)/3+1, x, x % 1000 + 1, 0, x % 17, x % 5, x % 7 FROM c"),
        cte(kOffers) + QStringLiteral("INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, EPreis, EPMenge, VPEMenge, BestellNr)"
                                      " SELECT x, (x-1)/3+1, x, x % 200 + 1, 0.1, 1, 1, 'B' || x FROM c"),
        cte(kMovements) + QStringLiteral("INSERT INTO bauteilbewegung (Bauteil_ID, BauteilVariante_ID, BauteilKiste_ID, Menge, PMMenge, Datum)"
                                         " SELECT (x % %1 - 1) / 3 + 1, x % %1, x % %1, 1, 1, datetime('2020-01-01', '+' || (x % 2000) || ' days') FROM c").arg(kRows),
        cte(1000) + QStringLiteral("INSERT INTO projekt (ID, Bezeichnung, Typ, MengeOffen) SELECT x, 'Projekt ' || x, 0, 1 FROM c"),
        cte(kPositions) + QStringLiteral("INSERT INTO projektpos (Projekt_ID, Verwandt, Bauteil_ID, BauteilVariante_ID, Menge, Status)"
                                         " SELECT x % 1000 + 1, 0, (x * 3 - 1) / 3 + 1, x * 3, 1, 0 FROM c"),
        cte(kOrderLines) + QStringLiteral("INSERT INTO bestellen (Bauteil_ID, BauteilVariante_ID, Bezeichnung, Menge, Status, Archiv)"
                                          " SELECT (x * 3 - 2) / 3 + 1, x * 3 - 1, 'Bestellung ' || x, 2, 0, 0 FROM c"),
    };
    {
        TransactionGuard tx(c);
        for (const QString& sql : fill) c.ExecSQL(sql);
        tx.Commit();
    }
    if (g_fullIndex) {
        std::unique_ptr<TZQuery> q(CreateQuery(&c));
        CreateAllIndex(*q, 0);
    }
    c.ExecSQL(QStringLiteral("ANALYZE"));
    c.Disconnect();
    QFile::rename(part, file);
    return file;
}

// A part with the given numbers of variants, stock rows and offers (added once).
qint64 AddPart(TZConnection& c, const QString& name, int variants, int rowsPerVariant, int offersPerVariant) {
    const QList<qint64> have = SelectIDs(c, QStringLiteral("SELECT ID FROM bauteil WHERE Bezeichnung='") + name + QLatin1Char('\''));
    if (!have.isEmpty()) return have.first();
    const qint64 part = SelectIDs(c, QStringLiteral("SELECT MAX(ID) FROM bauteil")).value(0) + 1;
    c.ExecSQL(QStringLiteral("INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (%1, 1, '%2')").arg(part).arg(name));
    for (int v = 0; v < variants; ++v) {
        const qint64 vid = SelectIDs(c, QStringLiteral("SELECT MAX(ID) FROM bauteilvariante")).value(0) + 1;
        c.ExecSQL(QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Art, Bezeichnung) VALUES (%1, %2, 0, 0, 0, 'V%3')")
                      .arg(vid).arg(part).arg(v));
        for (int r = 0; r < rowsPerVariant; ++r)
            c.ExecSQL(QStringLiteral("INSERT INTO bauteilkiste (Bauteil_ID, BauteilVariante_ID, Kiste_ID, Status, Menge) VALUES (%1, %2, %3, 0, 1)")
                          .arg(part).arg(vid).arg(r + 1));
        for (int o = 0; o < offersPerVariant; ++o)
            c.ExecSQL(QStringLiteral("INSERT INTO bauteiladr (Bauteil_ID, BauteilVariante_ID, Adr_ID, EPreis) VALUES (%1, %2, %3, 1)")
                          .arg(part).arg(vid).arg(o + 1));
        c.ExecSQL(QStringLiteral("INSERT INTO bauteilbewegung (Bauteil_ID, BauteilVariante_ID, Menge, Datum) VALUES (%1, %2, 1, '2026-01-01')")
                      .arg(part).arg(vid));
    }
    return part;
}

// The page without windows, on the variants sub-page's neighbour "Lagerbewegung": moving to a
// part loads its variants, stock rows, offers, side grid and movements.
class SubPage : public PartsPageControls {
public:
    QString ShownSubTab() const override { return QStringLiteral("tabBBeweg"); }
};

struct Bench {
    Bench() {
        file = BigFile();
        Connect(conn, file);
        small = AddPart(conn, QStringLiteral("Bench klein"), 1, 1, 1);
        large = AddPart(conn, QStringLiteral("Bench gross"), 20, 3, 2);
        statements = conn.AddStatementListener([this](const QString&, StatementKind k) {
            if (k == StatementKind::Statement) ++count;
        });
    }
    QString file;
    TZConnection conn{QStringLiteral("bench_parts")};
    qint64 small = 0, large = 0;
    int statements = 0;
    int count = 0;
};

Bench& bench() {
    static Bench b;
    return b;
}

void BM_PartsPage_Open(benchmark::State& state) {
    Bench& b = bench();
    for (auto _ : state) {
        SubPage ui;
        TPartsPage page(&b.conn, &ui);
        page.qBauteil.Open();
        benchmark::DoNotOptimize(page.qBauteil.RecordCount());
        state.PauseTiming();
        page.qBauteil.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PartsPage_Open)->Unit(benchmark::kMillisecond)->Iterations(3);

// Opening one part: arg 0 a random part, 1 the small part, 2 the large part.
void BM_PartsPage_OpenPart(benchmark::State& state) {
    Bench& b = bench();
    SubPage ui;
    TPartsPage page(&b.conn, &ui);
    page.qBauteil.Open();
    auto target = [&] {
        return state.range(0) == 1 ? b.small : state.range(0) == 2 ? b.large : 1 + QRandomGenerator::global()->bounded(kParts);
    };
    for (auto _ : state) {
        state.PauseTiming();
        page.qBauteil.First();  // from a neutral part; the move back is not timed
        const qint64 id = target();
        state.ResumeTiming();
        if (!page.qBauteil.Locate(QStringLiteral("ID"), qlonglong(id))) state.SkipWithError("part not found");
    }
    // the statements of one move to the part
    page.qBauteil.First();
    b.count = 0;
    page.qBauteil.Locate(QStringLiteral("ID"), qlonglong(target()));
    state.counters["statements_per_part"] = b.count;
}
BENCHMARK(BM_PartsPage_OpenPart)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// ---- the demo database ------------------------------------------------------------------

int WriteDemo(const QString& dir) {
    QDir().mkpath(dir);
    const QString file = QDir(dir).absoluteFilePath(QStringLiteral("Vorak.sq3"));
    QFile::remove(file);
    CreateSchema(file);
    TZConnection c(QStringLiteral("bench_demo"));
    Connect(c, file);
    const QStringList sql = {
        "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Transistor')",
        "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547'), (2, 1, 'BC548')",
        "INSERT INTO bauteilverwandt (ID, Bezeichnung) VALUES (1, 'BC547 B/C')",
        "INSERT INTO adr (ID, Bezeichnung, Lieferant, Internet) VALUES (1, 'Reichelt', 1, 'https://www.reichelt.de/index.html?SEARCH=<BESTELLNR>')",
        "INSERT INTO gehause (ID, Bezeichnung, Typ, LibraryRef) VALUES (1, 'abTO-92', 'THT', NULL), (2, 'SOT-23', 'SMD', 'abc_sot23'),"
        " (3, 'ab-SOIC8', 'SMD', NULL), (4, 'DIP8', 'THT', 'dip')",
        "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Art, Bezeichnung, ArtikelNr, Gehause_ID, BauteilVerwandt_ID) VALUES"
        " (10, 1, 0, 0, 0, 'BC547B', 'BC547B-R', 1, 1), (11, 1, 1, 0, 0, 'BC547C', NULL, 1, 1), (20, 2, 0, 0, 0, 'BC548B', NULL, 1, NULL)",
        "INSERT INTO kiste (ID, Bezeichnung, Status) VALUES (1, 'Box 4', 0), (2, 'Regal 1', 0), (3, 'Sperrkiste', 8)",
        "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Status, Menge, Lagernr, LagerPosX, LagerPosY) VALUES"
        " (100, 1, 10, 1, 0, 10, 'A3', 2, 5), (101, 1, 10, 2, 0, 1, NULL, 2, 0), (110, 1, 11, 3, 0, 4, NULL, 1, 1)",
        "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPreis, EPMenge, VPEMenge) VALUES"
        " (30, 1, 10, 1, 'BC 547B', 10, 3, 4)",
        "INSERT INTO bestellen (ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Menge, Status, Archiv) VALUES"
        " (40, 1, 10, 'BC547B Nachkauf', 100, 0, 0), (41, 1, 11, 'BC547C Muster', 10, 1, 0)",
        "INSERT INTO projekt (ID, Bezeichnung, Typ, MengeOffen) VALUES (60, 'Netzteil', 0, 1)",
        "INSERT INTO projektpos (ID, Projekt_ID, Verwandt, Bauteil_ID, BauteilVariante_ID, Menge, Status) VALUES (70, 60, 0, 1, 10, 2, 0)",
        "INSERT INTO bauteilbewegung (ID, Bauteil_ID, BauteilVariante_ID, BauteilKiste_ID, Bestellen_ID, Menge, PMMenge, Datum, Grund) VALUES"
        " (200, 1, 10, 100, 40, 11, 11, '2026-01-02 10:00:00', 'Lieferung'), (201, 1, 10, 100, NULL, 10, -1, '2026-02-03 11:00:00', 'Entnahme'),"
        " (202, 1, 11, 110, NULL, 4, 4, '2026-03-04 12:00:00', 'Muster')",
    };
    for (const QString& s : sql) c.ExecSQL(s);
    c.Disconnect();
    QFile ini(QDir(dir).absoluteFilePath(QStringLiteral("vorak.ini")));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
    ini.write(QStringLiteral("[DB]\nProtocol=sqlite-3\nDatabase=%1\n").arg(file).toUtf8());
    ini.close();
    ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--demo") == 0) return WriteDemo(i + 1 < argc ? QString::fromLocal8Bit(argv[i + 1]) : QStringLiteral("."));
        if (std::strcmp(argv[i], "--no-index") == 0) {
            g_fullIndex = false;
            for (int k = i; k + 1 < argc; ++k) argv[k] = argv[k + 1];
            --argc;
        }
    }
    benchmark::Initialize(&argc, argv);
    bench();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
