/*
 * Runs the wrappers around two shared libraries, one with extension functions and one that draws
 * Datamatrix codes, against a small module built during the test. The library paths, the function
 * list and the log hook are global, so the fixture resets them before and after each test. A test
 * sets ExtLibPath or leaves it empty, calls a wrapper and compares the text, code or return value
 * with the log lines the hook has collected. A library that cannot be used shows up as an error
 * text or an unchanged code plus a log line, not as an exception.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <sys/stat.h>

#include "foundation/extlibs.h"
#include "foundation/uErrMessages.h"
#include "testutil.h"

using namespace vorak;

namespace {

class ExtLib : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook keeps a pointer to this fixture, so TearDown has to replace it before the
        // fixture is destroyed.
        SetLogHook([this](const QString& m, int, TColor c) { log << m; colours << c; });
        UnloadExtLib(true);
        UnloadBarcodeLib(true);
        ExtLibPath.clear();
        BarcodeLibPath.clear();
        ExtFunctionList.clear();
        SetExtLibProgramDir(dir.path());
    }
    void TearDown() override {
        UnloadExtLib(true);
        UnloadBarcodeLib(true);
        ExtLibPath.clear();
        BarcodeLibPath.clear();
        SetExtLibProgramDir({});
        SetLogHook({});
    }
    QString module() {
        // ADD_FAILURE records the failure but does not leave the function. Callers therefore get
        // an empty path and must stop themselves with an ASSERT.
        const QString m = test::BuildExtLibModule(dir.path(), QStringLiteral("libtestext.so"));
        if (m.isEmpty()) ADD_FAILURE() << "cannot build the test module (no C compiler?)";
        return m;
    }
    test::TempDir dir;
    QStringList log;
    QList<TColor> colours;
};

TEST_F(ExtLib, ModuleWithoutOneEntryPoint) {
    const QString m = module();
    ASSERT_FALSE(m.isEmpty());
    ExtLibPath = m;
    QString text;
    GetExtFunctions(text);
    EXPECT_EQ(text, QStringLiteral("GetDLLFct|GetDLLInfo|HistErrorCode|KVAuftrag"));
    EXPECT_EQ(ExtFunctionList, (QStringList{"GetDLLFct", "GetDLLInfo", "HistErrorCode", "KVAuftrag"}));
    GetExtInfo(text);
    EXPECT_EQ(text, QStringLiteral("Testmodul 1.0"));

    ExtDbContext ctx;
    ctx.protocol = QStringLiteral("sqlite-3");
    ctx.database = QStringLiteral("/tmp/Vorak.sq3");
    QString code = QStringLiteral("unchanged");
    // This entry point is not in the module's list. The call returns false, leaves the code alone
    // and logs nothing, unlike a library that fails to load.
    EXPECT_FALSE(CallRMACode(7, ctx, code));
    EXPECT_EQ(code, QStringLiteral("unchanged"));

    code = QStringLiteral("A1");
    EXPECT_TRUE(CallHistErrorCode(7, ctx, code));
    // The reply repeats the code, the number, the protocol and the database, so this one
    // comparison shows that all four arrived in the module.
    EXPECT_EQ(code, QStringLiteral("F-A1-7-sqlite-3-/tmp/Vorak.sq3"));
    code.clear();
    EXPECT_TRUE(CallKVAuftrag(1, ctx, code));
    EXPECT_EQ(code, QStringLiteral("Error: no order"));  // error texts pass unchanged
    EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
}

TEST_F(ExtLib, NoLibraryGivesNotFoundTextAndEmptyListLoggedEveryCall) {
    // A stale entry shows that the failed load empties the list instead of leaving it untouched.
    ExtFunctionList = QStringList{"stale"};
    ExtLibPath = dir.file(QStringLiteral("missing.so"));
    QString text;
    GetExtFunctions(text);
    EXPECT_EQ(text, QStringLiteral("Error: DLL not found!"));
    EXPECT_TRUE(ExtFunctionList.isEmpty());
    GetExtInfo(text);
    EXPECT_EQ(text, QStringLiteral("Error: DLL not found!"));
    QString code = QStringLiteral("x");
    EXPECT_FALSE(CallHistErrorCode(0, {}, code));
    EXPECT_EQ(code, QStringLiteral("x"));
    const QString line = QStringLiteral("E: File \"") + ExtLibPath + QStringLiteral("\" not loaded!");
    // Three calls give three equal lines: the failed load is reported again by each wrapper, not
    // just the first time.
    EXPECT_EQ(log, (QStringList{line, line, line}));
    EXPECT_EQ(colours.back(), clLogError);
}

TEST_F(ExtLib, EmptySettingUsesBareDefaultName) {
    QString text;
    GetExtFunctions(text);
    // The default name is written back to the setting. Being a bare name without a directory, it
    // must not produce a "refused" line.
    EXPECT_EQ(ExtLibPath, QStringLiteral("LibVorakExt.so"));
    EXPECT_EQ(log.back(), QStringLiteral("E: File \"LibVorakExt.so\" not loaded!"));
    EXPECT_TRUE(log.filter(QStringLiteral("refused")).isEmpty());
}

TEST_F(ExtLib, MissingBarcodeLibraryLogsAtEveryCall) {
    DatamatrixModules bm;
    EXPECT_EQ(CallBuildDatamatrix(bm, QStringLiteral("ABC")), 0);
    EXPECT_EQ(CallBuildDatamatrix(bm, QStringLiteral("ABC")), 0);
    EXPECT_EQ(log.filter(QStringLiteral("E: File \"Barcode.so\" not found!")).size(), 2);
    EXPECT_EQ(bm.width, 0);
}

TEST_F(ExtLib, BarcodeLibraryDrawsIntoCallerBuffer) {
    // BarcodeLibPath stays empty, so the module has to carry the default name and lie in the
    // program directory given in SetUp.
    ASSERT_FALSE(test::BuildExtLibModule(dir.path(), QStringLiteral("Barcode.so")).isEmpty());
    DatamatrixModules bm;
    EXPECT_EQ(CallBuildDatamatrix(bm, QStringLiteral("ABC")), 12);
    EXPECT_EQ(bm.width, 12);
    // 12 x 12 modules make 144 entries. The size is asserted because dark() reads from this buffer
    // next.
    ASSERT_EQ(bm.modules.size(), 144u);
    EXPECT_TRUE(bm.dark(1, 0));
    EXPECT_FALSE(bm.dark(1, 1));
}

// Mode 0775 gives the group write access to either the file or its directory; one of the two is
// enough for a refusal.
TEST_F(ExtLib, WritableByOthersIsRefused) {
    struct Case {
        const char* what;
        bool groupWritableFile;
        bool groupWritableDir;
    } const cases[] = {{"file", true, false}, {"directory", false, true}};
    for (const Case& c : cases) {
        UnloadExtLib(true);
        test::TempDir sub;
        const QString m = test::BuildExtLibModule(sub.path(), QStringLiteral("libtestext.so"));
        ASSERT_FALSE(m.isEmpty());
        if (c.groupWritableFile) ::chmod(QFile::encodeName(m).constData(), 0775);
        if (c.groupWritableDir) ::chmod(QFile::encodeName(sub.path()).constData(), 0775);
        log.clear();
        ExtLibPath = m;
        QString text;
        GetExtFunctions(text);
        EXPECT_EQ(text, QStringLiteral("Error: DLL not found!")) << c.what;
        // An ASSERT, since both entries are indexed below. The reason for the refusal comes first,
        // the general "not loaded" line second.
        ASSERT_EQ(log.size(), 2) << c.what;
        EXPECT_EQ(log[0], QStringLiteral("E: Library refused (owner or permissions): ") + m);
        EXPECT_EQ(log[1], QStringLiteral("E: File \"") + m + QStringLiteral("\" not loaded!"));
        ::chmod(QFile::encodeName(sub.path()).constData(), 0700);
    }
    QString why;
    EXPECT_FALSE(IsTrustedCodeFile(QStringLiteral("relative/lib.so"), &why));
    EXPECT_FALSE(IsTrustedCodeFile(dir.path(), &why));  // a directory, not a regular file
}

// The first call loads the module. Later calls must work with the loaded copy and not look for the
// file again.
TEST_F(ExtLib, DeletingTheFileAfterLoadChangesNothing) {
    const QString m = module();
    ASSERT_FALSE(m.isEmpty());
    ExtLibPath = m;
    QString text;
    GetExtFunctions(text);
    ASSERT_TRUE(QFile::remove(m));
    GetExtInfo(text);
    EXPECT_EQ(text, QStringLiteral("Testmodul 1.0"));
    QString code = QStringLiteral("7");
    EXPECT_TRUE(CallKVAuftrag(0, {}, code));
    EXPECT_EQ(code, QStringLiteral("KV7+1"));
}

}  // namespace
