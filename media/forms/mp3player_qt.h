#pragma once
// The program's audio back end of the music player: Qt Multimedia (QMediaPlayer with a
// QAudioOutput on the default device). The file goes to it as a file URL.
#include <memory>

#include "media/mp3player.h"

class QAudioOutput;
class QMediaPlayer;

namespace vorak {

class Mp3PlayerQt : public Mp3Player {
public:
    Mp3PlayerQt();
    ~Mp3PlayerQt() override;
    bool Init() override;
    void Release() override;
    QString Name() const override { return QStringLiteral("QtMultimedia"); }
    bool Load(const QString& path) override;
    void Unload() override;
    void PlayFromStart() override;
    void Pause() override;
    void Continue() override;
    Activity State() const override;
    double LengthSeconds() const override;
    double PositionSeconds() const override;
    void Seek(double seconds) override;
    double Volume() const override;
    void SetVolume(double volume) override;

private:
    std::unique_ptr<QMediaPlayer> player_;
    std::unique_ptr<QAudioOutput> output_;
    bool failed_ = false;
};

}  // namespace vorak
