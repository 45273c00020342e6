// The storage LED line on a real serial device: a pseudo-terminal pair stands in for the
// controller, its master side reads what the program sends and answers.
#include <QElapsedTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <thread>
#include <unistd.h>

#include "parts/ledport.h"
#include "parts/ledline.h"

using namespace vorak;

namespace {

// Sends lines through SendLedLine to the slave side of a pseudo-terminal and checks what arrives
// at the master side, how long the call takes and what is logged. Pty owns the master descriptor
// and closes it at its end; slave() stays empty if the pair could not be set up, so the tests
// check it before sending. The failure test needs no terminal: it uses a path that cannot be
// opened and then a fake port put in through LedPortSeam.
class Pty {
public:
    Pty() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        // The slave can be opened only after grantpt and unlockpt have succeeded, so its name is
        // stored last.
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) slave_ = QString::fromLocal8Bit(ptsname(master_));
    }
    ~Pty() {
        if (master_ >= 0) close(master_);
    }
    // A copy would close the same descriptor a second time.
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
    const QString& slave() const { return slave_; }
    // What arrived within ms (until a CR when untilCr).
    QByteArray read(int ms, bool untilCr = true) {
        QByteArray got;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms && !(untilCr && got.endsWith('\r'))) {
            pollfd p{master_, POLLIN, 0};
            // Waits in steps of 10 ms so that the time limit is checked again, and reads only when
            // poll reports something, since read would otherwise block.
            if (poll(&p, 1, 10) <= 0) continue;
            char buf[256];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0) got.append(buf, n);
        }
        return got;
    }
    void write(const QByteArray& b) { ASSERT_EQ(::write(master_, b.constData(), size_t(b.size())), b.size()); }

private:
    int master_ = -1;
    QString slave_;
};

TEST(LedLinePort, TheLineReachesTheDeviceAndIsLogged) {
    Pty pty;
    ASSERT_FALSE(pty.slave().isEmpty());
    QStringList log;
    const QString line = BuildLedLine(12, QStringLiteral(" A3 "), {}, {}, {});
    // The second press shows that the port can be opened again after the first.
    for (int press = 0; press < 2; ++press) {
        QElapsedTimer t;
        t.start();
        SendLedLine(pty.slave(), line, [&](const QString& l) { log << l; });
        // no reply: the wait ends after its time
        EXPECT_LT(t.elapsed(), LedReplyWaitMs(line) + 250);
        EXPECT_EQ(pty.read(500), QByteArray("K;12;A3\r")) << "press " << press;
    }
    const QString sent = QStringLiteral("Send to ") + pty.slave() + QString::fromUtf8(": K;12;A3¶");
    EXPECT_EQ(log, (QStringList{sent, sent}));
}

TEST(LedLinePort, AReplyEndsTheWaitEarly) {
    Pty pty;
    ASSERT_FALSE(pty.slave().isEmpty());
    // The line has 310 characters before its CR, which at 3 ms each gives a wait of 930 ms, long
    // enough to tell an early end from a full wait.
    const QString line = BuildLedLine(7, QString(300, QLatin1Char('F')), 1, 2, 3);
    ASSERT_GE(LedReplyWaitMs(line), 900);
    QByteArray got;
    // SendLedLine blocks this thread until the reply, so the answer has to come from another one.
    // got is read only after join, when that thread no longer writes to it.
    std::thread controller([&] {
        got = pty.read(3000);
        pty.write("OK\r\n");
    });
    QElapsedTimer t;
    t.start();
    QStringList log;
    SendLedLine(pty.slave(), line, [&](const QString& l) { log << l; });
    const qint64 took = t.elapsed();
    controller.join();
    EXPECT_EQ(got, line.toLatin1());
    EXPECT_LT(took, LedReplyWaitMs(line) - 300);
    EXPECT_EQ(log.size(), 1);
}

TEST(LedLinePort, FailuresAreLoggedInPlaceOfTheSentLine) {
    QStringList log;
    auto record = [&](const QString& l) { log << l; };
    SendLedLine(QStringLiteral("/nonexistent/ttyLED"), QStringLiteral("K;1;A\r"), record);
    EXPECT_EQ(log, QStringList{"Send to /nonexistent/ttyLED Error! Cannot open COM-Port"});

    // a line the port does not take within the wait
    const auto saved = LedPortSeam();
    bool closed = false;
    // The replacement opens successfully and fails on sending, which separates this error from the
    // one for a port that cannot be opened. It also records that the port is closed after the
    // failure.
    LedPortSeam() = [&] {
        LedPort p;
        p.open = [](const QString&) { return true; };
        p.sendAndWait = [](const QByteArray&, int) { return QStringLiteral("Operation timed out"); };
        p.close = [&] { closed = true; };
        return p;
    };
    log.clear();
    SendLedLine(QStringLiteral("/dev/ttyLED"), QStringLiteral("K;1;A\r"), record);
    // Put back before the checks, so that later tests get the former port again.
    LedPortSeam() = saved;
    EXPECT_EQ(log, QStringList{"Send to /dev/ttyLED Error! Operation timed out"});
    EXPECT_TRUE(closed);
}

}  // namespace
