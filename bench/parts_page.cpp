// The parts page on a large SQLite file (see parts_page_db.h for the data).
//
//   BM_PartsPage_Open          opening the parts page as the window does it: qBauteil over
//                              all parts (the first part shown with its variants, stock
//                              rows, offers and stock side grid), the field set-up, the
//                              layout restore from a table file, the column widths and the
//                              first paint of grdBauteil. raw_ratio: its time over the time
//                              of a plain forward-only QSqlQuery fetch of the same SELECT
//                              (every value of every row read once).
//   BM_PartsPage_OpenPart      moving to a random part: qBVari with its sums, qBKiste,
//                              qBAdr, the side grid qLagerBVar and the part's movements
//                              (newest first). Argument 0: parts with 2-3 variants,
//                              1: parts with 20 variants.
//   BM_PartsPage_OpenPart_NewDatabase   the same on a file whose schema is exactly what the
//                              program makes when it creates a new database (no upgrade).
//   BM_OpenPart                moving to a random part and opening qBVari (sums), qBKiste
//                              and qBAdr, on the file with 2,000,000 movements.
//   BM_PartsPage_ShowPart      moving to a random part through the page logic (TPartsPage)
//                              with the movements sub-page shown: variants with sums, stock
//                              rows, offers, pictures, article link, variant combo, side
//                              grid and the movements. Argument 0: small parts, 1: large.
//
// Every case reports the statements it runs (counted through the connection's statement
// listener) per iteration, and the spread between the lowest and highest count.
//
//   VORAK_BENCH_SQL=1 prints every statement with the time since the one before.
//   bench_parts_page --demo DIR   writes DIR/vorak-demo.sq3 and DIR/vorak-demo.ini
//                                 (start the program with the .ini as its argument).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "parts/badr_handlers.h"
#include "parts/bauteil.h"
#include "parts/bauteil_data.h"
#include "parts/bkiste_handlers.h"
#include "orders/articlelink.h"
#include "parts/partspage.h"
#include "parts/partsrecords.h"
#include "parts/sidegrid.h"
#include "parts_page_db.h"
#include "ui/components.h"
#include "ui/components_dataset.h"
#include "ui/datasource.h"
#include "ui/forms/dbgrid.h"
#include "ui/gridlayout.h"

using namespace vorak;
using vorak::bench::PartsDbSizes;

namespace {

// What the parts page does around the two datasets of PartsData: the stock rows and offers
// of the current variant, the variant list of the orders/movements combos, the side grid.
class PageHost : public PartsPageHost {
public:
    PageHost(TZConnection& conn, bool sideGrid)
        : conn_(conn), sideGrid_(sideGrid), lagerBVar(vorak::SideGrid::BVar, QStringLiteral("qLagerBVar"), &conn) {
        for (TZQuery* q : {&kiste, &adr}) q->SetConnection(&conn);
        kiste.SetName(QStringLiteral("qBKiste"));
        adr.SetName(QStringLiteral("qBAdr"));
        for (const QString& l : qBKisteSQL()) kiste.SQL().Add(l);
        for (const QString& l : qBAdrSQL()) adr.SQL().Add(l);
    }
    void Attach(PartsData* d) {
        data = d;
        lagerBVar.Master = [d] {
            const bool has = d->qBVari.Active() && !d->qBVari.IsEmpty();
            return SideGridMaster{has ? d->qBVari.FieldByName(QStringLiteral("ID"))->AsLargeInt() : 0, false};
        };
    }
    TDataSet* qBKiste() override { return &kiste; }
    TDataSet* qBAdr() override { return &adr; }
    void FillslLagerCase() override {
        if (sideGrid_ && data) lagerCase = ReadLagerCase(conn_, data->PartID());
    }
    void qLagerBVarSetVID(qint64 variantId, bool withRelated) override {
        if (sideGrid_) lagerBVar.SetVID(variantId, withRelated);
    }

    TZConnection& conn_;
    bool sideGrid_;
    PartsData* data = nullptr;
    TZQuery kiste, adr;
    TSideGrid lagerBVar;
    TLagerCaseList lagerCase;
};

// One opened parts page on a generated file.
struct Page {
    Page(const PartsDbSizes& sizes, bool sideGrid) : host(conn, sideGrid) {
        const QString file = vorak::bench::EnsurePartsDb(QCoreApplication::applicationDirPath(), sizes);
        conn.SetProtocol(QStringLiteral("sqlite-3"));
        conn.SetDatabase(file);
        conn.Connect();
        data = std::make_unique<PartsData>(&conn, &host);
        host.Attach(data.get());
        trace = qEnvironmentVariableIsSet("VORAK_BENCH_SQL");
        clock.start();
        listener = conn.AddStatementListener([this](const QString& sql, StatementKind k) {
            if (k == StatementKind::Statement) ++statements;
            // VORAK_BENCH_SQL: each statement with the time since the one before
            if (trace)
                std::fprintf(stderr, "%8.2f ms | %s\n", clock.nsecsElapsed() / 1e6,
                             qPrintable(QString(sql).replace(QLatin1Char('\n'), QLatin1Char(' ')).left(160)));
            clock.restart();
        });
    }
    ~Page() {
        conn.RemoveStatementListener(listener);
        data.reset();
    }
    TZConnection conn;
    PageHost host;
    std::unique_ptr<PartsData> data;
    TZReadOnlyQuery movements;
    int listener = 0;
    long statements = 0;
    bool trace = false;
    QElapsedTimer clock;
};

PartsDbSizes PageSizes(bool fullIndex) {
    PartsDbSizes s;
    s.fullIndexPass = fullIndex;
    return s;
}

PartsDbSizes OpenPartSizes() {
    PartsDbSizes s;
    s.movements = 2000000;
    return s;
}

// The opened pages, closed before the application object goes.
std::map<QString, std::unique_ptr<Page>> pages;

Page& PageFor(const QString& key, const PartsDbSizes& sizes, bool sideGrid) {
    auto& p = pages[key];
    if (!p) {
        p = std::make_unique<Page>(sizes, sideGrid);
        p->data->qBauteil.Open();
    }
    return *p;
}

// Counts per iteration, reported as counters.
struct StatementCounts {
    long total = 0, low = LONG_MAX, high = 0, iterations = 0;
    void Add(long n) {
        total += n;
        low = std::min(low, n);
        high = std::max(high, n);
        ++iterations;
    }
    void Report(benchmark::State& state) const {
        if (!iterations) return;
        state.counters["statements"] = double(total) / double(iterations);
        state.counters["statements_spread"] = double(high - low);
    }
};

qint64 RandomPart(const PartsDbSizes& s, bool large) {
    auto* r = QRandomGenerator::global();
    return large ? 1 + r->bounded(vorak::bench::kLargeParts)
                 : vorak::bench::kLargeParts + 1 + r->bounded(s.parts - vorak::bench::kLargeParts);
}

void OpenMovements(Page& p) {
    p.movements.Close();
    p.movements.SetConnection(&p.conn);
    p.movements.SQL().SetText(BBewegungSQL(p.data->PartID(), 0).text());
    p.movements.Open();
}

void MoveToPart(benchmark::State& state, Page& p, const PartsDbSizes& sizes, bool withMovements) {
    const bool large = state.range(0) == 1;
    StatementCounts counts;
    for (auto _ : state) {
        const qint64 id = RandomPart(sizes, large);
        const long before = p.statements;
        if (!p.data->qBauteil.Locate(QStringLiteral("ID"), qlonglong(id))) {
            state.SkipWithError("part not found");
            break;
        }
        if (withMovements) OpenMovements(p);
        counts.Add(p.statements - before);
        benchmark::DoNotOptimize(p.data->qBVari.RecordCount());
    }
    counts.Report(state);
    state.counters["variants"] = p.data->qBVari.RecordCount();
    state.counters["stock_rows"] = p.host.kiste.RecordCount();
}

// grdBauteil over qBauteil in a window named like the main window, with a table file that
// holds a saved layout of every field (the widths and order a user left).
struct PageGrid {
    explicit PageGrid(TDataSet& q) : form(nullptr), query(q) {
        RegisterDatasetComponents();
        form.setObjectName(QStringLiteral("frmMain"));
        form.resize(1200, 800);
        RegisterComponent(&form, &q);
        source.SetDataSet(&q);
        grid = new TDBGrid(&form);
        grid->setObjectName(QStringLiteral("grdBauteil"));
        grid->SetRowHighlight(true);
        grid->SetDisableInsert(true);
        grid->SetDataSource(&source);
        grid->resize(1200, 800);
        form.show();
        QApplication::processEvents();
        // the saved layout: the description first and wider, the rest in the window's order
        tableFile = dir.filePath(QStringLiteral("vorak.tab"));
        if (TField* f = q.FindField(QStringLiteral("Beschreibung"))) {
            f->SetIndex(0);
            f->SetDisplayWidth(60);
        }
        SaveGridLayout(&form, tableFile, false, DesignPPI);
    }
    ~PageGrid() { source.SetDataSet(nullptr); }

    // The steps of the window's opening of the parts page, then its first paint.
    void Open() {
        auto* q = static_cast<TZQuery*>(&query);
        if (q->Active()) q->Close();
        q->SQL().SetText(QStringLiteral("SELECT * FROM bauteil ORDER BY Bezeichnung"));
        q->Open();
        ApplyBauteilFieldProperties(*q);
        LoadGridLayoutOf(&form, q, tableFile, false, DesignPPI);
        grid->ApplyColumnWidths();
        QImage image(grid->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        grid->render(&p);
    }

    QTemporaryDir dir;
    QString tableFile;
    QWidget form;
    TDataSet& query;
    TDataSource source;
    TDBGrid* grid = nullptr;
};

// The same SELECT as qBauteil ran, fetched by a plain forward-only QSqlQuery; returns the
// time in ns.
qint64 RawFetch(TZConnection& conn, const QString& sql) {
    QElapsedTimer t;
    t.start();
    QSqlQuery r(conn.Handle());
    r.setForwardOnly(true);
    if (!r.exec(sql)) return 0;
    const int n = r.record().count();
    long rows = 0;
    while (r.next()) {
        for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(r.value(i));
        ++rows;
    }
    benchmark::DoNotOptimize(rows);
    return t.nsecsElapsed();
}

// VmRSS of /proc/self/status in MB; 0 where there is none.
double ResidentMegabytes() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void BM_PartsPage_Open(benchmark::State& state) {
    const PartsDbSizes sizes = PageSizes(true);
    Page& p = PageFor(QStringLiteral("page"), sizes, true);
    static std::unique_ptr<PageGrid> grid;
    if (!grid) grid = std::make_unique<PageGrid>(p.data->qBauteil);
    StatementCounts counts;
    qint64 openNs = 0, rawNs = 0;
    for (auto _ : state) {
        const long before = p.statements;
        QElapsedTimer t;
        t.start();
        grid->Open();
        openNs += t.nsecsElapsed();
        counts.Add(p.statements - before);
        state.PauseTiming();
        rawNs += RawFetch(p.conn, p.data->qBauteil.SQL().Text());
        state.ResumeTiming();
    }
    counts.Report(state);
    // the memory of the process with the page open and painted (the list not read to its end)
    state.counters["rss_mb"] = ResidentMegabytes();
    state.counters["parts"] = p.data->qBauteil.RecordCount();
    state.counters["rss_read_mb"] = ResidentMegabytes();  // with every part read
    state.counters["first_part_variants"] = p.data->qBVari.RecordCount();
    state.counters["raw_ms"] = double(rawNs) / 1e6 / double(state.iterations());
    state.counters["raw_ratio"] = rawNs > 0 ? double(openNs) / double(rawNs) : 0.0;
    grid.reset();
}
BENCHMARK(BM_PartsPage_Open)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PartsPage_OpenPart(benchmark::State& state) {
    const PartsDbSizes sizes = PageSizes(true);
    MoveToPart(state, PageFor(QStringLiteral("page"), sizes, true), sizes, true);
}
BENCHMARK(BM_PartsPage_OpenPart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PartsPage_OpenPart_NewDatabase(benchmark::State& state) {
    const PartsDbSizes sizes = PageSizes(false);
    MoveToPart(state, PageFor(QStringLiteral("page_new"), sizes, true), sizes, true);
}
BENCHMARK(BM_PartsPage_OpenPart_NewDatabase)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OpenPart(benchmark::State& state) {
    const PartsDbSizes sizes = OpenPartSizes();
    MoveToPart(state, PageFor(QStringLiteral("openpart"), sizes, false), sizes, false);
}
BENCHMARK(BM_OpenPart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The page's controls as the movements sub-page shows them, without widgets.
class ShownControls : public PartsPageControls {
public:
    QString ShownSubTab() const override { return QStringLiteral("tabBBeweg"); }
    void SetItems(const QString& c, const TLagerCaseList& i) override { items[c] = i; }
    TLagerCaseList Items(const QString& c) const override {
        auto it = items.find(c);
        return it == items.end() ? TLagerCaseList{} : it->second;
    }
    int ItemIndex(const QString& c) const override {
        auto it = index.find(c);
        return it == index.end() ? -1 : it->second;
    }
    void SetItemIndex(const QString& c, int i) override { index[c] = i; }
    std::map<QString, TLagerCaseList> items;
    std::map<QString, int> index;
};

// The page logic on its own connection to the generated file.
struct LogicPage {
    explicit LogicPage(const PartsDbSizes& sizes) {
        const QString file = vorak::bench::EnsurePartsDb(QCoreApplication::applicationDirPath(), sizes);
        conn.SetProtocol(QStringLiteral("sqlite-3"));
        conn.SetDatabase(file);
        conn.Connect();
        page = std::make_unique<TPartsPage>(&conn, &controls);
        page->UrlBestnr = GetUrlBestnr;
        trace = qEnvironmentVariableIsSet("VORAK_BENCH_SQL");
        listener = conn.AddStatementListener([this](const QString& sql, StatementKind k) {
            if (k == StatementKind::Statement) ++statements;
            if (trace)
                std::fprintf(stderr, "| %s\n", qPrintable(QString(sql).replace(QLatin1Char('\n'), QLatin1Char(' ')).left(160)));
        });
        page->qBauteil.Open();
    }
    ~LogicPage() {
        conn.RemoveStatementListener(listener);
        page.reset();
    pages.clear();
    }
    TZConnection conn;
    ShownControls controls;
    std::unique_ptr<TPartsPage> page;
    int listener = 0;
    long statements = 0;
    bool trace = false;
};

// Closed before the application object goes.
std::unique_ptr<LogicPage> page;

void BM_PartsPage_ShowPart(benchmark::State& state) {
    const PartsDbSizes sizes = PageSizes(true);
    if (!page) page = std::make_unique<LogicPage>(sizes);
    LogicPage& p = *page;
    const bool large = state.range(0) == 1;
    StatementCounts counts;
    for (auto _ : state) {
        const qint64 id = RandomPart(sizes, large);
        const long before = p.statements;
        if (!p.page->qBauteil.Locate(QStringLiteral("ID"), qlonglong(id))) {
            state.SkipWithError("part not found");
            break;
        }
        counts.Add(p.statements - before);
        benchmark::DoNotOptimize(p.page->qBBew.RecordCount());
    }
    counts.Report(state);
    state.counters["variants"] = p.page->qBVari.RecordCount();
    state.counters["stock_rows"] = p.page->qBKisteQ.RecordCount();
    state.counters["movements"] = p.page->qBBew.RecordCount();
    state.counters["side_grid_rows"] = p.page->qLagerBVar.Query.Active() ? p.page->qLagerBVar.Query.RecordCount() : 0;
}
BENCHMARK(BM_PartsPage_ShowPart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]) != QLatin1String("--demo")) continue;
        const QString dir = i + 1 < argc ? QString::fromLocal8Bit(argv[i + 1]) : QStringLiteral(".");
        QString error, ini;
        try {
            ini = vorak::bench::WriteDemo(dir, &error);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        if (ini.isEmpty()) {
            std::fprintf(stderr, "demo: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("%s\n", qPrintable(ini));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    page.reset();
    pages.clear();
    return 0;
}
