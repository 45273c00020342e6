/*
 * Completes shop addresses and hands them to the external launcher, but only after a strict check
 * for a host and a web scheme.
 */
#include "techdata/shopaddress.h"

#include <QUrl>

#include "foundation/KvUtilK.h"
#include "foundation/uErrMessages.h"

namespace vorak {

QString ShopAddress(QString address, bool https, bool mu) {
    const QString lower = address.toLower();
    if (!lower.startsWith(QLatin1String("http://")) && !lower.startsWith(QLatin1String("https://")))
        address.prepend(https ? QStringLiteral("https://") : QStringLiteral("http://"));
    address.replace(QChar(0x00C4), QStringLiteral("Ae"));
    address.replace(QChar(0x00D6), QStringLiteral("Oe"));
    address.replace(QChar(0x00DC), QStringLiteral("Ue"));
    address.replace(QChar(0x00DF), QStringLiteral("ss"));
    if (mu) address.replace(QChar(0x00B5), QStringLiteral("%B5"));
    return address;
}

bool IsBrowserAddress(const QString& address) {
    // StrictMode rejects malformed input that Qt's tolerant mode would repair, so the address
    // checked is the one that gets opened.
    const QUrl parsed(address, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && !parsed.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool OpenBrowserAddress(const QString& address) {
    if (!IsBrowserAddress(address)) {
        if (LogLevel >= 1) WriteLog(QStringLiteral("W: Invalid shop URL: ") + address, 0, clLogNote);
        return false;
    }
    return ExternalLauncher::instance().openUrl(address);
}

}  // namespace vorak
