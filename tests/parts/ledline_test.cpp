// The storage LED line and its send: the line text with the compartment cleaned of control
// characters, the reply time-out, and the send over a pty pair (a peer that answers, one that
// stays silent, and a missing device).
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QStringList>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "parts/ledline.h"

using namespace vorak;

namespace {

TEST(StorageLed, LineAndTimeout) {
    struct Case {
        qint64 kiste;
        QString lagerNr;
        QVariant x, y, z;
        QString line;
        int waitMs;
    };
    const QString forty(40, u'F');
    const Case cases[] = {
        {7, " B12 ", {}, {}, {}, "K;7;B12\r", 100},
        {12, "A3", 1, 4, {}, "K;12;A3;1;4;0\r", 100},
        {3, "C", {}, {}, 2, "K;3;C;0;0;2\r", 100},
        {12, "A3\nX", {}, {}, {}, "K;12;A3X\r", 100},
        {12, "A3\r", {}, {}, {}, "K;12;A3\r", 100},
        {5, "Fach ä 1", {}, {}, {}, "K;5;Fach ä 1\r", 100},
        {1, forty, {}, {}, {}, "K;1;" + forty + "\r", 3 * 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lagerNr.toStdString());
        const QString line = BuildLedLine(c.kiste, c.lagerNr, c.x, c.y, c.z);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(LedReplyWaitMs(line), c.waitMs);
    }
}

// A pty pair: the test holds the master end, the sender opens the slave by its name.
struct Pty {
    int master = -1;
    int slave = -1;
    QString slaveName;
    Pty() {
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0) {
            slaveName = QString::fromLocal8Bit(name);
            termios t{};
            tcgetattr(slave, &t);
            cfmakeraw(&t);
            tcsetattr(slave, TCSANOW, &t);
        }
    }
    ~Pty() {
        if (slave >= 0) close(slave);
        if (master >= 0) close(master);
    }
    // Reads what arrives on the master within ms.
    QByteArray Read(int ms) const {
        QByteArray got;
        QElapsedTimer clock;
        clock.start();
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        while (clock.elapsed() < ms && !got.endsWith('\r')) {
            char buf[128];
            const ssize_t n = read(master, buf, sizeof buf);
            if (n > 0) got.append(buf, int(n));
            else std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return got;
    }
};

TEST(StorageLed, SendReachesThePeerAndFinishesWithinTheTimeout) {
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "peer answers" : "peer silent");
        Pty pty;
        ASSERT_FALSE(pty.slaveName.isEmpty());
        const QString line = BuildLedLine(7, " B12 ");
        QByteArray received;
        std::thread peer([&] {
            received = pty.Read(2000);
            if (answers && received.endsWith('\r')) {
                const ssize_t n = write(pty.master, "OK\r\n", 4);
                (void)n;
            }
        });
        QStringList log;
        QElapsedTimer clock;
        clock.start();
        const bool sent = SendLedLine(pty.slaveName, line, [&](const QString& s) { log << s; });
        const qint64 took = clock.elapsed();
        peer.join();
        EXPECT_TRUE(sent);
        EXPECT_EQ(received, QByteArray("K;7;B12\r"));
        EXPECT_LT(took, LedReplyWaitMs(line) + 400);
        EXPECT_EQ(log, QStringList{"Send to " + pty.slaveName + QString::fromUtf8(": K;7;B12\u00b6")});
    }
}

TEST(StorageLed, MissingDeviceIsLogged) {
    QStringList log;
    EXPECT_FALSE(SendLedLine("/dev/nonexistent", BuildLedLine(1, "A"),
                             [&](const QString& s) { log << s; }));
    EXPECT_EQ(log, QStringList{"Send to /dev/nonexistent Error! Cannot open COM-Port"});
}

}  // namespace
