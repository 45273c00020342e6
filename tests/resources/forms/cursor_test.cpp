/*
 * Builds cursors from the embedded resources at several screen resolutions and checks that size
 * and hotspot belong to the same image, and that an unknown name yields the arrow cursor and an
 * error text.
 */
#include <gtest/gtest.h>

#include <QPixmap>

#include "resources/cursors.h"

using namespace vorak;

TEST(ResourceCursor, BuildsCursorWithHotspotOfTheChosenImage) {
    // At 120 dpi the 64 pixel image is already chosen; the hotspot (9, 8) becomes (18, 16) with
    // it.
    struct {
        const char* name;
        double dpi;
        int size;
        QPoint hot;
    } const rows[] = {{"Lupe", 96, 32, {9, 8}}, {"Lupe", 192, 64, {18, 16}}, {"PopMenu", 120, 64, {0, 0}}};
    for (const auto& r : rows) {
        QString err;
        const QCursor c = LoadCursorResource(QString::fromLatin1(r.name), r.dpi, &err);
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        EXPECT_EQ(c.shape(), Qt::BitmapCursor);
        EXPECT_EQ(c.pixmap().width(), r.size) << r.name << r.dpi;
        EXPECT_EQ(c.hotSpot(), r.hot) << r.name << r.dpi;
    }
    QString err;
    EXPECT_EQ(LoadCursorResource(QStringLiteral("Keiner"), 96, &err).shape(), Qt::ArrowCursor);
    EXPECT_EQ(err, QStringLiteral("CUR: resource not found: Keiner"));
}
