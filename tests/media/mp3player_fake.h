#pragma once
// A player back end that plays nothing: it keeps what it was told, and the test says when a
// title has ended (or makes loading fail).
#include <QStringList>

#include "media/mp3player.h"

namespace vorak::test {

class FakeMp3Player : public Mp3Player {
public:
    struct Log {
        QStringList calls;  // "init", "load <path>", "play", "pause", "continue", "unload", "release", "seek n", "volume v"
        bool initOk = true;
        double volume = 0.5;
        double length = 61.4, position = 0;
        bool ended = false;
        QStringList unloadable;  // paths Load refuses
    };
    explicit FakeMp3Player(Log& log) : log_(log) {}
    bool Init() override {
        log_.calls << QStringLiteral("init");
        return log_.initOk;
    }
    void Release() override { log_.calls << QStringLiteral("release"); }
    QString Name() const override { return QStringLiteral("QtMultimedia"); }
    bool Load(const QString& path) override {
        log_.calls << QStringLiteral("load ") + path;
        if (log_.unloadable.contains(path)) return false;
        loaded_ = true;
        log_.ended = false;
        log_.position = 0;
        return true;
    }
    void Unload() override {
        log_.calls << QStringLiteral("unload");
        loaded_ = false;
    }
    void PlayFromStart() override {
        log_.calls << QStringLiteral("play");
        paused_ = false;
    }
    void Pause() override {
        log_.calls << QStringLiteral("pause");
        paused_ = true;
    }
    void Continue() override {
        log_.calls << QStringLiteral("continue");
        paused_ = false;
    }
    Activity State() const override {
        if (!loaded_ || log_.ended) return Activity::Ended;
        return paused_ ? Activity::Paused : Activity::Playing;
    }
    double LengthSeconds() const override { return log_.length; }
    double PositionSeconds() const override { return log_.position; }
    void Seek(double s) override { log_.calls << QStringLiteral("seek %1").arg(s); }
    double Volume() const override { return log_.volume; }
    void SetVolume(double v) override {
        log_.volume = v;
        log_.calls << QStringLiteral("volume %1").arg(v);
    }

private:
    Log& log_;
    bool loaded_ = false, paused_ = false;
};

}  // namespace vorak::test
