#include "projects/pages/forms/pageprojekt.h"

namespace vorak {

void TPageProjekt::CreateComponents() {
    CreatePageControls();
}

}  // namespace vorak
