// The serial terminal's pure parts: the ring between two real threads (order, overflow, a
// clear while streaming), the chunk converter of the view, the bytes of a send line, the
// stored form of the conversion tables with their templates, and the port path.
#include <QDateTime>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <random>
#include <thread>

#include "extras/terminal.h"

using namespace vorak;

namespace {

// The producer offers only what fits and the reader checks each byte against its position, so a
// loss, a repeat or a swap shows up at once. The byte sums and the drop counter are compared as a
// second check.
TEST(TermRing, FiftyMegabytesThroughOneMegabyteArriveInOrder) {
    TTermRing ring(1 << 20);
    constexpr qint64 kTotal = 50LL * 1024 * 1024;
    std::atomic<bool> done{false};
    // Plain integers are enough here: sent belongs to the producer until join(), received to the
    // reader, and both are compared after the join.
    quint64 sent = 0, received = 0;
    qint64 got = 0;
    bool inOrder = true;
    std::thread producer([&] {
        std::mt19937 rnd(7);
        std::vector<char> block(70000);
        qint64 pos = 0;
        while (pos < kTotal) {
            const qint64 n = std::min<qint64>(kTotal - pos, 1 + rnd() % block.size());
            // The byte follows from its position in the whole stream. 31 and 251 have no common
            // factor, so the pattern repeats only after 251 bytes and neighbouring bytes always
            // differ.
            for (qint64 i = 0; i < n; ++i) block[std::size_t(i)] = char((pos + i) * 31 % 251);
            qint64 off = 0;
            while (off < n) {
                // a full ring drops: offer only what fits so that every byte gets through
                const qint64 room = ring.Capacity() - 1 - (ring.WritePos() - ring.ReadPos() + ring.Capacity()) % ring.Capacity();
                // The positions wrap, hence the added capacity before the modulo: with 1048576
                // slots, write 10 and read 20, 1048566 bytes are waiting and 9 more fit. One slot
                // stays empty to tell a full ring from an empty one. The reader can only free more
                // room in the meantime, so the offer still fits.
                const qint64 part = std::min(n - off, room);
                if (part <= 0) {
                    std::this_thread::yield();
                    continue;
                }
                ring.Push(block.data() + off, part);
                // Summed as unsigned char on both sides, so the result does not depend on whether
                // char is signed.
                for (qint64 i = 0; i < part; ++i) sent += quint64(static_cast<unsigned char>(block[std::size_t(off + i)]));
                off += part;
            }
            pos += n;
        }
        done = true;
    });
    std::mt19937 rnd(11);
    while (got < kTotal) {
        // Read sizes of 1 to 9000 bytes do not line up with the written blocks of up to 70000, so
        // both ends meet the wrap at changing places.
        const QByteArray b = ring.Pop(int(1 + rnd() % 9000));
        for (char c : b) {
            inOrder = inOrder && c == char(got * 31 % 251);
            received += quint64(static_cast<unsigned char>(c));
            ++got;
        }
        if (b.isEmpty()) std::this_thread::yield();
    }
    producer.join();
    EXPECT_TRUE(done);
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(sent, received);
    EXPECT_EQ(ring.Dropped(), 0);
}

// Of 1001 slots 1000 can be filled. After 400 bytes the push of 1100 stores 600 and returns the
// 500 it dropped; Dropped() keeps the running total.
TEST(TermRing, AFullRingDropsTheNewestAndCountsThem) {
    TTermRing ring(1001);
    const QByteArray data(1500, 'a');
    EXPECT_EQ(ring.Push(data.constData(), 400), 0);
    EXPECT_EQ(ring.Push(data.constData(), 1100), 1100 - 600);  // free space: 1000 - 400
    EXPECT_EQ(ring.Dropped(), 500);
    EXPECT_EQ(ring.Pop(5000).size(), 1000);
    EXPECT_TRUE(ring.Pop(10).isEmpty());
}

TEST(TermRing, NoByteFromBeforeAClearArrivesAfterIt) {
    TTermRing ring(4096);
    std::atomic<bool> stop{false};
    std::atomic<int> phase{0};  // the producer's marker byte: 'a' before the clear, 'b' after
    std::atomic<bool> switched{false};
    std::thread producer([&] {
        while (!stop) {
            // Read once per block, so a block consists of one letter only.
            const char c = phase.load() == 0 ? 'a' : 'b';
            // Set by the thread that pushes, so once the flag is seen the last push of 'a' has
            // returned. Clearing before that could let a late block of 'a' in behind the clear.
            if (c == 'b') switched = true;
            const QByteArray b(97, c);
            ring.Push(b.constData(), b.size());
            std::this_thread::yield();
        }
    });
    // 100000 bytes are about 24 fillings of this ring, so the clear meets positions that have
    // wrapped many times.
    qint64 before = 0;
    while (before < 100000) before += ring.Pop(512).size();
    // from here on the producer writes only 'b'; a clear drops every 'a' still unread
    phase = 1;
    while (!switched) std::this_thread::yield();
    ring.Clear();
    bool stale = false;
    qint64 after = 0;
    // bounded by time, not by tries: on a loaded machine the producer may not run for a while
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (after < 100000 && std::chrono::steady_clock::now() < deadline) {
        const QByteArray b = ring.Pop(512);
        if (b.isEmpty()) std::this_thread::yield();
        stale = stale || b.contains('a');
        after += b.size();
    }
    stop = true;
    producer.join();
    EXPECT_FALSE(stale);
    // Without this a run in which nothing arrived after the clear would pass, as stale would have
    // had nothing to look at.
    EXPECT_GT(after, 0);
}

// The bar marks a line break: "A|" is the line A followed by an empty last line.
QString Join(const QStringList& l) { return l.join(QStringLiteral("|")); }

// The first element of the result is the last line with the chunk's start appended, the others are
// new lines.
TEST(TermConvert, Modes) {
    TTermTable hexTable = TermTemplate(QStringLiteral("HEX"), QStringLiteral("HEX"));
    TTermTable shortTable = hexTable;
    shortTable.texts.removeLast();
    shortTable.breaks.removeLast();
    // Built byte by byte because it starts with a zero byte, at which a string literal would end.
    QByteArray twenty;
    for (int i = 0; i < 20; ++i) twenty += char(i);
    struct Case {
        const char* what;
        TermMode mode;
        QString last;
        QByteArray chunk;
        const TTermTable* table;
        QString expected;
    };
    // In ANSI mode CR and LF break together as a pair, but each on its own in the order LF CR. Hex
    // lines break at 48 characters, which is 16 bytes of three characters, or 45 present plus "FF
    // ". A custom table breaks behind the entries it flags, here 13; a table of 255 entries leaves
    // the line as it was, and no table puts the chunk on a new line.
    const Case cases[] = {
        {"CR LF", TermMode::Ansi, "", "A\r\nB", nullptr, "A[CR][LF]|B"},
        {"LF CR", TermMode::Ansi, "", "\n\r", nullptr, "[LF]|[CR]|"},
        {"LF starting a chunk after a CR", TermMode::Ansi, "x[CR]", "\nz", nullptr, "x[CR][LF]|z"},
        {"code page", TermMode::Ansi, "", QByteArray(1, char(200)), nullptr, QString(QChar(200))},
        {"DEL", TermMode::Ansi, "", QByteArray(1, char(127)), nullptr, "[DEL]"},
        {"hex 20 bytes", TermMode::Hex, "", twenty,  nullptr,
         "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F |10 11 12 13 "},
        {"hex after 45 characters", TermMode::Hex, QString(45, QLatin1Char('x')), "\xff\x01", nullptr,
         QString(45, QLatin1Char('x')) + "FF |01 "},
        {"custom", TermMode::Custom, "", "\x41\x0d\x42", &hexTable, "41 0D |42 "},
        {"custom 255 entries", TermMode::Custom, "keep", "AB", &shortTable, "keep"},
        {"custom without table", TermMode::Custom, "keep", "AB", nullptr, "keep|AB"},
    };
    for (const Case& c : cases) {
        TTermChunkInput in;
        in.mode = c.mode;
        in.lastLine = c.last;
        in.chunk = c.chunk;
        in.table = c.table;
        EXPECT_EQ(Join(TermConvertChunk(in)), c.expected) << c.what;
    }
}

// One condition is changed at a time: a gap of 150 ms against a limit of 100 breaks, while an
// empty last line, a gap of 50 ms, a missing time of the last data or the switch turned off does
// not.
TEST(TermConvert, TimedBreakOnlyAfterTheGapAndWithText) {
    const QDateTime t0(QDate(2026, 5, 1), QTime(10, 0));
    TTermChunkInput in;
    in.mode = TermMode::Ansi;
    in.chunk = "B";
    in.timedBreak = true;
    in.breakMs = 100;
    in.lastData = t0;
    in.now = t0.addMSecs(150);
    in.lastLine = QStringLiteral("A");
    EXPECT_EQ(Join(TermConvertChunk(in)), QStringLiteral("A|B"));
    in.lastLine.clear();
    EXPECT_EQ(Join(TermConvertChunk(in)), QStringLiteral("B"));
    in.lastLine = QStringLiteral("A");
    in.now = t0.addMSecs(50);
    EXPECT_EQ(Join(TermConvertChunk(in)), QStringLiteral("AB"));
    in.now = t0.addMSecs(150);
    in.lastData = QDateTime();  // nothing shown yet
    EXPECT_EQ(Join(TermConvertChunk(in)), QStringLiteral("AB"));
    in.lastData = t0;
    in.timedBreak = false;
    EXPECT_EQ(Join(TermConvertChunk(in)), QStringLiteral("AB"));
}

TEST(TermSendBytes, Tokens) {
    struct Case {
        const char* text;
        bool cr, lf;
        std::optional<QByteArray> bytes;
    };
    // A code is a lower-case 0x with two hex digits of either case. A single blank beside it is
    // swallowed, of two blanks between codes one remains. "0x4" is too short and stays text, but
    // two characters that are no hex digits refuse the whole line, line end included.
    const Case cases[] = {
        {"AB 0x41 0x42 CD", false, false, QByteArray("ABABCD")},
        {"0x41  0x42", false, false, QByteArray("A B")},
        {"0x4", false, false, QByteArray("0x4")},
        {"0X41", false, false, QByteArray("0X41")},
        {"0x4a0x4B", false, false, QByteArray("JK")},
        {"", true, true, QByteArray("\r\n")},
        {"AB 0x41", false, true, QByteArray("ABA\n")},
        {"ü", false, false, QByteArray("\xc3\xbc")},
        {"0xZZ", true, false, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(TermSendBytes(QString::fromUtf8(c.text), c.cr, c.lf), c.bytes) << c.text;
}

TEST(TermTables, StoredFormRoundTripAndTemplates) {
    // Each changed entry tests one danger of the stored form: the separator, a blank, the quote
    // itself, and an empty text that has only its break flag.
    TTermTable t = TermTemplate(QStringLiteral("ANSI"), QStringLiteral("A"));
    t.texts[65] = QStringLiteral("a,b");
    t.texts[66] = QStringLiteral("x y");
    t.texts[67] = QStringLiteral("\"q\"");
    t.texts[68] = QString();
    t.breaks[68] = true;
    const QString text = TermTableText(t);
    TTermTable back;
    TermTableFromText(text, back);
    EXPECT_EQ(back.texts, t.texts);
    EXPECT_EQ(back.breaks, t.breaks);
    EXPECT_TRUE(back.Usable());
    // An entry is stored as its break flag, 0 or 1, followed by its text. A comma puts the entry
    // in quotes, and quotes inside are doubled.
    EXPECT_TRUE(text.contains(QStringLiteral("\"0a,b\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"0\"\"q\"\"\"")));
    // an unquoted blank ends an entry; a short list is not usable
    TTermTable shortOne;
    TermTableFromText(QStringLiteral("0A,1B C,0D"), shortOne);
    EXPECT_EQ(shortOne.texts, (QStringList{"A", "B", "D"}));
    EXPECT_EQ(shortOne.breaks, (QList<bool>{false, true, false}));
    EXPECT_FALSE(shortOne.Usable());
    for (const char* kind : {"ANSI", "HEX", "DEZ"}) {
        const TTermTable k = TermTemplate(QString::fromLatin1(kind), QString());
        // Fatal on purpose: the lines below index into the lists, which a short table would not
        // allow.
        ASSERT_TRUE(k.Usable());
        EXPECT_EQ(k.breaks.count(true), 1) << kind;
        EXPECT_TRUE(k.breaks[13]) << kind;
    }
    EXPECT_EQ(TermTemplate(QStringLiteral("HEX"), {}).texts[255], QStringLiteral("FF "));
    EXPECT_EQ(TermTemplate(QStringLiteral("DEZ"), {}).texts[7], QStringLiteral("007 "));
    EXPECT_EQ(TermTemplate(QStringLiteral("ANSI"), {}).texts[0], QStringLiteral("[NUL]"));
}

TEST(TermCodePage, TheLocalesEightBitCharacterSetElseLatin1) {
    struct Case {
        const char* charset;
        const char* codePage;
    };
    // UTF-8 needs several bytes for most characters, so single bytes cannot be shown by it and
    // Latin-1 steps in, as it does for plain ASCII, unknown names and an empty one.
    const Case cases[] = {
        {"ISO-8859-15", "ISO-8859-15"}, {"KOI8-R", "KOI8-R"},           {"UTF-8", "ISO-8859-1"},
        {"utf8", "ISO-8859-1"},         {"ANSI_X3.4-1968", "ISO-8859-1"}, {"no-such-charset", "ISO-8859-1"},
        {"", "ISO-8859-1"},
    };
    for (const Case& c : cases) EXPECT_EQ(TermCodePageFor(QLatin1String(c.charset)), QLatin1String(c.codePage)) << c.charset;
    // the byte 0xA4: the euro sign in Latin-9, the currency sign in Latin-1; ASCII alike in both
    EXPECT_EQ(TermCodePageChar(0xA4, QStringLiteral("ISO-8859-15")), QString(QChar(0x20AC)));
    EXPECT_EQ(TermCodePageChar(0xA4, QStringLiteral("ISO-8859-1")), QString(QChar(0xA4)));
    EXPECT_EQ(TermCodePageChar(0xC1, QStringLiteral("KOI8-R")), QString(QChar(0x0430)));
    EXPECT_EQ(TermCodePageChar('A', QStringLiteral("KOI8-R")), QStringLiteral("A"));
    // the test runs under a UTF-8 locale: the view and the ANSI template use Latin-1
    EXPECT_EQ(TermCodePage(), QStringLiteral("ISO-8859-1"));
    EXPECT_EQ(TermTemplate(QStringLiteral("ANSI"), {}).texts[0xA4], QString(QChar(0xA4)));
}

TEST(TermPortPath, PrefixAndRefusals) {
    EXPECT_EQ(TermPortPath(QStringLiteral("ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(TermPortPath(QStringLiteral("/dev/ttyS1")), QStringLiteral("/dev/ttyS1"));
    EXPECT_EQ(TermPortPath(QStringLiteral("/dev/pts/3")), QStringLiteral("/dev/pts/3"));
    // Only /dev/pts may have a further level below /dev; other subdirectories, parent steps,
    // relative paths and the empty name give no path.
    for (const char* bad : {"../x", "/dev/../etc/passwd", "/dev/a/b", "a/b", ""})
        EXPECT_EQ(TermPortPath(QString::fromLatin1(bad)), std::nullopt) << bad;
}

}  // namespace
