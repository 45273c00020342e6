/*
 * Plays one audio file at a time through Qt Multimedia. Init creates the output on the default
 * device and has to succeed before Load, which builds a fresh player on that output and blocks
 * until the stream is ready, refused or timed out. The transport, position and length methods work
 * on that player and do nothing or return 0 without one. Times are seconds outside and
 * milliseconds in Qt.
 */
#include "media/forms/mp3player_qt.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QEventLoop>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

namespace vorak {

Mp3PlayerQt::Mp3PlayerQt() = default;

// Members would be destroyed in reverse order of declaration, output_ first; Release takes the
// player down before the output it uses.
Mp3PlayerQt::~Mp3PlayerQt() { Release(); }

bool Mp3PlayerQt::Init() {
    // A repeated call keeps the existing output and with it the volume.
    if (output_) return true;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return false;
    output_ = std::make_unique<QAudioOutput>(device);
    return true;
}

void Mp3PlayerQt::Release() {
    if (player_) player_->stop();
    player_.reset();
    output_.reset();
}

bool Mp3PlayerQt::Load(const QString& path) {
    if (!output_) return false;
    // a player of its own for each stream: nothing of the one before stays behind
    player_.reset();
    player_ = std::make_unique<QMediaPlayer>();
    player_->setAudioOutput(output_.get());
    failed_ = false;
    // The connection ends with the player. An error during later playback also sets the flag, and
    // State then reports Ended.
    QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, player_.get(), [this] { failed_ = true; });
    player_->setSource(QUrl::fromLocalFile(path));
    // the stream is ready (or refused) shortly after; the caller needs its length
    const auto settled = [this] {
        const QMediaPlayer::MediaStatus s = player_->mediaStatus();
        return s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferedMedia || s == QMediaPlayer::InvalidMedia;
    };
    // The status may already be final after setSource; waiting for another change would then run
    // into the time limit.
    if (!settled()) {
        QEventLoop wait;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &wait, &QEventLoop::quit);
        QObject::connect(player_.get(), &QMediaPlayer::mediaStatusChanged, &wait, [&] {
            if (settled()) wait.quit();
        });
        QObject::connect(player_.get(), &QMediaPlayer::errorOccurred, &wait, &QEventLoop::quit);
        limit.start(3000);
        // Events other than user input are still processed here, so clicks and keys can't start
        // another action in the middle of loading.
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const QMediaPlayer::MediaStatus s = player_->mediaStatus();
    // A stream still loading after 3000 ms counts as failed, just like an invalid one.
    if ((s != QMediaPlayer::LoadedMedia && s != QMediaPlayer::BufferedMedia) || failed_) {
        player_.reset();
        return false;
    }
    return true;
}

void Mp3PlayerQt::Unload() {
    if (player_) player_->stop();
    player_.reset();
}

void Mp3PlayerQt::PlayFromStart() {
    if (!player_) return;
    player_->setPosition(0);
    player_->play();
}

void Mp3PlayerQt::Pause() {
    if (player_) player_->pause();
}

void Mp3PlayerQt::Continue() {
    if (player_) player_->play();
}

// Ended also covers no player, an error, and a loaded file that hasn't been started.
Mp3Player::Activity Mp3PlayerQt::State() const {
    if (!player_ || failed_ || player_->mediaStatus() == QMediaPlayer::EndOfMedia) return Activity::Ended;
    switch (player_->playbackState()) {
    case QMediaPlayer::PlayingState: return Activity::Playing;
    case QMediaPlayer::PausedState: return Activity::Paused;
    default: return Activity::Ended;
    }
}

double Mp3PlayerQt::LengthSeconds() const { return player_ ? double(player_->duration()) / 1000.0 : 0; }

double Mp3PlayerQt::PositionSeconds() const { return player_ ? double(player_->position()) / 1000.0 : 0; }

void Mp3PlayerQt::Seek(double seconds) {
    // Fractions of a millisecond are cut off: 1.2345 s becomes position 1234.
    if (player_) player_->setPosition(qint64(seconds * 1000.0));
}

double Mp3PlayerQt::Volume() const { return output_ ? double(output_->volume()) : 0; }

void Mp3PlayerQt::SetVolume(double volume) {
    // The volume belongs to the output, so it carries over from one loaded file to the next until
    // Release.
    if (output_) output_->setVolume(float(volume));
}

}  // namespace vorak
