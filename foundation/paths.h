#pragma once
// Paths: environment references, backslashes, "." and ".." parts, relative paths against the
// program's directory; creating directory trees; copying files.
#include <QString>

namespace vorak {

// Full path of the program file (set by the program entry; tests set it).
extern QString ProgramPath;
// Directory of ProgramPath without trailing "/" (the current directory when ProgramPath is empty).
QString ProgramDir();

// Where the program keeps the files it writes. A configuration file beside the program
// (its path with ".ini") makes a portable install: configuration, database, logs and
// temporary files stay beside the program. Otherwise the configuration lives in
// $XDG_CONFIG_HOME/vorak (default ~/.config/vorak) and the rest in $XDG_DATA_HOME/vorak
// (default ~/.local/share/vorak). Directories without trailing "/".
bool PortableInstall(const QString& programPath);
QString UserConfigDir();
QString UserDataDir();
// The configuration file of a non-portable install: UserConfigDir() + "/vorak.ini".
QString UserConfigFile();
// ProgramDir of programPath for a portable install, else UserDataDir().
QString DataDirFor(const QString& programPath);
// Creates the missing levels of an absolute directory path, each level it makes with mode
// 0700. True when the directory exists afterwards.
bool ForcePrivatePath(const QString& path);

// %NAME% (any letter case) and $NAME (exact, longest name first) replaced by the variable's value.
QString ExpandEnvVars(const QString& s);
void PathToSlash(QString& path);
QString PathToSlashed(QString path);
// The normalised absolute path (relative paths are taken against ProgramDir()).
QString KorrectPath(const QString& path);
// A path given on the command line: a leading double quote and the next one dropped, the
// rest trimmed and through KorrectPath; empty when nothing is left.
QString CommandLinePath(QString arg);
// Creates the missing levels of an absolute directory path; failures are ignored.
void ForcePath(const QString& path);
// Copies source to dest (dest replaced; 0666 before the umask); false on any error.
bool CopyFileU8(const QString& source, const QString& dest, bool keepDate);

}  // namespace vorak

namespace vorak {
// fileName with its extension (the part from the last "." of the name on) replaced by ext
// (".chm", ".ini"); a name without extension gets ext appended.
QString ChangeFileExt(const QString& fileName, const QString& ext);
}  // namespace vorak
