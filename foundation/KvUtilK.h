#pragma once
// UTF-8 string list, file stream and file helpers.
//
// TStringList is the program's string list (lines with an attached object or integer each,
// name=value access, delimited text, sorting). TStringListUTF8 adds loading and saving of
// UTF-8 text files with byte-order mark. TFileStreamUTF8 is a file stream with the classic
// open modes. The ...U8 wrappers report only through their results, never by exception.
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

#include "foundation/uErrMessages.h"

class QFile;

namespace vorak {

// ---------------------------------------------------------------- exceptions
class EFCreateError : public Exception {
public:
    explicit EFCreateError(const QString& fileName, SourceLocation w = SourceLocation::current());
};
class EFOpenError : public Exception {
public:
    explicit EFOpenError(const QString& fileName, SourceLocation w = SourceLocation::current());
};
// A list index outside 0..Count-1.
class EStringListError : public Exception {
public:
    using Exception::Exception;
};

// ---------------------------------------------------------------- string list
class TStringList {
public:
    TStringList() = default;
    explicit TStringList(const QStringList& lines);
    virtual ~TStringList() = default;
    TStringList(const TStringList&) = default;
    TStringList& operator=(const TStringList&) = default;

    int Count() const { return int(items_.size()); }
    bool isEmpty() const { return items_.empty(); }
    const QString& Strings(int index) const;
    const QString& operator[](int index) const { return Strings(index); }
    void SetStrings(int index, const QString& s);
    // Object or integer attached to a line (invalid QVariant = none).
    QVariant Objects(int index) const;
    void SetObjects(int index, const QVariant& object);

    int Add(const QString& s);
    int AddObject(const QString& s, const QVariant& object);
    void Insert(int index, const QString& s);
    void InsertObject(int index, const QString& s, const QVariant& object);
    void Delete(int index);
    void Clear();
    void Exchange(int a, int b);
    void Move(int from, int to);
    void AddStrings(const TStringList& other);
    void AddStrings(const QStringList& other);
    // Copies lines, objects and the list's settings.
    void Assign(const TStringList& other);

    // Lines each followed by LineBreak; setting splits at CR, LF or CR LF.
    QString Text() const;
    void SetText(const QString& text);
    QString LineBreak = QStringLiteral("\n");

    bool CaseSensitive = false;
    int IndexOf(const QString& s) const;
    int IndexOfObject(const QVariant& object) const;

    // name=value lines
    QChar NameValueSeparator = QLatin1Char('=');
    QString Names(int index) const;
    QString ValueFromIndex(int index) const;
    void SetValueFromIndex(int index, const QString& value);
    QString Values(const QString& name) const;
    // An empty value deletes the line; a missing name appends a line.
    void SetValues(const QString& name, const QString& value);
    int IndexOfName(const QString& name) const;

    // delimited text
    QChar Delimiter = QLatin1Char(',');
    QChar QuoteChar = QLatin1Char('"');
    bool StrictDelimiter = false;
    QString DelimitedText() const;
    void SetDelimitedText(const QString& text);
    // Delimited text with "," and '"' whatever Delimiter and QuoteChar are.
    QString CommaText() const;
    void SetCommaText(const QString& text);

    // sorting; a sorted list ignores a line it already holds (Add returns that line's index)
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    void Sort();
    // Binary search in a sorted list: true with the index when found, else the insert position.
    bool Find(const QString& s, int& index) const;

    QStringList toQStringList() const;
    bool operator==(const TStringList& other) const;

protected:
    int compareStrings(const QString& a, const QString& b) const;

private:
    struct Item {
        QString s;
        QVariant obj;
    };
    void check(int index) const;
    std::vector<Item> items_;
    bool sorted_ = false;
};

class TStringListUTF8 : public TStringList {
public:
    using TStringList::TStringList;
    // Replaces the contents with the file's text; any number of leading EF BB BF is skipped.
    void LoadFromFile(const QString& fileName);
    // The file's text as LoadFromFile reads it, not split into lines.
    static QString ReadText(const QString& fileName);
    // Writes EF BB BF and then every line followed by LF.
    void SaveToFile(const QString& fileName) const;
};

// Index of the first entry equal to text, ASCII letters compared without case; -1 when none.
int IndexOfText(const TStringList& list, const QString& text);
int IndexOfText(const QStringList& list, const QString& text);

// ---------------------------------------------------------------- file stream
inline constexpr quint16 fmCreate = 0xFF00;
inline constexpr quint16 fmOpenRead = 0x0000;
inline constexpr quint16 fmOpenWrite = 0x0001;
inline constexpr quint16 fmOpenReadWrite = 0x0002;
inline constexpr quint16 fmShareExclusive = 0x0010;
inline constexpr quint16 fmShareDenyWrite = 0x0020;
inline constexpr quint16 fmShareDenyNone = 0x0040;

class TFileStreamUTF8 {
public:
    // Create mode (fmCreate) deletes an existing file and creates a new one with rights
    // (reduced by the umask); otherwise the file is opened with the access of mode.
    TFileStreamUTF8(const QString& fileName, quint16 mode, int rights = 0666);
    ~TFileStreamUTF8();
    TFileStreamUTF8(const TFileStreamUTF8&) = delete;
    TFileStreamUTF8& operator=(const TFileStreamUTF8&) = delete;

    const QString FileName;
    QIODevice& device();
    qint64 Read(char* data, qint64 count);
    QByteArray ReadAll();
    qint64 Write(const QByteArray& data);
    qint64 Position() const;
    bool Seek(qint64 pos);
    qint64 Size() const;
    bool SetSize(qint64 size);

private:
    std::unique_ptr<QFile> file_;
};

void WriteUTF8BOM(QIODevice& stream);
void WriteUTF16LEBOM(QIODevice& stream);
void WriteUTF16BEBOM(QIODevice& stream);
// The UTF-8 bytes of s: no length, no terminator.
void WriteStrToStream(QIODevice& stream, const QString& s);
inline void WriteUTF8BOM(TFileStreamUTF8& s) { WriteUTF8BOM(s.device()); }
inline void WriteUTF16LEBOM(TFileStreamUTF8& s) { WriteUTF16LEBOM(s.device()); }
inline void WriteUTF16BEBOM(TFileStreamUTF8& s) { WriteUTF16BEBOM(s.device()); }
inline void WriteStrToStream(TFileStreamUTF8& st, const QString& s) { WriteStrToStream(st.device(), s); }

// ---------------------------------------------------------------- file wrappers
// Attribute bits of FileGetAttrU8 and the search record.
inline constexpr int faReadOnly = 0x01;
inline constexpr int faHidden = 0x02;
inline constexpr int faSysFile = 0x04;
inline constexpr int faVolumeId = 0x08;
inline constexpr int faDirectory = 0x10;
inline constexpr int faArchive = 0x20;
inline constexpr int faSymLink = 0x40;
inline constexpr int faAnyFile = 0xFF;

struct TSearchRec {
    QString Name;
    qint64 Size = 0;
    int Attr = 0;
    qint64 Time = 0;  // modification time, seconds since 1970
    // search state
    QStringList pending_;
    QString dir_;
    int attr_ = 0;
};

bool FileExistsU8(const QString& fileName);
bool DirectoryExistsU8(const QString& dir);
bool CreateDirU8(const QString& dir);
bool DeleteFileU8(const QString& fileName);
bool RenameFileU8(const QString& oldName, const QString& newName);
int FileGetAttrU8(const QString& fileName);
qint64 FileAgeU8(const QString& fileName);  // seconds since 1970, -1 when missing
// 0 = an entry was found. Directories are reported only when attr has faDirectory;
// "." and ".." are not reported.
int FindFirstU8(const QString& path, int attr, TSearchRec& rec);
int FindNextU8(TSearchRec& rec);
void FindCloseU8(TSearchRec& rec);
QString ParamStrU8(int index);
int ParamCountU8();

// ---------------------------------------------------------------- file names, programs
// s without control characters, '"' and * + ; < = > ? [ ] |; unless keepPath also without
// \ / and :.
QString MakeFileName(const QString& s, bool keepPath);
// Only ASCII letters and digits.
QString OnlyAlphaNum(const QString& s);
bool IsValidFileName(const QString& s);

enum TShiftStateEnum {
    ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble, ssMeta, ssSuper, ssHyper, ssAltGr, ssCaps,
    ssNum, ssScroll, ssTriple, ssQuad, ssExtra1, ssExtra2
};
using TShiftState = quint32;  // bit (1 << TShiftStateEnum)
constexpr TShiftState ShiftBit(TShiftStateEnum e) { return TShiftState(1) << e; }
QString ShiftStateToStr(TShiftState shift);

// Starting external programs and documents. Tests replace the launcher.
class ExternalLauncher {
public:
    virtual ~ExternalLauncher() = default;
    virtual bool startDetached(const QString& program, const QStringList& arguments);
    virtual bool openUrl(const QString& url);
    static ExternalLauncher& instance();
    static void setInstance(ExternalLauncher* launcher);  // not owned; nullptr restores the default
};

// Splits params like non-strict delimited text (blanks and commas separate, double quotes
// group) and starts exe without a shell. Throws Exception when it cannot be started.
void RunProgram(const QString& exe, const QString& params);
// For callers that substitute outside text: the arguments are passed as they are.
void RunProgram(const QString& exe, const QStringList& arguments);
QStringList SplitProgramParams(const QString& params);
bool StartBrowser(const QString& url);
bool StartDocument(const QString& fileName);

}  // namespace vorak
