/*
 * Chooses the saying on display, loads the sayings from a zipped resource, recognises triple
 * clicks and maps document edit fields to their buttons. LoadSayings yields an empty list on
 * failure, and TSayings::Current answers an empty list with an empty string.
 */
#include "ui/memolinks.h"

#include <QRegularExpression>

#include "foundation/uErrMessages.h"
#include "resources/resources.h"
#include "resources/zipreader.h"

namespace vorak {

QString TSayings::Current(const QDateTime& now, const std::function<int(int)>& random) {
    if (lines_.isEmpty()) return {};
    if (!changed_.isValid() || changed_.secsTo(now) > kChangeMinutes * 60) {
        changed_ = now;
        if (lines_.size() >= 2) {
            // Expects random(n) to return 0 to n-1: with five lines random(4) gives i from 1 to 4,
            // so the line shown before is never drawn again at once.
            const int i = 1 + random(int(lines_.size()) - 1);
            lines_.swapItemsAt(0, i);
        }
    }
    return lines_.first();
}

QStringList LoadSayings() {
    const std::optional<QByteArray> zipped = FindResource(QStringLiteral("Spruch"), QStringLiteral("ZIP"));
    if (!zipped) return {};
    TZipReader zip;
    QByteArray text;
    if (!zip.Open(*zipped) || !zip.Read(QStringLiteral("Spruch.txt"), text)) {
        WriteLog(QStringLiteral("W: Spruch: ") + zip.ErrorString(), 0);
        return {};
    }
    QString s = QString::fromUtf8(text);
    // A leading byte order mark would otherwise show up as part of the first saying.
    if (s.startsWith(QChar(0xFEFF))) s.remove(0, 1);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = s.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

bool TTripleClick::Click(const void* edit, const QDateTime& now) {
    if (edit != edit_) {
        count_ = 0;
        edit_ = edit;
    }
    // The gap is measured from the previous click, not from the first of the series.
    if (!time_.isValid() || time_.msecsTo(now) > kGapMs) count_ = 0;
    time_ = now;
    const bool third = count_ == 2;
    ++count_;
    // Starting over at 0 makes a fourth quick click the first of a new series.
    if (third) count_ = 0;
    return third;
}

std::optional<DocumentButtons> DocumentButtonsOf(const QString& editName) {
    if (editName == QLatin1String("dbedDirZiel")) return DocumentButtons{QStringLiteral("spDirZiel"), QStringLiteral("spDirZielExec")};
    static const QRegularExpression plain(QStringLiteral("^dbedHandbuch(\\d*)$"));
    static const QRegularExpression pdf(QStringLiteral("^dbedHandbuch(?:(\\d+)PDF|PDF(\\d+))$"));
    QRegularExpressionMatch m = plain.match(editName);
    if (m.hasMatch()) {
        const QString n = m.captured(1);
        // Accepts 1 to 27 without leading zeros: "7" gives spHandbuch7, while "07" and "28" give
        // nothing. A number too large for int converts to 0 and is refused too.
        if (!n.isEmpty() && (n.toInt() < 1 || n.toInt() > 27 || n.startsWith(QLatin1Char('0')))) return std::nullopt;
        const QString b = QStringLiteral("spHandbuch") + n;
        return DocumentButtons{b, b + QStringLiteral("Exec")};
    }
    m = pdf.match(editName);
    if (m.hasMatch()) {
        // Only one of the two groups is filled, so dbedHandbuch3PDF and dbedHandbuchPDF3 both lead
        // to spHandbuchPDF3.
        const QString b = QStringLiteral("spHandbuchPDF") + (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
        return DocumentButtons{b, b + QStringLiteral("Exec")};
    }
    return std::nullopt;
}

}  // namespace vorak
