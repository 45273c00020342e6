// The program file itself, started as a process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "app/appentry.h"
#include "testutil.h"

namespace {

// VORAK_BUILD_DIR/vorak, else the program beside the tests' directory of the build tree.
QString programFile() {
    const QString dir = qEnvironmentVariable("VORAK_BUILD_DIR");
    if (!dir.isEmpty()) return dir + "/vorak";
    return QDir(QCoreApplication::applicationDirPath() + "/..").absoluteFilePath("vorak");
}

struct ProcessResult {
    int exitCode = -1;
    QString out;
    QString err;
};

ProcessResult runVorak(const QStringList& args, const QString& workDir = {}, const QString& program = programFile()) {
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start();
    ProcessResult r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Starts the program for a window that waits for the user: true when it was still running
// after ms (then it is killed); out gets its standard output.
bool staysOpen(const QStringList& args, const QString& workDir, const QString& program, int ms, QString* out) {
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setWorkingDirectory(workDir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", workDir);
    p.setProcessEnvironment(env);
    p.start();
    const bool ended = p.waitForFinished(ms);
    if (!ended) {
        p.kill();
        p.waitForFinished();
    }
    *out = QString::fromUtf8(p.readAllStandardOutput());
    return !ended;
}

}  // namespace

TEST(ProgramProcess, TasksPrintBannerAndEnd) {
    ASSERT_TRUE(QFileInfo(programFile()).isExecutable())
        << "program not built: " << programFile().toStdString() << " (VORAK_BUILD_DIR)";
    const QString banner = "Vorak - Quelvar\nCopyright (C) Vorak-Autoren, V4.2.24827-64\n";
    struct Case {
        QStringList args;
        QString out;
        QString errTask;
    };
    const Case cases[] = {
        {{"-h"}, banner + " Start help with KChmViewer...\n", "LaunchCHMHelp"},
    };
    for (const auto& c : cases) {
        const ProcessResult r = runVorak(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.out, c.out) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(vorak::CommandLineTasks::MissingTaskText(c.errTask)))
            << r.err.toStdString();
    }
}

TEST(ProgramProcess, BackupAgainstAnUnreachableServerEndsWithStatus1) {
    ASSERT_TRUE(QFileInfo(programFile()).isExecutable()) << "program not built";
    // the program through a link in a fresh directory: its configuration and logs go there
    vorak::test::TempDir dir;
    const QString program = dir.file("vorak");
    ASSERT_TRUE(QFile::link(programFile(), program));
    vorak::test::writeFileBytes(dir.file("vorak.ini"), "[DB]\nProtocol=postgresql-9\nHostName=127.0.0.1\nPort=1\n"
                                                       "Database=vorak\nUser=vorak\nPassword=x\n");
    const QString target = dir.file("bk") + "/";
    QDir(dir.path()).mkdir("bk");
    const ProcessResult r = runVorak({"-b", target}, dir.path(), program);
    EXPECT_EQ(r.exitCode, 1) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("AutoBackup: " + target)) << r.out.toStdString();
    const QStringList journals = QDir(dir.file("bk")).entryList(QStringList{"* Backup.sq3.END"}, QDir::Files);
    ASSERT_EQ(journals.size(), 1);
    EXPECT_TRUE(vorak::test::readFileBytes(dir.file("bk/" + journals.first())).contains(" Error, cannot open database."));
    EXPECT_TRUE(QDir(dir.file("bk")).entryList(QStringList{"*.sq3"}, QDir::Files).isEmpty());
}

TEST(ProgramProcess, KonfigAndUninstallWindowsWaitForTheUserAndTouchNothing) {
    ASSERT_TRUE(QFileInfo(programFile()).isExecutable()) << "program not built";
    const QString banner = "Vorak - Quelvar\nCopyright (C) Vorak-Autoren, V4.2.24827-64\n";
    for (const char* option : {"-k", "-uninstall"}) {
        SCOPED_TRACE(option);
        // the program through a link in a fresh directory: its configuration is looked for there
        vorak::test::TempDir dir;
        const QString program = dir.file("vorak");
        ASSERT_TRUE(QFile::link(programFile(), program));
        vorak::test::writeFileBytes(dir.file("vorak.ini"), "[Programm]\nCaption=x\n");
        vorak::test::writeFileBytes(dir.file("x.sq3"), "x");
        QString out;
        EXPECT_TRUE(staysOpen({option}, dir.path(), program, 3000, &out));
        EXPECT_EQ(out, banner);
        EXPECT_EQ(vorak::test::readFileBytes(dir.file("vorak.ini")), QByteArray("[Programm]\nCaption=x\n"));
        EXPECT_TRUE(QFileInfo::exists(dir.file("x.sq3")));
    }
}
