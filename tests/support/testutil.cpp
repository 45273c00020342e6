/*
 * Implements the helpers that give tests their own directory, clock, files and compiled extension
 * module. BuildExtLibModule relies on SourceDir both for the C source and for the include path.
 */
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace vorak::test {

// The template does not follow the application name: the program sets that to its window
// title, which may hold a path.
TempDir::TempDir() : dir_(QDir::tempPath() + QStringLiteral("/vorak-test-XXXXXX")) { EXPECT_TRUE(dir_.isValid()); }

// The destructor puts back nullptr, not the clock installed before, so two fake clocks must not
// overlap.
FakeClock::FakeClock(QDateTime start) : now_(std::move(start)) { Clock::setInstance(this); }
FakeClock::~FakeClock() { Clock::setInstance(nullptr); }

QByteArray readFileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void writeFileBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // ASSERT_TRUE leaves this helper alone; the calling test runs on, marked as failed.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

QString SourceDir() {
    const QByteArray env = qgetenv("VORAK_SOURCE_DIR");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    // From tests/support the two cdUp calls pass tests and reach the root.
    QDir d = QFileInfo(QStringLiteral(__FILE__)).absoluteDir();
    d.cdUp();
    d.cdUp();
    return d.absolutePath();
}

QString BuildExtLibModule(const QString& dir, const QString& name, const QString& source) {
    const QString out = dir + QLatin1Char('/') + name;
    const QString src = SourceDir() + QStringLiteral("/tests/foundation/data/") + source;
    QString cc = qEnvironmentVariable("CC", QStringLiteral("cc"));
    QProcess p;
    p.start(cc, {QStringLiteral("-shared"), QStringLiteral("-fPIC"), QStringLiteral("-I") + SourceDir(), src,
                 QStringLiteral("-o"), out});
    // A compiler that cannot be started, runs over 60 seconds or reports an error gives an empty
    // path.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                   QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    return out;
}

}  // namespace vorak::test
