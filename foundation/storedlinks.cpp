// Stored links: the link macros and the opening of a stored link.
#include "foundation/storedlinks.h"

#include <QFileInfo>
#include <QUrl>

#include "foundation/KvUtilK.h"
#include "foundation/dialogs.h"
#include "foundation/paths.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

// Created on the first call and shared by SetLinkMacroDirs and the overloads without a dirs
// argument.
LinkMacroDirs& macroDirs() {
    static LinkMacroDirs dirs;
    return dirs;
}

// The member pointer picks a field in whichever LinkMacroDirs is passed, so one table serves
// setting, expanding and shortening.
struct Macro {
    const char* name;
    QString LinkMacroDirs::*dir;
};
// Order matters when directories nest, because the first match wins in ShortenLinkPath. With
// handbuch "/data" and bild "/data/img", the path "/data/img/a.png" becomes "($H)/img/a.png", not
// "($F)/a.png".
const Macro kMacros[] = {
    {"($H)", &LinkMacroDirs::handbuch}, {"($P)", &LinkMacroDirs::projekt}, {"($G)", &LinkMacroDirs::geraet},
    {"($D)", &LinkMacroDirs::doku},     {"($F)", &LinkMacroDirs::bild},    {"($L)", &LinkMacroDirs::lib},
};

bool hasWebScheme(const QString& text) {
    const QString lower = text.toLower();
    return lower.startsWith(QLatin1String("ftp://")) || lower.startsWith(QLatin1String("http://")) ||
           lower.startsWith(QLatin1String("https://"));
}

QString toSlashes(QString s) {
    s.replace(u'\\', u'/');
    return s;
}

}  // namespace

const LinkMacroDirs& GetLinkMacroDirs() { return macroDirs(); }

void SetLinkMacroDirs(const LinkMacroDirs& dirs) {
    LinkMacroDirs d = dirs;
    // Empty directories bypass KorrectPath and stay empty, which ShortenLinkPath reads as a macro
    // to skip.
    for (const Macro& m : kMacros)
        if (!(d.*m.dir).isEmpty()) d.*m.dir = KorrectPath(d.*m.dir);
    macroDirs() = d;
}

QString WebLinkWithScheme(const QString& link) {
    return hasWebScheme(link) ? link : QStringLiteral("http://") + link;
}

QString ExpandLinkPath(const QString& path, bool webLink) { return ExpandLinkPath(path, webLink, macroDirs()); }

QString ExpandLinkPath(const QString& path, bool webLink, const LinkMacroDirs& dirs) {
    // A web link is returned before the macro loop, so macros in it are not expanded.
    if (webLink) return toSlashes(WebLinkWithScheme(path));
    QString result = path;
    for (const Macro& m : kMacros) {
        const QString name = QLatin1String(m.name);
        // Only a macro at the very start counts. The break ends the search after one replacement,
        // so a directory that itself begins with a macro is not expanded again.
        if (result.startsWith(name)) {
            result.replace(0, name.size(), dirs.*m.dir);
            break;
        }
    }
    // The test looks at the text as passed in, so a link with a web scheme keeps its backslashes
    // here, unlike with webLink set.
    if (!hasWebScheme(path)) result = toSlashes(result);
    return result;
}

QString ShortenLinkPath(const QString& path) { return ShortenLinkPath(path, macroDirs()); }

QString ShortenLinkPath(const QString& path, const LinkMacroDirs& dirs) {
    for (const Macro& m : kMacros) {
        const QString& dir = dirs.*m.dir;
        if (dir.isEmpty()) continue;
        // The added slash stops "/data/projekt2" from matching the directory "/data/projekt". The
        // rest is cut before that slash, so "/data/projekt/a.pdf" gives "($P)/a.pdf"; the bare
        // directory comes back unchanged.
        if (path.startsWith(dir + u'/')) return QLatin1String(m.name) + path.mid(dir.size());
    }
    return path;
}

StoredLinkTarget ClassifyStoredLink(const QString& link) {
    if (link.trimmed().isEmpty()) return {StoredLinkKind::Empty, {}};
    // The file system is asked before the web rule, so an existing local name wins over a host of
    // the same spelling.
    if (!hasWebScheme(link)) {
        const QFileInfo fi(link);
        if (fi.exists()) {
            if (fi.isDir()) return {StoredLinkKind::Directory, fi.absoluteFilePath()};
            static const QStringList kRisky = {
                QStringLiteral("desktop"), QStringLiteral("sh"),  QStringLiteral("py"),  QStringLiteral("pl"),
                QStringLiteral("rb"),      QStringLiteral("jar"), QStringLiteral("appimage"), QStringLiteral("run"),
                QStringLiteral("exe"),     QStringLiteral("bat"), QStringLiteral("cmd"), QStringLiteral("com"),
                QStringLiteral("msi"),     QStringLiteral("ps1"), QStringLiteral("vbs")};
            const bool exec = fi.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther);
            // suffix() is the part after the last dot: "setup.tar.sh" counts as a script, while
            // "setup.sh.txt" is a Document unless an execute bit is set.
            const bool script = kRisky.contains(fi.suffix().toLower());
            return {exec || script ? StoredLinkKind::Program : StoredLinkKind::Document, fi.absoluteFilePath()};
        }
    }
    const QString web = toSlashes(WebLinkWithScheme(link.trimmed()));
    const QUrl url(web, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && !url.host().isEmpty() &&
        (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp")))
        return {StoredLinkKind::WebLink, url.toString()};
    return {StoredLinkKind::Rejected, link};
}

StoredLinkTarget OpenStoredLink(const QString& link) {
    StoredLinkTarget t = ClassifyStoredLink(link);
    switch (t.kind) {
        case StoredLinkKind::Directory:
        case StoredLinkKind::Document:
            StartDocument(t.path);
            break;
        case StoredLinkKind::Program:
            // A refusal returns at once with kind Rejected, so the caller sees that nothing was
            // opened and no log line is written.
            if (!Dialogs::instance().yesNo(QStringLiteral("Vorak"),
                                           QStringLiteral("Die Datei „%1“ ist ein Programm oder Skript. Trotzdem öffnen?")
                                               .arg(t.path)))
                return {StoredLinkKind::Rejected, t.path};
            StartDocument(t.path);
            break;
        case StoredLinkKind::WebLink:
            StartBrowser(t.path);
            break;
        case StoredLinkKind::Empty:
        case StoredLinkKind::Rejected:
            WriteLog(QStringLiteral("W: Link not opened: ") + link, 0);
            break;
    }
    return t;
}

}  // namespace vorak
