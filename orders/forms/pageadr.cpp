#include "orders/forms/pageadr.h"

namespace vorak {

void TPageAdr::CreateComponents() {
    CreatePageControls();
}

}  // namespace vorak
