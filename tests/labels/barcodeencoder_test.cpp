// Barcode symbols: module counts, check digits, refusals, and every kind read back by a
// decoder (libzbar for the 1D kinds, dmtxread for DataMatrix).
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <zbar.h>

#include "foundation/extlibs.h"
#include "foundation/uErrMessages.h"
#include "labels/barcodeencoder.h"
#include "labels/datamatrix.h"
#include "testutil.h"
#include "labels_testdb.h"

using namespace vorak;
using namespace zbar;

namespace {

// GoogleTest takes ownership of the environment, so nothing deletes it here. The constant only
// serves to run the registration before main starts the tests.
const auto* const kQuietLog = ::testing::AddGlobalTestEnvironment(new test::QuietLog);

// The first symbol libzbar finds in the image, as "<kind>:<text>".
std::string zbarRead(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    QByteArray data;
    // Rows of a QImage are padded to multiples of 4 bytes while zbar expects them without gaps, so
    // only the pixel bytes are copied: a row 205 pixels wide occupies 208 bytes, of which 205 are
    // taken.
    for (int y = 0; y < grey.height(); ++y) data.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    // ZBAR_NONE addresses all symbologies at once. They are switched off first and then four are
    // enabled, so a symbol cannot be reported as a kind outside that list.
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    for (zbar_symbol_type_t t : {ZBAR_EAN13, ZBAR_I25, ZBAR_CODE39, ZBAR_CODE128}) // the kinds of the labels
        zbar_image_scanner_set_config(scanner, t, ZBAR_CFG_ENABLE, 1);
    zbar_image_scanner_set_config(scanner, ZBAR_I25, ZBAR_CFG_MIN_LEN, 2);
    zbar_image_t* img = zbar_image_create();
    zbar_image_set_format(img, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(img, unsigned(grey.width()), unsigned(grey.height()));
    // With a null cleanup handler zbar does not free the pixels. They stay owned by data, which
    // must live until the image is destroyed.
    zbar_image_set_data(img, data.constData(), unsigned(data.size()), nullptr);
    std::string out;
    if (zbar_scan_image(scanner, img) > 0) {
        const zbar_symbol_t* sym = zbar_image_first_symbol(img);
        // The text belongs to the scanned image, so it is copied into out before the image is
        // destroyed. If no symbol is found, out stays empty and the comparison in the caller
        // fails.
        out = std::string(zbar_get_symbol_name(zbar_symbol_get_type(sym))) + ":" + zbar_symbol_get_data(sym);
    }
    zbar_image_destroy(img);
    zbar_image_scanner_destroy(scanner);
    return out;
}

// Start and check characters take 11 modules each and the stop pattern 13. Code set C packs two
// digits into 11 modules, so 123456 needs 11 + 33 + 11 + 13 = 68. Set B spends 11 on each
// character: 90 for five digits, 101 for six. Set C alone has no way to write an odd digit.
TEST(LabelCode, ModuleCountsOfCode128FollowTheCodeSet) {
    EXPECT_EQ(EncodeBarcode(BarcodeKind::Code128, QStringLiteral("123456")).width, 68);  // C
    EXPECT_EQ(EncodeBarcode(BarcodeKind::Code128, QStringLiteral("12345")).width, 90);   // B
    EXPECT_EQ(EncodeBarcode(BarcodeKind::Code128B, QStringLiteral("123456")).width, 101);
    EXPECT_FALSE(EncodeBarcode(BarcodeKind::Code128C, QStringLiteral("12345")).ok());
}

TEST(LabelCode, Ean13GainsItsCheckDigitAndRefusalsComeBackAsText) {
    // The weights 1 and 3 alternate from the left: 3 + 2 + 9 + 4 + 15 + 6 + 21 = 60, already a
    // multiple of ten, so the check digit is 0.
    const BarcodeSymbol ean = EncodeBarcode(BarcodeKind::Ean13, QStringLiteral("000001234567"));
    ASSERT_TRUE(ean.ok()) << ean.error.toStdString();
    EXPECT_EQ(ean.text, QStringLiteral("0000012345670"));
    for (auto [kind, text] : {std::pair{BarcodeKind::Ean13, "12AB"}, std::pair{BarcodeKind::Interleaved2of5, "12-3"},
                              std::pair{BarcodeKind::Code39, "abc~"}, std::pair{BarcodeKind::Ean13, ""}}) {
        const BarcodeSymbol s = EncodeBarcode(kind, QString::fromLatin1(text));
        EXPECT_FALSE(s.ok()) << text;
        EXPECT_FALSE(s.error.isEmpty()) << text;
    }
}

struct LinearCase {
    BarcodeKind kind;
    const char* text;
    // Differs from text where the symbol gains digits: 1234 gets the check digit 8, and a leading
    // 0 makes the count even, as the digits are coded in pairs. 12345 gets 7 and needs no pad.
    const char* read;  // what the decoder reports
};

TEST(LabelCode, EveryLinearKindDecodes) {
    const LinearCase cases[] = {
        {BarcodeKind::Interleaved2of5, "1234", "I2/5:012348"},  // pad and check digit shown
        {BarcodeKind::Interleaved2of5, "12345", "I2/5:123457"},
        {BarcodeKind::Code128, "000123000045", "CODE-128:000123000045"},
        {BarcodeKind::Code128, "7-0003", "CODE-128:7-0003"},
        {BarcodeKind::Ean13, "000001234567", "EAN-13:0000012345670"},
        {BarcodeKind::Code39, "VORAK-42", "CODE-39:VORAK-42"},
    };
    for (const LinearCase& c : cases) {
        const BarcodeSymbol s = EncodeBarcode(c.kind, QString::fromLatin1(c.text));
        ASSERT_TRUE(s.ok()) << c.text << ": " << s.error.toStdString();
        EXPECT_EQ(zbarRead(RenderLinear(s, 3, 60)), c.read) << c.text;
    }
}

class LabelCodeDatamatrix : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping leaves SetUp at once and the test body does not run, but GoogleTest still calls
        // TearDown.
        if (QStandardPaths::findExecutable(QStringLiteral("dmtxread")).isEmpty()) GTEST_SKIP() << "dmtxread missing (dmtx-utils)";
        SetExtLibProgramDir(dir.path() + QLatin1Char('/'));  // no Barcode.so there
        UnloadBarcodeLib(true);
        BarcodeLibPath.clear();
    }
    void TearDown() override {
        UnloadBarcodeLib(true);
        BarcodeLibPath.clear();
        SetExtLibProgramDir({});
    }
    QByteArray dmtxRead(const QImage& image) {
        const QString file = dir.file(QStringLiteral("dm.png"));
        image.save(file);
        QProcess p;
        p.start(QStringLiteral("dmtxread"), {file});
        // The result of the wait is not examined: if the program cannot start, the output is empty
        // and the comparison with the expected bytes fails.
        p.waitForFinished(30000);
        return p.readAllStandardOutput();
    }
    test::TempDir dir;
};

TEST_F(LabelCodeDatamatrix, ZintDrawsWithoutTheLibraryAndTheBytesComeBackExactly) {
    // The literal is split after \x1e because a hex escape takes in all hex digits that follow, so
    // 06 would become part of it.
    const QString text = QStringLiteral("[)>\x1e" "06\x1dP12345\x1dQ3\x1e\x04");
    QImage bitmap(10 * 26, 10 * 26, QImage::Format_RGB32);
    const int m = DrawDatamatrix(bitmap, text);
    ASSERT_GT(m, 0);
    // The symbol has m modules a side plus one light module at each edge. With m = 24, 260 / 26
    // gives 10 pixels per module, and pixel 9 is the last line of the border.
    EXPECT_EQ(dmtxRead(bitmap), text.toUtf8());
    // one light module around the symbol: the first row and column stay white
    const int px = bitmap.width() / (m + 2);
    for (int i = 0; i < bitmap.width(); ++i) {
        EXPECT_EQ(bitmap.pixel(i, px - 1), qRgb(255, 255, 255));
        EXPECT_EQ(bitmap.pixel(px - 1, i), qRgb(255, 255, 255));
    }
}

TEST_F(LabelCodeDatamatrix, TheOptionalLibraryDrawsWhenItLoads) {
    // The test module draws a checkerboard of len(text)+9 modules: 10 for "X".
    ASSERT_FALSE(test::BuildExtLibModule(dir.path(), QStringLiteral("Barcode.so")).isEmpty());
    // Ten modules and two border modules share 120 pixels, so each is 10 pixels wide. Adding 5 in
    // the checks below reads the middle of a module.
    QImage bitmap(120, 120, QImage::Format_RGB32);
    ASSERT_EQ(DrawDatamatrix(bitmap, QStringLiteral("X")), 10);
    EXPECT_EQ(bitmap.pixel(10 + 5, 10 + 5), qRgb(255, 255, 255));  // module (0,0)
    EXPECT_EQ(bitmap.pixel(20 + 5, 10 + 5), qRgb(0, 0, 0));        // module (1,0)
    EXPECT_EQ(bitmap.pixel(5, 5), qRgb(255, 255, 255));            // the light border
}

TEST_F(LabelCodeDatamatrix, TextZintCannotEncodeGivesNoSymbolAndItsError) {
    QImage bitmap;
    QString error;
    // The largest DataMatrix symbol holds 3116 digits, so 4000 cannot fit. The bitmap is a null
    // image here, and the refusal has to arrive as 0 and a text.
    EXPECT_EQ(DrawDatamatrix(bitmap, QString(4000, QLatin1Char('9')), &error), 0);
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
