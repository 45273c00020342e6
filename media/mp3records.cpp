/*
 * Turns stored values of music and video records into what the page shows, and sorts files into
 * music and video by extension. Path expansion goes through a replaceable function, and the
 * extension lists come from the language texts. NULL values give an empty text or, for a rating,
 * the entry for no rating.
 */
#include "media/mp3records.h"

#include <QFileInfo>
#include <cmath>

#include "foundation/numberformat.h"
#include "ui/uitexts.h"

namespace vorak {

int MP3FileKind(const QString& path, const QString& musicList, const QString& videoList) {
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return 0;
    // The extension keeps its dot and is searched as part of the list text. A name ending in a dot
    // is refused next, since a lone dot would match nearly any list. Music is tested first and
    // wins if both lists hold the extension.
    const QString ext = name.mid(dot).toLower();
    if (ext.size() < 2) return 0;
    if (musicList.toLower().contains(ext)) return 1;
    if (videoList.toLower().contains(ext)) return 2;
    return 0;
}

namespace {
std::function<QString(const QString&)>& Expander() {
    static std::function<QString(const QString&)> e;
    return e;
}
}  // namespace

void SetMp3PathExpander(std::function<QString(const QString&)> expander) { Expander() = std::move(expander); }

QString Mp3ExpandPath(const QString& stored) { return Expander() && !stored.isEmpty() ? Expander()(stored) : stored; }

// A number beyond the loaded language list falls back to the built-in texts.
QString Mp3LangText(int n) {
    if (n < slLanguage().size()) return GetLangText(slLanguage(), n);
    QStringList builtIn;
    SetLangConstText(builtIn);
    return GetLangText(builtIn, n);
}

int MP3FileKind(const QString& path) { return MP3FileKind(path, Mp3LangText(105), Mp3LangText(106)); }

// 75.4 gives "1:15" and 3725 gives "01:02:05"; the hours start again at 00 after a full day.
// Negative and non-finite values count as 0.
QString MP3SecondsText(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // the time of day of the value, as a date-time format reads it (milliseconds rounded)
    const qint64 ms = qint64(std::llround(seconds * 1000.0));
    const qint64 s = (ms / 1000) % 86400;
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (seconds < 3600) return QString::number(s / 60) + QLatin1Char(':') + two(s % 60);
    return two(s / 3600) + QLatin1Char(':') + two(s / 60 % 60) + QLatin1Char(':') + two(s % 60);
}

QString MP3DurationText(const QVariant& seconds) {
    if (seconds.isNull() || !seconds.isValid()) return {};
    return MP3SecondsText(seconds.toDouble());
}

QString MP3SizeText(const QVariant& bytes) {
    if (bytes.isNull() || !bytes.isValid()) return {};
    const qint64 n = bytes.toLongLong();
    if (n < 1024) return QString::number(n);
    // 1536 bytes become 1.5 KB, shown with two decimals; below 1024 the plain number has no unit.
    if (n < 1048576) return FormatFloat(QStringLiteral("0.00"), double(n) / 1024.0) + QStringLiteral(" KB");
    return FormatFloat(QStringLiteral("0.00"), double(n) / 1048576.0) + QStringLiteral(" MB");
}

QString MP3KindText(const QVariant& kind, const QString& musicCaption, const QString& videoCaption) {
    if (kind.isNull() || !kind.isValid()) return {};
    const int k = kind.toInt();
    if (k == 1) return musicCaption;
    if (k == 2) return videoCaption;
    return QString::number(k);
}

int MP3RatingEntry(const QVariant& rating) {
    if (rating.isNull() || !rating.isValid()) return kMp3RatingEntries - 1;
    const int r = rating.toInt();
    if (r < -11 || r > 11) return kMp3RatingEntries - 1;
    // With 24 entries, -11 gives 0, 0 gives 11 and 11 gives 22, leaving 23 for no rating or one
    // out of range.
    return kMp3RatingEntries / 2 - 1 + r;
}

QString MP3PlayTitle(const QString& artist, const QString& album, const QString& title) {
    QString t = artist;
    // A break is added only between two non-empty parts, so a missing album leaves no blank line.
    if (!t.isEmpty() && !album.isEmpty()) t += QStringLiteral("\r\n");
    t += album;
    if (!t.isEmpty() && !title.isEmpty()) t += QStringLiteral("\r\n");
    t += title;
    return t;
}

}  // namespace vorak
