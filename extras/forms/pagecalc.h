#pragma once
// The calculator page of the extras: the currency converter, the stopwatch and countdown,
// the special characters to copy and the buttons of the calculator windows, the calculator
// dialog and the calendar. The rules without widgets are in extras/calcpage.h, the window
// rule in extras/forms/calcwindows.h.
// Sheet: tabExtraCalc of pgExtra.
#include <functional>

#include "extras/calcpage.h"
#include "ui/forms/mainpage.h"

class QLineEdit;

namespace vorak {

class TDeferredTimer;

class TPageCalc : public TMainPage {
public:
    using TMainPage::TMainPage;
    void CreateComponents() override;

    void edExKursChange();
    void edTimeChange();
    void spTimerStartClick();
    void spTimerPauseClick();
    void spTimerStopClick();
    void tmrTimer();
    void edDemoDblClick(QLineEdit* edit);
    void btnCalculatorClick();
    void btnCalendarClick();

    const TStopwatch& Stopwatch() const { return stopwatch_; }
    TDeferredTimer* Timer() const { return tmr_; }

    // The beep of the alarm (the program: QApplication::beep) and the calculator dialog;
    // tests count them.
    static std::function<void()>& Beep();
    static std::function<void(QWidget* parent)>& RunCalculator();

private:
    void ShowStopwatch();
    void UpdateWindowButtons();
    TStopwatch stopwatch_;
    TDeferredTimer* tmr_ = nullptr;
};

}  // namespace vorak
