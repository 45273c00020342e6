// The label sheet of one box with 100 compartments, one stock row each: 39,5 x 17,5 mm
// labels with a 2D code and every field, A4 at 300 dpi. The whole run (query, lines,
// fitting, encoding, drawing, PNG files) on the image device, and the same run on the
// recording device, which draws nothing, to tell drawing and PNG encoding from the rest.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "database/connection.h"
#include "labels/labeldevice.h"
#include "labels/labelsheetrun.h"

namespace {

using namespace vorak;

struct Fixture {
    QTemporaryDir dir;
    TZConnection conn{QStringLiteral("bench_labels")};

    Fixture() {
        conn.SetProtocol(QStringLiteral("sqlite-3"));
        conn.SetDatabase(dir.filePath(QStringLiteral("labels.sq3")));
        conn.Connect();
        for (const char* sql :
             {"CREATE TABLE kiste (ID INTEGER PRIMARY KEY, Bezeichnung VARCHAR(100), ParEtikett VARCHAR(150))",
              "CREATE TABLE bauteil (ID INTEGER PRIMARY KEY, Bezeichnung VARCHAR(100))",
              "CREATE TABLE gehause (ID INTEGER PRIMARY KEY, Bezeichnung VARCHAR(100))",
              "CREATE TABLE bauteilvariante (ID INTEGER PRIMARY KEY, Bauteil_ID INTEGER, Gehause_ID INTEGER, "
              "Bezeichnung VARCHAR(100), ArtikelNr VARCHAR(40), Barcode VARCHAR(40))",
              "CREATE TABLE bauteilkiste (ID INTEGER PRIMARY KEY, Kiste_ID INTEGER, Bauteil_ID INTEGER, "
              "BauteilVariante_ID INTEGER, LagerNr VARCHAR(20), LagerPosX INTEGER, LagerPosY INTEGER, LagerPosZ INTEGER, "
              "Barcode VARCHAR(40))",
              "CREATE TABLE param (ID INTEGER PRIMARY KEY, ParNr INTEGER, ParName VARCHAR(40), ValInt INTEGER, "
              "ValFloat DOUBLE PRECISION, ValText VARCHAR(250), AendDatum DATETIME)",
              "INSERT INTO kiste (ID, Bezeichnung) VALUES (1, 'Sortierkasten 1')",
              "INSERT INTO gehause (ID, Bezeichnung) VALUES (1, '0805'), (2, 'TO-92')"})
            conn.ExecSQL(QLatin1String(sql));
        conn.StartTransaction();
        for (int i = 1; i <= 100; ++i) {
            conn.ExecSQL(QStringLiteral("INSERT INTO bauteil (ID, Bezeichnung) VALUES (:ID, :B)"),
                         {{"ID", i}, {"B", QStringLiteral("Widerstand %1k").arg(i)}});
            conn.ExecSQL(QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID, Gehause_ID, Bezeichnung, ArtikelNr, Barcode) "
                                        "VALUES (:ID, :ID, :G, :B, :A, :C)"),
                         {{"ID", i}, {"G", 1 + i % 2}, {"B", QStringLiteral("Widerstand %1k 1%").arg(i)},
                          {"A", QStringLiteral("RC0805-%1K").arg(i)}, {"C", QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))}});
            conn.ExecSQL(QStringLiteral("INSERT INTO bauteilkiste (ID, Kiste_ID, Bauteil_ID, BauteilVariante_ID, LagerNr, LagerPosX, "
                                        "LagerPosY) VALUES (:ID, 1, :ID, :ID, :N, :X, :Y)"),
                         {{"ID", i}, {"N", QString::number(i)}, {"X", (i - 1) % 10 + 1}, {"Y", (i - 1) / 10 + 1}});
        }
        conn.Commit();
    }

    LabelSheetSettings settings() const {
        LabelSheetSettings s;
        ApplyLabelFormat(s, 1);
        s.fontName = QStringLiteral("DejaVu Sans");
        s.codeKind = 5;
        for (int i = 0; i < kLabelFieldCount; ++i) s.fields[std::size_t(i)] = i <= 8;
        s.kisteId = 1;
        s.kisteName = QStringLiteral("Sortierkasten 1");
        return s;
    }

    LabelSheetResult run(LabelDevice& device) {
        FontTextMeasurer measurer(device.paintDevice());
        LabelSheetRun r(settings(), device, measurer, {});
        r.conn = &conn;
        r.moduleMm = 0;
        r.printDialog = [](LabelDevice&) { return true; };
        return r.Run();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

const LabelPaper kA4{QStringLiteral("A4"), QSizeF(210, 297), 300, 300, {}};

void BM_LabelSheet_Image(benchmark::State& state) {
    Fixture& f = fixture();
    int labels = 0, pages = 0;
    for (auto _ : state) {
        ImageLabelDevice device(f.dir.filePath(QStringLiteral("sheet.png")), kA4);
        const LabelSheetResult r = f.run(device);
        labels = r.labels;
        pages = r.pages;
    }
    state.counters["labels"] = labels;
    state.counters["pages"] = pages;
}
BENCHMARK(BM_LabelSheet_Image)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LabelSheet_Recording(benchmark::State& state) {
    Fixture& f = fixture();
    int labels = 0;
    for (auto _ : state) {
        RecordingLabelDevice device(300, 300);
        const QRect a4(0, 0, 2480, 3508);
        device.setPaper(a4, a4);
        labels = f.run(device).labels;
    }
    state.counters["labels"] = labels;
}
BENCHMARK(BM_LabelSheet_Recording)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
