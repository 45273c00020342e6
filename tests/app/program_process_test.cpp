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
        {{"-uninstall"}, banner, "TfrmUninstall"},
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

TEST(ProgramProcess, KonfigModeWritesErrorLogInLogFolder) {
    ASSERT_TRUE(QFileInfo(programFile()).isExecutable()) << "program not built";
    vorak::test::TempDir dir;
    QDir(dir.path()).mkdir("Log");
    const ProcessResult r = runVorak({"-k"}, dir.path());
    EXPECT_EQ(r.exitCode, 0);
    const QStringList logs = QDir(dir.file("Log")).entryList(QStringList{"* Error.log"}, QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(QRegularExpression("^\\d{6} Error\\.log$").match(logs.first()).hasMatch());
    const QByteArray bytes = vorak::test::readFileBytes(dir.file("Log/" + logs.first()));
    const QByteArray text = vorak::CommandLineTasks::MissingTaskText("TfrmKonfig").toUtf8();
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d " + QRegularExpression::escape(text) + "\r$")
                    .match(QString::fromUtf8(bytes))
                    .hasMatch())
        << bytes.toStdString();
}
