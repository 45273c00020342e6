#pragma once
// The orders page: the order list of all suppliers.
// Sheet: tabBestell of pgMain.
#include "ui/forms/mainpage.h"

namespace vorak {

class TPageBestell : public TMainPage {
public:
    using TMainPage::TMainPage;
    void CreateComponents() override;
};

}  // namespace vorak
