#pragma once
// The extras page: calculator, history, knowledge base, dates, terminal, log, database,
// information and music.
// Sheet: tabExtras of pgMain.
#include "ui/forms/mainpage.h"

namespace vorak {

class PageChangeHost;

class TPageExtras : public TMainPage {
public:
    using TMainPage::TMainPage;
    void CreateComponents() override;

    // The window's shared services the sub-page switch uses (set when the window is built).
    PageChangeHost* PageChange = nullptr;
    // The sub-page switch of pgExtra (pageextras_switch.cpp).
    void pgExtraChange(QObject* sender);
};

}  // namespace vorak
