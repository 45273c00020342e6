#pragma once
// Datasheet download: fetches a PDF from a record's link, follows redirects and, on an HTML
// landing page, its first link to a PDF; saves it into "<datasheet directory>/_DL" after the
// save dialog (Dialogs seam). The handler of "Lade PDF" stores the path and opens the file.
#include <QString>
#include <QUrl>
#include <functional>

namespace vorak {

class HttpClient;

// Status bar text of the received size: "0 Byte", "<n> Byte", "<n.n> KB", "<n.n> MB".
QString DownloadSizeText(qint64 size);
// The clipboard rule: an http or https URI whose document name ends in ".pdf" exactly.
bool IsClipboardPdfLink(const QString& text);
// scheme + "://" + host (+ ":" + port when given) + path; user information, query and
// fragment are dropped.
QString DownloadRequestAddress(const QUrl& link);
// The file name of a link for the "_DL" folder: the percent-decoded last path component,
// without characters a file name may not hold and without leading dots; "download.pdf"
// when nothing is left.
QString DownloadFileName(const QUrl& link);
// The first marked PDF link of an HTML landing page (already HTML-decoded). Empty with
// *notPdf false: the page holds no usable link; *notPdf true: its link is not a PDF.
QString LandingPagePdfLink(const QString& page, bool* notPdf);

struct DatasheetResult {
    bool started = false;     // the link was http or https
    bool received = false;    // a request completed
    bool isPdf = false;       // the document's first line begins with "%pdf-"
    bool saved = false;       // the user confirmed and the file was written
    QString requestAddress;   // what the log lines show
    QString targetFile;
};

struct DatasheetHooks {
    std::function<void(const QString&)> Status;  // panel 1 of the status bar
    QString saveFilter = QStringLiteral("PDF|*.pdf");
};

// Steps from the scheme test to the written file; logs the failures. handbuchDir is the
// datasheet directory ([Bauteil] DefHandbuchDir).
DatasheetResult DownloadDatasheet(const QString& link, const QString& handbuchDir, const DatasheetHooks& hooks);

inline constexpr int kMaxDownloadRedirects = 10;
extern const char* const kDownloadUserAgent;

}  // namespace vorak
