/*
 * Serves the bytes of picture rows from memory and goes to the linked file or the database when
 * they are out of date. Bytes takes an entry out of the list and the index, refreshes it and puts
 * it back at the front, after which Trim evicts from the back. The list, the index and held_
 * describe the same entries, so they must change together. Links pass through an expander
 * installed at run time; without one they only go through KorrectPath.
 */
#include "media/picturecache.h"

#include <QFile>
#include <QFileInfo>
#include <memory>

#include "database/queryfactory.h"
#include "foundation/paths.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

std::function<QString(const QString&)>& Expander() {
    static std::function<QString(const QString&)> e;
    return e;
}

QByteArray ReadBlob(TZConnection& conn, qint64 id) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT Bild FROM foto WHERE ID=:ID"));
    q->ParamByName(QStringLiteral("ID"))->SetAsInteger(id);
    q->Open();
    if (q->IsEmpty()) return {};
    return q->Fields(0)->AsBytes();
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Nulls are settled first: two nulls are equal whatever their types, and null never equals a
// value.
bool SameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() != b.isNull()) return false;
    if (a.isNull()) return true;
    return a == b;
}

}  // namespace

QString ExpandPictureLink(const QString& path) {
    if (path.isEmpty()) return {};
    const QString p = KorrectPath(path);
    return Expander() ? Expander()(p) : p;
}

void SetPictureLinkExpander(std::function<QString(const QString&)> expander) { Expander() = std::move(expander); }

namespace {
std::function<QString(const QString&)>& Shortener() {
    static std::function<QString(const QString&)> s;
    return s;
}
}  // namespace

QString ShortenPictureLink(const QString& path) { return Shortener() ? Shortener()(path) : path; }
void SetPictureLinkShortener(std::function<QString(const QString&)> shortener) { Shortener() = std::move(shortener); }

qint64 PictureFileAge(const QString& path) {
    const QDateTime t = QFileInfo(path).lastModified();
    if (!t.isValid()) {
        WriteLog(QStringLiteral("E: FileAgeUTF8(") + path + QLatin1Char(')'));
        return 1;
    }
    return t.toMSecsSinceEpoch();
}

TPictureBytes TPictureCache::Bytes(TZConnection& conn, qint64 id, const QString& bildDatei, const QVariant& aendDatum) {
    const Key key{conn.Name(), id};
    auto found = index_.find(key);
    Entry entry;
    bool known = found != index_.end();
    if (known) {
        // out of the list while it is worked on; back at the front afterwards
        entry = std::move(*found.value());
        held_ -= entry.stream.size();
        entries_.erase(found.value());
        index_.erase(found);
    } else {
        entry.key = key;
    }
    TPictureBytes out;
    out.fromCache = known;

    QString link = ExpandPictureLink(bildDatei);
    if (!link.isEmpty() && !QFileInfo(link).isFile()) link.clear();
    if (!link.isEmpty()) {
        const qint64 age = PictureFileAge(link);
        // Age 1 means the time could not be read, so nothing proves the kept bytes current and the
        // file is read again.
        if (!known || entry.fileName != link || entry.fileAge != age || age == 1) {
            // Stamping the entry with the row's time here keeps the blob check below from
            // replacing the file's bytes.
            entry.aendDatum = aendDatum;
            entry.stamped = true;
            entry.fileName = link;
            entry.fileAge = age;
            entry.stream = ReadFile(link);
            out.fromCache = false;
        }
        out.fileName = link;
    }
    if (!entry.stamped || !SameValue(entry.aendDatum, aendDatum)) {
        entry.aendDatum = aendDatum;
        entry.stamped = true;
        entry.stream = ReadBlob(conn, id);
        out.fromCache = false;
        out.fileName.clear();
    }
    out.bytes = entry.stream;

    // An entry over the budget is simply not put back; it already left the list and held_ above.
    if (entry.stream.size() <= budget_) {
        held_ += entry.stream.size();
        entries_.push_front(std::move(entry));
        index_.insert(key, entries_.begin());
        Trim();
    }
    return out;
}

void TPictureCache::Trim() {
    // The entry just added fits the budget alone, so the last one is never evicted. With a 64 MiB
    // budget, 60 held and 10 added make 70, and entries leave from the back until 64 or less
    // remain.
    while (held_ > budget_ && entries_.size() > 1) {
        Entry& last = entries_.back();
        held_ -= last.stream.size();
        // last refers into the list, so its key is needed before pop_back destroys it.
        index_.remove(last.key);
        entries_.pop_back();
    }
}

void TPictureCache::Drop(const QString& connection, qint64 id) {
    const auto found = index_.find(Key{connection, id});
    if (found == index_.end()) return;
    held_ -= found.value()->stream.size();
    entries_.erase(found.value());
    index_.erase(found);
}

void TPictureCache::Clear() {
    entries_.clear();
    index_.clear();
    held_ = 0;
}

TPictureCache& PictureCache() {
    static TPictureCache cache;
    return cache;
}

}  // namespace vorak
