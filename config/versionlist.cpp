/*
 * Turns the downloaded XML list into entries and supplies the steps around a download: whether a
 * link may be fetched, which local file it goes to and whether the received bytes match the listed
 * digest. ReadVersionEntries yields the version, link and digest texts that the other functions
 * take as plain arguments. Nothing here keeps state or uses the network; a refused link gives
 * false and a refused local name an empty string.
 */
#include "config/versionlist.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QUrl>

#include "foundation/numberformat.h"

namespace vorak {

std::vector<TVersionEntry> ReadVersionEntries(const QByteArray& xml) {
    std::vector<TVersionEntry> out;
    QDomDocument doc;
    if (!doc.setContent(xml)) return out;
    // Stays a null element when no child matches; a null element has no children, so the second
    // loop then adds nothing.
    QDomElement vorak;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.tagName() == QLatin1String("Vorak")) {
            vorak = e;
            break;
        }
    auto clean = [](QString s) { return s.trimmed().remove(QLatin1Char('"')); };
    for (QDomElement e = vorak.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        TVersionEntry v;
        v.title = e.attribute(QStringLiteral("T"));
        v.version = e.attribute(QStringLiteral("V"));
        bool ok = false;
        v.size = e.attribute(QStringLiteral("SL")).trimmed().toLongLong(&ok);
        if (!ok) v.size = 0;
        v.link = clean(e.attribute(QStringLiteral("DL")));
        v.md5 = clean(e.attribute(QStringLiteral("MD5")));
        out.push_back(v);
    }
    return out;
}

QString SizeText(qint64 n) {
    if (n <= 0) return QStringLiteral("0 Byte");
    if (n <= 1023) return QString::number(n) + QStringLiteral(" Byte");
    if (n < 1048576) return FormatFloat(QStringLiteral("0.0"), double(n) / 1024.0) + QStringLiteral(" KB");
    return FormatFloat(QStringLiteral("0.0"), double(n) / 1048576.0) + QStringLiteral(" MB");
}

qint64 DownloadShownBytes(qint64 received, qint64 total) { return total > 0 ? total - received : received; }

QString VersionLocalFile(const QString& tempDir, const QString& version, const QString& link) {
    // Separators go before the leading dots, because removing one can bring a dot to the front:
    // "/../7.1" becomes "..7.1" and then "7.1".
    auto part = [](QString s) {
        s.remove(QLatin1Char('/')).remove(QLatin1Char('\\')).remove(QChar(0));
        while (s.startsWith(QLatin1Char('.'))) s.remove(0, 1);
        return s;
    };
    // Without any separator both searches give -1, so mid(0) below takes the whole link as the
    // name.
    const int cut = int(std::max(link.lastIndexOf(QLatin1Char('/')), link.lastIndexOf(QLatin1Char('\\'))));
    const QString v = part(version), name = part(link.mid(cut + 1));
    if (v.isEmpty() || name.isEmpty() || tempDir.isEmpty()) return {};
    const QString dir = QDir::cleanPath(QFileInfo(tempDir).absoluteFilePath());
    const QString file = QDir::cleanPath(dir + QLatin1Char('/') + v + QLatin1Char('_') + name);
    if (QFileInfo(file).absolutePath() != dir) return {};
    return file;
}

bool IsAllowedDownloadLink(const QString& link) {
    const QUrl url(link, QUrl::StrictMode);
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && !url.host().isEmpty();
}

bool DownloadDigestMatches(const QByteArray& data, const QString& expected) {
    if (expected.size() != 32) return true;
    QByteArray want(16, 0);
    for (int i = 0; i < 16; ++i) {
        bool ok = false;
        const int b = expected.mid(i * 2, 2).toInt(&ok, 16);
        want[i] = char(ok ? b : 0);
    }
    return QCryptographicHash::hash(data, QCryptographicHash::Md5) == want;
}

}  // namespace vorak
