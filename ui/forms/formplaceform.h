#pragma once
// Placement of real windows. The screen a window lies on (its logical resolution, work
// area and monitor number) comes from an injectable provider, so tests can simulate
// other screens.
#include <QWidget>

#include "ui/formplace.h"

namespace vorak {

class TScreenProvider {
public:
    virtual ~TScreenProvider() = default;
    virtual int logicalDpi(const QWidget* w) const;   // of the window's screen
    virtual TBounds workArea(const QWidget* w) const;  // of the window's screen
    virtual int monitorOf(const QWidget* w) const;     // index in the screen list
    virtual int primaryMonitor() const;                // the screen holding the work area

    static TScreenProvider& instance();
    static void setInstance(TScreenProvider* p);  // not owned; nullptr restores the default
};

int ScreenPPI(const QWidget* w);
int WindowStateNo(const QWidget* w);
void SetWindowStateNo(QWidget* w, int state);
TBounds FormBounds(const QWidget* w);
void SetFormBounds(QWidget* w, const TBounds& b);

// Only for a window in normal state: keeps it inside its monitor's work area.
void FitFormToMonitor(QWidget* form);
// Applies a bounds text; returns true when the window now lies on another monitor than
// the primary one (the caller applies bounds and state again later).
bool SetBoundsFromText(TBounds& bounds, QWidget* form, int& windowState, const QString& text);

}  // namespace vorak
