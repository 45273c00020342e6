#pragma once
// Borderless progress window for long operations: a message in panTop and the bar pBar.
#include <QWidget>

class QLabel;
class QProgressBar;

namespace vorak {

class TfrmPBar : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPBar(QWidget* owner = nullptr);
    ~TfrmPBar() override;

    QWidget* panTop;
    QLabel* lbMsg;
    QProgressBar* pBar;

    // Without a message: panTop gets the height 0 and the window the height 44.
    void HideMessage();
};

// The open progress window (nullptr when none). The window registers itself in the start
// values' slot frmPBar, which the application's error handler frees.
TfrmPBar* OpenProgressWindow();

// Hides an open progress window and frees it once control returns to the event loop.
void FreeProgressWindow();
// Registers FreeProgressWindow with the application exception handlers (once).
void InstallProgressWindowErrorHandler();

}  // namespace vorak
