#pragma once
// The generated parts database of the parts-page benchmarks, and the small demo database
// with its configuration file.
//
// The large file is built with the program's own schema code: CreateTables, as the program
// creates a new database, and unless asked otherwise the full index pass an upgraded
// database has (CreateAllIndex) on top. It is cached beside the benchmark binary (or in
// $VORAK_BENCH_CACHE) under a name that holds its sizes, and built again when missing or
// when its tables and indexes differ from what the schema code makes now (so a cached
// "new database" follows a change of the creators). Rows are written in one transaction
// with INSERT ... SELECT statements, so a few million rows take seconds.
//
// Shape of the data:
//   - parts 1..1000 are large (20 variants each), the others have 2 or 3 variants;
//   - every 20th variant belongs to a related group of three (bauteilverwandt);
//   - stock rows: three per variant of a large part, then one per variant while rows last
//     (the last variants have none); offers alike with two per variant of a large part;
//     boxes 1..boxes, every 100th box blocked (status 8);
//   - movements, order lines and project positions spread evenly over the variants,
//     movements dated over the last years.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <map>

#include "database/connection.h"
#include "database/creators.h"
#include "database/dataset.h"
#include "database/indexes.h"
#include "foundation/inifile.h"

namespace vorak::bench {

struct PartsDbSizes {
    int parts = 100000;
    int variants = 300000;  // at least 20 per large part plus two per other part
    int stockRows = 300000;
    int boxes = 1000;
    int offers = 300000;
    int movements = 600000;
    int positions = 100000;
    int orderLines = 100000;
    bool fullIndexPass = true;  // false: the schema exactly as a new database gets it
    // The order list's shape: order numbers "yyyy/mm/EKn" in three levels (about 6 per 10
    // lines distinct), every third line archived, each project with a version row.
    bool orderTree = false;

    QString FileName() const {
        return QStringLiteral("parts_p%1_v%2_k%3_b%4_o%5_m%6_pp%7_ol%8%9.sq3")
            .arg(parts).arg(variants).arg(stockRows).arg(boxes).arg(offers).arg(movements).arg(positions)
            .arg(orderLines).arg(fullIndexPass ? QStringLiteral("_idx") : QStringLiteral("_new"))
            .replace(QStringLiteral(".sq3"), orderTree ? QStringLiteral("_tree.sq3") : QStringLiteral(".sq3"));
    }
};

constexpr int kLargeParts = 1000;
constexpr int kLargePartVariants = 20;

// The part of variant v (1-based), as the generator assigns it.
inline QString VariantPartExpr(const PartsDbSizes& s, const QString& v) {
    const int large = kLargeParts * kLargePartVariants;
    return QStringLiteral("(CASE WHEN %1 <= %2 THEN (%1 - 1) / %3 + 1 ELSE %4 + (%1 - %2 - 1) % %5 END)")
        .arg(v).arg(large).arg(kLargePartVariants).arg(kLargeParts + 1).arg(s.parts - kLargeParts);
}

inline QString Series(int n) {
    return QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) ").arg(n);
}

inline void FillPartsDb(TZConnection& c, const PartsDbSizes& s) {
    auto run = [&c](const QString& sql) { c.ExecSQL(sql); };
    TransactionGuard tx(c);
    run(QStringLiteral("INSERT INTO tree_typ (ID, Bezeichnung, VLibrary, VBezKurz) VALUES (1, 'Widerstand', 'Device', 'R'),"
                       " (2, 'Kondensator', 'Device', 'C'), (3, 'Transistor', 'Device', 'Q'), (4, 'Diode', 'Device', 'D'),"
                       " (5, 'IC', 'Device', 'U')"));
    run(Series(200) + QStringLiteral("INSERT INTO gehause (ID, Bezeichnung, Typ, Status, Pins, SMD, Library, LibraryRef)"
                                     " SELECT x, 'Gehäuse ' || x, CASE WHEN x % 2 = 0 THEN 'SMD' ELSE 'THT' END, 0,"
                                     " x % 40 + 2, x % 2, 'pkg', 'pkg_' || x FROM c"));
    run(Series(50) + QStringLiteral("INSERT INTO adr (ID, Bezeichnung, Status, Internet) SELECT x, 'Lieferant ' || x, 0,"
                                    " 'https://lieferant' || x || '.example/s?q=<BESTELLNR>' FROM c"));
    run(Series(s.boxes) + QStringLiteral("INSERT INTO kiste (ID, Bezeichnung, Nummer, Status, PosX, PosY, Lagerort)"
                                         " SELECT x, 'Kiste ' || x, x, CASE WHEN x % 100 = 0 THEN 8 ELSE 0 END, 10, 10,"
                                         " 'Regal ' || (x / 50 + 1) FROM c"));
    run(Series(s.parts) + QStringLiteral("INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung, Beschreibung, Library, Info,"
                                         " AendDatum) SELECT x, x % 5 + 1, 'Teil ' || substr('000000' || x, -6),"
                                         " 'Beschreibung von Teil ' || x, 'lib' || (x % 7), 'Info ' || x,"
                                         " '2025-06-01 12:00:00' FROM c"));
    run(Series(s.variants / 60 + 1) +
        QStringLiteral("INSERT INTO bauteilverwandt (ID, Bezeichnung) SELECT x, 'Gruppe ' || x FROM c"));
    run(Series(s.variants) +
        QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID, Gehause_ID, Adr_ID, BauteilVerwandt_ID, Bezeichnung,"
                       " Status, ArtikelNr, SMD, Einheit, EPreis, Art, BWare, RoHS, Gewicht, AendDatum)"
                       " SELECT x, %1, x % 200 + 1, x % 50 + 1, CASE WHEN x % 20 = 0 THEN (x / 20 - 1) / 3 + 1 END,"
                       " 'Variante ' || x, 0, 'A' || x, x % 2, 'Stk', (x % 1000) / 100.0, 0, 0, 1, 0.5,"
                       " '2025-06-01 12:00:00' FROM c")
            .arg(VariantPartExpr(s, QStringLiteral("x"))));
    // Stock rows: three per variant of the large parts, then one per variant while rows last.
    const int largeVariants = kLargeParts * kLargePartVariants;
    run(Series(s.stockRows) +
        QStringLiteral("INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeMin, Status,"
                       " Einzel, Lagernr, LagerPosX, LagerPosY, AendDatum)"
                       " SELECT x, v.Bauteil_ID, v.ID, x % %1 + 1, x % 500, 5, 0, 0, 'F' || (x % 30), x % 10 + 1,"
                       " x % 8, '2025-06-01 12:00:00' FROM c JOIN bauteilvariante v ON v.ID ="
                       " (CASE WHEN x <= %2 THEN (x - 1) / 3 + 1 ELSE x - %3 END)")
            .arg(s.boxes).arg(3 * largeVariants).arg(2 * largeVariants));
    // Offers: two per variant of the large parts, then one per variant while rows last.
    run(Series(s.offers) +
        QStringLiteral("INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID, BauteilVariante_ID, BestellNr, EPreis, EPMenge,"
                       " VPEMenge, AendDatum) SELECT x, v.Bauteil_ID, x % 50 + 1, v.ID, 'B-' || x, (x % 1000) / 100.0,"
                       " 1, 1, '2025-06-01 12:00:00' FROM c JOIN bauteilvariante v ON v.ID ="
                       " (CASE WHEN x <= %1 THEN (x - 1) / 2 + 1 ELSE x - %2 END)")
            .arg(2 * largeVariants).arg(largeVariants));
    run(Series(1000) + QStringLiteral("INSERT INTO projekt (ID, Typ, Bezeichnung, MengeOffen, Status) SELECT x, x % 3,"
                                      " 'Projekt ' || x, x % 5, 0 FROM c"));
    const QString part = VariantPartExpr(s, QStringLiteral("((x - 1) % %1 + 1)").arg(s.variants));
    const QString variant = QStringLiteral("((x - 1) % %1 + 1)").arg(s.variants);
    if (s.orderTree) {
        // 1,000 version rows, one per project (their open quantity counts in ProjSum)
        run(Series(1000) + QStringLiteral("INSERT INTO projekt (ID, ID_ID_Version, Typ, Bezeichnung, MengeOffen, Status)"
                                          " SELECT 1000 + x, x, x % 3, 'Projekt ' || x || ' V1', 1, 0 FROM c"));
        run(Series(s.orderLines) +
            QStringLiteral("INSERT INTO bestellen (ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Auftrag, Menge, Status,"
                           " Archiv, SDatum, UseLief12, Lief1_Adr_ID, Lief1_GPreis, Lief2_GPreis) SELECT x, %1, %2,"
                           " 'Bestellung ' || x, (2020 + (x * 3 / 5) % 5) || '/' || substr('0' || ((x * 3 / 5) % 12 + 1), -2) ||"
                           " '/EK' || (x * 3 / 5), x % 20 + 1, x % 7, CASE WHEN x % 3 = 0 THEN 1 ELSE 0 END,"
                           " date('2025-01-01', '+' || (x % 300) || ' days'), x % 3, x % 50 + 1, x % 40, 0 FROM c")
                .arg(part, variant));
    } else {
        run(Series(s.orderLines) +
            QStringLiteral("INSERT INTO bestellen (ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Auftrag, Menge, Status,"
                           " Archiv, SDatum) SELECT x, %1, %2, 'Bestellung ' || x, 'EK' || x, x % 20 + 1, x % 6, 0,"
                           " '2025-05-01' FROM c")
                .arg(part, variant));
    }
    run(Series(s.positions) +
        QStringLiteral("INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Menge, Verwandt,"
                       " Status) SELECT x, x % 1000 + 1, %1, %2, 'Pos ' || x, x % 4 + 1, 1, x % 7 FROM c")
            .arg(part, variant));
    run(Series(s.movements) +
        QStringLiteral("INSERT INTO bauteilbewegung (ID, Bauteil_ID, BauteilVariante_ID, BauteilKiste_ID, UserName,"
                       " ComputerName, Grund, PMMenge, Menge, Datum, AendDatum) SELECT x, %1, %2, %3, 'bench', 'host',"
                       " 'Zugang', 1, x % 100, datetime('2020-01-01', '+' || (x % 2000000) || ' minutes'),"
                       " '2025-06-01 12:00:00' FROM c")
            .arg(part, variant,
                 QStringLiteral("(SELECT MIN(k.ID) FROM bauteilkiste k WHERE k.BauteilVariante_ID = %1)").arg(variant)));
    tx.Commit();
}

// The schema on an empty connection: as the program creates a new database, with the full
// index pass when asked (CreateTables disconnects at its end; the connection is open again
// on return).
inline void CreatePartsSchema(TZConnection& c, bool fullIndexPass) {
    if (!c.Connected()) c.Connect();
    CreateTables(c, 0);
    c.Connect();
    if (fullIndexPass) {
        TZQuery q;
        q.SetConnection(&c);
        CreateAllIndex(q, 0);
    }
}

// Tables and indexes of an SQLite file with their statements, one line each.
inline QStringList SchemaLines(const QString& path) {
    TZConnection c(QStringLiteral("bench_schema"));
    c.SetProtocol(QStringLiteral("sqlite-3"));
    c.SetDatabase(path);
    c.Connect();
    TZReadOnlyQuery q;
    q.SetConnection(&c);
    q.SQL().SetText(QStringLiteral("SELECT type || ' ' || name || ' ' || IFNULL(sql, '') FROM sqlite_master"
                                   " WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name"));
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) out << q.Fields(0)->AsString();
    q.Close();
    c.Disconnect();
    return out;
}

// The schema lines the schema code makes now (built once per kind on a scratch file).
inline QStringList CurrentSchemaLines(const QString& dir, bool fullIndexPass) {
    static std::map<bool, QStringList> made;
    auto it = made.find(fullIndexPass);
    if (it != made.end()) return it->second;
    const QString path = dir + QStringLiteral("/schema-check.sq3");
    QFile::remove(path);
    {
        TZConnection c(QStringLiteral("bench_schema_new"));
        c.SetProtocol(QStringLiteral("sqlite-3"));
        c.SetDatabase(path);
        CreatePartsSchema(c, fullIndexPass);
        c.Disconnect();
    }
    const QStringList lines = SchemaLines(path);
    QFile::remove(path);
    return made[fullIndexPass] = lines;
}

// Builds the file at path (through a temporary file that is renamed at the end).
inline void BuildPartsDb(const QString& path, const PartsDbSizes& s) {
    const QString tmp = path + QStringLiteral(".part");
    QFile::remove(tmp);
    QElapsedTimer t;
    t.start();
    {
        TZConnection c(QStringLiteral("bench_generate"));
        c.SetProtocol(QStringLiteral("sqlite-3"));
        c.SetDatabase(tmp);
        CreatePartsSchema(c, false);
        c.ExecSQL(QStringLiteral("PRAGMA journal_mode=OFF"));
        c.ExecSQL(QStringLiteral("PRAGMA synchronous=OFF"));
        c.ExecSQL(QStringLiteral("PRAGMA cache_size=-200000"));
        FillPartsDb(c, s);
        // the upgrade's index pass on the filled tables (faster than filling indexed tables)
        if (s.fullIndexPass) {
            TZQuery q;
            q.SetConnection(&c);
            CreateAllIndex(q, 0);
        }
        c.ExecSQL(QStringLiteral("ANALYZE"));
        c.Disconnect();
    }
    if (QFile::exists(path)) QFile::remove(path);
    if (!QFile::rename(tmp, path)) qFatal("cannot rename %s", qPrintable(tmp));
    std::fprintf(stderr, "generated %s in %.1f s\n", qPrintable(path), t.elapsed() / 1000.0);
}

inline QString BenchCacheDir(const QString& programDir) {
    const QString env = qEnvironmentVariable("VORAK_BENCH_CACHE");
    const QString dir = env.isEmpty() ? programDir + QStringLiteral("/bench-cache") : env;
    QDir().mkpath(dir);
    return dir;
}

// The cached file for the sizes, built when missing.
inline QString EnsurePartsDb(const QString& programDir, const PartsDbSizes& s) {
    const QString dir = BenchCacheDir(programDir);
    const QString path = dir + QLatin1Char('/') + s.FileName();
    if (QFileInfo::exists(path) && SchemaLines(path) != CurrentSchemaLines(dir, s.fullIndexPass)) {
        std::fprintf(stderr, "schema of %s differs from the schema code: built again\n", qPrintable(path));
        QFile::remove(path);
    }
    if (!QFileInfo::exists(path)) BuildPartsDb(path, s);
    return path;
}

// Connects conn (SQLite) to a fresh copy of the generated parts database, file name in dir.
inline void ConnectPartsDbCopy(TZConnection& conn, const QString& programDir, const QString& file) {
    QFile::remove(file);
    QFile::copy(EnsurePartsDb(programDir, PartsDbSizes{}), file);
    conn.SetProtocol(QStringLiteral("sqlite-3"));
    conn.SetDatabase(file);
    conn.Connect();
}

// The first column of the first row as an integer (0 for NULL).
inline qint64 ScalarOf(TZConnection& conn, const QString& sql) {
    QSqlQuery q(conn.Handle());
    if (!q.exec(sql) || !q.next() || q.value(0).isNull()) return 0;
    return q.value(0).toLongLong();
}

// A project "Bench" after the generated ones with that many open units; its ID.
inline qint64 AddBenchProject(TZConnection& conn, int openUnits) {
    const qint64 id = ScalarOf(conn, QStringLiteral("SELECT MAX(ID) FROM projekt")) + 1;
    conn.ExecSQL(QStringLiteral("INSERT INTO projekt (ID, Typ, Bezeichnung, Status, MengeOffen) VALUES (%1, 0, 'Bench', 0, %2)")
                     .arg(id)
                     .arg(openUnits));
    return id;
}

// Counts the statements run on the connection while it lives (n).
struct StatementCounter {
    explicit StatementCounter(TZConnection& c) : conn(c) {
        id = conn.AddStatementListener([this](const QString&, StatementKind k) {
            if (k == StatementKind::Statement) ++n;
        });
    }
    ~StatementCounter() { conn.RemoveStatementListener(id); }
    StatementCounter(const StatementCounter&) = delete;
    StatementCounter& operator=(const StatementCounter&) = delete;
    TZConnection& conn;
    int id = 0;
    int n = 0;
};

// ---------------------------------------------------------------- demo database

inline void FillDemoDb(TZConnection& c) {
    const char* rows[] = {
        "INSERT INTO tree_typ (ID, Bezeichnung, VLibrary, VBezKurz) VALUES (1, 'Transistor', 'Device', 'Q'),"
        " (2, 'Widerstand', 'Device', 'R'), (6, 'Baugruppe', 'Device', 'U')",
        "INSERT INTO gehause (ID, Bezeichnung, Typ, Status, Library, LibraryRef, Pins, SMD) VALUES"
        " (1, 'TO-92', 'THT', 0, 'Package_TO_SOT_THT',"
        " '{\"F1\":\"Package_TO_SOT_THT:TO-92_Inline\",\"F2\":\"Package_TO_SOT_THT:TO-92_Wide\"}', 3, 0),"
        " (2, 'abgewinkelt TO-220', 'THT', 0, 'Package_TO_SOT_THT', '{\"F1\":\"Package_TO_SOT_THT:TO-220-3_Vertical\"}', 3, 0),"
        " (3, 'AB-SOT23', 'SMD', 0, 'Package_TO_SOT_SMD', '{\"F1\":\"Package_TO_SOT_SMD:SOT-23\"}', 3, 1),"
        " (4, 'SO-16', 'SMD', 0, 'Package_SO', '{\"F1\":\"Package_SO:SOIC-16_3.9x9.9mm_P1.27mm\"}', 16, 1),"
        " (5, '0805', 'SMD', 0, 'Resistor_SMD', '{\"F1\":\"Resistor_SMD:R_0805_2012Metric\"}', 2, 1)",
        "INSERT INTO adr (ID, ID_ID, Bezeichnung, Status, Internet) VALUES"
        " (1, NULL, 'Reichelt', 0, 'https://www.reichelt.de/index.html?SEARCH=<BESTELLNR>'),"
        " (2, NULL, 'Conrad Electronic', 0, 'https://www.conrad.de/de/search.html?search=<BESTELLNR>')",
        "INSERT INTO kiste (ID, Bezeichnung, Nummer, Status, PosX, PosY, Lagerort) VALUES"
        " (1, 'Box 4', 4, 0, 6, 8, 'Lager A'), (2, 'Regal 1', 1, 0, 4, 1, 'Lager B'),"
        " (3, 'Sperrkiste', 9, 8, 2, 2, 'Lager B'),"
        // the finished power supplies and the project box their parts are put together in
        " (4, 'Fertigware', 10, 0, 1, 1, 'Lager A'), (5, 'Projektkiste NT', 11, 5, 1, 1, 'Lager A'),"
        // the placement box of "Verstärker", to be counted
        " (6, 'Kiste 1', 12, 7, 1, 1, 'Lager A')",
        "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung, Beschreibung, Library, AendDatum) VALUES"
        " (1, 1, 'BC547', 'NPN-Kleinsignaltransistor 45 V 100 mA', 'Device', '2026-01-10 10:00:00'),"
        " (2, 2, 'R 10k', 'Widerstand 10 kOhm', 'Device', '2026-01-10 10:00:00'),"
        " (3, 6, 'Netzteil', 'Netzteil 12 V 1 A', 'Device', '2026-01-10 10:00:00')",
        "INSERT INTO bauteilverwandt (ID, Bezeichnung) VALUES (1, 'BC547x')",
        "INSERT INTO bauteilvariante (ID, Bauteil_ID, Gehause_ID, Adr_ID, BauteilVerwandt_ID, Bezeichnung, Status, ArtikelNr,"
        " SMD, Einheit, EPreis, Art, BWare, RoHS, Library, LibraryRef, AendDatum) VALUES"
        " (1, 1, 1, 1, 1, 'BC547B', 0, 'BC 547B', 0, 'Stk', 0.1, 0, 0, 1, 'Transistor_BJT', 'BC547', '2026-01-10 10:00:00'),"
        " (2, 1, 1, 1, 1, 'BC547C', 0, 'BC 547C', 0, 'Stk', 0.12, 0, 0, 1, 'Transistor_BJT', 'BC547', '2026-01-10 10:00:00'),"
        " (3, 2, 5, 2, NULL, 'R 10k 0805', 0, '10K0805', 1, 'Stk', 0.02, 0, 0, 1, 'Device', 'R', '2026-01-10 10:00:00'),"
        " (4, 3, NULL, NULL, NULL, 'NT-1', 0, NULL, 0, 'Stk', 0, 0, 0, 1, NULL, NULL, '2026-01-10 10:00:00'),"
        " (5, 1, 1, 1, NULL, 'BC547A', 0, 'BC 547A', 0, 'Stk', 0.09, 0, 0, 1, 'Transistor_BJT', 'BC547', '2026-01-10 10:00:00')",
        "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeMin, Status, Einzel, Lagernr,"
        " LagerPosX, LagerPosY, AendDatum) VALUES"
        " (1, 1, 1, 1, 10, 2, 0, 0, 'A3', 2, 5, '2026-01-10 10:00:00'),"
        " (2, 1, 1, 2, 1, 0, 0, 0, NULL, 2, 0, '2026-01-10 10:00:00'),"
        " (3, 1, 2, 3, 4, 0, 0, 0, NULL, 1, 1, '2026-01-10 10:00:00'),"
        " (4, 2, 3, 1, 100, 10, 0, 0, 'B1', 1, 1, '2026-01-10 10:00:00'),"
        " (5, 3, 4, 4, 0, 0, 0, 0, NULL, NULL, NULL, '2026-01-10 10:00:00'),"
        // BC547A in two compartments of "Kiste 1"
        " (6, 1, 5, 6, 10, 5, 0, 0, 'A3', 1, 1, '2026-01-10 10:00:00'),"
        " (7, 1, 5, 6, 4, 3, 0, 0, 'B1', 2, 1, '2026-01-10 10:00:00')",
        "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID, BauteilVariante_ID, BestellNr, EPreisM, MengeEP, EPreis, EPMenge,"
        " VPEMenge, AendDatum) VALUES (1, 1, 1, 1, 'BC 547B', 10, 1, 10, 3, 4, '2026-01-10 10:00:00'),"
        " (2, 1, 2, 2, '155012-62', 0.15, 1, 0.15, 1, 1, '2026-01-10 10:00:00')",
        "INSERT INTO projekt (ID, Typ, Bezeichnung, MengeOffen, MengeFertig, Status, Bauteil_ID, BauteilVariante_ID,"
        " Kiste_ID) VALUES (1, 0, 'Netzteil', 3, 0, 0, 3, 4, 5), (2, 0, 'Verstärker', 1, 0, 0, NULL, NULL, NULL)",
        // the project tree: sub-projects, a device with its child, a version row, an orphan
        "UPDATE projekt SET Bauteil_ID=1, BauteilVariante_ID=1, BKiste_ID=6 WHERE ID=2",
        "INSERT INTO projekt (ID, ID_ID, Typ, Bezeichnung, Status) VALUES (3, 1, 0, 'Netzteil Platine', 0),"
        " (4, 3, 0, 'Netzteil Kühlkörper', 0), (5, 1, 0, 'Netzteil Trafo', 0), (6, NULL, 1, 'Messgerät', 0),"
        " (7, 6, 1, 'Messgerät Sonde', 0), (9, 99, 0, 'Waise', 0)",
        "INSERT INTO projektversion (ID, Projekt_ID, Bezeichnung, Version, Revision, Status) VALUES (1, 1, 'Rev A', '1', 'A', 2)",
        "INSERT INTO projekt (ID, ID_ID_Version, ProjektVersion_ID, Typ, Bezeichnung, Status) VALUES (8, 1, 1, 0, 'Netzteil', 0)",
        "INSERT INTO projekteinzel (ID, Projekt_ID, Bezeichnung) VALUES (1, 2, 'Verstärker 1')",
        // the positions of "Netzteil" in the assembly variants A, A|B and AB; version "Rev A"
        // stamped T2 and the heat sink, and keeps T1's state before its quantity changed
        "INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Symbol, Menge, Verwandt, Status,"
        " Variante, EPreis, GPreis, ID_ID_Version, ProjektVersion_ID) VALUES"
        " (1, 1, 1, 1, 'BC547B', 'T1', 2, 1, 0, 'A', 2.5, 5, NULL, NULL),"
        " (2, 2, 1, 2, 'BC547C', 'Q3', 1, 1, 0, NULL, NULL, NULL, NULL, NULL),"
        " (3, 1, 1, 2, 'BC547C', 'T2', 1, 1, 0, 'A|B', NULL, NULL, NULL, 1),"
        " (4, 1, 1, 1, 'BC547B', 'T3', 3, 1, 0, 'AB', 2.5, 7.5, NULL, NULL),"
        " (5, 1, NULL, NULL, 'Kühlkörper', NULL, 1, 0, 0, NULL, 1.2, 1.2, NULL, 1),"
        " (6, 1, NULL, NULL, 'Diode', 'D1', 1, 0, 6, NULL, 0.5, 0.5, NULL, NULL),"
        " (7, 1, 1, 1, 'BC547B', 'T1', 1, 1, 0, 'A', 2.5, 2.5, 1, 1),"
        // what "Verstärker" needs of BC547A: its stock less this demand is just its minimum
        " (8, 2, 1, 5, 'BC547A', 'Q4', 6, 0, 0, NULL, NULL, NULL, NULL, NULL)",
        "INSERT INTO bestellen (ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Auftrag, Menge, Status, Archiv, SDatum,"
        " Lief1_Adr_ID, Lief1_BauteilAdr_ID, Lief1_BestellNr) VALUES"
        " (1, 1, 1, 'BC547B', 'EK-2026-001', 50, 1, 0, '2026-01-12', 1, 1, 'BC 547B'),"
        " (2, 1, 2, 'BC547C', 'EK-2026-002', 20, 0, 0, '2026-01-14', 2, 2, '155012-62')",
        "INSERT INTO bestellen (ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Auftrag, Menge, Status, Archiv, SDatum,"
        " UseLief12, Lief1_Adr_ID, Lief1_MengeVPE, Lief1_EPreis, Lief1_GPreis) VALUES"
        " (3, 2, 3, 'R 10k 0805', '2024/05/EK000123', 600, 0, 0, '2024-05-02', 1, 1, 600, 0.02, 12.00),"
        " (4, 1, 1, 'BC547B', '2024/05/EK000123', 10, 1, 0, '2024-05-03', 0, NULL, NULL, NULL, NULL),"
        " (5, 1, 2, 'BC547C', '2024/06/EK000200', 5, 2, 0, '2024-06-10', 0, NULL, NULL, NULL, NULL),"
        " (6, 2, 3, 'R 10k 0805 Rest', 'EK-2026-003', 100, 5, 0, '2026-01-20', 0, NULL, NULL, NULL, NULL),"
        " (7, NULL, NULL, 'Lötzinn', NULL, 1, 0, 0, '2026-01-21', 0, NULL, NULL, NULL, NULL),"
        " (8, 1, 1, 'BC547B alt', '2023/11/EK000099', 20, 3, 1, '2023-11-05', 0, NULL, NULL, NULL, NULL)",
        // two order lines of "Netzteil", one archived
        "INSERT INTO bestellen (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Auftrag, Menge, Status, Archiv,"
        " SDatum) VALUES (9, 1, 1, 1, 'BC547B Netzteil', 'EK-2026-004', 6, 0, 0, '2026-01-22'),"
        " (10, 1, 1, 2, 'BC547C Netzteil', '2025/02/EK000150', 2, 3, 1, '2025-02-03')",
        "INSERT INTO bauteilbewegung (ID, Bauteil_ID, BauteilVariante_ID, BauteilKiste_ID, Bestellen_ID, Projekt_ID,"
        " UserName, ComputerName, Grund, PMMenge, Menge, Datum, AendDatum) VALUES"
        " (1, 1, 1, 1, 1, NULL, 'demo', 'werkbank', 'Wareneingang', 12, 12, '2026-01-15 09:00:00', '2026-01-15 09:00:00'),"
        " (2, 1, 1, 1, NULL, 1, 'demo', 'werkbank', 'Netzteil', -2, 10, '2026-01-16 14:30:00', '2026-01-16 14:30:00'),"
        " (3, 1, 1, 2, NULL, NULL, 'demo', 'werkbank', 'Inventur', 1, 1, '2026-01-17 08:15:00', '2026-01-17 08:15:00'),"
        " (4, 1, 2, 3, NULL, NULL, 'demo', 'werkbank', 'gesperrt', 4, 4, '2026-01-18 11:45:00', '2026-01-18 11:45:00')",
        "INSERT INTO param (ParNr, ParName, ValInt) VALUES (32, 'BauteilMengeGrund', 0)",
        // the semiconductor types with BC547 among the NPN transistors, and its gain as technical data
        "INSERT INTO tree_typ (ID, ID_ID, Bezeichnung) VALUES (3, NULL, 'Halbleiter'), (4, 3, 'Transistoren'), (5, 4, 'NPN')",
        "UPDATE bauteil SET tree_typ_ID=5 WHERE ID=1",
        "UPDATE bauteilvariante SET TecData='{\"hFE\":\"420\"}' WHERE ID=1",
        "UPDATE bauteilvariante SET TecData='{\"hFE\":\"800\"}' WHERE ID=2",
        "INSERT INTO param (ParNr, ParName, ValMemo) VALUES (23, 'TecData', 'hFE')",
        // a service note and a knowledge entry for the search page
        "INSERT INTO historie (ID, Projekt_ID, Datum, Projekt, Bezeichnung, Beschreibung, Status, SNr) VALUES"
        " (1, 1, '2026-01-19 10:00:00', 'Netzteil', 'Service Tester', 'Netzteil geprüft', 0, 'NT-001')",
        // the service history of "Netzteil" (effort sum 3.75), of the device and of three single
        // devices: U1 of "Netzteil", finished, with a barcode and a line of its cost estimate, U2
        // without project, U3 of the device
        "INSERT INTO historie (ID, Projekt_ID, Datum, Bezeichnung, Status, FStatus, Aufwand, FDatum, FVersion) VALUES"
        " (101, 1, '2026-01-05', 'Lötstelle', NULL, 0, 1.5, NULL, NULL),"
        " (102, 1, '2026-02-05', 'Trafo brummt', 0, 1, 2.25, NULL, NULL),"
        " (103, 1, '2026-03-01', 'Neue Platine', 3, 4, NULL, '2026-03-01', 'V2'),"
        " (104, 6, '2026-01-10', 'Kalibrierung', 1, 3, NULL, NULL, NULL),"
        " (105, 6, '2026-02-10', 'Sonde getauscht', 3, 0, 0.75, NULL, NULL)",
        "INSERT INTO projekteinzel (ID, Projekt_ID, Bezeichnung, Status, SNr, Barcode, Bauteil_ID, BauteilVariante_ID,"
        " Kosten_ID, KostenPos_ID, Menge) VALUES (11, 1, 'U1', 5, '1', 'B1', 1, 1, 1, 1, 1),"
        " (12, NULL, 'U2', 0, '2', NULL, NULL, NULL, NULL, NULL, 1), (13, 6, 'U3', 6, '3', NULL, 1, NULL, NULL, NULL, 1)",
        "INSERT INTO historie (ID, Projekteinzel_ID, Datum, Bezeichnung, Status, FStatus, Aufwand) VALUES"
        " (111, 11, '2026-01-02', 'U1 Reparatur', 0, 0, 0.5), (112, 11, '2026-01-03', 'U1 Prüfung', 3, 0, NULL),"
        " (113, 13, '2026-01-04', 'U3 Reparatur', 0, 0, NULL)",
        "INSERT INTO wissen (ID, Bezeichnung, Beschreibung, Thema) VALUES"
        " (1, 'BC547 Pinbelegung', 'TO-92 von vorn: C B E', 'Transistoren')",
        // the cost estimates of "Netzteil": an offer with two lines and a discount, an older one
        // delivered; the device "Messgerät": an offer with one line
        "INSERT INTO kosten (ID, Projekt_ID, Bezeichnung, Status, Rabatt, GPreis, DAngebot, DGueltig) VALUES"
        " (1, 1, 'KV Netzteil', 0, 10, 31.5, '2026-01-12', '2026-02-12'), (2, 1, 'KV alt', 3, NULL, 0, '2025-06-01', NULL),"
        " (3, 6, 'KV Messgerät', 0, NULL, 12, '2026-02-01', NULL)",
        "INSERT INTO kostenpos (ID, Projekt_ID, Kosten_ID, Nr, Bezeichnung, Status, Menge, VPreis, VPSum, Art) VALUES"
        " (1, 1, 1, 1, 'Platine bestückt', 0, 1, 15, 15, 0), (2, 1, 1, 2, 'Montage', 1, 2, 10, 20, 1),"
        " (3, 6, 3, 1, 'Kalibrierung', 0, 1, 12, 12, 1)",
    };
    TransactionGuard tx(c);
    for (const char* sql : rows) c.ExecSQL(QString::fromUtf8(sql));
    tx.Commit();
}

// Writes dir/vorak-demo.sq3 (new each time) and dir/vorak-demo.ini pointing at it.
// Returns the configuration file's path, or an empty text with the cause in error.
inline QString WriteDemo(const QString& dir, QString* error) {
    QDir().mkpath(dir);
    const QString db = QDir(dir).absoluteFilePath(QStringLiteral("vorak-demo.sq3"));
    const QString ini = QDir(dir).absoluteFilePath(QStringLiteral("vorak-demo.ini"));
    QFile::remove(db);
    {
        TZConnection c(QStringLiteral("bench_demo"));
        c.SetProtocol(QStringLiteral("sqlite-3"));
        c.SetDatabase(db);
        c.Connect();
        CreateTables(c, 0);
        c.Connect();
        TZQuery q;
        q.SetConnection(&c);
        CreateAllIndex(q, 0);
        FillDemoDb(c);
        c.Disconnect();
    }
    TIniFile f;
    f.WriteString(QStringLiteral("DB"), QStringLiteral("Protocol"), QStringLiteral("sqlite-3"));
    f.WriteString(QStringLiteral("DB"), QStringLiteral("Database"), db);
    if (!SaveIniFile(ini, f, error)) return {};
    return ini;
}

}  // namespace vorak::bench
