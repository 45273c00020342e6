#pragma once
// The information page of the extras: what the program is, its licence, the link labels,
// the statistics computed from the settings rows of number 20, and the buttons of the help,
// the version query, the translation tools and the two games (each reached by its name).
// The rules without widgets are in extras/infopage.h.
// Sheet: tabExtraInfo of pgExtra.
#include <functional>

#include "ui/forms/mainpage.h"

namespace vorak {

class TfrmMemoEdit;

class TPageInfo : public TMainPage {
public:
    using TMainPage::TMainPage;
    void CreateComponents() override;

    // Fills grdInfoStat from the statistics rows.
    void CalcInfoStatistik();
    // The licence text in the memo window.
    void lbCKvClick();
    // Opens the web page of a link label.
    void LinkClick(const QString& label);

    // Shows the licence window modally (tests look at it instead).
    static std::function<int(TfrmMemoEdit&)>& RunLicenceWindow();
};

}  // namespace vorak
