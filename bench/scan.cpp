// Scan decoding.
//
//   BM_ScanDecode_Message   a 12-element ISO/IEC 15434 message split into its elements and
//                           stored by identifier
//   BM_ScanDecode_TME       a TME QR code rewritten and split
//   BM_ScanDecode_LCSC      an LCSC QR code rewritten and split
//   BM_ScanDecode_1D        a plain code's display and search texts
//   BM_Scan1DLookup         the 1D look-up of a variant name on the generated parts file
//                           (parts_page_db.h); raw_ratio: its time over a plain forward-only
//                           QSqlQuery of the same statement with the same value.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>
#include <memory>

#include "database/connection.h"
#include "database/dialect.h"
#include "labels/scandecoder.h"
#include "labels/scanlookup.h"
#include "labels/scanvalues.h"
#include "parts_page_db.h"

namespace {

using namespace vorak;

// ASCII separators of the message format: GS stands between data elements, RS ends the header and
// the format envelope, EOT closes the message.
const QString GS(QChar(0x1D)), RS(QChar(0x1E)), EOT(QChar(4));

// The decoder is built once outside the loop, so a run times the decode plus the filling of a
// ScanValues. That object is new in each iteration; one kept across iterations would gather the
// elements of earlier ones.
void decodeInto(const QString& text, benchmark::State& state) {
    const ScanDecoder decoder;
    for (auto _ : state) {
        const ScanDecoded d = decoder.decode(text);
        ScanValues v;
        for (const QString& e : d.elements) v.Add(e, false);
        benchmark::DoNotOptimize(v);
    }
}

void BM_ScanDecode_Message(benchmark::State& state) {
    // The identifier stands directly before its value, so Q100 is Q with 100. I123, 1I42 and 2I7
    // share the letter and differ only in the digit before it.
    const QStringList elements = {"PBC547B Transistor", "1PART-4711", "BBC000123", "I123", "1BSB0042", "1I42", "2I7",
                                  "Q100", "SSN-2026-0001", "9D040326", "1VReichelt Elektronik", "4LDE"};
    // join sets GS only between elements, so the last one ends at RS instead.
    decodeInto(QChar(1) + QStringLiteral("[)>") + RS + "06" + GS + elements.join(GS) + RS + EOT + QChar(13), state);
}
BENCHMARK(BM_ScanDecode_Message)->Unit(benchmark::kMicrosecond);

void BM_ScanDecode_TME(benchmark::State& state) {
    // RoHS has no colon, so not every token here is a key with a value.
    decodeInto(QStringLiteral("QTY:100 PN:BC547B-DIO PO:4711/1 MFR:DIOTEC MPN:BC547B RoHS https://www.tme.eu/details/bc547b-dio"),
               state);
}
BENCHMARK(BM_ScanDecode_TME)->Unit(benchmark::kMicrosecond);

void BM_ScanDecode_LCSC(benchmark::State& state) {
    // The mc key has an empty value, so the split also meets a colon followed at once by a comma.
    decodeInto(QStringLiteral("{pbn:PICK2203180012,on:SO2203181234,pc:C8545,pm:BC547B,qty:100,mc:,cc:1,pdi:41299,hp:0}\r"), state);
}
BENCHMARK(BM_ScanDecode_LCSC)->Unit(benchmark::kMicrosecond);

void BM_ScanDecode_1D(benchmark::State& state) {
    const QString text = QChar(1) + QStringLiteral("4006381333931") + QChar(13);
    const ScanDecoder decoder;
    for (auto _ : state) {
        const ScanDecoded d = decoder.decode(text);
        benchmark::DoNotOptimize(d);
        // Both helpers take the raw text, not the decoded result, so one iteration is the sum of
        // three independent calls.
        benchmark::DoNotOptimize(Scan1DDisplay(text));
        benchmark::DoNotOptimize(Scan1DSearch(text));
    }
}
BENCHMARK(BM_ScanDecode_1D)->Unit(benchmark::kMicrosecond);

std::unique_ptr<TZConnection> conn;  // closed before the application ends
QString code;

void BM_Scan1DLookup(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count; the
    // file is opened and the name read only on the first call.
    if (!conn) {
        const QString file = bench::EnsurePartsDb(QCoreApplication::applicationDirPath(), bench::PartsDbSizes{});
        conn = std::make_unique<TZConnection>(QStringLiteral("bench_scan"));
        conn->SetProtocol(QStringLiteral("sqlite-3"));
        conn->SetDatabase(file);
        conn->Connect();
        QSqlQuery q(conn->Handle());
        q.exec(QStringLiteral("SELECT Bezeichnung FROM bauteilvariante WHERE ID = 150000"));
        if (q.next()) code = q.value(0).toString();
    }
    ScanLookup look(*conn);
    // ESCAPE applies to a single LIKE, so the clause is appended after each of the four.
    const QString esc = LikeEscapeClause(conn->TypeIndex());
    const QString sql = QStringLiteral("SELECT ID, Bauteil_ID, Bezeichnung, Barcode, ArtikelNr, ArtikelNr2 FROM bauteilvariante WHERE "
                                       "Bezeichnung LIKE :Such") + esc + QStringLiteral(" OR Barcode LIKE :Such") + esc +
                        QStringLiteral(" OR ArtikelNr LIKE :Such") + esc + QStringLiteral(" OR ArtikelNr2 LIKE :Such") + esc;
    qint64 lookupNs = 0, rawNs = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        benchmark::DoNotOptimize(look.Find1D(code));
        lookupNs += t.nsecsElapsed();
        // The raw run stays out of the reported time; the ratio comes from the two sums kept here,
        // which pausing does not touch.
        state.PauseTiming();
        t.start();
        // Building and preparing the query counts towards the raw time in every iteration.
        QSqlQuery q(conn->Handle());
        q.setForwardOnly(true);
        q.prepare(sql);
        q.bindValue(QStringLiteral(":Such"), EscapeLike(code));
        q.exec();
        while (q.next()) benchmark::DoNotOptimize(q.value(0));
        rawNs += t.nsecsElapsed();
        state.ResumeTiming();
    }
    // A look-up sum of 6 ms over a raw sum of 4 ms gives 1.5.
    state.counters["raw_ratio"] = rawNs > 0 ? double(lookupNs) / double(rawNs) : 0.0;
}
BENCHMARK(BM_Scan1DLookup)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // As a static object the connection would otherwise outlive app, which is local to main.
    conn.reset();
    return 0;
}
