#pragma once
// The program's blocking HTTP client: one request at a time on QNetworkAccessManager, run in
// a local event loop. HTTP/1.1 only, redirects left to the caller (status and Location are
// seen), a transfer timeout, raw header lines as given, certificates verified by Qt.
//
//   HttpClient http;
//   InitHttpSend(conn, http, "1.1");            // proxy of param row 4 (webproxy.h)
//   http.UserAgent = "...";
//   http.Headers << "accept: */*";
//   if (http.HTTPMethod("GET", url)) use(http.ResultCode, http.Document);
#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>

#include <functional>
#include <optional>

#include "database/dbtypes.h"  // MaskSecrets, RegisterSecret

class QNetworkReply;

namespace vorak {

class HttpClient : public QObject {
    Q_OBJECT
public:
    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;

    // ---- the request ----
    QByteArrayList Headers;  // raw header lines "Name: value", sent as given
    QByteArray UserAgent;    // empty: none of ours
    QByteArray MimeType;     // Content-Type of the body; empty: none
    QByteArray Document;     // the request body; after an exchange the response body
    QString Protocol = QStringLiteral("1.1");
    int TimeoutMs = 0;       // 0: the configured transfer timeout
    void SetProxy(const QNetworkProxy& proxy);
    QNetworkProxy Proxy() const { return proxy_; }
    QNetworkAccessManager& Manager() { return nam_; }
    // Empties the header lines and the document (the result stays until the next request).
    void Clear();

    // ---- the exchange ----
    // Sends method to url and waits for the answer. True when an exchange completed (any
    // status); false for a transport failure, timeout, abort, a refused certificate or when
    // another request is still running ("W: Web request still running" is logged).
    bool HTTPMethod(const QByteArray& method, const QString& url);
    void Abort();

    // ---- the result ----
    int ResultCode = 0;                                  // 0 when no exchange completed
    QList<QPair<QByteArray, QByteArray>> ResponseHeaders;  // as received
    QString ErrorText;                                   // transport error, empty on success
    // The last header of that name (case-insensitive), empty when none.
    QByteArray ResponseHeader(const QByteArray& name) const;

    // A request of any client is running.
    static bool Busy();
    // Aborts the running request (Esc in the main window).
    static void AbortRunning();

signals:
    // Bytes of the response body received so far, and the body's announced length (0: none).
    void progress(qint64 received, qint64 total);

private:
    QNetworkAccessManager nam_;
    QNetworkProxy proxy_{QNetworkProxy::NoProxy};
    QPointer<QNetworkReply> reply_;
    bool aborted_ = false;
};

// ---- process-wide settings and seams ----

// The TLS configuration of every request; tests add their CA here. nullopt: Qt's default.
void SetHttpSslConfiguration(std::optional<QSslConfiguration> config);
// [Web] TransferTimeout in seconds (default 30).
void SetHttpTransferTimeout(int seconds);
int HttpTransferTimeout();
// Called with true before a request waits and with false after it: the main window shows the
// busy cursor and takes no input but Esc, which calls HttpClient::AbortRunning.
void SetHttpBusyHook(std::function<void(bool busy)> hook);

}  // namespace vorak
