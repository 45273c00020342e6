// What a picture becomes before it is stored: the border crop on generated pictures, the
// choice between the input and its encodings, the size question and the shrinking (with
// encoders of chosen sizes and with the real ones), and the names a new row and a backup get.
#include "media/pictureinsert.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "foundation/uErrMessages.h"
#include "picture_images.h"

using namespace vorak;

namespace {

QImage Filled(int w, int h, QColor c) { return test::FilledPicture(w, h, c); }
QImage Noise(int w, int h, quint32 seed = 7) { return test::NoisePicture(w, h, seed); }
QByteArray Encoded(const QImage& img, const char* format) { return test::EncodedPicture(img, format); }

// Encodings of fixed sizes for the unscaled picture, shrinking with the area.
class SizedEncoder : public TPictureEncoder {
public:
    // The byte counts hold for a picture of the original size. With shrinks off they hold at any
    // size, which gives an encoder that scaling cannot help.
    SizedEncoder(int pngBytes, int jpegBytes, QSize original, bool shrinks = true)
        : png_(pngBytes), jpeg_(jpegBytes), original_(original), shrinks_(shrinks) {}
    QByteArray Encode(const QImage& picture, const char* format) const override {
        // The factor is the share of the original area: half the width and half the height give
        // 0.25, so 150000 bytes become 37500.
        const double area = shrinks_ ? double(picture.width()) * picture.height() / (double(original_.width()) * original_.height()) : 1.0;
        // Any format name other than exactly "PNG" gets the JPEG size.
        const int base = qstrcmp(format, "PNG") == 0 ? png_ : jpeg_;
        ++calls;
        // At least one byte comes back, so a tiny picture does not look like an encoding without
        // data.
        return QByteArray(std::max(1, int(base * area)), 'x');
    }
    // Mutable because Encode is const; the tests read it to see whether anything was encoded at
    // all.
    mutable int calls = 0;

private:
    int png_, jpeg_;
    QSize original_;
    bool shrinks_;
};

}  // namespace

TEST(PictureCrop, BordersAndBandsAreCutToTwoRowsAndColumns) {
    // a 10 pixel white border around red content
    QImage bordered = Filled(200, 100, Qt::white);
    // The content covers 180 x 80 pixels. With two white columns and rows left on each side the
    // result is 184 x 84.
    for (int y = 10; y < 90; ++y)
        for (int x = 10; x < 190; ++x) bordered.setPixel(x, y, qRgb(200, 0, 0));
    // red with a white band of 30 rows across the middle; only the top-left pixel is white too
    QImage banded = Filled(200, 100, QColor(200, 0, 0));
    // 30 of the 100 rows are white and four of them stay, so 74 rows are left. No column is white
    // throughout, so the width stays 200.
    for (int y = 35; y < 65; ++y)
        for (int x = 0; x < 200; ++x) banded.setPixel(x, y, qRgb(250, 250, 250));
    // The corner is 255 and the band 250, so the case also covers a band that does not match the
    // corner's colour exactly.
    banded.setPixel(0, 0, qRgb(255, 255, 255));
    // This has the same 10 pixel border as the large picture and would come out as 24 x 24 if it
    // were cut. It has to stay 40 x 40, which shows that small pictures are left alone.
    QImage small = Filled(40, 40, Qt::white);
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x) small.setPixel(x, y, qRgb(0, 0, 200));
    // With no content there is nothing to crop to; the picture must come back whole, not empty.
    const QImage blank = Filled(100, 100, Qt::white);

    struct Case {
        const char* name;
        QImage input;
        QSize expected;
    } cases[] = {
        {"small picture", small, QSize(40, 40)},
        {"white border", bordered, QSize(184, 84)},
        {"white band", banded, QSize(200, 74)},
        {"nothing but white", blank, QSize(100, 100)},
    };
    for (const Case& c : cases) {
        const QImage out = CropBorders(c.input);
        EXPECT_EQ(out.size(), c.expected) << c.name;
    }
    // pictures of other pixel formats (GIF palettes, grey scans, 16 bits per channel) crop alike
    for (QImage::Format f : {QImage::Format_Indexed8, QImage::Format_Grayscale8, QImage::Format_RGB888,
                             QImage::Format_RGBA64, QImage::Format_Mono}) {
        // Thresholding turns a plain area into one plain colour. Another dither could scatter dots
        // over the border or the content in the one bit format and change what counts as a border.
        const QImage converted = bordered.convertToFormat(f, Qt::ThresholdDither);
        const QImage out = CropBorders(converted);
        EXPECT_EQ(out.size(), QSize(184, 84)) << f;
        // Eight of the ten border columns are gone, so column 0 of the result is column 8 of the
        // input. The same shift would make row 40 row 48; row 50 serves as well because rows 10 to
        // 89 are alike.
        EXPECT_EQ(out.pixelColor(0, 40), converted.pixelColor(8, 50)) << f;
        EXPECT_EQ(out.pixelColor(2, 40), converted.pixelColor(10, 50)) << f;
    }
    EXPECT_EQ(CropBorders(small), small);
    // QImage's comparison also looks at the pixel format, so the result is converted to that of
    // blank first.
    EXPECT_EQ(CropBorders(blank).convertToFormat(QImage::Format_RGB32), blank);
    // In the result the content takes columns 2 to 181 and rows 2 to 81; the checks below look at
    // both sides of these edges.
    const QImage cut = CropBorders(bordered);
    // two white columns and rows stay on each side, the content follows
    for (int x : {0, 1, 182, 183}) EXPECT_EQ(cut.pixel(x, 40), qRgb(255, 255, 255)) << x;
    for (int x : {2, 181}) EXPECT_EQ(cut.pixel(x, 40), qRgb(200, 0, 0)) << x;
    for (int y : {0, 1, 82, 83}) EXPECT_EQ(cut.pixel(90, y), qRgb(255, 255, 255)) << y;
    EXPECT_EQ(cut.pixel(90, 2), qRgb(200, 0, 0));
    EXPECT_EQ(cut.format(), bordered.format());
    // the band keeps four rows, the rows around it are the picture's
    const QImage unbanded = CropBorders(banded);
    int white = 0;
    // Column 100 is clear of the white corner pixel, so only rows of the band are counted.
    for (int y = 0; y < unbanded.height(); ++y) white += unbanded.pixel(100, y) == qRgb(250, 250, 250) ? 1 : 0;
    EXPECT_EQ(white, 4);
}

// In noise no row or column is plain, so nothing may be cut. What can change is the corner: if its
// right and lower neighbours are near each other and it stands out from them, it takes the colour
// of the right one.
TEST(PictureCrop, APhotographKeepsItsSizeAndOnlyItsTopLeftPixelMayChange) {
    QImage photo = Noise(120, 80);
    photo.setPixel(1, 0, qRgb(10, 20, 30));
    photo.setPixel(0, 1, qRgb(15, 25, 35));  // near (1,0)
    // The neighbours differ by 5 in each channel, while the corner is far from both.
    photo.setPixel(0, 0, qRgb(200, 200, 200));
    QImage out = CropBorders(photo).convertToFormat(photo.format());
    ASSERT_EQ(out.size(), photo.size());
    EXPECT_EQ(out.pixel(0, 0), qRgb(10, 20, 30));
    // With the corner put back the pictures must be equal, which proves that no other pixel was
    // touched.
    out.setPixel(0, 0, photo.pixel(0, 0));
    EXPECT_EQ(out, photo);
    // not near: nothing changes
    photo.setPixel(0, 1, qRgb(100, 25, 35));
    EXPECT_EQ(CropBorders(photo).convertToFormat(photo.format()), photo);
}

// Each encoding carries its bytes and the percentage of the original size it was made at. The
// cases show the order of the rules: a smaller input wins, a PNG has to be at least 2048 bytes
// smaller than the JPEG (32048 - 30000 gives PNG, 32047 - 30000 gives JPG), and a JPEG shrunk less
// wins in spite of more bytes as long as it keeps to the limit.
TEST(PictureChoice, TheSmallestSuitableBytesAreStored) {
    struct Case {
        const char* name;
        int inputBytes;
        TEncodedPicture png, jpeg;
        const char* typ;  // expected; "IN" = the input with its own type
    } cases[] = {
        {"JPEG smaller", 30000, {QByteArray(80000, 'p'), 100}, {QByteArray(25000, 'j'), 100}, "JPG"},
        {"input smallest", 20000, {QByteArray(40000, 'p'), 100}, {QByteArray(30000, 'j'), 100}, "IN"},
        {"PNG clearly smaller", 50000, {QByteArray(30000, 'p'), 100}, {QByteArray(32048, 'j'), 100}, "PNG"},
        {"JPEG a little larger", 50000, {QByteArray(30000, 'p'), 100}, {QByteArray(32047, 'j'), 100}, "JPG"},
        {"JPEG shrunk less", 90000, {QByteArray(40000, 'p'), 50}, {QByteArray(60000, 'j'), 80}, "JPG"},
        {"wider JPEG over the limit", 90000, {QByteArray(40000, 'p'), 50}, {QByteArray(70000, 'j'), 80}, "PNG"},
        {"PNG over the limit", 90000, {QByteArray(70000, 'p'), 100}, {QByteArray(68000, 'j'), 100}, "JPG"},
    };
    for (const Case& c : cases) {
        // The fill letters i, p and j differ, so comparing the bytes tells which of the three was
        // chosen.
        const QByteArray in(c.inputBytes, 'i');
        // The input is named JPG in all cases, so the type alone cannot tell a kept input from a
        // new JPEG; the comparison of the bytes does.
        const TPreparedPicture p = ChoosePictureBytes(in, QStringLiteral("JPG"), c.png, c.jpeg, 65500);
        if (QLatin1String(c.typ) == QLatin1String("IN")) {
            EXPECT_EQ(p.bytes, in) << c.name;
            EXPECT_EQ(p.typ, "JPG") << c.name;
        } else {
            EXPECT_EQ(p.typ, QLatin1String(c.typ)) << c.name;
            EXPECT_EQ(p.bytes, QLatin1String(c.typ) == QLatin1String("JPG") ? c.jpeg.bytes : c.png.bytes) << c.name;
        }
    }
}

TEST(PicturePreparation, TheSizeQuestionComesOnlyForLargePicturesAndItsAnswerIsKept) {
    const QImage photo = Noise(300, 200);
    const QByteArray input = Encoded(photo, "PNG");
    // The input itself has to be over the limit. Otherwise it could be small enough to be kept,
    // and the encoders' sizes would not decide the outcome.
    ASSERT_GT(input.size(), 65500);
    std::vector<qint64> asked;
    // Builds the callback for the size question. It notes the size it is told in asked and gives a
    // fixed answer; answer is captured by value because the parameter is gone once ask returns.
    auto ask = [&](std::optional<qint64> answer) {
        return [&asked, answer](qint64 best) {
            asked.push_back(best);
            return answer;
        };
    };
    // small encodings: no question, the JPEG is stored
    SizedEncoder small(80000, 25000, photo.size());
    auto p = PreparePicture(input, QStringLiteral("PNG"), small, ask(65500));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->typ, "JPG");
    EXPECT_EQ(p->bytes.size(), 25000);
    EXPECT_TRUE(asked.empty());

    // 150000 / 160000: the question with the smaller size; cancelled, nothing
    SizedEncoder large(150000, 160000, photo.size());
    // No value as the answer means cancelled, and the result is then empty, not an error.
    EXPECT_FALSE(PreparePicture(input, QStringLiteral("PNG"), large, ask(std::nullopt)));
    // The single entry also shows that one call asks only once.
    EXPECT_EQ(asked, (std::vector<qint64>{150000}));
    // the chosen limit: both shrunk below it
    p = PreparePicture(input, QStringLiteral("PNG"), large, ask(131000));
    ASSERT_TRUE(p);
    EXPECT_LE(p->bytes.size(), 131000);
    EXPECT_GT(p->bytes.size(), 0);

    // an empty input does nothing, an unreadable one is an error
    EXPECT_FALSE(PreparePicture({}, QStringLiteral("PNG"), large, ask(65500)));
    EXPECT_THROW(PreparePicture("not a picture", QStringLiteral("PNG"), large, ask(65500)), Exception);
}

TEST(PicturePreparation, TheRealEncodersShrinkBelowTheLimit) {
    const QImage photo = Noise(500, 400, 3);
    const QByteArray input = Encoded(photo, "PNG");
    qint64 best = 0;
    const auto p = PreparePicture(input, QStringLiteral("PNG"), PictureEncoder(), [&](qint64 b) {
        best = b;
        return std::optional<qint64>(65500);
    });
    ASSERT_TRUE(p);
    // best starts at 0, so this fails as well if the question never came.
    EXPECT_GT(best, 65500);
    EXPECT_LE(p->bytes.size(), 65500);
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(p->bytes));
    // The stored bytes are decoded again to prove that the picture itself was scaled down, not
    // merely compressed harder. The tolerance leaves room for sides rounded to whole pixels.
    EXPECT_LT(stored.width(), 500);
    EXPECT_NEAR(double(stored.width()) / stored.height(), 500.0 / 400.0, 0.05);
}

TEST(PicturePreparation, APictureThatCannotFitIsAnError) {
    const QImage photo = Noise(100, 80);
    // 100000 bytes at any size never get below 65500, so the shrinking has to stop by itself and
    // not loop forever.
    SizedEncoder stubborn(100000, 100000, photo.size(), /*shrinks=*/false);
    try {
        ShrinkToLimit(photo, {QByteArray(100000, 'x'), 100}, "PNG", 65500, stubborn);
        // FAIL leaves the test by returning, so the handler below does not take it for the
        // expected error.
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Error on make picture smaller.");
    }
    EXPECT_GT(stubborn.calls, 1);  // it tried smaller sizes before giving up
    // a fitting encoding is kept as it is
    const int calls = stubborn.calls;
    EXPECT_EQ(ShrinkToLimit(photo, {QByteArray(100, 'x'), 100}, "PNG", 65500, stubborn).bytes.size(), 100);
    // An unchanged count proves that the fitting bytes were passed through without encoding again.
    EXPECT_EQ(stubborn.calls, calls);
}

TEST(PictureNames, TabelleLabelsFileTypesAndBackupNames) {
    // Some dataset names have a label of their own, such as qTyp with tree_typ. Others lose the
    // leading q and become lower case, and the last pair shows the cut after 20 characters.
    const std::pair<const char*, const char*> labels[] = {
        {"qTyp", "tree_typ"},         {"qBKiste", "bauteilkiste"}, {"qBVari", "bauteilvariante"},
        {"qBAdr", "bauteiladr"},      {"qPPos", "projektpos"},     {"qBestell", "bestellen"},
        {"qGehause", "gehause"},      {"qAdrK", "adrk"},           {"qPGPos", "pgpos"},
        {"qBauteil", "bauteil"},      {"qAVeryLongDatasetNameIndeed", "averylongdatasetname"},
    };
    for (const auto& [name, label] : labels) EXPECT_EQ(FotoTabelle(QLatin1String(name)), QLatin1String(label)) << name;

    // Case does not matter and only the last extension counts; a bare "png" without a dot is no
    // picture name.
    const std::pair<const char*, bool> files[] = {{"/x/X.PNG", true}, {"a.tiff", true}, {"b.JFIF", true},
                                                  {"x.pdf", false},   {"png", false},   {"c.png.txt", false}};
    for (const auto& [name, ok] : files) EXPECT_EQ(IsPictureFileName(QLatin1String(name)), ok) << name;
    EXPECT_EQ(PictureFileType(QStringLiteral("/p/foto.jpeg")), "JPEG");
    // An extension of 40 letters is cut to 30 characters.
    EXPECT_EQ(PictureFileType(QStringLiteral("/p/x.") + QString(40, u'a')).size(), 30);
    // The filter holds a description and its patterns with a bar between them; section 1 is the
    // pattern list.
    EXPECT_TRUE(PictureDialogFilter().section(u'|', 1, 1) ==
                QStringLiteral("*.png;*.xpm;*.bmp;*.jpeg;*.jpg;*.jpe;*.jfif;*.tif;*.tiff;*.gif"));

    EXPECT_EQ(DeletedPictureName(7, QStringLiteral("BC547"), QStringLiteral("PNG")), "DeletedPicture_7_BC547.PNG");
    // The name contains separators and a step to the parent directory. The checks leave open what
    // replaces them; the prefix with the ID and the extension must survive, and no separator may
    // remain to turn the name into a path.
    const QString odd = DeletedPictureName(8, QStringLiteral("a/b:c\\..\\d"), QStringLiteral("JPG"));
    EXPECT_TRUE(odd.startsWith(QLatin1String("DeletedPicture_8_"))) << odd.toStdString();
    EXPECT_TRUE(odd.endsWith(QLatin1String(".JPG")));
    for (QChar ch : {u'/', u'\\', u':'}) EXPECT_FALSE(odd.contains(ch)) << odd.toStdString();
}
