#pragma once
// Where things sit on the main window's pages: every page control with the tab sheet it
// sits on and its tab sheets in tab order, the dataset of each sheet with its top panel,
// the grids of the datasets, and the host panels of the picture strips and technical-data
// frames, the filter and status menus built from status buttons and the speed buttons with a
// menu of their own. The pages build their page controls and standard components from these
// tables.
#include <utility>
#include <vector>

namespace vorak {

struct TPageTable {
    const char* pageControl;
    const char* hostTab;  // nullptr for pgMain
    std::vector<const char*> tabs;
};
// Every page control of the main window with its tab sheets in tab order.
const std::vector<TPageTable>& MainPageTables();

// Where a dataset belongs: the top panel carrying its generic buttons, its tab sheet and
// the dataset ("" for the search page, whose dataset follows the search kind).
struct TDatasetPlace {
    const char* topPanel;
    const char* tab;
    const char* dataset;
};
const std::vector<TDatasetPlace>& DatasetPlaces();
// Which grid shows which dataset.
const std::vector<std::pair<const char*, const char*>>& DatasetGrids();

// Picture strips in order of creation: name, host panel, dataset ("" for the export strip,
// which uses DBExp and no popup).
struct TPictureStripHost {
    const char* name;
    const char* host;
    const char* dataset;
};
const std::vector<TPictureStripHost>& PictureStripHosts();

// Technical-data frames: name, host panel, read-only, bound field ("" when read-only).
struct TTecDataHost {
    const char* name;
    const char* host;
    bool readOnly;
    const char* field;
};
const std::vector<TTecDataHost>& TecDataHosts();

// Filter and status popups in order of creation: popup, click handler, its controls.
struct TFilterPopup {
    const char* popup;
    const char* handler;
    std::vector<const char*> controls;
};
const std::vector<TFilterPopup>& FilterPopups();


// The speed buttons of the main window that open a menu or run their click on a mouse
// release (their own mouse-up handlers); they show the popup-menu cursor.
const std::vector<const char*>& MouseUpSpeedButtons();

}  // namespace vorak
