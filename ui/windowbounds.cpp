/*
 * Keeps window positions and single values as "key=value" lines in a text file and fits rectangles
 * into a screen area. Reading and storing share one pattern: readLines loads the whole file,
 * findKey locates a line, and the store functions change that list and write everything back.
 * Lines with other keys therefore survive a store, though line ends become CRLF and trailing empty
 * lines go.
 */
#include "ui/windowbounds.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>

namespace vorak {

namespace {

const char* const kKeys[4] = {".Left", ".Top", ".Width", ".Height"};

// On failure the outputs stay as the caller set them, which the store functions rely on for
// hadBom. Dropping trailing empty lines lets an appended key follow the last filled line.
bool readLines(const QString& path, QStringList& lines, bool& hadBom) {
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = f.readAll();
    hadBom = bytes.startsWith("\xEF\xBB\xBF");
    if (hadBom) bytes.remove(0, 3);
    lines = QString::fromUtf8(bytes).split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return true;
}

// The size test guards the at() call. Requiring '=' right after the key keeps "Main.Left" from
// matching "Main.Left2=5". Case is ignored and the first match wins.
qsizetype findKey(const QStringList& lines, const QString& key) {
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].size() > key.size() && lines[i].at(key.size()) == u'=' &&
            lines[i].startsWith(key, Qt::CaseInsensitive))
            return i;
    return -1;
}

int* field(WindowBounds& b, int i) {
    switch (i) {
        case 0: return &b.left;
        case 1: return &b.top;
        case 2: return &b.width;
        default: return &b.height;
    }
}

}  // namespace

WindowBounds FitBoundsToArea(WindowBounds b, const QRect& area) {
    b.left = std::max(b.left, area.left());
    b.top = std::max(b.top, area.top());
    b.width = std::min(b.width, area.width());
    b.height = std::min(b.height, area.height());
    // Built from left + width because QRect::right() is one less than that.
    const int right = area.left() + area.width();
    const int bottom = area.top() + area.height();
    // The width is already capped, so moving left cannot pass the area's left edge. With an area
    // of 0..1920, left 1800 and width 400 end at 2200, so left becomes 1520.
    if (b.left + b.width > right) b.left = right - b.width;
    if (b.top + b.height > bottom) b.top = bottom - b.height;
    return b;
}

int ConvertByPpi(int value, int windowPpi, int screenPpi) {
    if (windowPpi == screenPpi || screenPpi == 0) return value;
    // The product is formed in 64 bits to avoid overflow, and the division drops the fraction: 101
    // * 120 / 96 gives 126.
    return static_cast<int>(static_cast<qint64>(value) * windowPpi / screenPpi);
}

WindowBounds ReadStoredBounds(const QString& tableFile, const QString& prefix, const WindowBounds& designed) {
    WindowBounds b = designed;
    QStringList lines;
    bool bom = false;
    if (!readLines(tableFile, lines, bom)) return b;
    for (int i = 0; i < 4; ++i) {
        const QString key = prefix + QLatin1String(kKeys[i]);
        const qsizetype at = findKey(lines, key);
        if (at < 0) continue;
        bool ok = false;
        const int v = lines[at].mid(key.size() + 1).trimmed().toInt(&ok);
        // Each key stands alone, so one bad number leaves the other three stored values in effect.
        if (ok) *field(b, i) = v;
    }
    return b;
}

bool StoreBounds(const QString& tableFile, const QString& prefix, const WindowBounds& bounds) {
    if (tableFile.isEmpty()) return false;
    QStringList lines;
    // Applies to a new file, which gets a byte-order mark; for an existing file readLines replaces
    // it with what was found.
    bool bom = true;
    // Stops when an existing file can't be read, since going on would replace its content with
    // these four lines alone.
    if (QFile::exists(tableFile) && !readLines(tableFile, lines, bom)) return false;
    WindowBounds b = bounds;
    bool changed = false;
    for (int i = 0; i < 4; ++i) {
        const QString key = prefix + QLatin1String(kKeys[i]);
        // The whole line is compared, so a stored key in different case or a space around the
        // number also counts as a change.
        const QString line = key + u'=' + QString::number(*field(b, i));
        const qsizetype at = findKey(lines, key);
        if (at < 0) {
            lines.append(line);
            changed = true;
        } else if (lines[at] != line) {
            lines[at] = line;
            changed = true;
        }
    }
    if (!changed) return false;
    // QSaveFile replaces the target only in commit(), so an earlier failure leaves the old file
    // intact.
    QSaveFile out(tableFile);
    if (!out.open(QIODevice::WriteOnly)) return false;
    QByteArray bytes = bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    bytes += lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    out.write(bytes);
    return out.commit();
}

std::optional<QString> ReadTableFileValue(const QString& tableFile, const QString& key) {
    QStringList lines;
    bool bom = false;
    if (tableFile.isEmpty() || !readLines(tableFile, lines, bom)) return std::nullopt;
    const qsizetype at = findKey(lines, key);
    if (at < 0) return std::nullopt;
    // A line "key=" yields an empty string, not nullopt.
    return lines[at].mid(key.size() + 1).trimmed();
}

bool StoreTableFileValue(const QString& tableFile, const QString& key, const QString& value) {
    if (tableFile.isEmpty()) return false;
    QStringList lines;
    bool bom = true;
    if (QFile::exists(tableFile) && !readLines(tableFile, lines, bom)) return false;
    const QString line = key + u'=' + value;
    const qsizetype at = findKey(lines, key);
    // False means nothing was written, whether the line already matched or the file could not be
    // read or saved.
    if (at >= 0 && lines[at] == line) return false;
    if (at < 0) lines.append(line);
    else lines[at] = line;
    QSaveFile out(tableFile);
    if (!out.open(QIODevice::WriteOnly)) return false;
    QByteArray bytes = bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    bytes += lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    out.write(bytes);
    return out.commit();
}

}  // namespace vorak
