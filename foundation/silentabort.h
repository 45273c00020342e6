#pragma once
// The silent abort: thrown by a handler to stop the current operation without a
// message. The dataset layer catches it around its Before* handlers; the application's
// exception handler ignores it.
namespace vorak {

struct SilentAbort {};

}  // namespace vorak
