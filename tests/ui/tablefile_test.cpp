#include <QSet>
#include <gtest/gtest.h>

#include "ui/tablefile.h"

using namespace vorak;

namespace {

TEST(TableFileRules, SizeRule) {
    struct C {
        int value, lower, limit, out;
    } cases[] = {{50, 120, 400, 120}, {300, 120, 400, 300}, {900, 120, 400, 400}, {0, 60, 400, 60}};
    for (const auto& c : cases) EXPECT_EQ(ApplySizeRule(c.value, c.lower, c.limit), c.out) << c.value;
}

TEST(TableFileRules, SizesRoundTripAtEveryResolution) {
    for (int ppi : {96, 120, 144, 192}) {
        for (int size : {100, 151, 333}) {
            const QString t = FormatTableSize(size, ppi);
            EXPECT_NEAR(ReadTableSize(t, ppi), size, ppi / 96 + 1) << ppi << " " << size;
        }
    }
    EXPECT_EQ(FormatTableSize(150, 144), QStringLiteral("100"));
    EXPECT_EQ(ReadTableSize(QStringLiteral("100"), 144), 150);
    EXPECT_EQ(ReadTableSize(QStringLiteral("x"), 96), 0);
}

TEST(TableFileRules, Flags) {
    struct C {
        const char* value;
        bool def, a, b;
    } cases[] = {{"-1", false, true, false}, {"2", false, true, false}, {"1", false, true, true},
                 {"0", true, false, false},  {"", true, true, true},    {"x", false, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(ReadFlagA(QString::fromLatin1(c.value), c.def), c.a) << c.value;
        EXPECT_EQ(ReadFlagB(QString::fromLatin1(c.value), c.def), c.b) << c.value;
    }
}

TEST(TableFileRules, TerminalClamps) {
    struct C {
        const char *baud, *parity, *stop;
        int b;
        const char* p;
        int s;
    } cases[] = {{"20000000", "X", "3", 115200, "N", 1},
                 {"9600", "E", "2", 9600, "E", 2},
                 {"12000000", "O", "1", 12000000, "O", 1},
                 {"", "", "", 115200, "N", 1}};
    for (const auto& c : cases) {
        const TTerminalSettings t = ReadTerminalSettings(QStringLiteral("/dev/ttyUSB0"), QString::fromLatin1(c.baud),
                                                         QString::fromLatin1(c.parity), QString::fromLatin1(c.stop));
        EXPECT_EQ(t.Baudrate, c.b);
        EXPECT_EQ(t.Parity, QString::fromLatin1(c.p));
        EXPECT_EQ(t.StopBits, c.s);
    }
    EXPECT_EQ(TermParamText({QStringLiteral("/dev/ttyS0"), 9600, QStringLiteral("E"), 2}),
              QStringLiteral("/dev/ttyS0: 9600 8E2"));
}

TEST(TableFileRules, SendEntries) {
    const TSendEntry e = ParseSendEntry(QStringLiteral("101AT+CSQ"));
    EXPECT_EQ(e.options, 5);
    EXPECT_EQ(e.text, QStringLiteral("AT+CSQ"));
    EXPECT_EQ(FormatSendEntry({6, QStringLiteral("x")}), QStringLiteral("011x"));
}

TEST(TableFileRules, OrdersNameKnownEntriesOnce) {
    for (const auto* order : {&TableReadOrder(), &TableWriteOrder()}) {
        QSet<QString> seen;
        for (const char* k : *order) {
            EXPECT_NE(FindTableEntry(QLatin1String(k)), nullptr) << k;
            EXPECT_FALSE(seen.contains(QLatin1String(k))) << k;
            seen.insert(QLatin1String(k));
        }
    }
    const TTableEntry* e = FindTableEntry(QStringLiteral("grdAddrW"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(QLatin1String(e->component), QLatin1String("grdAddr"));
    EXPECT_EQ(e->min, TTableMin::Half);
    EXPECT_EQ(TableKey(*FindTableEntry(QStringLiteral("edExKurs.Text"))), QStringLiteral("edExKurs.Text"));
    EXPECT_EQ(TableKey(*e), QStringLiteral("frmMain.grdAddrW"));
}

}  // namespace
