// The webcam's symbol rule on frames the real zbar decodes: a Code 128 code the barcode
// encoder made, held in front of the "camera" for several frames, is reported once with its
// type and text.
#include <QImage>
#include <gtest/gtest.h>
#include <zbar.h>

#include "labels/barcodeencoder.h"
#include "media/zbarapi.h"
#include "media/zbarthread.h"

using namespace vorak;
using namespace zbar;

TEST(ZBarFrames, CodeSeenOverSeveralFramesIsReportedOnce) {
    const BarcodeSymbol s = EncodeBarcode(BarcodeKind::Code128, QStringLiteral("VORAK-4711"));
    ASSERT_TRUE(s.ok());
    const QImage grey = RenderLinear(s, 3, 80).convertToFormat(QImage::Format_Grayscale8);
    QByteArray data;
    for (int y = 0; y < grey.height(); ++y) data.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());

    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_enable_cache(scanner, 1);  // as on a video stream
    std::vector<std::pair<QString, int>> reported;
    for (int frame = 0; frame < 5; ++frame) {
        zbar_image_t* img = zbar_image_create();
        zbar_image_set_format(img, zbar_fourcc('Y', '8', '0', '0'));
        zbar_image_set_size(img, unsigned(grey.width()), unsigned(grey.height()));
        zbar_image_set_data(img, data.constData(), unsigned(data.size()), nullptr);
        zbar_scan_image(scanner, img);
        ZBarHandleSymbols(ZBarApi::Library(), img, [&](const QString& text, int type) { reported.emplace_back(text, type); });
        zbar_image_destroy(img);
    }
    zbar_image_scanner_destroy(scanner);
    const std::vector<std::pair<QString, int>> want = {{QStringLiteral("VORAK-4711"), int(ZBAR_CODE128)}};
    EXPECT_EQ(reported, want);
    EXPECT_EQ(ZBarApi::SymbolName(ZBAR_CODE128), QStringLiteral("CODE-128"));
}
