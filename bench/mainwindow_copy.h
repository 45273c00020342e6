#pragma once
// The program's main window for the benchmarks that time handlers in the window a user
// sees: built by the program's wiring on a copy of a generated parts file, in a folder of
// its own (HOME and the configuration there), with the parts list open.
//
//   struct Window : bench::MainWindowOnCopy<MyDialogs> {
//       Window() : MainWindowOnCopy(Sizes(), [](TZConnection& c) { c.ExecSQL(...); }) { ... }
//   };
#include <QApplication>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "app/forms/fMain.h"
#include "app/forms/mainwiring.h"
#include "database/connection.h"
#include "foundation/dialogs.h"
#include "foundation/paths.h"
#include "parts_page_db.h"
#include "ui/components.h"
#include "ui/forms/components.h"

namespace vorak::bench {

// A user who answers every Yes/No question with Yes, gives no input and reads every message
// (kept for the report).
class CollectingDialogs : public Dialogs {
public:
    void message(const QString&, const QString& text, DialogKind) override { messages << text; }
    bool yesNo(const QString&, const QString&) override { return true; }
    std::optional<QString> input(const QString&, const QString&, const QString&, bool) override { return std::nullopt; }
    QStringList messages;
};

template <class D>
class MainWindowOnCopy {
public:
    // seed runs on the copy before the program opens it.
    MainWindowOnCopy(const PartsDbSizes& sizes, const std::function<void(TZConnection&)>& seed) {
        const QString source = EnsurePartsDb(QCoreApplication::applicationDirPath(), sizes);
        QElapsedTimer copying;
        copying.start();
        file = dir.filePath(QStringLiteral("vorak.sq3"));
        QFile from(source);
        if (!dir.isValid() || !from.copy(file))
            qFatal("cannot copy %s to %s: %s %s", qPrintable(source), qPrintable(file), qPrintable(from.errorString()),
                   qPrintable(dir.errorString()));
        if (seed) {
            TZConnection c(QStringLiteral("bench_main_window_seed"));
            c.SetProtocol(QStringLiteral("sqlite-3"));
            c.SetDatabase(file);
            c.Connect();
            seed(c);
            c.Disconnect();
        }
        QFile ini(dir.filePath(QStringLiteral("vorak.ini")));
        if (!ini.open(QIODevice::WriteOnly)) qFatal("cannot write the configuration");
        ini.write(QStringLiteral("[DB]\nProtocol=sqlite-3\nDatabase=%1\n").arg(file).toUtf8());
        ini.close();
        copyMs = double(copying.nsecsElapsed()) / 1e6;
        QElapsedTimer opening;
        opening.start();
        qputenv("HOME", dir.path().toLocal8Bit());
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
        // VORAK_BENCH_SQL=1: every statement of the program with the time since the one before
        if (qEnvironmentVariableIsSet("VORAK_BENCH_SQL")) {
            traceClock.start();
            DB().AddStatementListener([this](const QString& sql, StatementKind) {
                std::fprintf(stderr, "%8.2f ms | %s\n", double(traceClock.nsecsElapsed()) / 1e6,
                             qPrintable(QString(sql).replace(QLatin1Char('\n'), QLatin1Char(' ')).left(200)));
                traceClock.restart();
            });
        }
        ProgramPath = dir.filePath(QStringLiteral("vorak"));
        Dialogs::setInstance(&dialogs);
        wiring = new TMainWiring;
        TMainWiring::Input in;
        in.programPath = ProgramPath;
        in.etcDir = dir.filePath(QStringLiteral("etc/"));
        in.shareVorlageDir = dir.filePath(QStringLiteral("none"));
        frm = wiring->Create(in);
        if (!frm) qFatal("no main window");
        for (int i = 0; i < 10 && !(wiring->Bauteil() && wiring->Bauteil()->Active()); ++i) wiring->Machine().Tick();
        if (!wiring->Bauteil() || !wiring->Bauteil()->Active()) qFatal("the parts list did not open");
        frm->show();
        settle();
        openMs = double(opening.nsecsElapsed()) / 1e6;
    }
    ~MainWindowOnCopy() {
        wiring->Shutdown();
        delete frm;
        DB().Disconnect();
        Dialogs::setInstance(nullptr);
    }
    MainWindowOnCopy(const MainWindowOnCopy&) = delete;
    MainWindowOnCopy& operator=(const MainWindowOnCopy&) = delete;

    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    template <class T>
    T* control(const char* name) {
        auto* c = FindComponentAs<T>(frm, QLatin1String(name));
        if (!c) qFatal("no control %s", name);
        return c;
    }

    D dialogs;  // the user answering the window's questions, made before the window
    // a fixed name pattern: the program's wiring renames the application, and a second window
    // in one run must not take its folder under that name
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/vorak-bench-XXXXXX")};
    QString file;
    TMainWiring* wiring = nullptr;
    TfrmMain* frm = nullptr;
    QElapsedTimer traceClock;
    double copyMs = 0;  // the copy of the generated file (and the seed)
    double openMs = 0;  // from the program's wiring to the shown window with its parts list painted
};

// main() of a window benchmark: the offscreen platform unless one is named, the runs, then
// done (which frees the window while the application object still exists).
inline int RunWindowBenchmarks(int argc, char** argv, const std::function<void()>& done) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (done) done();
    return 0;
}

}  // namespace vorak::bench
