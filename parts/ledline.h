#pragma once
// The line the storage LED controller gets for a stock row: "K;" box ";" compartment, the
// positions when any is set, then CR. No widgets, no port: the sender lives with the window.
//
//   const QString line = BuildLedLine(kiste, lagerNr, x, y, z);   // "K;12;A3\r"
#include <QString>
#include <QStringList>
#include <QVariant>

namespace vorak {

// Box (0 when NULL) and the trimmed compartment without its control characters; with any of x/y/z set ";" x ";" y ";" z, an
// empty one as 0; numbers in decimal without leading zeros; the line ends with CR.
QString BuildLedLine(const QVariant& kisteId, const QString& lagerNr, const QVariant& x, const QVariant& y, const QVariant& z);
// How long a reply is awaited: max(3 * length, 100) ms, the length without the CR.
int LedReplyWaitMs(const QString& line);
// The stock rows a project position may light: its variant's, with related also those of its
// group's variants. The device positions' statement indents its nested lines.
QStringList LedCandidatesSql(qint64 variantId, bool verwandt, bool indented = false);
// The log lines of a send.
QString LedSentLogLine(const QString& port, const QString& line);
QString LedPortErrorLogLine(const QString& port);
// A line that could not be written (or not within the wait): "Send to <port> Error! <error>".
QString LedSendErrorLogLine(const QString& port, const QString& error);

}  // namespace vorak
