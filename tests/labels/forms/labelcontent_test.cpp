// One label: its lines from the stock rows, fitting them into the cell, drawing them (text,
// 1D and 2D codes) and keeping them inside the cell. Fixed-width measurer at 254 dpi
// (10 px per mm) unless noted, so the widths are readable: 9 pt is 19.05 px per character,
// 5 pt 10.58; a 39,5 x 17,5 mm label has TW 385 px.
#include <QPainter>
#include <gtest/gtest.h>

#include "labelsheet_fixture.h"
#include "labels/datamatrix.h"

using namespace vorak;
using namespace vorak::test;

namespace {

// Checks how a LabelBuilder turns stock rows into a drawn label. Rows go through BuildLabelLines
// to text lines, FitLabel splits, merges or shrinks these, and DrawLabel paints them on a
// recording or image device whose operations or pixels are then examined. The first tests fill
// rows and settings by hand and pass no database; the LabelCodes fixture gives the builder a
// connection, so that a row's KID is enough to find its code. Codes drawn on an image are also
// read back with ZbarReadAll.
LabelRow Row(qint64 id, const char* bez, const char* lbez, const char* cbez = "", const char* abez = "") {
    LabelRow r;
    r.ID = id;
    r.Bez = QString::fromUtf8(bez);
    r.LBez = QString::fromUtf8(lbez);
    r.CBez = QString::fromUtf8(cbez);
    r.ABez = QString::fromUtf8(abez);
    return r;
}

// "01000110000": items 0..10 of the field list.
void SetFields(LabelSheetSettings& s, const char* flags) {
    // The loop does not look for the end of the string, so flags needs at least kLabelFieldCount
    // characters. "00000110000" switches on items 5 and 6.
    for (int i = 0; i < kLabelFieldCount; ++i) s.fields[std::size_t(i)] = flags[i] == '1';
}

// The pointers lead into rows, so the vector must stay alive and must not grow while they are in
// use.
std::vector<const LabelRow*> Pointers(const std::vector<LabelRow>& rows) {
    std::vector<const LabelRow*> out;
    for (const LabelRow& r : rows) out.push_back(&r);
    return out;
}

// With every field off, a test switches on just what it is about. 9 pt is the size that fitting
// starts from.
LabelSheetSettings Plain() {
    LabelSheetSettings s;
    s.fontName = QStringLiteral("DejaVu Sans");
    s.fontSize = 9;
    s.fields.fill(false);
    return s;
}

// At 10 px per mm the cell is 395 x 175 px, the numbers the centring test computes with.
const LabelGeometry kSorter = MakeLabelGeometry(39.5, 17.5, 254, 254);

TEST(LabelContent, LinesOfALabelFromItsRows) {
    // Only the second of the three positions is set. With items 0 to 4 on, the parts are Box 4,
    // "A.3", nothing, 5 and nothing, joined by four dots; the quotes keep the dot inside A.3 from
    // looking like one of them.
    LabelRow header = Row(1, "R 10k", "0805");
    header.LagerNr = QStringLiteral("A.3");
    header.LagerPosY = 5;
    const struct {
        const char* name;
        const char* fields;
        std::vector<LabelRow> rows;
        QStringList lines;
    } cases[] = {
        {"two variants of one part share its line", "00000110000", {Row(1, "R 10k", "0805"), Row(1, "R 10k", "0603")},
         {QStringLiteral("R 10k: 0805 | 0603")}},
        {"a variant name beginning with the part name loses it", "00000110000", {Row(1, "R 10k", "R 10k 0805")},
         {QStringLiteral("R 10k: 0805")}},
        {"details joined by a slash, a new part on a new line", "00000111000",
         {Row(1, "R 10k", "0805", "SMD"), Row(2, "LED rot", "5mm", " THT ")},
         {QStringLiteral("R 10k: 0805/SMD"), QStringLiteral("LED rot: 5mm/THT")}},
        {"one part per label line with item 9", "00000110010", {Row(1, "R 10k", "0805"), Row(1, "R 10k", "0603")},
         {QStringLiteral("R 10k: 0805"), QStringLiteral("R 10k: 0603")}},
        {"without the part name the variant keeps its name", "00000010100",
         {Row(1, "R 10k", "R 10k 0805", "", "RC0805"), Row(1, "R 10k", "0603", "", "RC0603")},
         {QStringLiteral("R 10k 0805/RC0805 | 0603/RC0603")}},
        {"too wide at 5 pt: the name on a line of its own", "00000110000", {Row(1, "Kondensator", "100nF 50V X7R Vielschicht")},
         {QStringLiteral("Kondensator: "), QStringLiteral("100nF 50V X7R Vielschicht")}},
        {"header: box, number, positions; a dot is quoted, NULL empty", "11111000000", {header},
         {QStringLiteral("[Box 4.\"A.3\"..5.]")}},
    };
    for (const auto& c : cases) {
        LabelSheetSettings s = Plain();
        SetFields(s, c.fields);
        s.kisteName = QStringLiteral("Box 4");
        FixedTextMeasurer m(254);
        LabelBuilder b(s, kSorter, m, nullptr);
        QStringList shown;
        // memLog receives the same lines in the same order as the result, which is why both are
        // compared with c.lines.
        b.memLog = [&](const QString& l) { shown << l; };
        const LabelLines l = b.BuildLabelLines(Pointers(c.rows));
        EXPECT_EQ(l.lines, c.lines) << c.name;
        EXPECT_EQ(shown, c.lines) << c.name;
        EXPECT_FALSE(l.codeLine);
    }
}

TEST(LabelContent, FittingSplitsMergesAndShrinks) {
    // 40 characters are 423 px even at 5 pt, wider than the 385 px available, and without a blank
    // they cannot be split. Joining two of them would only make them wider, so a smaller font is
    // the one way left.
    QStringList eight;
    for (char c = 'a'; c < 'i'; ++c) eight << QString(40, QLatin1Char(c));
    // At 9 pt 20 characters fit (381 of 385 px). "Widerstand | 0805 | 0603 1206 2512" has 34, its
    // middle is 17, and the | at 18 is nearer than the one at 11. In the merge case seven lines of
    // 32 px need 224 px and the cell has 175; "aaaa / bbbb / cccc" is 18 characters, while a
    // fourth part would make 25 and no longer fit.
    const struct {
        const char* name;
        bool header;
        QStringList in, out;
        int fontSize;
    } cases[] = {
        {"the first | splits", false, {QStringLiteral("R 10k: 0805 | 0603 | 1206")},
         {QStringLiteral("R 10k: 0805 |"), QStringLiteral("0603 | 1206")}, 9},
        {"a later | nearer the middle wins", false, {QStringLiteral("Widerstand | 0805 | 0603 1206 2512")},
         {QStringLiteral("Widerstand | 0805 |"), QStringLiteral("0603 1206 2512")}, 9},
        {"without | the first : splits", false, {QStringLiteral("Kondensator Keramik: 100nF")},
         {QStringLiteral("Kondensator Keramik:"), QStringLiteral("100nF")}, 9},
        {"else the blank nearest the middle", false, {QStringLiteral("Metallschicht Widerstand 1%")},
         {QStringLiteral("Metallschicht"), QStringLiteral("Widerstand 1%")}, 9},
        {"a line without a blank stays", false, {QStringLiteral("Kondensatorwiderstandsgeraet")},
         {QStringLiteral("Kondensatorwiderstandsgeraet")}, 9},
        {"the header is never split", true, {QStringLiteral("[Box 4 mit einem sehr langen Namen]")},
         {QStringLiteral("[Box 4 mit einem sehr langen Namen]")}, 9},
        {"too many lines merge from the end with a slash", true,
         {QStringLiteral("[1]"), QStringLiteral("aaaa"), QStringLiteral("bbbb"), QStringLiteral("cccc"), QStringLiteral("dddd"),
          QStringLiteral("eeee"), QStringLiteral("ffff")},
         {QStringLiteral("[1]"), QStringLiteral("aaaa / bbbb / cccc"), QStringLiteral("dddd / eeee / ffff")}, 9},
        {"lines that cannot merge shrink the font to 5 pt", true, QStringList{QStringLiteral("[1]")} + eight,
         QStringList{QStringLiteral("[1]")} + eight, 5},
    };
    for (const auto& c : cases) {
        LabelSheetSettings s = Plain();
        // Item 1 makes the first line a header, which is neither split nor merged with the lines
        // after it.
        s.fields[1] = c.header;
        FixedTextMeasurer m(254);
        LabelBuilder b(s, kSorter, m, nullptr);
        LabelLines l;
        l.lines = c.in;
        // One entry per line; the vector has to be as long as lines.
        l.unsplittable.assign(std::size_t(c.in.size()), false);
        const LabelBuilder::Fit fit = b.FitLabel(l);
        EXPECT_EQ(l.lines, c.out) << c.name;
        // Width alone does not shrink the font here: the 28 characters without a blank need 533 px
        // and still stay at 9 pt. Only too many lines do, such as nine of 32 px, 288 px in a cell
        // of 175.
        EXPECT_EQ(fit.fontSize, c.fontSize) << c.name;
        // Counted after splitting and merging, so it is compared with the expected lines and not
        // with the input.
        EXPECT_EQ(fit.lineSlots, c.out.size()) << c.name;
    }
}

// Keeps the drawing order; the test of cut lines takes texts[i] for the label's line i.
std::vector<LabelOp> Texts(const std::vector<LabelOp>& ops) {
    std::vector<LabelOp> out;
    for (const LabelOp& op : ops)
        if (op.kind == LabelOp::Text) out.push_back(op);
    return out;
}

TEST(LabelContent, TextStartsOneMillimetreInOrIsCentred) {
    for (int alignment : {0, 1}) {
        LabelSheetSettings s = Plain();
        s.alignment = alignment;
        s.fields[1] = true;
        FixedTextMeasurer m(254);
        LabelBuilder b(s, kSorter, m, nullptr);
        RecordingLabelDevice d(254, 254);
        ASSERT_TRUE(d.begin());
        LabelLines l;
        l.lines = QStringList{QStringLiteral("[7]")};
        l.unsplittable = {false};
        // The cell's corner is off the origin and differs in x and y, so a forgotten or swapped
        // offset shows up.
        b.DrawLabel(d.painter(), l, 100, 200);
        d.end();
        const auto texts = Texts(d.ops);
        ASSERT_EQ(texts.size(), 1u);
        // "[7]" is 57 px wide at 9 pt, a line 32 px high; the baseline lies 0.8 of the line below its top
        const double x = alignment == 0 ? 110 : 100 + (395 - 57) / 2;
        // Both halves are whole-number divisions: 338 / 2 = 169 and 143 / 2 = 71, which puts the
        // centred text at x 269 and top 271.
        const double top = alignment == 0 ? 210 : 200 + (175 - 32) / 2;
        EXPECT_DOUBLE_EQ(texts[0].pos.x(), x) << alignment;
        // 0.8 of 31.75 px is 25.4, so the baselines are expected at 235.4 and 296.4.
        EXPECT_NEAR(texts[0].pos.y(), top + 0.8 * 9 * 254 / 72.0, 1e-6) << alignment;
    }
}

TEST(LabelContent, OverWideLinesAreCutAtTheSmallestFont) {
    LabelSheetSettings s = Plain();
    s.fields[1] = true;
    FixedTextMeasurer m(254);
    LabelBuilder b(s, kSorter, m, nullptr);
    RecordingLabelDevice d(254, 254);
    ASSERT_TRUE(d.begin());
    LabelLines l;
    l.lines << QStringLiteral("[1]");
    // Eight lines of 40 characters force the font down to 5 pt, where each is still 423 px wide
    // and has to be cut.
    for (char c = 'a'; c < 'i'; ++c) l.lines << QString(40, QLatin1Char(c));
    l.unsplittable.assign(9, false);
    b.DrawLabel(d.painter(), l, 0, 0);
    d.end();
    const auto texts = Texts(d.ops);
    ASSERT_EQ(texts.size(), 9u);
    // Starts at 1 because text 0 is the header; text 1 is therefore the line of a's. A 37th
    // character would make 391 px.
    for (std::size_t i = 1; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].font.pointSize(), 5);
        EXPECT_EQ(texts[i].text, QString(36, QLatin1Char(char('a' + i - 1))));  // 36 x 10.58 px fits 385
    }
}

TEST(LabelContent, AnOverFullLabelStaysInsideItsCell) {
    // real glyphs on an image: a label of twenty lines in the top left cell of a 2 x 2 sheet
    LabelSheetSettings s = Plain();
    // Text set from the top left runs over to the right and downwards, which is where the
    // neighbouring cells lie.
    s.alignment = 0;
    s.fields[1] = true;
    // Room for two cells each way, so that ink leaving the first cell lands on the page and is
    // counted instead of being lost at the paper's edge.
    const LabelPaper paper{QStringLiteral("Test"), QSizeF(79, 35), 254, 254, {}};
    test::TempDir dir;
    ImageLabelDevice d(dir.file(QStringLiteral("cell.png")), paper);
    // Measures with the fonts of the device that is drawn on, so widths and glyphs belong
    // together.
    FontTextMeasurer m(d.paintDevice());
    LabelBuilder b(s, kSorter, m, nullptr);
    LabelLines l;
    for (int i = 0; i < 20; ++i) l.lines << QStringLiteral("Zeile %1 WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW").arg(i);
    l.unsplittable.assign(20, false);
    ASSERT_TRUE(d.begin());
    b.DrawLabel(d.painter(), l, 0, 0);
    ASSERT_TRUE(d.end());
    const QImage page = d.pages().front();
    int inside = 0, outside = 0;
    // A pixel darker than mid grey counts as ink; the pale rims of smoothed glyphs do not.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128) ++(x < kSorter.LW && y < kSorter.LH ? inside : outside);
    // Without this an empty page would pass the test.
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

// --- codes ------------------------------------------------------------------------------

class LabelCodes : public LabelStock {
protected:
    QString code(int kind, qint64 kid, const char* barcode = nullptr, int* side = nullptr) {
        // Always changes row 13, whatever kid is, and the new barcode stays in the database for
        // later calls. Cases that need row 13's original barcode must therefore come before the
        // first one that sets another.
        if (barcode) ExecAll(*db, {QStringLiteral("UPDATE bauteilkiste SET Barcode = '%1' WHERE ID = 13").arg(QLatin1String(barcode))});
        LabelSheetSettings s = sheet(3);
        s.codeKind = kind;
        FixedTextMeasurer m(300);
        LabelBuilder b(s, MakeLabelGeometry(39.5, 17.5, 300, 300), m, db->conn.get());
        LabelRow r;
        r.KID = kid;
        return b.GetLabelCode(r, side);
    }
    // The label of stock row kid drawn at 300 dpi on a recording device.
    std::vector<LabelOp> draw(LabelSheetSettings s, qint64 kid) {
        FixedTextMeasurer m(300);
        LabelBuilder b(s, MakeLabelGeometry(39.5, 17.5, 300, 300), m, db->conn.get());
        // Comes before DrawLabel here and in image(); code() only asks for the text and does
        // without it.
        b.SetupLabelBarcode();
        LabelRow r;
        r.KID = kid;
        RecordingLabelDevice d(300, 300);
        EXPECT_TRUE(d.begin());
        // The row carries nothing but its KID, so what is drawn as a code has to come from the
        // database.
        b.DrawLabel(d.painter(), b.BuildLabelLines({&r}), 0, 0);
        d.end();
        return d.ops;
    }
    // The label of stock row kid on an image at 300 dpi.
    QImage image(LabelSheetSettings s, qint64 kid) {
        // The paper is exactly one label, so a label drawn at 0, 0 fills the page.
        const LabelPaper paper{QStringLiteral("Test"), QSizeF(39.5, 17.5), 300, 300, {}};
        ImageLabelDevice d(dir.file(QStringLiteral("code.png")), paper);
        FixedTextMeasurer m(300);
        LabelBuilder b(s, MakeLabelGeometry(39.5, 17.5, 300, 300), m, db->conn.get());
        b.SetupLabelBarcode();
        LabelRow r;
        r.KID = kid;
        EXPECT_TRUE(d.begin());
        b.DrawLabel(d.painter(), b.BuildLabelLines({&r}), 0, 0);
        d.end();
        return d.pages().front();
    }
    // The bars' left and right edge.
    static std::pair<double, double> bars(const std::vector<LabelOp>& ops) {
        // If no bar was drawn the result stays (1e9, -1e9), a negative width that no expected
        // value matches, so a missing code fails the test.
        double l = 1e9, r = -1e9;
        for (const LabelOp& op : ops)
            if (op.kind == LabelOp::Rect) {
                l = std::min(l, op.rect.left());
                r = std::max(r, op.rect.right());
            }
        return {l, r};
    }
};

TEST_F(LabelCodes, TheCodeOfAStockRow) {
    // The order matters: row 13 is asked for its own 4711 before a case overwrites it. For
    // 400638133393 the check digit is 1 (weighted sum 89), so the code ending in 2 is refused,
    // while the 15 digits cut to 13 end in the right one.
    const struct {
        const char* name;
        int kind;
        qint64 kid;
        const char* barcode;  // row 13's, when given
        QString code;
    } cases[] = {
        {"the variant's barcode when the stock row has none", 2, 12, nullptr, QStringLiteral("000010")},
        {"the stock row's own barcode first", 2, 13, nullptr, QStringLiteral("4711")},
        {"no kind, no code", 0, 13, nullptr, QString()},
        {"Code 128 takes letters", 2, 13, "AB12", QStringLiteral("AB12")},
        {"I2of5 refuses letters", 1, 13, "AB12", QString()},
        {"EAN-13 refuses letters", 3, 13, "12A4567", QString()},
        {"Code 39 refuses letters", 4, 13, "AB12", QString()},
        {"EAN-13 pads to 12 digits", 3, 13, "1234567", QStringLiteral("000001234567")},
        {"EAN-13 cuts a long code to 13", 3, 13, "400638133393112", QStringLiteral("4006381333931")},
        {"EAN-13 with a wrong check digit gives none", 3, 13, "4006381333932", QString()},
        {"2D: stock row and box", 5, 12, nullptr, QStringLiteral("[)>\x1E" "06\x1D" "1I12\x1D" "2I3\x1E\x04")},
    };
    for (const auto& c : cases) {
        LogLines log;
        EXPECT_EQ(code(c.kind, c.kid, c.barcode), c.code) << c.name;
        // Compared as QByteArray because == on two char pointers would compare addresses. This is
        // the one case that must log something.
        if (c.barcode && QByteArray(c.barcode) == "4006381333932")
            EXPECT_EQ(log.lines, QStringList{QStringLiteral("W: EAN13 check digit wrong: 4006381333932")});
        else
            EXPECT_TRUE(log.lines.isEmpty()) << c.name;
    }
    // The literal is broken after \x1E because a hex escape takes in all hex digits that follow
    // and would swallow the 06.
    EXPECT_EQ(Label2DText(10, 0, 0), QStringLiteral("[)>\x1E" "06\x1D" "I10\x1E\x04"));  // a variant without stock row
    // With no id at all there is no text, not an empty envelope.
    EXPECT_EQ(Label2DText(0, 0, 0), QString());
}

TEST_F(LabelCodes, TheModuleSizeOf2DCodes) {
    const double at300 = 300 / 25.4, at600 = 600 / 25.4;
    EXPECT_EQ(DatamatrixModule(at300, 0), 6);     // Round(11.81 x 0.495) = 6
    EXPECT_EQ(DatamatrixModule(at300, 0.5), 6);   // Round(11.81 x 0.5)
    EXPECT_EQ(DatamatrixModule(at300, 1.0), 12);
    // 23.62 x 0.495 = 11.7, rounded to 12.
    EXPECT_EQ(DatamatrixModule(at600, 0), 12);
    // 5.91 x 0.495 would round to 3; the lower limit lifts it to 6.
    EXPECT_EQ(DatamatrixModule(150 / 25.4, 0), 6);  // the automatic size is at least 6
    int side = 0;
    ASSERT_FALSE(code(5, 12, nullptr, &side).isEmpty());
    // The side comes back in pixels and is made of whole modules, 6 px each at 300 dpi.
    EXPECT_EQ(side % 6, 0);
    EXPECT_GT(side, 6 * 12);
}

TEST_F(LabelCodes, Code128OfEvenDigitsDrawsSubsetC) {
    // A Code 128 symbol takes 11 modules, the stop 13. Six digits in pairs: start, 3 pairs, check
    // and stop make 11 + 33 + 11 + 13 = 68. Five digits go one by one: 11 + 55 + 11 + 13 = 90.
    for (auto [barcode, modules] : {std::pair{"123456", 68}, std::pair{"12345", 90}}) {
        ExecAll(*db, {QStringLiteral("UPDATE bauteilkiste SET Barcode = '%1' WHERE ID = 13").arg(QLatin1String(barcode))});
        LabelSheetSettings s = sheet(3);
        s.codeKind = 2;
        const auto [l, r] = bars(draw(s, 13));
        EXPECT_EQ((r - l) / 3, modules) << barcode;  // 1/4 mm at 300 dpi: 3 px per module
        // 39.5 mm at 300 dpi are 466 whole pixels; the tolerance leaves room for rounding the
        // start to a pixel.
        EXPECT_NEAR((l + r) / 2, 466 / 2.0, 1.5) << barcode;  // centred in the cell
    }
}

TEST_F(LabelCodes, TheModuleFallsUntilTheCodeFitsTheLabel) {
    ExecAll(*db, {QStringLiteral("UPDATE bauteilkiste SET Barcode = 'ABCDEFGHIJ' WHERE ID = 13")});
    LabelSheetSettings s = sheet(3);
    s.codeKind = 2;
    s.codeWidth = 3;  // 1 mm: 12 px per module, 145 modules
    const auto [l, r] = bars(draw(s, 13));
    // Ten letters are 11 + 110 + 11 + 13 = 145 modules. At the 12 px asked for they would take
    // 1740 px, at 4 px still 580; 3 px give 435, the first width below 442.
    EXPECT_EQ(r - l, 145 * 3);  // below Trunc(11.81 x 37.5) = 442
    EXPECT_EQ(ZbarReadAll(image(s, 13)), QStringList{QStringLiteral("ABCDEFGHIJ")});
}

TEST_F(LabelCodes, PrintedCodesReadBack) {
    // What is read differs from what is stored where the symbol adds digits. 000001234567 has the
    // weighted sum 60 and so gets a 0. 123456 has 45 and gets a 5, and the seven digits then take
    // a leading 0, as Interleaved 2 of 5 codes digits in pairs. The wrong check digit draws no
    // code, so nothing is read.
    const struct {
        int kind;
        const char* barcode;
        QStringList read;
    } cases[] = {
        {3, "1234567", {QStringLiteral("0000012345670")}},
        {3, "400638133393112", {QStringLiteral("4006381333931")}},
        {3, "4006381333932", {}},
        {1, "123456", {QStringLiteral("01234565")}},  // modulo-10 check digit, padded to even
        {4, "4711", {QStringLiteral("4711")}},
        {2, "4711", {QStringLiteral("4711")}},
    };
    for (const auto& c : cases) {
        ExecAll(*db, {QStringLiteral("UPDATE bauteilkiste SET Barcode = '%1' WHERE ID = 13").arg(QLatin1String(c.barcode))});
        LabelSheetSettings s = sheet(3);
        s.codeKind = c.kind;
        // Takes up the check digit warning that the third case logs.
        LogLines quiet;
        EXPECT_EQ(ZbarReadAll(image(s, 13)), c.read) << c.kind << " " << c.barcode;
    }
}

}  // namespace
