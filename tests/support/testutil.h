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

QByteArray readFileBytes(const QString& path);
void writeFileBytes(const QString& path, const QByteArray& bytes);

}  // namespace vorak::test
