#include "parts/ledline.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <algorithm>

namespace vorak {

namespace {
QString Coordinate(const QVariant& v) {
    return v.isNull() || !v.isValid() ? QStringLiteral("0") : QString::number(v.toLongLong());
}
bool IsSet(const QVariant& v) { return v.isValid() && !v.isNull(); }
}  // namespace

QString BuildLedLine(qint64 kisteId, const QString& lagerNr, const QVariant& x, const QVariant& y,
                     const QVariant& z) {
    QString compartment;
    compartment.reserve(lagerNr.size());
    for (QChar c : lagerNr)
        if (c.category() != QChar::Other_Control) compartment += c;
    QString line = QStringLiteral("K;") + QString::number(kisteId) + u';' + compartment.trimmed();
    if (IsSet(x) || IsSet(y) || IsSet(z))
        line += u';' + Coordinate(x) + u';' + Coordinate(y) + u';' + Coordinate(z);
    return line + u'\r';
}

int LedReplyWaitMs(const QString& line) { return std::max(3 * int(line.size()), 100); }

bool SendLedLine(const QString& port, const QString& line,
                 const std::function<void(const QString&)>& log) {
    QSerialPort serial;
    serial.setPortName(port);
    serial.setBaudRate(QSerialPort::Baud9600);
    serial.setDataBits(QSerialPort::Data8);
    serial.setParity(QSerialPort::NoParity);
    serial.setStopBits(QSerialPort::OneStop);
    serial.setFlowControl(QSerialPort::NoFlowControl);
    if (!serial.open(QIODevice::ReadWrite)) {
        if (log) log(QStringLiteral("Send to ") + port + QStringLiteral(" Error! Cannot open COM-Port"));
        return false;
    }
    const QByteArray bytes = line.toLatin1();
    serial.write(bytes);
    const int wait = LedReplyWaitMs(line);
    QElapsedTimer clock;
    clock.start();
    serial.waitForBytesWritten(wait);
    // The reply (CR LF) is waited for and then ignored.
    QByteArray reply;
    while (!reply.endsWith("\r\n") && clock.elapsed() < wait) {
        if (serial.waitForReadyRead(int(wait - clock.elapsed()))) reply += serial.readAll();
        else break;
    }
    serial.close();
    // The log shows the closing CR as the pilcrow.
    QString shown = line;
    if (shown.endsWith(u'\r')) shown.chop(1);
    if (log) log(QStringLiteral("Send to ") + port + QStringLiteral(": ") + shown + QChar(0xB6));
    return true;
}

}  // namespace vorak
