#pragma once
// Opens the web windows of the parts page: the web price window of a supplier row and the
// Nexar part search.
#include <optional>

#include "parts/webtakeover.h"

class QWidget;

namespace vorak {

// Creates the window (unless one exists) owned by owner, sets the row's data, shows it
// modally and returns its data after OK (nullopt after cancel). The window is freed.
std::optional<TWebShopResult> OpenWebShop(QWidget* owner, const TWebShopRequest& request);

class TPartsPage;
// spBLiefNexarClick: the Nexar part search for the page's variant (made once, owned by
// owner). Another variant than last time starts it afresh with the variant's texts as search
// proposals; after OK the supplier rows are read again on the same row.
void OpenNexarQuery(QWidget* owner, TPartsPage& page);

}  // namespace vorak
