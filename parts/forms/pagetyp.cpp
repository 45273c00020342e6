#include "parts/forms/pagetyp.h"

namespace vorak {

void TPageTyp::CreateComponents() {
    CreatePageControls();
}

}  // namespace vorak
