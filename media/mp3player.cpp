/*
 * Drives an audio back end from the page's list and keeps the state of the controls beside it. The
 * first play creates and initialises the back end; later plays reuse it, closing the open stream
 * before loading the next file. The timer either updates the position or, once the stream has
 * ended, moves through the list until a file starts or the round is over. MP3State, MP3Handle and
 * MP3PlayID are shared by these paths, and OnChange tells the page to show the result.
 */
#include "media/mp3player.h"

#include <QFileInfo>
#include <cmath>

#include "foundation/uErrMessages.h"
#include "media/mp3records.h"

namespace vorak {

namespace {
Mp3PlayerFactory& Factory() {
    static Mp3PlayerFactory f;
    return f;
}
constexpr TColor kPlayerErrorColor = 0xC0C0FF;
}  // namespace

// Takes effect for a core that has no back end yet; one already created is kept until Free.
void SetMp3PlayerFactory(Mp3PlayerFactory factory) { Factory() = std::move(factory); }
const Mp3PlayerFactory& Mp3PlayerFactoryInstalled() { return Factory(); }

TMp3PlayerCore::TMp3PlayerCore(Mp3PlayList& list, Mp3PlayerFactory fallback)
    : list_(list), fallback_(std::move(fallback)) {}

TMp3PlayerCore::~TMp3PlayerCore() { Free(); }

void TMp3PlayerCore::Changed() {
    if (OnChange) OnChange();
}

void TMp3PlayerCore::spMP3PlayClick() {
    TraceScope t(QStringLiteral("TfrmMain.spMP3PlayClick"));
    Play();
    Changed();
}

bool TMp3PlayerCore::Play() {
    // Play on the paused record resumes it. With the cursor on another record, the code below
    // starts that one from the beginning.
    if (MP3State == 2 && list_.Active() && list_.CurrentID() == MP3PlayID) {
        spMP3PauseClick();
        return true;
    }
    if (!MP3BassOK) {
        if (!player_) {
            const Mp3PlayerFactory& f = Factory() ? Factory() : fallback_;
            if (f) player_ = f();
        }
        if (!player_) {
            // A back end that fails Init is kept, so the next play tries Init again without
            // creating a second one.
            WriteLog(QStringLiteral("Error: Cannot load \"QtMultimedia\"!"), 0, kPlayerErrorColor);
        } else if (!player_->Init()) {
            WriteLog(QStringLiteral("Error: Cannot init \"") + player_->Name() + QStringLiteral("\"!"), 0,
                     kPlayerErrorColor);
        } else {
            MP3BassOK = 1;
            // The slider follows a square law: volume 0.25 gives position 50, and tbMP3LautChange
            // turns 50 back into 50 * 50 / 10000 = 0.25.
            controls_.volumePos = int(std::lround(std::sqrt(player_->Volume() * 10000.0)));
        }
    }
    MP3State = 0;
    controls_.timerOn = false;
    controls_.zeitEnabled = false;
    controls_.titleText.clear();
    if (!MP3BassOK || !list_.Active() || list_.Count() == 0) return false;
    const QString path = list_.CurrentPath();
    // a regular file only: the back end gets nothing else
    if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
    // Must come before the assignments below, because StopAll resets MP3PlayID and the title.
    if (MP3Handle) StopAll();
    MP3PlayFile = path;
    MP3PlayID = list_.CurrentID();
    const QString title = MP3PlayTitle(list_.CurrentText("IDV2Artist"), list_.CurrentText("IDV2Album"),
                                       list_.CurrentText("IDV2Titel"));
    controls_.zeitHint = title;
    controls_.titleText = title;
    controls_.titleHint = title;
    controls_.titleShowHint = true;
    // On failure MP3Handle stays 0 while MP3PlayID already names this record, which lets the timer
    // step past it.
    if (!player_->Load(path)) return false;
    MP3Handle = 1;
    player_->PlayFromStart();
    MP3State = 1;
    controls_.pauseEnabled = controls_.stopEnabled = true;
    controls_.timerOn = true;
    controls_.zeitPos = 0;
    controls_.zeitMax = int(std::lround(player_->LengthSeconds()));
    controls_.zeitEnabled = true;
    return true;
}

void TMp3PlayerCore::spMP3PauseClick() {
    if (!MP3Handle || !player_) return;
    if (MP3State == 1) {
        player_->Pause();
        MP3State = 2;
    } else {
        player_->Continue();
        MP3State = 1;
    }
    Changed();
}

// Leaves OnChange to the caller. MP3PlayFile keeps the last path.
void TMp3PlayerCore::StopAll() {
    MP3State = 0;
    if (MP3Handle && player_) player_->Unload();
    MP3Handle = 0;
    controls_.pauseEnabled = controls_.stopEnabled = false;
    controls_.timerOn = false;
    controls_.zeitEnabled = false;
    controls_.zeitPos = 0;
    controls_.titleText.clear();
    controls_.titleShowHint = false;
    controls_.zeitHint.clear();
    MP3PlayID = 0;
    controls_.timeText = QStringLiteral("0:00");
    if (!list_.Active()) controls_.playEnabled = false;
}

void TMp3PlayerCore::spMP3StopClick() {
    TraceScope t(QStringLiteral("TfrmMain.spMP3StopClick"));
    if (!MP3Handle) return;
    StopAll();
    Changed();
}

void TMp3PlayerCore::tmrMP3Timer() {
    if (MP3State == 2) return;
    // Remembered up front because Play overwrites MP3PlayID; coming back to this record ends the
    // round.
    const qint64 start = MP3PlayID;
    bool started = false;
    qint64 failed = -1;  // the record whose file could not be played in this tick
    int moves = 0;
    for (;;) {
        // No open stream counts as ended, so a failed load also leads on to the next record.
        const Mp3Player::Activity a = MP3Handle && player_ ? player_->State() : Mp3Player::Activity::Ended;
        if (a != Mp3Player::Activity::Ended) {
            if (started || !MP3BassOK || MP3State == 0) break;
            const double pos = player_->PositionSeconds();
            controls_.zeitPos = int(std::lround(pos));
            controls_.timeText = MP3SecondsText(pos);
            break;
        }
        if (!list_.Active() || list_.Count() == 0) {
            StopAll();
            break;
        }
        const qint64 cur = list_.CurrentID();
        // Moves only when the cursor is on the record just played or just failed. If the user has
        // selected another one meanwhile, that record is played next. The failed ID is needed
        // because Play can give up on a missing file before it changes MP3PlayID.
        if (cur == MP3PlayID || cur == failed) {
            if (list_.Eof()) list_.First();
            else list_.Next();
            ++moves;
        }
        // every record visited once: a list of files that cannot be played ends here
        if (list_.CurrentID() == start || moves > list_.Count()) {
            StopAll();
            break;
        }
        if (Play()) started = true;
        else failed = list_.CurrentID();
    }
    Changed();
}

void TMp3PlayerCore::tbMP3LautChange(int position) {
    if (!MP3BassOK || !player_) return;
    player_->SetVolume(double(position) * double(position) / 10000.0);
}

void TMp3PlayerCore::tbMP3ZeitChange(int position) {
    if (!MP3Handle || !player_) return;
    player_->Seek(double(position));
}

void TMp3PlayerCore::lbMP3PlayTitelDblClick() {
    if (MP3PlayID > 0 && list_.Active()) list_.LocateAndCentre(MP3PlayID);
}

void TMp3PlayerCore::ListClosed() {
    controls_.playEnabled = MP3State != 0;
    controls_.pauseEnabled = controls_.stopEnabled = MP3State != 0;
    Changed();
}

// The stream is closed before the output is released, and Release runs only after a successful
// Init. A second call, as from the destructor, finds no player and returns.
void TMp3PlayerCore::Free() {
    if (!player_) return;
    if (MP3Handle) player_->Unload();
    MP3Handle = 0;
    MP3State = 0;
    if (MP3BassOK) player_->Release();
    player_.reset();
    MP3BassOK = 0;
}

}  // namespace vorak
