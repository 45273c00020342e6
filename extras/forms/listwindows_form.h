#pragma once
// The list windows of the parts page's tools and of the documents' version menus: installed
// over the built main window.
#include <QtGlobal>
#include <functional>

class QWidget;

namespace vorak {

// frm: the main window, parent of the pages' document filters and version menus;
// gotoBauteil: the jump to a part, its variant and stock row.
void InstallListWindows(QWidget* frm, const std::function<void(qint64, qint64, qint64)>& gotoBauteil);

}  // namespace vorak
