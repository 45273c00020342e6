#pragma once
// The bytes of picture rows, kept across record changes per (connection, ID). A linked file
// (BildDatei) that exists wins when its name or modification time changed; a changed row
// AendDatum re-reads the blob. The cache holds at most Budget bytes: the least recently
// used entries leave first, and a picture larger than the budget is read each time and
// not kept.
//
//   TPictureBytes b = PictureCache().Bytes(conn, id, row.BildDatei, row.AendDatum);
//   img.loadFromData(b.bytes);   // b.fromCache: nothing was read
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>
#include <list>

namespace vorak {

class TZConnection;

struct TPictureBytes {
    QByteArray bytes;
    bool fromCache = false;  // the bytes came unchanged from the cache
    QString fileName;        // the expanded linked file that was used, or empty
};

class TPictureCache {
public:
    static constexpr qint64 DefaultBudget = 64 * 1024 * 1024;
    explicit TPictureCache(qint64 budget = DefaultBudget) : budget_(budget) {}

    // The bytes of row id on conn; bildDatei is the row's link (macro form), aendDatum its
    // change time.
    TPictureBytes Bytes(TZConnection& conn, qint64 id, const QString& bildDatei, const QVariant& aendDatum);

    qint64 HeldBytes() const { return held_; }
    qint64 Budget() const { return budget_; }
    int Count() const { return int(entries_.size()); }
    bool Holds(const QString& connection, qint64 id) const { return index_.contains(Key{connection, id}); }
    // Forgets the bytes of row id on the connection named connection (after the row was
    // rewritten or deleted: a change time equal to the second must not serve the old bytes).
    void Drop(const QString& connection, qint64 id);
    void Clear();

private:
    struct Key {
        QString connection;
        qint64 id = 0;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& k, size_t seed) { return qHashMulti(seed, k.connection, k.id); }
    struct Entry {
        Key key;
        QVariant aendDatum;
        bool stamped = false;  // aendDatum holds a row's value
        QByteArray stream;
        QString fileName;
        qint64 fileAge = 0;
    };
    using List = std::list<Entry>;  // most recently used first
    void Trim();

    qint64 budget_;
    qint64 held_ = 0;
    List entries_;
    QHash<Key, List::iterator> index_;
};

// The program's cache (64 MiB).
TPictureCache& PictureCache();

// A stored link or folder path as a path of this machine: KorrectPath, then the directory
// macros expanded by the installed expander (the main window's ExpandLinkPath).
QString ExpandPictureLink(const QString& path);
void SetPictureLinkExpander(std::function<QString(const QString&)> expander);
// A path of this machine in its stored form: a file inside a macro directory begins with its
// macro ("($F)/..."), through the installed shortener (the main window's ShortenLinkPath);
// without one the path stays as it is.
QString ShortenPictureLink(const QString& path);
void SetPictureLinkShortener(std::function<QString(const QString&)> shortener);

// The modification time of a file as a number, or 1 when it cannot be read (logged as
// "E: FileAgeUTF8(" + path + ")").
qint64 PictureFileAge(const QString& path);

}  // namespace vorak
