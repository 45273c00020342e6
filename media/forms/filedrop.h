#pragma once
// Files dropped on the main window: on a link field (a data-aware edit of a "Handbuch…" or
// "DirZiel" field) the first existing entry becomes the field's short link; on a picture strip
// (its inner panel or one of its pictures) the first readable picture file is inserted.
#include <QStringList>

class QObject;
class QWidget;

namespace vorak {

// target: the control under the pointer.
void FormDropFiles(QObject* target, const QStringList& fileNames);
// The window accepts dropped files and hands them to FormDropFiles with the control under the
// pointer (once per window).
void InstallFileDrop(QWidget* form);

}  // namespace vorak
