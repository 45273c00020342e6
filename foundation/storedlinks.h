#pragma once
// Stored links: the macros "($H)", "($P)", "($G)", "($D)", "($F)" and "($L)" stand for the
// directories the configuration names (a link is expanded before it is opened and shortened
// before it is stored), and the opening of a stored link by what it stands for.
#include <QString>

namespace vorak {

// ---- link macros -------------------------------------------------------------------------

// Directories behind "($H)", "($P)", "($G)", "($D)", "($F)" and "($L)", without trailing
// slash, in the order the macros are tried.
struct LinkMacroDirs {
    QString handbuch;        // ($H) [Bauteil] DefHandbuchDir
    QString projekt;         // ($P) [Projekt] DefHandbuchDir
    QString geraet;          // ($G) [Projekt] GeraetDefHandbuchDir
    QString doku;            // ($D) [Projekt] DokuDefHandbuchDir
    QString bild;            // ($F) [Programm] BildDir
    QString lib;             // ($L) [Bauteil] DefLibDir
};
const LinkMacroDirs& GetLinkMacroDirs();
void SetLinkMacroDirs(const LinkMacroDirs& dirs);  // directories are passed through KorrectPath

QString ExpandLinkPath(const QString& path, bool webLink);
QString ExpandLinkPath(const QString& path, bool webLink, const LinkMacroDirs& dirs);
QString ShortenLinkPath(const QString& path);
QString ShortenLinkPath(const QString& path, const LinkMacroDirs& dirs);

// The web link rule: "http://" in front unless the lower-case text begins with "ftp://",
// "http://" or "https://".
QString WebLinkWithScheme(const QString& link);

// ---- opening stored links ----------------------------------------------------------------

enum class StoredLinkKind { Empty, Directory, Document, Program, WebLink, Rejected };

struct StoredLinkTarget {
    StoredLinkKind kind = StoredLinkKind::Empty;
    QString path;  // local path, or the web link with its scheme
};

// What a stored link (already expanded) stands for: an existing directory, an existing
// file (Program when it has an execute bit or a launcher or script extension), a web link
// that is a valid http, https or ftp URL, or nothing that may be opened.
StoredLinkTarget ClassifyStoredLink(const QString& link);

// Opens a stored link: directories and documents through StartDocument, programs only after
// the user agreed (Dialogs seam, default No), web links through StartBrowser. Returns what
// was opened (Rejected/Empty when nothing was).
StoredLinkTarget OpenStoredLink(const QString& link);

}  // namespace vorak
