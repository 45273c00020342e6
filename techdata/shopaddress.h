#pragma once
// Shop and datasheet addresses opened in the browser: the prefix and the replacements of
// the address templates, and the rule that only http and https addresses are opened.
//
//   const QString url = ShopAddress(template_, /*https=*/false, /*mu=*/true);
//   if (IsBrowserAddress(url)) StartBrowser(url);
#include <QString>

namespace vorak {

// "https://" (or "http://") unless the address begins with one of them (case ignored), then
// Ä Ö Ü ß as Ae Oe Ue ss and, with mu, "µ" as "%B5".
QString ShopAddress(QString address, bool https, bool mu);
// address parses strictly as a URL with a host and the scheme http or https.
bool IsBrowserAddress(const QString& address);
// Opens address through the external launcher when it is a browser address; otherwise logs
// "W: Invalid shop URL: <address>" at trace level 1 or more and opens nothing.
bool OpenBrowserAddress(const QString& address);

}  // namespace vorak
