#pragma once
// Paths: environment references, backslashes, "." and ".." parts, relative paths against the
// program's directory; creating directory trees; copying files.
#include <QString>

namespace vorak {

// Full path of the program file (set by the program entry; tests set it).
extern QString ProgramPath;
// Directory of ProgramPath without trailing "/" (the current directory when ProgramPath is empty).
QString ProgramDir();

// %NAME% (any letter case) and $NAME (exact, longest name first) replaced by the variable's value.
QString ExpandEnvVars(const QString& s);
void PathToSlash(QString& path);
QString PathToSlashed(QString path);
// The normalised absolute path (relative paths are taken against ProgramDir()).
QString KorrectPath(const QString& path);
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
