#pragma once
// The directory scans of the music library: the walk over a tree (sub-directories whose name
// begins with "_" left out), the count, and the reading of each file into a target dataset.
// Two members share the walk and the reading step and differ only by their member policy:
//   - the library scan (Mp3ScanMember::Library()): music and video, the record located by
//     path, else appended; only changed values assigned, so an unchanged record is not posted;
//   - the import scan (Mp3ScanMember::Import(...)): music only, every file appended to the
//     staging table, the nine tag columns, a step before each post.
#include <QFileInfo>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

#include "foundation/uErrMessages.h"  // TColor

namespace vorak {

class TDataSet;

struct Mp3ScanMember {
    Mp3ScanMember() = default;
    explicit Mp3ScanMember(bool withVideo) : video(withVideo) {}

    // The video list counts too (else music only).
    bool video = true;
    // Every file appended to the target (else the record with the path, appended when none).
    bool appendEvery = false;
    // FileTyp is assigned (the staging table has no such column).
    bool fileTyp = true;
    // The columns the tag reading may fill; empty: every column of the reading rule. With a
    // list, IDV2Track is set only to a number of 1 or more.
    QStringList tagColumns;
    // Runs on the filled row right before it is posted.
    std::function<void(TDataSet&)> beforePost;
    // The log line of a failed post: "E: " + message + " File: " + path + logSuffix.
    QString logSuffix = QStringLiteral(" (MP3ReadVerz)");
    TColor logColour = 0xC0C0FF;

    static Mp3ScanMember Library();
    static Mp3ScanMember Import(std::function<void(TDataSet&)> beforePost);
};

// Every counted file of the tree, in listing order, with its kind (1 music, 2 video).
void MP3WalkVerz(const QString& directory, const Mp3ScanMember& member,
                 const std::function<void(const QFileInfo& file, int kind)>& visit);
int MP3CountVerz(const QString& directory, const Mp3ScanMember& member = {});

// The library scan's query: every record with a path.
QString MP3ScanSQL();  // "SELECT * FROM mp3 WHERE NOT(Handbuch IS NULL OR Handbuch = :Bez1 )"

// Reads one file into the target's rows by the member and posts the row when something
// changed; a failed post is logged ("E: " + message + " File: " + path + the member's
// suffix, kind 0, the member's colour) and cancelled. The path is taken out of known (path →
// ID) when given. Returns true when a row was posted.
bool MP3ReadFile(TDataSet& target, const QFileInfo& file, int kind, const Mp3ScanMember& member,
                 QHash<QString, qint64>* known);
// The library member.
bool MP3ReadFile(TDataSet& scan, const QFileInfo& file, int kind, QHash<QString, qint64>& known);

// Reads the whole tree; progress runs once per file with its path.
void MP3ReadVerz(const QString& directory, TDataSet& target, const Mp3ScanMember& member, QHash<QString, qint64>* known,
                 const std::function<void(const QString& path)>& progress = {});
// The library member.
void MP3ReadVerz(const QString& directory, TDataSet& scan, QHash<QString, qint64>& known,
                 const std::function<void(const QString& path)>& progress = {});

}  // namespace vorak
