#pragma once
// The storage LED: the line naming a box and compartment, and its send over a serial port.
#include <QString>
#include <QVariant>
#include <functional>

namespace vorak {

// "K;" + box + ";" + trimmed compartment [+ ";" X ";" Y ";" Z, an unset one as 0] + CR. Control
// characters of the compartment are dropped, so a CR or LF in it cannot end the line early.
// The position part is written when any of X, Y, Z is set.
QString BuildLedLine(qint64 kisteId, const QString& lagerNr, const QVariant& x = {},
                     const QVariant& y = {}, const QVariant& z = {});
// How long the send waits for the reply: max(3 x length, 100) ms.
int LedReplyWaitMs(const QString& line);
// Opens `port` (9600 8N1, no flow control), writes the line, waits LedReplyWaitMs for a
// CR LF reply (ignored) and closes the port. Logs "Send to <port>: <line>¶" (the CR shown as ¶) or
// "Send to <port> Error! Cannot open COM-Port" through `log`. True when the line was written.
bool SendLedLine(const QString& port, const QString& line,
                 const std::function<void(const QString&)>& log);

}  // namespace vorak
