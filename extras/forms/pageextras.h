#pragma once
// The extras page: calculator, history, knowledge base, dates, terminal, log, database,
// information and music.
// Sheet: tabExtras of pgMain.
#include "ui/forms/mainpage.h"

namespace vorak {

class TPageExtras : public TMainPage {
public:
    using TMainPage::TMainPage;
    void CreateComponents() override;
};

}  // namespace vorak
