// Telephone dialling without a window: the number clean-up, the program's arguments and the
// modem dialler against a scripted line that plays the modem.
#include <gtest/gtest.h>

#include <QList>

#include "orders/telefon.h"

using namespace vorak;

namespace {

// The modem: the lines it answers, in order ("" = a read that times out), and what it got.
struct ModemScript {
    // Set to false to let the port fail to open.
    bool opens = true;
    QStringList answers;
    // One entry per write call, so a test can check both the bytes and how they were split.
    QList<QByteArray> written;
    QString port;
    // Counts the open calls, which shows whether a second number went out on the same line.
    int opened = 0;
};

// The dialler owns its line object, so script and log live outside it in ModemScript. A test can
// thus add answers during a call and still read what was written once the line is gone.
class ScriptLine : public TelLine {
public:
    explicit ScriptLine(ModemScript& s) : s_(s) {}
    bool open(const QString& port) override {
        s_.port = port;
        ++s_.opened;
        return s_.opens;
    }
    void write(const QByteArray& data) override { s_.written << data; }
    // Ignores the timeout and returns an empty string at once when the script has run out, so
    // silence costs no waiting time.
    QString readLine(int) override { return s_.answers.isEmpty() ? QString() : s_.answers.takeFirst(); }
    void close() override {}

private:
    ModemScript& s_;
};

class Dialling : public ::testing::Test {
protected:
    // Both lambdas use members declared further down, so they may run only once the fixture is
    // complete, as they do when a test dials.
    TelDialer dialer{[this] { return std::make_unique<ScriptLine>(modem); },
                     [this](const QString& text, int) { log << text; }};
    ModemScript modem;
    QStringList log;
    TelSettings settings;
    void SetUp() override {
        settings.Port = QStringLiteral("/dev/ttyUSB0");
        // This prefix goes in front of the cleaned number: 004930123 is dialled as 0004930123.
        settings.DialPrefix = QStringLiteral("0");
    }
};

}  // namespace

// The plus sign becomes 00. The modem form keeps the slash and the letters W and R, so FLOWERS
// shrinks to WR; the program form keeps digits only.
TEST(DiallingNumbers, CleanUpForModemAndProgram) {
    const struct {
        const char* raw;
        const char* modem;
        const char* program;
    } cases[] = {{"+49 (30) 12-3", "004930123", "004930123"},
                 {"0800-FLOWERS", "0800WR", "0800"},
                 {" 030 / 12 ", "030/12", "03012"},
                 {"()", "", ""}};
    for (const auto& c : cases) {
        const QString cleaned = CleanPhoneNumber(QString::fromUtf8(c.raw));
        EXPECT_EQ(ModemDialDigits(cleaned), QString::fromUtf8(c.modem)) << c.raw;
        EXPECT_EQ(ProgramDialDigits(cleaned), QString::fromUtf8(c.program)) << c.raw;
    }
}

TEST(DiallingNumbers, ProgramArgumentsKeepTheNameInOneArgument) {
    // The name is filled in after the template has been split, so its blank does not make a second
    // argument.
    EXPECT_EQ(ProgramDialArguments(QStringLiteral("dial %TELNR% --name=%TELNAME%"), QStringLiteral("123"),
                                   QStringLiteral("Elektro Nord")),
              (QStringList{"dial", "123", "--name=Elektro Nord"}));
    // A template without a number placeholder gets the number as an extra last argument.
    EXPECT_EQ(ProgramDialArguments(QStringLiteral("-n "), QStringLiteral("123"), QStringLiteral("x")),
              (QStringList{"-n", "123"}));
    EXPECT_EQ(ProgramDialArguments(QStringLiteral("%TELNAME% %TELNR%"), QStringLiteral("5"), QStringLiteral("x, --evil")),
              (QStringList{"x, --evil", "5"}));
    EXPECT_EQ(ProgramDialText(QStringLiteral("-n "), QStringLiteral("123"), QString()), QStringLiteral("-n 123"));
}

TEST_F(Dialling, ProbeThenDialAndAConnectEndsTheCall) {
    // "AT" is the echo of the probe and is passed over. The first OK answers the probe, the second
    // the ATX3 that follows.
    modem.answers = {"AT", "OK", "OK"};
    EXPECT_EQ(dialer.Dial(settings, QStringLiteral("+49 (30) 12-3")), TelDialer::Result::Dialled);
    EXPECT_EQ(modem.written, (QList<QByteArray>{"AT\r", "ATX3\r", "ATDT0004930123\r"}));
    EXPECT_EQ(log, QStringList{"Dial: ATDT0004930123"});
    // a second button during the call dials on the open line without a probe
    EXPECT_EQ(dialer.Dial(settings, QStringLiteral("0170")), TelDialer::Result::Dialled);
    EXPECT_EQ(modem.opened, 1);
    EXPECT_EQ(modem.written.last(), QByteArray("ATDT00170\r"));
    // Emptied so that the check below sees only what ending the call sends.
    modem.written.clear();
    EXPECT_FALSE(dialer.Poll());  // silence and other lines change nothing
    modem.answers = {"RING"};
    EXPECT_FALSE(dialer.Poll());
    modem.answers = {"CONNECT 9600"};
    EXPECT_TRUE(dialer.Poll());
    // "+++" is the usual escape from data to command mode, needed because the modem has connected;
    // the return follows it.
    EXPECT_EQ(modem.written, (QList<QByteArray>{"+++", "\r"}));
    EXPECT_EQ(log.last(), QStringLiteral("Modem-Message: CONNECT 9600"));
    EXPECT_FALSE(dialer.Connected());
}

TEST_F(Dialling, NoModemAndNoDigits) {
    // A number without digits is turned down before anything is written to the line.
    EXPECT_EQ(dialer.Dial(settings, QStringLiteral("()")), TelDialer::Result::NoDigits);
    EXPECT_TRUE(modem.written.isEmpty());
    EXPECT_EQ(dialer.Dial(settings, QStringLiteral("123")), TelDialer::Result::NoModem);  // five silent reads
    // Without an OK to the probe neither ATX3 nor the number is sent.
    EXPECT_EQ(modem.written, QList<QByteArray>{"AT\r"});
    EXPECT_EQ(log, QStringList{"E: no modem found at port /dev/ttyUSB0"});
    EXPECT_FALSE(dialer.Connected());
    modem.opens = false;
    EXPECT_EQ(dialer.Dial(settings, QStringLiteral("123")), TelDialer::Result::NoModem);
}

TEST_F(Dialling, HangUpSendsReturnAndFreesTheLine) {
    // The empty answer is a timeout after ATX3; dialling goes on regardless.
    modem.answers = {"OK", ""};
    ASSERT_EQ(dialer.Dial(settings, QStringLiteral("1")), TelDialer::Result::Dialled);
    modem.written.clear();
    dialer.HangUp();
    // No connection was reported, so a return alone is sent, without the escape.
    EXPECT_EQ(modem.written, QList<QByteArray>{"\r"});
    EXPECT_FALSE(dialer.Connected());
}
