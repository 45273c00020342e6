#pragma once
// The request layer of the three distributors' web services: one record per distributor with
// credentials and locale from param rows 40 and 42, the search text, the last request and its
// reply, and a one-entry cache of the last successful search.
//
//   InitWebshop(DB());
//   WebMouser.SearchText = "595-NE555P";
//   if (WebAbfrageMouser()) read(WebMouser.Xml);
//
//   if (AbfrageDigikeyOAuth(DB())) {
//       WebDigiKey.Http = std::make_unique<HttpClient>();
//       InitHttpSend(DB(), *WebDigiKey.Http, "1.1");
//       WebDigiKey.SearchText = nr;
//       WebAbfrageDigikey();
//       read(WebDigiKey.Json, WebDigiKey.ResultCode); WebDigiKey.Http.reset();
//   }
//
// Credentials go only to https endpoints; every log line masks them (MaskSecrets).
#include <QDateTime>
#include <QDomDocument>
#include <QString>
#include <memory>
#include <optional>

#include "foundation/orderedjson.h"
#include "techdata/httpclient.h"

namespace vorak {

class TZConnection;

struct TWebabfrage {
    std::unique_ptr<HttpClient> Http;  // the client of the current request
    QString Url;                       // the address of the last request (as sent)
    QString Body;                      // the request body of the last request (Mouser)
    QString SearchText;                // the order number to query; set by the caller
    qint32 AdrID = 0;                  // address of this distributor; 0 = not configured
    QString ApiKey;                    // Farnell, Mouser
    QString ClientId;                  // Digi-Key
    QString ClientSecret;              // Digi-Key
    QString Currency;                  // Mouser, Digi-Key
    QString Country;                   // Farnell store country, Mouser country, Digi-Key site
    QString Language;                  // Mouser: copy of the country; Digi-Key: language
    QString Token;                     // Digi-Key access token
    double TokenExpiry = 0;            // day number until which Token is valid
    std::optional<OrderedJson> Json;   // parsed reply (Farnell, Digi-Key)
    std::optional<QDomDocument> Xml;   // parsed reply (Mouser)
    QString Answer;                    // the reply body as text
    qint32 ResultCode = 0;             // HTTP status of the last request; 0 before an answer
    QString ErrorText;
    QString LastSearch;                // search text of the last request sent
    bool LastOk = false;               // the last request succeeded

    // Url as logs and windows show it: keys, ids, secrets and tokens as "*****".
    QString MaskedUrl() const { return MaskSecrets(Url); }
    // Back to the state at program start.
    void Reset();
};

extern TWebabfrage WebFarnell;
extern TWebabfrage WebMouser;
extern TWebabfrage WebDigiKey;

// The TLS library could be loaded (set by the main window at creation). Chooses the Mouser
// variant: without it Mouser builds the SOAP request but does not send it.
extern bool SSLAvailable;
// What the Mouser query says (error text and log) when no TLS library is there: the plain-HTTP
// variant is not sent, it would carry the API key in the clear.
extern const char* const kMouserNoTls;

// Endpoints of [Web] in the configuration file.
struct TWebEndpoints {
    QString FarnellUrl = QStringLiteral("https://api.element14.com");
    QString FarnellStoreSuffix = QStringLiteral(".farnell.com");
    QString MouserApiUrl = QStringLiteral("https://api.mouser.com");
    QString MouserSoapUrl = QStringLiteral("http://api.mouser.com");
    QString MouserNamespace = QStringLiteral("http://api.mouser.com/service");
    QString DigiKeyApiUrl = QStringLiteral("https://api.digikey.com");
    QString TmeHost = QStringLiteral("www.tme.eu");  // host of the product pages in TME's QR codes
    QString OctopartUrl = QStringLiteral("https://octopart.com");  // the part search opened in the browser
    QString NexarApiUrl = QStringLiteral("https://api.nexar.com");            // GraphQL part search
    QString NexarIdentityUrl = QStringLiteral("https://identity.nexar.com");  // client-credentials token
};
TWebEndpoints& WebEndpoints();
// The part search page for a search text: base + "/search?q=<text>&start=0" with Ä Ö Ü ß as
// Ae Oe Ue ss, "µ" as "%B5", blanks as "%20" and every other character outside A-Z a-z 0-9
// "-._~" percent-encoded as UTF-8 ("&" and "#" stay in the search text). Empty when the
// text is empty.
QString OctopartSearchUrl(const QString& base, const QString& text);
// One key of [Web]: an endpoint (text, trailing "/" dropped) or TransferTimeout (number).
void SetWebSetting(const QString& key, const QString& text, int number);

// Settings readers: a param row's ValText into a record. They return false and leave the
// record as it is when the text has too few entries.
bool ReadFarnellRow(TWebabfrage& w, const QString& valText, qint32 adrId);
bool ReadMouserRow(TWebabfrage& w, const QString& valText, qint32 adrId);
void ReadDigiKeyRow(TWebabfrage& w, const QString& valText, qint32 adrId, double tokenExpiry, const QString& token);

// Loads param rows 40 ("Farnell", "Mouser": only while the record's ApiKey is empty) and 42
// (every call). Nothing happens while conn is not connected.
void InitWebshop(TZConnection& conn);
// All three records back to their start (a new database, tests).
void ResetWebshop();

bool WebAbfrageFarnell();   // raises when the body is not JSON
bool WebAbfrageMouser();
bool WebAbfrageDigikey();   // raises when the body is not JSON
bool AbfrageDigikeyOAuth(TZConnection& conn);

// The request texts (for the requests and the diagnosis windows).
QString FarnellUrl(const TWebabfrage& w);
QString MouserRestBody(const QString& searchText);
QString MouserSoapBody(const TWebabfrage& w);

}  // namespace vorak
