/*
 * Runs the start-up's configuration reading against real files in temporary folders and checks
 * what comes out of it. A test lays down an INI file or leaves it out, calls run() on the Config
 * fixture, and then looks in four places: the returned ConfigResult, the program's global
 * settings, the connection object, and the calls collected by a recording host. Many tests also
 * read the file on disk again, because reading may convert, complete or create it. The globals
 * outlive a test, so the fixture clears some of them before and after. Some tests go through the
 * writing functions first and then compare what they left behind.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QStringEncoder>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "config/config.h"
#include "config/konfig_ini.h"
#include "database/connection.h"
#include "foundation/configvalues.h"
#include "foundation/extlibs.h"
#include "foundation/inifile.h"
#include "foundation/paths.h"
#include "foundation/startvalues.h"
#include "foundation/storedlinks.h"
#include "konfig_fake_fields.h"
#include "resources/templates.h"
#include "testutil.h"

using namespace vorak;

namespace {

// Keeps kind and colour beside the text, so that a test can tell a warning (clLogNote) from an
// error (clLogError) and pick out the lines of one kind.
struct LogLine {
    QString msg;
    int kind;
    TColor color;
};

// Stands in for the program's window. Plain setters keep just the last value, while log lines,
// language files and translators are appended, so order and repetition can be checked as well.
class RecordingHost : public ConfigHost {
public:
    void LogMsg(const QString& msg, int kind, TColor color) override { lines.push_back({msg, kind, color}); }
    void SetCaption(const QString& c) override { caption = c; }
    void SetApplicationTitle(const QString& t) override { title = t; }
    void SetFormFontHeight(int h) override { fontHeight = h; }
    void ScaleForm(int p) override { scaled = p; }
    void LoadStringsLang(const QString& f) override { languageFiles << f; }
    void InstallTranslator(const QString& f) override { translators << f; }
    bool LogToFile() const override { return logToFile; }
    void SetLogToFile(bool on) override { logToFile = on; }
    // Input rather than record: a test fills listLines before the read, and the code under test
    // fetches them from here.
    QStringList LogListLines() const override { return listLines; }
    void SetSqlMonitor(bool on) override { sqlMonitor = on; }
    void SetMP3TabVisible(bool v) override { mp3Tab = v; }
    void SetLedButtonsVisible(bool v) override { ledButtons = v; }
    void SetClearErrMsgVisible(bool v) override { clearErrMsg = v; }

    QStringList messages() const {
        QStringList out;
        for (const LogLine& l : lines) out << l.msg;
        return out;
    }
    // Returns the first line that starts with the prefix, or null. The pointer leads into lines,
    // so it goes stale as soon as run() replaces the host.
    const LogLine* find(const QString& prefix) const {
        for (const LogLine& l : lines)
            if (l.msg.startsWith(prefix)) return &l;
        return nullptr;
    }

    std::vector<LogLine> lines;
    QString caption, title;
    int fontHeight = 0, scaled = 0;
    QStringList languageFiles, translators, listLines;
    // The three visibility flags start as true, so that an expected false proves that the read
    // switched them off.
    bool logToFile = false, sqlMonitor = false, mp3Tab = true, ledButtons = true, clearErrMsg = true;
};

// Gives the bytes of the text in the named code page. Latin-1 is built into QStringEncoder; a page
// such as windows-1250 needs a Qt with ICU support.
QByteArray fromCodec(const char* codec, const QString& text) {
    QStringEncoder enc(codec);
    return enc(text);
}

// prog plays the folder of the program and home the user's home. Both are new for each test,
// whereas the settings under test are globals of the process.
class Config : public ::testing::Test {
protected:
    void SetUp() override {
        // Held by pointer so that TearDown can end it at a definite point, while the temporary
        // folders still exist; they are members and go later.
        scopedHome = std::make_unique<test::ScopedHome>(home.path());
        QDir(prog.path()).mkpath(QStringLiteral("etc"));
        ProgramPath = prog.file(QStringLiteral("vorak"));
        // This is the path of a program file, not of a folder. The INI file of the same base name
        // lies next to it, which is the portable place; the tests create it there when they want
        // it.
        input.programPath = ProgramPath;
        input.iniFileName = prog.file(QStringLiteral("vorak.ini"));
        input.etcDir = prog.file(QStringLiteral("etc/"));
        // No test creates this folder, so templates that get installed cannot have come from it.
        input.shareVorlageDir = prog.file(QStringLiteral("no-share"));
        // Options and the loaded library are process-wide. A leftover "ro", for instance, would
        // make the next test's start read-only.
        CommandOptions.Clear();
        ExtLibPath.clear();
        UnloadExtLib(true);
    }
    void TearDown() override {
        scopedHome.reset();
        CommandOptions.Clear();
        // Also a global, put back so that a level left by one test does not carry over into the
        // next.
        LogLevel = 0;
        ExtLibPath.clear();
        UnloadExtLib(true);
    }
    // One program start. Host and connection are new each time, so lines from an earlier start
    // cannot satisfy an expectation. Input, files and globals stay as they are, which lets a test
    // start twice and see the second start meet the file left by the first.
    ConfigResult run() {
        host = RecordingHost{};
        db = std::make_unique<TZConnection>();
        return ReadConfigFile(host, input, *db);
    }
    QString iniPath() const { return input.iniFileName; }
    // Writes the bytes unchanged. Each caller decides on the encoding and whether the byte-order
    // mark \xEF\xBB\xBF comes first, and that decides whether the read has something to convert.
    void writeIni(const QByteArray& text) { test::writeFileBytes(iniPath(), text); }
    // Parses the file on disk afresh, so the answer shows what was stored and not what the globals
    // hold.
    TIniFile readBack(const QString& path) const {
        TIniFile ini;
        ini.LoadFromUtf8(test::readFileBytes(path));
        return ini;
    }

    std::unique_ptr<test::ScopedHome> scopedHome;
    test::TempDir prog, home;
    ConfigInput input;
    RecordingHost host;
    std::unique_ptr<TZConnection> db;
};

// The records' path macros expand to the directories of the file just read.
TEST_F(Config, PathMacrosExpandToTheConfiguredDirectories) {
    // Every key gets a folder of its own, so a macro wired to the wrong key shows up as a wrong
    // path.
    writeIni("[Bauteil]\nDefHandbuchDir=" + prog.file(QStringLiteral("hb/")).toUtf8() + "\nDefLibDir=" +
             prog.file(QStringLiteral("lib/")).toUtf8() + "\n[Projekt]\nDefHandbuchDir=" + prog.file(QStringLiteral("pr/")).toUtf8() +
             "\nGeraetDefHandbuchDir=" + prog.file(QStringLiteral("ge/")).toUtf8() + "\nDokuDefHandbuchDir=" +
             prog.file(QStringLiteral("do/")).toUtf8() + "\n[Programm]\nBildDir=" + prog.file(QStringLiteral("bi/")).toUtf8() + "\n");
    run();
    const struct {
        const char* macro;
        const char* dir;
    } cases[] = {{"($H)", "hb"}, {"($L)", "lib"}, {"($P)", "pr"}, {"($G)", "ge"}, {"($D)", "do"}, {"($F)", "bi"}};
    for (const auto& c : cases) {
        const QString expanded = ExpandLinkPath(QLatin1String(c.macro) + QStringLiteral("/a/b.pdf"), false);
        // The configured folders end in a slash and the link goes on with one. cleanPath folds a
        // double slash, so "($H)/a/b.pdf" must come out as hb/a/b.pdf below the program folder
        // either way.
        EXPECT_EQ(QDir::cleanPath(expanded), prog.file(QLatin1String(c.dir) + QStringLiteral("/a/b.pdf"))) << c.macro;
    }
    // The macro folders are global and TearDown does not touch them, so the test clears them
    // itself.
    SetLinkMacroDirs({});
}

// Program folder, home and etc hold no INI file at this point, so the search ends empty-handed and
// the defaults must be written out in full.
TEST_F(Config, NoFileAnywhereCreatesCompleteFileInTheUserConfigFolder) {
    const QString user = home.file(QStringLiteral(".config/vorak/vorak.ini"));
    const QString data = home.file(QStringLiteral(".local/share/vorak"));
    const ConfigResult r = run();
    EXPECT_EQ(r.iniFileName, user);
    EXPECT_TRUE(r.Written);
    EXPECT_FALSE(QFileInfo::exists(iniPath()));
    const QByteArray bytes = test::readFileBytes(user);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // The file has a place for the database password, hence read and write for the owner alone.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(user).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const TIniFile ini = readBack(user);
    // Walks the program's own key table, so a newly added key is covered without touching this
    // test. Entries with a null key are passed over. The comparison works both ways: a key on the
    // exception list must be absent, any other must be present. Mode is excepted only in section
    // Debug, the other names in whichever section they appear.
    for (const ConfigKey& k : ConfigKeys()) {
        if (!k.key) continue;
        const QString sec = QString::fromLatin1(k.section), key = QString::fromUtf8(k.key);
        const bool skipped = key == "IniLocation" || key == "IniLocationOnly" || key == "TableSaveSort" ||
                             key == "MP3" || key == "MP3Dir" || (sec == "Debug" && key == "Mode");
        EXPECT_EQ(ini.KeyExists(sec, key), !skipped) << k.section << "/" << k.key;
    }
    // Raw bytes are compared because the blank after HostName=, User= and Password= is part of the
    // expected text, while DefLibDir= ends right at the equals sign.
    EXPECT_TRUE(bytes.contains("\n[DB]\nProtocol=sqlite-3\nHostName= \nPort=0\n"));
    EXPECT_TRUE(bytes.contains("\nUser= \nPassword= \n"));
    EXPECT_TRUE(bytes.contains("\nDefLibDir=\n"));
    EXPECT_TRUE(bytes.contains("Version=4.2.24827\n"));
    EXPECT_EQ(ini.ReadString("Projekt", "GeraetDefHandbuchDir", ""), data + QStringLiteral("/Gerät"));
    EXPECT_EQ(db->Database(), data + QStringLiteral("/Vorak.sq3"));
    // The placeholder %DB% is still in both texts after the read; it is not replaced at this
    // stage.
    EXPECT_EQ(host.caption, QStringLiteral("(%DB%) - Vorak V4.2.24827-64"));
    EXPECT_EQ(host.title, QStringLiteral("Vorak - (%DB%)"));
    // Fits the exceptions above: without an MP3 setting the tab is hidden, the folder stays empty
    // and neither key is written.
    EXPECT_FALSE(host.mp3Tab);
    EXPECT_TRUE(MP3Dir.isEmpty());
    EXPECT_FALSE(host.ledButtons);
    EXPECT_EQ(host.find("Use INI file: ")->msg, QStringLiteral("Use INI file: ") + user);
    // a missing file counts as not UTF-8
    EXPECT_EQ(host.find("W: Convert INI filte to UTF8: ")->color, clLogNote);
    // With sqlite-3 only the protocol is reported, and the lines for host and password are left
    // out of the log.
    EXPECT_NE(host.find("Parameter [DB] Protocol=sqlite-3"), nullptr);
    EXPECT_EQ(host.find("Parameter [DB] HostName="), nullptr);
    EXPECT_EQ(host.find("Parameter [DB] Password="), nullptr);
}

// Where the file and what the program writes go: the user's folders (XDG variables or
// their defaults below HOME), or beside the program when a file is there already.
TEST_F(Config, FilesGoToTheUserFoldersUnlessAFileIsBesideTheProgram) {
    // The portable case sets the XDG variables too, so it proves that a file beside the program
    // wins over them.
    struct Case {
        const char* name;
        bool xdgVariables;
        bool besideProgram;
    } const cases[] = {{"home defaults", false, false}, {"xdg variables", true, false}, {"portable", true, true}};
    for (const Case& c : cases) {
        test::TempDir h, prog2, xdg;
        // Declared after the three folders and therefore destroyed before them, so the environment
        // does not outlast the folders it points to.
        test::ScopedHome scoped(h.path(), c.xdgVariables ? xdg.file("cfg") : QString(), c.xdgVariables ? xdg.file("dat") : QString());
        // The global and the input must name the same program folder. A new one per case keeps an
        // INI file of the previous case from being found.
        ProgramPath = input.programPath = prog2.file("vorak");
        input.iniFileName = prog2.file("vorak.ini");
        if (c.besideProgram) test::writeFileBytes(input.iniFileName, "\xEF\xBB\xBF[Programm]\nCaption=portabel\n");
        // Settings and data part ways in the first two cases: with XDG variables the file goes to
        // cfg/vorak and the data to dat/vorak. In the portable case both are the program folder
        // itself.
        const QString configDir = c.besideProgram ? prog2.path() : c.xdgVariables ? xdg.file("cfg/vorak") : h.file(".config/vorak");
        const QString dataDir = c.besideProgram ? prog2.path() : c.xdgVariables ? xdg.file("dat/vorak") : h.file(".local/share/vorak");
        const QString iniFile = configDir + "/vorak.ini";
        run();
        EXPECT_EQ(IniFileName, iniFile) << c.name;
        EXPECT_EQ(host.find("Use INI file: ")->msg, "Use INI file: " + iniFile) << c.name;
        EXPECT_TRUE(QFileInfo(iniFile).isFile()) << c.name;
        EXPECT_EQ(db->Database(), dataDir + "/Vorak.sq3") << c.name;
        EXPECT_EQ(TempDir, dataDir + "/temp/") << c.name;
        EXPECT_EQ(TableFile, dataDir + "/Tables.txt") << c.name;
        // The rest concerns the user's folders. In the portable case the program folder is meant
        // to fill up.
        if (c.besideProgram) continue;
        // nothing beside the program; the folders are the user's alone
        EXPECT_TRUE(prog2.dir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty()) << c.name;
        for (const QString& d : {configDir, dataDir, dataDir + "/temp"}) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(d).constData(), &st), 0) << d.toStdString();
            EXPECT_EQ(st.st_mode & 0777, 0700u) << d.toStdString();
        }
        // the second start finds the file made by the first
        run();
        EXPECT_EQ(IniFileName, iniFile) << c.name;
        // The first start wrote the file with its byte-order mark, so a second one has nothing to
        // convert.
        EXPECT_FALSE(host.find("W: Convert INI filte to UTF8: ")) << c.name;
    }
}

TEST_F(Config, NumbersAreClampedAndNonNumbersCountAsZero) {
    // Each row sets one key, and the other two columns show the defaults 100, 1 and 0. The scale
    // is held to 100..150, so 80 becomes 100 and 400 becomes 150; "abc" counts as 0 and is then
    // raised to 100. The label setting is held to 0..100, so -5 gives 0 and 250 gives 100. The ISO
    // setting ends at 2, so 7 gives 2.
    struct Case {
        const char* line;
        int scale, druck, iso;
    } const cases[] = {
        {"ScaleFormular=80", 100, 1, 0},          {"ScaleFormular=400", 150, 1, 0},
        {"ScaleFormular=abc", 100, 1, 0},         {"DruckInfoEtikettAdd=-5", 100, 0, 0},
        {"DruckInfoEtikettAdd=250", 100, 100, 0}, {"ISO9001Konform=7", 100, 1, 2},
        {"ISO9001Konform=x", 100, 1, 0},
    };
    for (const Case& c : cases) {
        writeIni(QByteArray("\xEF\xBB\xBF[Programm]\n") + c.line + "\n");
        run();
        EXPECT_EQ(ScalePercent, c.scale) << c.line;
        EXPECT_EQ(DruckInfoEtikettAdd, c.druck) << c.line;
        EXPECT_EQ(ISO9001Konform, c.iso) << c.line;
    }
}

TEST_F(Config, FontAndComboHeightFollowTheScale) {
    writeIni("\xEF\xBB\xBF[Programm]\nScaleFormular=125\n[Linux]\nFontHeight=11\n");
    run();
    // 11 * 125 / 100 is 13.75, and the fraction is cut off, not rounded. The same value must reach
    // the form and the log, which shows the scaled 13 and not the 11 from the file.
    EXPECT_EQ(ScaledFontHeight, 13);
    EXPECT_EQ(ScaledComboItemHeight, 11);  // default 9 * 125 / 100
    EXPECT_EQ(host.fontHeight, 13);
    EXPECT_EQ(host.scaled, 125);
    EXPECT_NE(host.find("Parameter [Linux] FontHeight=13"), nullptr);
}

TEST_F(Config, OtherCodePagesAreConvertedAndRewritten) {
    struct Case {
        const char* codec;
        QString caption;
    } const cases[] = {
        {"ISO-8859-1", QStringLiteral("Läger")},
        {"windows-1250",
         QStringLiteral("Magazyn części zażółć gęślą jaźń, źródło łączówek, ćwierćnutą śledź")},
    };
    // The file does not say which code page it uses, so the read has to tell from the bytes. The
    // Polish caption contains letters such as ł that Latin-1 does not have; taking every file for
    // Latin-1 would fail on this row.
    for (const Case& c : cases) {
        QByteArray bytes = "[Programm]\nCaption=" + fromCodec(c.codec, c.caption) + "\n";
        writeIni(bytes);
        run();
        EXPECT_EQ(IniCaption, c.caption) << c.codec;
        const LogLine* w = host.find("W: Convert INI filte to UTF8: ");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->msg, QStringLiteral("W: Convert INI filte to UTF8: ") + iniPath());
        EXPECT_EQ(w->color, clLogNote);
        // The value in memory was right already; this checks the file as well, which must now be
        // UTF-8 with the caption intact, so that the next start need not convert again.
        const QByteArray after = test::readFileBytes(iniPath());
        EXPECT_TRUE(after.startsWith("\xEF\xBB\xBF"));
        EXPECT_EQ(readBack(iniPath()).ReadString("Programm", "Caption", ""), c.caption);
    }
}

// One section written anew: a Latin-1 file keeps its other sections, comments and keys and
// comes back as UTF-8 with a byte-order mark, private to the user.
TEST_F(Config, WritingOneSectionKeepsTheRestOfTheFile) {
    // Section Telefon starts with one key to keep (Port) and one to replace (EXE), and the call
    // adds a third (Waehlart). Password sits in a section the call does not name.
    const QByteArray before = "; eigene Einstellungen\n[Programm]\nCaption=" + fromCodec("ISO-8859-1", QStringLiteral("Läger")) +
                              "\n[Telefon]\nPort=/dev/ttyS0\nEXE=alt\n[Datenbank]\nPassword=geheim\n";
    writeIni(before);
    QString error;
    ASSERT_TRUE(WriteIniValues(iniPath(), QStringLiteral("Telefon"),
                               {{QStringLiteral("Waehlart"), QStringLiteral("1")}, {QStringLiteral("EXE"), QStringLiteral("/bin/true")}},
                               &error))
        << error.toStdString();
    const QByteArray after = test::readFileBytes(iniPath());
    EXPECT_TRUE(after.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(after.contains("; eigene Einstellungen"));
    const TIniFile ini = readBack(iniPath());
    EXPECT_EQ(ini.ReadString("Programm", "Caption", ""), QStringLiteral("Läger"));
    EXPECT_EQ(ini.ReadString("Datenbank", "Password", ""), "geheim");
    EXPECT_EQ(ini.ReadString("Telefon", "Port", ""), "/dev/ttyS0");
    EXPECT_EQ(ini.ReadString("Telefon", "EXE", ""), "/bin/true");
    EXPECT_EQ(ini.ReadString("Telefon", "Waehlart", ""), "1");
    EXPECT_EQ(QFileInfo(iniPath()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup), 0);
    // a missing file is made with just the section
    const QString fresh = prog.file(QStringLiteral("neu.ini"));
    // Called without the error argument, which is optional.
    ASSERT_TRUE(WriteIniValues(fresh, QStringLiteral("Telefon"), {{QStringLiteral("Port"), QStringLiteral("TAPI")}}));
    EXPECT_EQ(readBack(fresh).ReadString("Telefon", "Port", ""), "TAPI");
    // a folder in the way: the failure and its reason, nothing claimed
    const QString blocked = prog.file(QStringLiteral("blocked/x.ini"));
    // The folder "blocked" is not created beforehand, so the write has to fail and name the full
    // path in its message.
    EXPECT_FALSE(WriteIniValues(blocked, QStringLiteral("Telefon"), {{QStringLiteral("Port"), QStringLiteral("x")}}, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot write INI file: ") + blocked)) << error.toStdString();
}

TEST_F(Config, CompleteBomFileIsLeftAlone) {
    const QString file = run().iniFileName;  // creates the complete file
    const QByteArray before = test::readFileBytes(file);
    // put the modification time in the past so that a rewrite would show
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    f.close();
    const ConfigResult r = run();
    EXPECT_FALSE(r.Written);
    EXPECT_EQ(test::readFileBytes(file), before);
    // Equal bytes would not rule out a rewrite with the same content; the unchanged time does. It
    // is compared in whole seconds because a file system may store less than Qt's milliseconds.
    EXPECT_EQ(QFileInfo(file).lastModified().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    EXPECT_EQ(host.find("W: Convert"), nullptr);
}

TEST_F(Config, SearchFallsBackToHomeThenEtc) {
    struct Case {
        const char* place;
    } const cases[] = {{"home-vorak"}, {"home-dot"}, {"etc"}};
    for (const Case& c : cases) {
        test::TempDir h;
        // A new home per case, so the file of the previous case cannot be found in place of the
        // current one.
        qputenv("HOME", h.path().toLocal8Bit());
        QString target;
        // The two home places differ in kind: one is a file Vorak.ini inside a folder Vorak, spelt
        // with a capital, the other is the file .vorak itself. The third case uses the system-wide
        // folder, whose path is handed over with a closing slash as in SetUp.
        if (qstrcmp(c.place, "home-vorak") == 0) {
            QDir(h.path()).mkpath("Vorak");
            target = h.file("Vorak/Vorak.ini");
        } else if (qstrcmp(c.place, "home-dot") == 0) {
            target = h.file(".vorak");
        } else {
            input.etcDir = h.path() + QLatin1Char('/');
            target = h.file("vorak.ini");
        }
        test::writeFileBytes(target, "\xEF\xBB\xBF[Programm]\nCaption=found\n");
        const ConfigResult r = run();
        EXPECT_EQ(r.iniFileName, target) << c.place;
        EXPECT_EQ(IniCaption, QStringLiteral("found")) << c.place;
        // A file found elsewhere is used where it lies; no copy appears beside the program.
        EXPECT_FALSE(QFileInfo::exists(iniPath())) << c.place;
    }
}

TEST_F(Config, RedirectionFollowsOneHopAndConvertsThePointingFile) {
    test::TempDir other;
    const QString target = other.file("target.ini");
    const QString third = other.file("third.ini");
    // The chain is the file beside the program, then target, then third. Target points onward, so
    // following its link as well would make the caption "third" and not "target".
    test::writeFileBytes(third, "\xEF\xBB\xBF[Programm]\nCaption=third\n");
    test::writeFileBytes(target, ("\xEF\xBB\xBF[Programm]\nCaption=target\nIniLocation=" + third + "\n").toUtf8());
    // Mixed on purpose: the caption is Latin-1 and there is no byte-order mark, so the pointing
    // file needs conversion although its settings are not the ones used in the end.
    writeIni(("[Programm]\nCaption=" + fromCodec("ISO-8859-1", QStringLiteral("Zeiger ä")) + "\nIniLocation=" +
              target.toUtf8() + "\n"));
    const ConfigResult r = run();
    EXPECT_EQ(r.iniFileName, target);
    EXPECT_EQ(IniFileName, target);
    EXPECT_EQ(IniCaption, QStringLiteral("target"));
    const QStringList m = host.messages();
    const int conv = m.indexOf(QStringLiteral("W: Convert INI filte to UTF8: ") + iniPath());
    const int redir = m.indexOf(QStringLiteral("Parameter [Programm] IniLocation=") + target);
    ASSERT_GE(conv, 0);
    // indexOf gives -1 for a line that is not there. With conv at 0 or more, this one comparison
    // proves both that the redirection was logged and that it came after the conversion.
    EXPECT_GT(redir, conv);
    const QByteArray pointing = test::readFileBytes(iniPath());
    EXPECT_TRUE(pointing.startsWith("\xEF\xBB\xBF"));
    // The ä is the single byte E4 in Latin-1 and must now be the pair C3 A4.
    EXPECT_TRUE(pointing.contains("Caption=Zeiger \xC3\xA4"));
    EXPECT_EQ(readBack(third).ReadString("Programm", "Caption", ""), QStringLiteral("third"));
}

TEST_F(Config, RedirectionToMissingFile) {
    test::TempDir other;
    const QString missing = other.file("sub/missing.ini");
    QDir(other.path()).mkpath("sub");
    // With IniLocationOnly=1 the named file is binding: it is created with a warning. With 0 the
    // missing file is an error and the local file stays in use.
    for (int only : {1, 0}) {
        // The first pass creates the file. Without this removal the second pass would find it and
        // simply follow the link.
        QFile::remove(missing);
        writeIni(("\xEF\xBB\xBF[Programm]\nCaption=local\nIniLocation=" + missing + "\nIniLocationOnly=" +
                  QString::number(only) + "\n")
                     .toUtf8());
        const ConfigResult r = run();
        if (only) {
            EXPECT_EQ(r.iniFileName, missing);
            EXPECT_EQ(host.find("W: Parameter [Programm] IniLocation=")->color, clLogNote);
            ASSERT_TRUE(QFileInfo::exists(missing));
            // The new file holds the default caption and not "local", so it is built from defaults
            // and is no copy of the pointing file.
            EXPECT_EQ(readBack(missing).ReadString("Programm", "Caption", ""), QStringLiteral("(%DB%)"));
        } else {
            EXPECT_EQ(r.iniFileName, iniPath());
            EXPECT_NE(host.find(QStringLiteral("E: Error file not found: Parameter [Programm] IniLocation=") + missing),
                      nullptr);
            EXPECT_EQ(IniCaption, QStringLiteral("local"));
            EXPECT_FALSE(QFileInfo::exists(missing));
        }
    }
}

TEST_F(Config, OnlySqlite3SelectsTheSqliteDefaults) {
    // "sqlite" without the "-3" gets the same server defaults as "mssql": localhost, port 3306 and
    // database vorak.
    for (const char* protocol : {"mssql", "sqlite"}) {
        writeIni(QByteArray("\xEF\xBB\xBF[DB]\nProtocol=") + protocol + "\n");
        const ConfigResult r = run();
        EXPECT_EQ(db->HostName(), QStringLiteral("localhost")) << protocol;
        EXPECT_EQ(db->Port(), 3306) << protocol;
        EXPECT_EQ(db->Database(), QStringLiteral("vorak")) << protocol;
        EXPECT_EQ(r.Catalog, QStringLiteral("vorak")) << protocol;
        // The file had only the protocol, and the defaults filled in by the read were also written
        // back to it.
        EXPECT_EQ(readBack(iniPath()).ReadString("DB", "HostName", ""), QStringLiteral("localhost"));
    }
    // Looks at the connection of the last pass: the protocol is passed on as it was written, even
    // though it does not select the sqlite defaults.
    EXPECT_EQ(db->Protocol(), QStringLiteral("sqlite"));
}

TEST_F(Config, SecretsAreMaskedInTheLog) {
    writeIni("\xEF\xBB\xBF[DB]\nProtocol=postgresql-9\nPassword=geheim\n"
             "[DB_Properties]\nsslpassword=alsogeheim\napplication_name=lager\nempty=\n");
    const ConfigResult r = run();
    const QStringList m = host.messages();
    EXPECT_TRUE(m.contains(QStringLiteral("Parameter [DB] Password=*****")));
    EXPECT_TRUE(m.contains(QStringLiteral("Parameter [DB_Properties] sslpassword=*****")));
    EXPECT_TRUE(m.contains(QStringLiteral("Parameter [DB_Properties] application_name=lager")));
    // filter matches parts of a line, so this one search also covers "alsogeheim" of sslpassword.
    EXPECT_TRUE(m.filter(QStringLiteral("geheim")).isEmpty());
    EXPECT_EQ(db->Password(), QStringLiteral("geheim"));
    // Masking concerns the log alone; the connection receives the real values. The property
    // without a value is dropped, which leaves two of three.
    EXPECT_EQ(db->Properties(), (QStringList{"sslpassword=alsogeheim", "application_name=lager"}));
    EXPECT_EQ(r.LoggedProperties.size(), 2);
    // order of the server lines
    const int proto = m.indexOf(QStringLiteral("Parameter [DB] Protocol=postgresql-9"));
    // value() returns an empty text for an index past the end, so a missing line fails the
    // comparison and does not crash. The fourth line after the protocol is the user, which is
    // logged even when nothing is set.
    EXPECT_EQ(m.value(proto + 1), QStringLiteral("Parameter [DB] HostName=localhost"));
    EXPECT_EQ(m.value(proto + 2), QStringLiteral("Parameter [DB] Port=3306"));
    EXPECT_EQ(m.value(proto + 4), QStringLiteral("Parameter [DB] User="));

    // Without a password the log says so and shows no stars, so a reader can tell a forgotten
    // password from a hidden one.
    writeIni("\xEF\xBB\xBF[DB]\nProtocol=postgresql-9\n");
    run();
    EXPECT_TRUE(host.messages().contains(QStringLiteral("Parameter [DB] Password=<not set!>")));
}

TEST_F(Config, ReadOnlyStartFromOptionOrSetting) {
    // Either the option or the setting is enough for a read-only start. Setting 1 keeps the status
    // bar on, and 2 is read-only with it off.
    struct Case {
        const char* option;
        int startRO;
        bool readOnly, statusBar;
    } const cases[] = {{"ro", 0, true, true}, {"", 0, false, true}, {"", 1, true, true}, {"", 2, true, false}};
    for (const Case& c : cases) {
        CommandOptions.Clear();
        if (*c.option) CommandOptions.Add(QString::fromLatin1(c.option));
        writeIni(QByteArray("\xEF\xBB\xBF[Programm]\nStartRO=") + QByteArray::number(c.startRO) + "\n");
        const ConfigResult r = run();
        EXPECT_EQ(r.StartReadOnly, c.readOnly) << c.option << c.startRO;
        EXPECT_EQ(r.StatusBarEnabled, c.statusBar) << c.option << c.startRO;
        // The result keeps the number from the file, even when the option was what made the start
        // read-only.
        EXPECT_EQ(r.StartRO, c.startRO);
        // The log line reports the outcome, not the number in the file: it reads StartRO=1 for
        // option "ro" with setting 0, and for setting 2 too.
        EXPECT_EQ(host.messages().contains(QStringLiteral("Parameter [Programm] StartRO=1")), c.readOnly);
    }
}

TEST_F(Config, RepairsHelpLinkAndDropsObsoleteSections) {
    // The link in this file lacks $HELPFILE$ and is replaced by the default, in memory and on
    // disk. The link checked last has the placeholder and comes back unchanged.
    writeIni("\xEF\xBB\xBF[Programm]\nHilfeLink=https://example.org/help.htm\n\n[Form]\nLeft=1\n\n[FormKisteTausch]\nA=1\n");
    const ConfigResult r = run();
    EXPECT_TRUE(r.Written);
    EXPECT_EQ(HilfeLink, DefaultHilfeLink());
    const TIniFile ini = readBack(iniPath());
    EXPECT_EQ(ini.ReadString("Programm", "HilfeLink", ""), DefaultHilfeLink());
    EXPECT_FALSE(ini.SectionExists("Form"));
    EXPECT_FALSE(ini.SectionExists("FormKisteTausch"));
    EXPECT_TRUE(DefaultHilfeLink().startsWith("https://"));
    EXPECT_TRUE(DefaultHilfeLink().endsWith(
        "/Hilfe/Index.php?url=$HELPFILE$&_x_tr_sl=auto&_x_tr_tl=en&_x_tr_hl=de&_x_tr_pto=wapp"));
    const QString kept = QStringLiteral("https://h.example/x?u=$HELPFILE$");
    EXPECT_EQ(RepairHilfeLink(kept), kept);
}

TEST_F(Config, WriteFailureIsReportedAndValuesStillReturned) {
    // a place the file cannot be created: its directory is a regular file
    test::writeFileBytes(prog.file("blocker"), "x");
    input.iniFileName = prog.file("blocker/vorak.ini");
    const ConfigResult r = run();
    EXPECT_FALSE(r.Written);
    const LogLine* e = host.find("E: Cannot write INI file: ");
    ASSERT_NE(e, nullptr);
    // The message is the path followed by the reason in parentheses.
    EXPECT_TRUE(e->msg.startsWith(QStringLiteral("E: Cannot write INI file: ") + input.iniFileName + " ("));
    EXPECT_TRUE(e->msg.endsWith(')'));
    EXPECT_EQ(e->color, clLogError);
    // Although nothing could be stored, the start goes on with the defaults.
    EXPECT_EQ(IniCaption, QStringLiteral("(%DB%)"));
    EXPECT_EQ(db->Protocol(), QStringLiteral("sqlite-3"));

    if (geteuid() != 0) {  // permissions do not stop root
        // A second cause of failure: the folder exists, but mode 0555 forbids creating files in
        // it. The write permission is given back after the start, since without it nothing inside
        // could be deleted.
        test::TempDir ro;
        input.iniFileName = ro.file("vorak.ini");
        ::chmod(QFile::encodeName(ro.path()).constData(), 0555);
        run();
        EXPECT_NE(host.find("E: Cannot write INI file: "), nullptr);
        ::chmod(QFile::encodeName(ro.path()).constData(), 0700);
    }
}

TEST_F(Config, LogInFileReplaysTheListAndSwitchesTheMonitor) {
    writeIni("\xEF\xBB\xBF[Programm]\nLogInFile=2\n");
    // Does by hand what run() does, because run() would replace the host and with it the prepared
    // list lines.
    host = RecordingHost{};
    host.listLines = QStringList{"10:00:01 first line", "10:00:02 second"};
    db = std::make_unique<TZConnection>();
    ReadConfigFile(host, input, *db);
    EXPECT_TRUE(host.logToFile);
    EXPECT_TRUE(host.sqlMonitor);
    // Kind 2 marks the lines repeated from the on-screen list. They follow a separator and lose
    // their time stamp, so "10:00:01 first line" becomes "first line".
    std::vector<QString> fileOnly;
    for (const LogLine& l : host.lines)
        if (l.kind == 2) fileOnly.push_back(l.msg);
    EXPECT_EQ(fileOnly, (std::vector<QString>{"---------", "first line", "second"}));
    EXPECT_NE(host.find("Activate TZSQLMonitor."), nullptr);
}

TEST_F(Config, MissingTempDirFallsBackAndDirectoryLinesFollowSettings) {
    // Linux does not let even root create folders in /proc, so the failure does not depend on who
    // runs the test.
    writeIni("\xEF\xBB\xBF[Programm]\nTempDir=/proc/forbidden/temp\nMP3=1\n[Telefon]\nPort=/dev/ttyS0\n");
    run();
    EXPECT_EQ(host.find("E: Cannot create TempDir: ")->color, clLogError);
    // The fallback is the folder of the program itself, with a closing slash and without a temp
    // folder below it.
    EXPECT_EQ(TempDir, prog.path() + QLatin1Char('/'));
    EXPECT_NE(host.find(QStringLiteral("Parameter [Programm] TempDir=") + prog.path() + "/"), nullptr);
    EXPECT_TRUE(host.mp3Tab);
    // MP3=1 is the counterpart to the first start: the tab stays, and the default folder is both
    // set and written to the file.
    EXPECT_EQ(MP3Dir, prog.file("mp3"));
    EXPECT_TRUE(readBack(iniPath()).KeyExists("Programm", "MP3Dir"));
    const QStringList m = host.messages();
    const int port = m.indexOf(QStringLiteral("Parameter [Telefon] Port=/dev/ttyS0"));
    ASSERT_GE(port, 0);
    // The file has no ATStart, so the line right after the port shows its default.
    EXPECT_EQ(m.value(port + 1), QStringLiteral("Parameter [Telefon] ATStart=ATX3"));
}

// What the configuration dialog writes is what the start-up reads: a misspelt key or a value
// form the start-up does not take would show here.
TEST_F(Config, KonfigIniFieldsReachTheStartup) {
    const QString d = prog.path();
    // The folders must exist before the start, since a missing one is not simply accepted: a
    // TempDir falls back and a missing VorlageDir ends up empty.
    for (const char* sub : {"hb", "lib", "proj", "ger", "doku", "vorlage", "bilder", "temp", "sym", "fp1", "fp2", "tab"})
        ASSERT_TRUE(QDir(d).mkpath(QString::fromLatin1(sub)));
    test::FakeKonfigFields f;
    // Loads the fields without any file text first, so those not set below already hold the
    // dialog's own values, such as the language file checked further down.
    ReadKonfigIni(f, QString(), TKonfigRows::WithRows);
    // Some values are chosen to be awkward: the protocol in capitals has to come back in lower
    // case, the password contains a blank and an equals sign, and the footprint folder is a list
    // of two parted by a semicolon.
    const std::map<QString, QString> texts = {
        {"edCaption", "Lager Nord"},
        {"edScalForm", "100"},
        {"cboProtocol", "POSTGRESQL-9"},
        {"edHost", "db.nord.invalid"},
        {"edPort", "6543"},
        {"edDatabase", "lager_nord"},
        {"edUser", "nord"},
        {"edPasswort", "ge heim=1"},
        {"edDirHandbuch", d + "/hb"},
        {"edDirLib", d + "/lib"},
        {"edDirProjekt", d + "/proj"},
        {"edDirGeraet", d + "/ger"},
        {"edDirDoku", d + "/doku"},
        {"edDirVorlage", d + "/vorlage"},
        {"edDirBilder", d + "/bilder"},
        {"edDirTemp", d + "/temp"},
        {"edDirKiCadSym", d + "/sym"},
        {"edDirKiCadFoot", d + "/fp1;" + d + "/fp2"},
        {"edTPort", "/dev/ttyS3"},
        {"edTStart", "ATZ"},
        {"edTDial", "0,"},
        {"edTEXE", "/usr/bin/dialer"},
        {"edTExeParam", "--call %TELNR%"},
        {"edTablefile", d + "/tab/Tables.txt"},
        {"edStartCopy", d + "/copy.sh"},
        {"edStartRun", d + "/run.sh"},
        {"edLItem", "12"},
        {"edLFont", "14"},
    };
    for (const auto& [field, value] : texts) f.SetText(field, value);
    f.SetChecked("chkTableSaveSort", true);
    f.SetChecked("chkVersionCheck", true);
    f.SetIndex("cboLogDatei", 1);
    f.SetIndex("rgrpTAuswahl", 1);
    QString text;
    WriteKonfigIni(f, text, TKonfigRows::WithRows);
    QString why;
    // Saved beside the program, with a comment line ahead of the sections, so the start below
    // takes exactly this file and has to skip the comment.
    ASSERT_TRUE(SaveIniText(iniPath(), QStringLiteral("; Vorak Konfigurationsdatei\n") + text, &why)) << why.toStdString();

    const ConfigResult r = run();
    EXPECT_EQ(db->Protocol(), QStringLiteral("postgresql-9"));
    EXPECT_EQ(db->HostName(), QStringLiteral("db.nord.invalid"));
    EXPECT_EQ(db->Port(), 6543);
    EXPECT_EQ(db->Database(), QStringLiteral("lager_nord"));
    EXPECT_EQ(db->User(), QStringLiteral("nord"));
    EXPECT_EQ(db->Password(), QStringLiteral("ge heim=1"));
    EXPECT_EQ(IniCaption, QStringLiteral("Lager Nord"));
    EXPECT_EQ(ScalePercent, 100);
    EXPECT_EQ(ScaledComboItemHeight, 12);
    EXPECT_EQ(ScaledFontHeight, 14);
    EXPECT_EQ(BauteilHandbuchDir, d + "/hb");
    EXPECT_EQ(BauteilLibDir, d + "/lib");
    EXPECT_EQ(ProjektHandbuchDir, d + "/proj");
    EXPECT_EQ(GeraetHandbuchDir, d + "/ger");
    EXPECT_EQ(DokuHandbuchDir, d + "/doku");
    // Some paths gain a closing slash on reading and others do not: templates, temp and each
    // single entry of the footprint list do, while the manuals, the pictures and the symbol folder
    // stay as typed.
    EXPECT_EQ(VorlageDir, d + "/vorlage/");
    EXPECT_EQ(BildDir, d + "/bilder");
    EXPECT_EQ(TempDir, d + "/temp/");
    EXPECT_EQ(KiCadSymbolDirs, d + "/sym");
    EXPECT_EQ(KiCadFootprintDirs, d + "/fp1/;" + d + "/fp2/");
    EXPECT_EQ(TableFile, d + "/tab/Tables.txt");
    EXPECT_TRUE(TableSaveSort);
    EXPECT_EQ(StartCopy, d + "/copy.sh");
    EXPECT_EQ(StartRun, d + "/run.sh");
    EXPECT_EQ(LanguageFileLCL, prog.file("lclstrconsts.de.po"));  // relative: beside the program
    EXPECT_EQ(r.LogInFile, 1);
    EXPECT_TRUE(r.VersionCheckOn);
    EXPECT_EQ(r.TelWaehlart, 1);
    EXPECT_EQ(r.TelPort, QStringLiteral("/dev/ttyS3"));
    EXPECT_EQ(r.TelATStart, QStringLiteral("ATZ"));
    EXPECT_EQ(r.TelDialPrefix, QStringLiteral("0,"));
    EXPECT_EQ(r.TelEXE, QStringLiteral("/usr/bin/dialer"));
    EXPECT_EQ(r.TelEXEParam, QStringLiteral("--call %TELNR%"));
    // the password reaches the log only masked
    for (const QString& m : host.messages()) EXPECT_FALSE(m.contains(QStringLiteral("ge heim"))) << m.toStdString();
}

// The test module of the extension library tests, built with the system C compiler.
QString buildExtModule(const QString& dir) {
    // Without the variable the source folder is taken as two levels above this file. __FILE__
    // holds the path the compiler was given, so a relative one only works from the same working
    // folder.
    QString src = qEnvironmentVariable("VORAK_SOURCE_DIR");
    if (src.isEmpty()) src = QFileInfo(QStringLiteral(__FILE__)).absoluteDir().absoluteFilePath("../..");
    const QString out = dir + QStringLiteral("/libtestext.so");
    QProcess p;
    p.start(qEnvironmentVariable("CC", QStringLiteral("cc")),
            {"-shared", "-fPIC", "-I" + src, src + "/tests/foundation/data/extlib_module.c", "-o", out});
    // An empty result tells the caller that the build failed or took longer than a minute. The
    // mode is then set outright, whatever the umask is, because a library writable by the group
    // would be refused.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    ::chmod(QFile::encodeName(out).constData(), 0755);
    return out;
}

TEST_F(Config, ExtensionLibraryIsListedOrRefused) {
    test::TempDir libDir;
    const QString module = buildExtModule(libDir.path());
    ASSERT_FALSE(module.isEmpty()) << "cannot build the test module (no C compiler?)";
    writeIni(("\xEF\xBB\xBF[Programm]\nDll=" + module + "\n").toUtf8());
    run();
    QStringList m = host.messages();
    // The line lists the functions found in the module after a colon, parted by bars, and the
    // module's own description follows on the next line.
    const int dll = m.indexOf(QStringLiteral("Parameter [Programm] Dll= ") + module +
                              QStringLiteral(":GetDLLFct|GetDLLInfo|HistErrorCode|KVAuftrag"));
    ASSERT_GE(dll, 0) << m.join('\n').toStdString();
    EXPECT_EQ(m.value(dll + 1), QStringLiteral(" DLL Info: Testmodul 1.0"));

    // The library has to be unloaded so that the next start loads it again and meets the changed
    // mode. Write permission for the group (0775 in place of 0755) is enough to be refused.
    UnloadExtLib(true);
    ::chmod(QFile::encodeName(module).constData(), 0775);
    QStringList hooked;
    // The hook refers to the local list hooked, so it is taken out again right after the start,
    // before the list can go out of scope.
    SetLogHook([&](const QString& msg, int, TColor) { hooked << msg; });
    run();
    SetLogHook({});
    EXPECT_EQ(hooked, (QStringList{QStringLiteral("E: Library refused (owner or permissions): ") + module,
                                   QStringLiteral("E: File \"") + module + QStringLiteral("\" not loaded!")}));
    m = host.messages();
    EXPECT_TRUE(m.contains(QStringLiteral("Parameter [Programm] Dll= Error: DLL not found!")));
    // the loader logs through the program's log hook, the step through the host
    EXPECT_EQ(m.filter(QStringLiteral("Dll= ") + module).size(), 0);
}

}  // namespace

// The Qt texts follow the language of the LCL file; without a translation for it Qt stays English.
class QtLanguage : public Config {};

TEST_F(QtLanguage, TheFileNamesLanguageChoosesQtsTranslation) {
    test::TempDir qt;
    // The contents are dummies, since only the path handed to the host is compared.
    test::writeFileBytes(qt.file(QStringLiteral("qtbase_pl.qm")), "pl");
    test::writeFileBytes(qt.file(QStringLiteral("qtbase_de.qm")), "de");
    input.qtTranslationsDir = qt.path();
    struct Case {
        const char* file;
        bool present;       // the named file exists
        QString installed;  // empty: nothing, and the warning
    };
    const QString own = prog.file(QStringLiteral("mine.qm"));
    // The language is the part between the two dots, so lclstrconsts.pl.po leads to qtbase_pl.qm.
    // French has no Qt file here, and lclstrconsts.po names no language, so both end with the
    // warning. A .qm file is installed itself, provided it exists.
    const Case cases[] = {
        {"lclstrconsts.pl.po", true, qt.file(QStringLiteral("qtbase_pl.qm"))},
        {"lclstrconsts.de.po", true, qt.file(QStringLiteral("qtbase_de.qm"))},
        // a fresh installation has no LCL file: the language of its name still counts
        {"lclstrconsts.de.po", false, qt.file(QStringLiteral("qtbase_de.qm"))},
        {"lclstrconsts.fr.po", true, QString()},
        {"lclstrconsts.po", true, QString()},
        {"mine.qm", true, own},
        {"missing.qm", false, QString()},
    };
    for (const Case& c : cases) {
        const QString file = prog.file(QLatin1String(c.file));
        // The German name occurs twice, once with and once without a file, and all rows share the
        // program folder, so the file of the earlier row has to go.
        QFile::remove(file);
        if (c.present) test::writeFileBytes(file, "x");
        writeIni(QByteArray("\xEF\xBB\xBF[Programm]\nLanguageFileLCL=") + file.toUtf8() + "\n");
        run();
        EXPECT_EQ(host.translators, c.installed.isEmpty() ? QStringList() : QStringList{c.installed}) << c.file;
        // The warning must appear exactly when nothing was installed; a warning beside an
        // installed translation would fail too.
        EXPECT_EQ(host.find(QStringLiteral("W: No Qt translation for ") + file) != nullptr, c.installed.isEmpty())
            << c.file;
    }
}

// The templates that come with the program go into the data folder's Vorlage/ at the first start;
// a folder that exists (the user's own templates) and a folder the user named are left alone.
TEST_F(Config, TheFirstStartInstallsTheTemplatesIntoAMissingDefaultFolder) {
    // The INI file lies beside the program in every row, so the data folder, and with it the
    // default template folder, is the program's own.
    const QString def = prog.file(QStringLiteral("Vorlage"));
    const QString own = prog.file(QStringLiteral("eigene"));
    struct Case {
        const char* name;
        QByteArray ini;
        std::function<void()> before;
        QString expectedDir;  // VorlageDir after the start ("" none)
        bool installed;
    } const cases[] = {
        {"fresh", "[Programm]\n", [] {}, def + "/", true},
        {"user's folder", "[Programm]\n",
         [def] {
             QDir().mkpath(def);
             test::writeFileBytes(def + "/BOM_1.htm", "mine");
         },
         def + "/", false},
        {"named folder missing", "[Programm]\nVorlageDir=" + own.toUtf8() + "\n", [] {}, QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share the folder and the first one fills it, so each row starts without it and
        // its before step then sets up what it needs.
        QDir(def).removeRecursively();
        writeIni(c.ini);
        c.before();
        run();
        EXPECT_EQ(VorlageDir, c.expectedDir);
        bool dirNotFound = false;
        for (const LogLine& l : host.lines) dirNotFound |= l.msg.contains(QStringLiteral("dir not found"));
        // Ties the log to the outcome: the complaint about a missing folder appears exactly when
        // VorlageDir ends up empty.
        EXPECT_EQ(dirNotFound, c.expectedDir.isEmpty());
        QStringList files = QDir(def).entryList(QDir::Files);
        files.sort();
        if (c.installed) {
            // Both lists are sorted because their order carries no meaning, and joined so that a
            // failure prints them whole.
            QStringList shipped = DefaultTemplateNames();
            shipped.sort();
            EXPECT_EQ(files.join(u','), shipped.join(u','));
            // Checking against the program's own list would not notice a name lost from that list,
            // so a few are spelt out.
            for (const char* name : {"BOM_1.htm", "MaterialListe_1.htm", "Style.css", "Bestellen_1.htm",
                                     "ProjektExp_Stueckliste.ini", "ProjektExp_Bestueckung.ini"})
                EXPECT_TRUE(files.contains(QLatin1String(name))) << name;
            QFile f(def + "/Hist_1.htm");
            EXPECT_TRUE(f.open(QIODevice::ReadWrite)) << "the copies are the user's to edit";
        } else if (QFileInfo::exists(def)) {
            // Reached for the user's own folder, which must still hold that single file unchanged.
            // In the last row the default folder should not exist; had it been made, the
            // comparison here would fail.
            EXPECT_EQ(files.join(u','), QStringLiteral("BOM_1.htm"));
            EXPECT_EQ(test::readFileBytes(def + "/BOM_1.htm"), QByteArray("mine"));
        }
        EXPECT_FALSE(QFileInfo::exists(own)) << "a folder the user named is not made";
    }
}
