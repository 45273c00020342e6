#pragma once
// Telephone dialling from the addresses page: the number clean-up, the modem dialler over a
// serial line (TelLine) and the argument list of an external dialling program.
//
//   TelDialer d(OpenSerialTelLine, log);
//   d.Dial(settings, "+49 (30) 12-3");   // probes the modem, sends "ATDT004930123"
//   d.Poll();                            // every second while the call runs
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vorak {

// The [Telefon] settings.
struct TelSettings {
    int Waehlart = 0;  // 0 modem, 1 external program
    QString Port, ATStart = QStringLiteral("ATX3"), DialPrefix, EXE, EXEParam;
};

// Trimmed, upper case, a leading "+" as "00".
QString CleanPhoneNumber(const QString& number);
// What a modem dials of a cleaned number: digits and ! , / P R T W.
QString ModemDialDigits(const QString& cleaned);
// What a program gets: the digits only.
QString ProgramDialDigits(const QString& cleaned);
// The arguments of the dialling program: the template split first, then "%TELNR%" and
// "%TELNAME%" replaced inside each argument (a template without "%TELNR%" gets the number
// appended before the split), so a name never adds arguments.
QStringList ProgramDialArguments(const QString& templ, const QString& digits, const QString& name);
// The log text of the program's parameters (the template with both values put in).
QString ProgramDialText(const QString& templ, const QString& digits, const QString& name);

// A serial line to a modem (115200 8N1, no flow control).
class TelLine {
public:
    virtual ~TelLine() = default;
    virtual bool open(const QString& port) = 0;
    virtual void write(const QByteArray& data) = 0;
    // The next line without its CR LF; "" after timeoutMs without one.
    virtual QString readLine(int timeoutMs) = 0;
    virtual void close() = 0;
};
std::unique_ptr<TelLine> OpenSerialTelLine();

// The modem side of dialling: probe, dial, poll for the end of the call, hang up.
class TelDialer {
public:
    using LineFactory = std::function<std::unique_ptr<TelLine>()>;
    using Log = std::function<void(const QString& text, int colour)>;
    TelDialer(LineFactory factory, Log log) : factory_(std::move(factory)), log_(std::move(log)) {}

    enum class Result { Dialled, NoDigits, NoModem };
    // Dials number (raw) on the open line, or probes the modem at s.Port first.
    Result Dial(const TelSettings& s, const QString& number);
    // One poll of the running call; true when the call ended and the line was freed.
    bool Poll();
    // Ends the call (CR and a short read) and frees the line.
    void HangUp();
    bool Connected() const { return line_ != nullptr; }

private:
    void Free();
    LineFactory factory_;
    Log log_;
    std::unique_ptr<TelLine> line_;
};

// True for the modem's final answers ("OK", "ERROR", "BUSY", "NO CARRIER", "NO DIALTONE",
// "CONNECT ...").
bool IsModemAnswer(const QString& line);

}  // namespace vorak
