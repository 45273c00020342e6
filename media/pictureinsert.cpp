/*
 * Turns the bytes of a picture into the bytes and type to store, and derives the file patterns and
 * names that go with it. PreparePicture leads: it decodes, calls CropBorders, encodes the result
 * as PNG and as JPEG, shrinks both with ShrinkToLimit when a limit applies, and lets
 * ChoosePictureBytes pick. An encoder signals failure by empty bytes, which PreparePicture sorts
 * out before the choice. Errors are thrown as Exception, while an empty optional means that there
 * is nothing to store. The installed encoder is shared state, held as a bare pointer that must
 * stay valid.
 */
#include "media/pictureinsert.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/KvUtilK.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

const TPictureEncoder*& InstalledEncoder() {
    static const TPictureEncoder* e = nullptr;
    return e;
}

int Round(double x) { return int(std::nearbyint(x)); }

// The picture in a format whose rows can be copied byte by byte.
QImage CopyableFormat(const QImage& picture) {
    // Formats under 8 bits pack several pixels into a byte, and Indexed8 stores table indexes,
    // which setPixel would expect instead of colours.
    if (picture.depth() >= 8 && picture.format() != QImage::Format_Indexed8 && picture.format() != QImage::Format_Alpha8 &&
        picture.format() != QImage::Format_Grayscale8)
        return picture;
    return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

}  // namespace

const QStringList& PictureFilePatterns() {
    static const QStringList patterns{QStringLiteral("*.png"),  QStringLiteral("*.xpm"), QStringLiteral("*.bmp"),
                                      QStringLiteral("*.jpeg"), QStringLiteral("*.jpg"), QStringLiteral("*.jpe"),
                                      QStringLiteral("*.jfif"), QStringLiteral("*.tif"), QStringLiteral("*.tiff"),
                                      QStringLiteral("*.gif")};
    return patterns;
}

QString PictureDialogFilter() {
    const QString list = PictureFilePatterns().join(QLatin1Char(';'));
    return QStringLiteral("Bilddateien (") + list + QStringLiteral(")|") + list + QStringLiteral("|Alle Dateien (*)|*");
}

bool IsPictureFileName(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix();
    // Compares whole strings, not wildcards, so the patterns must keep the form "*." plus
    // extension. Only the part after the last dot counts: a.b.PNG is looked up as *.PNG.
    return !suffix.isEmpty() && PictureFilePatterns().contains(QStringLiteral("*.") + suffix, Qt::CaseInsensitive);
}

QString PictureFileType(const QString& fileName) { return QFileInfo(fileName).suffix().toUpper().left(30); }

// Alpha is ignored. Nearness does not carry on from pixel to pixel (0, 10, 20), so CropBorders
// measures its borders against one corner colour.
bool NearColor(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 10 && std::abs(qGreen(a) - qGreen(b)) <= 10 && std::abs(qBlue(a) - qBlue(b)) <= 10;
}

QImage CropBorders(const QImage& input) {
    const int w = input.width(), h = input.height();
    if (w <= 50 || h <= 50) return input;
    QImage picture = CopyableFormat(input);
    const QRgb c = picture.pixel(0, 0);
    auto columnNear = [&](int x) {
        for (int y = 0; y < h; ++y)
            if (!NearColor(picture.pixel(x, y), c)) return false;
        return true;
    };
    int left = 0;
    if (NearColor(picture.pixel(0, h - 1), c)) {
        while (left < w && columnNear(left)) ++left;
        if (left >= w) left = 0;
    }
    // left counts the border columns here: with 10 of them it becomes 8, so columns 8 and 9 stay;
    // fewer than 3 are not cut.
    left = left < 3 ? 0 : left - 2;
    int right = w - 1;
    if (NearColor(picture.pixel(w - 1, 0), c) && NearColor(picture.pixel(w - 1, h - 1), c)) {
        for (;;) {
            if (left >= right) {
                right = w - 1;
                break;
            }
            if (!columnNear(right)) break;
            --right;
        }
    }
    right = std::min(right + 2, w - 1);

    std::vector<bool> marked(size_t(h), false);
    bool anyMarked = false;
    for (int y = 0; y < h; ++y) {
        bool uniform = true;
        for (int x = left; x <= right && uniform; ++x) uniform = NearColor(picture.pixel(x, y), c);
        marked[size_t(y)] = uniform;
        anyMarked = anyMarked || uniform;
    }
    if (anyMarked) {
        // two uniform rows stay beside content
        for (int y = 2; y < h; ++y)
            if (marked[size_t(y - 1)] && !marked[size_t(y)]) marked[size_t(y - 1)] = marked[size_t(y - 2)] = false;
        for (int y = h - 3; y >= 0; --y)
            if (marked[size_t(y + 1)] && !marked[size_t(y)]) marked[size_t(y + 1)] = marked[size_t(y + 2)] = false;
    }
    int kept = 0;
    bool stillMarked = false;
    for (int y = 0; y < h; ++y) {
        if (marked[size_t(y)])
            stillMarked = true;
        else
            ++kept;
    }
    if (kept == 0) return input;  // nothing but the border colour: there is nothing to cut to
    if (stillMarked || left > 0 || right < w - 1) {
        QImage out(right - left + 1, kept, picture.format());
        out.setColorTable(picture.colorTable());
        out.setDotsPerMeterX(picture.dotsPerMeterX());
        out.setDotsPerMeterY(picture.dotsPerMeterY());
        const int bytesPerPixel = picture.depth() / 8;
        // Scan lines may be padded, so only the pixel bytes are copied, not bytesPerLine.
        const size_t rowBytes = size_t(out.width()) * size_t(bytesPerPixel);
        int target = 0;
        for (int y = 0; y < h; ++y) {
            if (marked[size_t(y)]) continue;
            std::memcpy(out.scanLine(target++), picture.constScanLine(y) + size_t(left) * size_t(bytesPerPixel), rowBytes);
        }
        return out;
    }
    if (NearColor(picture.pixel(1, 0), picture.pixel(0, 1))) {
        // picture may still share its pixels with input; QImage detaches on this write, so the
        // caller's image keeps its own.
        picture.setPixel(0, 0, picture.pixel(1, 0));
    }
    return picture;
}

QByteArray TPictureEncoder::Encode(const QImage& picture, const char* format) const {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter writer(&buf, format);
    if (qstrcmp(format, "JPEG") == 0) writer.setQuality(80);
    if (!writer.write(picture)) return {};
    return out;
}

const TPictureEncoder& PictureEncoder() {
    static const TPictureEncoder qtWriters;
    return InstalledEncoder() ? *InstalledEncoder() : qtWriters;
}

void SetPictureEncoder(const TPictureEncoder* encoder) { InstalledEncoder() = encoder; }

TEncodedPicture ShrinkToLimit(const QImage& picture, const TEncodedPicture& encoded, const char* format, qint64 limit,
                              const TPictureEncoder& encoder) {
    if (encoded.bytes.size() <= limit) return encoded;
    const auto failed = [] { return Exception(QStringLiteral("Error on make picture smaller.")); };
    // a first guess from the size ratio
    double f = 32.0, s = 0;
    do {
        // s is 32 times the size ratio, then 16 times and so on down to 2 times, until it drops
        // below 1. A limit of 65500 against 200000 bytes gives 10.48, 5.24, 2.62, 1.31 and 0.655.
        // If 2 times the ratio is still 1 or more, 0.95 is taken.
        s = double(limit) * f / double(encoded.bytes.size());
        f /= 2;
        if (f <= 1.0 && s >= 1.0) s = 0.95;
    } while (s >= 1.0);
    const int w = picture.width(), h = picture.height();
    for (;;) {
        const int nw = Round(s * w), nh = Round(s * h);
        if (s <= 0 || nw <= 5 || nh <= 5) throw failed();
        QImage smaller(nw, nh, picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        // A new QImage is uninitialised, and transparent parts of the picture come out on white.
        smaller.fill(Qt::white);
        {
            // The block ends the painter before the encoder reads the image.
            QPainter p(&smaller);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRect(0, 0, nw, nh), picture);
        }
        TEncodedPicture out{encoder.Encode(smaller, format), nw};
        if (out.bytes.isEmpty()) throw failed();
        if (out.bytes.size() <= limit) return out;
        // The mean of s and s scaled by limit / size. The quotient is below 1 here, so s falls
        // every round: 0.655 with 100000 bytes against 65500 becomes about 0.542.
        s = s * (1.0 + double(limit) / double(out.bytes.size())) / 2.0;
    }
}

TPreparedPicture ChoosePictureBytes(const QByteArray& input, const QString& typ, const TEncodedPicture& png,
                                    const TEncodedPicture& jpeg, qint64 limit) {
    if (input.size() < png.bytes.size() && input.size() < jpeg.bytes.size()) return {input, typ};
    // At equal width and within the limit, a JPEG of 61000 bytes beats a PNG of 60000 (it is under
    // 62048), but one of 63000 does not.
    const bool jpegBetter = jpeg.width > png.width || (jpeg.width == png.width && jpeg.bytes.size() < png.bytes.size() + 2048);
    if ((jpegBetter && jpeg.bytes.size() <= limit) || png.bytes.size() > limit) return {jpeg.bytes, QStringLiteral("JPG")};
    return {png.bytes, QStringLiteral("PNG")};
}

std::optional<TPreparedPicture> PreparePicture(const QByteArray& input, const QString& typ, const TPictureEncoder& encoder,
                                               const TAskPictureLimit& askLimit) {
    if (input.isEmpty()) return std::nullopt;
    QBuffer buf;
    buf.setData(input);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    QImage picture = reader.read();
    if (picture.isNull()) throw Exception(QStringLiteral("Picture cannot be read: ") + reader.errorString());
    picture = CropBorders(picture);
    TEncodedPicture png{encoder.Encode(picture, "PNG"), picture.width()};
    TEncodedPicture jpeg{encoder.Encode(picture, "JPEG"), picture.width()};
    if (png.bytes.isEmpty() && jpeg.bytes.isEmpty()) throw Exception(QStringLiteral("Picture cannot be encoded."));
    // a writer that failed counts as endlessly large
    if (png.bytes.isEmpty()) png.width = -1;
    if (jpeg.bytes.isEmpty()) jpeg.width = -1;
    auto size = [](const TEncodedPicture& e) { return e.bytes.isEmpty() ? std::numeric_limits<qint64>::max() : qint64(e.bytes.size()); };
    qint64 limit = kPictureLimits[0];
    const qint64 best = std::min(size(png), size(jpeg));
    // Both must exceed the limit: with an input of 60000 and a best encoding of 70000 nobody is
    // asked, because ChoosePictureBytes then takes the input when both writers worked.
    if (best > limit && input.size() > limit) {
        const std::optional<qint64> chosen = askLimit ? askLimit(best) : std::optional<qint64>(limit);
        if (!chosen) return std::nullopt;
        limit = *chosen;
        // An encoding that fits already comes back unchanged. With PNG 300000, JPEG 90000 and a
        // limit of 131000 only the PNG is scaled, so the JPEG is the wider one and preferred.
        if (!png.bytes.isEmpty()) png = ShrinkToLimit(picture, png, "PNG", limit, encoder);
        if (!jpeg.bytes.isEmpty()) jpeg = ShrinkToLimit(picture, jpeg, "JPEG", limit, encoder);
    }
    if (png.bytes.isEmpty()) return TPreparedPicture{jpeg.bytes, QStringLiteral("JPG")};
    if (jpeg.bytes.isEmpty()) return TPreparedPicture{png.bytes, QStringLiteral("PNG")};
    return ChoosePictureBytes(input, typ, png, jpeg, limit);
}

QString FotoTabelle(const QString& datasetName) {
    // Cut to 20 characters before the lookup: QTyp gives typ and so tree_typ, while a name not in
    // the table is returned as the label.
    const QString label = datasetName.mid(1).left(20).toLower();
    static const std::pair<const char*, const char*> mapped[] = {
        {"typ", "tree_typ"}, {"bkiste", "bauteilkiste"}, {"bvari", "bauteilvariante"},
        {"badr", "bauteiladr"}, {"ppos", "projektpos"}, {"bestell", "bestellen"}};
    for (const auto& [from, to] : mapped)
        if (label == QLatin1String(from)) return QLatin1String(to);
    return label;
}

QString DeletedPictureName(qint64 id, const QString& bezeichnung, const QString& bildTyp) {
    return MakeFileName(QStringLiteral("DeletedPicture_") + QString::number(id) + QLatin1Char('_') + bezeichnung +
                            QLatin1Char('.') + bildTyp,
                        false);
}

}  // namespace vorak
