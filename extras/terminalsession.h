#pragma once
// The serial terminal's process-wide session: the ring, the port and the two worker threads.
// The receiving thread owns the port (a serial port object may be used from one thread only):
// opening, setting up, closing, writing and BREAK are blocking calls run in that thread between
// its reads. The display thread takes chunks of up to 512 bytes out of the ring and hands each,
// by a blocking call, to the user-interface handler. Both threads start on the first connect
// and run until the program ends.
#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

#include "extras/terminal.h"

class QObject;

namespace vorak {

struct TTermPortSetup {
    QString path;
    int baud = 115200;
    QChar parity = QLatin1Char('N');
    int stopBits = 1;
};

class TTermSession {
public:
    static TTermSession& instance();
    ~TTermSession();

    TTermRing& Ring() { return ring_; }
    // First connect: the display thread (chunks to onChunk in context's thread, with the ring's
    // generation they were taken in), then the receiving thread. Once only.
    void Start(QObject* context, std::function<void(const QByteArray&, quint32 generation)> onChunk);
    bool Started() const { return started_; }

    bool Open(const TTermPortSetup& setup);
    void Close();
    bool IsOpen() const { return open_.load(); }
    // Sends the bytes; the count written (or -1).
    qint64 Write(const QByteArray& bytes);
    // BREAK: held for one character time at baud, at least 2 ms.
    void SendBreak(int baud);

    // Shutdown: both threads asked to end; done flags set through the context's thread.
    void Terminate();
    bool ReceiverDone() const { return serDone_.load(); }
    bool DisplayDone() const { return dispDone_.load(); }
    // Frees the threads once they ended.
    void Free();

private:
    TTermSession();
    class Receiver;
    class Display;
    TTermRing ring_;
    std::unique_ptr<Receiver> receiver_;
    std::unique_ptr<Display> display_;
    std::atomic<bool> open_{false};
    std::atomic<bool> serDone_{true};
    std::atomic<bool> dispDone_{true};
    std::atomic<bool> stop_{false};
    bool started_ = false;
};

}  // namespace vorak
