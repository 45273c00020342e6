/*
 * Checks how the ini configuration is found, read and saved, and how single settings are masked,
 * clamped and filtered. The search tests lay out files in a temporary tree, describe it in a
 * KonfigSearch and let FindKonfigFile return the file name and text to work with. Saving goes the
 * other way: KonfigSaveText completes the text and SaveIniText writes it under the name that the
 * search returned. The remaining tests feed literal values to plain functions and touch no files.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include <sys/stat.h>
#include <unistd.h>

#include "config/konfig.h"
#include "foundation/inifile.h"
#include "foundation/paths.h"
#include "testutil.h"

using namespace vorak;

namespace {

// Returns the permission bits without the file type, or -1 when stat fails, so a file that was not
// written cannot pass for one with the expected mode.
int fileMode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// A program directory, a home and a fake /etc below one temporary directory.
struct Tree {
    test::TempDir tmp;
    QString root() const { return tmp.path(); }
    QString path(const QString& rel) const { return root() + QLatin1Char('/') + rel; }
    QString program() const { return path(QStringLiteral("prog/vorak")); }
    void write(const QString& rel, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(path(rel)).absolutePath());
        test::writeFileBytes(path(rel), bytes);
    }
    // The temporary path is known only at run time, so arguments carry the marker <tmp>. Each one
    // is copied first because replace changes the string in place.
    KonfigSearch search(const QStringList& args) const {
        KonfigSearch s;
        s.programPath = program();
        for (const QString& a : args) {
            QString x = a;
            s.args << x.replace(QStringLiteral("<tmp>"), root());
        }
        s.home = path(QStringLiteral("home"));
        s.etcDir = path(QStringLiteral("etc/"));
        return s;
    }
    // The program directory exists in every case, so saving to the default prog/vorak.ini works
    // even if no file was laid out.
    Tree() { QDir().mkpath(path(QStringLiteral("prog"))); }
};

// The flag at the end has a default, so a case without a followed redirection can leave it out.
struct SearchCase {
    const char* name;
    std::vector<std::pair<const char*, QByteArray>> files;
    QStringList args;
    const char* loaded;  // relative to the tree
    QString text;        // expected text
    bool redirected = false;
};

// The last argument that names an existing file wins; directories and options are passed over.
// When nothing is found, the result is still usable: the path of vorak.ini beside the program,
// with empty text.
TEST(KonfigSearch, FindsTheFileAndFollowsOneRedirection) {
    // In Latin-1 the ä is the single byte E4, which is not valid UTF-8 before a "t". The reader
    // has to notice this and still deliver the right letter.
    const QByteArray latin1 = QStringEncoder(QStringEncoder::Latin1)(QStringLiteral("[Projekt]\nGeraetDefHandbuchDir=Geräte\n"));
    // In the IniLocation cases redirected is true only when the target exists. With a missing
    // target, IniLocationOnly=1 returns the new name with empty text, while 0 stays with the first
    // file and its text; both leave the flag false.
    const SearchCase cases[] = {
        {"two existing arguments: the second",
         {{"a.ini", "[Programm]\nCaption=a\n"}, {"b.ini", "[Programm]\nCaption=b\n"}},
         {"-k", "<tmp>/a.ini", "<tmp>/b.ini"}, "b.ini", "[Programm]\nCaption=b\n"},
        {"only the first exists", {{"a.ini", "x=1\n"}}, {"<tmp>/a.ini", "<tmp>/missing.ini"}, "a.ini", "x=1\n"},
        {"a directory and options are ignored", {{"dir/keep.txt", "k"}, {"prog/vorak.ini", "p=1\n"}},
         {"<tmp>/dir", "-k", "/k"}, "prog/vorak.ini", "p=1\n"},
        {"a quoted argument with a blank", {{"a b.ini", "q=1\n"}}, {"\"<tmp>/a b.ini\""}, "a b.ini", "q=1\n"},
        {"no file anywhere", {}, {}, "prog/vorak.ini", ""},
        {"the home directory's Vorak.ini first", {{"home/Vorak/Vorak.ini", "v=1\n"}, {"home/.vorak", "h=1\n"}}, {},
         "home/Vorak/Vorak.ini", "v=1\n"},
        {"only the home file", {{"home/.vorak", "h=1\n"}}, {}, "home/.vorak", "h=1\n"},
        {"only the system file", {{"etc/vorak.ini", "e=1\n"}}, {}, "etc/vorak.ini", "e=1\n"},
        {"IniLocation names an existing file",
         {{"prog/vorak.ini", "[Programm]\nIniLocation=<tmp>/t.ini\n"}, {"t.ini", "[Programm]\nCaption=t\n"}}, {},
         "t.ini", "[Programm]\nCaption=t\n", true},
        {"IniLocation missing with IniLocationOnly=1",
         {{"prog/vorak.ini", "[Programm]\nIniLocation=<tmp>/new.ini\nIniLocationOnly=1\n"}}, {}, "new.ini", ""},
        {"IniLocation missing with IniLocationOnly=0",
         {{"prog/vorak.ini", "[Programm]\nIniLocation=<tmp>/new.ini\nIniLocationOnly=0\n"}}, {}, "prog/vorak.ini",
         "[Programm]\nIniLocation=<tmp>/new.ini\nIniLocationOnly=0\n"},
        {"a Latin-1 file", {{"prog/vorak.ini", latin1}}, {}, "prog/vorak.ini",
         QStringLiteral("[Projekt]\nGeraetDefHandbuchDir=Geräte\n")},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case keeps the files of one case from being found by the next.
        Tree t;
        for (const auto& [rel, bytes] : c.files) {
            QByteArray b = bytes;
            t.write(QString::fromLatin1(rel), b.replace("<tmp>", t.root().toUtf8()));
        }
        const KonfigFile f = FindKonfigFile(t.search(c.args));
        EXPECT_EQ(f.fileName, t.path(QString::fromUtf8(c.loaded)));
        QString text = c.text;
        EXPECT_EQ(f.text, text.replace(QStringLiteral("<tmp>"), t.root()));
        EXPECT_EQ(f.redirected, c.redirected);
    }
}

// The first file has CRLF line ends, which saving would turn into LF, so comparing its bytes shows
// that it was not rewritten at all. The target gets the byte order mark, the header line and the
// added entry.
TEST(KonfigSearch, SavingAfterARedirectionLeavesTheFirstFileAlone) {
    Tree t;
    const QByteArray first = "[Programm]\r\nIniLocation=" + t.path(QStringLiteral("t.ini")).toUtf8() + "\r\n";
    t.write(QStringLiteral("prog/vorak.ini"), first);
    t.write(QStringLiteral("t.ini"), "[Programm]\nCaption=t\n");
    const KonfigFile f = FindKonfigFile(t.search({}));
    ASSERT_TRUE(SaveIniText(f.fileName, KonfigSaveText(f.text + QStringLiteral("Neu=1\n"))));
    EXPECT_EQ(test::readFileBytes(t.path(QStringLiteral("prog/vorak.ini"))), first);
    EXPECT_EQ(test::readFileBytes(t.path(QStringLiteral("t.ini"))),
              QByteArray("\xEF\xBB\xBF; Vorak Konfigurationsdatei\n[Programm]\nCaption=t\nNeu=1\n"));
}

// With IniLocationOnly=1 the search returns neu.ini, so saving creates it and the first file keeps
// its bytes. With 0 the search falls back to the first file: that one gets the mark and the
// header, and neu.ini must not appear.
TEST(KonfigSearch, SavingAMissingRedirectionTargetCreatesItOnlyWhenAskedTo) {
    for (bool only : {true, false}) {
        SCOPED_TRACE(only);
        Tree t;
        const QByteArray first = "[Programm]\nIniLocation=" + t.path(QStringLiteral("neu.ini")).toUtf8() +
                                 "\nIniLocationOnly=" + (only ? "1" : "0") + "\n";
        t.write(QStringLiteral("prog/vorak.ini"), first);
        const KonfigFile f = FindKonfigFile(t.search({}));
        ASSERT_TRUE(SaveIniText(f.fileName, KonfigSaveText(f.text)));
        EXPECT_EQ(QFileInfo::exists(t.path(QStringLiteral("neu.ini"))), only);
        EXPECT_EQ(test::readFileBytes(t.path(QStringLiteral("prog/vorak.ini"))),
                  only ? first : QByteArray("\xEF\xBB\xBF; Vorak Konfigurationsdatei\n") + first);
    }
}

// The header is added unless the text already starts with a semicolon in its first column, so "
// ;indented" still gets one. CRLF becomes LF, ü becomes the UTF-8 bytes C3 BC, and an empty text
// gives the header alone. Mode 0600 lets only the owner read and write the file.
TEST(KonfigSave, HeaderLineByteOrderMarkAndMode) {
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QStringLiteral("[Programm]\nCaption=x\n"), "\xEF\xBB\xBF; Vorak Konfigurationsdatei\n[Programm]\nCaption=x\n"},
        {QStringLiteral("; own\r\n[DB]\r\nUser=ü\r\n"), "\xEF\xBB\xBF; own\n[DB]\nUser=\xC3\xBC\n"},
        {QString(), "\xEF\xBB\xBF; Vorak Konfigurationsdatei\n"},
        {QStringLiteral(" ;indented\n"), "\xEF\xBB\xBF; Vorak Konfigurationsdatei\n ;indented\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The bytes computed in memory and the bytes that reach the disk must agree, so both are
        // compared with the same value.
        EXPECT_EQ(KonfigSaveBytes(c.text), c.bytes);
        test::TempDir tmp;
        const QString file = tmp.file(QStringLiteral("vorak.ini"));
        ASSERT_TRUE(SaveIniText(file, KonfigSaveText(c.text)));
        EXPECT_EQ(test::readFileBytes(file), c.bytes);
        EXPECT_EQ(fileMode(file), 0600);
    }
}

// The mask is five stars whatever the length, so "geheim" with six letters does not show its size.
// Section and key match without case, the blanks before "=" and the CRLF survive, and those around
// the value are dropped. A value of blanks counts as empty, and commented lines stay as they are.
TEST(KonfigPassword, MemoShowsAMaskAndSavingPutsThePasswordBack) {
    const struct {
        QString text, shown, saved;
    } cases[] = {
        {QStringLiteral("[DB]\nUser=u\nPassword=geheim\n"), QStringLiteral("[DB]\nUser=u\nPassword=*****\n"),
         QStringLiteral("[DB]\nUser=u\nPassword=held\n")},
        {QStringLiteral("[db]\r\n password = geheim \r\n"), QStringLiteral("[db]\r\n password =*****\r\n"),
         QStringLiteral("[db]\r\n password =held\r\n")},
        // an empty password stays empty; a Password of another section is no secret of ours
        {QStringLiteral("[DB]\nPassword= \n"), QStringLiteral("[DB]\nPassword= \n"), QStringLiteral("[DB]\nPassword= \n")},
        {QStringLiteral("[Mail]\nPassword=x\n[DB]\nPassword=y\n"), QStringLiteral("[Mail]\nPassword=x\n[DB]\nPassword=*****\n"),
         QStringLiteral("[Mail]\nPassword=x\n[DB]\nPassword=held\n")},
        {QStringLiteral(";Password=c\n[DB]\n;Password=c\nPassword=y\n"),
         QStringLiteral(";Password=c\n[DB]\n;Password=c\nPassword=*****\n"),
         QStringLiteral(";Password=c\n[DB]\n;Password=c\nPassword=held\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString shown = MaskKonfigPassword(c.text);
        EXPECT_EQ(shown, c.shown);
        // "held" differs from every password in the texts, so the saved value can come only from
        // the argument.
        EXPECT_EQ(UnmaskKonfigPassword(shown, QStringLiteral("held")), c.saved);
    }
    // a password typed into the memo is saved as typed
    EXPECT_EQ(UnmaskKonfigPassword(QStringLiteral("[DB]\nPassword=neu\n"), QStringLiteral("held")),
              QStringLiteral("[DB]\nPassword=neu\n"));
}

// Scaling is held between 100 and 150, and text that is no number gives 100. For the pixel size 0
// stays 0, while a small positive value such as 0.1 rises to 0.254 and 5 falls to 3; negative
// numbers and plain text give 0.
TEST(KonfigClamp, ScalingAndPixelSize) {
    const std::pair<QString, QString> scal[] = {
        {"", "100"}, {"99", "100"}, {"200", "150"}, {"120", "120"}, {"abc", "100"}, {"150", "150"}, {" 101 ", "101"}};
    for (const auto& [in, out] : scal) EXPECT_EQ(ClampScalForm(in), out) << in.toStdString();

    const std::pair<QString, double> pixel[] = {{"0", 0.0},  {"0,1", 0.254}, {"0.1", 0.254}, {"5", 3.0},
                                                {"0.5", 0.5}, {"0,5", 0.5},   {"-2", 0.0},    {"x", 0.0}};
    // Input may use a comma or a point under either setting; the separator decides only how the
    // result is written.
    for (QChar sep : {QLatin1Char(','), QLatin1Char('.')}) {
        test::ScopedDecimalSeparator s(sep);
        for (const auto& [in, value] : pixel) {
            SCOPED_TRACE(in.toStdString() + " with " + QString(sep).toStdString());
            EXPECT_DOUBLE_EQ(Clamp2DCodePixelValue(in), value);
            // 0.254 needs three decimals and the other values one, so 3 is shown as "3.0" or
            // "3,0".
            QString shown = QString::number(value, 'f', value == 0.254 ? 3 : 1);
            EXPECT_EQ(Clamp2DCodePixel(in), shown.replace(QLatin1Char('.'), sep));
        }
    }
}

// Character 8 is the backspace and has to pass, or typing could not be corrected. U+0663 is an
// Arabic digit that Unicode counts as a digit, so the filter has to accept 0 to 9 only.
TEST(KonfigClamp, KeyFilters) {
    const struct {
        QChar c;
        bool intField, floatField;
    } keys[] = {{QLatin1Char('0'), true, true}, {QLatin1Char('9'), true, true}, {QChar(8), true, true},
                {QLatin1Char('a'), false, false}, {QLatin1Char(','), false, true}, {QLatin1Char('.'), false, true},
                {QLatin1Char('-'), false, false}, {QChar(0x0663), false, false}};
    for (const auto& k : keys) {
        EXPECT_EQ(KonfigIntKey(k.c), k.intField) << int(k.c.unicode());
        EXPECT_EQ(KonfigFloatKey(k.c), k.floatField) << int(k.c.unicode());
    }
}

// A leading "." stands for the given base directory, whose final slash is dropped; "../up" is
// returned unchanged. In a list separated by semicolons only the first entry is read, without its
// blanks, or replaced. Replacing in an empty list gives the new directory alone.
TEST(KonfigSeekDir, StartAndTheFirstOfSeveralDirectories) {
    const std::pair<QString, QString> starts[] = {{".", "/opt/v"},
                                                  {"./lib", "/opt/v/lib"},
                                                  {"C:\\x\\y", "C:/x/y"},
                                                  {"/abs", "/abs"},
                                                  {"../up", "../up"}};
    for (const auto& [in, out] : starts) EXPECT_EQ(SeekDirStart(in, QStringLiteral("/opt/v/")), out) << in.toStdString();
    EXPECT_EQ(FirstDirEntry(QStringLiteral(" a ;b;c")), QStringLiteral("a"));
    EXPECT_EQ(ReplaceFirstDirEntry(QStringLiteral("a;b;c"), QStringLiteral("/x/y")), QStringLiteral("/x/y;b;c"));
    EXPECT_EQ(ReplaceFirstDirEntry(QString(), QStringLiteral("/x/y")), QStringLiteral("/x/y"));
}

// Either the header line, with or without a byte order mark, or a known section is enough, and
// section names ignore case. A bracket alone does not count: "[1] see below" is ordinary text.
TEST(KonfigSearch, LooksLikeOurConfiguration) {
    const std::pair<QString, bool> texts[] = {
        {"; Vorak Konfigurationsdatei\nx", true}, {QStringLiteral("\uFEFF; Vorak Konfigurationsdatei\n"), true},
        {"[programm]\nCaption=x\n", true},         {"; other\n[DB]\n", true},
        {"Dear committee,\n[1] see below\n", false}, {"", false}};
    for (const auto& [text, ours] : texts) EXPECT_EQ(LooksLikeKonfig(text), ours) << text.toStdString();
}

}  // namespace
