/*
 * Runs one HTTP request at a time and lets the caller wait for it in a local event loop.
 * HTTPMethod builds the request from the public fields, marks its client as the running one,
 * gathers the answer in Document and then fills the result fields. The running client, the default
 * timeout, the TLS configuration and the busy hook are shared by all clients of the process. Since
 * the loop goes on delivering events, other code can run during the wait, which is how
 * AbortRunning reaches the request.
 */
#include "techdata/httpclient.h"

#include <QEventLoop>
#include <QMutex>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

std::optional<QSslConfiguration>& SslConfig() {
    static std::optional<QSslConfiguration> c;
    return c;
}
int g_timeoutSeconds = 30;
std::function<void(bool)>& BusyHook() {
    static std::function<void(bool)> h;
    return h;
}
HttpClient* g_running = nullptr;


}  // namespace

HttpClient::HttpClient(QObject* parent) : QObject(parent) {
    nam_.setProxy(proxy_);
    nam_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpClient::~HttpClient() {
    if (reply_) reply_->abort();
    if (g_running == this) g_running = nullptr;
}

void HttpClient::SetProxy(const QNetworkProxy& proxy) {
    proxy_ = proxy;
    nam_.setProxy(proxy_);
    if (!proxy.password().isEmpty()) RegisterSecret(proxy.password());
}

void HttpClient::Clear() {
    Headers.clear();
    Document.clear();
}

QByteArray HttpClient::ResponseHeader(const QByteArray& name) const {
    QByteArray v;
    for (const auto& h : ResponseHeaders)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) v = h.second;
    return v;
}

bool HttpClient::Busy() { return g_running != nullptr; }

void HttpClient::AbortRunning() {
    if (g_running) g_running->Abort();
}

// The flag is set before the reply is aborted, because HTTPMethod reads it once the loop has
// ended. Each new request resets it, so an abort between requests has no effect on the next one.
void HttpClient::Abort() {
    aborted_ = true;
    if (reply_) reply_->abort();
}

bool HttpClient::HTTPMethod(const QByteArray& method, const QString& url) {
    ResultCode = 0;
    ResponseHeaders.clear();
    ErrorText.clear();
    // Event handlers run inside the wait below and may ask for another request, even on this same
    // client. Such a call is turned away here, before Document is touched.
    if (g_running) {
        WriteLog(QStringLiteral("W: Web request still running"), 0, clLogNote);
        ErrorText = QStringLiteral("Web request still running");
        return false;
    }
    QNetworkRequest req{QUrl(url)};
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // A client's own TimeoutMs wins; with 0 the shared seconds count, so the default 30 becomes
    // 30000 ms.
    req.setTransferTimeout((TimeoutMs > 0 ? TimeoutMs : g_timeoutSeconds * 1000));
    if (SslConfig()) req.setSslConfiguration(*SslConfig());
    for (const QByteArray& line : Headers) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        req.setRawHeader(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    if (!UserAgent.isEmpty()) req.setRawHeader("User-Agent", UserAgent);
    if (!MimeType.isEmpty()) req.setRawHeader("Content-Type", MimeType);

    // Document serves as request and response body, so the request part is taken out before the
    // answer is appended to it.
    const QByteArray body = Document;
    Document.clear();
    aborted_ = false;
    const bool withBody = !body.isEmpty() || method == "POST" || method == "PUT";
    QNetworkReply* reply = withBody ? nam_.sendCustomRequest(req, method, body) : nam_.sendCustomRequest(req, method);
    reply_ = reply;
    g_running = this;
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        Document += reply->readAll();
        bool known = false;
        const qint64 total = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        emit progress(Document.size(), known ? total : 0);
    });
    if (BusyHook()) BusyHook()(true);
    // A reply that has already finished would not emit finished again, and the loop would then
    // wait forever.
    if (!reply->isFinished()) loop.exec();
    if (BusyHook()) BusyHook()(false);
    if (g_running == this) g_running = nullptr;

    Document += reply->readAll();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A status of 404 still counts as completed; without a status, or after an abort, partial data
    // is dropped and ErrorText is set.
    const bool completed = status.isValid() && !aborted_;
    if (completed) {
        ResultCode = status.toInt();
        ResponseHeaders = reply->rawHeaderPairs();
    } else {
        Document.clear();
        ErrorText = aborted_ ? QStringLiteral("aborted") : MaskSecrets(reply->errorString());
    }
    reply_ = nullptr;
    reply->deleteLater();
    return completed;
}

// ---- settings ----

void SetHttpSslConfiguration(std::optional<QSslConfiguration> config) { SslConfig() = std::move(config); }
void SetHttpTransferTimeout(int seconds) { g_timeoutSeconds = seconds > 0 ? seconds : 30; }
int HttpTransferTimeout() { return g_timeoutSeconds; }
void SetHttpBusyHook(std::function<void(bool)> hook) { BusyHook() = std::move(hook); }

}  // namespace vorak
