/*
 * Builds the text command for the storage LED controller, the time to wait for its reply, the
 * statement that finds the stock rows to light, and the log texts of a send. The functions work on
 * their arguments alone and keep no state, so they can be called in any order. A send takes the
 * built line, derives the wait from its length and logs the same line without its CR.
 */
#include "parts/ledline.h"

#include <algorithm>

namespace vorak {

namespace {

// Blank text counts as not set, so a position field holding only spaces does not add the position
// part to the line.
bool Set(const QVariant& v) { return v.isValid() && !v.isNull() && !v.toString().trimmed().isEmpty(); }

// The detour over an integer drops leading zeros: "007" becomes "7". An unset value still yields
// "0", so its place between the semicolons is never empty.
QString Number(const QVariant& v) { return Set(v) ? QString::number(v.toLongLong()) : QStringLiteral("0"); }

}  // namespace

QString BuildLedLine(const QVariant& kisteId, const QString& lagerNr, const QVariant& x, const QVariant& y, const QVariant& z) {
    // a control character (a CR or LF above all) in the compartment would end the line early
    QString fach;
    for (const QChar c : lagerNr.trimmed())
        if (!c.isNull() && c.category() != QChar::Other_Control) fach += c;
    QString line = QStringLiteral("K;") + Number(kisteId) + QLatin1Char(';') + fach;
    // One set position is enough to send all three, which keeps their order readable: x=4 alone
    // gives ";4;0;0".
    if (Set(x) || Set(y) || Set(z))
        line += QLatin1Char(';') + Number(x) + QLatin1Char(';') + Number(y) + QLatin1Char(';') + Number(z);
    return line + QLatin1Char('\r');
}

int LedReplyWaitMs(const QString& line) {
    // The CR is not counted. A line of 40 characters waits 3 * 40 = 120 ms; one of 10 would give
    // 30 and is raised to 100.
    const qsizetype n = line.endsWith(QLatin1Char('\r')) ? line.size() - 1 : line.size();
    return std::max(int(3 * n), 100);
}

QStringList LedCandidatesSql(qint64 variantId, bool verwandt, bool indented) {
    QStringList sql{QStringLiteral("SELECT ID, Kiste_ID, LagerNr, LagerPosX, LagerPosY, LagerPosZ, Bauteil_ID, BauteilVariante_ID"),
                    QStringLiteral("FROM bauteilkiste"),
                    QStringLiteral("WHERE BauteilVariante_ID=") + QString::number(variantId)};
    if (verwandt) {
        // the nesting depth of each line and its text
        const std::pair<int, QString> lines[] = {
            {0, QStringLiteral("OR")},
            {0, QStringLiteral("(")},
            {1, QStringLiteral("BauteilVariante_ID IN")},
            {1, QStringLiteral("(")},
            {3, QStringLiteral("SELECT ID FROM bauteilvariante")},
            {3, QStringLiteral("WHERE BauteilVerwandt_ID =")},
            {3, QStringLiteral("(")},
            {5, QStringLiteral("SELECT BauteilVerwandt_ID FROM bauteilvariante  WHERE ID=") + QString::number(variantId)},
            {3, QStringLiteral(")")},
            {1, QStringLiteral(")")},
            {0, QStringLiteral(")")}};
        // The depth is the number of leading blanks. Without indented the same texts are added
        // flush left, so the statement means the same either way.
        for (const auto& [depth, text] : lines) sql << (indented ? QString(depth, QLatin1Char(' ')) : QString()) + text;
    }
    return sql;
}

QString LedSentLogLine(const QString& port, const QString& line) {
    QString shown = line;
    // The CR is cut off so that it does not reach the log; the pilcrow appended below stands for
    // it.
    if (shown.endsWith(QLatin1Char('\r'))) shown.chop(1);
    return QStringLiteral("Send to ") + port + QStringLiteral(": ") + shown + QString::fromUtf8("¶");
}

QString LedPortErrorLogLine(const QString& port) {
    return QStringLiteral("Send to ") + port + QStringLiteral(" Error! Cannot open COM-Port");
}

QString LedSendErrorLogLine(const QString& port, const QString& error) {
    return QStringLiteral("Send to ") + port + QStringLiteral(" Error! ") + error;
}

}  // namespace vorak
