/*
 * Answers HTTP requests on loopback from a route table and logs them for the tests. The
 * constructor picks a plain or TLS server and starts listening; serve() then collects the bytes of
 * a connection until a request is complete, logs it, has answer() choose the reply and closes the
 * connection. Routes and proxy credentials are read when a request arrives, so they must be set
 * before the client sends it. The work runs in signal handlers and needs a running event loop.
 */
#include "fakehttpserver.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QUrl>

namespace vorak::test {

namespace {

// Relies on VORAK_SOURCE_DIR, which the test environment sets if it has a default; without the
// variable the path starts at /tests/data/.
QString dataFile(const QString& name) {
    return qEnvironmentVariable("VORAK_SOURCE_DIR") + QStringLiteral("/tests/data/") + name;
}

const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 303: return "See Other";
        case 307: return "Temporary Redirect";
        case 308: return "Permanent Redirect";
        case 404: return "Not Found";
        case 407: return "Proxy Authentication Required";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

}  // namespace

// The loop does not stop at a match, so a later header of the same name wins. Without a match the
// result is empty.
QByteArray FakeHttpServer::Request::header(const QByteArray& name) const {
    QByteArray v;
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) v = h.second;
    return v;
}

// A file that cannot be opened gives an empty array, just like an empty file.
QByteArray FakeHttpServer::fixture(const QString& name) {
    QFile f(dataFile(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QSslConfiguration FakeHttpServer::clientSsl() {
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    // Replaces the list of authorities instead of adding to it, so the client accepts only
    // certificates that lead back to the test CA.
    c.setCaCertificates({QSslCertificate(fixture(QStringLiteral("tls/ca.pem")))});
    return c;
}

FakeHttpServer::FakeHttpServer(Mode mode, int lifetimeMs) : mode_(mode) {
    if (mode == Mode::Tls || mode == Mode::UntrustedTls) {
        // Certificate and key share this base name and differ only in the ending.
        const QString cert = mode == Mode::Tls ? QStringLiteral("tls/server") : QStringLiteral("tls/untrusted");
        auto* ssl = new QSslServer;
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.setLocalCertificate(QSslCertificate(fixture(cert + QStringLiteral(".pem"))));
        c.setPrivateKey(QSslKey(fixture(cert + QStringLiteral(".key")), QSsl::Rsa));
        // The server asks the client for no certificate; the client's check of the server is not
        // affected.
        c.setPeerVerifyMode(QSslSocket::VerifyNone);
        ssl->setSslConfiguration(c);
        server_.reset(ssl);
    } else {
        server_ = std::make_unique<QTcpServer>();
    }
    // One signal may stand for several waiting connections, so the queue is emptied.
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* s = server_->nextPendingConnection()) serve(s);
    });
    // Without a port number the system assigns a free one, which port() and base() report.
    server_->listen(QHostAddress::LocalHost);
    lifetime_.setSingleShot(true);
    // Closing ends only the listening; connections already accepted go on.
    connect(&lifetime_, &QTimer::timeout, this, [this] { server_->close(); });
    lifetime_.start(lifetimeMs);
}

FakeHttpServer::~FakeHttpServer() { server_->close(); }

QString FakeHttpServer::base() const {
    return mode_ == Mode::Tls || mode_ == Mode::UntrustedTls ? QStringLiteral("https://localhost:%1").arg(port())
                                                               : QStringLiteral("http://127.0.0.1:%1").arg(port());
}

// A second call for the same method and path replaces the earlier reply.
void FakeHttpServer::route(const QByteArray& method, const QByteArray& path, Reply reply) {
    routes_[{method, path}] = std::move(reply);
}

void FakeHttpServer::redirect(const QByteArray& path, const QByteArray& location, int status) {
    route("GET", path, Reply{status, {{"Location", location}}, {}});
}

FakeHttpServer::Reply FakeHttpServer::answer(const Request& r) const {
    if (mode_ == Mode::Proxy) {
        // The credentials are checked before the routes, so without them even an unknown path gets
        // 407 and not 404.
        const QByteArray auth = r.header("Proxy-Authorization");
        if (auth != "Basic " + proxyCredentials.toBase64())
            return Reply{407, {{"Proxy-Authenticate", "Basic realm=\"fake\""}}, {}};
    }
    QByteArray path = r.path;
    const qsizetype q = path.indexOf('?');
    // Routes are stored without a query: /a?x=1 is looked up as /a.
    if (q >= 0) path.truncate(q);
    const auto it = routes_.find({r.method, path});
    if (it == routes_.end()) return Reply{404, {}, "not found"};
    return it->second;
}

void FakeHttpServer::serve(QTcpSocket* s) {
    // The socket belonged to the listening server and now lives as long as this object at most.
    s->setParent(this);
    // A request may arrive in several pieces. The handler shares ownership of the buffer, which
    // therefore lasts from one readyRead to the next.
    auto buffer = std::make_shared<QByteArray>();
    connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
        *buffer += s->readAll();
        while (true) {
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) return;
            Request r;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            // value() gives an empty entry where an index is missing, so a malformed first line
            // leads to an empty method or target instead of an access out of range.
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            r.method = first.value(0);
            r.target = first.value(1);
            r.path = r.target;
            if (r.target.startsWith("http://") || r.target.startsWith("https://")) {
                const QUrl u(QString::fromLatin1(r.target));
                r.path = u.path(QUrl::FullyEncoded).toLatin1();
                if (u.hasQuery()) r.path += "?" + u.query(QUrl::FullyEncoded).toLatin1();
            }
            qsizetype length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon <= 0) continue;
                r.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
                if (line.left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) == 0)
                    length = line.mid(colon + 1).trimmed().toLongLong();
            }
            // Nothing has been taken from the buffer yet, so the next readyRead parses the request
            // again from its start, until the body is complete. Without a Content-Length the body
            // counts as empty.
            if (buffer->size() < end + 4 + length) return;
            r.body = buffer->mid(end + 4, length);
            buffer->remove(0, end + 4 + length);
            // Logged before the answer is chosen, so requests that end in 404 or 407 appear too.
            requests.append(r);
            const Reply a = answer(r);
            QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + " " + reason(a.status) + "\r\n";
            for (const auto& h : a.headers) out += h.first + ": " + h.second + "\r\n";
            out += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body;
            s->write(out);
            // The socket still sends what was written before it closes.
            s->disconnectFromHost();
            return;
        }
    });
}

}  // namespace vorak::test
