/*
 * Cleans phone numbers and dials them through a modem on a serial line, or prepares them as
 * arguments for an external program. TelDialer opens the line on the first Dial, keeps it for the
 * running call and frees it when Poll sees a final answer or HangUp is called. The reads block for
 * short timeouts, so a call can hold up its caller briefly.
 */
#include "orders/telefon.h"

#include <QElapsedTimer>
#include <QSerialPort>

#include "foundation/KvUtilK.h"

namespace vorak {

namespace {

// Colour passed to the log for the no-modem message; the other log calls pass 0.
constexpr int kLogError = 0xC0C0FF;

class SerialTelLine : public TelLine {
public:
    bool open(const QString& port) override {
        port_.setPortName(port);
        port_.setBaudRate(115200);
        port_.setDataBits(QSerialPort::Data8);
        port_.setParity(QSerialPort::NoParity);
        port_.setStopBits(QSerialPort::OneStop);
        port_.setFlowControl(QSerialPort::NoFlowControl);
        return port_.open(QIODevice::ReadWrite);
    }
    void write(const QByteArray& data) override {
        port_.write(data);
        port_.waitForBytesWritten(200);
    }
    QString readLine(int timeoutMs) override {
        QElapsedTimer t;
        t.start();
        for (;;) {
            // A CR ends the line, or an LF if the buffer holds no CR. "\r\nOK\r\n" gives an empty
            // piece first, which is skipped, then "OK"; a line not yet complete stays in buffer_
            // for the next call.
            const int cut = buffer_.indexOf('\r') >= 0 ? buffer_.indexOf('\r') : buffer_.indexOf('\n');
            if (cut >= 0) {
                const QByteArray line = buffer_.left(cut);
                buffer_.remove(0, cut + 1);
                while (buffer_.startsWith('\n') || buffer_.startsWith('\r')) buffer_.remove(0, 1);
                if (!line.isEmpty()) return QString::fromLatin1(line);
                continue;
            }
            // The timeout covers the whole call, not each wait, so bytes trickling in can't
            // stretch it.
            const int left = timeoutMs - int(t.elapsed());
            if (left <= 0 || !port_.waitForReadyRead(left)) return QString();
            buffer_ += port_.readAll();
        }
    }
    void close() override { port_.close(); }

private:
    QSerialPort port_;
    QByteArray buffer_;
};

}  // namespace

std::unique_ptr<TelLine> OpenSerialTelLine() { return std::make_unique<SerialTelLine>(); }

QString CleanPhoneNumber(const QString& number) {
    QString n = number.trimmed().toUpper();
    if (n.startsWith(QLatin1Char('+'))) n = QStringLiteral("00") + n.mid(1);
    return n;
}

QString ModemDialDigits(const QString& cleaned) {
    QString out;
    // Only capital letters are kept, so the number has to pass CleanPhoneNumber first; a small "w"
    // would be dropped.
    for (const QChar c : cleaned)
        if (c.isDigit() || QStringLiteral("!,/PRTW").contains(c)) out += c;
    return out;
}

QString ProgramDialDigits(const QString& cleaned) {
    QString out;
    for (const QChar c : cleaned)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out += c;
    return out;
}

QStringList ProgramDialArguments(const QString& templ, const QString& digits, const QString& name) {
    const bool hasNumber = templ.contains(QLatin1String("%TELNR%"));
    QStringList args = SplitProgramParams(hasNumber ? templ : templ + digits);
    for (QString& a : args) {
        // The number goes in before the name, so a name containing %TELNR% is left as it is.
        a.replace(QLatin1String("%TELNR%"), digits);
        a.replace(QLatin1String("%TELNAME%"), name);
    }
    return args;
}

QString ProgramDialText(const QString& templ, const QString& digits, const QString& name) {
    QString t = templ.contains(QLatin1String("%TELNR%")) ? templ : templ + digits;
    return t.replace(QLatin1String("%TELNR%"), digits).replace(QLatin1String("%TELNAME%"), name);
}

bool IsModemAnswer(const QString& line) {
    static const char* const answers[] = {"NO CARRIER", "ERROR", "OK", "BUSY", "NO DIALTONE"};
    for (const char* a : answers)
        if (line == QLatin1String(a)) return true;
    // CONNECT is matched by its start because a speed may follow it. The empty text of a timeout
    // is no answer.
    return line.startsWith(QLatin1String("CONNECT"));
}

TelDialer::Result TelDialer::Dial(const TelSettings& s, const QString& number) {
    const QString digits = ModemDialDigits(CleanPhoneNumber(number));
    if (digits.isEmpty()) return Result::NoDigits;
    if (!line_) {
        line_ = factory_();
        bool found = false;
        if (line_ && line_->open(s.Port)) {
            line_->write("AT\r");
            // Text that is no final answer, such as an echo of the command, is passed over: up to
            // five reads of at most 150 ms each.
            for (int i = 0; i < 5 && !found; ++i) found = IsModemAnswer(line_->readLine(150));
        }
        if (!found) {
            log_(QStringLiteral("E: no modem found at port ") + s.Port, kLogError);
            // Dropping the line makes the next Dial probe the port again.
            Free();
            return Result::NoModem;
        }
        line_->write(s.ATStart.toLatin1() + '\r');
        line_->readLine(150);
    }
    log_(QStringLiteral("Dial: ATDT") + s.DialPrefix + digits, 0);
    line_->write((QStringLiteral("ATDT") + s.DialPrefix + digits).toLatin1() + '\r');
    return Result::Dialled;
}

bool TelDialer::Poll() {
    if (!line_) return true;
    const QString answer = line_->readLine(10);
    if (!IsModemAnswer(answer)) return false;
    log_(QStringLiteral("Modem-Message: ") + answer, 0);
    // After CONNECT the modem is in data mode, and +++ is the usual escape back to command mode.
    if (answer.startsWith(QLatin1String("CONNECT"))) {
        line_->write("+++");
        line_->readLine(500);
    }
    line_->write("\r");
    line_->readLine(100);
    Free();
    return true;
}

void TelDialer::HangUp() {
    if (!line_) return;
    line_->write("\r");
    line_->readLine(100);
    Free();
}

void TelDialer::Free() {
    if (line_) line_->close();
    line_.reset();
}

}  // namespace vorak
