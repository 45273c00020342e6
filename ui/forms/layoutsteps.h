#pragma once
// The pages' own steps of the main window's layout recalculation (FormNeuberechnung): a page
// adds its step when it creates its components; the window runs the steps in the order they
// were added, after its masters and bars. A step ends with the page it belongs to.
//
//   AddLayoutStep(Owner(), this, [this] { LayOutSums(); });
//   RunLayoutSteps(frm);
#include <functional>

class QObject;

namespace vorak {

void AddLayoutStep(QObject* owner, QObject* page, std::function<void()> step);
void RunLayoutSteps(QObject* owner);

}  // namespace vorak
