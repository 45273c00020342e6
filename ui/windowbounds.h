#pragma once
// Remembered window bounds in the table file ("<name>.Left/Top/Width/Height" lines) and
// fitting them into a screen's work area.
#include <QRect>
#include <QString>
#include <optional>

namespace vorak {

struct WindowBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowBounds&) const = default;
};

// Left/top at least the area's, width/height at most the area's, and the right and bottom
// edges inside the area (so a window on a second screen stays there).
WindowBounds FitBoundsToArea(WindowBounds b, const QRect& area);

// value × windowPpi ÷ screenPpi (integer multiply-divide); unchanged when both are equal.
int ConvertByPpi(int value, int windowPpi, int screenPpi);

// Reads the four keys of prefix from the table file; a missing or unparsable value keeps
// the designed one. A missing file gives the designed bounds.
WindowBounds ReadStoredBounds(const QString& tableFile, const QString& prefix, const WindowBounds& designed);

// Writes the keys whose value differs; the file is saved (atomically) only when at least one
// key changed. Returns true when the file was written.
bool StoreBounds(const QString& tableFile, const QString& prefix, const WindowBounds& b);

// One "key=value" line of the table file; nullopt when the file or the key is missing.
std::optional<QString> ReadTableFileValue(const QString& tableFile, const QString& key);
// Writes the line when its value differs (the file saved atomically); true when written.
bool StoreTableFileValue(const QString& tableFile, const QString& key, const QString& value);

}  // namespace vorak
