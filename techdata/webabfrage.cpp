/*
 * Looks parts up at Farnell, Mouser and Digi-Key over HTTP and keeps credentials, search text and
 * last reply of each shop in one global record. InitWebshop loads the credentials from the param
 * table; the caller then sets SearchText, runs the shop's query function and reads Answer with
 * Json or Xml when it returns true. Repeating the last successful search sends nothing. Digi-Key
 * also needs a token, so AbfrageDigikeyOAuth has to run before its query. The base addresses come
 * from WebEndpoints, which SetWebSetting changes.
 */
#include "techdata/webabfrage.h"

#include <QUrl>

#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/params.h"
#include "database/queryfactory.h"
#include "foundation/KvUtilK.h"
#include "foundation/clock.h"
#include "foundation/htmlcodec.h"
#include "foundation/uErrMessages.h"
#include "techdata/webproxy.h"

namespace vorak {

TWebabfrage WebFarnell;
TWebabfrage WebMouser;
TWebabfrage WebDigiKey;
// When false, WebAbfrageMouser stops before sending and reports kMouserNoTls.
bool SSLAvailable = true;

// The text contains UTF-8 umlauts and has to be converted with fromUtf8.
const char* const kMouserNoTls =
    "E: Mouser: keine TLS-Bibliothek geladen, die Abfrage wurde nicht gesendet (ohne TLS ginge der "
    "API-Schlüssel unverschlüsselt über das Netz)";

// Created on the first call and returned by reference, so a changed setting applies to every
// request text built afterwards.
TWebEndpoints& WebEndpoints() {
    static TWebEndpoints e;
    return e;
}

// An empty text keeps the current value and an unknown key is ignored. The store suffix and the
// namespace are taken from the trimmed text and not from v, because a trailing slash is a
// significant part of a namespace name.
void SetWebSetting(const QString& key, const QString& text, int number) {
    TWebEndpoints& e = WebEndpoints();
    // The request paths bring their own leading slash, so slashes at the end of a base address
    // would be doubled.
    QString v = text.trimmed();
    while (v.endsWith(QLatin1Char('/'))) v.chop(1);
    // Comes before the test for empty text because the timeout is passed in number and text may be
    // blank.
    if (key == QLatin1String("TransferTimeout"))
        SetHttpTransferTimeout(number);
    else if (v.isEmpty())
        return;
    else if (key == QLatin1String("FarnellUrl"))
        e.FarnellUrl = v;
    else if (key == QLatin1String("FarnellStoreSuffix"))
        e.FarnellStoreSuffix = text.trimmed();
    else if (key == QLatin1String("MouserApiUrl"))
        e.MouserApiUrl = v;
    else if (key == QLatin1String("MouserSoapUrl"))
        e.MouserSoapUrl = v;
    else if (key == QLatin1String("MouserNamespace"))
        e.MouserNamespace = text.trimmed();
    else if (key == QLatin1String("DigiKeyApiUrl"))
        e.DigiKeyApiUrl = v;
    else if (key == QLatin1String("TmeHost"))
        e.TmeHost = v;
    else if (key == QLatin1String("OctopartUrl"))
        e.OctopartUrl = v;
    else if (key == QLatin1String("NexarApiUrl"))
        e.NexarApiUrl = v;
    else if (key == QLatin1String("NexarIdentityUrl"))
        e.NexarIdentityUrl = v;
}

QString OctopartSearchUrl(const QString& base, const QString& text) {
    if (text.isEmpty()) return {};
    // the search text as one query value: umlauts spelt out, "µ" and blanks as the search page
    // expects them, everything else outside the unreserved characters percent-encoded
    QString q;
    // "10 µF" becomes "10%20%B5F". The micro sign is written as its single Latin-1 byte; the
    // default branch would give the two UTF-8 bytes "%C2%B5".
    for (QChar c : text) {
        switch (c.unicode()) {
            case 0x00C4: q += QStringLiteral("Ae"); break;
            case 0x00D6: q += QStringLiteral("Oe"); break;
            case 0x00DC: q += QStringLiteral("Ue"); break;
            case 0x00DF: q += QStringLiteral("ss"); break;
            case 0x00B5: q += QStringLiteral("%B5"); break;
            case ' ': q += QStringLiteral("%20"); break;
            default: q += QString::fromLatin1(QUrl::toPercentEncoding(QString(c))); break;
        }
    }
    return base + QStringLiteral("/search?q=") + q + QStringLiteral("&start=0");
}

// Assigning a fresh record drops the credentials, the remembered search and the HTTP client
// together, so the settings must be read again before the next request.
void TWebabfrage::Reset() { *this = TWebabfrage(); }

// The cleared API keys make the next InitWebshop read the Farnell and Mouser rows again.
void ResetWebshop() {
    WebFarnell.Reset();
    WebMouser.Reset();
    WebDigiKey.Reset();
}

namespace {

const QByteArray kLinuxAgent = "Mozilla/5.0 (X11; Linux x86_64; rv:102.0) Gecko/20100101 Firefox/102.0";
const QString kErrorOnQuery = QStringLiteral("Error on Query!");

// Trimming keeps blanks around a delimiter from becoming part of a key or a country code.
QStringList SplitEntries(const QString& text, QChar delimiter) {
    QStringList out;
    for (const QString& item : SplitParamList(text, delimiter)) out << item.trimmed();
    return out;
}

// Works character by character, so the ampersand of an entity just written is not escaped a second
// time.
QString XmlEscaped(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
            case '&': out += QStringLiteral("&amp;"); break;
            case '<': out += QStringLiteral("&lt;"); break;
            case '>': out += QStringLiteral("&gt;"); break;
            case '"': out += QStringLiteral("&quot;"); break;
            case '\'': out += QStringLiteral("&apos;"); break;
            default: out += c;
        }
    }
    return out;
}

// The common frame: true when the last search was the same and succeeded.
bool CachedOrStart(TWebabfrage& w, bool clearError) {
    if (w.SearchText == w.LastSearch && w.LastOk) return true;
    // The search is noted as failed before anything is sent. If the request is refused, fails or
    // raises, LastOk stays false and the same text is sent again next time.
    w.LastSearch = w.SearchText;
    w.LastOk = false;
    w.ResultCode = 0;
    if (clearError) w.ErrorText.clear();
    return false;
}

// Credentials go out only over https.
bool SecureEndpoint(TWebabfrage& w, const char* service, const QString& url) {
    if (url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) return true;
    // The message names the service but not the address, because the Farnell and Mouser addresses
    // contain the API key.
    WriteLog(QStringLiteral("E: %1: endpoint not https, request not sent").arg(QLatin1String(service)), 0, clLogError);
    w.ErrorText = kErrorOnQuery;
    return false;
}

// The client is created on first use and then stays in the record. The returned reference becomes
// invalid once w.Http is reset or replaced.
HttpClient& PreparedClient(TWebabfrage& w) {
    if (!w.Http) {
        w.Http = std::make_unique<HttpClient>();
        InitHttpSend(DB(), *w.Http, QStringLiteral("1.1"));
    }
    return *w.Http;
}

// Raises on text that is not JSON. The callers set LastOk after this call, so such a reply is not
// remembered as a success.
OrderedJson ParsedOrRaise(const QString& text, const char* service) {
    std::optional<OrderedJson> j = ParseOrderedJson(text);
    if (!j) throw Exception(QStringLiteral("%1: the reply is not JSON").arg(QLatin1String(service)));
    return std::move(*j);
}

// Days as a floating-point number, where 1.0 is 24 hours; token expiry times use the same scale
// and can be compared directly.
double NowDays() { return DateTimeToDayNumber(Clock::instance().now()); }

}  // namespace

// ---- settings ----

bool ReadFarnellRow(TWebabfrage& w, const QString& valText, qint32 adrId) {
    // The row holds country and key separated by a tab. With fewer than two entries the record
    // stays untouched.
    const QStringList e = SplitEntries(valText, QLatin1Char('\t'));
    if (e.size() < 2) return false;
    w.Country = e[0];
    w.ApiKey = e[1];
    w.AdrID = adrId;
    RegisterSecret(w.ApiKey);
    return true;
}

// The row holds country, currency and key. It has no language entry, so the country code serves as
// the language too.
bool ReadMouserRow(TWebabfrage& w, const QString& valText, qint32 adrId) {
    const QStringList e = SplitEntries(valText, QLatin1Char('\t'));
    if (e.size() < 3) return false;
    w.Country = e[0];
    w.Language = w.Country;
    w.Currency = e[1];
    w.ApiKey = e[2];
    w.AdrID = adrId;
    RegisterSecret(w.ApiKey);
    return true;
}

// Entries three to five are optional, and a missing one leaves the record's value as it was;
// WebAbfrageDigikey fills in defaults for empty ones. Address, expiry and token are taken over
// even when the credentials are incomplete.
void ReadDigiKeyRow(TWebabfrage& w, const QString& valText, qint32 adrId, double tokenExpiry, const QString& token) {
    const QStringList e = SplitEntries(valText, QLatin1Char('|'));
    if (e.size() >= 2) {
        w.ClientId = e[0];
        w.ClientSecret = e[1];
        if (e.size() > 2) w.Currency = e[2];
        if (e.size() > 3) w.Country = e[3];
        if (e.size() > 4) w.Language = e[4];
        RegisterSecret(w.ClientId);
        RegisterSecret(w.ClientSecret);
    }
    w.AdrID = adrId;
    w.TokenExpiry = tokenExpiry;
    w.Token = token;
    RegisterSecret(token);
}

void InitWebshop(TZConnection& conn) {
    if (!conn.Connected()) return;
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    // One query object serves all lookups. A true result leaves q open on the row found, and the
    // statement after the test reads its fields from there.
    auto row40 = [&q](const QString& name) {
        q->Close();
        q->SQL().SetText(QStringLiteral("SELECT * FROM param WHERE ParNr=40 And ParName= :ParName "));
        q->ParamByName(QStringLiteral("ParName"))->SetAsString(name);
        q->Open();
        return !q->IsEmpty();
    };
    const QString valText = QStringLiteral("ValText"), valInt = QStringLiteral("ValInt");
    // Farnell and Mouser are read while their key is still empty, so later calls keep what is
    // loaded. The Digi-Key row is read on every call, which also picks up a token stored in the
    // meantime.
    if (WebFarnell.ApiKey.isEmpty() && row40(QStringLiteral("Farnell")))
        ReadFarnellRow(WebFarnell, q->FieldByName(valText)->AsString(), q->FieldByName(valInt)->AsInteger());
    if (WebMouser.ApiKey.isEmpty() && row40(QStringLiteral("Mouser")))
        ReadMouserRow(WebMouser, q->FieldByName(valText)->AsString(), q->FieldByName(valInt)->AsInteger());
    q->Close();
    q->SQL().SetText(QStringLiteral("SELECT * FROM param WHERE ParNr=42"));
    q->Open();
    if (!q->IsEmpty())
        ReadDigiKeyRow(WebDigiKey, q->FieldByName(valText)->AsString(), q->FieldByName(valInt)->AsInteger(),
                       q->FieldByName(QStringLiteral("ValFloat"))->AsFloat(),
                       q->FieldByName(QStringLiteral("ValMemo"))->AsString());
}

// ---- request texts ----

QString FarnellUrl(const TWebabfrage& w) {
    // Store country and suffix are joined before encoding because together they form one query
    // value.
    QString url = WebEndpoints().FarnellUrl + QStringLiteral("/catalog/products?callInfo.apiKey=") + URLEncode(w.ApiKey) +
                  QStringLiteral("&callInfo.responseDataFormat=JSON&callInfo.omitXmlSchema=1") +
                  QStringLiteral("&storeInfo.id=") + URLEncode(w.Country + WebEndpoints().FarnellStoreSuffix) +
                  QStringLiteral("&resultsSettings.responseGroup=medium");
    // Without a search text the address has no search term at all.
    if (!w.SearchText.isEmpty()) url += QStringLiteral("&term=id:") + URLEncode(w.SearchText);
    return url;
}

// The API key is not in this body; WebAbfrageMouser puts it into the address. The part number is
// escaped so that characters such as "&" keep the XML well formed.
QString MouserRestBody(const QString& searchText) {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + QStringLiteral("<SearchByPartRequestRoot>") +
           QStringLiteral("<SearchByPartRequest>") + QStringLiteral("<mouserPartNumber>") + XmlEscaped(searchText) +
           QStringLiteral("</mouserPartNumber>") + QStringLiteral("<partSearchOptions>Exact</partSearchOptions>") +
           QStringLiteral("</SearchByPartRequest>") + QStringLiteral("</SearchByPartRequestRoot>");
}

// Unlike the REST body, this one carries the API key itself, as PartnerID in the SOAP header.
QString MouserSoapBody(const TWebabfrage& w) {
    const QString ns = XmlEscaped(WebEndpoints().MouserNamespace);
    QStringList l;
    l << QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>")
      << QStringLiteral("<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                        "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">")
      << QStringLiteral("<soap:Header>") << QStringLiteral("<MouserHeader xmlns=\"%1\">").arg(ns)
      << QStringLiteral("<AccountInfo>") << QStringLiteral("<PartnerID>") + XmlEscaped(w.ApiKey) + QStringLiteral("</PartnerID>")
      << QStringLiteral("</AccountInfo>") << QStringLiteral("</MouserHeader>") << QStringLiteral("</soap:Header>")
      << QStringLiteral("<soap:Body>");
    const QString part = QStringLiteral("  <mouserPartNumber>") + XmlEscaped(w.SearchText) + QStringLiteral("</mouserPartNumber>");
    const QString options = QStringLiteral("<partSearchOptions>Exact</partSearchOptions>");
    // The call with country, currency and language needs all three values; if one is empty, the
    // plain part number search is used.
    if (w.Country.isEmpty() || w.Currency.isEmpty() || w.Language.isEmpty()) {
        l << QStringLiteral(" <SearchByPartNumber xmlns=\"%1\">").arg(ns) << part << options
          << QStringLiteral(" </SearchByPartNumber>");
    } else {
        // The value stands in double quotes inside the element, so country DE is written as "DE"
        // with the quotes. The two-argument arg() fills both tag markers and the value in one
        // pass, so a percent sign in the value is not taken for a marker.
        auto quoted = [](const char* tag, const QString& v) {
            return QStringLiteral("  <%1>\"%2\"</%1>").arg(QLatin1String(tag), XmlEscaped(v));
        };
        l << QStringLiteral(" <SearchByMouserPartnumberWithCountryCurrencyLanguage xmlns=\"%1\">").arg(ns) << part
          << options << quoted("CountryCode", w.Country) << quoted("CurrencyCode", w.Currency)
          << quoted("LanguageCode", w.Language) << QStringLiteral(" </SearchByMouserPartnumberWithCountryCurrencyLanguage>");
    }
    l << QStringLiteral("</soap:Body>") << QStringLiteral("</soap:Envelope>");
    QString body;
    // Each line, the last one included, ends in a carriage return without a line feed.
    for (const QString& line : l) body += line + QLatin1Char('\r');
    return body;
}

// ---- requests ----

bool WebAbfrageFarnell() {
    TWebabfrage& w = WebFarnell;
    // False keeps the ErrorText of an earlier call, whereas the other two shops clear it here.
    if (CachedOrStart(w, false)) return true;
    w.Url = FarnellUrl(w);
    if (!SecureEndpoint(w, "Farnell", w.Url)) return false;
    HttpClient& http = PreparedClient(w);
    http.UserAgent = kLinuxAgent;
    const bool ok = http.HTTPMethod("GET", w.Url);
    w.ResultCode = http.ResultCode;
    if (ok) {
        w.Answer = QString::fromUtf8(http.Document);
        // A reply that is not JSON raises out of this function, with the raw text already in
        // Answer and LastOk still false.
        w.Json = ParsedOrRaise(w.Answer, "Farnell");
    }
    w.LastOk = ok;
    return ok;
}

bool WebAbfrageMouser() {
    TWebabfrage& w = WebMouser;
    if (CachedOrStart(w, true)) return true;
    // Cleared after the cache test, so a repeated search keeps its reply while a failing new one
    // cannot leave the previous part's data behind.
    w.Answer.clear();
    w.Xml.reset();
    if (!SSLAvailable) {
        w.Url = WebEndpoints().MouserSoapUrl + QStringLiteral("/service/searchapi.asmx");
        w.Body = MouserSoapBody(w);
        // the plain-HTTP variant would carry the API key unencrypted: it is never sent
        w.ErrorText = QString::fromUtf8(kMouserNoTls);
        WriteLog(w.ErrorText, 0, clLogError);
        return false;
    }
    // The key travels in the query string, so the address itself must be kept confidential.
    w.Url = WebEndpoints().MouserApiUrl + QStringLiteral("/api/v1/search/partnumber?apiKey=") + URLEncode(w.ApiKey);
    w.Body = MouserRestBody(w.SearchText);
    if (!SecureEndpoint(w, "Mouser", w.Url)) return false;
    bool ok = false;
    QByteArray reply;
    try {
        // Each Mouser request gets a new client, so no header or body of an earlier request is
        // carried along.
        w.Http = std::make_unique<HttpClient>();
        w.Http->UserAgent = kLinuxAgent;
        InitHttpSend(DB(), *w.Http, QStringLiteral("1.1"));
        w.Http->Document = w.Body.toUtf8();
        w.Http->MimeType = "text/xml";
        w.Http->Headers << "accept: text/xml";
        ok = w.Http->HTTPMethod("POST", w.Url);
        w.ResultCode = w.Http->ResultCode;
        // Copied before the reset, because the document belongs to the client and goes away with
        // it.
        reply = w.Http->Document;
        w.Http.reset();
    } catch (const std::exception&) {
        // Any standard exception from setup or sending ends here as a false result with an error
        // text, and the client is dropped as on the normal path.
        w.Http.reset();
        w.ErrorText = QStringLiteral("Exception on Query!");
        return false;
    }
    if (!ok) {
        w.ErrorText = kErrorOnQuery;
        return false;
    }
    w.Answer = QString::fromUtf8(reply);
    // The reply has to begin with this element; an error page, or even an XML declaration in
    // front, counts as a response error.
    if (!w.Answer.startsWith(QLatin1String("<SearchResponseRoot"))) {
        w.ErrorText = QStringLiteral("Response Error");
        return false;
    }
    QDomDocument doc;
    doc.setContent(w.Answer);
    w.Xml = doc;
    w.LastOk = true;
    return true;
}

bool WebAbfrageDigikey() {
    TWebabfrage& w = WebDigiKey;
    if (CachedOrStart(w, true)) return true;
    // The part number is a segment of the path here, not a query value, so it has to be encoded.
    w.Url = WebEndpoints().DigiKeyApiUrl + QStringLiteral("/products/v4/search/") + URLEncode(w.SearchText) +
            QStringLiteral("/productdetails");
    // No token is fetched here: the header below sends whatever w.Token holds, so
    // AbfrageDigikeyOAuth must have returned true beforehand.
    if (!SecureEndpoint(w, "DigiKey", w.Url)) return false;
    HttpClient& http = PreparedClient(w);
    // Fills in a default for currency, site or language when the param row left it out.
    auto orDefault = [](const QString& v, const char* def) { return (v.isEmpty() ? QString::fromLatin1(def) : v).toUtf8(); };
    http.Headers << "accept: */*" << "Authorization: Bearer " + w.Token.toUtf8()
                 << "X-DIGIKEY-Client-Id: " + w.ClientId.toUtf8()
                 << "X-DIGIKEY-Locale-Currency: " + orDefault(w.Currency, "EUR")
                 << "X-DIGIKEY-Locale-Site: " + orDefault(w.Country, "DE")
                 << "X-DIGIKEY-Locale-Language: " + orDefault(w.Language, "de");
    http.UserAgent.clear();
    http.MimeType = "application/x-www-form-urlencoded";
    const bool ok = http.HTTPMethod("GET", w.Url);
    w.ResultCode = http.ResultCode;
    if (ok && !http.Document.isEmpty()) {
        w.Answer = QString::fromUtf8(http.Document);
        w.Json = ParsedOrRaise(w.Answer, "DigiKey");
    }
    w.LastOk = ok;
    return ok;
}

// Makes sure w holds a usable token: the stored one while it is valid, otherwise a new one, which
// is written back to the param row. Returns false when none is available.
bool AbfrageDigikeyOAuth(TZConnection& conn) {
    TWebabfrage& w = WebDigiKey;
    w.ErrorText.clear();
    std::unique_ptr<TZQuery> q;
    if (conn.Connected()) {
        q.reset(CreateQuery(&conn));
        q->SQL().SetText(QStringLiteral("SELECT ID, ValText, ValInt, ValMemo, ValFloat FROM param WHERE ParNr=42"));
        q->Open();
    }
    // Two things are needed: an existing param row, which also receives a new token, and the
    // client credentials that InitWebshop has loaded. If either is missing, the old token is
    // cleared so that it is not used further.
    if (!q || q->IsEmpty() || w.ClientId.isEmpty() || w.ClientSecret.isEmpty()) {
        w.Token.clear();
        WriteLog(QStringLiteral("E: DigiKeyAPI parameter error"), 0, clLogError);
        return false;
    }
    const double storedExpiry = q->FieldByName(QStringLiteral("ValFloat"))->AsFloat();
    const QString storedToken = q->FieldByName(QStringLiteral("ValMemo"))->AsString();
    // The expiry in the database decides, not the one in memory, so a token renewed through
    // another connection is used without a new request.
    if (storedExpiry > NowDays() && !storedToken.isEmpty()) {
        w.TokenExpiry = storedExpiry;
        w.Token = storedToken;
        RegisterSecret(storedToken);
    } else {
        const QString url = WebEndpoints().DigiKeyApiUrl + QStringLiteral("/v1/oauth2/token");
        if (!SecureEndpoint(w, "DigiKey", url)) {
            w.Http.reset();
            return false;
        }
        HttpClient& http = PreparedClient(w);
        http.Headers << "accept: */*";
        http.UserAgent.clear();
        http.MimeType = "application/x-www-form-urlencoded";
        // Credentials go into the form body, each encoded, so that "&" or "=" in a secret does not
        // split the fields.
        http.Document = (QStringLiteral("client_id=") + URLEncode(w.ClientId) + QStringLiteral("&client_secret=") +
                         URLEncode(w.ClientSecret) + QStringLiteral("&grant_type=client_credentials"))
                            .toUtf8();
        const bool ok = http.HTTPMethod("POST", url);
        w.ResultCode = http.ResultCode;
        if (ok && http.ResultCode == 200) {
            const std::optional<OrderedJson> j = ParseOrderedJson(QString::fromUtf8(http.Document));
            if (j && j->is_object() && j->contains("access_token")) {
                w.Token = JsonText(j->at("access_token"));
                RegisterSecret(w.Token);
                const double now = NowDays();
                // The lifetime comes in seconds and is shortened by 10 so that the token is
                // replaced before it runs out: 3600 gives 3590 / 86400, about 0.0416 days. Without
                // a number the fallback is 1438 minutes, two minutes short of a day.
                if (j->contains("expires_in") && j->at("expires_in").is_number())
                    w.TokenExpiry = now + (j->at("expires_in").get<double>() - 10) / 86400.0;
                else
                    w.TokenExpiry = now + 0.9986111111111111;
                // Token and expiry are saved together, so the next call can take the stored branch
                // above.
                q->Edit();
                q->FieldByName(QStringLiteral("ValMemo"))->SetAsString(w.Token);
                q->FieldByName(QStringLiteral("ValFloat"))->SetAsFloat(w.TokenExpiry);
                q->Post();
            }
        } else {
            w.ErrorText = QStringLiteral("E: DigiKeyAPI no token (%1)").arg(http.ResultCode);
            WriteLog(w.ErrorText, 0, clLogError);
        }
    }
    // Drops the client with the headers and form body of the token request; the product query then
    // starts with a new one from PreparedClient.
    w.Http.reset();
    // The clock is read again, so the answer holds for the moment of return and not for the start
    // of the request.
    return NowDays() < w.TokenExpiry && !w.Token.isEmpty();
}

}  // namespace vorak
