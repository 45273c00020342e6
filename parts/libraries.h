#pragma once
// The index of the KiCad symbol libraries in the configured directories. Building it reads
// directory entries and file times only; the symbol names of a library are read when they
// are first asked for and again only when the file's modification time has changed.
//
//   TLibs libs(KiCadSymbolDirs);           // "dir1;dir2"
//   TStringList names; libs.GetLibraries(names);
//   QStringList symbols; libs.GetSymbols(QStringLiteral("Device"), names.Objects(0), symbols);
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace vorak {

class TStringList;

// The names of the top-level symbols in the lines of a symbol library file, in file order.
// A symbol starts at a line holding "(symbol "; its name is the rest of that line without
// its first and last character, trimmed. Inside a symbol each trimmed line counts "(" up and
// ")" down after quoted stretches are dropped (a lone quote runs to the end of the line);
// the symbol ends on the line where the depth comes back to 0.
QStringList ScanSymbolNames(const QStringList& lines);
// The same over a file's whole text, its lines ended by CR, LF or CR LF.
QStringList ScanSymbolText(QStringView text);

// One library file: Dir + "/" + LibName + ".kicad_sym".
class TLibsDet {
public:
    TLibsDet(const QString& dir, const QString& libName, const QDateTime& fileDate);
    QString Dir;
    QString LibName;
    QDateTime FileDate;       // the modification time when the file was last looked at
    QStringList SymbolNames;  // in file order
    bool Loaded = false;      // SymbolNames matches the file at FileDate

    QString Path() const;
    // Re-reads the file when its time differs from FileDate or it was never read. A file
    // that is gone keeps its list; gone before its first read, the open error is thrown.
    void ReadSymbols();
};

class TLibs {
public:
    // dirs: directories separated by ";" only (blanks belong to the names).
    explicit TLibs(const QString& dirs);
    ~TLibs();
    TLibs(const TLibs&) = delete;
    TLibs& operator=(const TLibs&) = delete;

    QStringList Dirs;  // normalised, in configured order
    QString DirText;   // Dirs joined with ";"
    // Sorted without case; names are unique without case, the first directory wins.
    const std::vector<std::unique_ptr<TLibsDet>>& Libs() const { return libs_; }

    // Appends every library name in index order, with its entry as the item's object.
    void GetLibraries(TStringList& strings) const;
    // Finds the library by the item object of GetLibraries (LibObject), else by name without
    // case; refreshes it and appends its symbol names. Nothing when none is found.
    void GetSymbols(const QString& libName, const QVariant& lib, QStringList& strings) const;
    TLibsDet* Find(const QString& libName, const QVariant& lib) const;

    // The item object that stands for an entry.
    static QVariant LibObject(const TLibsDet* det);

private:
    std::vector<std::unique_ptr<TLibsDet>> libs_;
};

}  // namespace vorak
