// Path correction, environment references, directory creation and file copy.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "foundation/paths.h"
#include "foundation/uErrMessages.h"
#include "testutil.h"

using namespace vorak;

namespace {
// Sets the global ProgramPath for one scope and restores it at the end, even when an assertion
// leaves the test early. KorrectPath resolves relative paths against the directory of this
// program.
struct ProgramAt {
    explicit ProgramAt(const QString& path) : old_(ProgramPath) { ProgramPath = path; }
    ~ProgramAt() { ProgramPath = old_; }
    QString old_;
};

// Sets an environment variable for one scope. Whether it existed is kept apart from its old value,
// because qgetenv returns an empty array both for an unset variable and for an empty one. The
// members are initialised in the order of their declaration, so both are read before qputenv
// overwrites the value.
struct EnvVar {
    EnvVar(const char* name, const QByteArray& value) : name_(name), had_(qEnvironmentVariableIsSet(name)),
                                                          old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~EnvVar() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    // Only the pointer is kept, so the name must live as long as the object; the tests pass string
    // literals.
    const char* name_;
    bool had_;
    QByteArray old_;
};
}  // namespace

TEST(KorrectPath, TableForProgramInOptAppBin) {
    ProgramAt prog("/opt/app/bin/vorak");
    EnvVar home("HOME", "/home/tester");
    // HOMEDIR begins with HOME. If HOME were replaced first, "$HOMEDIR/x" would become
    // "/home/testerDIR/x".
    EnvVar homedir("HOMEDIR", "/wrong");
    struct Case {
        const char* in;
        const char* out;
    };
    // Relative paths start at /opt/app/bin, so "../../x" climbs two levels to /opt/x. Names
    // between percent signs are found in any case, and an unknown one stays in the text. The empty
    // path stays empty and does not turn into the program directory.
    const Case cases[] = {
        {"./Vorlage/", "/opt/app/bin/Vorlage"},
        {".", "/opt/app/bin"},
        {"../data", "/opt/app/data"},
        {"../../x", "/opt/x"},
        {"/a/b/../c", "/a/c"},
        {"/a/./b", "/a/b"},
        {"/a/b/.", "/a/b"},
        {"/a/b/..", "/a"},
        {"/a/b/c/../../d", "/a/d"},
        {"Vorak.ini", "/opt/app/bin/Vorak.ini"},
        {"$HOME/Vorak", "/home/tester/Vorak"},
        {"$HOMEDIR/x", "/wrong/x"},  // the longer name is tried first
        {"%home%/Vorak/Vorak.ini", "/home/tester/Vorak/Vorak.ini"},
        {"%UNDEFINED_VORAK_VAR%/x", "%UNDEFINED_VORAK_VAR%/x"},
        {"\\srv\\share\\", "/srv/share/"},  // trailing "/" removed before backslashes are converted
        {"/tmp/", "/tmp"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(KorrectPath(c.in), c.out) << c.in;
}

TEST(CommandLinePath, DropsTheQuotesAndTrimsBeforeCorrecting) {
    ProgramAt prog("/opt/app/bin/vorak");
    struct Case {
        const char* in;
        const char* out;
    };
    // Quotes are dropped only when the text starts with one. In the third case the opening quote
    // and the next one go, which leaves ab" to be placed in the program directory. Text that is
    // blank after this stays empty.
    const Case cases[] = {
        {"\"Vorak.ini\"", "/opt/app/bin/Vorak.ini"},
        {"\"/srv/my dir/Vorak.ini", "/srv/my dir/Vorak.ini"},  // an unclosed quote
        {"\"a\"b\"", "/opt/app/bin/ab\""},                   // only the first pair goes
        {"  /etc/vorak.ini  ", "/etc/vorak.ini"},
        {"x\"y\"", "/opt/app/bin/x\"y\""},                     // a quote inside stays
        {"\"  \"", ""},
        {"   ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CommandLinePath(c.in), c.out) << c.in;
}

TEST(KorrectPath, RenamesShowTheStepsAtDetailedLevel) {
    ProgramAt prog("/opt/app/bin/vorak");
    QStringList lines;
    const int oldLevel = LogLevel;
    LogLevel = 2;
    // The hook refers to the local list of lines, so it must be removed before the test ends. Hook
    // and level are both reset ahead of the assertions, because a failing ASSERT returns at once.
    SetLogHook([&](const QString& m, int, TColor) { lines << m; });
    const QString r = KorrectPath("x\\y");
    SetLogHook({});
    LogLevel = oldLevel;
    EXPECT_EQ(r, "x/y");
    // The first line shows the input and the numbered ones the value after each step. Only the
    // change of the backslash has an effect here. The result contains a slash, so no program
    // directory is put in front.
    const QStringList expected = {
        "F:  KorrectPath: x\\y",      "Fx:   KorrectPath_1: x/y", "Fx:   KorrectPath_2: x/y",
        "Fx:   KorrectPath_3: x/y",  "Fx:   KorrectPath_4: x/y", "Fx:   KorrectPath_5: x/y",
        "Fx:   KorrectPath_6: x/y",  "Fx:   KorrectPath_7: x/y", "F: -KorrectPath_7: x/y",
    };
    EXPECT_EQ(lines, expected);

    lines.clear();
    LogLevel = 2;
    SetLogHook([&](const QString& m, int, TColor) { lines << m; });
    KorrectPath("file.txt");
    SetLogHook({});
    LogLevel = oldLevel;
    ASSERT_GE(lines.size(), 2);
    // A bare file name takes one step more, in which the program directory is added. The line
    // after it closes the trace, hence the second from the end.
    EXPECT_EQ(lines.at(lines.size() - 2), "Fx:   KorrectPath_8: /opt/app/bin/file.txt");
    EXPECT_EQ(TraceDepth(), 0);
}

TEST(KorrectPath, ExpandEnvVarsLeavesPlainTextAlone) {
    EnvVar v("VORAK_T1", "one");
    EXPECT_EQ(ExpandEnvVars("plain"), "plain");
    EXPECT_EQ(ExpandEnvVars("%vorak_t1%-%VORAK_T1%"), "one-one");
    // The second "$" ends the first name, so two references can follow each other without a
    // separator.
    EXPECT_EQ(ExpandEnvVars("$VORAK_T1$VORAK_T1"), "oneone");
    EXPECT_EQ(ExpandEnvVars("$vorak_t1"), "$vorak_t1");  // "$" names are case-sensitive
    QString p = "a\\b\\c";
    PathToSlash(p);
    EXPECT_EQ(p, "a/b/c");
}

TEST(ForcePath, CreatesMissingLevelsAndIgnoresRelative) {
    test::TempDir dir;
    const QString deep = dir.path() + "/one/two/three";
    ForcePath(deep);
    EXPECT_TRUE(QFileInfo(deep).isDir());
    ForcePath(deep);  // existing: nothing happens
    EXPECT_TRUE(QFileInfo(deep).isDir());
    // A relative path is skipped silently: no error, and no directory below the current one.
    ForcePath("./relative-vorak-test-dir");
    EXPECT_FALSE(QFileInfo("./relative-vorak-test-dir").exists());
}

TEST(CopyFile, CopiesKeepsDateAndFailsCleanly) {
    test::TempDir dir;
    const QString src = dir.file("src.bin");
    // The length is given because the content holds a zero byte; without it the array would end
    // after seven bytes.
    test::writeFileBytes(src, QByteArray("content\x00\x01", 9));
    QFile f(src);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QDateTime old(QDate(2020, 5, 6), QTime(7, 8, 9));
    ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    f.close();

    // The target starts out longer than the source, so any old bytes left behind would show in the
    // comparison.
    test::writeFileBytes(dir.file("dst.bin"), QByteArray(1000, 'z'));
    EXPECT_TRUE(CopyFileU8(src, dir.file("dst.bin"), true));
    EXPECT_EQ(test::readFileBytes(dir.file("dst.bin")), QByteArray("content\x00\x01", 9));
    EXPECT_EQ(QFileInfo(dir.file("dst.bin")).lastModified(), old);

    // With the last argument false the copy gets a new date instead of that of the source.
    EXPECT_TRUE(CopyFileU8(src, dir.file("now.bin"), false));
    EXPECT_NE(QFileInfo(dir.file("now.bin")).lastModified(), old);

    EXPECT_FALSE(CopyFileU8(dir.file("missing"), dir.file("never.bin"), false));
    EXPECT_FALSE(QFileInfo::exists(dir.file("never.bin")));
    // A missing target directory makes the copy fail; it is not created on the way.
    EXPECT_FALSE(CopyFileU8(src, dir.file("no/dir/x.bin"), false));
}

TEST(Paths, ChangeFileExtAndProgramDir) {
    EXPECT_EQ(ChangeFileExt("/opt/app/vorak", ".chm"), "/opt/app/vorak.chm");
    // The dot in the directory name a.b must not be taken for the start of the extension.
    EXPECT_EQ(ChangeFileExt("/opt/a.b/vorak.bin", ".ini"), "/opt/a.b/vorak.ini");
    ProgramAt prog("/opt/app/bin/vorak");
    EXPECT_EQ(ProgramDir(), "/opt/app/bin");
}
