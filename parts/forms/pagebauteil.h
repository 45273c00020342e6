#pragma once
// The parts page: the parts list with its buttons and quick search, the variants, stock,
// suppliers, orders, projects and movements of the current part.
// Sheet: tabBauteil of pgMain.
#include "ui/forms/mainpage.h"

namespace vorak {

class TPageBauteil : public TMainPage {
public:
    using TMainPage::TMainPage;
    void CreateComponents() override;
};

}  // namespace vorak
