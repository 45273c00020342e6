#pragma once
// The proxy of param row 4 for every web request (InitHttpSend): ValText host, ValInt port
// (used only when greater than 0), ValMemo line 1 user, line 2 password. A missing or
// partial row means no proxy; nothing is reported.
#include <QNetworkProxy>
#include <QString>
#include <optional>

class QNetworkAccessManager;

namespace vorak {

class HttpClient;
class TZConnection;

std::optional<QNetworkProxy> ReadHttpProxy(TZConnection& conn);
// Applies the proxy (or none) and, when protocol is not empty, the protocol version.
void InitHttpSend(TZConnection& conn, HttpClient& http, const QString& protocol);
void InitHttpSend(TZConnection& conn, QNetworkAccessManager& nam);

}  // namespace vorak
