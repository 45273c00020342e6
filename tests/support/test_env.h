#pragma once
// Environment every test binary runs in, whether started by CTest or by hand: German-neutral
// UTF-8 locale, a fixed time zone, the offscreen platform, and the sanitizer options that
// child processes (the program itself) inherit.
#include <QByteArray>
#include <QDir>

#include <cstdlib>
#include <ctime>
#include <string>

namespace vorak::test {

// The user's configuration and data folders of the program point into a folder of the
// test run, removed at its end, so that no test reaches the real home directory.
inline void privateUserFolders() {
    static std::string root = [] {
        const QByteArray tmp = qEnvironmentVariableIsEmpty("TMPDIR") ? QByteArray("/tmp") : qgetenv("TMPDIR");
        std::string t = tmp.toStdString() + "/vorak-test-home-XXXXXX";
        return ::mkdtemp(t.data()) ? t : std::string();
    }();
    if (root.empty()) return;
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    std::atexit([] { QDir(QString::fromStdString(root)).removeRecursively(); });
}

inline void applyTestEnvironment() {
    privateUserFolders();
    const auto setDefault = [](const char* name, const char* value) { ::setenv(name, value, 0); };
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    setDefault("QT_QPA_PLATFORM", "offscreen");
    setDefault("ASAN_OPTIONS", "detect_leaks=0:halt_on_error=1");
    setDefault("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1");
#ifdef VORAK_BUILD_DIR_DEFAULT
    setDefault("VORAK_BUILD_DIR", VORAK_BUILD_DIR_DEFAULT);
#endif
#ifdef VORAK_SOURCE_DIR_DEFAULT
    setDefault("VORAK_SOURCE_DIR", VORAK_SOURCE_DIR_DEFAULT);
#endif
}

}  // namespace vorak::test

// Each test main defines the sanitizer defaults with this (one definition per binary):
// leak reports from Qt's global caches are noise; every other finding stops the test.
#define VORAK_TEST_SANITIZER_DEFAULTS \
    extern "C" __attribute__((used)) const char* __asan_default_options() { return "detect_leaks=0:halt_on_error=1"; }
