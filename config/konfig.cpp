/*
 * Finds the configuration file, reads it into text and turns edited text back into bytes, with
 * small helpers for single fields. FindKonfigFile takes its first file from FindKonfigCandidate
 * and then follows at most one redirection named inside that file. Masking and unmasking share
 * forPasswordLine, so the line hidden for display is chosen by the same rule as the one restored
 * before saving.
 */
#include "config/konfig.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "config/config.h"
#include "foundation/inifile.h"
#include "foundation/numberformat.h"
#include "foundation/paths.h"
#include "foundation/sqlliterals.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

const QString kHeader = QStringLiteral("; Vorak Konfigurationsdatei");

bool isFile(const QString& path) {
    const QFileInfo fi(path);
    return !path.isEmpty() && fi.exists() && !fi.isDir();
}

QString withHome(const QString& path, const QString& home) {
    QString p = path;
    p.replace(QStringLiteral("%HOME%"), home, Qt::CaseInsensitive);
    return KorrectPath(p);
}

// Calls fn(lineIndex, eqPos) for the first Password line of the first [DB] section.
template <class Fn>
bool forPasswordLine(QStringList& lines, Fn fn) {
    // A [DB] section counts only the first time: another section's header ends the search, and a
    // second [DB] right behind it is not entered because seenDb is set. Comment lines are passed
    // over, and eq is a position in the untrimmed line so that fn can cut it there.
    bool inDb = false;
    bool seenDb = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString t = lines.at(i).trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            const bool db = t.mid(1, t.size() - 2).trimmed().compare(QLatin1String("DB"), Qt::CaseInsensitive) == 0;
            if (inDb && !db) return false;  // the first [DB] section is the one read
            inDb = db && !seenDb;
            seenDb = seenDb || db;
            continue;
        }
        if (!inDb || t.startsWith(QLatin1Char(';'))) continue;
        const qsizetype eq = lines.at(i).indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        if (lines.at(i).left(eq).trimmed().compare(QLatin1String("Password"), Qt::CaseInsensitive) != 0) continue;
        fn(lines[i], eq);
        return true;
    }
    return false;
}

}  // namespace

QString FindKonfigCandidate(const KonfigSearch& search, KonfigSource* source) {
    TraceScope trace(QStringLiteral("FindKonfigCandidate"));
    KonfigSource dummy;
    KonfigSource& from = source ? *source : dummy;
    from = KonfigSource::Program;
    QString candidate = ChangeFileExt(search.programPath, QStringLiteral(".ini"));
    for (QString a : search.args) {
        // "/" also starts options; an absolute path of an existing file or directory is a path
        if (a.isEmpty() || a.startsWith(QLatin1Char('-')) || (a.startsWith(QLatin1Char('/')) && !QFileInfo::exists(a)))
            continue;
        a = CommandLinePath(a);
        if (a.isEmpty()) continue;
        if (isFile(a)) {
            candidate = a;
            from = KonfigSource::Argument;
        }
    }
    // If none of the places below has a file either, the function ends by returning this same
    // <program>.ini, with the source still Program.
    if (isFile(candidate)) return candidate;
    QStringList places;
    if (search.homeVorakIni) places << QStringLiteral("%HOME%/Vorak/Vorak.ini");
    places << QStringLiteral("%HOME%/.vorak");
    for (const QString& p : places) {
        const QString path = withHome(p, search.home);
        if (isFile(path)) {
            from = KonfigSource::Place;
            return path;
        }
    }
    QString etc = search.etcDir;
    if (!etc.endsWith(QLatin1Char('/'))) etc += QLatin1Char('/');
    // Built from the program's file name alone: /opt/x/vorak is looked up as vorak.ini under
    // etcDir.
    const QString etcFile =
        KorrectPath(etc + ChangeFileExt(QFileInfo(search.programPath).fileName(), QStringLiteral(".ini")));
    if (isFile(etcFile)) {
        from = KonfigSource::Place;
        return etcFile;
    }
    return candidate;
}

KonfigFile FindKonfigFile(const KonfigSearch& search) {
    TraceScope trace(QStringLiteral("FindKonfigFile"));
    KonfigFile r;
    r.fileName = r.firstFile = FindKonfigCandidate(search);
    if (!isFile(r.fileName)) return r;
    r.text = ReadKonfigText(r.fileName);
    const TIniFile ini(r.text);
    // Read from the first file alone; an IniLocation inside the target is not followed, so two
    // files naming each other cause no loop.
    const QString location = ini.ReadString(QStringLiteral("Programm"), QStringLiteral("IniLocation"), QString());
    const bool only = ini.ReadInteger(QStringLiteral("Programm"), QStringLiteral("IniLocationOnly"), 0) != 0;
    if (location.isEmpty()) return r;
    const QString target = KorrectPath(location);
    if (isFile(target)) {
        r.fileName = target;
        r.text = ReadKonfigText(target);
        r.redirected = true;
    } else if (only) {
        // firstFile still names the candidate, and redirected stays false because no existing file
        // was taken over.
        r.fileName = target;
        r.text.clear();
    }
    return r;
}

QString LoadKonfigText(const QByteArray& bytes) { return DecodeIniText(bytes, GuessIniEncoding(bytes)); }

QString ReadKonfigText(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return LoadKonfigText(f.readAll());
}

QString KonfigSaveText(const QString& text) {
    QString t = text;
    // CRLF goes first; turning single CRs first would make two line ends out of each CRLF.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (!t.startsWith(QLatin1Char(';'))) t.prepend(kHeader + QLatin1Char('\n'));
    return t;
}

QByteArray KonfigSaveBytes(const QString& text) { return QByteArray("\xEF\xBB\xBF") + KonfigSaveText(text).toUtf8(); }

QString MaskKonfigPassword(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    forPasswordLine(lines, [](QString& line, qsizetype eq) {
        // Splitting at LF leaves the CR of a CRLF text on the line, so it is put back after the
        // mask: "Password=abc" plus CR becomes "Password=*****" plus CR. An empty value stays
        // empty and so remains visible as not set.
        const bool cr = line.endsWith(QLatin1Char('\r'));
        if (line.mid(eq + 1).trimmed().isEmpty()) return;
        line = line.left(eq + 1) + kPasswordMask + (cr ? QStringLiteral("\r") : QString());
    });
    return lines.join(QLatin1Char('\n'));
}

QString UnmaskKonfigPassword(const QString& text, const QString& password) {
    QStringList lines = text.split(QLatin1Char('\n'));
    forPasswordLine(lines, [&](QString& line, qsizetype eq) {
        const bool cr = line.endsWith(QLatin1Char('\r'));
        // Any other value, an empty one included, stays as it stands in the text and is thus the
        // password that gets saved.
        if (line.mid(eq + 1).trimmed() != kPasswordMask) return;
        line = line.left(eq + 1) + password + (cr ? QStringLiteral("\r") : QString());
    });
    return lines.join(QLatin1Char('\n'));
}

bool LooksLikeKonfig(const QString& text) {
    QString first = text.section(QLatin1Char('\n'), 0, 0);
    if (first.startsWith(QChar(0xFEFF))) first.remove(0, 1);
    if (first.trimmed() == kHeader) return true;
    const TIniFile ini(text);
    return ini.SectionExists(QStringLiteral("Programm")) || ini.SectionExists(QStringLiteral("DB"));
}

int ClampScalFormValue(const QString& text) {
    bool ok = false;
    // Text that toInt refuses, overflow included, counts as 100: "80" gives 100, "120" stays,
    // "200" gives 150, but "99999999999" gives 100.
    int v = text.trimmed().toInt(&ok);
    if (!ok) v = 100;
    return std::clamp(v, 100, 150);
}

QString ClampScalForm(const QString& text) { return QString::number(ClampScalFormValue(text)); }

double Clamp2DCodePixelValue(const QString& text) {
    double v = StrToFloatDefAny(text.trimmed(), 0.0);
    // 0 passes untouched while a small positive value is raised: "0,1" gives 0.254, "5" gives 3
    // and "-1" gives 0.
    if (v > 0 && v < 0.254) v = 0.254;
    if (v > 3.0) v = 3.0;
    if (v < 0) v = 0;
    return v;
}

QString Clamp2DCodePixel(const QString& text) { return FormatFloat(QStringLiteral("0.0##"), Clamp2DCodePixelValue(text)); }

bool KonfigIntKey(QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QChar(8); }

bool KonfigFloatKey(QChar c) { return KonfigIntKey(c) || c == QLatin1Char(',') || c == QLatin1Char('.'); }

QString FirstDirEntry(const QString& dirs) { return dirs.section(QLatin1Char(';'), 0, 0).trimmed(); }

QString ReplaceFirstDirEntry(const QString& dirs, const QString& chosen) {
    // split() yields one empty part even for an empty text, so parts[0] exists: "a;b" with "x"
    // becomes "x;b", and an empty text becomes "x".
    QStringList parts = dirs.split(QLatin1Char(';'));
    parts[0] = chosen;
    return parts.join(QLatin1Char(';'));
}

QString SeekDirStart(const QString& path, const QString& programDir) {
    QString p = PathToSlashed(path);
    if (p.startsWith(QLatin1String("./")) || p == QLatin1String(".")) {
        QString dir = programDir;
        while (dir.endsWith(QLatin1Char('/')) && dir.size() > 1) dir.chop(1);
        // Drops the dot and keeps the slash, which is why trailing slashes are cut from dir first:
        // "./data" under /opt/app/ becomes /opt/app/data, and "." becomes /opt/app.
        p = dir + p.mid(1);
    }
    return p;
}

}  // namespace vorak
