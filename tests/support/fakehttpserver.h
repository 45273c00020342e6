#pragma once
// An HTTP server on loopback for the web tests: a route table (method, path) -> status,
// headers and body; every request logged (method, target, headers, body) for exact asserts;
// "Connection: close" on every answer. Plain HTTP, TLS with the test CA's server certificate
// (or the untrusted one), or a forward proxy that answers absolute-URI requests itself after
// a 407 Basic challenge. It stops listening after a bounded lifetime.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QTcpServer>
#include <QTimer>
#include <map>
#include <memory>

namespace vorak::test {

class FakeHttpServer : public QObject {
public:
    enum class Mode { Plain, Tls, UntrustedTls, Proxy };
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Reply {
        int status = 200;
        Headers headers;
        QByteArray body;
    };
    struct Request {
        QByteArray method;
        QByteArray target;  // as sent: path + query, or the absolute URI through the proxy
        QByteArray path;    // path + query of the target
        Headers headers;
        QByteArray body;
        QByteArray header(const QByteArray& name) const;  // last of that name, case-insensitive
    };

    explicit FakeHttpServer(Mode mode = Mode::Plain, int lifetimeMs = 60000);
    ~FakeHttpServer() override;

    // path without the query; a request's query does not take part in the match
    void route(const QByteArray& method, const QByteArray& path, Reply reply);
    // 30x to location
    void redirect(const QByteArray& path, const QByteArray& location, int status = 302);

    quint16 port() const { return server_->serverPort(); }
    // "http://127.0.0.1:<port>" or "https://localhost:<port>"
    QString base() const;

    // Proxy mode: the credentials "user:password" expected after the challenge.
    QByteArray proxyCredentials;

    QList<Request> requests;

    // The client's TLS configuration that trusts the test CA.
    static QSslConfiguration clientSsl();
    // A file of tests/data (e.g. "web/ds.pdf").
    static QByteArray fixture(const QString& name);

private:
    void serve(class QTcpSocket* s);
    Reply answer(const Request& r) const;

    Mode mode_;
    std::unique_ptr<QTcpServer> server_;
    std::map<QPair<QByteArray, QByteArray>, Reply> routes_;
    QTimer lifetime_;
};

}  // namespace vorak::test
