/*
 * Runs a serial port with two worker threads. The receiving thread owns the port and puts what it
 * reads into the ring; the display thread takes chunks out and has the handler run in the context
 * object's thread. Open, Close, Write and SendBreak do not touch the port themselves: they queue a
 * task for the receiving thread and block until it is done. The order of calls is Start, then
 * Open, and at the end Terminate before Free, after which Start may follow again.
 */
#include "extras/terminalsession.h"

#include <QMetaObject>
#include <QPointer>
#include <QSerialPort>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <deque>
#include <future>
#include <mutex>

#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

constexpr int kStackSize = 4 * 1024 * 1024;

}  // namespace

// The receiving thread: commands between reads, reads into the ring.
class TTermSession::Receiver : public QThread {
public:
    explicit Receiver(TTermSession& s, QObject* context) : s_(s), context_(context) { setStackSize(kStackSize); }

    // Runs fn in this thread and waits for it.
    void Call(std::function<void()> fn) {
        std::packaged_task<void()> task(std::move(fn));
        std::future<void> done = task.get_future();
        {
            // The lock ends before the wait; held longer, RunCommands could not fetch the task and
            // both threads would stand still. For the same reason the receiving thread must not
            // use Call itself, as it would wait for its own work.
            const std::lock_guard<std::mutex> lock(m_);
            queue_.push_back(std::move(task));
        }
        done.get();
    }
    QSerialPort* Port() { return port_.get(); }
    void SetPort(std::unique_ptr<QSerialPort> p) { port_ = std::move(p); }

protected:
    void run() override {
        bool burst = false;
        while (!s_.stop_.load()) {
            RunCommands();
            QSerialPort* p = port_.get();
            if (!p || !p->isOpen()) {
                msleep(10);
                continue;
            }
            // after a clear the bytes wait in the port until the display thread has seen it
            if (s_.ring_.ClearPending()) {
                msleep(1);
                continue;
            }
            // The wait is kept to 10 ms so that commands and the stop flag get their turn. Bytes
            // already buffered bring no new signal, hence the second test.
            if (!p->waitForReadyRead(10) && p->bytesAvailable() < 1) continue;
            // bytes read while a clear happens are dropped (the clear's generation moved on)
            const quint32 gen = s_.ring_.Generation();
            const QByteArray b = p->readAll();
            if (b.isEmpty()) continue;
            while (s_.ring_.ClearPending() && !s_.stop_.load()) msleep(1);
            const qint64 lost = s_.ring_.Push(b.constData(), b.size(), gen);
            // One log line per run of losses: the flag falls only after a push that lost nothing.
            if (lost > 0 && !burst) {
                const QString text = QStringLiteral("W: Terminal: ") + QString::number(lost) +
                                     QStringLiteral(" Bytes verworfen (Puffer voll)");
                QMetaObject::invokeMethod(context_, [text] { WriteLog(text); }, Qt::QueuedConnection);
            }
            burst = lost > 0;
        }
        // Tasks queued while the loop was ending still run, otherwise their callers would stay
        // waiting in Call.
        RunCommands();
        if (port_ && port_->isOpen()) port_->close();
        port_.reset();
        s_.open_ = false;
        // the done flag through the user-interface thread (shutdown waits there processing events)
        TTermSession* s = &s_;
        if (context_) QMetaObject::invokeMethod(context_, [s] { s->serDone_ = true; }, Qt::QueuedConnection);
        else s_.serDone_ = true;
    }

private:
    void RunCommands() {
        for (;;) {
            std::packaged_task<void()> task;
            {
                const std::lock_guard<std::mutex> lock(m_);
                if (queue_.empty()) return;
                // Moved out under the lock but run without it, so other callers can queue
                // meanwhile.
                task = std::move(queue_.front());
                queue_.pop_front();
            }
            task();
        }
    }
    TTermSession& s_;
    QPointer<QObject> context_;
    std::mutex m_;
    std::deque<std::packaged_task<void()>> queue_;
    std::unique_ptr<QSerialPort> port_;
};

// The display thread: chunks out of the ring to the handler.
class TTermSession::Display : public QThread {
public:
    Display(TTermSession& s, QObject* context, std::function<void(const QByteArray&, quint32)> onChunk)
        : s_(s), context_(context), onChunk_(std::move(onChunk)) {
        setStackSize(kStackSize);
    }

protected:
    void run() override {
        while (!s_.stop_.load()) {
            // taking from the ring also while the port is closed: a clear is seen at once
            quint32 gen = 0;
            // At most 512 bytes per pause of 10 ms, so no more than about 51200 bytes a second
            // reach the handler; a faster stream piles up in the ring.
            const QByteArray chunk = s_.ring_.Pop(512, &gen);
            // The blocking call keeps chunk alive for the captured reference. It returns once the
            // context's thread has handled the event, so that thread must not simply wait for this
            // one while a chunk is under way.
            if (!chunk.isEmpty() && context_)
                QMetaObject::invokeMethod(context_, [this, &chunk, gen] { onChunk_(chunk, gen); },
                                          Qt::BlockingQueuedConnection);
            msleep(10);
        }
        TTermSession* s = &s_;
        if (context_) QMetaObject::invokeMethod(context_, [s] { s->dispDone_ = true; }, Qt::QueuedConnection);
        else s_.dispDone_ = true;
    }

private:
    TTermSession& s_;
    QPointer<QObject> context_;
    std::function<void(const QByteArray&, quint32)> onChunk_;
};

TTermSession& TTermSession::instance() {
    static TTermSession s;
    return s;
}

TTermSession::TTermSession() = default;

TTermSession::~TTermSession() {
    // The flag has to be raised first: the loops run until it is set, and the waits below last as
    // long as they do.
    Terminate();
    if (display_) display_->wait();
    if (receiver_) receiver_->wait();
}

void TTermSession::Start(QObject* context, std::function<void(const QByteArray&, quint32)> onChunk) {
    if (started_) return;
    started_ = true;
    stop_ = false;
    // Bytes left in the ring from an earlier run are not to appear in the new one.
    ring_.Clear();
    dispDone_ = false;
    display_ = std::make_unique<Display>(*this, context, std::move(onChunk));
    display_->start();
    serDone_ = false;
    receiver_ = std::make_unique<Receiver>(*this, context);
    receiver_->start();
}

bool TTermSession::Open(const TTermPortSetup& setup) {
    if (!receiver_ || !receiver_->isRunning()) return false;
    bool ok = false;
    Receiver* r = receiver_.get();
    r->Call([&] {
        // Created inside the task so that the port belongs to the receiving thread, where its
        // reads and waits run. The captured references stay valid because Call waits for the end.
        auto p = std::make_unique<QSerialPort>();
        p->setPortName(setup.path);
        if (!p->open(QIODevice::ReadWrite)) return;
        const QSerialPort::Parity parity = setup.parity == QLatin1Char('E')   ? QSerialPort::EvenParity
                                           : setup.parity == QLatin1Char('O') ? QSerialPort::OddParity
                                                                               : QSerialPort::NoParity;
        p->setBaudRate(setup.baud);
        p->setDataBits(QSerialPort::Data8);
        p->setParity(parity);
        p->setStopBits(setup.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
        p->setFlowControl(QSerialPort::NoFlowControl);
        r->SetPort(std::move(p));
        ok = true;
    });
    open_ = ok;
    return ok;
}

void TTermSession::Close() {
    if (!receiver_ || !receiver_->isRunning()) return;
    open_ = false;
    Receiver* r = receiver_.get();
    r->Call([r] {
        if (QSerialPort* p = r->Port(); p && p->isOpen()) p->close();
        r->SetPort(nullptr);
    });
}

qint64 TTermSession::Write(const QByteArray& bytes) {
    if (!receiver_ || !receiver_->isRunning() || !open_) return -1;
    qint64 n = -1;
    Receiver* r = receiver_.get();
    r->Call([&] {
        QSerialPort* p = r->Port();
        if (!p || !p->isOpen()) return;
        n = p->write(bytes);
        // Goes on until the buffer is empty or a wait of 1000 ms fails. The result stays the
        // number of bytes the port accepted, even if some were not sent in that time.
        while (p->bytesToWrite() > 0 && p->waitForBytesWritten(1000)) {
        }
    });
    return n;
}

void TTermSession::SendBreak(int baud) {
    if (!receiver_ || !receiver_->isRunning() || !open_) return;
    // one character of 13 bits at the rate, at least 2 ms
    const int ms = std::max(2, int(std::ceil(13000.0 / std::max(1, baud))));
    Receiver* r = receiver_.get();
    r->Call([r, ms] {
        QSerialPort* p = r->Port();
        if (!p || !p->isOpen()) return;
        p->setBreakEnabled(true);
        QThread::msleep(ulong(ms));
        p->setBreakEnabled(false);
    });
}

// Only raises the flag and does not wait; each thread ends when its loop next tests it.
void TTermSession::Terminate() { stop_ = true; }

// Waits without raising the flag itself, so Terminate must come before it. Resetting started_ is
// what lets Start work again.
void TTermSession::Free() {
    if (display_) display_->wait();
    if (receiver_) receiver_->wait();
    display_.reset();
    receiver_.reset();
    started_ = false;
    stop_ = false;
}

}  // namespace vorak
