#pragma once
// The calculator page of the extras: the currency converter, the stopwatch and countdown,
// the special characters to copy, the buttons of the calculator windows, the calculator
// dialog and the calendar, and the SMD marking codes (pagecalc_smd.cpp). The rules without widgets are in extras/calcpage.h, the window
// rule in extras/forms/calcwindows.h.
// Sheet: tabExtraCalc of pgExtra.
#include <functional>

#include "extras/calcpage.h"
#include "ui/forms/mainpage.h"

class QBoxLayout;
class QLineEdit;
class QWidget;

namespace vorak {

class TDataSource;
class TDeferredTimer;
class TMemDataset;

class TPageCalc : public TMainPage {
public:
    using TMainPage::TMainPage;
    ~TPageCalc() override;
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
    // SMD marking codes
    void LoadSmdCodes();
    void edSMDCodeChange();
    void grdSmdCodeDblClick();
    void btnSmdCodeElKoClick();
    // The row height of the code grid and the note's font fitted to the group's width (a step
    // of the window's layout recalculation).
    void LayOutSmdCodes();

    const TStopwatch& Stopwatch() const { return stopwatch_; }
    TDeferredTimer* Timer() const { return tmr_; }

    // The beep of the alarm (the program: QApplication::beep) and the calculator dialog;
    // tests count them.
    static std::function<void()>& Beep();
    static std::function<void(QWidget* parent)>& RunCalculator();

    TMemDataset* SmdTableSet() const { return qSmdCode_; }
    TMemDataset* SmdResults() const { return qSmdCode1_; }
    // The marking-code search page of the outside reference site.
    static QString SmdSearchAddress();

private:
    void CreateSmdGroup(QWidget* parent, QBoxLayout* into);
    void ShowStopwatch();
    void UpdateWindowButtons();
    TStopwatch stopwatch_;
    TDeferredTimer* tmr_ = nullptr;
    TMemDataset* qSmdCode_ = nullptr;
    TMemDataset* qSmdCode1_ = nullptr;
    TDataSource* dsSmdCode_ = nullptr;  // a child of the page
};

}  // namespace vorak
