#pragma once
// The projects page: projects, devices, single devices and the document register.
// Sheet: tabProjekt of pgMain.
#include "ui/forms/mainpage.h"

namespace vorak {

class TPageProjekt : public TMainPage {
public:
    using TMainPage::TMainPage;
    void CreateComponents() override;
};

}  // namespace vorak
