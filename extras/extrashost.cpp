/*
 * Keeps the single host pointer, null until SetExtrasHost installs one.
 */
#include "extras/extrashost.h"

namespace vorak {

namespace {
TExtrasHost* g_host = nullptr;
}

TExtrasHost* ExtrasHost() { return g_host; }
void SetExtrasHost(TExtrasHost* host) { g_host = host; }

}  // namespace vorak
