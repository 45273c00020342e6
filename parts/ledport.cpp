/*
 * Sends one line to the LED controller over a serial port and reports the outcome to a log
 * callback. SendLedLine gets a port object from a replaceable factory and drives it strictly as
 * open, send and wait, close. The default factory wraps a QSerialPort, and its calls block the
 * caller until the bytes are out and the reply or the timeout has come.
 */
#include "parts/ledport.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <memory>

#include "parts/ledline.h"

namespace vorak {

namespace {

LedPort SerialLedPort() {
    // The closures share ownership of one port object, so it lives as long as a copy of any of
    // them.
    auto serial = std::make_shared<QSerialPort>();
    LedPort p;
    p.open = [serial](const QString& port) {
        serial->setPortName(port);
        if (!serial->open(QIODevice::ReadWrite)) return false;
        serial->setBaudRate(QSerialPort::Baud9600);
        serial->setDataBits(QSerialPort::Data8);
        serial->setParity(QSerialPort::NoParity);
        serial->setStopBits(QSerialPort::OneStop);
        serial->setFlowControl(QSerialPort::NoFlowControl);
        return true;
    };
    p.sendAndWait = [serial](const QByteArray& bytes, int waitMs) -> QString {
        if (serial->write(bytes) != bytes.size()) return serial->errorString();
        // Writing only fills a buffer, so the loop waits until it is drained. The limit applies to
        // each wait, not to the loop as a whole.
        while (serial->bytesToWrite() > 0)
            if (!serial->waitForBytesWritten(waitMs)) return serial->errorString();
        // the reply is read up to CR LF or the end of the wait, and dropped
        QByteArray reply;
        QElapsedTimer t;
        t.start();
        // The time can run out between the loop test and the call, and a negative timeout would
        // make Qt wait without limit; hence the minimum of 1 ms. A missing reply is not an error.
        while (!reply.endsWith("\r\n") && t.elapsed() < waitMs)
            if (serial->waitForReadyRead(int(std::max<qint64>(1, waitMs - t.elapsed())))) reply += serial->readAll();
        return QString();
    };
    p.close = [serial] { serial->close(); };
    return p;
}

}  // namespace

std::function<LedPort()>& LedPortSeam() {
    // Returned by reference, so an assigned factory serves all later sends until it is replaced.
    static std::function<LedPort()> seam = SerialLedPort;
    return seam;
}

void SendLedLine(const QString& port, const QString& line, const std::function<void(const QString&)>& log) {
    LedPort p = LedPortSeam()();
    if (!p.open || !p.open(port)) {
        if (log) log(LedPortErrorLogLine(port));
        return;
    }
    // An empty text means success.
    const QString error = p.sendAndWait ? p.sendAndWait(line.toLatin1(), LedReplyWaitMs(line)) : QString();
    if (log) log(error.isEmpty() ? LedSentLogLine(port, line) : LedSendErrorLogLine(port, error));
    if (p.close) p.close();
}

}  // namespace vorak
