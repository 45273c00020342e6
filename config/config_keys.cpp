// The keys of the configuration file with their readers, defaults and ranges.
#include <QRegularExpression>

#include "config/config.h"

#ifndef VORAK_HELP_HOST
// Used when the build does not define the macro itself. It has to be a string literal, because the
// functions below hand it to QStringLiteral, which adds a prefix to the token.
#define VORAK_HELP_HOST "vorak.invalid"
#endif

namespace vorak {

// Hands out one table that is built on the first call and lives until the program ends, so
// references to its rows stay valid. The row order is part of the contract: DB/Protocol stands
// before HostName, Port and Database, whose defaults depend on whether the protocol is SQLite, and
// MP3 stands before MP3Dir, which is read only while MP3 is on. Put a new key after the keys its
// default or condition needs.
const std::vector<ConfigKey>& ConfigKeys() {
    using R = ConfigReader;
    using D = ConfigDefault;
    using G = ConfigRange;
    // The fields are positional, in the order of ConfigKey: section, key, reader, default rule,
    // default text, default number, range rule, low, high. ScaleFormular, for example, is read by
    // RI, defaults to 100 and is clamped to 100..150. Some rows carry bounds together with the
    // range None, such as LogInFile with 0 and 2, so the range field, not the bounds, tells
    // whether a key is clamped.
    static const std::vector<ConfigKey> keys = {
        {"Programm", "IniLocation", R::Direct, D::None, "", 0, G::Corrected, 0, 0},
        {"Programm", "IniLocationOnly", R::Direct, D::None, "", 0, G::NonZero, 0, 0},
        {"Programm", "Version", R::Direct, D::None, "", 0, G::None, 0, 0},
        {"Programm", "Caption", R::RS, D::Text, "(%DB%)", 0, G::None, 0, 0},
        {"Programm", "DruckInfoEtikettAdd", R::RI, D::Number, "", 1, G::Clamp, 0, 100},
        {"Programm", "ScaleFormular", R::RI, D::Number, "", 100, G::Clamp, 100, 150},
        {"Linux", "ComboItemHeight", R::RI, D::Number, "", 9, G::Scaled, 0, 0},
        {"Linux", "FontHeight", R::RI, D::Number, "", 11, G::Scaled, 0, 0},
        {"Programm", "LanguageFile", R::RS, D::Text, "<no File>", 0, G::Corrected, 0, 0},
        {"Programm", "LanguageFile2", R::RS, D::Text, "<no File>", 0, G::Corrected, 0, 0},
        // default only when the key is missing; an existing key is taken as it is
        {"Programm", "LanguageFileLCL", R::Special, D::Text, "lclstrconsts.de.po", 0, G::Corrected, 0, 0},
        // direct when the key exists, else RS (written only when missing)
        {"Programm", "TableFile", R::Special, D::Text, "Tables.txt", 0, G::Corrected, 0, 0},
        {"Programm", "TableSaveSort", R::Direct, D::None, "", 0, G::NonZero, 0, 0},
        {"Programm", "VorlageDir", R::RS, D::VorlageDir, "Vorlage", 0, G::TrimCorrected, 0, 0},
        {"Programm", "TempDir", R::RS, D::DirPlus, "temp", 0, G::TrimCorrected, 0, 0},
        {"Programm", "LogInFile", R::RI, D::Number, "", 0, G::None, 0, 2},
        {"Programm", "StartCopy", R::RS, D::None, "", 0, G::Corrected, 0, 0},
        {"Programm", "StartRun", R::RS, D::None, "", 0, G::Corrected, 0, 0},
        {"Programm", "StartRO", R::RI, D::Number, "", 0, G::None, 0, 2},
        {"Programm", "QueryCancel", R::RI, D::Number, "", 0, G::NonZero, 0, 0},
        {"Programm", "MP3", R::Direct, D::None, "", 0, G::NonZero, 0, 0},
        // RS only while MP3 is on; otherwise neither read nor written
        {"Programm", "MP3Dir", R::Special, D::DirPlus, "mp3", 0, G::TrimCorrected, 0, 0},
        {"Programm", "BildDir", R::RS, D::None, "", 0, G::Corrected, 0, 0},
        {"Programm", "VersionCheck", R::RI, D::Number, "", 0, G::NonZero, 0, 0},
        {"Programm", "ISO9001Konform", R::RI, D::Number, "", 0, G::Clamp, 0, 2},
        {"Programm", "Dll", R::RS, D::None, "", 0, G::Corrected, 0, 0},
        {"Programm", "COMPort", R::RS, D::None, "", 0, G::None, 0, 0},
        {"Programm", "HilfeLink", R::RS, D::HilfeLink, "", 0, G::None, 0, 0},
        {"KiCAD", "Symbols", R::RS, D::None, "", 0, G::None, 0, 0},
        {"KiCAD", "Footprints", R::RS, D::None, "", 0, G::SplitCorrected, 0, 0},
        {"Debug", "Mode", R::Direct, D::None, "", 0, G::None, 0, 0},
        {"DB", "Protocol", R::RS, D::Text, "sqlite-3", 0, G::None, 0, 0},
        {"DB", "HostName", R::RS, D::DBHost, "", 0, G::None, 0, 0},
        {"DB", "Port", R::RI, D::DBPort, "", 0, G::None, 0, 0},
        {"DB", "Database", R::RS, D::DBDatabase, "Vorak.sq3", 0, G::None, 0, 0},
        {"DB", "User", R::RS, D::None, "", 0, G::None, 0, 0},
        {"DB", "Password", R::RS, D::None, "", 0, G::None, 0, 0},
        {"DB", "LibraryLocation", R::RS, D::None, "", 0, G::None, 0, 0},
        {"DB_Properties", nullptr, R::RS0, D::None, "", 0, G::None, 0, 0},
        {"Bauteil", "DefHandbuchDir", R::RS0, D::DirPlus, "Handbuch", 0, G::TrimCorrected, 0, 0},
        // RS0 when the key exists; a missing key is written empty and the value stays empty
        {"Bauteil", "DefLibDir", R::Special, D::DirPlus, "Handbuch", 0, G::TrimCorrected, 0, 0},
        {"Projekt", "DefHandbuchDir", R::RS0, D::DirPlus, "Projekt", 0, G::TrimCorrected, 0, 0},
        {"Projekt", "GeraetDefHandbuchDir", R::RS0, D::DirPlus, "Gerät", 0, G::TrimCorrected, 0, 0},
        {"Projekt", "DokuDefHandbuchDir", R::RS0, D::DirPlus, "Doku", 0, G::TrimCorrected, 0, 0},
        {"Telefon", "Waehlart", R::RI, D::Number, "", 0, G::None, 0, 1},
        {"Telefon", "Port", R::RS, D::None, "", 0, G::None, 0, 0},
        {"Telefon", "ATStart", R::RS, D::Text, "ATX3", 0, G::None, 0, 0},
        {"Telefon", "DialPrefix", R::RS, D::None, "", 0, G::None, 0, 0},
        {"Telefon", "EXE", R::RS, D::None, "", 0, G::None, 0, 0},
        {"Telefon", "EXEParam", R::RS, D::None, "", 0, G::None, 0, 0},
        // web services: endpoints and the transfer timeout in seconds
        {"Web", "FarnellUrl", R::RS, D::Text, "https://api.element14.com", 0, G::None, 0, 0},
        {"Web", "FarnellStoreSuffix", R::RS, D::Text, ".farnell.com", 0, G::None, 0, 0},
        {"Web", "MouserApiUrl", R::RS, D::Text, "https://api.mouser.com", 0, G::None, 0, 0},
        {"Web", "MouserSoapUrl", R::RS, D::Text, "http://api.mouser.com", 0, G::None, 0, 0},
        {"Web", "MouserNamespace", R::RS, D::Text, "http://api.mouser.com/service", 0, G::None, 0, 0},
        {"Web", "DigiKeyApiUrl", R::RS, D::Text, "https://api.digikey.com", 0, G::None, 0, 0},
        {"Web", "TmeHost", R::RS, D::Text, "www.tme.eu", 0, G::None, 0, 0},
        {"Web", "OctopartUrl", R::RS, D::Text, "https://octopart.com", 0, G::None, 0, 0},
        {"Web", "NexarApiUrl", R::RS, D::Text, "https://api.nexar.com", 0, G::None, 0, 0},
        {"Web", "NexarIdentityUrl", R::RS, D::Text, "https://identity.nexar.com", 0, G::None, 0, 0},
        {"Web", "TransferTimeout", R::RI, D::Number, "", 30, G::Clamp, 1, 3600},
    };
    return keys;
}

// The marker $HELPFILE$ stays in the returned text, so the result is a template in which the page
// name still has to be put.
QString DefaultOnlineHelpLink() {
    return QStringLiteral("https://") + QStringLiteral(VORAK_HELP_HOST) + QStringLiteral("/Hilfe/Index.php?url=$HELPFILE$");
}

// The same page as DefaultOnlineHelpLink with translation parameters added: source language found
// automatically, target language English. The marker must stay in this text, since RepairHilfeLink
// takes a link without it as broken and puts this one in its place.
QString DefaultHilfeLink() {
    return QStringLiteral("https://") + QStringLiteral(VORAK_HELP_HOST) +
           QStringLiteral("/Hilfe/Index.php?url=$HELPFILE$&_x_tr_sl=auto&_x_tr_tl=en&_x_tr_hl=de&_x_tr_pto=wapp");
}

namespace {
// Former host names of the help pages (each entry: the old name, then its second form).
// Empty until the project has had another host.
const std::vector<std::pair<QString, QString>>& formerHelpHosts() {
    static const std::vector<std::pair<QString, QString>> hosts;
    return hosts;
}
// Former addresses of the help page that did not go through the translation service.
const QStringList& formerHelpAddresses() {
    static const QStringList addresses;
    return addresses;
}
}  // namespace

// Works in two stages: first former host names are exchanged for the current one, then the whole
// link is replaced by the default if it is a former address or has lost its marker. An empty value
// has no marker and so becomes the default; a link that holds the marker and matches neither list
// comes back unchanged.
QString RepairHilfeLink(const QString& value) {
    QString v = value;
    const QString host = QStringLiteral(VORAK_HELP_HOST);
    for (const auto& [first, second] : formerHelpHosts()) {
        for (const QString& old : {first, second}) {
            // An empty name would be found at position 0, and the replacement would then put the
            // host in front of the whole link.
            if (old.isEmpty()) continue;
            // Host names do not depend on case, so the search ignores it. One hit per name is
            // replaced; the rest of the link, with the user's own parameters, stays.
            const qsizetype p = v.indexOf(old, 0, Qt::CaseInsensitive);
            if (p >= 0) v.replace(p, old.size(), host);
        }
    }
    bool former = false;
    // This test sees the text after the host exchange, so an address in the list has to be written
    // as it looks with the current host name.
    for (const QString& a : formerHelpAddresses())
        if (v.contains(a, Qt::CaseInsensitive)) former = true;
    // The marker, unlike the names above, is compared with its exact case: a link with $helpfile$
    // is replaced by the default.
    if (former || !v.contains(QLatin1String("$HELPFILE$"))) v = DefaultHilfeLink();
    return v;
}

// Looks for the words anywhere in the name, whatever the case: "Password", "ssl_key" and "PWD"
// match, and so does a harmless name like "keyword". A hit too many costs a log value, a miss
// would put a secret into the log.
bool IsSecretPropertyName(const QString& key) {
    // Static, so the pattern is compiled once and not for every property that is logged.
    static const QRegularExpression re(QStringLiteral("pass|pwd|secret|key|token"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(key).hasMatch();
}

}  // namespace vorak
