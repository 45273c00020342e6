#pragma once
// The link of an article at its supplier (GetUrlBestnr): the supplier's Internet template
// with "<BESTELLNR>" replaced by the order number.
#include <QString>

namespace vorak {

class TZConnection;

// The URL-encoded form of a value with the kept set A-Z a-z 0-9 * - . @ _; a "%" already
// followed by two hexadecimal digits stays, so encoded values are not encoded twice.
QString EncodeOrderNumber(const QString& value);

// The rule over the address row: internet is the template, supplierName the address's
// Bezeichnung (the "conrad" rule), bestellNr as given.
QString ArticleUrl(const QString& internet, const QString& supplierName, const QString& bestellNr);

// GetUrlBestnr: empty for adrId <= 0 or an unknown address.
QString GetUrlBestnr(TZConnection& conn, qint64 adrId, const QString& bestellNr);

}  // namespace vorak
