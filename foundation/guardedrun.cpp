/*
 * Runs handlers, turns their exceptions into reports and, in RunGuarded, brings the trace back to
 * its starting depth. RunReported builds on RunGuarded, while DispatchGuarded catches on its own
 * and leaves the trace alone.
 */
#include "foundation/guardedrun.h"

#include <stdexcept>

#include "foundation/uErrMessages.h"

namespace vorak {

namespace {
// Only shortens the trace: one that a reaction has already emptied stays empty.
void unwindTrace(int depth) {
    while (TraceDepth() > depth) TraceLeave();
}
}  // namespace

bool RunGuarded(const std::function<void()>& fn, const std::function<void(const std::exception&)>& onError,
                TGuardTrace atError) {
    const int depth = TraceDepth();
    try {
        fn();
        return true;
    } catch (const SilentAbort&) {
        unwindTrace(depth);
    } catch (const std::exception& e) {
        if (atError == TGuardTrace::Unwound) unwindTrace(depth);
        if (onError) onError(e);
        // With AsThrown this is the first unwinding; with Unwound it removes entries the reaction
        // left behind.
        unwindTrace(depth);
    }
    return false;
}

bool RunReported(QObject* sender, const std::function<void()>& fn) {
    return RunGuarded(fn, [sender](const std::exception& e) { HandleApplicationException(sender, e); },
                      TGuardTrace::AsThrown);
}

bool DispatchGuarded(QObject* receiver, const std::function<bool()>& fn) {
    try {
        return fn();
    } catch (const SilentAbort&) {
        return false;
    } catch (const std::exception& e) {
        HandleApplicationException(receiver, e);
        return false;
    } catch (...) {
        // A thrown value of another type carries no what() text, so this exception gives the
        // handlers one to report.
        const std::runtime_error unknown("Unknown exception");
        HandleApplicationException(receiver, unknown);
        return false;
    }
}

}  // namespace vorak
