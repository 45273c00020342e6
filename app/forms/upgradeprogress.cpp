/*
 * Shows a progress window while long database upgrade steps run and keeps it painted meanwhile.
 * The installed object is handed to the database code through SetUpdateProgress, which then drives
 * it with Start, Advance and Finish. At most one window exists at a time, since Start closes the
 * previous one.
 */
#include "app/forms/upgradeprogress.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <memory>

#include "ui/forms/fPBar.h"

namespace vorak {

TUpgradeProgressWindow::~TUpgradeProgressWindow() { Finish(); }

void TUpgradeProgressWindow::Start(const QString& caption, const QString& label, int maximum) {
    Finish();
    window_ = new TfrmPBar(owner_);
    window_->setWindowTitle(caption);
    window_->lbMsg->setText(label);
    window_->pBar->setMaximum(maximum);
    window_->pBar->setValue(0);
    window_->show();
}

void TUpgradeProgressWindow::Advance() {
    if (window_) window_->pBar->setValue(window_->pBar->value() + 1);
}

void TUpgradeProgressWindow::Finish() {
    // The QPointer is null if the owner has already destroyed the window, and deleting null does
    // nothing, so repeated calls are harmless.
    delete window_.data();
    window_ = nullptr;
}

void ProcessPaintEvents() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    // a new window is painted only once the window system has exposed it
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->updatesEnabled()) w->repaint();
}

void InstallUpgradeProgressWindow(QWidget* owner) {
    static std::unique_ptr<TUpgradeProgressWindow> installed;
    // Unregistered before the object is destroyed, so the database code never holds a dangling
    // pointer.
    SetUpdateProgress(nullptr);
    installed.reset();
    if (!owner) return;
    installed = std::make_unique<TUpgradeProgressWindow>(owner);
    SetUpdateProgress(installed.get());
}

}  // namespace vorak
