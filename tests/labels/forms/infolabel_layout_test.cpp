// Information labels on a device: line positions, shrinking, copies and the drawn items.
#include <gtest/gtest.h>

#include <QMap>

#include "labels/infolabel.h"
#include "labels/labeldevice.h"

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

}  // namespace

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
