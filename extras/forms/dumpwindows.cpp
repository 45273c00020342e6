/*
 * Registers calculator and terminal windows by class name so that the text dump can make them.
 * Calculators also get a lookup of the window already open; the terminal windows get only a
 * function that makes one.
 */
#include "extras/forms/dumpwindows.h"

#include "database/connection.h"
#include "extras/forms/calcsmallwindows.h"
#include "extras/forms/calcwindows.h"
#include "extras/forms/fCalcLCD.h"
#include "extras/forms/fTermCustom.h"
#include "extras/forms/fTermParam.h"
#include "ui/langfiles.h"

namespace vorak {

namespace {

// A calculator window: the open one, else one made as its button makes it (it stays open).
template <class T>
void registerCalc(const char* className, CalcWindowKind kind) {
    // The lookup reads the reference when it is called, not at registration, so it finds a window
    // opened later and gives null once that is gone.
    RegisterLangDumpWindow(
        QLatin1String(className), [](QWidget* o) { return static_cast<QWidget*>(new T(o)); },
        [kind] { return CalcWindowRef(kind).data(); });
}

}  // namespace

void RegisterExtrasDumpWindows() {
    registerCalc<TfrmCalcR>("TfrmCalcR", CalcWindowKind::R);
    registerCalc<TfrmCalcLM317>("TfrmCalcLM317", CalcWindowKind::LM317);
    registerCalc<TfrmCalcLCD>("TfrmCalcLCD", CalcWindowKind::LCD);
    registerCalc<TfrmCalcLambda>("TfrmCalcLambda", CalcWindowKind::Lambda);
    registerCalc<TfrmCalcURIP>("TfrmCalcURIP", CalcWindowKind::URIP);
    RegisterLangDumpWindow(QStringLiteral("TfrmTermParam"), [](QWidget* o) { return new TfrmTermParam(o, {}); });
    // DB() is called when the window is made, not when it is registered.
    RegisterLangDumpWindow(QStringLiteral("TfrmTermCustom"), [](QWidget* o) { return new TfrmTermCustom(o, DB()); });
}

}  // namespace vorak
