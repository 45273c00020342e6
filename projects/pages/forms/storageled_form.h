#pragma once
// The storage LED buttons of the project and device positions (spPLED, spPGLED): the stock
// place of the current position, preselected in the box panel, the only one, or picked
// among several, is sent to the LED controller on the configured serial port.
#include <QString>
#include <functional>

class QWidget;

namespace vorak {

class TPageProjekt;

// Sends one LED line (installed by the main window: the serial port of the configuration and
// its log); without one nothing is sent.
std::function<void(const QString& line)>& LedLineSender();

// Registers spPLEDClick and spPGLEDClick and binds them to the buttons.
void WireStorageLed(QWidget* owner, TPageProjekt& page);

}  // namespace vorak
