#pragma once
// The stock-check window's services from the main window: order lines through the orders
// page, the order number, the jump to a part and the version status texts.
//
//   WireStockCheck(mainWindow, {[] { return ordersPage; }, jumpToPart});
#include <QtGlobal>
#include <functional>

class QWidget;

namespace vorak {

class TPageBestell;

// What the host needs of the main window beyond its components and handlers by name.
struct TStockCheckWiring {
    std::function<TPageBestell*()> orders;                    // the orders page (nullptr: none)
    std::function<void(qint64, qint64, qint64)> gotoBauteil;  // part, variant, box
};

// Installs the window's host; once, after the jumps are wired.
void WireStockCheck(QWidget* frm, const TStockCheckWiring& wiring);

}  // namespace vorak
