#pragma once
// Running numbers and service codes of the project page: the menu popNrCode's items (the
// next RMA number of a history entry, the next order number of a project or device), the RMA
// buttons of the history lists and the error-code buttons. A number is drawn in one
// transaction before it goes into the field; an extension library may offer its own codes.
class QWidget;

namespace vorak {

void WireServiceCodes(QWidget* owner);

}  // namespace vorak
