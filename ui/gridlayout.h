#pragma once
// Column layout of a window's query grids in the table file, and small helpers used by
// windows: Base64 of a stream, a softened colour and the names of key codes.
//
// Entries: F.Q = "<sorted fields>;<sort type>" (only with sort saving on) and
// F.Q.N = "<width at design resolution>;<position>;<1 visible|0 hidden>".
#include <QColor>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <functional>

#include "ui/translatelist.h"

namespace vorak {

constexpr int DesignPPI = 96;

// Restores the layout (and with restoreSort the sort order) of every query of form.
// screenPpi is the logical resolution of the form's screen. Errors are reported to the
// layout log sink with the query's name and not passed on.
void LoadGridLayout(QObject* form, const QString& tableFile, bool restoreSort, int screenPpi);
void LoadGridLayout(QObject* form, const TLangList& entries, bool restoreSort, int screenPpi);
// The same for one query of form (a query whose fields exist only once it is open).
void LoadGridLayoutOf(QObject* form, QObject* query, const QString& tableFile, bool restoreSort, int screenPpi);
// Writes the entries; the file is saved only when a value changed. A table file that
// exists but cannot be written is skipped.
void SaveGridLayout(QObject* form, const QString& tableFile, bool saveSort, int screenPpi);
// Returns true when a value changed.
bool SaveGridLayout(QObject* form, TLangList& entries, bool saveSort, int screenPpi);

// Where LoadGridLayout reports a swallowed error (default: qWarning).
void SetGridLayoutLogSink(std::function<void(const QString&)> sink);

// Standard Base64 of the rest of the stream, read in blocks of 1,536 bytes.
QString StreamToBase64(QIODevice& stream);

// Each RGB component below 128 is raised by 31, others lowered by 31.
QColor SoftenColor(const QColor& color);

// Name of a virtual-key code ("VK_RETURN"), empty for unknown codes.
QString KeyCodeToName(int key);

}  // namespace vorak
