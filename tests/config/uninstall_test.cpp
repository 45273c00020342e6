/*
 * Checks that an uninstall removes the files that the configuration accounts for and leaves the
 * others alone. Each case lays out a temporary tree, and PlanUninstall follows the same
 * KonfigSearch as the program's start to an ordered list of paths. ExecuteUninstall then works
 * through that list and returns the paths it could not delete, so an empty result means success.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "config/uninstall.h"
#include "testutil.h"

using namespace vorak;

namespace {

// The length is given because the text contains a zero byte, at which a plain C string would end.
// 15 characters, the zero and 18 more make 34.
const QByteArray kSqlite("SQLite format 3\0rest of the header", 34);

struct UninstallTree {
    test::TempDir tmp;
    UninstallTree() { QDir().mkpath(path(QStringLiteral("prog"))); }
    // The plan holds resolved paths, so the root is resolved too; otherwise a temporary directory
    // reached through a symlink would never compare equal.
    QString root() const { return QFileInfo(tmp.path()).canonicalFilePath(); }
    QString path(const QString& rel) const { return root() + QLatin1Char('/') + rel; }
    // The bytes are taken by value because replace fills in the marker in place.
    void write(const QString& rel, QByteArray bytes) const {
        QDir().mkpath(QFileInfo(path(rel)).absolutePath());
        test::writeFileBytes(path(rel), bytes.replace("<tmp>", root().toUtf8()));
    }
    KonfigSearch search(const QStringList& args) const {
        KonfigSearch s;
        s.programPath = path(QStringLiteral("prog/vorak"));
        for (QString a : args) s.args << a.replace(QStringLiteral("<tmp>"), root());
        s.home = path(QStringLiteral("home"));
        s.etcDir = path(QStringLiteral("etc/"));
        return s;
    }
};

// The order is table file, database, configuration, then the .sq3 files beside the program, and
// after a redirection the first ini file last. That first file's own TableFile is not followed, so
// first.txt stays. The ending is compared with its case, which keeps c.SQ3. A server protocol
// makes Database no file to delete, and a configuration in the home directory is kept along with
// its table file.
TEST(UninstallPlan, DeletesOnlyWhatTheConfigurationNames) {
    const struct {
        const char* name;
        std::vector<std::pair<const char*, QByteArray>> files;
        QStringList args;
        QStringList deleted;  // relative to the tree, in order
    } cases[] = {
        {"configuration next to the program",
         {{"prog/vorak.ini", "[Programm]\nTableFile=<tmp>/lay/Tables.txt\n[DB]\nDatabase=<tmp>/data/Vorak.sq3\n"},
          {"lay/Tables.txt", "t"}, {"data/Vorak.sq3", kSqlite}, {"prog/a.sq3", "a"}, {"prog/b.sq3", "b"},
          {"prog/keep.txt", "k"}, {"prog/c.SQ3", "c"}},
         {"-uninstall"},
         {"lay/Tables.txt", "data/Vorak.sq3", "prog/vorak.ini", "prog/a.sq3", "prog/b.sq3"}},
        {"a redirection to an existing target",
         {{"prog/vorak.ini", "[Programm]\nIniLocation=<tmp>/t/vorak.ini\nTableFile=<tmp>/first.txt\n"},
          {"t/vorak.ini", "[Programm]\nTableFile=<tmp>/t/Tables.txt\n[DB]\nProtocol=SQLite-3\nDatabase=<tmp>/t/db.sq3\n"},
          {"t/Tables.txt", "t"}, {"t/db.sq3", kSqlite}, {"first.txt", "f"}, {"prog/x.sq3", "x"}},
         {},
         {"t/Tables.txt", "t/db.sq3", "t/vorak.ini", "prog/x.sq3", "prog/vorak.ini"}},
        {"only the home directory's Vorak.ini",
         {{"home/Vorak/Vorak.ini", "[Programm]\nTableFile=<tmp>/Tables.txt\n"}, {"Tables.txt", "t"}, {"prog/x.sq3", "x"}},
         {},
         {"prog/x.sq3"}},
        {"a server database",
         {{"prog/vorak.ini", "[Programm]\nTableFile=<tmp>/Tables.txt\n[DB]\nProtocol=postgresql-9\nDatabase=<tmp>/db.sq3\n"},
          {"Tables.txt", "t"}, {"db.sq3", kSqlite}},
         {},
         {"Tables.txt", "prog/vorak.ini"}},
        {"an argument naming a text that is not ours",
         {{"thesis.txt", "Chapter 1\nIniLocation=x\n"}, {"prog/x.sq3", "x"}},
         {"-uninstall", "<tmp>/thesis.txt"},
         {"prog/x.sq3"}},
        {"an argument naming our configuration",
         {{"cfg.txt", "; Vorak Konfigurationsdatei\nTableFile=none\n"}, {"prog/vorak.ini", "[Programm]\n"}},
         {"<tmp>/cfg.txt"},
         {"cfg.txt"}},
        {"a database that is no SQLite file and a redirection to a foreign file",
         {{"prog/vorak.ini", "[Programm]\nIniLocation=<tmp>/notes.txt\n[DB]\nDatabase=<tmp>/notes.txt\n"},
          {"notes.txt", "my notes"}},
         {},
         {"prog/vorak.ini"}},
        {"nothing at all", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UninstallTree t;
        for (const auto& [rel, bytes] : c.files) t.write(QString::fromLatin1(rel), bytes);
        QStringList expected;
        for (const QString& rel : c.deleted) expected << t.path(rel);
        const UninstallPlan plan = PlanUninstall(t.search(c.args));
        EXPECT_EQ(plan.paths, expected);
        EXPECT_TRUE(ExecuteUninstall(plan).isEmpty());
        // Every file laid out is checked in both directions: the listed ones must be gone and the
        // rest must still exist.
        for (const auto& [rel, bytes] : c.files)
            EXPECT_EQ(QFileInfo::exists(t.path(QString::fromLatin1(rel))), !c.deleted.contains(QString::fromLatin1(rel)))
                << rel;
    }
}

// The plan names the real file behind the link prog/vorak.ini, and the directory given as Database
// is left out of it.
TEST(UninstallPlan, SymlinksAreResolvedAndFailuresReported) {
    UninstallTree t;
    t.write(QStringLiteral("real/vorak.ini"), "[DB]\nDatabase=<tmp>/dir.sq3\n");
    QDir().mkpath(t.path(QStringLiteral("dir.sq3")));  // a directory is never deleted
    ASSERT_TRUE(QFile::link(t.path(QStringLiteral("real/vorak.ini")), t.path(QStringLiteral("prog/vorak.ini"))));
    t.write(QStringLiteral("prog/a.sq3"), "a");
    const UninstallPlan plan = PlanUninstall(t.search({}));
    EXPECT_EQ(plan.paths, (QStringList{t.path(QStringLiteral("real/vorak.ini")), t.path(QStringLiteral("prog/a.sq3"))}));
    // a file that became a directory in between is reported and the rest goes on
    QFile::remove(t.path(QStringLiteral("real/vorak.ini")));
    QDir().mkpath(t.path(QStringLiteral("real/vorak.ini")));
    // The failing path stands first in the plan, so the missing a.sq3 shows that the work did not
    // stop there.
    EXPECT_EQ(ExecuteUninstall(plan), QStringList{t.path(QStringLiteral("real/vorak.ini"))});
    EXPECT_FALSE(QFileInfo::exists(t.path(QStringLiteral("prog/a.sq3"))));
    EXPECT_TRUE(QFileInfo(t.path(QStringLiteral("dir.sq3"))).isDir());
}

}  // namespace
