/*
 * Fetches a PDF from a web link and stores it where the user chooses. DownloadDatasheet prepares
 * the folder and runs Download::Run, which calls itself for a redirect or a landing-page link and
 * leaves the last document in the shared HttpClient. If that gives no PDF, SecondAttempt sends the
 * stored link through a fresh client and puts its document into the same place. The save dialog
 * appears only once a document has been recognised by its first line, and WriteTarget then writes
 * it.
 */
#include "techdata/datasheet.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "database/connection.h"
#include "foundation/KvUtilK.h"
#include "foundation/dialogs.h"
#include "foundation/htmlcodec.h"
#include "foundation/numberformat.h"
#include "foundation/uErrMessages.h"
#include "techdata/httpclient.h"
#include "techdata/webproxy.h"

namespace vorak {

const char* const kDownloadUserAgent =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64; v: 124.0) Gecko/20100101 Firefox/124.0";

namespace {

// Cuts at the first line feed and drops a carriage return before it, so a document starting with
// "%PDF-1.7" and a line end gives "%pdf-1.7"; without a line feed the whole document is the line.
QString FirstLineLower(const QByteArray& doc) {
    const qsizetype nl = doc.indexOf('\n');
    QByteArray line = nl < 0 ? doc : doc.left(nl);
    if (line.endsWith('\r')) line.chop(1);
    return QString::fromLatin1(line).toLower();
}

bool IsPdfDocument(const QByteArray& doc) { return FirstLineLower(doc).startsWith(QLatin1String("%pdf-")); }

QString Extension(const QString& name) {
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? name.mid(dot) : QString();
}

QString HostPart(const QUrl& u) {
    QString s = u.scheme() + QStringLiteral("://") + u.host(QUrl::FullyEncoded);
    if (u.port() != -1) s += QLatin1Char(':') + QString::number(u.port());
    return s;
}

void Log(const QString& text, TColor color) { WriteLog(MaskSecrets(text), 0, color); }

// One download: the client, the link and the flags DownloadPdf works on.
struct Download {
    HttpClient& http;
    QUrl link;
    QString requestAddress;
    bool isPdf = false;

    // Gets one address and follows where it leads. first is true only for the outermost call and
    // depth counts the hops made so far. False means that a request failed, a hop was refused or a
    // page's link is no PDF, which sends DownloadDatasheet on to SecondAttempt.
    bool Run(const QString& url, bool first, int depth) {
        const QByteArrayList kept = http.Headers;
        http.Clear();
        http.Headers = kept;
        if (!http.HTTPMethod("GET", url)) return false;
        QString redirect;
        if (QList<int>{301, 302, 303, 307, 308}.contains(http.ResultCode)) {
            for (const auto& h : http.ResponseHeaders)
                if (h.first.compare("Location", Qt::CaseInsensitive) == 0) redirect = QString::fromUtf8(h.second).trimmed();
        }
        // An empty or one-character Location counts as no redirect, and the body itself is
        // examined: a PDF ends the search, an HTML page is searched for a link.
        if (redirect.size() <= 1) {
            if (IsPdfDocument(http.Document)) {
                isPdf = true;
            } else {
                const QString first = FirstLineLower(http.Document);
                if (first.startsWith(QLatin1String("<!doctype html")) || first.startsWith(QLatin1String("<head>")) ||
                    first.startsWith(QLatin1String("<body>"))) {
                    bool notPdf = false;
                    const QString found = LandingPagePdfLink(QString::fromUtf8(http.Document), &notPdf);
                    if (notPdf) return false;
                    if (!found.isEmpty()) {
                        redirect = found;
                        // Only a link found in a page replaces the address shown in the log; a
                        // Location redirect leaves it.
                        requestAddress = found;
                    }
                }
            }
        }
        bool result = true;
        if (redirect.size() > 1) {
            const QString lower = redirect.toLower();
            if (lower.startsWith(QLatin1String("self"))) {
                redirect.clear();
            } else if (!lower.startsWith(QLatin1String("https://")) && !lower.startsWith(QLatin1String("http://"))) {
                redirect = HostPart(link) + (redirect.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + redirect;
            }
        }
        if (redirect.size() > 8) {
            // Compared with the address of this hop, so a chain that has reached https cannot fall
            // back to http later.
            if (QUrl(url).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
                redirect.toLower().startsWith(QLatin1String("http://"))) {
                Log(QStringLiteral("E: Download PDF, https to http refused: ") + redirect, clLogError);
                return false;
            }
            // Landing-page links count as hops too. The first request has depth 0 and the one at
            // depth 10 may not lead further, so at most 11 requests are sent.
            if (depth >= kMaxDownloadRedirects) {
                Log(QStringLiteral("E: Download PDF, too many redirects: ") + redirect, clLogError);
                return false;
            }
            Log(QStringLiteral("Download PDF, change URL to: ") + redirect, clLogNote);
            http.Headers = kept;
            result = Run(redirect, false, depth + 1);
        }
        // Catches a chain that ended without the test above, for example on a "self" target; the
        // outermost call checks the document that is left.
        if (first && result && !isPdf) isPdf = IsPdfDocument(http.Document);
        return result;
    }
};

// The second attempt: the link as stored, no proxy, no redirects; an error leaves the flags.
void SecondAttempt(HttpClient& first, const QString& link, bool& received, bool& isPdf) {
    HttpClient http;
    http.Headers << "Accept: */*" << "Host: " + QUrl(link).authority(QUrl::FullyEncoded).section('@', -1).toUtf8()
                 << QByteArray("User-Agent: ") + kDownloadUserAgent;
    http.UserAgent = kDownloadUserAgent;
    // Emptied before the request: after a failure no old document is left, and the flags, of which
    // at least one is false, keep the empty one from being saved.
    first.Document.clear();
    if (!http.HTTPMethod("GET", link) || http.ResultCode != 200) return;
    first.Document = http.Document;
    isPdf = IsPdfDocument(first.Document);
    received = true;
}

bool WriteTarget(const QString& file, const QByteArray& data) {
    const QFileInfo fi(file);
    if (fi.isSymLink() && !QFile::remove(file)) return false;  // the link itself, never its target
    QSaveFile out(file);
    // Without the fallback, open fails when no temporary file can be made beside the target,
    // instead of overwriting the old file in place.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly)) return false;
    // The result is not needed here: commit returns false after a failed write and leaves the old
    // file as it was.
    out.write(data);
    if (!out.commit()) return false;
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                    QFile::ReadOther | QFile::WriteOther);
    return true;
}

}  // namespace

QString DownloadSizeText(qint64 size) {
    if (size <= 0) return QStringLiteral("0 Byte");
    if (size < 1024) return QString::number(size) + QStringLiteral(" Byte");
    if (size < 1048576) return FormatFloat(QStringLiteral("0.0"), double(size) / 1024.0) + QStringLiteral(" KB");
    return FormatFloat(QStringLiteral("0.0"), double(size) / 1048576.0) + QStringLiteral(" MB");
}

bool IsClipboardPdfLink(const QString& text) {
    const QUrl u(text.trimmed(), QUrl::StrictMode);
    if (!u.isValid()) return false;
    const QString scheme = u.scheme();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) return false;
    return u.fileName().endsWith(QLatin1String(".pdf"));
}

QString DownloadRequestAddress(const QUrl& link) { return HostPart(link) + link.path(QUrl::FullyEncoded); }

QString DownloadFileName(const QUrl& link) {
    const QString encoded = link.path(QUrl::FullyEncoded);
    QString name = QUrl::fromPercentEncoding(encoded.section(QLatin1Char('/'), -1).toUtf8());
    // Decoding can bring out new separators, so the name is cut again: "a%2Fb.pdf" decodes to
    // "a/b.pdf" and leaves "b.pdf".
    name = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    name = MakeFileName(name, false);
    while (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("download.pdf") : name;
}

QString LandingPagePdfLink(const QString& page, bool* notPdf) {
    *notPdf = false;
    // positions counted from 1, 0 = not found
    const qsizetype title = page.indexOf(QLatin1String("<title>")) + 1;
    const qsizetype marker = page.indexOf(QLatin1String("href=\"http")) + 1;
    // A page counts only when "<title>" starts at position 11 or later and the link mark at 21 or
    // later; an absent one gives 0 and fails too.
    if (title <= 10 || marker <= 20) return {};
    // Skips the six characters up to and including the opening quote, so the text starts at
    // "http"; the closing quote must come within these 1000 characters.
    QString text = page.mid(marker - 1 + 6, 1000);
    const qsizetype quote = text.indexOf(QLatin1Char('"')) + 1;
    if (quote <= 10) return {};
    text = text.left(quote - 1);
    // Tested on the raw text up to the quote, so "x.pdf?dl=1" has the extension ".pdf?dl=1" and is
    // reported as no PDF.
    if (Extension(text).toLower() != QLatin1String(".pdf")) {
        *notPdf = true;
        return {};
    }
    return HTMLDecode(text);
}

DatasheetResult DownloadDatasheet(const QString& link, const QString& handbuchDir, const DatasheetHooks& hooks) {
    DatasheetResult r;
    TraceRename(QStringLiteral("mnHandbDownloadClick.1"));
    const QUrl url(link);
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) return r;
    r.started = true;
    TraceRename(QStringLiteral("mnHandbDownloadClick.2"));
    const QString dlDir = QDir(handbuchDir).absoluteFilePath(QStringLiteral("_DL"));
    QDir().mkpath(handbuchDir);
    QDir().mkpath(dlDir);
    r.targetFile = dlDir + QLatin1Char('/') + DownloadFileName(url);

    HttpClient http;
    QObject::connect(&http, &HttpClient::progress, [&hooks](qint64 n) {
        if (hooks.Status) hooks.Status(DownloadSizeText(n));
    });
    TraceRename(QStringLiteral("mnHandbDownloadClick.3"));
    InitHttpSend(DB(), http, QStringLiteral("1.1"));
    http.UserAgent = kDownloadUserAgent;
    http.Headers << "accept: */*";
    // The first try drops the query of the link; SecondAttempt sends the link with it, which
    // serves hosts that need the query.
    Download d{http, url, DownloadRequestAddress(url)};
    r.received = d.Run(d.requestAddress, true, 0);
    r.isPdf = d.isPdf;
    r.requestAddress = d.requestAddress;
    TraceRename(QStringLiteral("mnHandbDownloadClick.4"));
    if (!r.received || !r.isPdf) SecondAttempt(http, link, r.received, r.isPdf);
    TraceRename(QStringLiteral("mnHandbDownloadClick.5"));
    if (r.received) {
        if (r.isPdf) {
            const std::optional<QString> chosen = Dialogs::instance().chooseSaveFile(
                QStringLiteral("Speichere PDF Datei als"), r.targetFile, hooks.saveFilter, QStringLiteral(".pdf"));
            if (chosen) {
                r.targetFile = *chosen;
                r.saved = WriteTarget(r.targetFile, http.Document);
                if (!r.saved) Log(QStringLiteral("Download PDF, failed: ") + r.targetFile, clLogError);
            }
        } else {
            Log(QStringLiteral("Download PDF, failed: ") + r.requestAddress, clLogError);
        }
    } else {
        // The code shown is that of the first client, since SecondAttempt uses its own.
        Log(QStringLiteral("Download PDF, fail (%1):").arg(http.ResultCode) + r.requestAddress, clLogError);
    }
    TraceRename(QStringLiteral("mnHandbDownloadClick.6"));
    return r;
}

}  // namespace vorak
