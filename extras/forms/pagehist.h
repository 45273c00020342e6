#pragma once
// The global work log of the extras page: every project's service history entries (not
// those of single devices) in one list. The list, its detail panels, status and kind buttons,
// filters and effort edit are the service history's own (projects/data/forms/history_form.*,
// the global list of the family); this page builds them on its sheet once it exists and adds
// the project and single-unit links with their position and cost-estimate lists.
// Sheet: tabExtraHistorie of pgExtra.
#include "ui/forms/mainpage.h"

class QComboBox;

namespace vorak {

class THistoryList;

class TPageHist : public TMainPage {
public:
    using TMainPage::TMainPage;
    void CreateComponents() override;

    // cboProjektChange / cboProjektEinzelChange: the entry's owner; the other owner, the
    // position and the cost estimate are cleared.
    void cboProjektChange(QObject* sender, bool einzel);
    // The links of dsHistDataChange: owners shown, the project's positions and cost estimates
    // refilled when the project changed, the enable rules.
    void LinksDataChange();
    // The quick search: with spFilterHist down the list is reopened (DoOpenHist), else the
    // first entry whose name begins with the text is located.
    void edSchnellsucheHistChange();
    // Return: spFilterHist released when it was down and the text has no "*", else pressed;
    // then the list is reopened. A typed "*" presses the button.
    void edSchnellsucheHistKeyDown(int key, Qt::KeyboardModifiers shift);
    void edSchnellsucheHistKeyPress(const QString& typed);
    // panHistDet2 shown with the toggled panel panHistDet3 and a project; panHist grows to
    // hold the panels shown (never shrinks here).
    void DetailPanels();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    THistoryList* list_ = nullptr;
    qint64 filledFor_ = 0;  // the project whose positions and cost estimates are listed
};

}  // namespace vorak
