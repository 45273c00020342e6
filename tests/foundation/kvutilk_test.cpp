// String list, UTF-8 file stream and the file-name helpers.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "foundation/KvUtilK.h"
#include "testutil.h"

using namespace vorak;

// Leading byte order marks are skipped as whole groups of three bytes. "»" is C2 BB and shares a
// byte with the mark, so it must survive. A final line break does not add an empty line. The
// literals are split after \xBF because a hex escape would otherwise swallow the letters "abc" as
// further digits.
TEST(StringListFile, LoadSkipsLeadingBomsAndSplitsLines) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList expected;
    };
    const Case cases[] = {
        {"two BOMs", QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "abc"), {"abc"}},
        {"BOM only", QByteArray("\xEF\xBB\xBF"), {}},
        {"two bytes", QByteArray("ab"), {"ab"}},
        {"C2 BB kept", QByteArray("\xC2\xBBtext"), {QString::fromUtf8("»text")}},
        {"CR, LF and CR LF", QByteArray("\xEF\xBB\xBF" "a\rb\nc\r\nd"), {"a", "b", "c", "d"}},
        {"empty middle line, final LF", QByteArray("a\n\nb\n"), {"a", "", "b"}},
        {"BOM not at start kept", QByteArray("x\xEF\xBB\xBF"), {QString::fromUtf8("x\xEF\xBB\xBF")}},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        const QString f = dir.file("in.txt");
        test::writeFileBytes(f, c.bytes);
        TStringListUTF8 l;
        // Loading has to replace the list, not append to it.
        l.Add("old content");
        l.LoadFromFile(f);
        EXPECT_EQ(l.toQStringList(), c.expected) << c.name;
    }
}

TEST(StringListFile, SaveWritesBomAndLfLines) {
    test::TempDir dir;
    TStringListUTF8 l;
    l.Add("a");
    l.Add("b");
    l.SaveToFile(dir.file("x.txt"));
    EXPECT_EQ(test::readFileBytes(dir.file("x.txt")), QByteArray("\xEF\xBB\xBF" "a\nb\n"));
    TStringListUTF8 empty;
    // An empty list still gives a file, holding just the byte order mark.
    empty.SaveToFile(dir.file("e.txt"));
    EXPECT_EQ(test::readFileBytes(dir.file("e.txt")), QByteArray("\xEF\xBB\xBF"));
    // round trip with non-ASCII text
    TStringListUTF8 u;
    u.Add(QString::fromUtf8("Größe µF"));
    u.SaveToFile(dir.file("u.txt"));
    TStringListUTF8 back;
    back.LoadFromFile(dir.file("u.txt"));
    EXPECT_EQ(back.toQStringList(), u.toQStringList());
}

// The old file has 100 bytes. Creating the stream must cut it to zero at once, or the rest of the
// old bytes would follow the four new ones.
TEST(FileStream, CreateModeReplacesExistingFile) {
    test::TempDir dir;
    const QString f = dir.file("big.bin");
    test::writeFileBytes(f, QByteArray(100, 'x'));
    {
        // The inner block closes the stream before the file is read back below.
        TFileStreamUTF8 s(f, fmCreate);
        EXPECT_EQ(s.Size(), 0);
        WriteStrToStream(s, "");
        WriteUTF16LEBOM(s);
        WriteStrToStream(s, "ok");
    }
    EXPECT_EQ(test::readFileBytes(f), QByteArray("\xFF\xFEok"));
}

// A failed open and a failed create have exception types of their own, and both messages contain
// the full path as it was passed in.
TEST(FileStream, ErrorsNameTheFile) {
    test::TempDir dir;
    const QString missing = dir.file("missing.txt");
    try {
        TFileStreamUTF8 s(missing, fmOpenRead);
        FAIL() << "no exception";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.message(), "Unable to open file \"" + missing + "\"");
    }
    const QString bad = dir.file("no/such/dir/x.txt");
    try {
        TFileStreamUTF8 s(bad, fmCreate);
        FAIL() << "no exception";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.message(), "Unable to create file \"" + bad + "\"");
    }
    TStringListUTF8 l;
    EXPECT_THROW(l.LoadFromFile(missing), EFOpenError);
    EXPECT_THROW(l.LoadFromFile(dir.path()), EFOpenError);  // a directory is no file
}

TEST(StringList, BasicEditingAndObjects) {
    TStringList l;
    EXPECT_EQ(l.Add("b"), 0);
    l.AddObject("c", 42);
    l.Insert(0, "a");
    EXPECT_EQ(l.toQStringList(), (QStringList{"a", "b", "c"}));
    // The object moves with its line: "c" was added at index 1, and the insert at 0 pushed both to
    // index 2.
    EXPECT_EQ(l.Objects(2).toInt(), 42);
    EXPECT_FALSE(l.Objects(0).isValid());
    l.Delete(1);
    EXPECT_EQ(l.Text(), "a\nc\n");
    EXPECT_EQ(l.IndexOf("C"), 1);  // case-insensitive by default
    l.CaseSensitive = true;
    EXPECT_EQ(l.IndexOf("C"), -1);
    // An index outside the list throws, whether it is too large or negative.
    EXPECT_THROW(l.Strings(5), EStringListError);
    EXPECT_THROW(l.Delete(-1), EStringListError);
    l.SetText("x\r\ny");
    EXPECT_EQ(l.toQStringList(), (QStringList{"x", "y"}));
    l.Clear();
    EXPECT_EQ(l.Count(), 0);
}

// Names are found without regard to case. A line without "=" has an empty name.
TEST(StringList, NamesAndValues) {
    TStringList l;
    l.Add("Host=localhost");
    l.Add("Port=5432");
    l.Add("novalue");
    l.Add("Empty=");
    EXPECT_EQ(l.Values("host"), "localhost");
    EXPECT_EQ(l.IndexOfName("PORT"), 1);
    EXPECT_EQ(l.Names(2), "");
    EXPECT_EQ(l.ValueFromIndex(0), "localhost");
    EXPECT_EQ(l.Values("missing"), "");
    l.SetValues("Port", "3306");
    // A name that is not there yet is appended as a new line, while "Port" above is changed in
    // place.
    l.SetValues("User", "a=b");
    EXPECT_EQ(l.Strings(1), "Port=3306");
    EXPECT_EQ(l.Values("User"), "a=b");  // only the first "=" separates
    l.SetValues("Host", "");             // empty value deletes the line
    EXPECT_EQ(l.IndexOfName("Host"), -1);
    // Four lines at the start, one added for "User" and one deleted for "Host" make four again.
    EXPECT_EQ(l.Count(), 4);
}

// Without strict mode blanks separate items as well, so an item with a blank is written in quotes.
// In strict mode only the delimiter separates, and "c " keeps its blank. Two delimiters in a row
// or one at the end stand for an empty item: "a,,b," has four.
TEST(StringList, DelimitedTextRoundTrips) {
    struct Case {
        const char* name;
        QChar delimiter;
        bool strict;
        QString text;
        QStringList items;
        QString written;
    };
    const Case cases[] = {
        {"blanks and commas", ',', false, R"(-a "b c",d)", {"-a", "b c", "d"}, R"(-a,"b c",d)"},
        {"doubled quote", ',', false, R"("say ""hi""",x)", {R"(say "hi")", "x"}, R"("say ""hi""",x)"},
        {"empty items", ',', false, "a,,b,", {"a", "", "b", ""}, "a,,b,"},
        {"strict keeps blanks", ';', true, "a b;c ;d", {"a b", "c ", "d"}, "a b;c ;d"},
        {"strict quoted delimiter", ';', true, "\"x;y\";z", {"x;y", "z"}, "\"x;y\";z"},
    };
    for (const auto& c : cases) {
        TStringList l;
        l.Delimiter = c.delimiter;
        l.StrictDelimiter = c.strict;
        l.SetDelimitedText(c.text);
        EXPECT_EQ(l.toQStringList(), c.items) << c.name;
        EXPECT_EQ(l.DelimitedText(), c.written) << c.name;
        // Reading the written text again with the same settings must give the same items, also
        // where the text itself has changed, as in the first case.
        TStringList back;
        back.Delimiter = c.delimiter;
        back.StrictDelimiter = c.strict;
        back.SetDelimitedText(l.DelimitedText());
        EXPECT_EQ(back.toQStringList(), c.items) << c.name;
    }
    TStringList semi;
    semi.Delimiter = ';';
    // The comma form uses a comma whatever Delimiter says and leaves that setting alone. The blank
    // separates here too, so "p,q r" gives three items.
    semi.SetCommaText("p,q r");
    EXPECT_EQ(semi.toQStringList(), (QStringList{"p", "q", "r"}));
    EXPECT_EQ(semi.CommaText(), "p,q,r");
    EXPECT_EQ(semi.Delimiter, QChar(';'));
}

TEST(StringList, SortedAssignAndAddStrings) {
    TStringList l;
    l.Add("pear");
    l.Add("Apple");
    l.Add("banana");
    l.Sort();
    EXPECT_EQ(l.toQStringList(), (QStringList{"Apple", "banana", "pear"}));
    TStringList s;
    s.SetSorted(true);
    // "C" counts as a duplicate of "c", because the comparison ignores case.
    s.AddStrings(QStringList{"m", "c", "x", "C"});
    EXPECT_EQ(s.toQStringList(), (QStringList{"c", "m", "x"}));  // a duplicate is ignored
    EXPECT_EQ(s.Add("a"), 0);
    // "a" went to the front, so the list is now a, c, m, x.
    EXPECT_EQ(s.IndexOf("X"), 3);
    // In a sorted list the order decides the position, so an insert at a given index is refused.
    EXPECT_THROW(s.Insert(0, "z"), EStringListError);

    TStringList a;
    a.Delimiter = ';';
    a.AddObject("one", 1);
    TStringList b;
    b.Add("old");
    b.Assign(a);
    EXPECT_EQ(b.toQStringList(), QStringList{"one"});
    EXPECT_EQ(b.Objects(0).toInt(), 1);
    EXPECT_EQ(b.Delimiter, QChar(';'));
    // Adding a list to itself must stop at the lines it had before: one line becomes two, not an
    // endless loop.
    b.AddStrings(b);
    EXPECT_EQ(b.Count(), 2);
}

TEST(FileNames, IndexOfText) {
    TStringList l(QStringList{"Alpha", "beta", QString::fromUtf8("Ärger")});
    EXPECT_EQ(IndexOfText(l, "BETA"), 1);
    EXPECT_EQ(IndexOfText(l, "gamma"), -1);
    EXPECT_EQ(IndexOfText(l, QString::fromUtf8("ärger")), -1);  // only ASCII letters fold
    EXPECT_EQ(IndexOfText(QStringList{"RO"}, "ro"), 0);
}

// With false as second argument "/" and ":" are removed, with true they stay, so that a path can
// pass through. Blanks and "ä" stay in file names, whereas OnlyAlphaNum drops both.
TEST(FileNames, MakeFileNameOnlyAlphaNumIsValidFileName) {
    EXPECT_EQ(MakeFileName("a/b:c?.txt", false), "abc.txt");
    EXPECT_EQ(MakeFileName("a/b:c?.txt", true), "a/b:c.txt");
    EXPECT_EQ(MakeFileName(QString::fromUtf8("x\t\"*+;<=>?[]|y \\ä"), false), QString::fromUtf8("xy ä"));
    EXPECT_EQ(OnlyAlphaNum(QString::fromUtf8("Hä-1 x")), "H1x");

    struct Case {
        QString name;
        bool valid;
    };
    // The device names are rejected in upper or lower case, but only as the whole name: "LPT10"
    // and "con.txt" are accepted.
    const Case cases[] = {{"", false},       {"name.", false}, {"a|b", false},   {"LPT1", false},
                          {"clock$", false}, {"Con", false},   {"a\\b", false},  {"q\"", false},
                          {"LPT10", true},   {"con.txt", true}, {"a:b", true},   {QString::fromUtf8("Ölfilter"), true}};
    for (const auto& c : cases) EXPECT_EQ(IsValidFileName(c.name), c.valid) << c.name.toStdString();
}

TEST(FileNames, ShiftStateToStr) {
    EXPECT_EQ(ShiftStateToStr(0), "[]");
    // The order of the output is fixed and does not follow the order in which the bits are
    // combined: ssShift comes before ssCtrl.
    EXPECT_EQ(ShiftStateToStr(ShiftBit(ssCtrl) | ShiftBit(ssShift)), "[ssShift,ssCtrl]");
    EXPECT_EQ(ShiftStateToStr(ShiftBit(ssAlt) | ShiftBit(ssLeft) | ShiftBit(ssDouble)), "[ssAlt,ssLeft,ssDouble]");
}

namespace {
// Takes the place of the real launcher for as long as it lives, so that calls are recorded and
// nothing is started. The constructor registers the object and the destructor takes it out again,
// which leaves no pointer to a dead object. Setting ok_ to false makes the following starts fail.
class RecordingLauncher : public ExternalLauncher {
public:
    RecordingLauncher() { setInstance(this); }
    ~RecordingLauncher() override { setInstance(nullptr); }
    bool startDetached(const QString& program, const QStringList& arguments) override {
        program_ = program;
        args_ = arguments;
        return ok_;
    }
    bool openUrl(const QString& url) override {
        urls_ << url;
        return ok_;
    }
    QString program_;
    QStringList args_;
    QStringList urls_;
    bool ok_ = true;
};
}  // namespace

TEST(Programs, RunProgramSplitsParamsAndUsesNoShell) {
    RecordingLauncher rec;
    // A parameter text is split like the non-strict delimited text above: blanks and commas
    // separate, quotes hold an item together.
    RunProgram("/usr/bin/tool", R"(-a "b c",d)");
    EXPECT_EQ(rec.program_, "/usr/bin/tool");
    EXPECT_EQ(rec.args_, (QStringList{"-a", "b c", "d"}));
    // A ready list is passed on item by item. The blank and the ";" stay inside one argument,
    // since no shell reads them.
    RunProgram("/usr/bin/dial", QStringList{"--number", "0049 89; rm -rf /"});
    EXPECT_EQ(rec.args_, (QStringList{"--number", "0049 89; rm -rf /"}));
    // The failure is reported in two ways: RunProgram throws, while StartBrowser returns false.
    rec.ok_ = false;
    EXPECT_THROW(RunProgram("/nonexistent", ""), Exception);
    EXPECT_FALSE(StartBrowser("https://example.org"));
    rec.ok_ = true;
    EXPECT_TRUE(StartDocument("/tmp/a b.pdf"));
    // The path becomes a file URL, with the blank kept as it is and not written as %20.
    EXPECT_EQ(rec.urls_.last(), "file:///tmp/a b.pdf");
}

// The wrappers answer with false or -1 where something is missing. The steps build on each other,
// as the files made and renamed here are the ones searched for and deleted further down.
TEST(FileWrappers, ResultsOnlyNeverExceptions) {
    test::TempDir dir;
    const QString f = dir.file("f.txt");
    test::writeFileBytes(f, "x");
    EXPECT_TRUE(FileExistsU8(f));
    EXPECT_FALSE(FileExistsU8(dir.path()));
    EXPECT_TRUE(DirectoryExistsU8(dir.path()));
    EXPECT_TRUE(CreateDirU8(dir.file("sub")));
    EXPECT_FALSE(CreateDirU8(dir.file("a/b")));  // one level only
    EXPECT_EQ(FileGetAttrU8(dir.file("nope")), -1);
    EXPECT_TRUE(FileGetAttrU8(dir.file("sub")) & faDirectory);
    EXPECT_EQ(FileAgeU8(dir.file("nope")), -1);
    EXPECT_GT(FileAgeU8(f), 0);
    EXPECT_TRUE(RenameFileU8(f, dir.file("g.txt")));
    // The source was renamed by the line before, so there is nothing left to rename.
    EXPECT_FALSE(RenameFileU8(f, dir.file("h.txt")));
    test::writeFileBytes(dir.file("h.txt"), "y");
    TSearchRec rec;
    QStringList found;
    // Zero means a hit, so the loop runs until the first other result. The directory "sub" does
    // not match the pattern.
    for (int r = FindFirstU8(dir.path() + "/*.txt", faAnyFile, rec); r == 0; r = FindNextU8(rec)) found << rec.Name;
    FindCloseU8(rec);
    EXPECT_EQ(found, (QStringList{"g.txt", "h.txt"}));
    EXPECT_NE(FindFirstU8(dir.path() + "/*.none", faAnyFile, rec), 0);
    EXPECT_TRUE(DeleteFileU8(dir.file("g.txt")));
    // The second delete finds no file and returns false instead of throwing.
    EXPECT_FALSE(DeleteFileU8(dir.file("g.txt")));
}
