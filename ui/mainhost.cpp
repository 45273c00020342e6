#include "ui/mainhost.h"

namespace vorak {

namespace {
TMainHost*& current() {
    static TMainHost* h = nullptr;
    return h;
}
}  // namespace

TMainHost* TMainHost::instance() { return current(); }
void TMainHost::setInstance(TMainHost* host) { current() = host; }

}  // namespace vorak
