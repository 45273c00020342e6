/*
 * Exercises free functions that read an XML version list into entries, word byte counts, build a
 * local file name from version and link, admit links, work out progress and compare MD5 digests.
 * The calls work on values given here, and the temporary directory only supplies a path. Nothing
 * is downloaded, and the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "config/versionlist.h"
#include "testutil.h"

using namespace vorak;

TEST(VersionWindow, ListComesFromTheFirstVorakElement) {
    // The x under Other and the e of the second Vorak must stay out, so two entries prove both
    // limits. The names e and any show that the entry's element name does not matter.
    const QByteArray xml =
        "<?xml version=\"1.0\"?><root><Other><x T=\"no\"/></Other>"
        "<Vorak><e T=\"Programm\" V=\"2.1\" SL=\"2048\" DL=\" https://h/dl/vorak.zip \" MD5='\"ABC\"' X=\"1\"/>"
        "<any T=\"Hilfe\" V=\"1\" SL=\"viel\"/></Vorak><Vorak><e T=\"later\"/></Vorak></root>";
    const std::vector<TVersionEntry> l = ReadVersionEntries(xml);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].title, QStringLiteral("Programm"));
    EXPECT_EQ(l[0].version, QStringLiteral("2.1"));
    EXPECT_EQ(l[0].size, 2048);
    EXPECT_EQ(l[0].link, QStringLiteral("https://h/dl/vorak.zip"));
    EXPECT_EQ(l[0].md5, QStringLiteral("ABC"));
    // SL is not a number here and becomes 0 instead of dropping the entry.
    EXPECT_EQ(l[1].size, 0);
    EXPECT_TRUE(l[1].link.isEmpty());
    EXPECT_TRUE(ReadVersionEntries("<html>error page").empty());
    EXPECT_TRUE(ReadVersionEntries("<root><vorak><e T=\"case\"/></vorak></root>").empty());
}

TEST(VersionWindow, SizeTextSteps) {
    // SizeText follows the decimal separator in force, so the comma is pinned for this test only;
    // the progress test expects a point.
    test::ScopedDecimalSeparator comma{QChar(',')};
    // The unit is picked before rounding: 1048575 bytes are still below 1048576, and 1023.999 KB
    // then rounds to 1024,0 KB.
    const std::pair<qint64, const char*> cases[] = {{-5, "0 Byte"},     {0, "0 Byte"},        {1, "1 Byte"},
                                                    {1023, "1023 Byte"}, {1024, "1,0 KB"},     {1536, "1,5 KB"},
                                                    {1048575, "1024,0 KB"}, {1048576, "1,0 MB"}, {5 * 1048576 / 2, "2,5 MB"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(SizeText(n), QString::fromUtf8(text)) << n;
}

TEST(VersionWindow, LocalFileStaysDirectlyInTheTempDirectory) {
    test::TempDir tmp;
    const QString dir = tmp.path() + QLatin1Char('/');
    struct Case {
        const char* version;
        const char* link;
        QString expected;  // empty: refused
    };
    // The link gives the part after its last slash or backslash, and the version loses its path
    // parts. If either leaves no usable name, the result is empty.
    const Case cases[] = {
        {"2.1", "https://h/dl/vorak.zip", tmp.file(QStringLiteral("2.1_vorak.zip"))},
        {"2.1", "https://h/dl\\win\\setup.exe", tmp.file(QStringLiteral("2.1_setup.exe"))},
        {"../../etc", "https://h/x.zip", tmp.file(QStringLiteral("etc_x.zip"))},
        {"..", "https://h/x.zip", QString()},
        {"2.1", "https://h/dl/", QString()},
        {"2.1", "https://h/..", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionLocalFile(dir, QLatin1String(c.version), QLatin1String(c.link)), c.expected) << c.version << c.link;
    EXPECT_TRUE(IsAllowedDownloadLink(QStringLiteral("https://h/x.zip")));
    for (const char* bad : {"http://h/x.zip", "ftp://h/x", "file:///etc/passwd", "x.zip", ""})
        EXPECT_FALSE(IsAllowedDownloadLink(QLatin1String(bad))) << bad;
}

// While a file arrives: the bytes still to come when a length was announced, else those received.
TEST(VersionWindow, ProgressShowsTheBytesStillToCome) {
    const struct {
        qint64 received, total, shown;
    } cases[] = {{0, 2048, 2048}, {512, 2048, 1536}, {2048, 2048, 0}, {700, 0, 700}};
    for (const auto& c : cases) EXPECT_EQ(DownloadShownBytes(c.received, c.total), c.shown) << c.received << " " << c.total;
    EXPECT_EQ(SizeText(DownloadShownBytes(512, 2048)), QStringLiteral("1.5 KB"));
}

TEST(VersionWindow, DigestIsComparedOnlyAtThirtyTwoDigits) {
    const QByteArray data("Vorak");
    const QString hex = QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
    EXPECT_TRUE(DownloadDigestMatches(data, hex));
    EXPECT_TRUE(DownloadDigestMatches(data, hex.toUpper()));
    EXPECT_FALSE(DownloadDigestMatches(data, QString(32, QLatin1Char('0'))));
    EXPECT_FALSE(DownloadDigestMatches("other", hex));
    EXPECT_TRUE(DownloadDigestMatches("other", hex.left(31)));  // not compared
    // True without a full digest means that nothing contradicted the data, not that it was
    // checked.
    EXPECT_TRUE(DownloadDigestMatches("other", QString()));
}
