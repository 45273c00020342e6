#pragma once
// What happens to a picture before it is stored, without widgets: uniform borders cut away,
// the picture encoded as PNG and as JPEG (quality 80), shrunk to a size limit when asked,
// and the smallest suitable bytes chosen. Also the picture file patterns a strip accepts,
// the Tabelle label of a new foto row and the name of a deleted picture's backup.
//
//   std::optional<TPreparedPicture> p = PreparePicture(bytes, "JPG", PictureEncoder(), askLimit);
//   if (p) row.Bild = p->bytes, row.BildTyp = p->typ;
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace vorak {

// The size limits a user may choose (bytes); the first is also the limit without a question.
constexpr std::array<qint64, 4> kPictureLimits{65500, 131000, 196500, 1048000};

// The patterns of picture files ("*.png", ...), in the order the picture dialog lists them.
const QStringList& PictureFilePatterns();
// The picture dialog's filter: the patterns first, then every file.
QString PictureDialogFilter();
// True when the file's extension is one of the patterns (any case).
bool IsPictureFileName(const QString& fileName);
// The stored type of a picture file: its extension in upper case, at most 30 characters.
QString PictureFileType(const QString& fileName);

// Two colours are near when red, green and blue each differ by at most 10.
bool NearColor(QRgb a, QRgb b);

// Cuts uniform borders (the colour of the top-left pixel) of a picture wider and higher
// than 50 pixels: two columns and two rows of the border stay, uniform bands across the
// picture shrink to four rows. An uncropped picture's top-left pixel takes the colour of its
// right neighbour when that is near the one below it. A picture without content stays.
QImage CropBorders(const QImage& picture);

// Encodes pictures; the tests put in encoders of chosen sizes.
class TPictureEncoder {
public:
    virtual ~TPictureEncoder() = default;
    // format "PNG" or "JPEG" (quality 80); empty when the picture cannot be written.
    virtual QByteArray Encode(const QImage& picture, const char* format) const;
};
// The installed encoder (the Qt image writers unless a test set another).
const TPictureEncoder& PictureEncoder();
void SetPictureEncoder(const TPictureEncoder* encoder);  // nullptr: the Qt writers

// An encoding and the width of the picture it holds.
struct TEncodedPicture {
    QByteArray bytes;
    int width = 0;
};

// Shrinks picture until its encoding in format fits limit, starting from the encoding
// given. Throws Exception("Error on make picture smaller.") when the picture would become
// 5 pixels or less in either direction.
TEncodedPicture ShrinkToLimit(const QImage& picture, const TEncodedPicture& encoded, const char* format, qint64 limit,
                              const TPictureEncoder& encoder);

// The bytes to store and their type.
struct TPreparedPicture {
    QByteArray bytes;
    QString typ;
};
// The input when it is smaller than both encodings; else the JPEG ("JPG") when it is wider
// than the PNG (or as wide and less than 2048 bytes larger) and fits, or when the PNG does
// not fit; else the PNG.
TPreparedPicture ChoosePictureBytes(const QByteArray& input, const QString& typ, const TEncodedPicture& png,
                                    const TEncodedPicture& jpeg, qint64 limit);

// The whole preparation of input (bytes of a picture in any readable format; typ the type
// of those bytes). askLimit is asked, with the smaller encoding's size, when that and the
// input exceed the first limit; it answers a limit or nothing (cancelled). Nothing for an
// empty input or a cancelled question; throws Exception for an unreadable picture or one
// that cannot be shrunk.
using TAskPictureLimit = std::function<std::optional<qint64>(qint64 best)>;
std::optional<TPreparedPicture> PreparePicture(const QByteArray& input, const QString& typ, const TPictureEncoder& encoder,
                                               const TAskPictureLimit& askLimit);

// Tabelle of a new foto row: the dataset's name without its first character, at most 20
// characters, lower case, with the short names of six tables mapped to the tables.
QString FotoTabelle(const QString& datasetName);

// The backup file name of a deleted or replaced picture: "DeletedPicture_" + id + "_" +
// name + "." + type, without any character a file name must not hold (path ones included).
QString DeletedPictureName(qint64 id, const QString& bezeichnung, const QString& bildTyp);

}  // namespace vorak
