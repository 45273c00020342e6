/*
 * Sorts characters into a scan buffer or lets them pass, using only the times the caller hands in.
 * offer() holds back a #1, then either opens the buffer with it or reports its release;
 * pendingDue() releases it when nothing follows. Both clear pending_ first, so a held #1 is handed
 * back at most once.
 */
#include "ui/scancollector.h"

namespace vorak {

namespace {
constexpr char16_t kStart = 1;
}

ScanCollector::Kind ScanCollector::collect(QChar c, const QDateTime& now) {
    buffer_ += c;
    time_ = now;
    return Kind::Collected;
}

ScanCollector::Result ScanCollector::offer(QChar c, const QDateTime& now, bool ordersScanner) {
    Result r;
    if (pending_) {
        pending_ = false;
        if (c != QChar(kStart) && pendingTime_.msecsTo(now) <= kScannerGapMs) {
            buffer_ = QString(QChar(kStart));
            r.kind = collect(c, now);
            return r;
        }
        // a person's Ctrl+A: it goes to the control first, this character is handled afresh
        r = offer(c, now, ordersScanner);
        r.releasePending = true;
        return r;
    }
    const bool hadBuffer = !buffer_.isEmpty();
    if (hadBuffer && time_.isValid() && time_.msecsTo(now) > kScanGapMs) buffer_.clear();
    if (!buffer_.isEmpty()) {
        r.kind = collect(c, now);
        return r;
    }
    if (c == QChar(kStart)) {
        pending_ = true;
        pendingTime_ = now;
        r.kind = Kind::Pending;
        return r;
    }
    // hadBuffer stops a "[" or ">" that arrives just after the old buffer timed out from opening a
    // new scan; it passes instead.
    if (!hadBuffer && ordersScanner && (c == QLatin1Char('[') || c == QLatin1Char('>'))) {
        r.kind = collect(c, now);
        return r;
    }
    return r;
}

bool ScanCollector::pendingDue(const QDateTime& now) {
    if (!pending_ || pendingTime_.msecsTo(now) < kScannerGapMs) return false;
    pending_ = false;
    return true;
}

bool ScanCollector::check(QChar c) const { return !buffer_.isEmpty() || pending_ || c == QChar(kStart); }

}  // namespace vorak
