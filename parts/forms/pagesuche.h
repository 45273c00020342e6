#pragma once
// The search page: the search over parts and variants.
// Sheet: tabSuche of pgMain.
#include "ui/forms/mainpage.h"

namespace vorak {

class TPageSuche : public TMainPage {
public:
    using TMainPage::TMainPage;
    void CreateComponents() override;
};

}  // namespace vorak
