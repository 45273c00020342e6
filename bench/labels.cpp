// The label sheet of one box with 100 compartments, one stock row each: 39,5 x 17,5 mm
// labels with a 2D code and every field, A4 at 300 dpi. The whole run (query, lines,
// fitting, encoding, drawing, PNG files) on the image device, and the same run on the
// recording device, which draws nothing, to tell drawing and PNG encoding from the rest.
// Information labels: see BM_InfoLabel_VersusMeasuring.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMap>
#include <QTemporaryDir>
#include <chrono>

#include "database/connection.h"
#include "labels/infolabel.h"
#include "labels/labeldevice.h"
#include "labels/labelsheetrun.h"

namespace {

using namespace vorak;

// Times two kinds of label output. The sheet benchmarks share a small SQLite database, made once
// on first use, and send the same run to two devices, one writing images and one only recording.
// The information label benchmark needs no database: it expands, lays out and draws labels from
// rows in memory, then measures and draws the resulting text lines again by hand as a yardstick.
// In that benchmark the first phase keeps its labels, because the second one works on them.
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
        // One transaction for all 300 inserts; without it SQLite would commit each one separately.
        conn.StartTransaction();
        for (int i = 1; i <= 100; ++i) {
            conn.ExecSQL(QStringLiteral("INSERT INTO bauteil (ID, Bezeichnung) VALUES (:ID, :B)"),
                         {{"ID", i}, {"B", QStringLiteral("Widerstand %1k").arg(i)}});
            // One :ID value fills both key columns, so variant i belongs to part i. The package
            // alternates: odd i gives 2, even i gives 1.
            conn.ExecSQL(QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID, Gehause_ID, Bezeichnung, ArtikelNr, Barcode) "
                                        "VALUES (:ID, :ID, :G, :B, :A, :C)"),
                         {{"ID", i}, {"G", 1 + i % 2}, {"B", QStringLiteral("Widerstand %1k 1%").arg(i)},
                          {"A", QStringLiteral("RC0805-%1K").arg(i)}, {"C", QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))}});
            // Spreads the rows over a 10 x 10 grid counted from 1, with no place used twice: i =
            // 37 gives X = 36 % 10 + 1 = 7 and Y = 36 / 10 + 1 = 4.
            conn.ExecSQL(QStringLiteral("INSERT INTO bauteilkiste (ID, Kiste_ID, Bauteil_ID, BauteilVariante_ID, LagerNr, LagerPosX, "
                                        "LagerPosY) VALUES (:ID, 1, :ID, :ID, :N, :X, :Y)"),
                         {{"ID", i}, {"N", QString::number(i)}, {"X", (i - 1) % 10 + 1}, {"Y", (i - 1) / 10 + 1}});
        }
        conn.Commit();
    }

    LabelSheetSettings settings() const {
        LabelSheetSettings s;
        // The format is applied first and the single settings after it, so that it can't overwrite
        // them.
        ApplyLabelFormat(s, 1);
        s.fontName = QStringLiteral("DejaVu Sans");
        s.codeKind = 5;
        // Switches on fields 0 to 8 and sets the others to off explicitly.
        for (int i = 0; i < kLabelFieldCount; ++i) s.fields[std::size_t(i)] = i <= 8;
        s.kisteId = 1;
        s.kisteName = QStringLiteral("Sortierkasten 1");
        return s;
    }

    LabelSheetResult run(LabelDevice& device) {
        // Measures on the device that is drawn to, so text widths fit its resolution. It must
        // outlive the run, which is why it is declared before it.
        FontTextMeasurer measurer(device.paintDevice());
        LabelSheetRun r(settings(), device, measurer, {});
        r.conn = &conn;
        r.moduleMm = 0;
        // Says yes at once in place of a dialog, so the run goes through without a user.
        r.printDialog = [](LabelDevice&) { return true; };
        return r.Run();
    }
};

// Built on first use, so a filter that picks only the information labels creates no database.
Fixture& fixture() {
    static Fixture f;
    return f;
}

const LabelPaper kA4{QStringLiteral("A4"), QSizeF(210, 297), 300, 300, {}};

void BM_LabelSheet_Image(benchmark::State& state) {
    Fixture& f = fixture();
    int labels = 0, pages = 0;
    for (auto _ : state) {
        // Made anew in each iteration under the same file name, so the files don't pile up over
        // the iterations.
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
        // A4 in dots at 300 dpi, the same sheet as kA4: 210 / 25.4 x 300 = 2480 and 297 / 25.4 x
        // 300 = 3508, rounded. Both devices then have the same area to fill.
        const QRect a4(0, 0, 2480, 3508);
        device.setPaper(a4, a4);
        labels = f.run(device).labels;
    }
    state.counters["labels"] = labels;
}
BENCHMARK(BM_LabelSheet_Recording)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1,000 information labels of a variant template: expansion, layout and drawing on the
// recording device, against measuring and drawing the same text lines with the text measurer
// alone (the least any layout has to do). The ratio of the two is the "ratio" counter.
void BM_InfoLabel_VersusMeasuring(benchmark::State& state) {
    const QString tpl = QStringLiteral("$~B18$$BEZEICHNUNG$\n$ARTIKELNR$ $~L$$GEHAUSE$\n$B$\n$TECDATA.Ic$ / $TECDATA.Uce$\n$A$ $Ddd.mm.yyyy$");
    std::vector<QMap<QString, QString>> rows;
    for (int i = 1; i <= 1000; ++i)
        rows.push_back({{QStringLiteral("Bezeichnung"), QStringLiteral("BC%1B").arg(500 + i)},
                        {QStringLiteral("ArtikelNr"), QStringLiteral("ART-%1").arg(i)},
                        {QStringLiteral("Gehause"), QStringLiteral("TO-92")},
                        {QStringLiteral("Barcode"), QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'))},
                        {QStringLiteral("TecData"), QStringLiteral("{\"Ic\":\"100mA\",\"Uce\":\"45V\"}")}});
    // The lookup holds a reference to the row, not a copy, so the row must live as long as the
    // returned sources. Here it does: the sources are a temporary within one call and the rows
    // outlast the loop.
    const auto sources = [](const QMap<QString, QString>& row) {
        InfoLabelSources src;
        src.row = [&row](const QString& name) -> std::optional<QString> {
            // Ignores case, since the template writes BEZEICHNUNG where the key is Bezeichnung. An
            // unknown name gives no value, which differs from an empty one.
            for (auto it = row.begin(); it != row.end(); ++it)
                if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
            return std::nullopt;
        };
        // A fixed time, so that the date on the label, and with it the work, is the same in every
        // run.
        src.now = QDateTime(QDate(2026, 12, 14), QTime(9, 30));
        return src;
    };
    // 62 mm in dots at 300 dpi: 732.28, cut to 732.
    const int width = int(62 * 300 / 25.4);
    double full = 0, measuring = 0;
    for (auto _ : state) {
        RecordingLabelDevice device(300, 300);
        // The second rectangle lies 10 dots inside the first on the left and right, which leaves
        // exactly width dots for the label.
        device.setPaper(QRect(0, 0, width + 20, 3000), QRect(10, 0, width, 3000));
        FontTextMeasurer m(device.paintDevice());
        std::vector<InfoLabel> labels;
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto& row : rows) {
            InfoLabel l = ExpandInfoLabel(tpl, sources(row));
            const InfoLabelLayout lay = LayoutInfoLabel(l, m, 300, 300, width, nullptr);
            device.begin();
            DrawInfoLabel(device.painter(), l, lay, width, 300, 1, nullptr);
            device.end();
            // Drops the recorded operations after each label, so that the list doesn't grow over
            // 1,000 labels and distort the time.
            device.ops.clear();
            // Moved only now, as the layout and the drawing above still use l.
            labels.push_back(std::move(l));
        }
        const auto t1 = std::chrono::steady_clock::now();
        double sum = 0;
        for (const InfoLabel& l : labels) {
            device.begin();
            double top = 0;
            for (const InfoLine& line : l.lines) {
                // Lines of another kind have no text to measure and are left out of the yardstick,
                // though the full side does draw them.
                if (line.kind != InfoLine::Text) continue;
                QFont f(QStringLiteral("DejaVu Sans"), line.size);
                f.setBold(line.bold);
                sum += m.textWidth(f, line.text);
                // Added before drawing, because drawText takes the baseline: at 0 the first line
                // would lie above the top edge.
                top += m.lineHeight(f);
                device.painter().setFont(f);
                device.painter().drawText(QPointF(0, top), line.text);
            }
            device.end();
            device.ops.clear();
        }
        const auto t2 = std::chrono::steady_clock::now();
        // Keeps the compiler from dropping the width measurements, whose sum is not used
        // otherwise.
        benchmark::DoNotOptimize(sum);
        // Both sides are summed over all iterations, so the ratio compares totals and a single
        // slow iteration weighs less.
        full += std::chrono::duration<double>(t1 - t0).count();
        measuring += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["labels"] = double(rows.size());
    state.counters["ratio"] = measuring > 0 ? full / measuring : 0;
}
BENCHMARK(BM_InfoLabel_VersusMeasuring)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts and text drawing need the application object, so it exists before any benchmark runs.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
