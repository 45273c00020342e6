#pragma once
// The price chart buttons of the parts and orders pages and the orders page's part search,
// registered by name on the main window (spBChartClick, spBestChartClick,
// spBestellOctopartClick). The datasets and the log come through TMainHost.
#include <QtGlobal>
#include <functional>

class QWidget;

namespace vorak {

// What the chart needs of the main window beyond its components.
struct TPriceChartHost {
    std::function<void(qint64, qint64, qint64)> gotoBauteil;  // part, variant, box
};

void WirePriceChart(QWidget* frm, const TPriceChartHost& host);

}  // namespace vorak
