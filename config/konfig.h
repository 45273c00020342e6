#pragma once
// The configuration dialog's work without widgets: finding and loading the configuration
// file, the bytes it saves, the password mask of its raw-text page, the two value clamps
// and the key filters of its number fields.
//
//   KonfigSearch s{ProgramPath, args, QDir::homePath()};
//   KonfigFile f = FindKonfigFile(s);          // f.fileName is KonfigFileName, f.text the text
//   SaveIniText(f.fileName, KonfigSaveText(memoText));
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

namespace vorak {

struct KonfigSearch {
    QString programPath;   // the program file
    QStringList args;      // command-line arguments without the program
    QString home;          // stands for %HOME% in the fixed places
    QString etcDir = QStringLiteral("/etc/");
    bool homeVorakIni = true;  // also try "%HOME%/Vorak/Vorak.ini" (the uninstall does not)
};

enum class KonfigSource { Program, Argument, Place };

// The candidate before any redirection: "<program>.ini", replaced by every existing
// non-directory file named by an argument (the last wins), else the first existing of the
// fixed places. The candidate may not exist. source (optional) tells where it came from.
QString FindKonfigCandidate(const KonfigSearch& search, KonfigSource* source = nullptr);

struct KonfigFile {
    QString fileName;     // the file to show and save
    QString text;         // its text, converted to UTF-8 (empty when it does not exist)
    QString firstFile;    // the candidate before a redirection
    bool redirected = false;  // IniLocation named an existing file that replaced the first
};

// The candidate, read and converted, then [Programm] IniLocation followed once: an existing
// target replaces file and text; a missing one with IniLocationOnly <> 0 becomes the file
// with an empty text; otherwise the first file stays.
KonfigFile FindKonfigFile(const KonfigSearch& search);

// The text of configuration file bytes in their guessed encoding (a BOM dropped).
QString LoadKonfigText(const QByteArray& bytes);
// The file's text, empty when it cannot be read.
QString ReadKonfigText(const QString& fileName);

// The text to save: "; Vorak Konfigurationsdatei" inserted as first line when the first
// line does not begin with ";"; line ends LF.
QString KonfigSaveText(const QString& text);
// The complete file: EF BB BF plus KonfigSaveText as UTF-8.
QByteArray KonfigSaveBytes(const QString& text);

// The raw text as the memo shows it: a non-empty [DB] Password shown as "*****".
inline const QString kPasswordMask = QStringLiteral("*****");
QString MaskKonfigPassword(const QString& text);
// The memo's text for saving: a [DB] Password of exactly "*****" gets password back.
QString UnmaskKonfigPassword(const QString& text, const QString& password);

// The text looks like a configuration file of the program: its first line is the header
// "; Vorak Konfigurationsdatei", or it has a section Programm or DB.
bool LooksLikeKonfig(const QString& text);

// edScalForm when left: the integer of the text (100 when none), raised to 100 and cut to
// 150, in decimal.
int ClampScalFormValue(const QString& text);
QString ClampScalForm(const QString& text);
// ed2DCodePixel when left: "." or "," as separator, 0 when no number; (0, 0.254) -> 0.254,
// above 3 -> 3, below 0 -> 0.
double Clamp2DCodePixelValue(const QString& text);
// The same written with "0.0##" and the process decimal separator.
QString Clamp2DCodePixel(const QString& text);

// Keys let through by the integer fields (digits, backspace) and the float field (also
// "," and ".").
bool KonfigIntKey(QChar c);
bool KonfigFloatKey(QChar c);

// "a;b;c" with its first entry replaced by chosen ("a" when empty: the whole text).
QString ReplaceFirstDirEntry(const QString& dirs, const QString& chosen);
// The first ";"-separated entry of dirs, trimmed.
QString FirstDirEntry(const QString& dirs);
// The directory picker's start: backslashes as "/", "." and "./x" under programDir.
QString SeekDirStart(const QString& path, const QString& programDir);

}  // namespace vorak
