#pragma once
// Where an exception was thrown: std::source_location where the standard library has it; with
// a compiler whose library lacks it (clang before 15 on libstdc++) the same interface from the
// compiler's __builtin_FILE/__builtin_LINE, evaluated at the caller as default arguments are.
//
//   explicit Exception(const QString& m, SourceLocation where = SourceLocation::current());
#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
namespace vorak {
using SourceLocation = std::source_location;
}
#else
namespace vorak {
class SourceLocation {
public:
    static constexpr SourceLocation current(const char* file = __builtin_FILE(), const char* function = __builtin_FUNCTION(),
                                            unsigned line = __builtin_LINE()) noexcept {
        SourceLocation l;
        l.file_ = file;
        l.function_ = function;
        l.line_ = line;
        return l;
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr const char* function_name() const noexcept { return function_; }
    constexpr unsigned line() const noexcept { return line_; }
    constexpr unsigned column() const noexcept { return 0; }

private:
    const char* file_ = "";
    const char* function_ = "";
    unsigned line_ = 0;
};
}  // namespace vorak
#endif
