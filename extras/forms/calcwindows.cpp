/*
 * Keeps one reference per calculator window and a map of the functions that make them. Window code
 * registers a factory for its kind, and OpenCalcWindow looks it up only when the reference is
 * empty. The QPointer references are the state that opening, lookup and shutdown share; a deleted
 * window empties its own.
 */
#include "extras/forms/calcwindows.h"

#include <map>

namespace vorak {

QPointer<QWidget> frmCalcR;
QPointer<QWidget> frmCalcLM317;
QPointer<QWidget> frmCalcURIP;
QPointer<QWidget> frmCalcLambda;
QPointer<QWidget> frmCalcLCD;
QPointer<QWidget> frmClacW;

namespace {

std::map<CalcWindowKind, CalcWindowFactory>& factories() {
    // Built on the first call, so a factory can be registered before this file's globals are set
    // up.
    static std::map<CalcWindowKind, CalcWindowFactory> f;
    return f;
}

std::function<void()>& changed() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

QPointer<QWidget>& CalcWindowRef(CalcWindowKind kind) {
    switch (kind) {
        case CalcWindowKind::R: return frmCalcR;
        case CalcWindowKind::LM317: return frmCalcLM317;
        case CalcWindowKind::URIP: return frmCalcURIP;
        case CalcWindowKind::Lambda: return frmCalcLambda;
        case CalcWindowKind::W: return frmClacW;
        case CalcWindowKind::LCD: return frmCalcLCD;
    }
    return frmCalcR;
}

void SetCalcWindowFactory(CalcWindowKind kind, CalcWindowFactory factory) {
    if (factory)
        factories()[kind] = std::move(factory);
    else
        factories().erase(kind);
    // Runs after the map has changed, so a hook that asks HasCalcWindowFactory sees the new state.
    if (changed()) changed()();
}

bool HasCalcWindowFactory(CalcWindowKind kind) { return factories().count(kind) > 0; }

void SetCalcFactoriesChanged(std::function<void()> hook) { changed() = std::move(hook); }

void OpenCalcWindow(CalcWindowKind kind, QWidget* owner) {
    QPointer<QWidget>& ref = CalcWindowRef(kind);
    if (!ref) {
        const auto it = factories().find(kind);
        if (it == factories().end()) return;
        QWidget* w = it->second(owner);
        if (!w) return;
        // Set here only if making the window has not already filled the reference.
        if (!ref) ref = w;
        ref->show();
        if (kind == CalcWindowKind::W) ref->raise();
        return;
    }
    if (kind == CalcWindowKind::W || ref->isVisible()) {
        ref->show();
        ref->raise();
        ref->activateWindow();
        return;
    }
    ref->show();
}

void FreeCalcWindows() {
    // W is not in this list. A kind without a window gives null, which delete ignores.
    for (CalcWindowKind k : {CalcWindowKind::R, CalcWindowKind::URIP, CalcWindowKind::LM317, CalcWindowKind::LCD,
                             CalcWindowKind::Lambda})
        delete CalcWindowRef(k).data();
}

}  // namespace vorak
