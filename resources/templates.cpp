/*
 * Lists the embedded templates and copies them into a folder that does not exist yet. A file that
 * cannot be copied is skipped and shows only in a lower count.
 */
#include "resources/templates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vorak {

namespace {
const char* const kRoot = ":/vorak/vorlage";
}  // namespace

QStringList DefaultTemplateNames() {
    QStringList names = QDir(QLatin1String(kRoot)).entryList(QDir::Files, QDir::Name);
    return names;
}

int InstallDefaultTemplates(const QString& dir) {
    // Must come before mkpath, after which the folder would always exist.
    if (dir.isEmpty() || QFileInfo::exists(dir)) return -1;
    if (!QDir().mkpath(dir)) return -1;
    int written = 0;
    for (const QString& name : DefaultTemplateNames()) {
        const QString target = QDir(dir).filePath(name);
        if (QFileInfo::exists(target)) continue;
        QFile in(QLatin1String(kRoot) + QLatin1Char('/') + name);
        QFile out(target);
        // NewOnly makes the open fail, rather than truncate, if the file has appeared since the
        // test above.
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) continue;
        // An empty template counts as written, since write then returns 0.
        if (out.write(in.readAll()) >= 0) ++written;
        out.close();
        // the copy is the user's to edit (resource files come read-only)
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                           QFileDevice::ReadOther);
    }
    return written;
}

}  // namespace vorak
