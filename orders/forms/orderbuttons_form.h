#pragma once
// The orders page's services from the main window: the price total of the shared handlers
// and the parts page's side grid of stock places; the order buttons of the other pages.
#include <functional>

class QWidget;

namespace vorak {

class TField;
class TPageBauteil;
class TPageBestell;

// What the orders page is joined with: the pages the main window made and the price total
// of its shared handlers (price, packs, discount, total).
struct TOrdersWiring {
    TPageBestell* orders = nullptr;
    TPageBauteil* parts = nullptr;
    std::function<void(TField*, TField*, TField*, TField*)> calcPreisSumme;
};

void WireOrdersPage(QWidget& frm, const TOrdersWiring& wiring);

}  // namespace vorak
