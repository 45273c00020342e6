// Command-line tasks, the argument scan of the main window and the exception handlers.
#include <gtest/gtest.h>

#include <QDir>

#include "app/appentry.h"
#include "foundation/startvalues.h"
#include "testutil.h"

using namespace vorak;

namespace {

// Writes each task call down as one text, so a single list comparison checks which tasks ran, with
// which arguments and how often.
class RecordingTasks : public CommandLineTasks {
public:
    void TfrmKonfig() override { calls << "konfig"; }
    void TfrmUninstall() override { calls << "uninstall"; }
    void LaunchCHMHelp(const QString& f, int ctx) override { calls << QString("help(%1,%2)").arg(f).arg(ctx); }
    void AutoBackup(const QString& target) override { calls << "backup(" + target + ")"; }
    QStringList calls;
};

// Swaps the global ProgramPath for one scope; the destructor puts the old value back even when a
// failed assertion leaves the test early.
struct ProgramAt {
    explicit ProgramAt(const QString& path) : old_(ProgramPath) { ProgramPath = path; }
    ~ProgramAt() { ProgramPath = old_; }
    QString old_;
};

// Runs in a fresh working directory (the "-k" task writes its log file there).
struct InDir {
    test::TempDir dir;
    // Read before the constructor body changes the directory. The destructor body goes back to it
    // before dir itself is destroyed.
    QString old = QDir::currentPath();
    InDir() { QDir::setCurrent(dir.path()); }
    ~InDir() { QDir::setCurrent(old); }
};

}  // namespace

// The program path is fixed because the help task derives its file from it: /opt/vorak/vorak gives
// /opt/vorak/vorak.chm.
TEST(CommandLine, FirstMatchingTaskRuns) {
    ProgramAt prog("/opt/vorak/vorak");
    struct Case {
        QStringList args;
        bool handled;
        QStringList calls;
        QString out;
    };
    // Option names match in either case, after "-", "--" or "/". Among the tasks the earlier
    // argument wins ("/H" before "-k"), but "-b" gives way to a "-k" behind it. The argument after
    // "-b" is the backup target, and without one the target is empty.
    const Case cases[] = {
        {{"-K"}, true, {"konfig"}, ""},
        {{"/opt/vorak/my.ini", "-k"}, true, {"konfig"}, ""},
        {{"-b", "-k"}, true, {"konfig"}, ""},  // every argument is tested for the tasks before "-b"
        {{"--KONFIG"}, true, {"konfig"}, ""},
        {{"-uninstall"}, true, {"uninstall"}, ""},
        {{"-h"}, true, {"help(/opt/vorak/vorak.chm,1)"}, " Start help with KChmViewer...\n"},
        {{"x", "/H", "-k"}, true, {"help(/opt/vorak/vorak.chm,1)"}, " Start help with KChmViewer...\n"},
        {{"-x", "-b", "/tmp/target"}, true, {"backup(/tmp/target)"}, "AutoBackup: /tmp/target\n"},
        {{"--Backup"}, true, {"backup()"}, "AutoBackup: \n"},
        {{"-b"}, true, {"backup()"}, "AutoBackup: \n"},
        {{"-x", "-y", "-b"}, false, {}, ""},  // the third argument is never the backup option
        {{"-RO"}, false, {}, ""},
    };
    for (const auto& c : cases) {
        InDir in;
        RecordingTasks tasks;
        QString out;
        QTextStream s(&out);
        EXPECT_EQ(HandleCommandLine(c.args, tasks, s), c.handled) << c.args.join(' ').toStdString();
        EXPECT_EQ(tasks.calls, c.calls) << c.args.join(' ').toStdString();
        EXPECT_EQ(out, c.out) << c.args.join(' ').toStdString();
    }
}

// The fixed clock decides both expected texts: 16 December 2026 gives the file name part 261216,
// and 08:09:10 starts the log line.
TEST(CommandLine, KonfigModeChoosesErrorLogAndResetsScaling) {
    test::FakeClock clock(QDateTime(QDate(2026, 12, 16), QTime(8, 9, 10)));
    const QString oldPath = LogPath, oldName = LogFileName;
    for (bool withLogDir : {true, false}) {
        InDir in;
        // With a Log directory below the working directory the file goes there, otherwise into the
        // working directory itself.
        if (withLogDir) QDir(in.dir.path()).mkdir("Log");
        // Values other than the expected ones, so that the zeros and the empty name afterwards can
        // only come from the call.
        ScaledComboItemHeight = 17;
        ScaledFontHeight = 12;
        LanguageFileName = "Lang_en.txt";
        CommandLineTasks missing;  // the default: the missing-task line, also into the log
        QString out;
        QTextStream s(&out);
        EXPECT_TRUE(HandleCommandLine({"-k"}, missing, s));
        EXPECT_EQ(ScaledComboItemHeight, 0);
        EXPECT_EQ(ScaledFontHeight, 0);
        EXPECT_TRUE(LanguageFileName.isEmpty());
        const QString file = withLogDir ? "Log/261216 Error.log" : "261216 Error.log";
        // Compared as bytes because the entry ends in a lone carriage return.
        EXPECT_EQ(test::readFileBytes(in.dir.file(file)),
                  ("08:09:10 " + CommandLineTasks::MissingTaskText("TfrmKonfig") + "\r").toUtf8())
            << withLogDir;
    }
    // These globals outlive the test, so later tests get back the log target they started with.
    LogPath = oldPath;
    LogFileName = oldName;
}

// The files really exist because "/" starts an option as well as an absolute path: "/x" becomes
// the option x, while the full path of a.ini becomes the ini file.
TEST(MainArguments, ScanTable) {
    test::TempDir dir;
    const QString a = dir.file("a.ini");
    const QString spaced = dir.file("my config.ini");
    const QString b = dir.file("b.ini");
    for (const auto& f : {a, spaced, b}) test::writeFileBytes(f, "x");
    QDir(dir.path()).mkdir("sub");
    ProgramAt prog(dir.file("vorak"));
    // The fallback is the program path with .ini added, expected wherever no argument yields a
    // usable file.
    const QString defIni = dir.file("vorak.ini");
    struct Case {
        const char* name;
        bool backup;
        QStringList args;
        QString ini;
        QStringList options;
        QStringList logged;
    };
    // A file that is found gets logged with its full path even when it is not chosen. In normal
    // mode the last file wins; in backup mode only argument 1 can name the ini file, so a file
    // behind "-b" leaves the default.
    const Case cases[] = {
        {"lone dash skipped unlogged", false, {"-", "/"}, defIni, {}, {}},
        {"option RO", false, {"-RO", "/x"}, defIni, {"RO", "x"}, {"EXEParam: RO", "EXEParam: x"}},
        {"absolute path of a file is no option", false, {a}, a, {}, {"EXEParam: " + a}},
        {"absolute directory ignored unlogged", false, {dir.path()}, defIni, {}, {}},
        {"quoted file with blanks", false, {"\"" + spaced + "\""}, spaced, {}, {"EXEParam: " + spaced}},
        {"directory ignored unlogged", false, {"sub"}, defIni, {}, {}},
        {"missing file ignored", false, {"none.ini", "  "}, defIni, {}, {}},
        {"relative file against the program directory", false, {"b.ini"}, b, {}, {"EXEParam: " + b}},
        {"two files: second wins", false, {a, b}, b, {}, {"EXEParam: " + a, "EXEParam: " + b}},
        {"backup mode: argument 1 only", true, {a, b}, a, {}, {"EXEParam: " + a, "EXEParam: " + b}},
        {"backup mode: file as argument 2", true, {"-b", a}, defIni, {"b"}, {"EXEParam: b", "EXEParam: " + a}},
    };
    for (const auto& c : cases) {
        // The scan depends on this global, so it is set for the one call and reset before the
        // checks.
        BackupMode = c.backup;
        QStringList logged;
        const QString ini = ScanMainArguments(c.args, [&](const QString& m, int kind, TColor color) {
            EXPECT_EQ(kind, 0);
            EXPECT_EQ(color, clNone);
            logged << m;
        });
        BackupMode = false;
        EXPECT_EQ(ini, c.ini) << c.name;
        // The option list must start empty on each scan: the case after "-RO" expects no options
        // at all.
        EXPECT_EQ(CommandOptions.toQStringList(), c.options) << c.name;
        EXPECT_EQ(logged, c.logged) << c.name;
    }
    // The list still holds the option of the last table row; it is emptied afterwards because it
    // is global.
    EXPECT_EQ(IndexOfText(CommandOptions, "b"), 0);
    CommandOptions.Clear();
}

TEST(AppException, FreesSplashReenablesDatasetsAndFreesProgressWindow) {
    auto* splash = new QObject;
    // A QPointer turns null when its object is deleted, so the check needs no access to freed
    // memory.
    QPointer<QObject> splashWatch(splash);
    frmSplash.set(splash);
    int disabled = 3, enableCalls = 0;
    // The first callback tells whether the data set is still disabled, the second enables it once.
    // The handler has to repeat until the first says no: from 3 down to 0 takes three calls.
    const int id = MainDataSets::add([&] { return disabled > 0; },
                                     [&] {
                                         --disabled;
                                         ++enableCalls;
                                     });
    int otherCalls = 0;
    const int id2 = MainDataSets::add([] { return false; }, [&] { ++otherCalls; });
    auto* pbar = new QObject;
    bool pbarFreed = false;
    // The closing callback deletes the window and then throws; the handler must swallow that and
    // still forget the pointer.
    frmPBar.set(pbar, [&] {
        pbarFreed = true;
        delete pbar;
        throw std::runtime_error("progress window failed to close");
    });
    EXPECT_NO_THROW(AppExceptionHandler(nullptr, std::runtime_error("x")));
    // The callbacks refer to local variables, so they must be unregistered before the test
    // returns.
    MainDataSets::remove(id);
    MainDataSets::remove(id2);
    EXPECT_TRUE(splashWatch.isNull());
    EXPECT_FALSE(frmSplash.isSet());
    EXPECT_EQ(enableCalls, 3);  // one enable per disabling
    EXPECT_EQ(otherCalls, 0);
    EXPECT_TRUE(pbarFreed);
    EXPECT_FALSE(frmPBar.isSet());
    // with nothing open it does nothing
    EXPECT_NO_THROW(AppExceptionHandler(nullptr, std::runtime_error("y")));
}

// The same version text ends the window caption expected in background_tick_test.cpp, so both
// change together.
TEST(Banner, VersionText) {
    EXPECT_EQ(BannerLine1(), "Vorak - Quelvar");
    EXPECT_EQ(BannerLine2(), "Copyright (C) Vorak-Autoren, V4.2.24827-64");
}
