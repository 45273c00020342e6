#pragma once
// The music page's player: the audio back end as an interface (Mp3Player; the program's is
// Qt Multimedia, media/forms/mp3player_qt.h; tests install a fake) and the page's play,
// pause, stop, timer, volume and seek logic over it (TMp3PlayerCore). The core reads the
// list through Mp3PlayList and leaves what the controls show in Mp3PlayerControls.
//
//   TMp3PlayerCore core(list);            // list: the page's qMP3 cursor
//   core.spMP3PlayClick();                // the controls: core.Controls()
//   core.tmrMP3Timer();                   // every second while the timer is on
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace vorak {

class Mp3Player {
public:
    enum class Activity { Ended, Playing, Paused };  // Ended also for no stream or a failure
    virtual ~Mp3Player() = default;
    // The output, created once; false when it cannot be made.
    virtual bool Init() = 0;
    // Frees the output (at the window's destruction).
    virtual void Release() = 0;
    // The back end's name in the log lines.
    virtual QString Name() const = 0;
    // Opens the file as the stream; false when it cannot be played.
    virtual bool Load(const QString& path) = 0;
    // Stops and frees the stream.
    virtual void Unload() = 0;
    virtual void PlayFromStart() = 0;
    virtual void Pause() = 0;
    virtual void Continue() = 0;
    virtual Activity State() const = 0;
    virtual double LengthSeconds() const = 0;
    virtual double PositionSeconds() const = 0;
    virtual void Seek(double seconds) = 0;
    virtual double Volume() const = 0;  // 0 … 1
    virtual void SetVolume(double volume) = 0;
};

// The back end the page makes; tests replace it (nullptr: the program's own).
using Mp3PlayerFactory = std::function<std::unique_ptr<Mp3Player>()>;
void SetMp3PlayerFactory(Mp3PlayerFactory factory);
const Mp3PlayerFactory& Mp3PlayerFactoryInstalled();

// The page's list as the player walks it.
class Mp3PlayList {
public:
    virtual ~Mp3PlayList() = default;
    virtual bool Active() const = 0;
    virtual int Count() const = 0;
    virtual qint64 CurrentID() const = 0;       // 0 for an empty list
    virtual QString CurrentPath() const = 0;    // the stored path with its macros expanded
    virtual QString CurrentText(const char* column) const = 0;
    virtual bool Eof() const = 0;
    virtual void Next() = 0;
    virtual void First() = 0;
    virtual void LocateAndCentre(qint64 id) = 0;
};

// What the player's controls show.
struct Mp3PlayerControls {
    bool playEnabled = false, pauseEnabled = false, stopEnabled = false;
    bool timerOn = false;
    bool zeitEnabled = false;  // tbMP3Zeit
    int zeitMax = 0, zeitPos = 0;
    QString zeitHint;
    QString timeText = QStringLiteral("0:00");  // lbMP3Zeit
    QString titleText = QStringLiteral("...");  // lbMP3PlayTitel
    QString titleHint;
    bool titleShowHint = false;
    std::optional<int> volumePos;  // tbMP3Laut, set without its handler
};

class TMp3PlayerCore {
public:
    // The back end is made on the first play (Mp3PlayerFactoryInstalled, else fallback).
    TMp3PlayerCore(Mp3PlayList& list, Mp3PlayerFactory fallback);
    ~TMp3PlayerCore();

    void spMP3PlayClick();
    void spMP3PauseClick();
    void spMP3StopClick();
    void tmrMP3Timer();
    void tbMP3LautChange(int position);
    void tbMP3ZeitChange(int position);  // the user's moves only
    void lbMP3PlayTitelDblClick();
    // The window's destruction: the open stream freed and the output released.
    void Free();
    // The list closed: play follows the player (enabled only while it plays or pauses).
    void ListClosed();

    int MP3State = 0;  // 0 idle, 1 playing, 2 paused
    int MP3BassOK = 0;
    int MP3Handle = 0;  // 1 while a stream is open
    qint64 MP3PlayID = 0;
    QString MP3PlayFile;

    Mp3PlayerControls& Controls() { return controls_; }
    Mp3Player* Player() const { return player_.get(); }
    // Called after each operation so the page shows the controls.
    std::function<void()> OnChange;

private:
    bool Play();  // true when a stream was started
    void StopAll();
    void Changed();

    Mp3PlayList& list_;
    Mp3PlayerFactory fallback_;
    std::unique_ptr<Mp3Player> player_;
    Mp3PlayerControls controls_;
};

}  // namespace vorak
