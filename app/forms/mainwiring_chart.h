#pragma once
// The price chart buttons of the parts and orders pages and the orders page's part search,
// registered by name on the main window (spBChartClick, spBestChartClick,
// spBestellOctopartClick).
namespace vorak {

class TfrmMain;

void WirePriceChart(TfrmMain* frm);

}  // namespace vorak
