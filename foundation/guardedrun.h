#pragma once
// The guarded run of a handler: no exception reaches the event loop, a silent abort ends the
// handler quietly, the trace ends where the handler began.
class QObject;

#include <exception>
#include <functional>

namespace vorak {

// Where the trace stands when a guarded run hands an error to its reaction.
enum class TGuardTrace {
    Unwound,   // back at the depth the run began with: for reactions that show their own text
    AsThrown,  // as at the throw, for reactions that log the path (TraceRaise, the application's
               // exception handlers); unwound after the reaction
};

// The guarded run of a handler: runs fn so that no exception leaves it. A SilentAbort ends it
// quietly, any other exception goes to onError. Either way the trace ends at the depth it had
// when fn began, so the caller's path stays (a reaction that empties the trace leaves it
// empty). Returns whether fn finished.
bool RunGuarded(const std::function<void()>& fn, const std::function<void(const std::exception&)>& onError,
                TGuardTrace atError = TGuardTrace::Unwound);
// RunGuarded with the application's exception handlers as the reaction; their "E:" line
// carries the path of the throw.
bool RunReported(QObject* sender, const std::function<void()>& fn);
// Runs fn the way the application dispatches an event: SilentAbort is swallowed, any other
// exception runs the application exception handlers and is dropped. Returns fn's result, or
// false after an exception.
bool DispatchGuarded(QObject* receiver, const std::function<bool()>& fn);

}  // namespace vorak
