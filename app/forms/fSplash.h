#pragma once
// The start-up window: the program's picture in its own outline with a progress bar below.
// The main block shows it before the main window; the creation and the background start-up
// advance it, and the start-up frees it at its end.
#include <QImage>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace vorak {

class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    // picture: the program's splash picture when none is given.
    explicit TfrmSplash(const QImage& picture = {});

    QLabel* imgSplash;
    QProgressBar* pBar;

    // Sets the bar and paints it at once: the caller keeps the event loop busy.
    void SetProgress(int value);

protected:
    void hideEvent(QHideEvent* e) override;

private:
    void FormCreate(const QImage& picture);
};

// The splash of the running start (frmSplash), nullptr when it is gone.
TfrmSplash* CurrentSplash();
// SetProgress on the splash of the running start; nothing when it is gone.
void SplashProgress(int value);

}  // namespace vorak
