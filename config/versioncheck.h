#pragma once
// Online version check: the installation identifier in param row 3, the check address, the
// version list document and the stored list.
//
//   PrepareVersionCheck(store, DataBaseTypeIndex);          // start-up: identifier + address
//   auto* c = new TVersionCheck(store, hooks, parent);
//   c->Start();                                             // tick 21; the reply does the rest
//   VersionCheck(store, hooks, bytes);                      // the version window's download
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QSslConfiguration>
#include <QString>

#include <functional>
#include <optional>

#ifndef VORAK_VERSION_SERVER
#define VORAK_VERSION_SERVER "https://vorak.invalid"
#endif

namespace vorak {

namespace detail {
constexpr bool startsWithHttps(const char* s) {
    const char* p = "https://";
    for (; *p; ++p, ++s)
        if (*s != *p) return false;
    return true;
}
}  // namespace detail
static_assert(detail::startsWithHttps(VORAK_VERSION_SERVER), "VORAK_VERSION_SERVER must begin with https://");

extern QString VersionCheckURL;

// The server of the version list (without trailing "/").
QString VersionServer();
void SetVersionServer(const QString& server);  // tests: a loopback server
// server + "/download/version.xml"
QString VersionListURL();
// The check address: the list address with ".php", P (identifier as stored), O, V and T.
QString MakeVersionCheckURL(const QString& valText, int dbType);
// A GUID text of 38 characters with braces that is not all zero.
bool IsValidGuidText(const QString& text);
QString NewGuidText();  // upper-case, with braces
// The lines V + " " + MD5 + LF of the first "Vorak" element under the root; empty when
// there is none or the document is no XML.
QString ParseVersionList(const QByteArray& xml);

// param row 3.
struct TVersionRow {
    QString ValText;
    int ValInt = 0;
    std::optional<QString> ValMemo;  // nullopt = NULL
};

class TVersionStore {
public:
    virtual ~TVersionStore() = default;
    virtual std::optional<TVersionRow> Read() = 0;
    // insert: a new row with ParNr 3 and ParName "VersionCheck"; else an update of row 3.
    // stampChange: AendDatum := now.
    virtual void Write(const TVersionRow& row, bool insert, bool stampChange) = 0;
};

// param row 3 on a database connection; values are bound, AendDatum from the clock in the
// ISO text the dataset layer stores.
class TSqlVersionStore : public TVersionStore {
public:
    explicit TSqlVersionStore(QSqlDatabase db) : db_(std::move(db)) {}
    std::optional<TVersionRow> Read() override;
    void Write(const TVersionRow& row, bool insert, bool stampChange) override;

private:
    QSqlDatabase db_;
};

// What the check needs of the main window.
struct TVersionHooks {
    std::function<void(const QString& msg, int kind, quint32 color)> LogMsg;
    std::function<void()> btnInfoVersionClick;                       // opens the version window
    std::function<void(QNetworkAccessManager&)> InitHttpSend;        // proxy of param row 4
    std::optional<QSslConfiguration> ssl;                            // tests: a test CA
};

// Start-up: the identifier of row 3 (a new GUID for a missing, empty, all-zero or malformed
// one) and VersionCheckURL. Returns the address.
QString PrepareVersionCheck(TVersionStore& store, int dbType);

// Stores a downloaded list (steps of the Part after the download). True when row 3 changed.
// openWindow: the list was fetched by the check itself (not by the version window).
bool StoreVersionList(TVersionStore& store, const TVersionHooks& hooks, const QString& text, bool openWindow);

// The stream form: only stores; an empty download does nothing.
void VersionCheck(TVersionStore& store, const TVersionHooks& hooks, const QByteArray& download);

extern const char* const kVersionUserAgent;

// The check without a stream: an asynchronous GET of VersionCheckURL (or the list address
// when it is empty); the reply slot parses and stores. Only a 2xx answer with a body counts;
// certificates are verified.
class TVersionCheck : public QObject {
    Q_OBJECT
public:
    TVersionCheck(TVersionStore& store, TVersionHooks hooks, QObject* parent = nullptr);
    void Start();
    bool Running() const { return running_; }

signals:
    void finished(bool stored);

private:
    void onReply();

    TVersionStore& store_;
    TVersionHooks hooks_;
    QNetworkAccessManager nam_;
    QPointer<QNetworkReply> reply_;
    bool running_ = false;
};

}  // namespace vorak
