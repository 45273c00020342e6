#include "testutil.h"

#include <QFile>
#include <gtest/gtest.h>

namespace vorak::test {

// The template does not follow the application name: the program sets that to its window
// title, which may hold a path.
TempDir::TempDir() : dir_(QDir::tempPath() + QStringLiteral("/vorak-test-XXXXXX")) { EXPECT_TRUE(dir_.isValid()); }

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
