#pragma once
// Shared helpers for the test binaries.
#include <QDateTime>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include "foundation/clock.h"
#include "foundation/numberformat.h"

namespace vorak::test {

// A fresh directory, removed at the end of the scope.
class TempDir {
public:
    TempDir();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    QDir dir() const { return QDir(dir_.path()); }

private:
    QTemporaryDir dir_;
};

// A clock that stands still until told to move; installed for its lifetime.
class FakeClock : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 3, 14), QTime(10, 30, 0)));
    ~FakeClock() override;
    QDateTime now() const override { return now_; }
    void set(const QDateTime& t) { now_ = t; }
    void advanceMs(qint64 ms) { now_ = now_.addMSecs(ms); }

private:
    QDateTime now_;
};

// Sets the process decimal separator for the scope.
class ScopedDecimalSeparator {
public:
    explicit ScopedDecimalSeparator(QChar sep) : old_(DecimalSeparator()) { SetDecimalSeparator(sep); }
    ~ScopedDecimalSeparator() { SetDecimalSeparator(old_); }

private:
    QChar old_;
};

// HOME set to home for the scope, the XDG folder variables cleared (so the user's
// folders follow HOME) or set to the given folders; everything restored at the end.
class ScopedHome {
public:
    explicit ScopedHome(const QString& home, const QString& configHome = {}, const QString& dataHome = {})
        : home_(qgetenv("HOME")), config_(qgetenv("XDG_CONFIG_HOME")), data_(qgetenv("XDG_DATA_HOME")),
          hadConfig_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")), hadData_(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
        qputenv("HOME", home.toLocal8Bit());
        set("XDG_CONFIG_HOME", configHome);
        set("XDG_DATA_HOME", dataHome);
    }
    ~ScopedHome() {
        qputenv("HOME", home_);
        restore("XDG_CONFIG_HOME", hadConfig_, config_);
        restore("XDG_DATA_HOME", hadData_, data_);
    }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    static void set(const char* name, const QString& value) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }
    static void restore(const char* name, bool had, const QByteArray& value) {
        if (had)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    QByteArray home_, config_, data_;
    bool hadConfig_, hadData_;
};

QByteArray readFileBytes(const QString& path);
void writeFileBytes(const QString& path, const QByteArray& bytes);

// The source tree (VORAK_SOURCE_DIR, else found from this file).
QString SourceDir();
// Builds an extension-library test module of tests/foundation/data/ (by default
// extlib_module.c, whose BuildDatamatrix draws a checkerboard of len(text)+9 modules;
// extlib_rma_module.c issues RMA numbers) into dir as name, with the C compiler of CC or
// "cc"; empty on failure.
QString BuildExtLibModule(const QString& dir, const QString& name,
                          const QString& source = QStringLiteral("extlib_module.c"));

}  // namespace vorak::test
