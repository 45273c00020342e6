/*
 * Builds the web link of an article from a supplier's address template and an order number.
 * GetUrlBestnr reads the template and the supplier name from the adr row, ArticleUrl applies the
 * supplier rule and fills the template, and EncodeOrderNumber escapes the number byte by byte.
 */
#include "orders/articlelink.h"

#include <memory>

#include "database/queryfactory.h"

namespace vorak {

namespace {

bool Kept(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
           c == '.' || c == '@' || c == '_';
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

}  // namespace

QString EncodeOrderNumber(const QString& value) {
    const QByteArray in = value.toUtf8();
    QByteArray out;
    static const char hex[] = "0123456789ABCDEF";
    for (int i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (Kept(c)) {
            // The bound lets a sequence at the very end count: "%2F" has size 3, so i + 2 = 2
            // still passes.
            out += c;
        } else if (c == '%' && i + 2 < in.size() && IsHex(in[i + 1]) && IsHex(in[i + 2])) {
            out += in.mid(i, 3);
            i += 2;
        } else {
            // Unsigned, because a negative char would index outside hex. "ü" is two UTF-8 bytes
            // and becomes "%C3%BC".
            const auto b = static_cast<unsigned char>(c);
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return QString::fromLatin1(out);
}

QString ArticleUrl(const QString& internet, const QString& supplierName, const QString& bestellNr) {
    static const QString placeholder = QStringLiteral("<BESTELLNR>");
    QString url = internet;
    // Only a placeholder at index 6 or later is filled; a template without one gives 0 here and
    // comes back unchanged.
    if (url.indexOf(placeholder) + 1 <= 6) return url;
    QString nr = bestellNr.trimmed();
    if (supplierName.toLower().startsWith(QLatin1String("conrad"))) {
        nr.remove(QLatin1Char(' '));
        const auto dash = nr.indexOf(QLatin1Char('-'));
        // Cuts from a dash at index 5 or later: "123456-62" becomes "123456", "1234-5" stays
        // whole.
        if (dash + 1 > 5) nr.truncate(dash);
    }
    url.replace(placeholder, EncodeOrderNumber(nr));
    // Catches the blanks of the template itself; those of the number are already encoded.
    url.replace(QLatin1Char(' '), QStringLiteral("%20"));
    return url;
}

QString GetUrlBestnr(TZConnection& conn, qint64 adrId, const QString& bestellNr) {
    if (adrId <= 0) return {};
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT Bezeichnung, Internet FROM adr WHERE ID=") + QString::number(adrId));
    q->Open();
    if (q->IsEmpty()) return {};
    return ArticleUrl(q->FieldByName(QStringLiteral("Internet"))->AsString(),
                      q->FieldByName(QStringLiteral("Bezeichnung"))->AsString(), bestellNr);
}

}  // namespace vorak
