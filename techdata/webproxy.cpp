/*
 * Reads the HTTP proxy from the param table and applies it to an HttpClient or a
 * QNetworkAccessManager. Both InitHttpSend overloads query the row on each call, so a changed
 * setting reaches a client only when it is initialised again.
 */
#include "techdata/webproxy.h"

#include <QNetworkAccessManager>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "techdata/httpclient.h"

namespace vorak {

std::optional<QNetworkProxy> ReadHttpProxy(TZConnection& conn) {
    if (!conn.Connected()) return std::nullopt;
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT ID, ValText, ValInt, ValMemo FROM param WHERE ParNr=4"));
    q->Open();
    if (q->IsEmpty()) return std::nullopt;
    const QString host = q->FieldByName(QStringLiteral("ValText"))->AsString();
    const int port = q->FieldByName(QStringLiteral("ValInt"))->AsInteger();
    // The range is checked before the cast to quint16, where 65616 would wrap to port 80.
    if (host.isEmpty() || port <= 0 || port > 65535) return std::nullopt;
    QNetworkProxy proxy(QNetworkProxy::HttpProxy, host, quint16(port));
    const QStringList lines = q->FieldByName(QStringLiteral("ValMemo"))->AsString().split(QLatin1Char('\n'));
    auto line = [&lines](int i) { return i < lines.size() ? QString(lines[i]).remove(QLatin1Char('\r')) : QString(); };
    if (!line(0).isEmpty()) proxy.setUser(line(0));
    if (!line(1).isEmpty()) {
        // Registered before the password enters the proxy, and so before a request can use it.
        RegisterSecret(line(1));
        proxy.setPassword(line(1));
    }
    return proxy;
}

void InitHttpSend(TZConnection& conn, HttpClient& http, const QString& protocol) {
    const std::optional<QNetworkProxy> p = ReadHttpProxy(conn);
    // Set without a usable row too, so a reused client drops its earlier proxy.
    http.SetProxy(p ? *p : QNetworkProxy(QNetworkProxy::NoProxy));
    if (!protocol.isEmpty()) http.Protocol = protocol;
}

void InitHttpSend(TZConnection& conn, QNetworkAccessManager& nam) {
    const std::optional<QNetworkProxy> p = ReadHttpProxy(conn);
    nam.setProxy(p ? *p : QNetworkProxy(QNetworkProxy::NoProxy));
}

}  // namespace vorak
