#pragma once
// The scan buffer of the main window without widgets: a keyboard-wedge scanner types its
// code with the start character #1 (Ctrl+A) in front, every following character within a
// second goes into the buffer, and the search timer hands the buffer to the decoding 800 ms
// after the last one.
//
// Ctrl+A is also the user's select-all, so a #1 is held back: it opens a scan only when the
// next character follows at scanner speed (kScannerGapMs) and is no #1 itself; otherwise the
// held #1 is handed back to be delivered as an ordinary Ctrl+A.
#include <QDateTime>
#include <QString>

namespace vorak {

class ScanCollector {
public:
    // A scanner types faster than this; a person does not.
    static constexpr int kScannerGapMs = 50;
    // A character later than this after the previous one starts a new buffer.
    static constexpr int kScanGapMs = 1000;

    enum class Kind {
        Pass,       // not collected: the character goes on to the commands and the control
        Collected,  // went into the buffer: swallow it and (re)start the search timer (bit 4)
        Pending,    // a #1 held back: swallow it for now and start the single-shot timer
    };
    struct Result {
        Kind kind = Kind::Pass;
        // a #1 held earlier is to be delivered as an ordinary Ctrl+A before this character
        bool releasePending = false;
    };

    // ordersScanner: the orders page is shown with its scanner button down, so "[" and ">"
    // open a scan of their own.
    Result offer(QChar c, const QDateTime& now, bool ordersScanner = false);
    // The single-shot timer of a held #1: true when it is to be delivered now.
    bool pendingDue(const QDateTime& now);
    bool pending() const { return pending_; }

    // True when a scan is collected or held, or c is the start character (the window's
    // Check2DFormUTF8KeyPress: other windows forward their keys while this holds).
    bool check(QChar c) const;

    const QString& buffer() const { return buffer_; }
    void setBuffer(const QString& buffer) { buffer_ = buffer; }
    const QDateTime& time() const { return time_; }

private:
    Kind collect(QChar c, const QDateTime& now);

    QString buffer_;
    QDateTime time_;
    bool pending_ = false;
    QDateTime pendingTime_;
};

}  // namespace vorak
