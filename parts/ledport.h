#pragma once
// Sends one line to the storage LED controller on the serial port COMPort: a new port per
// press, 9600 8N1 without flow control, the reply awaited and discarded, the line logged.
// The line itself is parts/ledline.h's.
#include <QString>
#include <functional>

namespace vorak {

// The port as the sender uses it; tests put a fake in its place. open false: not opened;
// sendAndWait gives the port's error text when the line was not written, else nothing.
struct LedPort {
    std::function<bool(const QString& port)> open;
    std::function<QString(const QByteArray& bytes, int replyWaitMs)> sendAndWait;
    std::function<void()> close;
};
std::function<LedPort()>& LedPortSeam();

// Steps: open (failure logged "Send to <port> Error! Cannot open COM-Port"), send the line
// with its CR, wait for a reply ending in CR LF, log "Send to <port>: <line>¶", close. A line
// not written within the wait is logged "Send to <port> Error! <the port's error>" instead.
void SendLedLine(const QString& port, const QString& line, const std::function<void(const QString&)>& log);

}  // namespace vorak
