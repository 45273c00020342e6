/*
 * Checks the content of the embedded resources: the marking code table, the help and sayings
 * archives, the context maps and the cursors. resource() fetches the raw bytes and crlfLines()
 * cuts them into lines, on which the table and map tests build. Archives go through TZipReader,
 * cursors through ParseCur and PickCurImage. Further tests hand cut or altered data to these two
 * readers and expect them to refuse it.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "resources/cursors.h"
#include "resources/resources.h"
#include "resources/zipreader.h"

using namespace vorak;

namespace {

// A missing resource comes back as an empty array, so callers notice it through their own checks
// of size or content.
QByteArray resource(const char* name, const char* type) {
    const auto r = FindResource(QString::fromLatin1(name), QString::fromLatin1(type));
    return r ? *r : QByteArray();
}

// The list has a fixed order. A lookup ignores case, as SMDCODES with csv shows, but name and type
// must both match: Lupe exists as CUR and is not found as ZIP.
TEST(Resources, RegisteredInOrderAndFoundByNameAndType) {
    QStringList order;
    for (const TResourceEntry& e : ResourceList()) order << e.name + "/" + e.type;
    EXPECT_EQ(order, (QStringList{"smdcodes/CSV", "Lupe/CUR", "PopMenu/CUR", "Alias/H", "Index/H", "Hilfe/ZIP",
                                  "Spruch/ZIP"}));
    struct {
        const char *name, *type;
        bool found;
    } const rows[] = {{"smdcodes", "CSV", true}, {"SMDCODES", "csv", true}, {"smdcodes", "ZIP", false},
                      {"Lupe", "CUR", true},     {"Lupe", "ZIP", false},    {"Hilfe", "ZIP", true},
                      {"Hilfe", "H", false},     {"Spruch", "ZIP", true},   {"Nothing", "CSV", false},
                      {"Index", "H", true},      {"Alias", "H", true}};
    for (const auto& r : rows) {
        const auto got = FindResource(QString::fromLatin1(r.name), QString::fromLatin1(r.type));
        EXPECT_EQ(got.has_value(), r.found) << r.name << "/" << r.type;
        if (got) {
            EXPECT_FALSE(got->isEmpty()) << r.name;
        }
    }
}

// The last line end is cut off before the split, otherwise the list would close with an empty
// line: "a\r\nb\r\n" gives a and b. A missing line end is only recorded as a failure, since ASSERT
// macros cannot be used in a function that returns a value.
QStringList crlfLines(const QByteArray& bytes) {
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QString text = QString::fromUtf8(bytes);
    text.chop(2);
    return text.split(QStringLiteral("\r\n"));
}

TEST(Resources, MarkingCodeLinesKeepTheFieldRules) {
    const QByteArray csv = resource("smdcodes", "CSV");
    // The table must start directly with its header, without a byte order mark, unlike the sayings
    // text further down, which must have one.
    ASSERT_FALSE(csv.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(csv.contains("\n\n"));
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(csv.count('\n'), csv.count("\r\n"));
    const QStringList lines = crlfLines(csv);
    // The 768 EIA-96 lines and the header alone are not enough; at least one other marking code
    // must be there.
    ASSERT_GT(lines.size(), 768 + 1);
    EXPECT_EQ(lines[0], QStringLiteral("\"stempel\";\"typ\";\"hersteller\";\"base\";\"gehaeuse\";\"beschreibung\""));
    // Quoted text may hold neither a quote nor a semicolon. This is what makes the plain split at
    // semicolons below correct.
    const QRegularExpression field(QStringLiteral("^(\"[^\";]*\"|NULL)$"));
    // One to five characters, of which the first is a digit, a letter or an opening bracket.
    const QRegularExpression stempel(QStringLiteral("^[0-9A-Za-z(][0-9A-Za-z \\-(]{0,4}$"));
    int nulls = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(QLatin1Char(';'));
        ASSERT_EQ(f.size(), 6) << lines[i].toStdString();
        for (const QString& v : f) {
            EXPECT_TRUE(field.match(v).hasMatch()) << lines[i].toStdString();
            // The two quotes do not count towards the limit of 30 characters.
            EXPECT_LE(v.size() - 2, 30) << lines[i].toStdString();
            if (v == QLatin1String("NULL")) ++nulls;
        }
        EXPECT_TRUE(stempel.match(f[0].mid(1, f[0].size() - 2)).hasMatch()) << lines[i].toStdString();
        // Counted in UTF-8 bytes. Six quoted fields need 12 quotes and 5 semicolons, so 25 leaves
        // at least 8 bytes of content.
        EXPECT_GE(lines[i].toUtf8().size(), 25) << lines[i].toStdString();
    }
    EXPECT_EQ(nulls, 1);
}

// Resistance text back to hundredths of an ohm.
qint64 parseOhm(QString t) {
    // The unit must be the ohm sign U+2126; the Greek capital omega looks the same but is another
    // character and fails here.
    EXPECT_TRUE(t.endsWith(QChar(0x2126))) << t.toStdString();
    t.chop(1);
    // Hundredths of an ohm per unit of the number: 100 for plain ohms, a thousand times that for
    // k, a million times for M. Whole numbers keep the comparison exact.
    qint64 mult = 100;
    if (t.endsWith('k')) {
        mult = 100000;
        t.chop(1);
    } else if (t.endsWith('M')) {
        mult = 100000000;
        t.chop(1);
    }
    const qsizetype dot = t.indexOf('.');
    QString whole = dot < 0 ? t : t.left(dot), frac = dot < 0 ? QString() : t.mid(dot + 1);
    EXPECT_FALSE(frac.endsWith('0')) << "not the shortest form: " << t.toStdString();
    qint64 v = whole.toLongLong() * mult;
    qint64 m = mult;
    // A digit behind the point is worth a tenth of the place before it. For 97.6M the whole part
    // gives 9700000000 and the 6 adds 60000000, together 9760000000, which no longer fits into 32
    // bits.
    for (QChar c : frac) v += (m /= 10) * (c.unicode() - '0');
    return v;
}

// 96 values times 8 multiplier letters make the 768 lines. They are ordered by code first and by
// letter within a code.
TEST(Resources, Eia96SectionCoversTheSeriesInCodeOrder) {
    // the E96 series as published
    const int e96[96] = {100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143,
                         147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210,
                         215, 221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
                         316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453,
                         464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
                         681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};
    const QStringList lines = crlfLines(resource("smdcodes", "CSV"));
    QStringList eia;
    for (const QString& l : lines)
        if (l.endsWith(QLatin1String(";\"EIA-96\";\"EIA-96\";\"EIA-96\";\"EIA-96\""))) eia << l;
    ASSERT_EQ(eia.size(), 768);
    EXPECT_EQ(lines.mid(lines.size() - 768), eia);  // one block at the end
    const QString ohm(QChar(0x2126));
    EXPECT_TRUE(eia.first().startsWith(QStringLiteral("\"01Y\";\"1") + ohm + QStringLiteral("\";")));
    EXPECT_TRUE(eia.last().startsWith(QStringLiteral("\"96F\";\"97.6M") + ohm + QStringLiteral("\";")));
    const char letters[] = "YXABCDEF";
    for (int i = 0; i < 768; ++i) {
        const QStringList f = eia[i].split(';');
        const int code = i / 8 + 1;
        const QString expectCode = QStringLiteral("\"%1%2\"").arg(code, 2, 10, QLatin1Char('0')).arg(QLatin1Char(letters[i % 8]));
        ASSERT_EQ(f[0], expectCode);
        qint64 expected = e96[code - 1];  // centi-ohm for Y
        // The letters rise by a factor of ten in the order of the string above. 01A is at position
        // 2, so 100 becomes 10000 hundredths, or 100 ohm.
        for (int k = 0; k < i % 8; ++k) expected *= 10;
        EXPECT_EQ(parseOhm(f[1].mid(1, f[1].size() - 2)), expected) << eia[i].toStdString();
    }
}

TEST(Resources, HelpArchiveHoldsTheRegisteredContextMaps) {
    TZipReader zip;
    ASSERT_TRUE(zip.Open(resource("Hilfe", "ZIP"))) << zip.ErrorString().toStdString();
    QByteArray alias, index;
    ASSERT_TRUE(zip.Read("Alias.h", alias));
    ASSERT_TRUE(zip.Read("Index.h", index));
    // Both maps exist twice, inside the help archive and as resources of their own, and the copies
    // must be identical to the byte.
    EXPECT_EQ(alias, resource("Alias", "H"));
    EXPECT_EQ(index, resource("Index", "H"));

    const QStringList indexLines = crlfLines(index), aliasLines = crlfLines(alias);
    EXPECT_EQ(indexLines.first(), QStringLiteral("#define IDH_Index 1"));
    EXPECT_EQ(aliasLines.first(), QStringLiteral("IDH_Index=Index.htm"));
    EXPECT_EQ(indexLines.size(), aliasLines.size());
    const char* const pages[] = {"IDH_BAUTEILE 1000",     "IDH_BAUTEILELAG 1100",  "IDH_BAUTEILEKISTE 1150",
                                 "IDH_BAUTEILELIEF 1200", "IDH_BAUTEILEBEST 1300", "IDH_BAUTEILEPROJ 1400",
                                 "IDH_BAUTEILELBEW 1500", "IDH_PROJEKT 2000",      "IDH_PROJEKTPOS 2010",
                                 "IDH_BESTELLUNG 3000",   "IDH_SUCHEN 4000",       "IDH_GEHAUSE 5000",
                                 "IDH_KISTE 6000",        "IDH_TYP 7000",          "IDH_ADRESSE 8000",
                                 "IDH_EXTRA 9000"};
    // Whole lines are compared, so a changed number fails as well as a missing name.
    for (const char* p : pages)
        EXPECT_TRUE(indexLines.contains(QStringLiteral("#define ") + QString::fromLatin1(p))) << p;
    // every topic names a page of the archive, and a contents file is there
    for (const QString& l : aliasLines) {
        // Keeps what follows the equals sign, drops a jump mark and turns backslashes into the
        // slashes used in archive names: IDH_X=dir\page.htm#part would give dir/page.htm.
        const QString page = l.section('=', 1).section('#', 0, 0).replace('\\', '/');
        EXPECT_TRUE(zip.Contains(page)) << l.toStdString();
    }
    EXPECT_FALSE(zip.Names().filter(QRegularExpression(QStringLiteral("\\.hhc$"))).isEmpty());

    QByteArray none;
    EXPECT_FALSE(zip.Read("Nicht.htm", none));
    EXPECT_EQ(zip.ErrorString(), QStringLiteral("ZIP: member not found: Nicht.htm"));
}

TEST(Resources, SayingsArchiveHoldsOnlyTheSayings) {
    TZipReader zip;
    ASSERT_TRUE(zip.Open(resource("Spruch", "ZIP")));
    EXPECT_EQ(zip.Names(), QStringList{"Spruch.txt"});
    QByteArray text;
    ASSERT_TRUE(zip.Read("Spruch.txt", text));
    ASSERT_TRUE(text.startsWith("\xEF\xBB\xBF"));
    // The byte order mark takes three bytes in UTF-8 and would otherwise stick to the first
    // saying.
    const QStringList lines = crlfLines(text.mid(3));
    EXPECT_GT(lines.size(), 5);
    for (const QString& l : lines) EXPECT_FALSE(l.trimmed().isEmpty());
    EXPECT_EQ(text.count('\n'), text.count("\r\n"));
}

TEST(Resources, DamagedArchiveIsReported) {
    TZipReader zip;
    // The length 16 takes in the terminating zero byte. The data begins with the signature of a
    // ZIP entry, so looking at the first bytes alone is not enough to accept it.
    EXPECT_FALSE(zip.Open(QByteArray("PK\x03\x04 not really", 16)));
    EXPECT_TRUE(zip.ErrorString().startsWith(QStringLiteral("ZIP: cannot open archive: ")));
    // A ZIP file keeps its directory at the end, so the first half has lost it although its
    // beginning is intact.
    QByteArray half = resource("Spruch", "ZIP");
    half.chop(half.size() / 2);
    EXPECT_FALSE(zip.Open(half));
    QByteArray data;
    // After a failed Open the reader must not deliver members either.
    EXPECT_FALSE(zip.Read("Spruch.txt", data));
}

TEST(Resources, CursorsHaveTheirLayoutAndHotspots) {
    struct {
        const char* name;
        QPoint small, large;
    } const rows[] = {{"Lupe", {9, 8}, {18, 16}}, {"PopMenu", {0, 0}, {0, 0}}};
    for (const auto& r : rows) {
        const QByteArray cur = resource(r.name, "CUR");
        // The size follows from the directory checked below: the second image starts at 4302 and
        // is 16936 bytes long, which ends at 21238.
        ASSERT_EQ(cur.size(), 21238) << r.name;
        QString err;
        const auto images = ParseCur(cur, &err);
        ASSERT_EQ(images.size(), 2u) << err.toStdString();
        const TCurImage* s = PickCurImage(images, CursorSizeForDpi(96));
        const TCurImage* l = PickCurImage(images, CursorSizeForDpi(144));
        ASSERT_TRUE(s && l);
        EXPECT_EQ(s->image.width(), 32);
        EXPECT_EQ(l->image.width(), 64);
        EXPECT_EQ(s->hotspot, r.small) << r.name;
        EXPECT_EQ(l->hotspot, r.large) << r.name;
        // directory: image offsets and lengths
        auto u32 = [&](int at) { return quint32(uchar(cur[at])) | quint32(uchar(cur[at + 1])) << 8 |
                                        quint32(uchar(cur[at + 2])) << 16 | quint32(uchar(cur[at + 3])) << 24; };
        // A 6 byte header is followed by entries of 16 bytes, at 6 and 22, with the length at 8
        // and the offset at 12. The first image starts at 6 + 2 * 16 = 38. Its 4264 bytes are a 40
        // byte header, 32 * 32 * 4 bytes of colour and a mask of 32 * 4.
        EXPECT_EQ(u32(6 + 8), 4264u);
        EXPECT_EQ(u32(6 + 12), 38u);
        EXPECT_EQ(u32(22 + 8), 16936u);
        EXPECT_EQ(u32(22 + 12), 4302u);
        // a drawing: some pixels opaque, some transparent
        int opaque = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) opaque += qAlpha(s->image.pixel(x, y)) == 255;
        // Both limits together rule out an image that is empty or completely filled, as a wrongly
        // read alpha channel would give.
        EXPECT_GT(opaque, 20);
        EXPECT_LT(opaque, 32 * 32 - 20);
    }
}

TEST(Resources, TruncatedCursorGivesClearError) {
    const QByteArray cur = resource("Lupe", "CUR");
    // The cuts fall into different parts: 0 and 5 into the header, 20 into the first directory
    // entry, 37 one byte before the end of the directory, 4000 into the first image and 21237 one
    // byte before the end of the file.
    for (int keep : {0, 5, 20, 37, 4000, 21237}) {
        QString err;
        EXPECT_TRUE(ParseCur(cur.left(keep), &err).empty()) << keep;
        EXPECT_TRUE(err.startsWith(QStringLiteral("CUR: data truncated"))) << keep << " " << err.toStdString();
    }
    QByteArray wrongType = cur;
    wrongType[2] = 1;  // an icon, not a cursor
    QString err;
    // Apart from the type the data is intact, so the error can only come from that field.
    EXPECT_TRUE(ParseCur(wrongType, &err).empty());
    EXPECT_EQ(err, QStringLiteral("CUR: not a cursor file"));
}

}  // namespace
