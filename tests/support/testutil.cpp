#include "testutil.h"

#include <QFile>
#include <gtest/gtest.h>

namespace vorak::test {

TempDir::TempDir() { EXPECT_TRUE(dir_.isValid()); }

FakeClock::FakeClock(QDateTime start) : now_(std::move(start)) { Clock::setInstance(this); }
FakeClock::~FakeClock() { Clock::setInstance(nullptr); }

QByteArray readFileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void writeFileBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

}  // namespace vorak::test
