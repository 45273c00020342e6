/*
 * Turns paths as they are typed or configured into normalised ones, picks the directories the
 * program writes to, creates directories and copies files. ProgramPath is the shared state:
 * ProgramDir derives from it and KorrectPath resolves relative input against that directory, with
 * the current directory standing in while it is empty. PortableInstall and DataDirFor take the
 * program path as an argument instead. CommandLinePath strips quotes and hands over to
 * KorrectPath, which runs PathToSlash early and ExpandEnvVars late, an order its results depend
 * on.
 */
#include "foundation/paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/KvUtilK.h"
#include "foundation/uErrMessages.h"

extern char** environ;

namespace vorak {

QString ProgramPath;

QString ProgramDir() {
    if (ProgramPath.isEmpty()) return QFileInfo(QStringLiteral(".")).absoluteFilePath();
    QString d = QFileInfo(ProgramPath).absolutePath();
    while (d.size() > 1 && d.endsWith(QLatin1Char('/'))) d.chop(1);
    return d;
}

// For /opt/v/vorak.bin the file looked for is /opt/v/vorak.ini; a directory of that name does not
// count.
bool PortableInstall(const QString& programPath) {
    return !programPath.isEmpty() && QFileInfo(ChangeFileExt(programPath, QStringLiteral(".ini"))).isFile();
}

namespace {
// An XDG base directory: the variable when it holds an absolute path, else HOME + fallback.
QString xdgDir(const char* variable, const char* fallback) {
    QString d = qEnvironmentVariable(variable);
    // An unset variable reads as empty and a relative value is ignored, so both take the fallback
    // below HOME.
    if (!d.startsWith(QLatin1Char('/'))) {
        QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty()) home = QDir::homePath();
        d = home + QLatin1Char('/') + QLatin1String(fallback);
    }
    while (d.size() > 1 && d.endsWith(QLatin1Char('/'))) d.chop(1);
    return d;
}
}  // namespace

QString UserConfigDir() { return xdgDir("XDG_CONFIG_HOME", ".config") + QStringLiteral("/vorak"); }
QString UserDataDir() { return xdgDir("XDG_DATA_HOME", ".local/share") + QStringLiteral("/vorak"); }
QString UserConfigFile() { return UserConfigDir() + QStringLiteral("/vorak.ini"); }

QString DataDirFor(const QString& programPath) {
    if (PortableInstall(programPath)) {
        QString d = QFileInfo(programPath).absolutePath();
        while (d.size() > 1 && d.endsWith(QLatin1Char('/'))) d.chop(1);
        return d;
    }
    return UserDataDir();
}

// Walks down from the root, so each parent exists before its child is made. Levels already there
// keep their mode; 0700 is set only on levels made here. A file standing where a directory is
// needed makes mkdir fail and the result false.
bool ForcePrivatePath(const QString& path) {
    if (path.isEmpty() || !path.startsWith(QLatin1Char('/'))) return false;
    if (QFileInfo(path).isDir()) return true;
    QString level;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        level += QLatin1Char('/') + part;
        if (QFileInfo(level).isDir()) continue;
        if (::mkdir(QFile::encodeName(level).constData(), 0700) != 0) return false;
        // the umask may have taken bits the mode asked for; 0700 is what is meant
        ::chmod(QFile::encodeName(level).constData(), 0700);
    }
    return QFileInfo(path).isDir();
}

QString ExpandEnvVars(const QString& s) {
    // Both flags describe the input, not the growing result: a "$" brought in by a variable's
    // value is not expanded when the input had none.
    const bool hadPercent = s.contains(QLatin1Char('%'));
    const bool hadDollar = s.contains(QLatin1Char('$'));
    if (!hadPercent && !hadDollar) return s;
    QStringList entries;
    for (char** e = environ; e && *e; ++e) {
        const QString entry = QString::fromLocal8Bit(*e);
        if (entry.size() < 2 || entry.startsWith(QLatin1Char('='))) continue;
        entries << entry;
    }
    if (hadDollar) {
        std::stable_sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
        // "$NAME" has no closing mark, so $HOME would also match the start of $HOMEDIR. Descending
        // order puts "HOMEDIR=" before "HOME=", since letters sort after "=", and the longer name
        // is replaced first.
        std::reverse(entries.begin(), entries.end());
    }
    QString r = s;
    for (const QString& entry : entries) {
        const bool percentLeft = hadPercent && r.contains(QLatin1Char('%'));
        const bool dollarLeft = hadDollar && r.contains(QLatin1Char('$'));
        // Stops once no marker is left; a reference to an unknown variable runs through the whole
        // list and stays in the text.
        if (!percentLeft && !dollarLeft) break;
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        const QString name = entry.left(eq);
        const QString value = entry.mid(eq + 1);
        if (percentLeft)
            r.replace(QLatin1Char('%') + name + QLatin1Char('%'), value, Qt::CaseInsensitive);
        if (dollarLeft && r.contains(QLatin1Char('$'))) r.replace(QLatin1Char('$') + name, value, Qt::CaseSensitive);
    }
    return r;
}

void PathToSlash(QString& path) { path.replace(QLatin1Char('\\'), QLatin1Char('/')); }
QString PathToSlashed(QString path) {
    PathToSlash(path);
    return path;
}

namespace {
// "/a/b" gives "/a"; "/a" and the empty path give the empty path, so climbing past the root stays
// there.
QString parentDir(const QString& dir) {
    const qsizetype p = dir.lastIndexOf(QLatin1Char('/'));
    if (p <= 0) return QString();
    return dir.left(p);
}
}  // namespace

QString CommandLinePath(QString a) {
    if (a.startsWith(QLatin1Char('"'))) {
        a.remove(0, 1);
        const qsizetype q = a.indexOf(QLatin1Char('"'));
        // Only the quote itself goes and the text after it stays: "/a b"/c becomes /a b/c.
        if (q >= 0) a.remove(q, 1);
    }
    a = a.trimmed();
    // Tested after trimming, so an argument of blanks or empty quotes gives an empty result.
    return a.isEmpty() ? QString() : KorrectPath(a);
}

// The steps build on each other: the dot steps look for "/" only, so backslashes are converted
// first, and one trailing slash is dropped so that "/a/.." and "/a/../" end alike. The mark calls
// rename the trace entry with the path so far when logging is on.
QString KorrectPath(const QString& input) {
    TraceScope trace(LogLevel != 0 ? QStringLiteral("KorrectPath: ") + input : QStringLiteral("KorrectPath"));
    auto mark = [](int n, const QString& p) {
        if (LogLevel > 0) TraceRename(QStringLiteral("KorrectPath_%1: ").arg(n) + p);
    };
    if (input.isEmpty()) return QString();
    QString path = input;
    // 2. one trailing slash
    if (path.endsWith(QLatin1Char('/'))) path.chop(1);
    // 3. backslashes
    PathToSlash(path);
    mark(1, path);
    const QString progDir = ProgramDir();
    // 4. "./" and "."
    if (path.startsWith(QLatin1String("./")) || path == QLatin1String(".")) path = progDir + path.mid(1);
    mark(2, path);
    // 5. "/./"
    for (qsizetype p; (p = path.indexOf(QLatin1String("/./"))) >= 0;) path.remove(p, 2);
    // 6. leading "../"
    if (path.startsWith(QLatin1String("../"))) {
        path.remove(0, 3);
        // With the program in /opt/vorak/bin, "../../x" takes /opt/vorak for the first "../" and
        // /opt for the second, giving /opt/x.
        QString base = parentDir(progDir);
        while (path.startsWith(QLatin1String("../"))) {
            path.remove(0, 3);
            base = parentDir(base);
        }
        path = base + QLatin1Char('/') + path;
        // Input such as "..//x" leaves a slash at the front of the rest, which the join would
        // double.
        const qsizetype dd = path.indexOf(QLatin1String("//"));
        if (dd >= 0) path.remove(dd, 1);
    }
    mark(3, path);
    // 7. inner "/../"
    for (;;) {
        // Each round folds one part with the "/../" after it: in "/a/b/../c" p is 4 and slash is
        // 2, so "/a" and "/c" join to "/a/c". The search starts at 1, so a "/../" at the very
        // front is not matched.
        const qsizetype p = path.indexOf(QLatin1String("/../"), 1);
        if (p < 1) break;
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'), p - 1);
        if (slash >= 0) {
            path = path.left(slash) + path.mid(p + 3);
        } else {
            path.remove(QLatin1String("/.."));
            break;
        }
    }
    mark(4, path);
    // 8. trailing "/." and "/.."
    if (path.endsWith(QLatin1String("/.."))) {
        // The loop above needs a slash after the dots, so a final "/.." is folded here: "/a/b/.."
        // gives "/a".
        const QString head = path.left(path.size() - 3);
        const qsizetype slash = head.lastIndexOf(QLatin1Char('/'));
        path = slash >= 0 ? head.left(slash) : QString();
    } else if (path.endsWith(QLatin1String("/."))) {
        path.chop(2);
    }
    mark(5, path);
    // 9. environment
    path = ExpandEnvVars(path);
    // Values came in after the slash and dot steps, so their backslashes and ".." parts stay as
    // they are. The input's own backslashes are slashes by now, so the doubled one looked for next
    // can only come from a value.
    mark(6, path);
    // 10. "X:\\" written with a doubled backslash
    if (path.size() >= 4 && path.at(1) == QLatin1Char(':') && path.mid(2, 2) == QLatin1String("\\\\")) path.remove(2, 1);
    mark(7, path);
    // 11. bare file name
    if (!path.contains(QLatin1Char('/'))) {
        // Tested after the expansion, so a variable holding a full path is not taken for a bare
        // name.
        path = progDir + QLatin1Char('/') + path;
        mark(8, path);
    }
    return path;
}

void ForcePath(const QString& path) {
    if (path.isEmpty() || path.startsWith(QLatin1Char('.')) || DirectoryExistsU8(path)) return;
    QStringList parts = path.split(QLatin1Char('/'));
    if (!parts.isEmpty() && parts.first().size() == 2 && parts.first().at(1) == QLatin1Char(':')) parts.removeFirst();
    QString level;
    for (const QString& part : parts) {
        if (part.isEmpty()) {
            // The first empty part stands for the leading slash; later ones come from doubled
            // slashes and are skipped. "/a/b" thus grows as "/", "/a", "/a/b".
            if (level.isEmpty()) level = QStringLiteral("/");
            continue;
        }
        level += (level.isEmpty() || level.endsWith(QLatin1Char('/'))) ? part : QLatin1Char('/') + part;
        if (!DirectoryExistsU8(level)) CreateDirU8(level);
    }
}

bool CopyFileU8(const QString& source, const QString& dest, bool keepDate) {
    try {
        TFileStreamUTF8 in(source, fmOpenRead | fmShareDenyWrite);
        {
            // The inner block closes dest before its date is set; a write still pending at that
            // point would change the modification time again.
            TFileStreamUTF8 out(dest, fmCreate, 0666);
            char buf[65536];
            for (;;) {
                const qint64 n = in.Read(buf, sizeof buf);
                if (n < 0) return false;
                if (n == 0) break;
                if (out.device().write(buf, n) != n) return false;
            }
        }
        if (keepDate) {
            QFile d(dest);
            // setFileTime needs an open file. ReadWrite keeps the copied content, where WriteOnly
            // alone would truncate it.
            if (!d.open(QIODevice::ReadWrite)) return false;
            if (!d.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime)) return false;
        }
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace vorak

namespace vorak {
QString ChangeFileExt(const QString& fileName, const QString& ext) {
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot before the last slash belongs to a directory: /opt/v1.2/vorak has no extension and
    // becomes /opt/v1.2/vorak.ini.
    if (dot > slash && dot >= 0) return fileName.left(dot) + ext;
    return fileName + ext;
}
}  // namespace vorak
