// Information labels on a device: line positions, shrinking, copies and the drawn items.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include "labels/infolabel.h"
#include "labels/labeldevice.h"
#include "labels/labelprinter.h"
#include "testutil.h"

using namespace vorak;

namespace {

InfoRowView view(const QMap<QString, QString>& fields) {
    return [fields](const QString& name) -> std::optional<QString> {
        for (auto it = fields.begin(); it != fields.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
        return std::nullopt;
    };
}

InfoLabelSources sources() {
    InfoLabelSources src;
    src.row = view({{"Bezeichnung", "BC547"}, {"Barcode", "4711"}});
    src.now = QDateTime(QDate(2026, 12, 14), QTime(9, 30));
    return src;
}

// Ten pixels per character, lines 20 high with the baseline at 16: positions by hand.
class TenPixelMeasurer : public TextMeasurer {
public:
    double textWidth(const QFont&, const QString& text) const override { return 10.0 * text.size(); }
    double lineHeight(const QFont&) const override { return 20; }
    double ascent(const QFont&) const override { return 16; }
};

class NoCatalog : public PrinterCatalog {
public:
    QStringList printers() const override { return {}; }
    QString current() const override { return {}; }
    bool select(const QString&) override { return false; }
};

}  // namespace

// Each text line starts at the left edge, at the free width halved (0 when less than two
// pixels are free) or at the right edge, with its baseline below the line's top.
TEST(InfoLabelLayout, TextLinesArePlacedByTheFreeWidth) {
    struct Case {
        const char* tpl;
        int printableWidth;
        int left;
    };
    const Case cases[] = {
        {"abc", 100, 35},            // centred by default
        {"$~L$abc", 100, 0},         //
        {"$~R$abc", 100, 70},        //
        {"$~C$abc", 101, 35},        // 71 free: the half rounds down
        {"abc", 32, 1},              // 2 free
        {"abc", 31, 0},              // 1 free: at the left edge
        {"$~R$abcdefghij", 100, 0},  // exactly as wide as the label
    };
    TenPixelMeasurer m;
    for (const Case& c : cases) {
        const InfoLabel l = ExpandInfoLabel(QString::fromUtf8(c.tpl), sources());
        const InfoLabelLayout lay = LayoutInfoLabel(l, m, 300, 300, c.printableWidth, nullptr);
        RecordingLabelDevice dev;
        dev.setPaper(QRect(0, 0, c.printableWidth, 500), QRect(0, 0, c.printableWidth, 500));
        ASSERT_TRUE(dev.begin());
        DrawInfoLabel(dev.painter(), l, lay, c.printableWidth, 300, 2, nullptr);
        dev.end();
        std::vector<QPointF> at;
        for (const LabelOp& op : dev.ops)
            if (op.kind == LabelOp::Text) at.push_back(op.pos);
        ASSERT_EQ(at.size(), 2u) << c.tpl;
        EXPECT_EQ(at[0], QPointF(c.left, 16)) << c.tpl;
        // the second copy: one line of 20, 0.5 mm (6 px) and 2 mm (24 px) further down
        EXPECT_EQ(at[1], QPointF(c.left, 16 + 20 + 6 + 24)) << c.tpl;
    }
}

// A label printed into a PDF: the page is as long as the label's computed length.
TEST(InfoLabelLayout, PdfRunWritesAPageOfTheComputedLength) {
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("info.pdf"));
    const InfoLabel l = ExpandInfoLabel(QStringLiteral("$~B20$$BEZEICHNUNG$\n$B$\n$A$"), sources());
    int tenths = 0;
    {
        PdfLabelDevice device(file, {QStringLiteral("62mm x 100m"), QSizeF(62, 100), 300, 300, QMarginsF(0, 1, 0, 1)});
        NoCatalog catalog;
        LabelPrinter printer(device, catalog);
        printer.SetPaperLength(10);
        FontTextMeasurer m(device.paintDevice());
        const QRect paper = device.paperRect(), printable = device.printableRect();
        const InfoLabelLayout lay = LayoutInfoLabel(l, m, 300, 300, printable.width(), nullptr);
        const int margins = (printable.y() - paper.y()) + (paper.bottom() - printable.bottom());
        EXPECT_EQ(margins, 24);  // 1 mm above and below
        tenths = printer.SetPaperLength(InfoLabelLengthPixels(lay, 2, 300, margins));
        // two copies of a 20 pt line (7.1 mm em), an 8 mm barcode and a 14 pt line (4.9 mm em)
        // with their 0.5 mm steps, 2 mm apart, and the margins: lines between one and two ems
        EXPECT_GT(tenths, 2 * (71 + 80 + 49 + 15) + 20 + 20);
        EXPECT_LT(tenths, 2 * (2 * 71 + 80 + 2 * 49 + 15) + 20 + 20);
        ASSERT_TRUE(device.begin());
        DrawInfoLabel(device.painter(), l, lay, printable.width(), 300, 2, nullptr);
        ASSERT_TRUE(device.end());
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    const auto match =
        QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]")).match(QString::fromLatin1(pdf));
    ASSERT_TRUE(match.hasMatch());
    EXPECT_NEAR(match.captured(1).toDouble(), 62 / 25.4 * 72, 0.5);
    EXPECT_NEAR(match.captured(2).toDouble(), tenths / 10.0 / 25.4 * 72, 0.5);
}

TEST(InfoLabelLayout, LinesStackWithHalfMillimetreAndShrinkToFit) {
    const InfoLabel l = ExpandInfoLabel(QStringLiteral("$BEZEICHNUNG$\n$B$\n$~8$") + QString(200, QLatin1Char('W')), sources());
    FixedTextMeasurer m(300);
    const int width = int(62 * 300 / 25.4);
    const InfoLabelLayout lay = LayoutInfoLabel(l, m, 300, 300, width, nullptr);
    ASSERT_EQ(lay.items.size(), 3u);
    const int gap = 6;  // 0.5 mm at 300 dpi
    EXPECT_EQ(lay.items[0].top, 0);
    EXPECT_EQ(lay.items[1].top, lay.items[0].height + gap);
    EXPECT_EQ(lay.items[1].height, 94);  // 8 mm
    EXPECT_EQ(lay.items[2].top, lay.items[1].top + 94 + gap);
    EXPECT_EQ(lay.items[2].font.pointSize(), 4);  // too long even at the smallest size
    EXPECT_EQ(lay.items[0].font.pointSize(), 14);
    EXPECT_EQ(lay.height, lay.items[2].top + lay.items[2].height + gap);
    // two copies 2 mm apart plus the unprintable margins
    EXPECT_EQ(InfoLabelLengthPixels(lay, 2, 300, 10), 2 * lay.height + 24 + 10);

    RecordingLabelDevice dev;
    dev.setPaper(QRect(0, 0, width + 20, 2000), QRect(10, 0, width, 2000));
    ASSERT_TRUE(dev.begin());
    DrawInfoLabel(dev.painter(), l, lay, width, 300, 2, nullptr);
    dev.end();
    int texts = 0, images = 0;
    for (const LabelOp& op : dev.ops) {
        if (op.kind == LabelOp::Text) ++texts;
        if (op.kind == LabelOp::Image) ++images;
    }
    EXPECT_EQ(texts, 4);
    EXPECT_EQ(images, 2);
}
