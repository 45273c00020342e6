/*
 * Supplies the configuration dialog's constant tables: the choices of its web-query combo boxes,
 * the language captions, the registration pages and the Digi-Key callback address. The two tables
 * held here are function-local statics, built at the first call and handed out by reference. Both
 * finders scan their table from the front and return a pointer into it, which stays valid until
 * the program ends, or nullptr for an unknown name. The captions are derived from
 * KonfigLanguages(), so that table is their one source.
 */
#include "config/konfig_lists.h"

#include "config/konfig_ini.h"

namespace vorak {

const std::vector<KonfigComboList>& KonfigComboLists() {
    // The preselected text has to be spelt as in the items, and case differs between the lists:
    // the Farnell and Mouser countries have de, the Digi-Key site has DE. readDigiKey in
    // konfig_rows.cpp repeats EUR, DE and de as fallbacks for its three combos, so a change to
    // those preselections belongs there too.
    static const std::vector<KonfigComboList> lists = {
        {"cboWebLandFarnell",
         {
          "at", "be", "bg", "ch", "cz", "de", "dk", "ee", "es", "fi", "fr", "hu", "ie", "il", "it",
          "lt", "lv", "nl", "no", "pl", "pt", "ro", "ru", "se", "sk", "si", "tr", "uk"},
         QStringLiteral("de")},
        {"cboWebLandMouser",
         {
          "af", "am", "ar", "as", "az", "be", "bg", "bn", "bo", "bs", "ca", "cs", "cy", "da", "de",
          "dv", "el", "en", "es", "et", "eu", "fa", "fi", "fo", "fr", "gd", "gl", "gn", "gu", "he",
          "hi", "hr", "hu", "hy", "id", "is", "it", "ja", "ka", "kk", "km", "kn", "ko", "ks", "la",
          "lo", "lt", "lv", "mi", "mk", "ml", "mn", "mr", "ms", "mt", "my", "nb", "ne", "nl", "nn",
          "or", "pa", "pl", "pt", "rm", "ro", "ru", "sa", "sb", "sd", "si", "sk", "sl", "so", "sq",
          "sr", "sv", "sw", "ta", "te", "tg", "th", "tk", "tn", "tr", "ts", "tt", "uk", "ur", "uz",
          "vi", "xh", "yi", "zh", "zu"},
         QStringLiteral("de")},
        {"cboWebWaehrungMouser",
         {
          "AFN", "AED", "ALL", "AMD", "ANG", "AOA", "ARS", "AUD", "AWG", "AZN", "BAM", "BBD", "BDT",
          "BGN", "BHD", "BIF", "BMD", "BND", "BOB", "BRL", "BSD", "BTN", "BWP", "BYR", "BZD", "CAD",
          "CDF", "CHF", "CLP", "CNY", "COP", "CRC", "CUP", "CVE", "CZK", "DJF", "DKK", "DOP", "DZD",
          "ECS", "EGP", "ERN", "ETB", "EUR", "FJD", "FKP", "GBP", "GEL", "GGP", "GHS", "GIP", "GMD",
          "GNF", "GWP", "GYD", "HKD", "HNL", "HRK", "HTG", "HUF", "IDR", "ILS", "INR", "IQD", "IRR",
          "ISK", "JMD", "JOD", "JPY", "KES", "KGS", "KHR", "KMF", "KPW", "KRW", "KWD", "KYD", "KZT",
          "LAK", "LBP", "LKR", "LRD", "LSL", "LTL", "LVL", "LYD", "MAD", "MDL", "MGF", "MKD", "MMK",
          "MNT", "MOP", "MRO", "MUR", "MVR", "MWK", "MXN", "MYR", "MZN", "NAD", "NGN", "NIO", "NOK",
          "NPR", "NZD", "OMR", "PAB", "PEN", "PGK", "PHP", "PKR", "PLN", "PYG", "QAR", "QTQ", "RON",
          "RSD", "RUB", "RWF", "SAR", "SBD", "SCR", "SDG", "SEK", "SGD", "SHP", "SLL", "SOS", "SRD",
          "SSP", "STD", "SVC", "SYP", "SZL", "THB", "TJS", "TMT", "TND", "TOP", "TRY", "TTD", "TWD",
          "TZS", "UAH", "UGX", "USD", "UYU", "UZS", "VEF", "VND", "VUV", "WST", "XAF", "XCD", "XOF",
          "XPF", "YER", "ZAR", "ZMW", "ZWD"},
         QStringLiteral("EUR")},
        {"cboDigikeyWebWaehrung",
         {
          "AUD", "CAD", "CHF", "CNY", "CZK", "DKK", "EUR", "GBP", "HKD", "HUF", "ILS", "INR", "JPY",
          "KRW", "MYR", "NOK", "NZD", "PHP", "PLN", "RON", "SEK", "SGD", "THB", "TWD", "USD", "ZAR"},
         QStringLiteral("EUR")},
        {"cboDigikeyWebLocaleSite",
         {
          "AT", "AU", "BE", "BG", "CA", "CH", "CN", "CZ", "DE", "DK", "EE", "ES", "FI", "FR", "GR",
          "HK", "HU", "IE", "IL", "IN", "IT", "JP", "KR", "LT", "LU", "LV", "MX", "MY", "NL", "NO",
          "NZ", "PH", "PL", "PT", "RO", "SE", "SG", "SI", "SK", "TH", "TW", "UK", "US", "ZA"},
         QStringLiteral("DE")},
        {"cboDigikeyWebLang",
         {
          "da", "de", "en", "es", "fi", "fr", "he", "it", "ja", "ko", "nl", "no", "pl", "sv", "zhs",
          "zht"},
         QStringLiteral("de")},
    };
    return lists;
}

// The comparison is exact and minds case: cboWebLandMouser finds the second list, cboweblandmouser
// gives nullptr, so the caller has to test the result.
const KonfigComboList* FindKonfigComboList(const QString& combo) {
    // The reference matters: with a copy in l the returned pointer would dangle.
    for (const KonfigComboList& l : KonfigComboLists())
        if (combo == QLatin1String(l.combo)) return &l;
    return nullptr;
}

// Item n is the caption of entry n in KonfigLanguages(), so a position in this list can serve as
// the index in rgrpLanguage; sorting or leaving out entries here would break that match.
QStringList KonfigLanguageCaptions() {
    QStringList out;
    for (const TKonfigLanguage& l : KonfigLanguages()) out << QString::fromUtf8(l.caption);
    return out;
}

const std::vector<KonfigRegisterLink>& KonfigRegisterLinks() {
    static const std::vector<KonfigRegisterLink> links = {
        {"lbRegisterFarnell", "https://partner.element14.com/member/register",
         "Den API-Key erhalten Sie nach der Registrierung als Partner bei Farnell (hier klicken)."},
        {"lbRegisterNexar", "https://nexar.com/api",
         "Client ID und Client Secret erhalten Sie nach der Anmeldung bei Nexar (hier klicken)."},
        {"lbRegisterMouser", "https://www.mouser.com/api-hub/",
         "Den API-Key erhalten Sie nach der Anmeldung im API-Bereich von Mouser (hier klicken)."},
        {"memDigikeyRegister", "https://developer.digikey.com/",
         "Client ID und Client Secret erhalten Sie im Entwicklerportal von Digi-Key, wenn Sie dort eine "
         "Anwendung mit der unten stehenden Callback-Adresse anlegen (Doppelklick öffnet das Portal)."},
    };
    return links;
}

// Exact match as in FindKonfigComboList; memDigikeyRegister finds the fourth entry.
const KonfigRegisterLink* FindKonfigRegisterLink(const QString& control) {
    for (const KonfigRegisterLink& l : KonfigRegisterLinks())
        if (control == QLatin1String(l.control)) return &l;
    return nullptr;
}

// OAuth compares the redirect address of a request with the registered one, so a change here, even
// of port or path, needs the same change in the application registered at Digi-Key.
QString DigikeyCallbackAddress() { return QStringLiteral("https://localhost:8139/digikey/callback"); }

}  // namespace vorak
