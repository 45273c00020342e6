#include "orders/forms/pagebestell.h"

namespace vorak {

void TPageBestell::CreateComponents() {
    CreatePageControls();
}

}  // namespace vorak
