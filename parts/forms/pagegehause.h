#pragma once
// The packages page: the package list.
// Sheet: tabCase of pgMain.
#include "ui/forms/mainpage.h"

namespace vorak {

class TPageGehause : public TMainPage {
public:
    using TMainPage::TMainPage;
    void CreateComponents() override;
};

}  // namespace vorak
