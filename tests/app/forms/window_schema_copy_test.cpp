// Window tests start from a copy of the schema the program creates on a first start: the copy
// holds the same tables, indexes and rows as the program's own creation, and it takes the
// program's place only where nothing of the configuration moves or changes that file.
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "foundation/paths.h"
#include "mainwindow_fixture.h"

using namespace vorak;

namespace {

class WindowSchemaCopy : public test::MainWindowTest {
protected:
    bool programCreated() const {
        for (const QString& l : logLines())
            if (l.startsWith(QLatin1String("Create new database: "))) return true;
        return false;
    }
    // What a started window's database holds: its objects with their statements, the names
    // of the parameter rows and the schema version (their times and identities differ from run
    // to run), and the row count of every table.
    QStringList contents() {
        QStringList out = table(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"));
        out << table(QStringLiteral("SELECT ParNr, ParName FROM param ORDER BY ParNr"));
        out << value(QStringLiteral("SELECT ValText FROM param WHERE ParNr=1")).toString();
        for (const QString& t : table(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")))
            out << t + QLatin1Char('=') + value(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(t)).toString();
        return out;
    }
    // A new program folder for the next start in the same test.
    void restart() {
        TearDown();
        dir_.dir().removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir_.path()));
        SetUp();
    }
};

TEST_F(WindowSchemaCopy, WindowOnTheCopyFindsWhatTheProgramCreates) {
    for (const QByteArray& ini : {QByteArray(), QByteArray("[Programm]\nStartRO=1\n")}) {
        SCOPED_TRACE(ini.toStdString());
        ASSERT_NO_FATAL_FAILURE(restart());
        if (!ini.isEmpty()) writeIni(ini);
        freshDatabase_ = true;
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_TRUE(programCreated());
        const QStringList created = contents();

        ASSERT_NO_FATAL_FAILURE(restart());
        if (!ini.isEmpty()) writeIni(ini);
        freshDatabase_ = false;
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_FALSE(programCreated());
        const QStringList copied = contents();
        EXPECT_GT(created.size(), 100);
        EXPECT_EQ(copied.join(QLatin1Char('\n')).toStdString(), created.join(QLatin1Char('\n')).toStdString());
    }
}

TEST_F(WindowSchemaCopy, CopyTakesThePlaceOfTheProgramsFileOnlyWhereNothingChangesIt) {
    struct Case {
        const char* name;
        QByteArray ini;  // vorak.ini beside the program ("@" for the program's folder); empty: none
        bool fresh;      // the test asks for the program's own creation
        bool copied;
        QString file;  // where the program keeps its database, relative to the program's folder
    };
    const QList<Case> cases = {
        {"no configuration file", {}, false, true, {}},
        {"a file beside the program", "[Programm]\nStartRO=1\n", false, true, QStringLiteral("Vorak.sq3")},
        {"the test asks for a new file", "[Programm]\nStartRO=1\n", true, false, QStringLiteral("Vorak.sq3")},
        {"the music table is added", "[Programm]\nMP3=1\n", false, false, QStringLiteral("Vorak.sq3")},
        {"the file is named elsewhere", "[DB]\nProtocol=sqlite-3\nDatabase=@/other/Parts.sq3\n", false, false,
         QStringLiteral("other/Parts.sq3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(restart());
        if (!c.ini.isEmpty()) writeIni(QByteArray(c.ini).replace('@', dir_.path().toUtf8()));
        freshDatabase_ = c.fresh;
        ASSERT_NO_FATAL_FAILURE(start());
        EXPECT_EQ(programCreated(), !c.copied);
        const QString file = c.file.isEmpty() ? UserDataDir() + QStringLiteral("/Vorak.sq3") : dir_.file(c.file);
        EXPECT_EQ(QFileInfo(DB().Database()).absoluteFilePath(), QFileInfo(file).absoluteFilePath());
        EXPECT_TRUE(QFileInfo::exists(file));
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name='mp3'")).toInt(),
                  c.ini.contains("MP3=1") ? 1 : 0);
        EXPECT_EQ(value(QStringLiteral("SELECT ValText FROM param WHERE ParNr=1")).toString(), CurrentSchemaVersion());
    }
}

}  // namespace
