/*
 * Builds the request bodies for the Nexar service and reads its JSON replies into parts, sellers
 * and price tiers. The query template is filled by NexarQueryText and wrapped by NexarSearchBody;
 * the reply goes through ReadNexarResult, whose parts are then passed to NexarSellers and
 * NexarTiers. The results refer back into the reply by pointers and array positions, so the reply
 * must stay alive and unchanged while they are in use. Missing or wrongly typed members lead to an
 * error text, a skipped entry or a default value.
 */
#include "techdata/nexar.h"

#include <QUrlQuery>
#include <algorithm>
#include <cmath>

#include "foundation/numberformat.h"

namespace vorak {

namespace {

// Gives nullptr both for a missing member and for an o that is no object, so lookups can be
// chained without a type check. The pointer belongs to o and is valid only as long as o is.
const OrderedJson* Child(const OrderedJson& o, const char* name) {
    if (!o.is_object()) return nullptr;
    auto it = o.find(name);
    return it == o.end() ? nullptr : &*it;
}

QString Error(const char* member) {
    return QStringLiteral("E: Nexar wrong data received \"%1\"").arg(QLatin1String(member));
}

QString Text(const OrderedJson* v) { return v ? JsonText(*v) : QString(); }

QString SellerName(const OrderedJson& seller) {
    const OrderedJson* company = Child(seller, "company");
    return company ? Text(Child(*company, "name")).trimmed() : QString();
}

bool HasTiers(const OrderedJson& offer) {
    const OrderedJson* prices = Child(offer, "prices");
    return prices && prices->is_array() && !prices->empty();
}

}  // namespace

QString GraphQLStringContent(const QString& text) {
    QString out;
    for (QChar c : text) {
        switch (c.unicode()) {
            case '\\': out += QStringLiteral("\\\\"); break;
            case '"': out += QStringLiteral("\\\""); break;
            case '\n': out += QStringLiteral("\\n"); break;
            case '\r': out += QStringLiteral("\\r"); break;
            case '\t': out += QStringLiteral("\\t"); break;
            default:
                if (c.unicode() < 0x20) out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
                else out += c;
        }
    }
    return out;
}

QString NexarQueryText(const QString& templateText, const QString& search, const QString& currency) {
    QString q = templateText;
    auto replaceFirst = [&q](const QString& marker, const QString& value) {
        const qsizetype at = q.indexOf(marker);
        // Only the first occurrence of a marker is replaced, and a template without it stays as it
        // is. The value is escaped for a GraphQL string, so 3"x is inserted as 3\"x.
        if (at >= 0) q.replace(at, marker.size(), GraphQLStringContent(value));
    };
    replaceFirst(QStringLiteral("$SEEK$"), search);
    replaceFirst(QStringLiteral("$EUR$"), currency);
    return q;
}

QByteArray NexarSearchBody(const QString& query) {
    OrderedJson body = OrderedJson::object();
    // Writing the JSON adds a second layer of escaping on top of the GraphQL one: \" in the query
    // is sent as \\\". Both layers are needed, since the receiver undoes them one after the other.
    body["query"] = query.toStdString();
    return WriteJsonOneLine(body).toUtf8();
}

QByteArray NexarTokenBody(const QString& clientId, const QString& clientSecret) {
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("client_credentials"));
    // Encoded beforehand because QUrlQuery leaves a plus sign alone, and form data reads that as a
    // space; "a+b" is sent as "a%2Bb".
    q.addQueryItem(QStringLiteral("client_id"), QString::fromLatin1(QUrl::toPercentEncoding(clientId)));
    q.addQueryItem(QStringLiteral("client_secret"), QString::fromLatin1(QUrl::toPercentEncoding(clientSecret)));
    q.addQueryItem(QStringLiteral("scope"), QStringLiteral("supply.domain"));
    return q.query(QUrl::FullyEncoded).toLatin1();
}

double NexarTokenExpiry(double nowDays, std::optional<double> expiresInSeconds) {
    // The token counts as expired 120 seconds early. For 86400 seconds this adds 86280/86400,
    // about 0.99861 days, which is also the fallback used when no lifetime is given. A lifetime
    // below 120 seconds gives a time already past.
    if (expiresInSeconds) return nowDays + (*expiresInSeconds - 120) / 86400.0;
    return nowDays + 0.9986111111111111;
}

TNexarResult ReadNexarResult(const OrderedJson& reply) {
    TNexarResult r;
    const OrderedJson* data = Child(reply, "data");
    if (!data) return {Error("data"), {}, {}, {}};
    const OrderedJson* search = Child(*data, "supSearchMpn");
    if (!search) return {Error("supSearchMpn"), {}, {}, {}};
    const OrderedJson* hits = Child(*search, "hits");
    if (!hits) return {Error("hits"), {}, {}, {}};
    // Written as a negated comparison so that NaN fails as well. Zero hits also end here with an
    // error; a negative count such as -5 is reported as 0.
    if (!hits->is_number() || !(hits->get<double>() > 0)) {
        r.error = Error("hits");
        if (hits->is_number()) r.hits = qint64(std::max(0.0, std::min(hits->get<double>(), 9e18)));
        return r;
    }
    // The cap keeps the conversion within the range of qint64, which ends a little above 9.2e18.
    r.hits = qint64(std::min(hits->get<double>(), 9e18));
    const OrderedJson* results = Child(*search, "results");
    if (!results || !results->is_array()) {
        r.error = Error("results");
        return r;
    }
    for (const OrderedJson& e : *results) {
        const OrderedJson* part = Child(e, "part");
        // Stored even when null, so that positions in parts match those in results. If only the
        // second of three results has price tiers, parts has three entries and listed holds just
        // 1.
        r.parts.push_back(part);
        bool tiers = false;
        if (const OrderedJson* sellers = part ? Child(*part, "sellers") : nullptr; sellers && sellers->is_array())
            for (const OrderedJson& s : *sellers)
                if (const OrderedJson* offers = Child(s, "offers"); offers && offers->is_array())
                    for (const OrderedJson& o : *offers) tiers = tiers || HasTiers(o);
        if (tiers) r.listed.push_back(int(r.parts.size()) - 1);
    }
    return r;
}

std::vector<TNexarSeller> NexarSellers(const OrderedJson& part, QString& error) {
    std::vector<TNexarSeller> out;
    const OrderedJson* sellers = Child(part, "sellers");
    // error is written only when the seller list is missing or empty; otherwise the caller's text
    // stays, so it should be cleared before the call.
    if (!sellers || !sellers->is_array()) {
        error = Error("sellers");
        return out;
    }
    if (sellers->empty()) {
        error = Error("sellers=0");
        return out;
    }
    for (size_t i = 0; i < sellers->size(); ++i) {
        const OrderedJson& s = (*sellers)[i];
        const QString name = SellerName(s);
        if (name.isEmpty()) continue;
        const OrderedJson* offers = Child(s, "offers");
        if (!offers || !offers->is_array()) continue;
        for (const OrderedJson& o : *offers)
            if (HasTiers(o) && !Text(Child(o, "sku")).trimmed().isEmpty()) {
                // The first offer with both price tiers and an article number speaks for the
                // seller and supplies the stock shown. The position i in the reply is kept because
                // skipping and sorting change the order, and NexarTiers needs the original index.
                out.push_back({int(i), name, Text(Child(o, "inventoryLevel"))});
                break;
            }
    }
    // Names compare by character code, so "Zeta" comes before "alpha"; entries with equal names
    // keep the order of the reply.
    std::stable_sort(out.begin(), out.end(), [](const TNexarSeller& a, const TNexarSeller& b) { return a.name < b.name; });
    return out;
}

std::vector<TNexarTier> NexarTiers(const OrderedJson& part, int partIndex, int sellerIndex, qint64 limit) {
    std::vector<TNexarTier> out;
    const OrderedJson* sellers = Child(part, "sellers");
    // An index outside the seller list gives an empty result. partIndex is not checked or used for
    // a lookup; it only goes into the key of each row.
    if (!sellers || !sellers->is_array() || sellerIndex < 0 || size_t(sellerIndex) >= sellers->size()) return out;
    const OrderedJson& s = (*sellers)[size_t(sellerIndex)];
    const QString name = SellerName(s);
    const OrderedJson* offers = Child(s, "offers");
    if (!offers || !offers->is_array()) return out;
    for (size_t o = 0; o < offers->size(); ++o) {
        const OrderedJson& offer = (*offers)[o];
        const QString sku = Text(Child(offer, "sku")).trimmed();
        const OrderedJson* level = Child(offer, "inventoryLevel");
        const QString stock = level && level->is_number() ? JsonText(*level) : QStringLiteral("n.v.");
        const OrderedJson* prices = Child(offer, "prices");
        if (!prices || !prices->is_array()) continue;
        for (size_t p = 0; p < prices->size(); ++p) {
            const OrderedJson& tier = (*prices)[p];
            const OrderedJson* q = Child(tier, "quantity");
            const double qd = q && q->is_number() ? q->get<double>() : 0;
            // A missing quantity counts as 0, and clamping keeps huge numbers convertible. A limit
            // of 0 or less lets every tier through; with 100, quantities 1 and 100 stay and 1000
            // is dropped.
            const qint64 qty = std::isfinite(qd) ? qint64(std::clamp(qd, -9e18, 9e18)) : 0;
            if (limit > 0 && qty > limit) continue;
            const OrderedJson* price = Child(tier, "convertedPrice");
            const double pd = price && price->is_number() ? price->get<double>() : 0;
            // The last value is the row's position as part;seller;offer;tier, counted from 0.
            // Skipped tiers still count: for quantities 1000, 1 and 10 with limit 100, the rows
            // left end in 1 and 2.
            out.push_back({name, sku, QString::number(qty), FormatFloat(QStringLiteral("0.00##"), pd), stock,
                           QStringLiteral("%1;%2;%3;%4").arg(partIndex).arg(sellerIndex).arg(o).arg(p)});
        }
    }
    return out;
}

}  // namespace vorak
