#pragma once
// The calculator windows of the calculator page: one window per kind at most, each reached
// through its process-wide reference, which clears itself when the window goes. A window's
// own code registers the factory of its kind; a kind without one has its button disabled.
#include <QPointer>
#include <QWidget>
#include <functional>

namespace vorak {

enum class CalcWindowKind { R, LM317, URIP, Lambda, W, LCD };

extern QPointer<QWidget> frmCalcR;
extern QPointer<QWidget> frmCalcLM317;
extern QPointer<QWidget> frmCalcURIP;
extern QPointer<QWidget> frmCalcLambda;
extern QPointer<QWidget> frmCalcLCD;
extern QPointer<QWidget> frmClacW;

QPointer<QWidget>& CalcWindowRef(CalcWindowKind kind);

// Makes the window of the kind with owner as its owner (its creation sets the reference).
using CalcWindowFactory = std::function<QWidget*(QWidget* owner)>;
void SetCalcWindowFactory(CalcWindowKind kind, CalcWindowFactory factory);  // empty removes it
bool HasCalcWindowFactory(CalcWindowKind kind);
// Called whenever a factory comes or goes (the page updates its buttons).
void SetCalcFactoriesChanged(std::function<void()> hook);

// The window buttons' rule: a missing window is made (owner: owner) and shown; an existing
// visible one is raised, a hidden one shown. The value-range finder is shown and raised.
void OpenCalcWindow(CalcWindowKind kind, QWidget* owner);

// Frees the windows kept until shutdown: R, URIP, LM317, LCD, Lambda.
void FreeCalcWindows();

}  // namespace vorak
