// The program's audio back end on a real output: the private PulseAudio daemon of the test
// servers with its null sink (scripts/test-servers). Without it the test skips, in CI it fails.
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include "../mp3_fixture.h"
#include "media/forms/mp3player_qt.h"
#include "testdb.h"
#include "testutil.h"

namespace vorak {
namespace {

// Seconds of 16-bit mono silence at 44.1 kHz as a WAV file.
bool WriteSilentWav(const QString& path, int seconds) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    const quint32 data = quint32(44100 * 2 * seconds);
    QDataStream s(&f);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    s << quint32(36 + data);
    s.writeRawData("WAVEfmt ", 8);
    s << quint32(16) << quint16(1) << quint16(1) << quint32(44100) << quint32(44100 * 2) << quint16(2) << quint16(16);
    s.writeRawData("data", 4);
    s << data;
    f.write(QByteArray(int(data), '\0'));
    return true;
}

TEST(Mp3PlayerQt, PlaysToTheEnd) {
    if (qEnvironmentVariableIsEmpty("VORAK_TEST_AUDIO")) {
        if (test::inCI()) FAIL() << "no audio server";
        GTEST_SKIP() << "no audio server";
    }
    qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    test::TempDir dir;
    const QString wav = dir.file(QStringLiteral("two.wav"));
    const QString mp3 = dir.file(QStringLiteral("two.mp3"));
    ASSERT_TRUE(WriteSilentWav(wav, 2));
    ASSERT_TRUE(test::WriteSilentMp3(mp3, 2));
    Mp3PlayerQt player;
    ASSERT_TRUE(player.Init());
    EXPECT_FALSE(player.Load(dir.file(QStringLiteral("missing.mp3"))));
    for (const QString& file : {wav, mp3}) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(player.Load(file));
        EXPECT_NEAR(player.LengthSeconds(), 2.0, 0.2);
        player.PlayFromStart();
        QElapsedTimer t;
        t.start();
        double last = 0;
        bool grew = false;
        while (player.State() != Mp3Player::Activity::Ended && t.elapsed() < 10000) {
            QTest::qWait(100);
            if (player.PositionSeconds() > last) grew = grew || last > 0, last = player.PositionSeconds();
        }
        EXPECT_TRUE(grew);
        EXPECT_GT(last, 1.0);
        EXPECT_EQ(player.State(), Mp3Player::Activity::Ended);
        player.Unload();
    }
    player.SetVolume(0.25);
    EXPECT_NEAR(player.Volume(), 0.25, 0.01);
    player.Release();
}

}  // namespace
}  // namespace vorak
