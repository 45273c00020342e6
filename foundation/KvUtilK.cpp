/*
 * Provides a string list with attached objects, a file stream over a POSIX descriptor, thin
 * file-system wrappers and the starting of external programs. In the list the sorted_ flag steers
 * the work: adding goes through a binary search, inserting at a position is refused, and IndexOf
 * relies on the order. The UTF-8 list reads and writes its files through the stream, and program
 * parameters are split by the list's delimited text parser. Program, browser and document starts
 * go through one replaceable launcher.
 */
#include "foundation/KvUtilK.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorak {

EFCreateError::EFCreateError(const QString& fileName, SourceLocation w)
    : Exception(QStringLiteral("Unable to create file \"%1\"").arg(fileName), w) {}
EFOpenError::EFOpenError(const QString& fileName, SourceLocation w)
    : Exception(QStringLiteral("Unable to open file \"%1\"").arg(fileName), w) {}

// ================================================================ TStringList

TStringList::TStringList(const QStringList& lines) { AddStrings(lines); }

// Must run before the cast to std::size_t, where a negative index would turn into a huge one.
void TStringList::check(int index) const {
    if (index < 0 || index >= Count())
        throw EStringListError(QStringLiteral("List index (%1) out of bounds").arg(index));
}

const QString& TStringList::Strings(int index) const {
    check(index);
    return items_[std::size_t(index)].s;
}

void TStringList::SetStrings(int index, const QString& s) {
    check(index);
    items_[std::size_t(index)].s = s;
}

QVariant TStringList::Objects(int index) const {
    check(index);
    return items_[std::size_t(index)].obj;
}

void TStringList::SetObjects(int index, const QVariant& object) {
    check(index);
    items_[std::size_t(index)].obj = object;
}

// The one comparison behind Sort, Find, IndexOf and the name lookup. Set CaseSensitive before
// sorting: changing it later does not reorder the items, and Find would then search by a rule the
// order does not follow.
int TStringList::compareStrings(const QString& a, const QString& b) const {
    return QString::compare(a, b, CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

// Keeps going left after a hit, so index ends on the first of several equal lines. With a, b, b, c
// and s = b: mid 1 matches and hi becomes 0, mid 0 is smaller and lo becomes 1, so index is 1.
// Without a hit, lo is the position that keeps the order; on an empty list that is 0.
bool TStringList::Find(const QString& s, int& index) const {
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = compareStrings(items_[std::size_t(mid)].s, s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) found = true;
        }
    }
    index = lo;
    return found;
}

int TStringList::Add(const QString& s) { return AddObject(s, QVariant()); }

int TStringList::AddObject(const QString& s, const QVariant& object) {
    if (sorted_) {
        int idx = 0;
        // The line already held stays as it is; the new spelling and the new object are dropped.
        if (Find(s, idx)) return idx;
        items_.insert(items_.begin() + idx, Item{s, object});
        return idx;
    }
    items_.push_back(Item{s, object});
    return Count() - 1;
}

void TStringList::Insert(int index, const QString& s) { InsertObject(index, s, QVariant()); }

void TStringList::InsertObject(int index, const QString& s, const QVariant& object) {
    // A position chosen by the caller could break the order that Find needs.
    if (sorted_) throw EStringListError(QStringLiteral("Operation not allowed on sorted list"));
    if (index < 0 || index > Count())
        throw EStringListError(QStringLiteral("List index (%1) out of bounds").arg(index));
    items_.insert(items_.begin() + index, Item{s, object});
}

void TStringList::Delete(int index) {
    check(index);
    items_.erase(items_.begin() + index);
}

void TStringList::Clear() { items_.clear(); }

void TStringList::Exchange(int a, int b) {
    check(a);
    check(b);
    std::swap(items_[std::size_t(a)], items_[std::size_t(b)]);
}

// The target is the position after the removal: moving 0 to 2 in a, b, c first leaves b, c and
// then gives b, c, a. Both indexes are checked before anything changes, and the item is copied
// because the erase destroys it.
void TStringList::Move(int from, int to) {
    check(from);
    check(to);
    Item it = items_[std::size_t(from)];
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, it);
}

void TStringList::AddStrings(const TStringList& other) {
    const auto copy = other.items_;  // other may be this list
    for (const auto& it : copy) AddObject(it.s, it.obj);
}

void TStringList::AddStrings(const QStringList& other) {
    for (const auto& s : other) Add(s);
}

void TStringList::Assign(const TStringList& other) {
    if (&other == this) return;
    *this = other;
}

QString TStringList::Text() const {
    QString out;
    for (const auto& it : items_) out += it.s + LineBreak;
    return out;
}

// Stores the items directly, not through Add, so equal lines stay even in a sorted list, which is
// sorted once at the end. For a, CR, LF, b the break at 1 stores a, the LF is skipped, start
// becomes 3, and b is stored after the loop.
void TStringList::SetText(const QString& text) {
    Clear();
    const bool wasSorted = sorted_;
    sorted_ = false;
    int start = 0;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            items_.push_back(Item{text.mid(start, i - start), QVariant()});
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
            start = i + 1;
        }
        ++i;
    }
    // Text that ends in a line break leaves start equal to n, so no empty line is added.
    if (start < n) items_.push_back(Item{text.mid(start), QVariant()});
    if (wasSorted) SetSorted(true);
}

int TStringList::IndexOf(const QString& s) const {
    if (sorted_) {
        int idx = 0;
        return Find(s, idx) ? idx : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (compareStrings(items_[std::size_t(i)].s, s) == 0) return i;
    return -1;
}

int TStringList::IndexOfObject(const QVariant& object) const {
    for (int i = 0; i < Count(); ++i)
        if (items_[std::size_t(i)].obj == object) return i;
    return -1;
}

// A missing separator or one at position 0 gives an empty name: the line =x has no name, though
// ValueFromIndex still returns x for it.
QString TStringList::Names(int index) const {
    const QString& s = Strings(index);
    const int p = int(s.indexOf(NameValueSeparator));
    return p > 0 ? s.left(p) : QString();
}

QString TStringList::ValueFromIndex(int index) const {
    const QString& s = Strings(index);
    const int p = int(s.indexOf(NameValueSeparator));
    return p >= 0 ? s.mid(p + 1) : QString();
}

void TStringList::SetValueFromIndex(int index, const QString& value) {
    if (value.isEmpty()) {
        Delete(index);
        return;
    }
    const QString name = Names(index);
    SetStrings(index, name + NameValueSeparator + value);
}

// Scans linearly even in a sorted list, since that order is over whole lines, not names. Lines
// without a name are skipped, so an empty name finds nothing.
int TStringList::IndexOfName(const QString& name) const {
    for (int i = 0; i < Count(); ++i) {
        const QString& s = items_[std::size_t(i)].s;
        const int p = int(s.indexOf(NameValueSeparator));
        if (p > 0 && compareStrings(s.left(p), name) == 0) return i;
    }
    return -1;
}

QString TStringList::Values(const QString& name) const {
    const int i = IndexOfName(name);
    return i >= 0 ? ValueFromIndex(i) : QString();
}

void TStringList::SetValues(const QString& name, const QString& value) {
    const int i = IndexOfName(name);
    if (value.isEmpty()) {
        if (i >= 0) Delete(i);
        return;
    }
    if (i >= 0)
        SetStrings(i, name + NameValueSeparator + value);
    else
        Add(name + NameValueSeparator + value);
}

QString TStringList::DelimitedText() const {
    // A single empty line would otherwise give an empty text, which SetDelimitedText reads as no
    // lines at all.
    if (Count() == 1 && items_[0].s.isEmpty()) return QString(2, QuoteChar);
    QStringList parts;
    for (const auto& it : items_) {
        const QString& s = it.s;
        bool needQuote = false;
        for (QChar c : s) {
            // Without StrictDelimiter, blanks and control characters also separate items on
            // reading, so they force quotes too.
            if (c == QuoteChar || c == Delimiter || (!StrictDelimiter && c.unicode() <= ' ')) {
                needQuote = true;
                break;
            }
        }
        if (needQuote) {
            QString q = s;
            q.replace(QuoteChar, QString(2, QuoteChar));
            parts << QuoteChar + q + QuoteChar;
        } else {
            parts << s;
        }
    }
    return parts.join(Delimiter);
}

// Reads one item per round: an optional quoted part, then the unquoted characters up to a
// delimiter or blank, joined into one item. Outside strict mode blanks alone separate as well, so
// with a comma as delimiter "a b,c" gives a, b and c, while "a,,b" keeps an empty item in the
// middle. Items go through Add, so a sorted list drops duplicates.
void TStringList::SetDelimitedText(const QString& text) {
    Clear();
    const int n = int(text.size());
    auto isBlank = [&](int i) { return !StrictDelimiter && text.at(i).unicode() <= ' '; };
    int i = 0;
    while (i < n && isBlank(i)) ++i;
    if (i >= n) return;
    for (;;) {
        QString item;
        if (i < n && text.at(i) == QuoteChar) {
            ++i;
            while (i < n) {
                if (text.at(i) == QuoteChar) {
                    // Two quote characters in a row stand for one inside the item; a single one
                    // closes the quoted part. If none closes it, the item runs to the end of the
                    // text.
                    if (i + 1 < n && text.at(i + 1) == QuoteChar) {
                        item += QuoteChar;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
        }
        // unquoted part (or text that follows a closing quote)
        while (i < n && text.at(i) != Delimiter && !isBlank(i)) item += text.at(i++);
        Add(item);
        while (i < n && isBlank(i)) ++i;
        if (i >= n) break;
        if (text.at(i) == Delimiter) {
            ++i;
            while (i < n && isBlank(i)) ++i;
            if (i >= n) {
                Add(QString());  // a trailing delimiter ends with an empty item
                break;
            }
        }
    }
}

QString TStringList::CommaText() const {
    TStringList tmp(*this);
    tmp.Delimiter = QLatin1Char(',');
    tmp.QuoteChar = QLatin1Char('"');
    tmp.StrictDelimiter = false;
    return tmp.DelimitedText();
}

// The parser takes its settings from the fields, so they are swapped for the call and put back
// afterwards.
void TStringList::SetCommaText(const QString& text) {
    const QChar d = Delimiter, q = QuoteChar;
    const bool strict = StrictDelimiter;
    Delimiter = QLatin1Char(',');
    QuoteChar = QLatin1Char('"');
    StrictDelimiter = false;
    SetDelimitedText(text);
    Delimiter = d;
    QuoteChar = q;
    StrictDelimiter = strict;
}

// Sorts only on the change from unsorted to sorted. Switching off keeps the current order, but
// Insert is allowed again and Add appends.
void TStringList::SetSorted(bool sorted) {
    if (sorted && !sorted_) {
        sorted_ = true;
        Sort();
    }
    sorted_ = sorted;
}

// Stable, so lines that compare equal, such as A and a without CaseSensitive, keep their relative
// order. A direct call does not set sorted_.
void TStringList::Sort() {
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const Item& a, const Item& b) { return compareStrings(a.s, b.s) < 0; });
}

QStringList TStringList::toQStringList() const {
    QStringList out;
    out.reserve(Count());
    for (const auto& it : items_) out << it.s;
    return out;
}

// Compares the lines exactly, case included, whatever CaseSensitive says; attached objects and
// settings do not count.
bool TStringList::operator==(const TStringList& other) const { return toQStringList() == other.toQStringList(); }

void TStringListUTF8::LoadFromFile(const QString& fileName) { SetText(ReadText(fileName)); }

QString TStringListUTF8::ReadText(const QString& fileName) {
    TFileStreamUTF8 stream(fileName, fmOpenRead | fmShareDenyWrite, 0666);
    const QByteArray all = stream.ReadAll();
    qsizetype pos = 0;
    while (all.size() - pos >= 3 && all.mid(pos, 3) == QByteArray("\xEF\xBB\xBF", 3)) pos += 3;
    return QString::fromUtf8(all.constData() + pos, all.size() - pos);
}

void TStringListUTF8::SaveToFile(const QString& fileName) const {
    TFileStreamUTF8 stream(fileName, fmCreate, 0666);
    WriteUTF8BOM(stream);
    QString text;
    for (int i = 0; i < Count(); ++i) text += Strings(i) + QLatin1Char('\n');
    WriteStrToStream(stream, text);
}

namespace {
// Folds only a to z, by subtracting 32, so a (97) equals A (65) while umlauts of different case
// stay different, unlike in compareStrings. The size check comes first so that b.at(i) is valid in
// the loop.
bool asciiEqualNoCase(const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode(), y = b.at(i).unicode();
        if (x >= 'a' && x <= 'z') x = char16_t(x - 32);
        if (y >= 'a' && y <= 'z') y = char16_t(y - 32);
        if (x != y) return false;
    }
    return true;
}
}  // namespace

int IndexOfText(const TStringList& list, const QString& text) {
    for (int i = 0; i < list.Count(); ++i)
        if (asciiEqualNoCase(list[i], text)) return i;
    return -1;
}

int IndexOfText(const QStringList& list, const QString& text) {
    for (int i = 0; i < int(list.size()); ++i)
        if (asciiEqualNoCase(list.at(i), text)) return i;
    return -1;
}

// ================================================================ TFileStreamUTF8

TFileStreamUTF8::TFileStreamUTF8(const QString& fileName, quint16 mode, int rights)
    : FileName(fileName), file_(std::make_unique<QFile>()) {
    // The descriptor is opened with POSIX calls and then handed to QFile. This way rights reaches
    // open(), and O_CLOEXEC keeps the descriptor from leaking into programs started later.
    const QByteArray native = QFile::encodeName(fileName);
    int fd = -1;
    // fmCreate is a group of bits (0xFF00), and all of them must be set.
    const bool create = (mode & fmCreate) == fmCreate;
    QIODevice::OpenMode qmode;
    if (create) {
        // Unlinking first gives the new file its own inode with the requested rights; O_TRUNC
        // alone would keep the old rights and also change the contents seen through other hard
        // links.
        if (FileExistsU8(fileName)) ::unlink(native.constData());
        fd = ::open(native.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, mode_t(rights));
        qmode = QIODevice::ReadWrite;
        if (fd < 0) throw EFCreateError(fileName);
    } else {
        int flags = O_RDONLY;
        qmode = QIODevice::ReadOnly;
        // The low two bits carry the access and the mask drops the rest: fmOpenRead |
        // fmShareDenyWrite is 0x20, which leaves 0, read only.
        switch (mode & 3) {
        case fmOpenWrite:
            flags = O_WRONLY;
            qmode = QIODevice::WriteOnly;
            break;
        case fmOpenReadWrite:
            flags = O_RDWR;
            qmode = QIODevice::ReadWrite;
            break;
        default:
            break;
        }
        fd = ::open(native.constData(), flags | O_CLOEXEC);
        if (fd >= 0) {
            struct stat st{};
            // open() succeeds on a directory with O_RDONLY, so directories are caught here and end
            // in the same EFOpenError as a missing file.
            if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
                ::close(fd);
                fd = -1;
            }
        }
        if (fd < 0) throw EFOpenError(fileName);
    }
    // With AutoCloseHandle QFile closes the descriptor itself once this open has succeeded. If it
    // fails, the descriptor still belongs to this constructor, which closes it before throwing.
    if (!file_->open(fd, qmode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (create) throw EFCreateError(fileName);
        throw EFOpenError(fileName);
    }
}

// Defined here because the header only forward-declares QFile, and unique_ptr needs the complete
// type to delete it.
TFileStreamUTF8::~TFileStreamUTF8() = default;

QIODevice& TFileStreamUTF8::device() { return *file_; }
qint64 TFileStreamUTF8::Read(char* data, qint64 count) { return file_->read(data, count); }
QByteArray TFileStreamUTF8::ReadAll() { return file_->readAll(); }
qint64 TFileStreamUTF8::Write(const QByteArray& data) { return file_->write(data); }
qint64 TFileStreamUTF8::Position() const { return file_->pos(); }
bool TFileStreamUTF8::Seek(qint64 pos) { return file_->seek(pos); }
qint64 TFileStreamUTF8::Size() const { return file_->size(); }
bool TFileStreamUTF8::SetSize(qint64 size) { return file_->resize(size); }

void WriteUTF8BOM(QIODevice& stream) { stream.write("\xEF\xBB\xBF", 3); }
void WriteUTF16LEBOM(QIODevice& stream) { stream.write("\xFF\xFE", 2); }
void WriteUTF16BEBOM(QIODevice& stream) { stream.write("\xFE\xFF", 2); }
void WriteStrToStream(QIODevice& stream, const QString& s) {
    if (!s.isEmpty()) stream.write(s.toUtf8());
}

// ================================================================ file wrappers

bool FileExistsU8(const QString& fileName) {
    if (fileName.isEmpty()) return false;
    // QFileInfo follows symbolic links, so a link whose target is gone counts as missing.
    const QFileInfo fi(fileName);
    return fi.exists() && !fi.isDir();
}

bool DirectoryExistsU8(const QString& dir) { return !dir.isEmpty() && QFileInfo(dir).isDir(); }

// Creates one level only: the call fails when the parent is missing and also when dir already
// exists.
bool CreateDirU8(const QString& dir) {
    return !dir.isEmpty() && ::mkdir(QFile::encodeName(dir).constData(), 0777) == 0;
}

bool DeleteFileU8(const QString& fileName) {
    return !fileName.isEmpty() && ::unlink(QFile::encodeName(fileName).constData()) == 0;
}

// An existing target file is replaced without notice; a move to another file system fails.
bool RenameFileU8(const QString& oldName, const QString& newName) {
    if (oldName.isEmpty() || newName.isEmpty()) return false;
    return std::rename(QFile::encodeName(oldName).constData(), QFile::encodeName(newName).constData()) == 0;
}

namespace {
// The bits combine: a link to a directory gives faDirectory | faSymLink, 0x10 + 0x40 = 0x50, since
// isDir follows the link. faSysFile marks what is neither directory nor regular file, such as a
// socket or a dangling link.
int attrOf(const QFileInfo& fi) {
    int a = 0;
    if (fi.isDir()) a |= faDirectory;
    if (fi.isSymLink()) a |= faSymLink;
    if (fi.fileName().startsWith(QLatin1Char('.'))) a |= faHidden;
    if (!fi.isWritable()) a |= faReadOnly;
    if (!fi.isDir() && !fi.isFile()) a |= faSysFile;
    return a;
}

// Takes names off pending_ until one is accepted, so each call moves the search on. Of the bits in
// attr_ only faDirectory filters; hidden or read-only entries are reported whatever was asked for.
// When nothing is left, the result fields keep their last values.
bool nextMatch(TSearchRec& rec) {
    while (!rec.pending_.isEmpty()) {
        const QString name = rec.pending_.takeFirst();
        const QFileInfo fi(QDir(rec.dir_).filePath(name));
        const int a = attrOf(fi);
        if ((a & faDirectory) && !(rec.attr_ & faDirectory)) continue;
        rec.Name = name;
        rec.Attr = a;
        rec.Size = fi.isDir() ? 0 : fi.size();
        rec.Time = fi.lastModified().toSecsSinceEpoch();
        return true;
    }
    return false;
}
}  // namespace

int FileGetAttrU8(const QString& fileName) {
    const QFileInfo fi(fileName);
    if (fileName.isEmpty() || !fi.exists()) return -1;
    return attrOf(fi);
}

qint64 FileAgeU8(const QString& fileName) {
    const QFileInfo fi(fileName);
    if (fileName.isEmpty() || !fi.exists() || fi.isDir()) return -1;
    return fi.lastModified().toSecsSinceEpoch();
}

int FindFirstU8(const QString& path, int attr, TSearchRec& rec) {
    rec = TSearchRec{};
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    rec.dir_ = slash >= 0 ? path.left(slash + 1) : QStringLiteral("./");
    const QString pattern = slash >= 0 ? path.mid(slash + 1) : path;
    rec.attr_ = attr;
    QDir d(rec.dir_);
    rec.pending_ = d.entryList(QStringList{pattern.isEmpty() ? QStringLiteral("*") : pattern},
                               QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    return nextMatch(rec) ? 0 : -1;
}

int FindNextU8(TSearchRec& rec) { return nextMatch(rec) ? 0 : -1; }
void FindCloseU8(TSearchRec& rec) { rec.pending_.clear(); }

// Index 0 is the program itself, so the parameters run from 1 to ParamCountU8(). An index out of
// range gives an empty string, as does a call without an application object.
QString ParamStrU8(int index) {
    if (!QCoreApplication::instance()) return {};
    const QStringList args = QCoreApplication::arguments();
    return index >= 0 && index < int(args.size()) ? args.at(index) : QString();
}

int ParamCountU8() {
    if (!QCoreApplication::instance()) return 0;
    return int(QCoreApplication::arguments().size()) - 1;
}

// ================================================================ file names, programs

QString OnlyAlphaNum(const QString& s) {
    QString r;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) r += c;
    }
    return r;
}

bool IsValidFileName(const QString& s) {
    if (s.isEmpty() || s.endsWith(QLatin1Char('.'))) return false;
    static const QString bad = QStringLiteral("\"*/<>?\\|");
    for (QChar c : s)
        if (bad.contains(c)) return false;
    // The length test only saves the lookup: the listed names have 3 (AUX) to 6 (CLOCK$)
    // characters. The whole name is compared in upper case, so nul is refused too.
    if (s.size() >= 3 && s.size() <= 6) {
        static const QStringList devices = {
            QStringLiteral("AUX"),  QStringLiteral("NUL"),  QStringLiteral("PRN"),  QStringLiteral("CON"),
            QStringLiteral("CLOCK$"), QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
            QStringLiteral("COM4"), QStringLiteral("COM5"), QStringLiteral("COM6"), QStringLiteral("COM7"),
            QStringLiteral("COM8"), QStringLiteral("COM9"), QStringLiteral("LPT1"), QStringLiteral("LPT2"),
            QStringLiteral("LPT3"), QStringLiteral("LPT4"), QStringLiteral("LPT5"), QStringLiteral("LPT6"),
            QStringLiteral("LPT7"), QStringLiteral("LPT8"), QStringLiteral("LPT9")};
        if (devices.contains(s.toUpper())) return false;
    }
    return true;
}

// Bit i picks names[i], so the names must stay in the order of TShiftStateEnum. ssShift with
// ssCtrl (1 + 4 = 5) gives [ssShift,ssCtrl]; no bits give [].
QString ShiftStateToStr(TShiftState shift) {
    static const char* const names[] = {"ssShift", "ssAlt",    "ssCtrl",  "ssLeft",   "ssRight",  "ssMiddle",
                                        "ssDouble", "ssMeta",  "ssSuper", "ssHyper",  "ssAltGr",  "ssCaps",
                                        "ssNum",   "ssScroll", "ssTriple", "ssQuad",  "ssExtra1", "ssExtra2"};
    QStringList parts;
    for (int i = 0; i < int(std::size(names)); ++i)
        if (shift & (TShiftState(1) << i)) parts << QString::fromLatin1(names[i]);
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

namespace {
ExternalLauncher g_defaultLauncher;
ExternalLauncher* g_launcher = nullptr;
}  // namespace

bool ExternalLauncher::startDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

bool ExternalLauncher::openUrl(const QString& url) { return QDesktopServices::openUrl(QUrl(url)); }

// The pointer is read on each call, so a replacement takes effect at once and must stay alive
// until setInstance is called again.
ExternalLauncher& ExternalLauncher::instance() { return g_launcher ? *g_launcher : g_defaultLauncher; }
void ExternalLauncher::setInstance(ExternalLauncher* launcher) { g_launcher = launcher; }

// The text -o "a b",c gives the three arguments -o, a b and c; a trailing comma adds an empty one.
QStringList SplitProgramParams(const QString& params) {
    TStringList l;
    l.Delimiter = QLatin1Char(',');
    l.QuoteChar = QLatin1Char('"');
    l.StrictDelimiter = false;
    l.SetDelimitedText(params);
    return l.toQStringList();
}

void RunProgram(const QString& exe, const QString& params) { RunProgram(exe, SplitProgramParams(params)); }

void RunProgram(const QString& exe, const QStringList& arguments) {
    if (!ExternalLauncher::instance().startDetached(exe, arguments))
        throw Exception(QStringLiteral("Failed to execute \"%1\"").arg(exe));
}

// An exception from the launcher also becomes false, so callers need to check only the result.
bool StartBrowser(const QString& url) {
    if (url.isEmpty()) return false;
    try {
        return ExternalLauncher::instance().openUrl(url);
    } catch (...) {
        return false;
    }
}

bool StartDocument(const QString& fileName) {
    if (fileName.isEmpty()) return false;
    try {
        return ExternalLauncher::instance().openUrl(QUrl::fromLocalFile(fileName).toString());
    } catch (...) {
        return false;
    }
}

}  // namespace vorak
