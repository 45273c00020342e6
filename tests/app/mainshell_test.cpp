/*
 * Checks start-up and window rules by passing in plain values and comparing what comes back. The
 * copy and run cases use real files in a temporary directory and look at the return value together
 * with the file contents or the logged text. They hand in callbacks: a log that collects each
 * step's text, and for the run case a starter that records its arguments instead of launching
 * anything.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "app/mainshell.h"
#include "testutil.h"

using namespace vorak;

namespace {

// The date is printed as day.month.two-digit year, and dirty puts an M behind the revision, so
// 1a2b3c4 becomes 1a2b3c4M.
TEST(Creation, StartLinesLayout) {
    TStartInfo s;
    s.date = QDate(2026, 3, 4);
    s.qtVersion = QStringLiteral("6.4.2");
    s.compiler = QStringLiteral("GCC 12.2.0");
    s.dataLayerVersion = QStringLiteral("QtSql 6.4.2");
    s.buildDateTime = QStringLiteral("Mar  4 2026 10:00:00");
    s.platform = QStringLiteral("xcb");
    s.revision = QStringLiteral("1a2b3c4");
    s.dirty = true;
    s.actualDpi = 144;
    EXPECT_EQ(FormatStartLines(s),
              (QStringList{QStringLiteral("04.03.26 Start program V4.2.24827-64 (Unix)"),
                           QStringLiteral(" IDE: Qt 6.4.2, GCC 12.2.0, Zeos QtSql 6.4.2"),
                           QStringLiteral(" Compile: Mar  4 2026 10:00:00, xcb SVN: 1a2b3c4M"),
                           QStringLiteral(" DesignDPI: 96 / ActualDPI: 144")}));
}

// Bounds are left, top, right, bottom. A box that fits is moved with its size kept: 700 to 1300
// overshoots 1000 by 300 and becomes 400 to 1000. A larger one is cut to the work area: a height
// of 1200 becomes 0 to 1000.
TEST(ShowActivate, ClampOnShow) {
    const TBounds work{0, 0, 1600, 1000};
    struct C {
        const char* what;
        TBounds in, out;
    } cases[] = {
        {"inside", {100, 100, 900, 700}, {100, 100, 900, 700}},
        {"partly below", {100, 700, 900, 1300}, {100, 400, 900, 1000}},
        {"taller than the work area", {100, 50, 900, 1250}, {100, 0, 900, 1000}},
        {"above and left", {-20, -40, 780, 560}, {0, 0, 800, 600}},
        {"wider and right", {900, 10, 2700, 500}, {0, 10, 1600, 500}},
    };
    for (const auto& c : cases) EXPECT_EQ(ClampOnShow(c.in, work), c.out) << c.what;
}

// Without read-only, level 1 refuses Delete but lets New and Copy through, while Delete passes at
// levels 0 and 2.
TEST(ReadOnly, RefuseEditTable) {
    struct C {
        bool ro;
        int level;
        EditKind kind;
        bool refused;
    } cases[] = {
        {false, 0, EditKind::New, false},   {false, 0, EditKind::Delete, false}, {true, 0, EditKind::New, true},
        {true, 0, EditKind::Copy, true},    {true, 0, EditKind::Delete, true},   {false, 1, EditKind::New, false},
        {false, 1, EditKind::Copy, false},  {false, 1, EditKind::Delete, true},  {false, 2, EditKind::Delete, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RefuseEditRule(c.ro, c.level, c.kind), c.refused) << c.ro << c.level << int(c.kind);
}

TEST(ReadOnly, StatusPanelColour) {
    EXPECT_EQ(StatusPanelRgb(0), -1);
    EXPECT_EQ(StatusPanelRgb(-1), -1);
    EXPECT_EQ(StatusPanelRgb(0xA0FFA0), 0xA0FFA0);
    EXPECT_EQ(StatusPanelRgb(0xC0C0FF), 0xFFC0C0);  // a TColor holds blue in its high byte
}

}  // namespace

namespace {

// The callback from fn() captures this, so the log must outlive it. The int argument is dropped.
struct StepLog {
    QStringList lines;
    TStepLog fn() {
        return [this](const QString& t, int) { lines << t; };
    }
};

TEST(Creation, StartCopyThroughALinkToTheDatabaseDeletesNothing) {
    test::TempDir dir;
    const QString db = dir.path() + QStringLiteral("/Vorak.sq3");
    test::writeFileBytes(db, "database");
    const QString link = dir.path() + QStringLiteral("/copy.sq3");
    ASSERT_TRUE(QFile::link(db, link));
    const QString before = QDir::currentPath();
    // "./Vorak.sq3" names the database only from this directory. The current directory belongs to
    // the whole process, so it is put back after the loop.
    QDir::setCurrent(dir.path());
    StepLog log;
    // Three other names for db: a symbolic link, a relative path and a detour over x, which is not
    // created here. Comparing the path text alone would not recognise them.
    for (const QString& same : {link, QStringLiteral("./Vorak.sq3"), dir.path() + QStringLiteral("/x/../Vorak.sq3")})
        EXPECT_FALSE(StartCopyDatabase(db, same, log.fn())) << same.toStdString();
    QDir::setCurrent(before);
    EXPECT_EQ(test::readFileBytes(db), QByteArray("database"));
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST(Creation, StartCopyReplacesTheOldCopyWhenComplete) {
    test::TempDir dir;
    const QString db = dir.path() + QStringLiteral("/Vorak.sq3");
    const QString copy = dir.path() + QStringLiteral("/Sicherung.sq3");
    test::writeFileBytes(db, "neu");
    test::writeFileBytes(copy, "alt");
    StepLog log;
    EXPECT_TRUE(StartCopyDatabase(db, copy, log.fn()));
    EXPECT_EQ(test::readFileBytes(copy), QByteArray("neu"));
    EXPECT_FALSE(QFile::exists(copy + QStringLiteral(".tmp")));
    EXPECT_EQ(log.lines, QStringList{QStringLiteral("Do copy database ") + copy});
    // a copy that cannot be written leaves the old one in place
    const QString blocked = dir.path() + QStringLiteral("/nodir/x.sq3");
    // A target that is the database itself returns false, but a failed write throws, so a caller
    // has to handle both.
    EXPECT_THROW(StartCopyDatabase(db, blocked, log.fn()), std::exception);
}

TEST(Creation, StartRunOnlyTrustedFilesInTheirOwnDirectory) {
    test::TempDir dir;
    const QString prog = dir.path() + QStringLiteral("/start.sh");
    test::writeFileBytes(prog, "#!/bin/sh\n");
    QFile::setPermissions(prog, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString before = QDir::currentPath();
    QString started, workDir;
    auto starter = [&](const QString& p, const QString& w) {
        started = p;
        workDir = w;
        return true;
    };
    StepLog log;
    EXPECT_TRUE(StartRunProgram(prog, log.fn(), starter));
    EXPECT_EQ(started, prog);
    EXPECT_EQ(workDir, dir.path());
    // The program's directory is only passed to the starter; the process keeps its own.
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_EQ(log.lines.value(0), QStringLiteral("Do run command ") + prog);

    // writable by others: refused, nothing started
    QFile::setPermissions(prog, QFile::permissions(prog) | QFile::WriteOther);
    started.clear();
    EXPECT_FALSE(StartRunProgram(prog, log.fn(), starter));
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(log.lines.last().startsWith(QLatin1String("E: Run command refused (")));
    EXPECT_FALSE(StartRunProgram(dir.path() + QStringLiteral("/missing"), log.fn(), starter));
}

}  // namespace

namespace {

// The lambda replaces the disk check, so the listed names count as the files present. The first
// two cases show that a file beside the program or in the current directory wins over ../Hilfe;
// with none present the result is empty.
TEST(Creation, HelpFileIsLookedForInItsThreePlaces) {
    struct C {
        QStringList present;
        const char* found;
    } cases[] = {
        {{QStringLiteral("/opt/vorak/vorak.chm"), QStringLiteral("../Hilfe/Vorak.chm")}, "/opt/vorak/vorak.chm"},
        {{QStringLiteral("./Vorak.chm"), QStringLiteral("../Hilfe/Vorak.chm")}, "./Vorak.chm"},
        {{QStringLiteral("../Hilfe/Vorak.chm")}, "../Hilfe/Vorak.chm"},
        {{}, ""},
    };
    for (const C& c : cases)
        EXPECT_EQ(FindHelpFileFor(QStringLiteral("/opt/vorak/vorak"), [&](const QString& f) { return c.present.contains(f); }),
                  QLatin1String(c.found));
}

TEST(Creation, HistoryComboItemsSplitAtBarsOutsideQuotes) {
    // A blank item always leads the list. Quotes are removed, and the bar between them stays part
    // of the text.
    EXPECT_EQ(HistoryComboItems(QStringLiteral("Reparatur|\"Wartung|Pflege\"|Test")),
              (QStringList{QString(), QStringLiteral("Reparatur"), QStringLiteral("Wartung|Pflege"), QStringLiteral("Test")}));
    EXPECT_EQ(HistoryComboItems(QString()), QStringList{QString()});
}

}  // namespace
