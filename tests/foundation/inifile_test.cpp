/*
 * Tests the INI class on three levels: the text it produces after loading and editing, the values
 * it reads, and the files it saves. The table cases load a text, apply at most one change and
 * compare the whole result, so an unwanted change to comments, order or blank lines also shows.
 * The read tests cover defaults, duplicates and number formats. The save tests work in a temporary
 * directory and check bytes, permissions, symbolic links and failures.
 */
#include <gtest/gtest.h>

#include <functional>

#include "foundation/inifile.h"

using namespace vorak;

namespace {

struct IniCase {
    const char* name;
    const char* input;
    // May be empty. Such a case checks only what loading and writing out do to the text.
    std::function<void(TIniFile&)> op;
    const char* expected;
};

// Common to the expected texts: one blank line stands before each section except the first,
// whatever the input had. A new key goes below the last line of its section and above that blank
// line, so "z=3" follows "x=1" and not the gap. Line breaks inside a written value become single
// blanks, CR LF counting as one, which keeps the value on its own line.
const IniCase kCases[] = {
    {"CommentsKeptAlsoAboveFirstSection", "; top\n[A]\n; inner\nk=1\n", [](TIniFile& i) { i.WriteString("A", "k", "2"); },
     "; top\n[A]\n; inner\nk=2\n"},
    {"NewKeyAtEndOfItsSection", "[A]\nx=1\n\n[B]\ny=2\n", [](TIniFile& i) { i.WriteString("a", "z", "3"); },
     "[A]\nx=1\nz=3\n\n[B]\ny=2\n"},
    {"NewSectionAtEndOfFile", "[A]\nx=1\n", [](TIniFile& i) { i.WriteInteger("C", "n", -4); },
     "[A]\nx=1\n\n[C]\nn=-4\n"},
    {"EmptyLinesCollapsedAndCrLfAccepted", "\xEF\xBB\xBF\r\n[A]\r\n\r\n\r\nx=1\r\n\r\n\r\n[B]\r\n\r\ny=2\r\n\r\n", nullptr,
     "[A]\nx=1\n\n[B]\ny=2\n"},
    {"KeyAndValueTrimmedSplitAtFirstEquals", "[A]\n  key  =  a=b  \n", nullptr, "[A]\nkey=a=b\n"},
    {"WrittenKeyKeepsPlaceAndCaseOfFile", "[Prog]\nCaption=x\nOther=y\n", [](TIniFile& i) { i.WriteString("PROG", "caption", "z"); },
     "[Prog]\nCaption=z\nOther=y\n"},
    {"DuplicateKeyFirstOneWritten", "[A]\nk=1\nk=2\n", [](TIniFile& i) { i.WriteString("A", "K", "9"); },
     "[A]\nk=9\nk=2\n"},
    {"LineWithoutEqualsKept", "[A]\njust text\nk=1\n", [](TIniFile& i) { i.WriteString("A", "n", "2"); },
     "[A]\njust text\nk=1\nn=2\n"},
    {"EraseSectionRemovesItsLines", "[A]\nx=1\n; c\n[Form]\nLeft=3\n[B]\ny=2\n", [](TIniFile& i) { i.EraseSection("form"); },
     "[A]\nx=1\n; c\n\n[B]\ny=2\n"},
    {"DeleteKeyLeavesOthers", "[A]\nx=1\ny=2\n", [](TIniFile& i) { i.DeleteKey("a", "X"); }, "[A]\ny=2\n"},
    {"QuotesStayInValue", "[A]\nq=\"a b\"\n", nullptr, "[A]\nq=\"a b\"\n"},
    {"WrittenBlankKept", "", [](TIniFile& i) { i.WriteString("DB", "User", " "); }, "[DB]\nUser= \n"},
    {"LineBreaksInValueBecomeBlanks", "[A]\nk=1\n", [](TIniFile& i) { i.WriteString("A", "k", "a\nb\rc\r\nd"); },
     "[A]\nk=a b c d\n"},
    {"ValueCannotAddKeysOrSections", "[A]\nk=1\n",
     [](TIniFile& i) { i.WriteString("A", "New", "x\n[Programm]\r\nDll=/tmp/evil.so"); },
     "[A]\nk=1\nNew=x [Programm] Dll=/tmp/evil.so\n"},
};

class IniText : public ::testing::TestWithParam<IniCase> {};

TEST_P(IniText, ProducesExpectedText) {
    const IniCase& c = GetParam();
    TIniFile ini;
    ini.LoadFromUtf8(QByteArray(c.input));
    if (c.op) c.op(ini);
    EXPECT_EQ(ini.Text().toStdString(), std::string(c.expected));
}

// The case names become part of the test names. GoogleTest needs them to be unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, IniText, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<IniCase>& i) { return std::string(i.param.name); });

TEST(IniRead, LookupIgnoresCaseAndFirstDuplicateWins) {
    TIniFile ini(QStringLiteral("[Programm]\nCaption = Lager \ncaption=second\n[DB]\nPort=3306\n"));
    // Both spellings of the key are in the section. The read returns the first, "Lager", without
    // the blanks around it, while Keys() lists both.
    EXPECT_EQ(ini.ReadString("PROGRAMM", "CAPTION", "d"), QStringLiteral("Lager"));
    EXPECT_EQ(ini.ReadString("Programm", "Missing", "d"), QStringLiteral("d"));
    EXPECT_EQ(ini.ReadString("Nope", "Caption", "d"), QStringLiteral("d"));
    EXPECT_TRUE(ini.KeyExists("programm", "caption"));
    // The key exists in [Programm] only; a lookup does not go on into other sections.
    EXPECT_FALSE(ini.KeyExists("DB", "caption"));
    EXPECT_TRUE(ini.SectionExists("db"));
    EXPECT_EQ(ini.Keys("Programm"), (QStringList{"Caption", "caption"}));
}

// The whole trimmed value must be a number that fits an int. "12x", "1.5" and "$1F" are not partly
// read, and 99999999999 is too large, so all of them give the default 99.
TEST(IniRead, IntegersAreDecimalWithOptionalSign) {
    struct {
        const char* value;
        int expected;
    } const rows[] = {{"42", 42}, {"-5", -5}, {"+7", 7}, {" 12 ", 12}, {"abc", 99}, {"12x", 99},
                      {"", 99},   {"-", 99},  {"$1F", 99}, {"1.5", 99}, {"99999999999", 99}};
    for (const auto& r : rows) {
        TIniFile ini(QStringLiteral("[A]\nn=") + QString::fromUtf8(r.value) + QLatin1Char('\n'));
        EXPECT_EQ(ini.ReadInteger("A", "n", 99), r.expected) << r.value;
    }
    TIniFile empty;
    EXPECT_EQ(empty.ReadInteger("A", "n", 3), 3);
}

TEST(IniRead, Utf8TextRoundTrips) {
    TIniFile ini;
    ini.LoadFromUtf8(QByteArray("\xEF\xBB\xBF[Projekt]\nGeraetDefHandbuchDir=/home/u/Ger\xC3\xA4t\n"));
    EXPECT_EQ(ini.ReadString("projekt", "GeraetDefHandbuchDir", ""), QStringLiteral("/home/u/Gerät"));
    // The byte order mark skipped on loading is not part of Text(); saving is what adds it, as the
    // tests below show.
    EXPECT_EQ(ini.Text().toUtf8(), QByteArray("[Projekt]\nGeraetDefHandbuchDir=/home/u/Ger\xC3\xA4t\n"));
}

}  // namespace

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

#include "testutil.h"

namespace {

// Keeps the permission bits only. The structure starts zeroed, so a failed stat gives 0, which
// does not match the 0600 expected by the callers.
mode_t modeOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 0777;
}

// The existing file is set to 0644 first. This shows that saving narrows the mode instead of
// keeping it, and the second save shows the same mode for a new file.
TEST(IniSave, WritesBomAndOwnerOnlyModeEveryTime) {
    vorak::test::TempDir dir;
    const QString path = dir.file("vorak.ini");
    vorak::test::writeFileBytes(path, "old");
    ::chmod(QFile::encodeName(path).constData(), 0644);
    TIniFile ini(QStringLiteral("[DB]\nPassword=geheim\n"));
    QString why;
    ASSERT_TRUE(SaveIniFile(path, ini, &why)) << why.toStdString();
    EXPECT_EQ(vorak::test::readFileBytes(path), QByteArray("\xEF\xBB\xBF[DB]\nPassword=geheim\n"));
    EXPECT_EQ(modeOf(path), mode_t(0600));
    ASSERT_TRUE(SaveIniFile(dir.file("new.ini"), ini, &why));
    EXPECT_EQ(modeOf(dir.file("new.ini")), mode_t(0600));
}

// Saving through a link must change the file it points to. Replacing the link itself would leave
// the real file with the old x=1.
TEST(IniSave, SymlinkStaysAndTargetIsReplaced) {
    vorak::test::TempDir dir;
    const QString real = dir.file("real.ini"), link = dir.file("link.ini");
    vorak::test::writeFileBytes(real, "[A]\nx=1\n");
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(SaveIniText(link, QStringLiteral("[A]\nx=2\n")));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(vorak::test::readFileBytes(real), QByteArray("\xEF\xBB\xBF[A]\nx=2\n"));
}

// A regular file stands where the path needs a directory. That fails for root too, which a case
// built on missing permissions would not.
TEST(IniSave, FailureKeepsTheOldFileAndGivesAReason) {
    vorak::test::TempDir dir;
    vorak::test::writeFileBytes(dir.file("blocker"), "x");
    QString why;
    EXPECT_FALSE(SaveIniText(dir.file("blocker/vorak.ini"), QStringLiteral("[A]\n"), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(vorak::test::readFileBytes(dir.file("blocker")), QByteArray("x"));
}

}  // namespace
