/*
 * Carries received bytes from one thread to another through a ring, and turns them into lines for
 * a view. The ring needs no lock: each side stores only its own position, packed with a generation
 * number into one atomic value, and a clear merely raises the shared generation. The converter
 * keeps no state between chunks, so the caller passes in the open last line and gets it back as
 * the first entry. The rest parses send lines, reads and writes conversion tables and checks port
 * names.
 */
#include "extras/terminal.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <langinfo.h>

#include "foundation/textencoding.h"

namespace vorak {

// ---- ring -----------------------------------------------------------------------------------

TTermRing::TTermRing(int capacity) : capacity_(std::max(2, capacity)), buf_(new char[std::size_t(capacity_)]) {}

// One place always stays free, so that equal positions mean empty and not full. Example with
// capacity 8, write position 6 and read position 3: 3 bytes are used and 4 fit. Of 6 new bytes 2
// go to the end of the buffer and 2 to its start, the write position becomes 2, and 2 bytes are
// reported as lost.
qint64 TTermRing::Push(const char* data, qint64 size, std::optional<quint32> seenGeneration) {
    if (size <= 0) return 0;
    const quint32 gen = gen_.load(std::memory_order_acquire);
    if (seenGeneration && *seenGeneration != gen) return 0;  // received before a clear
    quint64 w = write_.load(std::memory_order_relaxed);
    if (Gen(w) != gen) {
        // a clear: nothing is written until the consumer has left the old bytes
        if (Gen(read_.load(std::memory_order_acquire)) != gen) return 0;
        w = Pack(gen, 0);
        write_.store(w, std::memory_order_release);
    }
    const quint64 r = read_.load(std::memory_order_acquire);
    // Another clear may have come since gen was read, and the consumer may have followed it; the
    // two positions then belong to different generations and cannot be compared.
    if (Gen(r) != gen) return 0;
    const qint64 wp = Pos(w), rp = Pos(r);
    const qint64 used = (wp - rp + capacity_) % capacity_;
    const qint64 room = capacity_ - 1 - used;
    const qint64 n = std::min(size, room);
    const qint64 first = std::min<qint64>(n, capacity_ - wp);
    if (first > 0) std::memcpy(buf_.get() + wp, data, std::size_t(first));
    if (n > first) std::memcpy(buf_.get(), data + first, std::size_t(n - first));
    // Stored after the copy and with release order, so a consumer that sees the new position also
    // sees the bytes before it.
    write_.store(Pack(gen, quint32((wp + n) % capacity_)), std::memory_order_release);
    const qint64 lost = size - n;
    if (lost > 0) dropped_.fetch_add(lost, std::memory_order_relaxed);
    return lost;
}

QByteArray TTermRing::Pop(int max, quint32* generation) {
    const quint32 gen = gen_.load(std::memory_order_acquire);
    if (generation) *generation = gen;
    quint64 r = read_.load(std::memory_order_relaxed);
    // Taking over the new generation acknowledges the clear; until this store is visible, Push
    // writes nothing.
    if (Gen(r) != gen) {
        r = Pack(gen, 0);
        read_.store(r, std::memory_order_release);
    }
    const quint64 w = write_.load(std::memory_order_acquire);
    // While the producer has not restarted at 0, its position still refers to the old bytes and
    // nothing may be taken.
    if (Gen(w) != gen || max <= 0) return {};
    const qint64 wp = Pos(w), rp = Pos(r);
    const qint64 avail = (wp - rp + capacity_) % capacity_;
    const qint64 n = std::min<qint64>(avail, max);
    QByteArray out(int(n), Qt::Uninitialized);
    const qint64 first = std::min<qint64>(n, capacity_ - rp);
    if (first > 0) std::memcpy(out.data(), buf_.get() + rp, std::size_t(first));
    if (n > first) std::memcpy(out.data() + first, buf_.get(), std::size_t(n - first));
    // Hands the places back to the producer, so it must follow the copy; any earlier, Push could
    // overwrite bytes still being read.
    read_.store(Pack(gen, quint32((rp + n) % capacity_)), std::memory_order_release);
    return out;
}

// Leaves both positions alone, because each is stored by one side only; producer and consumer
// notice the new number on their next call.
void TTermRing::Clear() { gen_.fetch_add(1, std::memory_order_acq_rel); }

int TTermRing::WritePos() const {
    const quint64 w = write_.load(std::memory_order_acquire);
    return Gen(w) == gen_.load(std::memory_order_acquire) ? int(Pos(w)) : 0;
}

int TTermRing::ReadPos() const {
    const quint64 r = read_.load(std::memory_order_acquire);
    return Gen(r) == gen_.load(std::memory_order_acquire) ? int(Pos(r)) : 0;
}

// ---- converter ------------------------------------------------------------------------------

QString TermControlName(int byte) {
    static const char* const names[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT", "LF",
                                        "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                        "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    if (byte >= 0 && byte < 32) return QLatin1Char('[') + QLatin1String(names[byte]) + QLatin1Char(']');
    if (byte == 127) return QStringLiteral("[DEL]");
    return {};
}

QString TermCodePageFor(const QString& localeCharset) {
    static const QString latin1 = QStringLiteral("ISO-8859-1");
    const QString cs = localeCharset.trimmed().toUpper();
    // no 8-bit code page: Unicode and plain ASCII (the C locale)
    if (cs.isEmpty() || cs.startsWith(QLatin1String("UTF")) || cs.startsWith(QLatin1String("UCS")) ||
        cs == QLatin1String("ANSI_X3.4-1968") || cs == QLatin1String("ASCII") || cs == QLatin1String("US-ASCII"))
        return latin1;
    bool known = false;
    EncodeText(QStringLiteral("A"), localeCharset.trimmed(), nullptr, &known);
    return known ? localeCharset.trimmed() : latin1;
}

// The first call fixes the answer for the whole process. Before the locale is set, nl_langinfo
// describes the C locale, so calling this too early would settle on ISO-8859-1 for good.
QString TermCodePage() {
    // the application has set the locale from the environment by now
    static const QString cp = TermCodePageFor(QString::fromLatin1(nl_langinfo(CODESET)));
    return cp;
}

QString TermCodePageChar(int byte, const QString& codePage) {
    const char b = char(byte & 0xFF);
    if ((byte & 0xFF) < 128 || codePage.compare(QLatin1String("ISO-8859-1"), Qt::CaseInsensitive) == 0)
        return QString(QChar(char16_t(byte & 0xFF)));
    const QString text = DecodeText(QByteArray(1, b), codePage);
    return text.size() == 1 ? text : QString(QChar(char16_t(byte & 0xFF)));
}

QString TermCodePageChar(int byte) {
    static const QStringList table = [] {
        QStringList t;
        const QString cp = TermCodePage();
        for (int b = 0; b < 256; ++b) t << TermCodePageChar(b, cp);
        return t;
    }();
    return table.at(byte & 0xFF);
}

QStringList TermConvertChunk(const TTermChunkInput& in) {
    QStringList work{in.lastLine};
    QString cur = in.lastLine;
    auto newLine = [&] {
        work.last() = cur;
        work << QString();
        cur.clear();
    };
    // With breakMs 50 and the last data 51 ms ago the open line is closed, at exactly 50 ms it is
    // not. An empty line is left as it is, so a pause adds no blank lines.
    if (in.timedBreak && in.lastData.isValid() && in.now.isValid() &&
        in.lastData < in.now.addMSecs(-qint64(std::max(0, in.breakMs))) && !cur.isEmpty())
        newLine();
    switch (in.mode) {
    case TermMode::Ansi: {
        int before = -1;
        for (char ch : in.chunk) {
            const int b = static_cast<unsigned char>(ch);
            const QString shown = (b < 32 || b == 127) ? TermControlName(b) : TermCodePageChar(b);
            // Starting from an empty line, the bytes A, CR, LF give "A[CR][LF]" and a new empty
            // line; without this case the LF would get a line of its own.
            if (b == 10 && before == 13 && cur.isEmpty() && work.size() >= 2) {
                // CR LF ends one line: the LF stays with the line the CR ended
                work[work.size() - 2] += shown;
            } else {
                cur += shown;
                if (b == 13 || b == 10) newLine();
            }
            before = b;
        }
        break;
    }
    case TermMode::Hex:
        for (char ch : in.chunk) {
            cur += QStringLiteral("%1 ").arg(static_cast<unsigned char>(ch), 2, 16, QLatin1Char('0')).toUpper();
            // Each byte takes three characters, so 16 bytes fill a line that started empty.
            if (cur.size() >= 48) newLine();
        }
        break;
    case TermMode::Custom:
        if (in.table) {
            // The view keeps its last line and the chunk is not shown; a timed break made above is
            // given up too.
            if (!in.table->Usable()) return {in.lastLine};
            for (char ch : in.chunk) {
                const int b = static_cast<unsigned char>(ch);
                cur += in.table->texts[b];
                if (in.table->breaks[b]) newLine();
            }
            break;
        }
        [[fallthrough]];
    case TermMode::None: {
        QString raw;
        for (char ch : in.chunk) raw += TermCodePageChar(static_cast<unsigned char>(ch));
        work.last() = cur;
        // The chunk becomes one entry of its own, not joined to the open line, and line breaks
        // inside it are not split.
        work << raw;
        return work;
    }
    }
    // The open line lives in cur and its entry in the list is out of date until now; without this
    // the text since the last break would be missing.
    work.last() = cur;
    return work;
}

// ---- sending --------------------------------------------------------------------------------

namespace {

int HexValue(QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) return c.unicode() - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<QByteArray> TermSendBytes(const QString& text, bool cr, bool lf) {
    QByteArray out;
    // True at the start and after a token that has already taken its following blank; a blank met
    // then is real text. "A 0x42 C" sends ABC, because both blanks only separate. In "0x41  0x42"
    // the first blank belongs to the first token and the second one is sent, giving "A B".
    bool marker = true;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto token = [&](qsizetype at) -> bool {
        // "0x" at at, two characters after it
        const int hi = HexValue(text[at + 2]), lo = HexValue(text[at + 3]);
        if (hi < 0 || lo < 0) return false;
        out += char(hi * 16 + lo);
        i = at + 4;
        if (i < n && text[i] == QLatin1Char(' ')) {
            ++i;
            marker = true;
        } else {
            marker = false;
        }
        return true;
    };
    while (i < n) {
        if (text[i] == QLatin1Char('0') && i + 1 < n && text[i + 1] == QLatin1Char('x') && i + 3 < n) {
            if (!token(i)) return std::nullopt;
        } else if (!marker && text[i] == QLatin1Char(' ') && i + 2 < n && text[i + 1] == QLatin1Char('0') &&
                   text[i + 2] == QLatin1Char('x') && i + 4 < n) {
            if (!token(i + 1)) return std::nullopt;
        } else {
            out += text.mid(i, 1).toUtf8();
            ++i;
            marker = false;
        }
    }
    if (cr) out += char(13);
    if (lf) out += char(10);
    return out;
}

// ---- stored tables --------------------------------------------------------------------------

QString TermTableText(const TTermTable& t) {
    QStringList entries;
    for (int i = 0; i < t.texts.size(); ++i) {
        // The flag comes first, so even an entry with an empty text is one character long. A
        // missing flag is written as 0.
        QString e = (i < t.breaks.size() && t.breaks[i] ? QStringLiteral("1") : QStringLiteral("0")) + t.texts[i];
        const bool quote = std::any_of(e.begin(), e.end(), [](QChar c) {
            return c.unicode() <= 32 || c == QLatin1Char(',') || c == QLatin1Char('"');
        });
        // Inner quotes are doubled before the outer ones are added: a text of a," with a break is
        // stored as "1a,""".
        if (quote) e = QLatin1Char('"') + QString(e).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QLatin1Char('"');
        entries << e;
    }
    return entries.join(QLatin1Char(','));
}

void TermTableFromText(const QString& text, TTermTable& t) {
    t.texts.clear();
    t.breaks.clear();
    QStringList entries;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Running up to i == n yields the empty entry behind a trailing comma, so "1a," gives two
    // entries.
    while (i <= n) {
        QString e;
        // blanks and controls before an entry are skipped
        while (i < n && text[i].unicode() <= 32) ++i;
        if (i < n && text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        e += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                e += text[i++];
            }
        } else {
            while (i < n && text[i] != QLatin1Char(',') && text[i].unicode() > 32) e += text[i++];
        }
        // the rest up to the separator belongs to no entry
        while (i < n && text[i] != QLatin1Char(',')) ++i;
        entries << e;
        if (i >= n) break;
        ++i;
    }
    // The loop makes one empty entry even from an empty text, which must not become a table row.
    if (text.isEmpty()) entries.clear();
    for (const QString& e : entries) {
        // The number of entries is not checked here; Usable() tells whether there are 256.
        t.breaks << e.startsWith(QLatin1Char('1'));
        t.texts << e.mid(1);
    }
}

TTermTable TermTemplate(const QString& kind, const QString& name) {
    TTermTable t;
    t.name = name;
    for (int b = 0; b < 256; ++b) {
        // Byte 10 gives "0A " for HEX and "010 " for DEZ; any other kind gets the texts of the
        // last branch.
        if (kind == QLatin1String("HEX"))
            t.texts << QStringLiteral("%1 ").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        else if (kind == QLatin1String("DEZ"))
            t.texts << QStringLiteral("%1 ").arg(b, 3, 10, QLatin1Char('0'));
        else
            t.texts << ((b < 32 || b == 127) ? TermControlName(b) : TermCodePageChar(b));
        t.breaks << (b == 13);
    }
    return t;
}

std::optional<QString> TermPortPath(const QString& port) {
    static const QRegularExpression pts(QStringLiteral("^/dev/pts/\\d+$"));
    if (port.isEmpty() || port.contains(QLatin1String(".."))) return std::nullopt;
    // Must come before the "/" test below, which would refuse the slash in "pts/3".
    if (pts.match(port).hasMatch()) return port;
    const QString rest = port.startsWith(QLatin1String("/dev/")) ? port.mid(5) : port;
    if (rest.isEmpty() || rest.contains(QLatin1Char('/'))) return std::nullopt;
    return QStringLiteral("/dev/") + rest;
}

}  // namespace vorak
