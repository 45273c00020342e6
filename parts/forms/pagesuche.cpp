#include "parts/forms/pagesuche.h"

namespace vorak {

void TPageSuche::CreateComponents() {
    CreatePageControls();
}

}  // namespace vorak
