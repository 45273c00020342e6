/*
 * Asks a server for the list of program versions and keeps the last list in row 3 of table param.
 * PrepareVersionCheck makes sure the row holds a usable GUID and builds VersionCheckURL from it,
 * so it has to run before TVersionCheck::Start for the request to carry that GUID. The reply goes
 * through ParseVersionList to StoreVersionList, which writes only a list that differs from the
 * stored one and may open the version window. Database access goes through TVersionStore, and the
 * effects on the program through TVersionHooks.
 */
#include "config/versioncheck.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QXmlStreamReader>

#include "foundation/clock.h"
#include "foundation/uErrMessages.h"
#include "vorak_version.h"

namespace vorak {

QString VersionCheckURL;
const char* const kVersionUserAgent = "Mozilla/5.0 (X11; Linux x86_64; rv:102.0) Gecko/20100101 Firefox/102.0";

namespace {
QString& server() {
    static QString s = QStringLiteral(VORAK_VERSION_SERVER);
    return s;
}
const QString kZeroGuid = QStringLiteral("{00000000-0000-0000-0000-000000000000}");
}  // namespace

QString VersionServer() { return server(); }

// Trailing slashes are cut because VersionListURL appends a path that begins with one.
void SetVersionServer(const QString& s) {
    server() = s;
    while (server().endsWith(QLatin1Char('/'))) server().chop(1);
}

QString VersionListURL() { return VersionServer() + QStringLiteral("/download/version.xml"); }

QString MakeVersionCheckURL(const QString& valText, int dbType) {
    QString url = VersionListURL();
    // Cuts ".xml", so ".../version.xml" becomes ".../version.php?P=" followed by the GUID, the
    // version and the database type.
    url.chop(4);
    return url + QStringLiteral(".php?P=") + valText + QStringLiteral("&O=L64&V=") + QStringLiteral(VORAK_VERSION) +
           QStringLiteral("&T=") + QString::number(dbType);
}

bool IsValidGuidText(const QString& text) {
    const QString t = text.trimmed();
    // 38 characters are the 36 of a GUID with its hyphens plus the two braces; the form without
    // braces is refused.
    if (t.size() != 38 || !t.startsWith(QLatin1Char('{')) || !t.endsWith(QLatin1Char('}'))) return false;
    const QUuid u = QUuid::fromString(t);
    // A text that cannot be parsed and the all-zero GUID both give a null QUuid, so both count as
    // invalid.
    return !u.isNull();
}

QString NewGuidText() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

// Takes only the first "Vorak" element below the root and makes one line of each child: V="1.2"
// MD5="ab" becomes "1.2 ab". Without such an element the result is empty, which StoreVersionList
// takes as nothing to store.
QString ParseVersionList(const QByteArray& xml) {
    QXmlStreamReader r(xml);
    if (!r.readNextStartElement()) return {};  // the root
    while (r.readNextStartElement()) {
        if (r.name() != QLatin1String("Vorak")) {
            r.skipCurrentElement();
            continue;
        }
        QString text;
        while (r.readNextStartElement()) {
            const auto a = r.attributes();
            text += a.value(QLatin1String("V")).toString() + QLatin1Char(' ') + a.value(QLatin1String("MD5")).toString() +
                    QLatin1Char('\n');
            // Moves the reader past the child's end; otherwise the next readNextStartElement would
            // stop at that end and the loop would finish after one entry.
            r.skipCurrentElement();
        }
        // An XML error discards the lines read so far, so a truncated download cannot replace a
        // complete stored list.
        return r.hasError() ? QString() : text;
    }
    return {};
}

std::optional<TVersionRow> TSqlVersionStore::Read() {
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("SELECT ValText, ValInt, ValMemo FROM param WHERE ParNr=3")))
        throw Exception(q.lastError().text());
    if (!q.next()) return std::nullopt;
    TVersionRow row;
    row.ValText = q.value(0).toString();
    row.ValInt = q.value(1).toInt();
    // NULL stays apart from an empty text, because StoreVersionList recognises the first list by a
    // missing ValMemo.
    if (!q.value(2).isNull()) row.ValMemo = q.value(2).toString();
    return row;
}

void TSqlVersionStore::Write(const TVersionRow& row, bool insert, bool stampChange) {
    QSqlQuery q(db_);
    const QString stamp = stampChange ? QStringLiteral(", AendDatum=:Aend") : QString();
    if (insert) {
        q.prepare(stampChange ? QStringLiteral("INSERT INTO param (ParNr, ParName, ValText, ValInt, ValMemo, AendDatum) "
                                               "VALUES (3, 'VersionCheck', :ValText, :ValInt, :ValMemo, :Aend)")
                              : QStringLiteral("INSERT INTO param (ParNr, ParName, ValText, ValInt, ValMemo) "
                                               "VALUES (3, 'VersionCheck', :ValText, :ValInt, :ValMemo)"));
    } else {
        q.prepare(QStringLiteral("UPDATE param SET ValText=:ValText, ValInt=:ValInt, ValMemo=:ValMemo") + stamp +
                  QStringLiteral(" WHERE ParNr=3"));
    }
    q.bindValue(QStringLiteral(":ValText"), row.ValText);
    q.bindValue(QStringLiteral(":ValInt"), row.ValInt);
    // A missing memo is bound as a typed null and so is stored as NULL.
    q.bindValue(QStringLiteral(":ValMemo"), row.ValMemo ? QVariant(*row.ValMemo) : QVariant(QMetaType(QMetaType::QString)));
    // The :Aend placeholder is in the statement only when stampChange is set, so it is bound under
    // the same condition.
    if (stampChange)
        q.bindValue(QStringLiteral(":Aend"), Clock::instance().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (!q.exec()) throw Exception(q.lastError().text());
}

QString PrepareVersionCheck(TVersionStore& store, int dbType) {
    TraceScope trace(QStringLiteral("PrepareVersionCheck"));
    std::optional<TVersionRow> row = store.Read();
    const bool insert = !row;
    bool edit = false;
    if (insert) {
        row = TVersionRow{};
    } else {
        const QString t = row->ValText.trimmed();
        edit = t.isEmpty() || t == kZeroGuid || !IsValidGuidText(t);
    }
    if (insert || edit) {
        row->ValText = NewGuidText();
        // Only the GUID is new; the counter and the memo of an existing row are written back as
        // read, and the change date is left out.
        store.Write(*row, insert, false);
    }
    VersionCheckURL = MakeVersionCheckURL(row->ValText, dbType);
    return VersionCheckURL;
}

bool StoreVersionList(TVersionStore& store, const TVersionHooks& hooks, const QString& text, bool openWindow) {
    TraceScope trace(QStringLiteral("VersionCheck"));
    if (text.isEmpty()) return false;
    if (hooks.LogMsg) hooks.LogMsg(QStringLiteral("Test for new version"), 0, 0);
    std::optional<TVersionRow> row = store.Read();
    // The same list, compared without regard to case, ends here with no write, no higher counter
    // and no window.
    if (row && row->ValMemo && row->ValMemo->compare(text, Qt::CaseInsensitive) == 0) return false;
    bool firstList = !row;
    const bool insert = !row;
    if (insert) {
        row = TVersionRow{};
        row->ValText = NewGuidText();
    } else {
        row->ValInt += 1;
        if (!IsValidGuidText(row->ValText)) row->ValText = NewGuidText();
    }
    // A row made by PrepareVersionCheck has a GUID but no list yet, so its first list is stored
    // without opening the window.
    if (!row->ValMemo) firstList = true;
    row->ValMemo = text;
    store.Write(*row, insert, true);
    if (openWindow && !firstList && hooks.btnInfoVersionClick) hooks.btnInfoVersionClick();
    return true;
}

void VersionCheck(TVersionStore& store, const TVersionHooks& hooks, const QByteArray& download) {
    if (download.isEmpty()) return;
    StoreVersionList(store, hooks, ParseVersionList(download), false);
}

TVersionCheck::TVersionCheck(TVersionStore& store, TVersionHooks hooks, QObject* parent)
    : QObject(parent), store_(store), hooks_(std::move(hooks)) {
    nam_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

void TVersionCheck::Start() {
    // One request at a time: a second call while one is running does nothing.
    if (running_) return;
    running_ = true;
    if (hooks_.InitHttpSend) hooks_.InitHttpSend(nam_);
    QNetworkRequest req(QUrl(VersionCheckURL.isEmpty() ? VersionListURL() : VersionCheckURL));
    req.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(kVersionUserAgent));
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);  // HTTP 1.1
    if (hooks_.ssl) req.setSslConfiguration(*hooks_.ssl);
    reply_ = nam_.get(req);
    connect(reply_, &QNetworkReply::finished, this, &TVersionCheck::onReply);
}

void TVersionCheck::onReply() {
    QNetworkReply* reply = reply_;
    // Cleared before finished is emitted, so a receiver of that signal can call Start again.
    running_ = false;
    if (!reply) return;
    // The reply is still emitting the signal that led here, so its deletion is left to the event
    // loop.
    reply->deleteLater();
    bool stored = false;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    // failures end silently: network and certificate errors, non-2xx answers, empty bodies
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300 && !body.isEmpty()) {
        // An exception must not leave a slot called from the event loop; a failed store is
        // reported as finished(false).
        try {
            stored = StoreVersionList(store_, hooks_, ParseVersionList(body), true);
        } catch (const std::exception&) {
            TraceClear();
            stored = false;
        }
    }
    emit finished(stored);
}

}  // namespace vorak
