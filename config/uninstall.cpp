/*
 * Works out which files belong to an installation and deletes them in a separate step.
 * PlanUninstall finds the configuration, follows its IniLocation at most once, and collects the
 * files it names and those beside the program. Each path goes through add, which resolves links
 * and drops repeats, so the order of the add calls is the order of deletion. ExecuteUninstall
 * tests each path again before removing it.
 */
#include "config/uninstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "foundation/inifile.h"
#include "foundation/paths.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

// The real path of an existing regular file (symlinks resolved), else empty.
QString regularFile(const QString& path) {
    if (path.isEmpty()) return QString();
    const QFileInfo fi(path);
    const QString real = fi.canonicalFilePath();
    if (real.isEmpty()) return QString();
    const QFileInfo target(real);
    // Directories end here too, so a configured path that names a folder never enters the plan.
    return target.isFile() && !target.isSymLink() ? real : QString();
}

void add(UninstallPlan& plan, const QString& path) {
    const QString real = regularFile(path);
    // Comparing real paths catches the same file reached twice: a database that is also a "*.sq3"
    // beside the program keeps its earlier place.
    if (!real.isEmpty() && !plan.paths.contains(real)) plan.paths << real;
}

}  // namespace

bool IsSQLiteDatabaseFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // A file shorter than 16 bytes gives a shorter array and so does not match. The explicit
    // length keeps the closing NUL in the comparison.
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

UninstallPlan PlanUninstall(const KonfigSearch& search) {
    TraceScope trace(QStringLiteral("PlanUninstall"));
    UninstallPlan plan;
    KonfigSearch s = search;
    s.homeVorakIni = false;
    KonfigSource source = KonfigSource::Program;
    QString candidate = regularFile(FindKonfigCandidate(s, &source));
    QString text;
    if (!candidate.isEmpty()) {
        text = ReadKonfigText(candidate);
        // a file named on the command line is only taken when it is one of ours
        if (source == KonfigSource::Argument && !LooksLikeKonfig(text)) candidate.clear();
    }
    if (!candidate.isEmpty()) {
        const QString location =
            TIniFile(text).ReadString(QStringLiteral("Programm"), QStringLiteral("IniLocation"), QString());
        if (!location.isEmpty()) {
            const QString target = regularFile(KorrectPath(location));
            if (!target.isEmpty()) {
                const QString targetText = ReadKonfigText(target);
                if (LooksLikeKonfig(targetText)) {
                    // From here on the target replaces the first candidate entirely; TableFile and
                    // Database are read from its text, and its own IniLocation is not followed.
                    candidate = target;
                    text = targetText;
                    plan.redirected = true;
                }
            }
        }
        const TIniFile ini(text);
        const QString table = ini.ReadString(QStringLiteral("Programm"), QStringLiteral("TableFile"), QString());
        if (!table.isEmpty()) add(plan, KorrectPath(table));
        const QString protocol = ini.ReadString(QStringLiteral("DB"), QStringLiteral("Protocol"), QStringLiteral("sqlite-3"));
        if (protocol.left(6).compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0) {
            const QString db = ini.ReadString(QStringLiteral("DB"), QStringLiteral("Database"), QString());
            if (!db.isEmpty() && IsSQLiteDatabaseFile(KorrectPath(db))) add(plan, KorrectPath(db));
        }
        // The configuration follows the files it names.
        add(plan, candidate);
        plan.konfigFile = candidate;
    }
    const QDir dir(QFileInfo(search.programPath).absolutePath());
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.sq3")}, QDir::Files | QDir::Hidden | QDir::CaseSensitive, QDir::Name))
        add(plan, fi.absoluteFilePath());
    if (plan.redirected) add(plan, ChangeFileExt(search.programPath, QStringLiteral(".ini")));
    return plan;
}

QStringList ExecuteUninstall(const UninstallPlan& plan) {
    TraceScope trace(QStringLiteral("ExecuteUninstall"));
    QStringList failed;
    for (const QString& path : plan.paths) {
        const QFileInfo fi(path);
        // The files may have changed since the plan was made; one that has vanished meanwhile is
        // reported as failed.
        if (!fi.isFile() || fi.isSymLink() || !QFile::remove(path)) failed << path;
    }
    return failed;
}

}  // namespace vorak
