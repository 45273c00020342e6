#pragma once
// The types page: the tree of part types.
// Sheet: tabTyp of pgMain.
#include "ui/forms/mainpage.h"

namespace vorak {

class TPageTyp : public TMainPage {
public:
    using TMainPage::TMainPage;
    void CreateComponents() override;
};

}  // namespace vorak
