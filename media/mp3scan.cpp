#include "media/mp3scan.h"

#include <QDir>

#include "database/dataset.h"
#include "foundation/uErrMessages.h"
#include "media/mp3records.h"
#include "media/mp3tags.h"

namespace vorak {

void MP3WalkVerz(const QString& directory, const Mp3ScanMember& member,
                 const std::function<void(const QFileInfo& file, int kind)>& visit) {
    QString dir = directory;
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) dir.chop(1);
    const QString music = Mp3LangText(105), video = Mp3LangText(106);
    const QFileInfoList entries =
        QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& e : entries) {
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

int MP3CountVerz(const QString& directory, const Mp3ScanMember& member) {
    int n = 0;
    MP3WalkVerz(directory, member, [&](const QFileInfo&, int) { ++n; });
    return n;
}

QString MP3ScanSQL() { return QStringLiteral("SELECT * FROM mp3 WHERE NOT(Handbuch IS NULL OR Handbuch = :Bez1 )"); }

bool MP3ReadFile(TDataSet& scan, const QFileInfo& file, int kind, QHash<QString, qint64>& known) {
    const QString path = file.filePath();
    known.remove(path);
    if (!scan.Locate(QStringLiteral("Handbuch"), path)) scan.Append();
    try {
        Mp3DataSetTarget target(scan, Mp3Assign::ChangedOnly);
        target.Assign(QStringLiteral("Handbuch"), path, Mp3Value::Text);
        // the size as 64 bits: a file of 2 GiB and more keeps its true size
        target.Assign(QStringLiteral("FileSize"), qlonglong(file.size()), Mp3Value::Number);
        target.Assign(QStringLiteral("FileTyp"), kind, Mp3Value::Number);
        const bool tags = IsMp3Path(path) && MP3ReadTags(path, target);
        if (!tags) {
            if (kind == 1) {
                const QFileInfo folder(file.absolutePath());
                target.Assign(QStringLiteral("IDV2Album"), folder.completeBaseName(), Mp3Value::Text);
                target.Assign(QStringLiteral("IDV2Artist"), QFileInfo(folder.absolutePath()).completeBaseName(),
                              Mp3Value::Text);
            }
            target.Assign(QStringLiteral("IDV2Titel"), file.completeBaseName(), Mp3Value::Text);
        }
        if (scan.State() != TDataSetState::Edit && scan.State() != TDataSetState::Insert) return false;
        scan.Post();
        return true;
    } catch (const SilentAbort&) {
        if (scan.State() != TDataSetState::Browse) scan.Cancel();
        return false;
    } catch (const std::exception& e) {
        const QString msg = dynamic_cast<const Exception*>(&e) ? static_cast<const Exception&>(e).message()
                                                               : QString::fromUtf8(e.what());
        WriteLog(QStringLiteral("E: ") + msg + QStringLiteral(" File: ") + path + QStringLiteral(" (MP3ReadVerz)"), 0,
                 0xC0C0FF);
        if (scan.State() != TDataSetState::Browse) scan.Cancel();
        return false;
    }
}

void MP3ReadVerz(const QString& directory, TDataSet& scan, QHash<QString, qint64>& known,
                 const std::function<void(const QString& path)>& progress) {
    MP3WalkVerz(directory, Mp3ScanMember{}, [&](const QFileInfo& file, int kind) {
        if (progress) progress(file.filePath());
        MP3ReadFile(scan, file, kind, known);
    });
}

}  // namespace vorak
