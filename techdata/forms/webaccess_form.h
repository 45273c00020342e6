#pragma once
// Web access of the main window: the proxy set-up every request calls by name
// ("InitHttpSend"), the busy state while a request runs, the datasheet download of "Lade PDF"
// ("mnHandbDownloadClick"), the template window of the frames ("mnTecVKonfigClick"), the
// product-details window of "Webabfrage" and the parts page's web query button.
#include <QString>
#include <QtGlobal>
#include <functional>

class QWidget;

namespace vorak {

// What the web handlers need of the main window.
struct TWebAccessHost {
    std::function<void(const QString& text)> setStatus;                 // status bar panel 1
    std::function<QString(const QString& filter)> fileNameFilter;       // patterns of both letter cases
    std::function<void(const std::function<void()>& handler)> guarded;  // runs it, logging an error
    std::function<QString(qint64 adrId, const QString& encodedNr)> urlBestnr;  // a supplier's article address
};

// frm is the window whose components carry the names.
void WireWebAccess(QWidget& frm, const TWebAccessHost& host);

}  // namespace vorak
