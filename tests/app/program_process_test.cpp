// The program file itself, started as a process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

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
        QString err;  // a line the program writes to standard error
    };
    // no compiled help file beside the program: the external viewer is not started
    const QString chm = QFileInfo(programFile()).absolutePath() + QStringLiteral("/vorak.chm");
    const Case cases[] = {
        {{"-h"}, banner + " Start help with KChmViewer...\n", "Cannot Open Helpfile " + chm + " Context 1\n"},
    };
    for (const auto& c : cases) {
        const ProcessResult r = runVorak(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.out, c.out) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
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

// Without a configuration file beside it or on the command line, the program makes its
// files in the user's folders under HOME and nothing beside itself; the new database has
// the full index set.
TEST(ProgramProcess, FirstStartMakesItsFilesInTheUserFolders) {
    ASSERT_TRUE(QFileInfo(programFile()).isExecutable()) << "program not built";
    vorak::test::TempDir bin, home;
    const QString program = bin.file("vorak");
    ASSERT_TRUE(QFile::link(programFile(), program));
    QProcess p;
    p.setProgram(program);
    p.setWorkingDirectory(home.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home.path());
    env.remove("XDG_CONFIG_HOME");
    env.remove("XDG_DATA_HOME");
    p.setProcessEnvironment(env);
    p.start();
    ASSERT_TRUE(p.waitForStarted(30000));
    const QString ini = home.file(".config/vorak/vorak.ini");
    const QString db = home.file(".local/share/vorak/Vorak.sq3");
    // the database is complete once the background start has connected to it: its day rows
    auto ready = [&] {
        if (!QFileInfo::exists(ini) || !QFileInfo::exists(db)) return false;
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "first_start_probe");
        d.setDatabaseName(db);
        d.setConnectOptions("QSQLITE_OPEN_READONLY");
        bool ok = false;
        if (d.open()) {
            QSqlQuery q(d);
            ok = q.exec("SELECT COUNT(*) FROM param WHERE ParNr=3") && q.next() && q.value(0).toInt() == 1;
        }
        d.close();
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase("first_start_probe");
        return ok;
    };
    bool done = false;
    for (int i = 0; i < 600 && !done && p.state() == QProcess::Running; ++i) {
        done = ready();
        if (!done) QThread::msleep(100);
    }
    p.terminate();
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
    }
    ASSERT_TRUE(done) << p.readAllStandardError().toStdString();
    EXPECT_EQ(bin.dir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"vorak"});
    EXPECT_TRUE(QFileInfo(home.file(".local/share/vorak/Log")).isDir());
    {
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "first_start_indexes");
        d.setDatabaseName(db);
        ASSERT_TRUE(d.open());
        QSqlQuery q(d);
        ASSERT_TRUE(q.exec("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='projektpos'"));
        QStringList names;
        while (q.next()) names << q.value(0).toString();
        EXPECT_TRUE(names.contains("projektpos_BauteilVariante_ID_IX")) << names.join(' ').toStdString();
        d.close();
    }
    QSqlDatabase::removeDatabase("first_start_indexes");
}
