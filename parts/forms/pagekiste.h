#pragma once
// The boxes page: the boxes and their compartments.
// Sheet: tabKiste of pgMain.
#include "ui/forms/mainpage.h"

namespace vorak {

class TPageKiste : public TMainPage {
public:
    using TMainPage::TMainPage;
    void CreateComponents() override;
};

}  // namespace vorak
