#pragma once
// A small modal calculator: one line for an arithmetic entry ("3*12+4"), evaluated as the
// number edits evaluate it, with OK and Cancel. Returns the value, or nullopt when cancelled.
#include <QString>
#include <optional>

class QWidget;

namespace vorak {

std::optional<double> RunCalculatorDialog(QWidget* parent, const QString& caption, double value);

}  // namespace vorak
