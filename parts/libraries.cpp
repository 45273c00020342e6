/*
 * Indexes KiCad symbol library files and extracts the names of their top-level symbols. Building
 * the index lists the directories and keeps one entry per library name; file contents are read
 * only when GetSymbols asks for an entry's symbols. The entry then compares the file time with the
 * one it remembers and runs the line scanner again only if needed. The item objects given out by
 * GetLibraries are entry addresses, so they belong to the index that made them.
 */
#include "parts/libraries.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>

#include "foundation/KvUtilK.h"
#include "foundation/paths.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

const QString kSymbolHead = QStringLiteral("(symbol ");
const QString kExt = QStringLiteral(".kicad_sym");
constexpr TColor kIgnoredColor = TColor(0x00A0FFFF);

// "(" minus ")" of a line outside its quoted stretches (a quote without partner runs to the
// end of the line). Trimming the line first would change nothing of the count.
int ParenthesisBalance(QStringView line) {
    // The line `(name "a(b")` gives 0: the parenthesis between the quotes is skipped and the outer
    // pair cancels out. The quote state starts afresh on each line, so a quoted text is not
    // followed over a line break.
    int balance = 0;
    bool quoted = false;
    const char16_t* p = line.utf16();
    for (const char16_t* end = p + line.size(); p != end; ++p) {
        const char16_t u = *p;
        if (u == u'"')
            quoted = !quoted;
        else if (!quoted && u == u'(')
            ++balance;
        else if (!quoted && u == u')')
            --balance;
    }
    return balance;
}

// The scanner's two states over the lines of one file.
struct SymbolScanner {
    QStringList names;
    bool inside = false;
    // Parentheses still open in the current symbol; it has a meaning only while inside is true.
    int depth = 0;

    void Line(QStringView line) {
        if (!inside) {
            const qsizetype at = line.indexOf(kSymbolHead);
            if (at < 0) return;
            const QStringView rest = line.mid(at + kSymbolHead.size());
            // For `(symbol "R"` the rest is `"R"` and the name becomes R. A rest shorter than two
            // characters has nothing between its ends and adds an empty name.
            names << (rest.size() >= 2 ? rest.mid(1, rest.size() - 2) : QStringView()).trimmed().toString();
            inside = true;
            // The symbol's own opening parenthesis counts as 1, and the rest of this line is not
            // counted.
            depth = 1;
            return;
        }
        // Nested "(symbol " lines arrive here and are only counted, which is why units inside a
        // symbol do not appear in the names.
        depth += ParenthesisBalance(line);
        if (depth <= 0) inside = false;
    }
};

}  // namespace

QStringList ScanSymbolNames(const QStringList& lines) {
    SymbolScanner scan;
    for (const QString& line : lines) scan.Line(line);
    return scan.names;
}

// Splits the text into views instead of copying each line, so the text must stay alive during the
// scan.
QStringList ScanSymbolText(QStringView text) {
    SymbolScanner scan;
    const char16_t* const begin = text.utf16();
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = begin[i];
        if (c != u'\r' && c != u'\n') continue;
        scan.Line(text.mid(start, i - start));
        // CR LF is one line end; the LF is skipped so that no empty line follows.
        if (c == u'\r' && i + 1 < n && begin[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    // The last line may lack a line end. A text that ends with one leaves start == n and adds
    // nothing.
    if (start < n) scan.Line(text.mid(start));
    return scan.names;
}

TLibsDet::TLibsDet(const QString& dir, const QString& libName, const QDateTime& fileDate)
    : Dir(dir), LibName(libName), FileDate(fileDate) {}

QString TLibsDet::Path() const { return Dir + QLatin1Char('/') + LibName + kExt; }

void TLibsDet::ReadSymbols() {
    const QString path = Path();
    const QFileInfo info(path);
    if (info.exists()) {
        const QDateTime time = info.lastModified();
        // A changed time invalidates the list. A file that is gone skips this block, so a list
        // already loaded stays in use.
        Loaded = Loaded && time == FileDate;
        FileDate = time;
    }
    if (Loaded) return;
    // Cleared before reading: if ReadText throws, the entry is left empty with Loaded still false,
    // and the next call tries again.
    SymbolNames.clear();
    // throws the open error of a file that is gone
    SymbolNames = ScanSymbolText(TStringListUTF8::ReadText(path));
    Loaded = true;
}

TLibs::TLibs(const QString& dirs) {
    TraceScope trace(QStringLiteral("TLibs.Create"));
    for (const QString& d : dirs.split(QLatin1Char(';'))) Dirs << KorrectPath(d);
    for (const QString& dir : Dirs) {
        if (dir.isEmpty()) continue;  // an empty entry names no directory
        // the entries only: names and times, no file is opened here
        QDirIterator it(dir, {QStringLiteral("*") + kExt}, QDir::Files | QDir::Hidden | QDir::System);
        QStringList files;
        while (it.hasNext()) {
            it.next();
            files << it.fileName();
        }
        files.sort(Qt::CaseSensitive);  // a fixed order of the listing
        for (const QString& file : files) {
            const QString name = file.left(file.size() - kExt.size());
            // The check covers earlier directories and this one. Since upper case sorts first,
            // "Device" wins over "device" in the same directory, and the loser is only logged.
            const bool known = std::any_of(libs_.begin(), libs_.end(), [&](const auto& l) {
                return l->LibName.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (known) {
                WriteLog(QStringLiteral("W: KiCAD Library file ignored: ") + dir + QLatin1Char('/') + file, 0,
                         kIgnoredColor);
                continue;
            }
            const QDateTime time = QFileInfo(dir + QLatin1Char('/') + file).lastModified();
            libs_.push_back(std::make_unique<TLibsDet>(dir, name, time));
        }
    }
    std::stable_sort(libs_.begin(), libs_.end(), [](const auto& a, const auto& b) {
        return a->LibName.compare(b->LibName, Qt::CaseInsensitive) < 0;
    });
    DirText = Dirs.join(QLatin1Char(';'));
}

TLibs::~TLibs() = default;

QVariant TLibs::LibObject(const TLibsDet* det) {
    // The address as a number. Entries are held by unique_ptr, so sorting the vector moves the
    // pointers and leaves the addresses as they are.
    return QVariant::fromValue(reinterpret_cast<quintptr>(det));
}

void TLibs::GetLibraries(TStringList& strings) const {
    for (const auto& l : libs_) strings.AddObject(l->LibName, LibObject(l.get()));
}

TLibsDet* TLibs::Find(const QString& libName, const QVariant& lib) const {
    // The object is compared and never dereferenced; one that matches no entry falls through to
    // the search by name.
    if (lib.isValid())
        for (const auto& l : libs_)
            if (LibObject(l.get()) == lib) return l.get();
    for (const auto& l : libs_)
        if (l->LibName.compare(libName, Qt::CaseInsensitive) == 0) return l.get();
    return nullptr;
}

void TLibs::GetSymbols(const QString& libName, const QVariant& lib, QStringList& strings) const {
    TLibsDet* det = Find(libName, lib);
    if (!det) return;
    det->ReadSymbols();
    // Appends to strings; what the caller already had in it stays.
    strings << det->SymbolNames;
}

}  // namespace vorak
