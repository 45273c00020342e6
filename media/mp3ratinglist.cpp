/*
 * Builds the rating pictures by drawing one source picture side by side as often as the points
 * require. The order of the entries is a contract with MP3RatingEntry, which computes positions in
 * it.
 */
#include "media/mp3ratinglist.h"

#include <QPainter>

#include "media/mp3records.h"
#include "ui/colors.h"

namespace vorak {

namespace {
QImage Repeated(const QImage& picture, int times) {
    const int w = picture.width();
    // At least one pixel each way, so the painter has a valid image even for an empty picture.
    QImage out(qMax(1, w * times), qMax(1, picture.height()), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    // The test of w prevents an endless loop with a step of 0.
    for (int x = 0; w > 0 && x < out.width() - 2; x += w) p.drawImage(x, 0, picture);
    return out;
}
}  // namespace

std::vector<QImage> BuildMP3RatingList(const TImageList& images) {
    std::vector<QImage> list;
    if (images.count() <= 42) return list;
    list.reserve(kMp3RatingEntries);
    const QImage minus = images.image(42), zero = images.image(41), plus = images.image(40), none = images.image(39);
    // Descending, so that entry 11 + rating fits: -11 lands on 0 and -2 on 9.
    for (int times = 11; times >= 2; --times) list.push_back(Repeated(minus, times));
    list.push_back(Repeated(minus, 1));
    list.push_back(Repeated(zero, 1));
    list.push_back(Repeated(plus, 1));
    for (int times = 2; times <= 11; ++times) list.push_back(Repeated(plus, times));
    list.push_back(Repeated(none, 1));
    return list;
}

}  // namespace vorak
