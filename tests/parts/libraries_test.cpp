// The symbol library index over temporary directories: the scanner's names, building from
// directory entries only, first directory wins, and reading a library again only when its
// file time has changed.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "foundation/KvUtilK.h"
#include "foundation/uErrMessages.h"
#include "parts/libraries.h"
#include "testutil.h"

using namespace vorak;

namespace {

// Writes small symbol libraries into temporary directories and follows them from text to symbol
// names. ScanSymbolNames works on lines and ScanSymbolText on a whole text; TLibs lists the
// library files of its directories when it is constructed and reads one only when its symbols are
// asked for. The tests on rereading depend on order: writing a file changes its time, so SetTime
// has to come after WriteText. LogCapture has to exist before TLibs to catch the warnings of
// building.
void WriteText(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// Qt can set the time only on an open file; ReadWrite opens it without cutting off its content.
void SetTime(const QString& path, const QDateTime& t) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
}

// R_0_1 is a symbol nested inside R, so a correct scan returns only R and C.
const char* const kRC =
    "(kicad_symbol_lib (version 20211014) (generator kicad_symbol_editor)\n"
    "  (symbol \"R\"\n"
    "    (property \"Reference\" \"R\" (id 0) (at 0 0 0))\n"
    "    (symbol \"R_0_1\"\n"
    "      (rectangle (start -1 -2) (end 1 2))\n"
    "    )\n"
    "  )\n"
    "  (symbol \"C\"\n"
    "  )\n"
    ")\n";

struct LogCapture {
    QList<QPair<QString, TColor>> lines;
    // The hook holds this object's address, so the object must stay where it is until its
    // destructor clears the hook. Only messages of kind 0 are kept.
    LogCapture() {
        SetLogHook([this](const QString& m, int kind, TColor c) {
            if (kind == 0) lines.append({m, c});
        });
    }
    ~LogCapture() { SetLogHook({}); }
};

// A symbol ends when its parentheses are balanced, and symbols found before that count as nested.
// Parentheses in quotes are ignored, and an unpaired quote affects only its own line. In the
// unclosed case the line with a single ) closes the pin and not R, so C is taken as nested and
// only R is returned.
TEST(KicadSymbols, ScannerCases) {
    struct Case {
        const char* name;
        QString text;
        // The name is what follows the opening quote on the symbol's line, less the last
        // character. That is normally the closing quote, but with (in_bom yes) on the same line
        // the result is R" (in_bom yes. Parentheses on that first line are not counted, which is
        // why C is still found after (a (b (c.
        QStringList names;
    } const cases[] = {
        {"nested unit", QString::fromUtf8(kRC), {"R", "C"}},
        {"quoted parentheses",
         "(symbol \"R\"\n  (property \"Description\" \"(dnp)\" (id 5))\n  (property \"x\" \"))\" )\n)\n(symbol \"C\"\n)\n",
         {"R", "C"}},
        {"lone quote", "(symbol \"R\"\n  (property \"Value\" \"x\")\n  \"lone ( (\n)\n(symbol \"C\"\n)\n", {"R", "C"}},
        {"unclosed parenthesis", "(symbol \"R\"\n  (pin (at 0 0)\n)\n(symbol \"C\"\n)\n", {"R"}},
        {"more after the name", "(symbol \"R\" (in_bom yes)\n)\n", {"R\" (in_bom yes"}},
        {"first line counts nothing", "(symbol \"R\" (a (b (c\n)\n(symbol \"C\"\n)\n", {"R\" (a (b (", "C"}},
        {"outside text ignored", "(kicad_symbol_lib\n  (version 1)\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScanSymbolNames(c.text.split(QLatin1Char('\n'))), c.names);
        // the file's whole text, whatever ends its lines
        for (const char* end : {"\n", "\r\n", "\r"}) {
            // A fresh copy for each line ending, because replace changes the text in place.
            QString text = c.text;
            EXPECT_EQ(ScanSymbolText(text.replace(QLatin1Char('\n'), QLatin1String(end))), c.names) << end;
        }
    }
}

// Library names are compared without regard to case, so b/device is a duplicate of a/Device and is
// left out with a warning. The list is sorted the same way: alpha comes before Device, where a
// case-sensitive order would put it last. Files with another extension are skipped.
TEST(KicadSymbols, FirstDirectoryWinsAndDuplicateIsLogged) {
    test::TempDir tmp;
    WriteText(tmp.file("a/Device.kicad_sym"), QString::fromUtf8(kRC));
    WriteText(tmp.file("a/Zeta.kicad_sym"), "");
    WriteText(tmp.file("a/alpha.kicad_sym"), "");
    WriteText(tmp.file("a/readme.txt"), "");
    WriteText(tmp.file("b/device.kicad_sym"), "(symbol \"Other\"\n)\n");
    LogCapture log;
    TLibs libs(tmp.file("a") + ";" + tmp.file("b"));
    TStringList names;
    libs.GetLibraries(names);
    ASSERT_EQ(names.Count(), 3);
    EXPECT_EQ(names[0], "alpha");
    EXPECT_EQ(names[1], "Device");
    EXPECT_EQ(names[2], "Zeta");
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_EQ(log.lines[0].first, "W: KiCAD Library file ignored: " + tmp.file("b") + "/device.kicad_sym");
    EXPECT_EQ(log.lines[0].second, TColor(0x00A0FFFF));
    QStringList symbols;
    libs.GetSymbols("DEVICE", QVariant(), symbols);
    EXPECT_EQ(symbols, QStringList({"R", "C"}));
}

TEST(KicadSymbols, DirectoriesSplitAtSemicolonOnly) {
    test::TempDir tmp;
    WriteText(tmp.file("x y/Lib1.kicad_sym"), "");
    WriteText(tmp.file("z/Lib2.kicad_sym"), "");
    LogCapture log;
    // The space in "x y" must not split the entry, and its trailing slash is removed. The missing
    // directory stays in Dirs but adds no library and logs nothing.
    TLibs libs(tmp.file("x y") + "/;" + tmp.file("z") + ";" + tmp.file("missing"));
    EXPECT_EQ(libs.Dirs, QStringList({tmp.file("x y"), tmp.file("z"), tmp.file("missing")}));
    EXPECT_EQ(libs.DirText, libs.Dirs.join(";"));
    TStringList names;
    libs.GetLibraries(names);
    ASSERT_EQ(names.Count(), 2);
    EXPECT_EQ(names[0], "Lib1");
    EXPECT_EQ(names[1], "Lib2");
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST(KicadSymbols, BuildingOpensNoFile) {
    test::TempDir tmp;
    // a dangling link cannot be opened; only its entry is seen while building
    ASSERT_TRUE(QFile::link(tmp.file("nowhere"), tmp.file("Broken.kicad_sym")));
    TLibs libs(tmp.path());
    ASSERT_EQ(libs.Libs().size(), 1u);
    EXPECT_FALSE(libs.Libs()[0]->Loaded);
    QStringList symbols;
    // Only now is the file opened, and the failure reaches the caller with the symbol list still
    // empty.
    EXPECT_THROW(libs.GetSymbols("Broken", QVariant(), symbols), std::exception);
    EXPECT_TRUE(symbols.isEmpty());
}

// The file time alone decides whether to read again, not the content: after the rewrite with the
// old time the list is still R, and 60 seconds later it becomes R, C. Once a list has been read it
// outlives the file, so the removal at the end raises no error.
TEST(KicadSymbols, RereadsOnlyWhenTheTimeChanges) {
    test::TempDir tmp;
    const QString path = tmp.file("Device.kicad_sym");
    // A fixed time rather than the current one, so that the rewrite below can be given exactly the
    // same time again.
    const QDateTime t1(QDate(2025, 1, 1), QTime(12, 0, 0));
    WriteText(path, "(symbol \"R\"\n)\n");
    SetTime(path, t1);
    TLibs libs(tmp.path());
    QStringList first;
    libs.GetSymbols("Device", QVariant(), first);
    EXPECT_EQ(first, QStringList({"R"}));

    // new content, time restored: the list stays the old one
    WriteText(path, "(symbol \"R\"\n)\n(symbol \"C\"\n)\n");
    SetTime(path, t1);
    QStringList second;
    libs.GetSymbols("Device", QVariant(), second);
    EXPECT_EQ(second, QStringList({"R"}));

    // a new time reads the file again
    SetTime(path, t1.addSecs(60));
    QStringList third;
    libs.GetSymbols("Device", QVariant(), third);
    EXPECT_EQ(third, QStringList({"R", "C"}));

    // gone after a read: the last list is kept
    ASSERT_TRUE(QFile::remove(path));
    QStringList fourth;
    libs.GetSymbols("Device", QVariant(), fourth);
    EXPECT_EQ(fourth, QStringList({"R", "C"}));
}

// The file is removed after TLibs has listed it, so the library is known but has no earlier list
// to fall back on, and the error is raised.
TEST(KicadSymbols, GoneBeforeTheFirstReadRaisesTheFileError) {
    test::TempDir tmp;
    WriteText(tmp.file("Device.kicad_sym"), "(symbol \"R\"\n)\n");
    TLibs libs(tmp.path());
    ASSERT_TRUE(QFile::remove(tmp.file("Device.kicad_sym")));
    QStringList symbols;
    EXPECT_THROW(libs.GetSymbols("Device", QVariant(), symbols), Exception);
}

TEST(KicadSymbols, LookupByObjectBeforeName) {
    test::TempDir tmp;
    WriteText(tmp.file("a/dev.kicad_sym"), "(symbol \"FromA\"\n)\n");
    WriteText(tmp.file("b/Other.kicad_sym"), "(symbol \"FromB\"\n)\n");
    TLibs libs(tmp.file("a") + ";" + tmp.file("b"));
    TStringList names;
    libs.GetLibraries(names);
    ASSERT_EQ(names.Count(), 2);
    // The object stored with the second name, Other from directory b. Passed along with the name
    // "dev", it decides which library is read.
    const QVariant other = names.Objects(1);
    QStringList byObject;
    libs.GetSymbols("dev", other, byObject);  // the object wins over the name
    EXPECT_EQ(byObject, QStringList({"FromB"}));
    QStringList byName;
    libs.GetSymbols("DEV", QVariant(), byName);
    EXPECT_EQ(byName, QStringList({"FromA"}));
    // An unknown library is no error and leaves the caller's list as it was, without clearing it.
    QStringList unknown{"kept"};
    libs.GetSymbols("nope", QVariant(), unknown);
    EXPECT_EQ(unknown, QStringList({"kept"}));
}

// toUtf8 writes the mark as three bytes in front of the first "(symbol", which has to be
// recognised all the same.
TEST(KicadSymbols, ByteOrderMarkIsSkipped) {
    test::TempDir tmp;
    WriteText(tmp.file("Bom.kicad_sym"), QString(QChar(0xFEFF)) + "(symbol \"R\"\n)\n");
    TLibs libs(tmp.path());
    QStringList symbols;
    libs.GetSymbols("Bom", QVariant(), symbols);
    EXPECT_EQ(symbols, QStringList({"R"}));
}

}  // namespace
