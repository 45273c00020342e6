#pragma once
// A routine called by name that no window registered. The window registry (ui/components)
// logs such a call once per name and reports it here, unless the name is on its list of
// routines still to come. The program installs nothing; the test mains install a hook that
// fails the running test, so a call that reaches nothing cannot pass unnoticed.
#include <QString>
#include <functional>

namespace vorak {

using TMissingHandlerHook = std::function<void(const QString& name)>;
// An empty function removes the hook. Returns the hook installed before.
TMissingHandlerHook SetMissingHandlerHook(TMissingHandlerHook hook);
void ReportMissingHandler(const QString& name);

// Replaces the hook for a scope (a test that calls an unknown name on purpose).
class ScopedMissingHandlerHook {
public:
    explicit ScopedMissingHandlerHook(TMissingHandlerHook hook) : prev_(SetMissingHandlerHook(std::move(hook))) {}
    ~ScopedMissingHandlerHook() { SetMissingHandlerHook(std::move(prev_)); }
    ScopedMissingHandlerHook(const ScopedMissingHandlerHook&) = delete;
    ScopedMissingHandlerHook& operator=(const ScopedMissingHandlerHook&) = delete;

private:
    TMissingHandlerHook prev_;
};

}  // namespace vorak
