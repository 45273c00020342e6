#include "parts/forms/pagegehause.h"

namespace vorak {

void TPageGehause::CreateComponents() {
    CreatePageControls();
}

}  // namespace vorak
