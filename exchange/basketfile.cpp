// The basket file's text: lines written with BOM and LF, lines read and split.
#include "exchange/basket.h"

namespace vorak {

QByteArray BasketFileBytes(const QStringList& lines) {
    QByteArray out("\xEF\xBB\xBF");
    for (const QString& l : lines) out += l.toUtf8() + '\n';
    return out;
}

std::optional<BasketLine> ParseBasketLine(const QString& input) {
    QString line = input;
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    const int at = int(line.indexOf(QLatin1Char(';')));
    // Covers a missing ";" as well, since indexOf then gives -1. "A;5" is refused, "AB;5" is
    // accepted.
    if (at < 2) return std::nullopt;
    bool ok = false;
    // The whole cut must be a number: " 25" gives 25, "25;x" gives nothing.
    const int n = line.mid(at + 1, 6).trimmed().toInt(&ok);
    if (!ok || n <= 0) return std::nullopt;
    return BasketLine{line.left(at), n};
}

QStringList BasketFileLines(const QByteArray& bytes) {
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
    QStringList lines = QString::fromUtf8(b).split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    // The closing LF leaves one empty element after the split; only that one is dropped, so empty
    // lines in between remain.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace vorak
