#pragma once
// Staging new music files before they join the library: the staging table mp3imp on a
// connection of its own, its list and the library view beside it, the action proposed for
// each staged file and the in-memory filter of the staged list.
//
//   Mp3LibraryIndex index(libraryView);            // once per staging
//   MP3StageVerz(dir, qMem, libraryView, progress); // rows emptied, every music file appended
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "database/dataset.h"

namespace vorak {

class TZConnection;
class TZQuery;

// The staging table, one statement line each, and the statement that empties it.
QStringList MP3ImpCreateSQL();  // "CREATE TABLE IF NOT EXISTS mp3imp (" … "Handbuch VARCHAR(250));"
QString MP3ImpDeleteSQL();      // "DELETE FROM mp3imp"
// The staged list and the library view (music only) as the window opens them.
QString MP3MemSQL();      // "SELECT * FROM mp3imp ORDER BY IDV2Artist, IDV2Album, IDV2Track, IDV2Titel"
QString MP3LibrarySQL();  // "SELECT * FROM mp3 WHERE FileTyp=1 ORDER BY IDV2Artist, IDV2Album, IDV2Track, IDV2Titel"

// The action of a staged file.
enum Mp3Action { kMp3ActionNone = 0, kMp3ActionCopy = 1, kMp3ActionCopyNo = 2, kMp3ActionOverwrite = 3 };
// The text of an action: "" for NULL and 0, the button captions for 1 to 3, "?" otherwise.
QString MP3ActionText(const QVariant& action, const QString& copy, const QString& copyNo, const QString& overwrite);

// The library records by artist, album and title without regard to case (NULL counts as
// empty): the bit rate and ID of the first record of the view with those names.
class Mp3LibraryIndex {
public:
    struct Entry {
        qint64 bitrate = 0;  // NULL counts as 0
        qint64 id = 0;
    };
    Mp3LibraryIndex() = default;
    // Reads every row of the view as it is filtered now (the cursor does not move).
    explicit Mp3LibraryIndex(TDataSet& view);
    std::optional<Entry> Find(const QString& artist, const QString& album, const QString& title) const;
    int Size() const { return int(entries_.size()); }

private:
    static QString Key(const QString& artist, const QString& album, const QString& title);
    QHash<QString, Entry> entries_;
};

struct Mp3Decision {
    int action = kMp3ActionCopy;
    QVariant mp3Id;  // the library twin's ID for an overwrite, else NULL
};
// No twin → 1; a twin whose bit rate is equal or higher → 2; a lower one → 3 with its ID.
Mp3Decision MP3DecideAction(const Mp3LibraryIndex& library, const QString& artist, const QString& album,
                            const QString& title, qint64 bitrate);
// The decision put into the staged row being edited (Action, MP3_ID).
void MP3DecideRow(TDataSet& row, const Mp3LibraryIndex& library);

// Stages a tree: every staged row deleted (also rows the list's filter hides), every music
// file of the tree appended with its action decided against the library view as filtered
// now (read once into an index), then the list refreshed. progress runs once per file.
// Returns the number of rows stored.
int MP3StageVerz(const QString& directory, TZQuery& mem, TDataSet& library,
                 const std::function<void(const QString& path)>& progress = {});

// The in-memory filter of the staged list: artist and/or album equal to the given texts
// (an empty text also matches NULL); nullptr when neither is asked for.
TFilter MP3StagedFilter(bool artist, const QString& artistText, bool album, const QString& albumText);

// The seven columns whose change writes a staged file's tags.
const QStringList& MP3StagedTagColumns();
// True when one of the seven columns of the row being edited differs from its old value.
bool MP3StagedTagsChanged(const TDataSet& row);

}  // namespace vorak
