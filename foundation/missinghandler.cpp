/*
 * Keeps one process-wide hook for the names of missing routines and passes reported names to it,
 * doing nothing while none is set.
 */
#include "foundation/missinghandler.h"

namespace vorak {

namespace {
TMissingHandlerHook& hook() {
    static TMissingHandlerHook h;
    return h;
}
}  // namespace

TMissingHandlerHook SetMissingHandlerHook(TMissingHandlerHook h) {
    TMissingHandlerHook prev = std::move(hook());
    hook() = std::move(h);
    return prev;
}

void ReportMissingHandler(const QString& name) {
    if (hook()) hook()(name);
}

}  // namespace vorak
