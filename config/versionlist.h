#pragma once
// The maker's list of downloads and the checks of a download, without widgets.
#include <QByteArray>
#include <QString>
#include <vector>

namespace vorak {

struct TVersionEntry {
    QString title;    // T
    QString version;  // V
    qint64 size = 0;  // SL, 0 when not a number
    QString link;     // DL, trimmed, without double quotes
    QString md5;      // MD5, trimmed, without double quotes
};

// The entries of the first child element named exactly "Vorak" of the document element;
// none for a document that does not parse.
std::vector<TVersionEntry> ReadVersionEntries(const QByteArray& xml);

// "0 Byte", "<n> Byte", "<n/1024> KB" or "<n/1048576> MB" with one decimal.
QString SizeText(qint64 bytes);

// The local file of an entry: tempDir + V + "_" + the name part of DL, both parts stripped of
// "/", "\", NUL and leading "."; empty when a part is empty then or the file would not lie
// directly in tempDir.
QString VersionLocalFile(const QString& tempDir, const QString& version, const QString& link);

// What the downloads window shows while a file arrives: the bytes still to come when the
// server announced a length, else the bytes received so far.
qint64 DownloadShownBytes(qint64 received, qint64 total);

// A download is fetched only over https.
bool IsAllowedDownloadLink(const QString& link);

// The digest check: a 32-character expected digest is compared with the MD5 of data (hex
// pairs of either case; a pair that is not hex counts as 0); any other length is not compared.
bool DownloadDigestMatches(const QByteArray& data, const QString& expected);

}  // namespace vorak
