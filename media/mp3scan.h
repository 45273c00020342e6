#pragma once
// The directory scans of the music library: the walk over a tree (sub-directories whose name
// begins with "_" left out), the count, and the reading of each file into the library's
// records (located by path, else appended; only changed values assigned, so an unchanged
// record is not posted).
#include <QFileInfo>
#include <QHash>
#include <QString>
#include <functional>

namespace vorak {

class TDataSet;

// The kinds a member of the family takes: the library scan music and video, the import
// scan music only.
struct Mp3ScanMember {
    bool video = true;
};

// Every counted file of the tree, in listing order, with its kind (1 music, 2 video).
void MP3WalkVerz(const QString& directory, const Mp3ScanMember& member,
                 const std::function<void(const QFileInfo& file, int kind)>& visit);
int MP3CountVerz(const QString& directory, const Mp3ScanMember& member = {});

// The library scan's query: every record with a path.
QString MP3ScanSQL();  // "SELECT * FROM mp3 WHERE NOT(Handbuch IS NULL OR Handbuch = :Bez1 )"

// Reads one file into the scan query's records and posts it when something changed; a
// failed post is logged ("E: " + message + " File: " + path + " (MP3ReadVerz)", kind 0,
// $C0C0FF) and cancelled. The path is taken out of known (path → ID). Returns true when a
// record was posted.
bool MP3ReadFile(TDataSet& scan, const QFileInfo& file, int kind, QHash<QString, qint64>& known);

// Reads the whole tree; progress runs once per file with its path.
void MP3ReadVerz(const QString& directory, TDataSet& scan, QHash<QString, qint64>& known,
                 const std::function<void(const QString& path)>& progress = {});

}  // namespace vorak
