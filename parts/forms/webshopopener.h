#pragma once
// Opens the web price window for a supplier row of the parts page.
#include <optional>

#include "parts/webtakeover.h"

class QWidget;

namespace vorak {

// Creates the window (unless one exists) owned by owner, sets the row's data, shows it
// modally and returns its data after OK (nullopt after cancel). The window is freed.
std::optional<TWebShopResult> OpenWebShop(QWidget* owner, const TWebShopRequest& request);

}  // namespace vorak
