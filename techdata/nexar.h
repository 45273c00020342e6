#pragma once
// The Nexar part search without its window: the GraphQL query text and request bodies, the
// token's expiry, and the parts, sellers and price tiers read from a search reply.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "foundation/orderedjson.h"

namespace vorak {

// text as the content of a GraphQL string: "\" and "\"" escaped, line breaks, tabs and other
// control characters as \n \r \t or \u00XX.
QString GraphQLStringContent(const QString& text);
// The template with its first "$SEEK$" and first "$EUR$" replaced (escaped).
QString NexarQueryText(const QString& templateText, const QString& search, const QString& currency);
// {"query": <query>} as UTF-8, written by the ordered-JSON writer.
QByteArray NexarSearchBody(const QString& query);
// The client-credentials body, id and secret form-encoded.
QByteArray NexarTokenBody(const QString& clientId, const QString& clientSecret);
// The stored expiry of a new token (day numbers): now + (expires_in - 120 s), or now plus one
// day less two minutes without expires_in.
double NexarTokenExpiry(double nowDays, std::optional<double> expiresInSeconds);

// The checked reply: the hit count and the parts, or the error line
// "E: Nexar wrong data received \"<member>\"".
struct TNexarResult {
    QString error;
    std::optional<qint64> hits;           // missing: the window shows "n.v."
    std::vector<const OrderedJson*> parts;  // the "part" of each result, in reply order
    std::vector<int> listed;              // parts with at least one price tier
};
TNexarResult ReadNexarResult(const OrderedJson& reply);

struct TNexarSeller {
    int index = 0;  // in the part's "sellers"
    QString name;   // trimmed company name
    QString stock;  // inventoryLevel of the first offer with tiers and a sku
};
// The sellers of a part that can be listed (a name and an offer with tiers and a sku), sorted
// by name; error set for "sellers" (not an array) or "sellers=0" (empty).
std::vector<TNexarSeller> NexarSellers(const OrderedJson& part, QString& error);

struct TNexarTier {
    QString seller;
    QString sku;
    QString quantity;
    QString price;  // "0.00##"
    QString stock;  // inventoryLevel or "n.v."
    QString path;   // "part;seller;offer;price"
};
// The tiers of one seller; limit > 0 skips tiers above that quantity.
std::vector<TNexarTier> NexarTiers(const OrderedJson& part, int partIndex, int sellerIndex, qint64 limit);

}  // namespace vorak
