#pragma once
// The progress window of the long schema upgrade steps: TfrmPBar owned by the main window.
#include <QPointer>
#include <QWidget>

#include "database/upgrade.h"

namespace vorak {

class TfrmPBar;

class TUpgradeProgressWindow : public UpdateProgress {
public:
    explicit TUpgradeProgressWindow(QWidget* owner) : owner_(owner) {}
    ~TUpgradeProgressWindow() override;
    void Start(const QString& caption, const QString& label, int maximum) override;
    void Advance() override;
    void Finish() override;

private:
    QPointer<QWidget> owner_;
    QPointer<TfrmPBar> window_;
};

// Shows and paints what changed (a new progress window, its label and bar, queued log lines)
// while the database code keeps the thread busy: the window system's events without user
// input, posted events and painting; no timer fires and no click or key reaches a window
// until the work is done. The hook of the database code's pending window messages.
void ProcessPaintEvents();

// Installs the window for the upgrade steps of the main window owner (nullptr removes it).
void InstallUpgradeProgressWindow(QWidget* owner);

}  // namespace vorak
