// The scanner analysis window's texts of a recording, apart from the window.
#include "labels/scaneranalysis.h"

#include <gtest/gtest.h>

using namespace vorak;

// Seventeen bytes force a second line. Its single hex pair is padded to 48 places, sixteen times
// three, and one more space follows, so the text column starts at the same place as in the full
// line.
TEST(ScannerData, HexDumpLinesHoldSixteenBytes) {
    const QStringList lines = ScanerHexDump(QByteArray("0123456789ABCDEFG"));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46  0123456789ABCDEF"));
    EXPECT_EQ(lines[1], QStringLiteral("47").leftJustified(48) + QStringLiteral(" G"));
}

TEST(ScannerData, MemoShowsTheRecordingInWindows1252WithVisibleControls) {
    // The bytes with fc and df are not valid UTF-8 and must be read as Windows-1252, while the ohm
    // sign's bytes must be read as UTF-8 first, or they would show as several wrong characters.
    struct Case {
        QByteArray data;
        const char* shown;
    } const cases[] = {
        {QByteArray("12345678\r"), "12345678¶"},
        {QString::fromUtf8("\x1d" "\u2126\x02").toUtf8(), "↔?[STX]"},  // the ohm sign has no Windows-1252 byte
        {QByteArray("\x01\x04\x1e" "a\x1f"), "║‡₪a[US]"},
        {QByteArray("Gr\xfc\xdf" "e aus M\xfcnchen"), "Grüße aus München"},  // Windows-1252 bytes
        {QByteArray(), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ScanerMemoText(c.data), QString::fromUtf8(c.shown)) << c.data.toHex().toStdString();
}

TEST(ScannerData, KeyPressLineHoldsEveryByteOfTheCharacter) {
    struct Case {
        // A QString and not a QChar, because the emoji takes two UTF-16 units. Each UTF-8 byte is
        // printed in hex and then in decimal: € gives E2 226 82 130 AC 172.
        QString ch;
        const char* line;
    } const cases[] = {
        {QStringLiteral("\x1e"), "KP: [RS]  1E 30"},
        {QStringLiteral("A"), "KP: A  41 65"},
        {QString::fromUtf8("€"), "KP: €  E2 226 82 130 AC 172"},
        {QString::fromUtf8("😀"), "KP: 😀  F0 240 9F 159 98 152 80 128"},
    };
    for (const Case& c : cases) EXPECT_EQ(ScanerKeyPressLine(c.ch), QString::fromUtf8(c.line)) << c.line;
}

