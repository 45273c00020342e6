/*
 * Walks a directory tree for media files and turns each one into a row of a target dataset.
 * MP3WalkVerz drives both the count and the reading; for each file MP3ReadFile finds or appends
 * the row, lets MP3ReadTags fill it through a target that writes into the dataset, and posts it
 * only when the dataset has been left in an editing state. An Mp3ScanMember is handed through all
 * these calls and carries what differs between the scans. An exception while a row is filled or
 * posted cancels that row, and the walk goes on with the next file.
 */
#include "media/mp3scan.h"

#include <QDir>

#include "database/dataset.h"
#include "foundation/uErrMessages.h"
#include "media/mp3records.h"
#include "media/mp3tags.h"

namespace vorak {

void MP3WalkVerz(const QString& directory, const Mp3ScanMember& member,
                 const std::function<void(const QFileInfo& file, int kind)>& visit) {
    // "/music//" becomes "/music", so a file is reported as "/music/a.mp3" and not under a second
    // spelling; Locate and known find a path by its text. The size check keeps the root "/" from
    // becoming empty.
    QString dir = directory;
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) dir.chop(1);
    const QString music = Mp3LangText(105), video = Mp3LangText(106);
    // Without NoDotAndDotDot the walk would descend into "." again and again. A directory that
    // does not exist gives an empty list and so no visits.
    const QFileInfoList entries =
        QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& e : entries) {
        // The "_" rule is tested on entries only, so a start directory whose own name begins with
        // "_" is still walked.
        if (e.isDir()) {
            // a symbolic link to a directory is not followed: no loops, nothing outside the tree
            if (!e.fileName().startsWith(QLatin1Char('_')) && !e.isSymLink())
                MP3WalkVerz(dir + QLatin1Char('/') + e.fileName(), member, visit);
            continue;
        }
        const int kind = MP3FileKind(e.fileName(), music, video);
        if (kind == 1 || (kind == 2 && member.video)) visit(QFileInfo(dir + QLatin1Char('/') + e.fileName()), kind);
    }
}

// Uses the same walk and policy as the reading, so over an unchanged tree the result equals the
// number of progress calls MP3ReadVerz makes.
int MP3CountVerz(const QString& directory, const Mp3ScanMember& member) {
    int n = 0;
    MP3WalkVerz(directory, member, [&](const QFileInfo&, int) { ++n; });
    return n;
}

QString MP3ScanSQL() { return QStringLiteral("SELECT * FROM mp3 WHERE NOT(Handbuch IS NULL OR Handbuch = :Bez1 )"); }

namespace {

// The dataset target of a member with a column list: other columns are left alone, and the
// track is set only to a number of 1 or more.
class MemberTarget : public Mp3DataSetTarget {
public:
    MemberTarget(TDataSet& ds, const QStringList& columns) : Mp3DataSetTarget(ds, Mp3Assign::ChangedOnly), columns_(columns) {}

protected:
    void Store(const QString& column, const QVariant& value) override {
        // With a list, a NULL track is dropped and the row keeps the track it has; with an empty
        // list the NULL passes and clears the column.
        if (!columns_.isEmpty()) {
            if (!columns_.contains(column, Qt::CaseInsensitive)) return;
            if (column.compare(QLatin1String("IDV2Track"), Qt::CaseInsensitive) == 0 &&
                (value.isNull() || !value.isValid() || value.toLongLong() < 1))
                return;
        }
        Mp3DataSetTarget::Store(column, value);
    }

private:
    // A reference, so the member's list has to outlive this target; in MP3ReadFile the target is a
    // local and the member a parameter.
    const QStringList& columns_;
};

bool Editing(const TDataSet& ds) { return ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert; }

}  // namespace

Mp3ScanMember Mp3ScanMember::Library() { return {}; }

Mp3ScanMember Mp3ScanMember::Import(std::function<void(TDataSet&)> beforePost) {
    Mp3ScanMember m;
    m.video = false;
    m.appendEvery = true;
    m.fileTyp = false;
    // MP3ReadTags also assigns columns outside this list, such as FileVersion, IDV2Encoder and
    // Bemerkung; MemberTarget drops those.
    m.tagColumns = {QStringLiteral("IDV2Artist"), QStringLiteral("IDV2Album"),   QStringLiteral("IDV2Titel"),
                    QStringLiteral("IDV2Year"),   QStringLiteral("IDV2Genre"),   QStringLiteral("IDV2Track"),
                    QStringLiteral("IDV2Comment"), QStringLiteral("FileBitrate"), QStringLiteral("FileDuration")};
    m.beforePost = std::move(beforePost);
    m.logSuffix = QStringLiteral(" (MP3ReadVerzM)");
    m.logColour = clNone;
    return m;
}

bool MP3ReadFile(TDataSet& target, const QFileInfo& file, int kind, const Mp3ScanMember& member,
                 QHash<QString, qint64>* known) {
    const QString path = file.filePath();
    // Taken out before anything can fail, so after a walk known holds just the paths the walk did
    // not meet, and a file whose post failed is not among them.
    if (known) known->remove(path);
    // appendEvery skips the Locate, so the same path read twice gives two rows.
    if (member.appendEvery || !target.Locate(QStringLiteral("Handbuch"), path)) target.Append();
    try {
        MemberTarget values(target, member.tagColumns);
        // the path, the size and the kind are the scan's own columns, whatever the tag list says
        Mp3DataSetTarget own(target, Mp3Assign::ChangedOnly);
        own.Assign(QStringLiteral("Handbuch"), path, Mp3Value::Text);
        // the size as 64 bits: a file of 2 GiB and more keeps its true size
        own.Assign(QStringLiteral("FileSize"), qlonglong(file.size()), Mp3Value::Number);
        if (member.fileTyp) own.Assign(QStringLiteral("FileTyp"), kind, Mp3Value::Number);
        // False also for a ".mp3" without a tag, although its bitrate and duration may have been
        // assigned by then.
        const bool tags = IsMp3Path(path) && MP3ReadTags(path, values);
        if (!tags) {
            if (kind == 1) {
                // The names stand in for the tags: "/music/Artist/Album/Song.mp3" gives album
                // "Album", artist "Artist" and title "Song". They go through own, so the column
                // list does not filter them; a video gets the title only.
                const QFileInfo folder(file.absolutePath());
                own.Assign(QStringLiteral("IDV2Album"), folder.completeBaseName(), Mp3Value::Text);
                own.Assign(QStringLiteral("IDV2Artist"), QFileInfo(folder.absolutePath()).completeBaseName(),
                           Mp3Value::Text);
            }
            own.Assign(QStringLiteral("IDV2Titel"), file.completeBaseName(), Mp3Value::Text);
        }
        // A located row whose values all matched was never put into Edit, so neither beforePost
        // nor Post runs for it.
        if (!Editing(target)) return false;
        if (member.beforePost) member.beforePost(target);
        target.Post();
        return true;
    } catch (const SilentAbort&) {
        // An abort drops the row without a log line, unlike the handler below.
        if (target.State() != TDataSetState::Browse) target.Cancel();
        return false;
    } catch (const std::exception& e) {
        const QString msg = dynamic_cast<const Exception*>(&e) ? static_cast<const Exception&>(e).message()
                                                               : QString::fromUtf8(e.what());
        WriteLog(QStringLiteral("E: ") + msg + QStringLiteral(" File: ") + path + member.logSuffix, 0, member.logColour);
        if (target.State() != TDataSetState::Browse) target.Cancel();
        return false;
    }
}

bool MP3ReadFile(TDataSet& scan, const QFileInfo& file, int kind, QHash<QString, qint64>& known) {
    return MP3ReadFile(scan, file, kind, Mp3ScanMember::Library(), &known);
}

void MP3ReadVerz(const QString& directory, TDataSet& target, const Mp3ScanMember& member, QHash<QString, qint64>* known,
                 const std::function<void(const QString& path)>& progress) {
    // The result of MP3ReadFile is ignored, so a file without a post does not end the scan;
    // progress is told of the file before it is read.
    MP3WalkVerz(directory, member, [&](const QFileInfo& file, int kind) {
        if (progress) progress(file.filePath());
        MP3ReadFile(target, file, kind, member, known);
    });
}

void MP3ReadVerz(const QString& directory, TDataSet& scan, QHash<QString, qint64>& known,
                 const std::function<void(const QString& path)>& progress) {
    MP3ReadVerz(directory, scan, Mp3ScanMember::Library(), &known, progress);
}

}  // namespace vorak
