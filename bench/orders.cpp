// The current order line: reading its supplier offers (40 offers of the line's part and 200
// suppliers, as a move to another line does), pricing it over 40 candidates, and one repaint
// of a 40 x 15 viewport of the order grid with its cell colours. Goals: the move under 20 ms,
// the price tiers under 2 ms, the repaint under 8 ms (p95). The move with the orders page's
// own line change (side grid and combos from the window) is BM_OrderLineChange in
// orders_list.cpp. The p95 figures are the counters "p95_ms" (each iteration timed).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <vector>

#include "orders/bestellanzeige.h"
#include "ui/datasource.h"
#include "ui/forms/dbgrid.h"

#include "database/connection.h"
#include "percentile.h"
#include "database/dbtypes.h"
#include "database/dialect.h"
#include "database/queryfactory.h"
#include "database/tabledefs.h"
#include "orders/angebote.h"
#include "orders/preisstaffel.h"

using namespace vorak;

namespace {

constexpr int kOffers = 40;
constexpr int kSuppliers = 200;

struct OfferDb {
    OfferDb() : conn(QStringLiteral("bench_orders")) {
        conn.SetProtocol(QStringLiteral("sqlite-3"));
        conn.SetDatabase(dir.filePath(QStringLiteral("orders.sq3")));
        conn.Connect();
        std::unique_ptr<TZQuery> q(CreateQuery(&conn));
        // The neutral CREATE text is placed in the query, adapted to SQLite there, and run only if
        // ChgQueryCreateSQL returns true. A name added here must be known to FindTableDef, as its
        // result is dereferenced at once.
        for (const char* t : {"adr", "bauteiladr", "bauteilvariante", "gehause"}) {
            q->SQL().SetText(NeutralCreateSQL(*FindTableDef(QLatin1String(t))));
            if (ChgQueryCreateSQL(*q, QLatin1String(t), dbtSQLite)) ExecQuerySQL(*q);
        }
        conn.StartTransaction();
        // Every 17th supplier is blocked (17, 34, up to 187), 11 of the 200. The offers below use
        // suppliers 1 to 8, so none of them belongs to a blocked one.
        for (int i = 1; i <= kSuppliers; ++i)
            conn.ExecSQL(QStringLiteral("INSERT INTO adr (ID, Bezeichnung, Lieferant, Gesperrt, Rabatt) VALUES (%1, 'Lieferant %1', 1, %2, 2)")
                             .arg(i)
                             .arg(i % 17 == 0 ? 1 : 0));
        // Supplier and order number follow i % 8, quantity and price follow i % 5. As 8 and 5 have
        // no common factor, the 40 offers hit each pairing once. Offer 12 gets supplier 5, number
        // N4, quantity 4 and price 0.67.
        for (int i = 1; i <= kOffers; ++i)
            conn.ExecSQL(QStringLiteral("INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPMenge, "
                                        "EPreis, VPEMenge, DivMenge) VALUES (%1, 1, 7, %2, 'N%3', %4, %5, 10, 1)")
                             .arg(i)
                             .arg(i % 8 + 1)
                             .arg(i % 8)
                             .arg(1 << (i % 5))
                             .arg(2.0 / (1 + i % 5)));
        conn.Commit();
    }
    // The directory is declared before the connection so that it is destroyed after it, when the
    // database file is no longer in use.
    QTemporaryDir dir;
    TZConnection conn;
};

using bench::Percentile;

// The database is built on the first call, which the benchmark makes before its timed loop.
OfferDb& Db() {
    static OfferDb db;
    return db;
}

void BM_MoveToLineOffers(benchmark::State& state) {
    OfferDb& db = Db();
    TBestellAngebote table;
    TBestellAngebotLine line;
    // Part 1 with variant 7 is what all the offer rows carry, so the line meets the full 40. Offer
    // 12 is one of them, while supplier 150 exists in adr but has no offer.
    line.Bauteil_ID = 1;
    line.BauteilVariante_ID = 7;
    line.Lief1_BauteilAdr_ID = 12;
    line.Lief2_Adr_ID = 150;
    Percentile p;
    for (auto _ : state) {
        p.start();
        const TBestellAngebotItems items = FillBestellAngebote(db.conn, line, table, QStringLiteral("Gesperrt"));
        const TCaseItems cases = FillCaseItems(db.conn, 1);
        // Using both sizes keeps the compiler from dropping the two results as unused.
        benchmark::DoNotOptimize(items.texts.size() + cases.texts.size());
        p.stop();
    }
    state.counters["p95_ms"] = p.p95();
}
BENCHMARK(BM_MoveToLineOffers)->Unit(benchmark::kMillisecond);

void BM_CalcPreisstaffel40(benchmark::State& state) {
    // The table starts with one default entry, so offer i sits at index i.
    TBestellAngebote table{TBestellAngebot{}};
    for (int i = 1; i <= kOffers; ++i) {
        TBestellAngebot a;
        a.Art = 1;
        a.ID = i;
        a.Adr_ID = i % 8 + 1;
        a.Bz = QStringLiteral("Lieferant %1").arg(a.Adr_ID);
        a.BestellNr = QStringLiteral("N%1").arg(i % 8);
        // Quantity and price use the same formulas as the rows in OfferDb: 1, 2, 4, 8, 16 pieces
        // at 2.00, 1.00, 0.67, 0.50, 0.40. Change both places together to keep the two benchmarks
        // on the same offers.
        a.EPMenge = 1 << (i % 5);
        a.EPreis = 2.0 / (1 + i % 5);
        a.VPEMenge = 10;
        a.DivMenge = 1;
        table.push_back(a);
    }
    TPreisLine line;
    // 95 lies above the largest offer quantity, 16, so no offer is out of reach for its minimum.
    line.Menge = 95.0;
    line.Status = 0;
    line.UseLief12 = 0;
    TPreisInput in;
    // Only the address is kept, so table must outlive in and stay in place while the loop runs.
    in.offers = &table;
    // This is an index and not a count: 41 entries give 40.
    in.lastItem = int(table.size()) - 1;
    in.combo1 = in.combo2 = 0;
    Percentile p;
    for (auto _ : state) {
        p.start();
        const TPreisResult r = CalcPreisstaffelLine(in, line);
        benchmark::DoNotOptimize(r.combo1);
        p.stop();
    }
    state.counters["p95_ms"] = p.p95();
}
BENCHMARK(BM_CalcPreisstaffel40)->Unit(benchmark::kMicrosecond);

constexpr int kGridRows = 2000;
constexpr int kVisibleRows = 40;
constexpr int kGridColumns = 15;

// The grid points to the data source and that to the dataset. The declaration order makes them go
// in reverse, so neither pointer is left dangling while its user is alive.
struct OrderGrid {
    TMemDataset ds;
    TDataSource src;
    std::unique_ptr<TDBGrid> grid;
    OrderGrid() {
        ds.setObjectName(QStringLiteral("qBestell"));
        ds.AddField(QStringLiteral("ID"), TFieldKind::Integer);
        ds.AddField(QStringLiteral("Bezeichnung"), TFieldKind::String, 40);
        ds.AddField(QStringLiteral("Menge"), TFieldKind::Float);
        ds.AddField(QStringLiteral("Status"), TFieldKind::Integer);
        ds.AddField(QStringLiteral("Termin1"), TFieldKind::Date);
        ds.AddField(QStringLiteral("Archiv"), TFieldKind::Integer);
        ds.AddField(QStringLiteral("LStatus"), TFieldKind::Integer);
        ds.AddField(QStringLiteral("Lief1_GPreis"), TFieldKind::Float);
        ds.AddField(QStringLiteral("Lief2_GPreis"), TFieldKind::Float);
        ds.AddField(QStringLiteral("Lief1_BauteilAdr"), TFieldKind::String, 40);
        // Ten fields are added by name above, so the fillers start at index 10. The fill loop
        // below reaches them by that index, so a new named field means changing the 10 in both
        // loops.
        for (int c = 10; c < kGridColumns; ++c) ds.AddField(QStringLiteral("Feld%1").arg(c), TFieldKind::String, 20);
        ds.Open();
        const QDate today = QDate::currentDate();
        for (int i = 1; i <= kGridRows; ++i) {
            ds.Append();
            ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(i);
            ds.FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QStringLiteral("Teil %1").arg(i));
            ds.FieldByName(QStringLiteral("Menge"))->SetAsFloat(i % 50);
            ds.FieldByName(QStringLiteral("Status"))->SetAsInteger(i % 7);
            // Dates run from two days before today (i = 5) to two days after (i = 9), so past,
            // present and future dates appear on whatever day the benchmark runs.
            ds.FieldByName(QStringLiteral("Termin1"))->SetAsVariant(today.addDays(i % 5 - 2));
            ds.FieldByName(QStringLiteral("Archiv"))->SetAsInteger(i % 11 == 0 ? 1 : 0);
            ds.FieldByName(QStringLiteral("LStatus"))->SetAsInteger(i % 8);
            ds.FieldByName(QStringLiteral("Lief1_GPreis"))->SetAsFloat(i * 0.5);
            ds.FieldByName(QStringLiteral("Lief2_GPreis"))->SetAsFloat(i * 0.6);
            ds.FieldByName(QStringLiteral("Lief1_BauteilAdr"))->SetAsString(QStringLiteral("Lieferant: N%1").arg(i % 9));
            for (int c = 10; c < kGridColumns; ++c) ds.Fields(c)->SetAsString(QStringLiteral("W%1").arg(i % 97));
            ds.Post();
        }
        // The colour rule below receives this flag as fieldReadOnly, so the column's cells differ
        // from the others in that input.
        ds.FieldByName(QStringLiteral("Status"))->SetReadOnly(true);
        // Appending leaves the dataset on its last row; it goes back to the top before the grid is
        // attached.
        ds.First();
        src.SetDataSet(&ds);
        grid = std::make_unique<TDBGrid>();
        grid->SetDataSource(&src);
        grid->SetDrawMode(TGridDrawMode::Generic);
        // the order grid's rule, as the orders page hooks it in
        grid->OnPageColor = [](TDBGrid& g, TField* field, int row) -> std::optional<TColor> {
            TDataSet* d = g.DataSet();
            TBestellCell c;
            c.fieldName = field->FieldName();
            c.fieldReadOnly = field->ReadOnly();
            c.value = d->RowValue(row, field);
            c.archiv = d->RowValue(row, d->FindField(QStringLiteral("Archiv")));
            c.today = g.PaintDate();
            // Adding the status gives each one its own colour without a query: status 3 yields
            // 0x00A0FFA3.
            c.partStatusColor = [](int s) { return TColor(0x00A0FFA0 + s); };
            return BestellCellColor(c);
        };
        grid->verticalHeader()->setDefaultSectionSize(20);
        for (int c = 0; c < kGridColumns; ++c) grid->setColumnWidth(c, 70);
        // Scroll bars would take space from the viewport and so reduce the painted area.
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        const int frame = 2 * grid->frameWidth();
        // The columns need 15 * 70 = 1,050 pixels and the rows 40 * 20 = 800; the header height
        // and the frame on both sides come on top.
        grid->resize(kGridColumns * 70 + frame, grid->horizontalHeader()->sizeHint().height() + kVisibleRows * 20 + frame);
        grid->show();
        // Showing the widget only queues part of the layout work. It is finished here because the
        // benchmark takes the viewport's size right afterwards.
        QApplication::processEvents();
    }
};

// The grid is held by a pointer and not as a plain static object, so that main can destroy it
// before the QApplication; a widget must not outlive that.
std::unique_ptr<OrderGrid>& gridPtr() {
    static std::unique_ptr<OrderGrid> g;
    return g;
}

void BM_OrderGridRepaint(benchmark::State& state) {
    // The library may call this function several times while it looks for an iteration count, and
    // the 2,000 rows are filled only once.
    if (!gridPtr()) gridPtr() = std::make_unique<OrderGrid>();
    QWidget* viewport = gridPtr()->grid->viewport();
    // The image is created once outside the loop, so its allocation does not count as repaint
    // time.
    QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    Percentile p;
    for (auto _ : state) {
        p.start();
        {
            // The inner block ends the painter before the clock stops, so finishing the drawing is
            // included.
            QPainter painter(&image);
            viewport->render(&painter);
        }
        p.stop();
    }
    state.counters["p95_ms"] = p.p95();
    // These two counters show whether the viewport really had the intended 40 rows and 15 columns.
    state.counters["visibleRows"] = gridPtr()->grid->VisibleRowCount();
    state.counters["columns"] = gridPtr()->grid->model()->columnCount();
}
BENCHMARK(BM_OrderGridRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // This must come before the QApplication, which chooses its platform plugin when constructed.
    // A value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so whatever is left is a mistyped option and ends
    // the run before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gridPtr().reset();
    return 0;
}
