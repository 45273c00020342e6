/*
 * Drives the main window through its life: a start with create(), the background connection with
 * connect(), and the end through stop() or Shutdown(), mostly on a SQLite file in a fresh
 * directory. What a start is to find, such as settings or a spoiled database file, has to be on
 * disk before create(). Results are read from the log lines, from the window with its datasets,
 * and from the database file itself through FileView's own connection. The backup tests run
 * TProgramTasks with no window open.
 */
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "app/background.h"
#include "app/forms/fMain.h"
#include "config/versioncheck.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "database/tabledefs.h"
#include "app/forms/mainwiring.h"
#include "database/connection.h"
#include "database/creators.h"
#include "database/dataset.h"
#include "foundation/configvalues.h"
#include "foundation/dialogs.h"
#include "foundation/logmsg.h"
#include "foundation/paths.h"
#include "foundation/uErrMessages.h"
#include "mainwindow_fixture.h"
#include "testutil.h"
#include "ui/components.h"
#include "ui/forms/dbgrid.h"

using namespace vorak;

// foundation/startvalues.h and the grid's colour header do not mix in one unit
namespace vorak {
extern bool BackupMode;
}


namespace {

// A fresh program directory: the program "vorak" in it with an empty configuration file
// beside it (a portable install), HOME pointing there too, so the configuration search
// finds nothing but what the test writes. Each test makes the window (create()) and runs
// the background (connect()) itself.
class StartUp : public vorak::test::MainWindowTest {
protected:
    // The empty configuration is the default for the tests here. A test that needs settings calls
    // writeIni() again before create(), and one test removes the file.
    void SetUp() override {
        MainWindowTest::SetUp();
        writeIni({});
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        // BackupMode is a global of the process, so a value left by one test would reach the next
        // one.
        BackupMode = false;
    }
    // A part needs a type: one root type as the types page would create it.
    void addRootType() {
        // Call this after connect(): the statement runs on the program's own connection, and the
        // refresh needs a qTyp that is already open. A new part without a type is refused by its
        // check, so tests that post a part need this row first.
        DB().ExecSQL(QStringLiteral("INSERT INTO tree_typ (Bezeichnung) VALUES ('Halbleiter')"));
        // the types page reads the table again, as after a reload of all data
        if (auto* t = dynamic_cast<TDataSet*>(FindComponent(frm_, QStringLiteral("qTyp"))); t && t->Active()) t->Refresh();
        // The handler is found by its name on the form, so the test needs no access to the types
        // page itself.
        CallHandler(frm_, QStringLiteral("TypTreeOpen"), nullptr);
    }
    // Looks for a part of a line, for messages whose ends vary with a path or a driver's text.
    // Where the complete line is known, the tests call contains() on the list, which compares
    // whole entries.
    static bool anyContains(const QStringList& lines, const QString& part) {
        for (const QString& l : lines)
            if (l.contains(part)) return true;
        return false;
    }
};

// A separate connection on the database file, so the test sees what reached the disk.
struct FileView {
    // The connection name is fixed, and Qt replaces a connection when its name is added again, so
    // keep one view alive at a time. A failed open is not reported here; it shows up as -1 from
    // count().
    explicit FileView(const QString& file) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("mainwiring_view"));
        db.setDatabaseName(file);
        db.open();
    }
    ~FileView() {
        db.close();
        // Qt wants no handle left on a connection when it is removed by name, so the member is
        // first set to an empty handle.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("mainwiring_view"));
    }
    // Gives the first column of the first row, or -1 when the statement fails or returns no row. A
    // missing table therefore differs from an empty one: -1 against 0.
    int count(const QString& sql) {
        QSqlQuery q(db);
        return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
    }
    QSqlDatabase db;
};

TEST_F(StartUp, FirstStartCreatesConfigurationAndSchemaAndOpensTheParts) {
    create();
    const QString dbFile = DB().Database();
    EXPECT_TRUE(QFileInfo::exists(dir_.file(QStringLiteral("vorak.ini"))));
    EXPECT_EQ(QFileInfo(dbFile).absolutePath(), QFileInfo(dir_.path()).absoluteFilePath());
    // Checked before FileView opens the path, because SQLite creates a missing file on opening and
    // would hide that the program made none.
    ASSERT_TRUE(QFileInfo::exists(dbFile));
    // the application's name has its placeholder replaced like the window title
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Vorak - (sqlite-3:") + dbFile + QLatin1Char(')'));
    EXPECT_TRUE(frm_->windowTitle().startsWith(QStringLiteral("(sqlite-3:") + dbFile + QLatin1Char(')')))
        << frm_->windowTitle().toStdString();
    {
        // The view has a block of its own, so its connection is closed before connect() runs the
        // background start on the same file. The tables have to be there already at this point,
        // made by create().
        FileView v(dbFile);
        const QStringList tables = v.db.tables();
        for (const char* t : {"bauteil", "bauteilvariante", "kiste", "adr", "param", "tree_typ"})
            EXPECT_TRUE(tables.contains(QLatin1String(t), Qt::CaseInsensitive)) << t;
    }
    // Stops the test on failure and prints the log, since the checks below need the open parts
    // dataset.
    ASSERT_TRUE(connect()) << logLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(anyContains(logLines(), QStringLiteral("Database connected.")));
    auto* grid = FindComponentAs<TDBGrid>(frm_, QStringLiteral("grdBauteil"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->DataSet(), wiring_->Bauteil());
}

// Without a configuration file beside the program, a first start makes its files in the
// user's folders, the new database complete with the indexes an upgrade gives.
TEST_F(StartUp, FirstStartWithoutAFileBesideTheProgramUsesTheUserFolders) {
    // SetUp has just written this file. While it is there, the start counts as a portable install
    // and the user's folders are not used.
    QFile::remove(dir_.file(QStringLiteral("vorak.ini")));
    // Declared before home, so the folder object outlives the one that points HOME to it.
    vorak::test::TempDir h;
    vorak::test::ScopedHome home(h.path());
    create();
    const QString data = h.file(QStringLiteral(".local/share/vorak"));
    EXPECT_TRUE(QFileInfo(h.file(QStringLiteral(".config/vorak/vorak.ini"))).isFile());
    EXPECT_TRUE(anyContains(logLines(), QStringLiteral("Use INI file: ") + h.file(QStringLiteral(".config/vorak/vorak.ini"))));
    EXPECT_EQ(DB().Database(), data + QStringLiteral("/Vorak.sq3"));
    ASSERT_TRUE(QFileInfo::exists(DB().Database()));
    EXPECT_EQ(LogPath, data + QStringLiteral("/Log/"));
    EXPECT_TRUE(QFileInfo(data + QStringLiteral("/Log")).isDir());
    {
        FileView v(DB().Database());
        // The index is looked up in SQLite's own catalogue by table and name. A result of 1 shows
        // that a newly created database has it without an upgrade having run.
        EXPECT_EQ(v.count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND tbl_name='projektpos' "
                                         "AND name='projektpos_BauteilVariante_ID_IX'")),
                  1);
    }
    ASSERT_TRUE(connect()) << logLines().join(QLatin1Char('\n')).toStdString();
    // Shut down before the listing, so that files written at the exit are covered as well. The
    // program directory has to stay empty, hidden entries included.
    wiring_->Shutdown();
    EXPECT_TRUE(dir_.dir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << dir_.dir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(' ').toStdString();
}

TEST_F(StartUp, LogListShowsTheLinesOfTheLogModel) {
    create();
    ASSERT_TRUE(connect());
    QStringList shown;
    for (int i = 0; i < frm_->lstDebug->count(); ++i) shown << frm_->lstDebug->item(i)->text();
    // Compares whole lists, so a missing, doubled or reordered line fails too, not just a wrong
    // text.
    EXPECT_EQ(shown, wiring_->LogListLines());  // the start lines included, each with its time
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d .* Start program ")).match(shown.first()).hasMatch())
        << shown.first().toStdString();
    frm_->LogMsg(QStringLiteral("E: probe"), 0, int(clLogError));
    // Compared at the end of the line, because the list puts the time in front of the logged text.
    EXPECT_TRUE(frm_->lstDebug->item(frm_->lstDebug->count() - 1)->text().endsWith(QLatin1String(" E: probe")));
    EXPECT_EQ(frm_->lstDebug->count(), wiring_->LogListLines().size());
    // the pause box stops the listing
    auto* pause = FindComponentAs<QCheckBox>(frm_, QStringLiteral("chkDebugPause"));
    ASSERT_NE(pause, nullptr);
    const int before = frm_->lstDebug->count();
    pause->setChecked(true);
    frm_->LogMsg(QStringLiteral("paused line"), 0, 0);
    EXPECT_EQ(frm_->lstDebug->count(), before);
    pause->setChecked(false);
    frm_->LogMsg(QStringLiteral("listed line"), 0, 0);
    // One more line, not two: what was logged during the pause is not added to the list
    // afterwards.
    EXPECT_EQ(frm_->lstDebug->count(), before + 1);
}

TEST_F(StartUp, PartIsPostedEditedAndDeletedThroughThePage) {
    create();
    ASSERT_TRUE(connect());
    addRootType();
    TZQuery* q = wiring_->Bauteil();
    auto* spNew = FindComponentAs<QAbstractButton>(frm_, QStringLiteral("spBNew"));
    ASSERT_NE(spNew, nullptr);
    // The button has to bring the dataset into Insert state by itself; the test then fills the
    // field and posts as the page would.
    spNew->click();
    ASSERT_EQ(q->State(), TDataSetState::Insert);
    q->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QStringLiteral("BC547"));
    q->Post();
    // Read back after Post: the key given by the database must have arrived in the dataset's
    // current record, as the check for this ID further down relies on it.
    const qint64 id = q->FieldByName(QStringLiteral("ID"))->AsVariant().toLongLong();
    EXPECT_GT(id, 0);

    // The view stays open for the rest of the test. Each count() runs a new statement, so it sees
    // what has been committed by then, and an uncommitted Post would be missed.
    FileView v(DB().Database());
    EXPECT_EQ(v.count(QStringLiteral("SELECT COUNT(*) FROM bauteil WHERE Bezeichnung='BC547'")), 1);

    q->Edit();
    q->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QStringLiteral("BC548"));
    q->Post();
    // The ID is part of the condition, so this proves that the same row was changed and not a
    // second one written.
    EXPECT_EQ(v.count(QStringLiteral("SELECT COUNT(*) FROM bauteil WHERE Bezeichnung='BC548' AND ID=%1").arg(id)), 1);

    FindComponentAs<QAbstractButton>(frm_, QStringLiteral("spBDelete"))->click();
    EXPECT_EQ(v.count(QStringLiteral("SELECT COUNT(*) FROM bauteil")), 0);
    EXPECT_TRUE(q->IsEmpty());
}

TEST_F(StartUp, DayLogGetsTheLinesWhenConfigured) {
    // Replaces the empty configuration from SetUp and has to come before create(), because the
    // start lines are expected in the file too.
    writeIni("[Programm]\nLogInFile=1\n");
    create();
    ASSERT_TRUE(connect());
    QFile f(TMainLog::DayFileName(QDateTime::currentDateTime()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    const QString text = QString::fromUtf8(f.readAll());
    // the separator, the start lines, then the configuration's lines
    const QStringList order = {QStringLiteral("---------"), QStringLiteral(" Start program V4.2.24827-64 (Unix)"),
                               QStringLiteral(" IDE: Qt "), QStringLiteral(" Compile: "),
                               QStringLiteral(" DesignDPI: 96 / ActualDPI: "), QStringLiteral(" Use INI file: ")};
    // Checks the order: each search starts where the previous part was found. A missing part gives
    // -1, which fails the comparison, and leaves the position as it was, so the remaining parts
    // are still looked for.
    qsizetype at = 0;
    for (const QString& part : order) {
        const qsizetype next = text.indexOf(part, at);
        EXPECT_GE(next, at) << part.toStdString();
        at = next < 0 ? at : next;
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Database connected.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Use INI file: ")));
}

TEST_F(StartUp, ExistingDatabaseIsKeptAndReopened) {
    create();
    ASSERT_TRUE(connect());
    addRootType();
    TZQuery* q = wiring_->Bauteil();
    q->Append();
    q->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QStringLiteral("NE555"));
    q->Post();
    // Ends the first run completely, so the second create() has to find the part on disk and not
    // in memory.
    stop();

    create();
    ASSERT_TRUE(connect());
    // Fetched again, because the earlier pointer belonged to the first window's wiring.
    q = wiring_->Bauteil();
    ASSERT_FALSE(q->IsEmpty());
    EXPECT_EQ(q->FieldByName(QStringLiteral("Bezeichnung"))->AsString(), QStringLiteral("NE555"));
}

TEST_F(StartUp, UnreadableDatabaseStopsWithTheLogShown) {
    // a file that is not a database: the start-up refuses it and keeps the file as it was
    QFile f(dir_.file(QStringLiteral("Vorak.sq3")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database at all, just text");
    f.close();
    create();
    EXPECT_FALSE(connect());
    EXPECT_TRUE(anyContains(logLines(), QStringLiteral("E: ")));
    EXPECT_FALSE(anyContains(logLines(), QStringLiteral("Database connected.")));
    QFile g(dir_.file(QStringLiteral("Vorak.sq3")));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), QByteArray("not a database at all, just text"));
}

namespace {

// Returns the SHA-256 as hex digits, or "<missing>" if the file cannot be opened. The marker can
// never equal a hash, so a file that appears between two calls is noticed, while one that is
// absent both times compares as unchanged.
QByteArray checksum(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// True only for a program that started, ended by itself within 30 seconds and returned 0. A
// program that is not installed gives false, which lets ReadOnlyFile go on to its next way.
bool run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A database file the program cannot write: on a read-only bind mount of its folder, or,
// where mounting is not allowed, made immutable (root ignores the permission bits).
class ReadOnlyFile {
public:
    // Tries the bind mount first and chattr second. If both fail, file and how stay empty, and the
    // caller has to check file before using it.
    ReadOnlyFile(const QString& dir, const QString& source) {
        QDir(dir).mkpath(QStringLiteral("ro-src"));
        QDir(dir).mkpath(QStringLiteral("ro"));
        const QString copy = dir + QStringLiteral("/ro-src/Vorak.sq3");
        QFile::copy(source, copy);
        mount_ = dir + QStringLiteral("/ro");
        if (run(QStringLiteral("mount"), {QStringLiteral("--bind"), dir + QStringLiteral("/ro-src"), mount_})) {
            // Set as soon as the bind succeeds and before the remount is tried. If the remount
            // fails, the constructor goes on to chattr, and the destructor still has to release
            // the mount.
            mounted_ = true;
            // The remount with "bind" changes this one mount point to read-only; ro-src, the
            // folder behind it, stays as it was.
            if (run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro,bind"), mount_})) {
                file = mount_ + QStringLiteral("/Vorak.sq3");
                how = QStringLiteral("read-only bind mount");
                return;
            }
        }
        if (run(QStringLiteral("chattr"), {QStringLiteral("+i"), copy})) {
            immutable_ = copy;
            file = copy;
            how = QStringLiteral("immutable file");
        }
    }
    // Undoes what the constructor achieved. Left in place, a mount or the immutable flag would
    // keep the temporary directory from being deleted.
    ~ReadOnlyFile() {
        if (mounted_) run(QStringLiteral("umount"), {mount_});
        if (!immutable_.isEmpty()) run(QStringLiteral("chattr"), {QStringLiteral("-i"), immutable_});
    }
    // The path to open, empty if no protection could be set up, and a description of the way used
    // for the test output.
    QString file, how;

private:
    QString mount_, immutable_;
    bool mounted_ = false;
};

}  // namespace

// A database file that cannot serve stops the start; the log and the message name the
// file and the cause with the driver's own text, and the file stays as it was.
TEST_F(StartUp, DatabaseThatCannotServeIsNamedWithItsCause) {
    // a complete database of the program, for the cases that spoil one
    const QString good = dir_.file(QStringLiteral("good.sq3"));
    {
        // The block ends this connection before the finished file is copied, cut or locked below.
        TZConnection c(QStringLiteral("cause_source"));
        c.SetProtocol(QStringLiteral("sqlite-3"));
        c.SetDatabase(good);
        CreateTables(c, 0);
    }
    struct Case {
        const char* name;
        QString cause;  // the cause line after "E: Database file <file>: "
    };
    // The causes are matched as parts of a line. The entries for "truncated" and "read-only" stop
    // inside the bracket, which leaves the rest of the driver's text open.
    const Case cases[] = {
        {"garbage", "not a database or a damaged file (file is not a database)"},
        {"text", "not a database or a damaged file (file is not a database)"},
        {"truncated", "not a database or a damaged file (database disk image is malformed"},
        {"foreign", "a database of another program (no version row in param) (no such table: param)"},
        {"read-only", "no permission to write the file or its folder ("},
        {"missing folder", "the folder does not exist (No such file or directory)"},
        {"locked", "locked by another program (database is locked)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        // A folder for each case keeps the files of one case away from the start of the next.
        QDir(dir_.path()).mkpath(name);
        QString file = dir_.file(name + QStringLiteral("/Vorak.sq3"));
        // Declared inside the loop, so the protection is taken off at the end of the round, after
        // the last checksum has read the file through the mount.
        std::unique_ptr<ReadOnlyFile> readOnly;
        QSqlDatabase locker;
        if (name == QLatin1String("garbage")) {
            QByteArray bytes;
            // A fixed pattern, so the case is repeatable: the bytes begin 7, 138, 18 and stay
            // below 251. They do not form the header a SQLite file begins with.
            for (int i = 0; i < 4096; ++i) bytes += char((i * 131 + 7) % 251);
            vorak::test::writeFileBytes(file, bytes);
        } else if (name == QLatin1String("text")) {
            vorak::test::writeFileBytes(file, "Einkaufsliste:\nWiderstände 10k\nKondensatoren 100n\n");
        } else if (name == QLatin1String("truncated")) {
            QByteArray bytes = vorak::test::readFileBytes(good);
            // Keeps about a third of the file, rounded down to whole blocks of 4096 bytes. With
            // 126976 bytes, a third is 42325, which holds 10 blocks, so 40960 bytes remain. The
            // header survives, and the file is recognised as SQLite but reported as malformed.
            bytes.truncate(bytes.size() / 3 / 4096 * 4096);
            vorak::test::writeFileBytes(file, bytes);
        } else if (name == QLatin1String("foreign")) {
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign_db"));
            d.setDatabaseName(file);
            ASSERT_TRUE(d.open());
            QSqlQuery(d).exec(QStringLiteral("CREATE TABLE kunden (id INTEGER PRIMARY KEY, name TEXT)"));
            QSqlQuery(d).exec(QStringLiteral("INSERT INTO kunden (name) VALUES ('Meier')"));
            d.close();
            // The handle is emptied before the connection is removed by name, as Qt requires. The
            // file has to be fully written and closed before its checksum is taken.
            d = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("foreign_db"));
        } else if (name == QLatin1String("read-only")) {
            readOnly = std::make_unique<ReadOnlyFile>(dir_.file(name), good);
            if (readOnly->file.isEmpty()) {
                ADD_FAILURE() << "neither a read-only mount nor an immutable file could be made";
                // Counts as a failure but goes on with the loop, so the remaining cases are still
                // tested.
                continue;
            }
            file = readOnly->file;
            std::printf("[          ] read-only case: %s\n", qPrintable(readOnly->how));
        } else if (name == QLatin1String("missing folder")) {
            // the folder cannot be made either: its parent is a file
            vorak::test::writeFileBytes(dir_.file(name + QStringLiteral("/blocker")), "x");
            file = dir_.file(name + QStringLiteral("/blocker/sub/Vorak.sq3"));
        } else {
            QFile::copy(good, file);
            locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
            locker.setDatabaseName(file);
            ASSERT_TRUE(locker.open());
            // The open transaction holds the lock until the ROLLBACK below. It has to span
            // create() and connect(), or the program would get into the file after waiting.
            ASSERT_TRUE(QSqlQuery(locker).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        }
        // Taken once the case is fully prepared. For the missing folder it is "<missing>", and the
        // same value is expected at the end, which shows that the start created nothing there.
        const QByteArray before = checksum(file);
        writeIni("[DB]\nDatabase=" + file.toUtf8() + "\n");

        create();
        EXPECT_FALSE(connect());
        const QString line = QStringLiteral("E: Database file ") + file + QStringLiteral(": ") + c.cause;
        const QStringList lines = logLines();
        EXPECT_TRUE(anyContains(lines, line)) << lines.join(QLatin1Char('\n')).toStdString();
        // The same line has to reach the text collected for the message, not just the log.
        EXPECT_TRUE(frm_->StartupErrors.contains(line)) << frm_->StartupErrors.toStdString();
        EXPECT_FALSE(anyContains(lines, QStringLiteral("Database connected.")));
        // The locked file is the case where waiting can help, so the log announces the wait. For
        // the others, either of two closing lines is accepted.
        if (name == QLatin1String("locked"))
            EXPECT_TRUE(anyContains(lines, QStringLiteral("W: Database file is locked by another program, waiting up to 5 s: ") + file));
        else
            EXPECT_TRUE(anyContains(lines, QStringLiteral("E: Cannot read the database version. Cannot open the database!")) ||
                        anyContains(lines, QStringLiteral("Error: Cannot open database! ")));
        // The program is ended while the lock is still held, so it cannot write to the file after
        // the ROLLBACK. The checksum below then covers the shutdown as well.
        stop();

        // Valid only in the "locked" round; in the others the handle was never assigned a
        // connection.
        if (locker.isValid()) {
            QSqlQuery(locker).exec(QStringLiteral("ROLLBACK"));
            locker.close();
            locker = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("locker"));
        }
        EXPECT_EQ(checksum(file), before);
    }
}

TEST_F(StartUp, ShutdownPostsPendingEditAndWritesTheTableFile) {
    create();
    ASSERT_TRUE(connect());
    addRootType();
    TZQuery* q = wiring_->Bauteil();
    q->Append();
    q->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QStringLiteral("LM317"));
    // The file name is taken while the connection is still open, for the view that reads the file
    // after Shutdown().
    const QString dbFile = DB().Database();
    // The new part is still in Insert state here: no Post was called, so the row found below can
    // only come from the shutdown.
    wiring_->Shutdown();
    EXPECT_FALSE(DB().Connected());
    EXPECT_TRUE(QFileInfo::exists(TableFile)) << TableFile.toStdString();
    FileView v(dbFile);
    EXPECT_EQ(v.count(QStringLiteral("SELECT COUNT(*) FROM bauteil WHERE Bezeichnung='LM317'")), 1);
}

// A new part its check refuses (no type yet) is dropped at the exit; the rest of the
// shutdown still runs: the connection is closed and new queries no longer belong to the
// window that is going away.
TEST_F(StartUp, ShutdownWithARefusedNewPartStillClosesEverything) {
    create();
    ASSERT_TRUE(connect());
    frm_->show();
    FindComponentAs<QAbstractButton>(frm_, QStringLiteral("spBNew"))->click();
    ASSERT_EQ(wiring_->Bauteil()->State(), TDataSetState::Insert);
    const QString dbFile = DB().Database();
    wiring_->Shutdown();
    EXPECT_TRUE(dialogs_.messages.contains(QStringLiteral("Bitte Bauteil Typ auswählen!"))) << dialogs_.messages.join('|').toStdString();
    EXPECT_FALSE(DB().Connected());
    EXPECT_NE(QueryOwner(), static_cast<QObject*>(frm_));
    FileView v(dbFile);
    // A result of 0 means the table was read and is empty; a failed query would give -1.
    EXPECT_EQ(v.count(QStringLiteral("SELECT COUNT(*) FROM bauteil")), 0);
}

TEST_F(StartUp, BackgroundConnectWritesRows2And3AndPrunesTheTableList) {
    create();
    ASSERT_TRUE(connect());
    FileView v(DB().Database());
    // Declared after v and so destroyed before it, which leaves no query open when the view
    // removes its connection.
    QSqlQuery q(v.db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT ParName, ValFloat FROM param WHERE ParNr=2")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("LastTestTermin"));
    // The date is stored as a number of days in ValFloat; DaysToDate turns it back for the
    // comparison.
    EXPECT_EQ(DaysToDate(q.value(1).toDouble()), QDate::currentDate());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT ParName, ValText FROM param WHERE ParNr=3")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("VersionCheck"));
    const QString guid = q.value(1).toString();
    EXPECT_TRUE(IsValidGuidText(guid)) << guid.toStdString();
    // The identifier stored in row 3 has to be the one in the address of the version check, so
    // both are compared through the same text.
    EXPECT_TRUE(VersionCheckURL.contains(QStringLiteral("?P=") + guid + QStringLiteral("&O=L64&V=")));
    EXPECT_FALSE(TableList().contains(QStringLiteral("mp3"), Qt::CaseInsensitive));  // no music library
    EXPECT_TRUE(TableList().contains(QStringLiteral("bauteil")));
    EXPECT_TRUE(dialogs_.messages.isEmpty());  // the first run of a day with no earlier day stored
}

TEST_F(StartUp, ReminderNamesAddressAndContactOnceADay) {
    create();
    ASSERT_TRUE(connect());
    const QDate today = QDate::currentDate();
    // Moves the stored day to yesterday, so the next tick sees a new day and looks for dates to
    // remind of.
    DB().ExecSQL(QStringLiteral("UPDATE param SET ValFloat=%1 WHERE ParNr=2").arg(DateToDays(today.addDays(-1))));
    DB().ExecSQL(QStringLiteral("INSERT INTO adr (ID, Bezeichnung) VALUES (7, 'Muster GmbH')"));
    // Tomorrow's day and month in 1980. That is a leap year, so 29 February also gives a valid
    // date.
    const QDate birthday(1980, today.addDays(1).month(), today.addDays(1).day());
    // ID_ID 7 ties the contact to the address inserted above, and the message is expected to join
    // both names: "Muster GmbH, Erika Muster".
    DB().ExecSQL(QStringLiteral("INSERT INTO adr (ID, ID_ID, Bezeichnung, GebDatum) VALUES (8, 7, 'Erika Muster', '%1')")
                     .arg(birthday.toString(Qt::ISODate)));
    // Cleared first, so the check after the tick proves that the new day set it again.
    MainState().GuidCheckDue = false;
    wiring_->Machine().Tick();
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_TRUE(dialogs_.messages[0].startsWith(QStringLiteral("Termin Erreicht\n"))) << dialogs_.messages[0].toStdString();
    EXPECT_TRUE(dialogs_.messages[0].endsWith(QStringLiteral("\nMuster GmbH, Erika Muster")))
        << dialogs_.messages[0].toStdString();
    EXPECT_TRUE(MainState().GuidCheckDue);
    wiring_->Machine().Tick();
    EXPECT_EQ(dialogs_.messages.size(), 1);  // the day is stored: nothing more today
}

TEST_F(StartUp, BackupOfSqliteFileCopiesItAndKeepsTheJournal) {
    create();
    ASSERT_TRUE(connect());
    // The window is closed before the backup, so AutoBackup has to open the database by itself.
    stop();
    const QString target = dir_.file(QStringLiteral("bk"));
    ASSERT_TRUE(QDir().mkpath(target));
    // A target ending in a slash is a folder, and the file name is built with today's date. The
    // test forms the same name in advance to find the copy and its journal.
    const QString file = BackupFileName(target + QLatin1Char('/'), true, QDate::currentDate());
    const QString journal = file + QStringLiteral(".END");
    // Earlier text in the journal shows whether the backup appends to it: the old line must still
    // be first and the new one must follow.
    vorak::test::writeFileBytes(journal, "earlier run\n");
    TProgramTasks().AutoBackup(target + QLatin1Char('/'));
    EXPECT_TRUE(BackupSucceeded);
    EXPECT_EQ(BackupExitStatus(BackupSucceeded), 0);
    FileView v(file);
    EXPECT_GE(v.count(QStringLiteral("SELECT COUNT(*) FROM param")), 2);
    const QString text = QString::fromUtf8(vorak::test::readFileBytes(journal));
    EXPECT_TRUE(text.startsWith(QStringLiteral("earlier run"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral(" Backup finish."))) << text.toStdString();
}

TEST_F(StartUp, BackupAgainstAnUnreachableServerEndsWithStatus1) {
    // nothing listens on port 1 of the loopback address
    writeIni("[DB]\nProtocol=postgresql-9\nHostName=127.0.0.1\nPort=1\nDatabase=vorak\nUser=vorak\nPassword=x\n");
    const QString target = dir_.file(QStringLiteral("run.sq3"));
    QElapsedTimer t;
    t.start();
    TProgramTasks().AutoBackup(target);
    // An upper bound of 20 seconds, so that a backup without a user at the screen does not hang on
    // a server that is not there.
    EXPECT_LT(t.elapsed(), 20000);
    EXPECT_FALSE(BackupSucceeded);
    EXPECT_EQ(BackupExitStatus(BackupSucceeded), 1);
    // No target file may remain, as it could be taken for a finished backup. The reason stands in
    // the journal beside it.
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(vorak::test::readFileBytes(target + QStringLiteral(".END")).contains(" Error, cannot open database."));
    EXPECT_FALSE(DB().Connected());
}

TEST_F(StartUp, BackgroundRefusesANewerOrTooOldDatabaseAndStops) {
    struct Case {
        const char* version;
        const char* line;
    } const cases[] = {
        {"V9.2.23A04", "E: Database is newer as this Vorak program. Cannot open the database!"},
        {"V3.0.23A04", "E: Database is too old for this Vorak program. Cannot open the database!"},
    };
    for (const Case& c : cases) {
        // The first start of a round provides a working database whose version row can be changed.
        // The second one then meets the changed version.
        create();
        ASSERT_TRUE(connect());
        // Row 1 of param holds the version. Against the V4.2.23A04 put back below, major number 9
        // is the newer case and 3 the too old one.
        DB().ExecSQL(QStringLiteral("UPDATE param SET ValText='%1' WHERE ParNr=1").arg(QLatin1String(c.version)));
        stop();
        create();
        EXPECT_FALSE(connect()) << c.version;
        EXPECT_TRUE(logLines().contains(QLatin1String(c.line))) << logLines().join('\n').toStdString();
        EXPECT_TRUE(frm_->StartupErrors.contains(QLatin1String(c.line))) << c.version;
        EXPECT_TRUE(wiring_->Machine().Stopped) << c.version;
        // A refused version ends the background work for good: the timer is off and the pages are
        // disabled, unlike the unreachable server, which is tried again.
        EXPECT_FALSE(frm_->tmrBackground->isActive()) << c.version;
        EXPECT_FALSE(frm_->pgMain->isEnabled()) << c.version;
        EXPECT_FALSE(DB().Connected()) << c.version;
        EXPECT_FALSE(anyContains(logLines(), QStringLiteral("Database connected."))) << c.version;
        // put the version back for the next case
        DB().Connect();
        DB().ExecSQL(QStringLiteral("UPDATE param SET ValText='V4.2.23A04' WHERE ParNr=1"));
        DB().Disconnect();
        stop();
    }
}

TEST_F(StartUp, BackgroundTakesDateFormatAndInfoTextsFromParam) {
    create();
    ASSERT_TRUE(connect());
    // Inserted after the first connect, these rows take effect at the next start, hence the stop()
    // and second create() before the checks.
    DB().ExecSQL(QStringLiteral("INSERT INTO param (ParNr, ParName, ValText) VALUES (14, 'DateFormat', 'dd.MM.yyyy')"));
    DB().ExecSQL(QStringLiteral("INSERT INTO param (ParNr, ParName, ValText) VALUES (33, 'KisteInfo', '  Fach  ')"));
    DB().ExecSQL(QStringLiteral("INSERT INTO param (ParNr, ParName, ValInt) VALUES (32, 'MengeGrund', 1)"));
    stop();
    create();
    ASSERT_TRUE(connect());
    EXPECT_EQ(ParamDateFormat, QStringLiteral("dd.MM.yyyy"));
    EXPECT_TRUE(logLines().contains(QStringLiteral("Parameter param.DateFormat=dd.MM.yyyy")));
    // The stored text was "  Fach  ": the blanks around it are cut off on reading.
    EXPECT_EQ(BauteilKisteInfo, QStringLiteral("Fach"));
    EXPECT_EQ(BauteilMengeGrund, 1);
    EXPECT_EQ(EinzelInfo, QString());
}

TEST_F(StartUp, BackgroundRetriesAnUnreachableServerAndClearsTheSorts) {
    writeIni("[DB]\nProtocol=postgresql-9\nHostName=127.0.0.1\nPort=1\nDatabase=vorak\nUser=vorak\nPassword=x\n");
    create();
    auto* q = dynamic_cast<TDataSet*>(frm_->FindMainComponent(QStringLiteral("qAdr")));
    ASSERT_NE(q, nullptr);
    // A sort set in advance, so that finding it empty after a tick shows it was cleared although
    // the connection failed.
    q->SetSortedFields(QStringLiteral("Bezeichnung"));
    // The wait grows from 100 ms after the first failed try to 15 s after the second. The ticks
    // are called directly, so the test does not have to wait for the timer.
    for (int expected : {100, 15000}) {
        wiring_->Machine().Tick();
        EXPECT_EQ(frm_->tmrBackground->interval(), expected);
        EXPECT_TRUE(frm_->tmrBackground->isActive());
        EXPECT_TRUE(q->SortedFields().isEmpty());
    }
    EXPECT_TRUE(frm_->StartupErrors.contains(QStringLiteral(" (DB-Connect)")));
    EXPECT_FALSE(wiring_->Machine().Stopped);
}

}  // namespace
