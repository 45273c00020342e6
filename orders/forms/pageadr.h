#pragma once
// The addresses page: addresses and their contacts.
// Sheet: tabAdr of pgMain.
#include "ui/forms/mainpage.h"

namespace vorak {

class TPageAdr : public TMainPage {
public:
    using TMainPage::TMainPage;
    void CreateComponents() override;
};

}  // namespace vorak
