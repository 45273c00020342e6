// The pages beyond stock timed in the window the program shows, on a copy of the large parts
// file (see parts_page_db.h) with 2,000 addresses (two contacts each; suppliers, manufacturers,
// customers and project customers among them), 10,000 documents
// linked to projects, 20,000 history entries on projects and single devices, cost estimates
// with 5,000 lines on projects, knowledge notes and appointments added.
//
// Per page two cases: BM_Open_<page> shows the page (from the parts page, as a user comes
// to it), BM_Step_<page> moves the cursor one row down or up in its list with the page's
// after-scroll handlers. Each case prints its time and, read in the same run, the time of
// the statements it ran (captured from the connection's statement listener with the values
// they were run with) run raw through QSqlQuery forward-only: counter "ratio" = window time /
// raw time (0 for a case that runs no statement). Goals: each < 100 ms, ratio at most 1.5.
// Counter "unbound": statements per iteration that came without their values (a statement
// path that does not hand them to the listeners); they run raw with NULL values, so for a
// case with such statements the raw time is a lower bound and the ratio an upper one. Counter
// "first_ms": the open case's first iteration, the page's first showing. Counter
// "late_statements": statements that came after the case's events had settled
// (a deferred reload the user still waits for; they are in the raw time, not in the
// window time). VORAK_BENCH_SQL=1 prints every statement a case runs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <cstdio>
#include <memory>

#include "app/forms/fMain.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "mainwindow_copy.h"
#include "parts_page_db.h"
#include "ui/components.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

constexpr int kAddresses = 2000, kDocuments = 10000, kHistory = 20000, kEstimateLines = 5000;
constexpr int kDevices = 1000, kNotes = 1000, kEstimates = 250;
constexpr qint64 kProject = 9001;  // the project the project sheets show
constexpr qint64 kFirstAdr = 100001, kFirstDoku = 100001, kFirstLink = 100001, kFirstHist = 100001;
constexpr qint64 kFirstDevice = 100001, kFirstEstimate = 100001, kFirstLine = 100001, kFirstNote = 100001;

void Seed(TZConnection& c) {
    using bench::Series;
    TransactionGuard tx(c);
    c.ExecSQL(QStringLiteral("INSERT INTO projekt (ID, Typ, Bezeichnung, MengeOffen, Status) VALUES (%1, 0, 'Netzteil', 1, 0)")
                  .arg(kProject));
    // addresses: suppliers, manufacturers and customers, each with two contact persons
    c.ExecSQL(Series(kAddresses) +
              QStringLiteral("INSERT INTO adr (ID, Bezeichnung, Firma, Ort, Telefon, EMail, Lieferant, Hersteller, Kunde, "
                             "Projekt, Status, GebDatum) SELECT %1 + x - 1, 'Firma ' || substr('0000' || x, -4), 'Firma ' || x, "
                             "'Ort ' || (x % 90), '0711 ' || x, 'info@firma' || x || '.example', x % 2, x % 3 = 0, "
                             "x % 5 = 0, x % 4 = 0, 0, CASE WHEN x % 10 = 0 THEN date('1970-01-01', '+' || (x * 7) || ' days') END "
                             "FROM c")
                  .arg(kFirstAdr));
    c.ExecSQL(Series(2 * kAddresses) +
              QStringLiteral("INSERT INTO adr (ID, ID_ID, KontaktArt, Bezeichnung, Name, Telefon, Status) "
                             "SELECT %1 + x - 1, %2 + (x - 1) / 2, 0, 'Kontakt ' || x, 'Person ' || x, '0171 ' || x, 0 "
                             "FROM c")
                  .arg(kFirstAdr + kAddresses)
                  .arg(kFirstAdr));
    // documents in the register, each linked to one project (the bench project holds 200)
    c.ExecSQL(Series(kDocuments) +
              QStringLiteral("INSERT INTO doku (ID, Bezeichnung, KurzBez, Thema, Status, Datum, Version, Archiv, Nr, "
                             "Handbuch) SELECT %1 + x - 1, 'Dokument ' || substr('00000' || x, -5), 'D' || x, "
                             "'Thema ' || (x % 20), x % 4, date('2025-01-01', '+' || (x % 300) || ' days'), '1.' || (x % 5), "
                             "0, x, 'doku/d' || x || '.pdf' FROM c")
                  .arg(kFirstDoku));
    c.ExecSQL(Series(kDocuments) +
              QStringLiteral("INSERT INTO projektdoku (ID, Projekt_ID, Doku_ID, Bezeichnung, Thema, Status, Datum, Nr) "
                             "SELECT %1 + x - 1, CASE WHEN x <= 200 THEN %2 ELSE x % 1000 + 1 END, %3 + x - 1, "
                             "'Dokument ' || substr('00000' || x, -5), 'Thema ' || (x % 20), x % 4, "
                             "date('2025-01-01', '+' || (x % 300) || ' days'), x FROM c")
                  .arg(kFirstLink)
                  .arg(kProject)
                  .arg(kFirstDoku));
    // single devices over 100 projects (the bench project holds 50), due for service over the next months
    c.ExecSQL(Series(kDevices) +
              QStringLiteral("INSERT INTO projekteinzel (ID, Projekt_ID, Bezeichnung, Status, SNr, GNr, Menge, EPreis, "
                             "ServiceD) SELECT %1 + x - 1, CASE WHEN x <= 50 THEN %2 ELSE x % 100 + 1 END, "
                             "'Gerät ' || x, x % 7, 'S' || x, 'G-' || (x % 100), 1, 10, "
                             "date('now', '+' || (x % 120) || ' days') FROM c")
                  .arg(kFirstDevice)
                  .arg(kProject));
    // history: three quarters on projects (the bench project holds 400), the rest on single devices
    const int onProjects = kHistory * 3 / 4;
    c.ExecSQL(Series(kHistory) +
              QStringLiteral("INSERT INTO historie (ID, Projekt_ID, Projekteinzel_ID, Bezeichnung, Beschreibung, Datum, "
                             "Status, FStatus, Aufwand, Vorgehen, Abrechnung, Info) SELECT %1 + x - 1, "
                             "CASE WHEN x <= 400 THEN %2 WHEN x <= %3 THEN x % 1000 + 1 END, "
                             "CASE WHEN x > %3 THEN %4 + x % %5 END, 'Eintrag ' || x, 'Arbeit an ' || x, "
                             "date('2024-01-01', '+' || (x % 700) || ' days'), x % 4, x % 3, (x % 8) * 0.25, x % 3, "
                             "x % 2, 'Info ' || x FROM c")
                  .arg(kFirstHist)
                  .arg(kProject)
                  .arg(onProjects)
                  .arg(kFirstDevice)
                  .arg(kDevices));
    // cost estimates on projects (the bench project holds 10), 20 lines each, prices from variants
    c.ExecSQL(Series(kEstimates) +
              QStringLiteral("INSERT INTO kosten (ID, Projekt_ID, Adr_ID, Bezeichnung, Status, Auftrag, Rabatt, DAngebot) "
                             "SELECT %1 + x - 1, CASE WHEN x <= 10 THEN %2 ELSE x % 1000 + 1 END, %3 + x % %4, "
                             "'KV ' || x, x % 5, 'A-' || x, 0, date('2025-01-01', '+' || x || ' days') FROM c")
                  .arg(kFirstEstimate)
                  .arg(kProject)
                  .arg(kFirstAdr)
                  .arg(kAddresses));
    c.ExecSQL(Series(kEstimateLines) +
              QStringLiteral("INSERT INTO kostenpos (ID, Projekt_ID, Kosten_ID, Bauteil_ID, BauteilVariante_ID, Nr, "
                             "Bezeichnung, Status, Menge, VPreis, Rabatt, VPSum, ArtikelNr, Art) "
                             "SELECT %1 + x - 1, k.Projekt_ID, k.ID, v.Bauteil_ID, v.ID, (x - 1) % 20 + 1, "
                             "'Zeile ' || x, 0, x % 10 + 1, v.EPreis * 1.5, 0, (x % 10 + 1) * v.EPreis * 1.5, "
                             "v.ArtikelNr, 0 FROM c JOIN kosten k ON k.ID = %2 + (x - 1) / 20 "
                             "JOIN bauteilvariante v ON v.ID = x * 37 % 300000 + 1")
                  .arg(kFirstLine)
                  .arg(kFirstEstimate));
    // knowledge notes in 40 topics of two levels
    c.ExecSQL(Series(kNotes) +
              QStringLiteral("INSERT INTO wissen (ID, Bezeichnung, Beschreibung, Thema, Status, Info) "
                             "SELECT %1 + x - 1, 'Notiz ' || x, 'Text der Notiz ' || x, "
                             "'Gebiet ' || (x % 8) || '/Thema ' || (x % 5), x % 4, 'Info ' || x FROM c")
                  .arg(kFirstNote));
    // appointments: every 50th order line due in the next weeks
    c.ExecSQL(QStringLiteral("UPDATE bestellen SET Termin1 = date('now', '+' || (ID % 30) || ' days') WHERE ID % 50 = 0"));
    // every row the program writes carries its change time (the look-up lists' freshness
    // check reads it): the seeded rows get one as well
    for (const char* table : {"adr", "projekt", "doku", "projektdoku", "projekteinzel", "historie", "kosten", "kostenpos", "wissen"})
        c.ExecSQL(QStringLiteral("UPDATE %1 SET AendDatum = '2025-06-01 12:00:00' WHERE AendDatum IS NULL").arg(QLatin1String(table)));
    tx.Commit();
}

struct Window : bench::MainWindowOnCopy<bench::CollectingDialogs> {
    Window() : MainWindowOnCopy(bench::PartsDbSizes{}, Seed) {
        trace = qEnvironmentVariableIsSet("VORAK_BENCH_SQL");
        listener = DB().AddStatementValuesListener([this](const QString& sql, StatementKind k, const QVariantList& values) {
            if (k != StatementKind::Statement || !capturing) return;
            captured.push_back({sql, values});
            if (trace)
                std::fprintf(stderr, "  | %8.2f ms  %s\n", double(clock.nsecsElapsed()) / 1e6,
                             qPrintable(QString(sql).replace(QLatin1Char('\n'), QLatin1Char(' ')).left(200)));
        });
        frm->resize(1400, 900);
        // the project the project sheets show
        show("pgMain", "tabProjekt");
        show("pgProjMain", "tabPProjekt");
        TDataSet* projects = dataset("qProjekt");
        if (!projects || !projects->Locate(QStringLiteral("ID"), kProject)) qFatal("the bench project is not listed");
        settle();
        show("pgMain", "tabBauteil");
    }
    ~Window() { DB().RemoveStatementListener(listener); }
    TDataSet* dataset(const char* name) { return dynamic_cast<TDataSet*>(frm->FindMainComponent(QLatin1String(name))); }
    void show(const char* pageControl, const char* sheet) {
        control<TPageControl>(pageControl)->setActivePage(control<TTabSheet>(sheet));
        settle();
    }

    int listener = -1;
    bool capturing = false;
    bool trace = false;
    QElapsedTimer clock;  // since the case's action began (for the statement trace)
    struct Statement {
        QString sql;
        QVariantList values;  // as the statement ran
    };
    std::vector<Statement> captured;
};

std::unique_ptr<Window> g_window;

Window& W() {
    if (!g_window) g_window = std::make_unique<Window>();
    return *g_window;
}

bool IsRead(const QString& sql) {
    const QString s = sql.trimmed();
    for (const char* w : {"SELECT", "WITH", "PRAGMA"})
        if (s.startsWith(QLatin1String(w), Qt::CaseInsensitive)) return true;
    return false;
}

// A captured statement as it ran: its text with positional markers and its values.
struct Replay {
    QString positional;
    QVariantList values;
    bool bound = true;
};

Replay ReplayOf(const Window::Statement& st) {
    Replay r;
    const ParsedSQL parsed = ParseSQLParams(st.sql);
    r.positional = parsed.positional;
    r.values = st.values;
    if (!parsed.names.isEmpty() && r.values.size() != parsed.names.size()) {
        r.bound = false;
        r.values = QVariantList(parsed.names.size());
    }
    return r;
}

struct RawRun {
    qint64 ns = 0;
    long rows = 0, statements = 0, skipped = 0, unbound = 0;
};

// The captured reads run raw, forward-only, every value read.
RawRun RunRaw(const std::vector<Window::Statement>& statements) {
    RawRun run;
    std::vector<Replay> replays;
    for (const Window::Statement& st : statements) {
        if (!IsRead(st.sql)) {
            ++run.skipped;
            continue;
        }
        replays.push_back(ReplayOf(st));
        if (!replays.back().bound) ++run.unbound;
    }
    QElapsedTimer t;
    t.start();
    for (const Replay& r : replays) {
        QSqlQuery q(DB().Handle());
        q.setForwardOnly(true);
        bool ok;
        if (r.values.isEmpty()) {
            ok = q.exec(r.positional);
        } else {
            ok = q.prepare(r.positional);
            for (const QVariant& v : r.values) q.addBindValue(v);
            ok = ok && q.exec();
        }
        if (!ok) qFatal("raw statement failed: %s", qPrintable(r.positional));
        for (const int n = q.record().count(); q.next(); ++run.rows)
            for (int c = 0; c < n; ++c) benchmark::DoNotOptimize(q.value(c));
        ++run.statements;
    }
    run.ns = t.nsecsElapsed();
    return run;
}

struct Totals {
    qint64 windowNs = 0, rawNs = 0;
    long statements = 0, rows = 0, skipped = 0, unbound = 0, late = 0;
    qint64 worstNs = 0;
    void add(qint64 ns, const RawRun& raw) {
        windowNs += ns;
        worstNs = std::max(worstNs, ns);
        rawNs += raw.ns;
        statements += raw.statements;
        rows += raw.rows;
        skipped += raw.skipped;
        unbound += raw.unbound;
    }
    void report(benchmark::State& state) const {
        const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
        state.counters["ratio"] = statements > 0 && rawNs > 0 ? double(windowNs) / double(rawNs) : 0;
        state.counters["raw_ms"] = double(rawNs) / 1e6 / n;
        state.counters["worst_ms"] = double(worstNs) / 1e6;
        state.counters["statements"] = double(statements) / n;
        state.counters["raw_rows"] = double(rows) / n;
        state.counters["writes"] = double(skipped) / n;
        state.counters["unbound"] = double(unbound) / n;
        state.counters["late_statements"] = double(late) / n;
    }
};

// Runs action timed with the statements it runs captured, then (untimed) lets late work come
// in and runs the captured reads raw. The iteration's time is the action's; the idle-time
// reading of lists opened before is done before it.
void Timed(benchmark::State& state, Window& w, Totals& totals, const std::function<void()>& action) {
    // the lists read on demand (the parts list shown before an opening, the list of the page)
    // are read whole first: their reading in idle time would run inside the case's events
    DB().ReadPendingResults();
    Window::settle();
    w.captured.clear();
    w.capturing = true;
    QElapsedTimer t;
    t.start();
    w.clock.start();
    action();
    Window::settle();
    const qint64 ns = t.nsecsElapsed();
    if (w.trace) std::fprintf(stderr, "  | %8.2f ms  (settled)\n", double(ns) / 1e6);
    const size_t settled = w.captured.size();
    QTest::qWait(200);
    w.capturing = false;
    totals.late += long(w.captured.size() - settled);
    totals.add(ns, RunRaw(w.captured));
    state.SetIterationTime(double(ns) / 1e9);
}

struct PageCase {
    const char* name;
    // the sheets to show, outermost first
    std::vector<std::pair<const char*, const char*>> sheets;
    const char* list;  // the dataset the cursor moves in
};

const PageCase kPages[] = {
    {"Addresses", {{"pgMain", "tabAdr"}, {"pgAdr", "tabAdrUeb"}}, "qAdr"},
    {"DocumentRegister", {{"pgMain", "tabProjekt"}, {"pgProjMain", "tabPDoku"}}, "qDoku"},
    {"ProjectDocuments", {{"pgMain", "tabProjekt"}, {"pgProjMain", "tabPProjekt"}, {"pgProjekt", "tabPPDoku"}}, "qPDoku"},
    {"ProjectHistory", {{"pgMain", "tabProjekt"}, {"pgProjMain", "tabPProjekt"}, {"pgProjekt", "tabPHistorie"}}, "qHist1"},
    {"WorkLog", {{"pgMain", "tabExtras"}, {"pgExtra", "tabExtraHistorie"}}, "qHist"},
    {"CostEstimates", {{"pgMain", "tabProjekt"}, {"pgProjMain", "tabPProjekt"}, {"pgProjekt", "tabPKost"}}, "qPKost"},
    {"SingleDevices", {{"pgMain", "tabProjekt"}, {"pgProjMain", "tabPEinzelgeraet"}}, "qPEinzel"},
    {"KnowledgeBase", {{"pgMain", "tabExtras"}, {"pgExtra", "tabExtraWissen"}}, "qWissen"},
    {"Appointments", {{"pgMain", "tabExtras"}, {"pgExtra", "tabExtraTermin"}}, "qTermin"},
};

// Comes from the parts page and shows the page's sheets; the first iteration is the page's
// first showing in the window's life (counter "first_ms").
void BM_Open(benchmark::State& state, const PageCase& page) {
    Window& w = W();
    Totals totals;
    double first = -1;
    for (auto _ : state) {
        w.show("pgMain", "tabBauteil");
        const qint64 before = totals.windowNs;
        Timed(state, w, totals, [&] {
            for (const auto& [control, sheet] : page.sheets)
                w.control<TPageControl>(control)->setActivePage(w.control<TTabSheet>(sheet));
        });
        if (first < 0) first = double(totals.windowNs - before) / 1e6;
    }
    TDataSet* list = w.dataset(page.list);
    if (!list || !list->Active()) {
        state.SkipWithError("the page's list did not open");
        return;
    }
    totals.report(state);
    state.counters["first_ms"] = first;
    state.counters["list_rows"] = list->RecordCount();
    if (!w.dialogs.messages.isEmpty()) state.SkipWithError(qPrintable(w.dialogs.messages.join(QLatin1Char('\n'))));
}

// One row down, then up, in the page's list, with its after-scroll handlers.
void BM_Step(benchmark::State& state, const PageCase& page) {
    Window& w = W();
    for (const auto& [control, sheet] : page.sheets) w.show(control, sheet);
    TDataSet* list = w.dataset(page.list);
    if (!list || !list->Active() || list->RecordCount() < 2) {
        state.SkipWithError("the page's list has fewer than two rows");
        return;
    }
    list->First();
    Window::settle();
    Totals totals;
    bool down = true;
    for (auto _ : state) {
        Timed(state, w, totals, [&] {
            if (down)
                list->Next();
            else
                list->Prior();
        });
        down = !down;
    }
    totals.report(state);
    if (!w.dialogs.messages.isEmpty()) state.SkipWithError(qPrintable(w.dialogs.messages.join(QLatin1Char('\n'))));
}

void Register() {
    for (const PageCase& p : kPages) {
        benchmark::RegisterBenchmark((std::string("BM_Open_") + p.name).c_str(), BM_Open, p)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(5);
        benchmark::RegisterBenchmark((std::string("BM_Step_") + p.name).c_str(), BM_Step, p)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(20);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Register();
    return bench::RunWindowBenchmarks(argc, argv, [] { g_window.reset(); });
}
