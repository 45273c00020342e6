#pragma once
// The page controls of the main window: every page control with the tab sheet it sits on
// and its tab sheets in tab order. The pages build their page controls from this table.
#include <vector>

namespace vorak {

struct TPageTable {
    const char* pageControl;
    const char* hostTab;  // nullptr for pgMain
    std::vector<const char*> tabs;
};
// Every page control of the main window with its tab sheets in tab order.
const std::vector<TPageTable>& MainPageTables();

}  // namespace vorak
