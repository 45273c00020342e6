/*
 * Builds a frameless window that stays on top, with a message above a progress bar, and ties it to
 * the slot of the open progress window. The constructor registers the window there and the
 * destructor takes it out. The installed exception handler frees the window through that slot, so
 * an error does not leave it standing on top.
 */
#include "ui/forms/fPBar.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include "foundation/uErrMessages.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/statusbutton.h"

namespace vorak {

// The slot of the start values (their unit does not mix with the scaling functions).
void RegisterProgressWindow(TfrmPBar* window);
void UnregisterProgressWindow(TfrmPBar* window);

TfrmPBar::TfrmPBar(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmPBar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    panTop = new QWidget(this);
    panTop->setObjectName(QStringLiteral("panTop"));
    auto* top = new QVBoxLayout(panTop);
    top->setContentsMargins(0, 0, 0, 0);
    lbMsg = new QLabel(panTop);
    lbMsg->setObjectName(QStringLiteral("lbMsg"));
    lbMsg->setAlignment(Qt::AlignCenter);
    top->addWidget(lbMsg);
    pBar = new QProgressBar(this);
    pBar->setObjectName(QStringLiteral("pBar"));
    pBar->setMinimum(0);
    pBar->setValue(0);
    layout->addWidget(panTop);
    layout->addWidget(pBar);
    resize(360, 80);
    TranslateDialog(this);
    ScaleForm(this, ScaleFormular());
    // Comes after resize and scaling, since rect() must have the final size.
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
    // Last, so the slot receives a completely built window.
    RegisterProgressWindow(this);
}

TfrmPBar::~TfrmPBar() { UnregisterProgressWindow(this); }

void TfrmPBar::HideMessage() {
    // Nothing here takes the fixed heights back: a window reduced to its bar stays that way.
    panTop->setFixedHeight(0);
    panTop->setVisible(false);
    setFixedHeight(44);
}

void InstallProgressWindowErrorHandler() {
    // Repeated calls would otherwise add one more handler each time.
    static bool installed = false;
    if (installed) return;
    installed = true;
    AddApplicationExceptionHandler([](QObject*, const std::exception&) { FreeProgressWindow(); });
}

}  // namespace vorak
