#pragma once
// The appointments of the extras page: due dates of orders, projects and devices, single units
// and birthdays in one read-only list, chosen by a search text and four boxes, each date cell
// coloured by how near it is; a double click or Return jumps to the line's record. Registers
// edTerminSuchChange by name. The statement and the date rules are in extras/termine.h.
// Sheet: tabExtraTermin of pgExtra.
#include <memory>

#include "ui/forms/mainpage.h"

namespace vorak {

class TDataSource;
class TDBGrid;
class TZReadOnlyQuery;

class TPageTermin : public TMainPage {
public:
    using TMainPage::TMainPage;
    ~TPageTermin() override;
    void CreateComponents() override;

    void edTerminSuchChange();
    void grdTerminDblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void JumpToAddress(qint64 id);
    // The orders page on the order: the list unfiltered (or opened by showing the page); the
    // extras page again when the order is not listed.
    void JumpToOrder(qint64 id);
    // The single units of all projects with no filter, the unit current.
    void JumpToSingleUnit(qint64 id);
    void ShowSheet(const char* pageControl, const char* sheet);

    std::unique_ptr<TZReadOnlyQuery> q_;
    std::unique_ptr<TDataSource> ds_;
    TDBGrid* grid_ = nullptr;
};

}  // namespace vorak
