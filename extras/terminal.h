#pragma once
// The serial terminal without widgets or a port: the ring between the receiving and the
// display thread, the chunk converter of the view (plain text, hex, a conversion table, raw),
// the bytes a typed send line stands for, the stored form of the conversion tables and the
// port path check.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

namespace vorak {

// Single producer (the receiving thread), single consumer (the display thread). Positions are
// published with release and read with acquire ordering. A full ring keeps its unread bytes:
// the newest incoming ones are dropped and counted. Clear (any thread) starts a new generation:
// the consumer resets its position when it sees it, the producer drops bytes until the consumer
// has done so and then writes from 0, so no byte from before the clear is delivered after it.
class TTermRing {
public:
    static constexpr int kTermBufferSize = 16000001;
    explicit TTermRing(int capacity = kTermBufferSize);
    int Capacity() const { return capacity_; }

    // Producer: stores what fits; returns the number of bytes dropped for want of room. With
    // seenGeneration (Generation() before the bytes were read) bytes read before a clear are
    // dropped.
    qint64 Push(const char* data, qint64 size, std::optional<quint32> seenGeneration = std::nullopt);
    // A clear the consumer has not seen yet (the producer holds back until it has).
    bool ClearPending() const {
        return Gen(read_.load(std::memory_order_acquire)) != gen_.load(std::memory_order_acquire);
    }
    // Consumer: up to max bytes in order (empty when none or while a clear is pending).
    QByteArray Pop(int max, quint32* generation = nullptr);
    // The generation of the last clear (a chunk taken before it is stale).
    quint32 Generation() const { return gen_.load(std::memory_order_acquire); }
    // Any thread: the ring empty from now on.
    void Clear();

    qint64 Dropped() const { return dropped_.load(std::memory_order_relaxed); }
    int WritePos() const;
    int ReadPos() const;

private:
    static quint64 Pack(quint32 gen, quint32 pos) { return (quint64(gen) << 32) | pos; }
    static quint32 Gen(quint64 v) { return quint32(v >> 32); }
    static quint32 Pos(quint64 v) { return quint32(v & 0xFFFFFFFFu); }

    int capacity_;
    std::unique_ptr<char[]> buf_;
    std::atomic<quint32> gen_{0};
    std::atomic<quint64> write_{0};  // producer: (generation, position)
    std::atomic<quint64> read_{0};   // consumer: (generation acknowledged, position)
    std::atomic<qint64> dropped_{0};
};

// A conversion table: 256 entries (text, line break after the byte), else unusable.
struct TTermTable {
    QString name;
    QStringList texts;
    QList<bool> breaks;
    bool Usable() const { return texts.size() == 256 && breaks.size() == 256; }
};

enum class TermMode { None, Ansi, Hex, Custom };

struct TTermChunkInput {
    QString lastLine;  // the view's last line ("" for an empty view)
    QByteArray chunk;
    TermMode mode = TermMode::None;
    const TTermTable* table = nullptr;  // custom: the selected table, nullptr when none is
    bool timedBreak = false;            // chkTermZWms
    int breakMs = 0;                    // edTermZWms
    QDateTime lastData;                 // TermLastData; invalid until a chunk was shown
    QDateTime now;
};
// The work list: its first line replaces the view's last line, the others are appended.
QStringList TermConvertChunk(const TTermChunkInput& in);
// "[NUL]" ... "[US]" for 0..31, "[DEL]" for 127, else empty.
QString TermControlName(int byte);
// A byte of the 8-bit code page as text (TermCodePage(), decided once per process).
QString TermCodePageChar(int byte);
// The 8-bit code page of the view and the ANSI template: the locale's character set when it is
// an 8-bit one iconv knows, else "ISO-8859-1".
QString TermCodePage();
// The rule for a locale's character set name (as nl_langinfo(CODESET) gives it).
QString TermCodePageFor(const QString& localeCharset);
// A byte in the given code page (ISO-8859-1 for a byte the code page does not define).
QString TermCodePageChar(int byte, const QString& codePage);

// The bytes of a send line: "0x" and two hex digits stand for a byte, one blank on each side
// of such a token separates; CR and LF appended. nullopt for a "0x" with no hex pair after.
std::optional<QByteArray> TermSendBytes(const QString& text, bool cr, bool lf);

// The stored form of a table's 256 entries: "1"/"0" + text each, comma separated, quoted when
// the entry holds a character up to 32, "," or '"' (inner quotes doubled).
QString TermTableText(const TTermTable& t);
// Reads the stored form; unquoted blanks and control characters end an entry.
void TermTableFromText(const QString& text, TTermTable& t);
// The templates of a new table: "ANSI" (control names, code-page characters), "HEX" ("00 "..),
// "DEZ" ("000 "..), the line break on byte 13 only.
TTermTable TermTemplate(const QString& kind, const QString& name);

// The port's path: "/dev/" put in front unless present; nullopt for a name with ".." or a
// further "/" after the prefix (the pty's "/dev/pts/N" stays as it is).
std::optional<QString> TermPortPath(const QString& port);

}  // namespace vorak
