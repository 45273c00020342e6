#include "parts/forms/pagekiste.h"

namespace vorak {

void TPageKiste::CreateComponents() {
    CreatePageControls();
}

}  // namespace vorak
