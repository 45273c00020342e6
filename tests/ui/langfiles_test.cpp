/*
 * Holds the language dump to its two halves: the table of windows whose texts are dumped, and the
 * numbered texts written into the dump file. The table is read once and sorted into lists by the
 * rule each entry carries, so its order and its exceptions are both fixed. The file half seeds a
 * dump in a temporary directory, lets DumpStringsLang update it, and reads it back as raw bytes
 * and through TLangList.
 */
#include <gtest/gtest.h>

#include "testutil.h"
#include "ui/langfiles.h"
#include "ui/translatelist.h"

using namespace vorak;

TEST(LangFile, TheDumpWindowsKeepTheirOrderAndRules) {
    QStringList names, kept, open, renamed, mp3;
    for (const TLangDumpWindow& w : LangDumpWindows()) {
        names << w.className;
        if (w.use == TLangDumpUse::Kept) kept << w.className;
        // Both open-window rules go into one list, so the expectation below names the windows that
        // use either of them.
        if (w.use == TLangDumpUse::OpenUsed || w.use == TLangDumpUse::OpenFreedFirst) open << w.className;
        // Collects only entries with a dump name of their own, written as class>name.
        if (!w.dumpName.isEmpty()) renamed << w.className + QLatin1Char('>') + w.dumpName;
        if (w.mp3Only) mp3 << w.className;
    }
    // The count, both ends and one position in the middle pin the order without repeating all the
    // names.
    EXPECT_EQ(names.size(), 44);
    EXPECT_EQ(names.first(), QStringLiteral("TfrmBestellMin"));
    EXPECT_EQ(names.indexOf(QStringLiteral("TfrmKonfig")), 17);
    EXPECT_EQ(names.last(), QStringLiteral("TfrmBVerwandt"));
    EXPECT_EQ(kept, (QStringList{"TfrmDruckEtikett", "TfrmCalcR", "TfrmCalcLM317", "TfrmSchnell", "TfrmCalcLCD",
                                 "TfrmCalcLambda", "TfrmCalcURIP"}));
    EXPECT_EQ(open, (QStringList{"TfrmPPosTest", "TfrmKisteTausch", "TfrmBVerwandt"}));
    EXPECT_EQ(renamed, (QStringList{"TfrmAdrInline>frmAdrInline_Lng", "TfrmSuchTecDataInline>frmSuchTecDataInline_Lng",
                                    "TfrmTecDataShowInline>frmTecDataShowInline_Lng"}));
    EXPECT_EQ(mp3, (QStringList{"TfrmMP3Aend", "TfrmMP3Integrieren"}));
    // A class that has no entry in the table is refused with false.
    EXPECT_FALSE(RegisterLangDumpWindow(QStringLiteral("TfrmNichtDa"), {}));
}

TEST(LangFile, TheNumberedTextsGoIntoTheDumpBesideItsOtherKeys) {
    test::TempDir dir;
    const QString file = LangDumpPath(dir.path());
    EXPECT_EQ(file, dir.file(QStringLiteral("Lang_Save.txt")));
    // The file starts with a UTF-8 byte order mark, one foreign key and an old value for
    // Strings.1. The key has to begin with a letter that is no hex digit, because the compiler
    // would otherwise read it as part of the \xBF escape.
    test::writeFileBytes(file, "\xEF\xBB\xBFonly.before=x\nStrings.1=alt\n");
    DumpStringsLang({QStringLiteral("Ja"), QStringLiteral("Nein"), QString()}, file);
    const QByteArray bytes = test::readFileBytes(file);
    // The mark must survive the rewrite, the foreign key must remain, and "alt" must give way to
    // "Nein".
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    TLangList l;
    l.loadFromFile(file);
    EXPECT_EQ(l.value(QStringLiteral("only.before")), QStringLiteral("x"));
    EXPECT_EQ(l.value(QStringLiteral("Strings.0")), QStringLiteral("Ja"));
    EXPECT_EQ(l.value(QStringLiteral("Strings.1")), QStringLiteral("Nein"));
    // The third text is empty and gets no key. Looking at the bytes shows that the key itself is
    // absent, not merely that its value is empty.
    EXPECT_FALSE(bytes.contains("Strings.2"));
}
