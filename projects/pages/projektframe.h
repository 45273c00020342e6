#pragma once
// The frame of the projects page without widgets: the tab captions, the detail toggles with
// their panels, the date buttons with their fields, and what a change of the device's
// sub-page opens.
#include <QList>
#include <QString>
#include <vector>

namespace vorak {

// The captions of the tabs, by page control, in tab order.
struct TabCaption {
    const char* sheet;
    const char* caption;
};
const std::vector<TabCaption>& ProjektTabCaptions();

// The detail toggles of the page: button, outer panel, top bar, first and second panel.
struct DetailToggleRow {
    const char* button;
    const char* outer;
    const char* top;
    const char* first;
    const char* second;
};
const std::vector<DetailToggleRow>& ProjektDetailToggles();

// The date buttons: button, dataset and the date column it edits.
struct DateButtonRow {
    const char* button;
    const char* dataset;
    const char* field;
};
const std::vector<DateButtonRow>& ProjektDateButtons();

// pgGeraetChange: the routines a change to sub-page sheet runs, in order (the data-change
// handler and pgChange first, FormNeuberechnung last are the caller's).
struct DeviceListState {
    bool open = false, empty = true;
    qint64 owner = 0;  // Projekt_ID of the current row
};
struct DevicePageInput {
    QString sheet;
    qint64 baseId = 0;  // GetPGeraetID
    DeviceListState history, estimates, positions;
};
struct DevicePageCalls {
    QStringList routines;     // DoOpenHist2, DoOpenPGBestell, DoOpenPGKosten, qPGPosDoOpen
    bool closeEstimates = false;  // before DoOpenPGKosten
};
DevicePageCalls DecideDevicePageChange(const DevicePageInput& in);

}  // namespace vorak
