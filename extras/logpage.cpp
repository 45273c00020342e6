#include "extras/logpage.h"

namespace vorak {

namespace {

// The kind at the blank after the time ("hh:mm:ss E: …" or "hh:mm:ss En: …").
bool kindAt(const QString& line, QChar kind) {
    const QString mark = QStringLiteral(" ") + kind;
    if (line.indexOf(mark) != 8) return false;
    const qsizetype colon = line.indexOf(QStringLiteral(": "), 10);
    return colon == 10 || colon == 11;
}

}  // namespace

TColor LogLineColor(const QString& line, TColor own) {
    if (own != 0) return own;
    if (kindAt(line, QLatin1Char('E'))) return clLogError;
    if (kindAt(line, QLatin1Char('F'))) return clLogTrace;
    return 0;
}

}  // namespace vorak
