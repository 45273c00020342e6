// Encoding guess and conversion of loaded text files.
#include <QLibrary>
#include <QStringDecoder>

#include <iconv.h>

#include <algorithm>
#include <uchardet/uchardet.h>

#include <cerrno>
#include <vector>

#include "foundation/textencoding.h"

namespace vorak {

namespace {

// uchardet is loaded at run time, so the program also starts where it is missing (a
// non-UTF-8 text is then taken in the caller's fallback encoding).
struct Uchardet {
    // Taking the types from the uchardet header keeps these pointers in step with its
    // declarations, although the functions are only looked up at run time.
    decltype(&uchardet_new) make = nullptr;
    decltype(&uchardet_delete) destroy = nullptr;
    decltype(&uchardet_handle_data) feed = nullptr;
    decltype(&uchardet_data_end) end = nullptr;
    decltype(&uchardet_get_charset) charset = nullptr;
    // True only when all five functions were found, so callers test this one flag before using any
    // pointer.
    bool ok = false;

    Uchardet() {
        // The second argument is the library's major version, so on Linux the name tried is
        // libuchardet.so.0, which needs no development package.
        static QLibrary lib(QStringLiteral("uchardet"), 0);
        if (!lib.isLoaded() && !lib.load()) return;
        make = reinterpret_cast<decltype(make)>(lib.resolve("uchardet_new"));
        destroy = reinterpret_cast<decltype(destroy)>(lib.resolve("uchardet_delete"));
        feed = reinterpret_cast<decltype(feed)>(lib.resolve("uchardet_handle_data"));
        end = reinterpret_cast<decltype(end)>(lib.resolve("uchardet_data_end"));
        charset = reinterpret_cast<decltype(charset)>(lib.resolve("uchardet_get_charset"));
        ok = make && destroy && feed && end && charset;
    }
};

// Built once on first use; a failed load is remembered and not tried again while the program runs.
const Uchardet& detector() {
    static const Uchardet d;
    return d;
}

}  // namespace

bool IsValidUtf8(const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end count as an error, so a lone 0xC3 byte is
    // invalid. The conversion to QString is what runs the decoder; without it hasError() would
    // have nothing to report.
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(dec(bytes));
    return !dec.hasError();
}

QString GuessTextEncoding(const QByteArray& bytes, const QString& fallback) {
    // This must come before the plain check, because text with a byte-order mark is valid UTF-8
    // too and would lose the distinction.
    if (bytes.startsWith("\xEF\xBB\xBF")) return QStringLiteral("utf8bom");
    if (IsValidUtf8(bytes)) return QStringLiteral("utf8");
    QString cs;
    const Uchardet& d = detector();
    if (d.ok) {
        uchardet_t h = d.make();
        if (h) {
            if (d.feed(h, bytes.constData(), std::size_t(bytes.size())) == 0) {
                d.end(h);
                // The returned name belongs to the handle, so it is copied into cs before destroy.
                const char* name = d.charset(h);
                if (name) cs = QString::fromLatin1(name).toLower();
            }
            d.destroy(h);
        }
    }
    // The bytes have already failed the UTF-8 check, so a guess of ASCII or UTF-8 cannot be right
    // and gives way to the fallback.
    if (cs.isEmpty() || cs == QLatin1String("ascii") || cs == QLatin1String("utf-8"))
        cs = fallback;
    return cs;
}

QString DecodeText(const QByteArray& input, const QString& encoding) {
    QByteArray bytes = input;
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    // Both names are handled here because "utf8bom" is this unit's own label and not an iconv
    // charset.
    if (encoding == QLatin1String("utf8bom") || encoding == QLatin1String("utf8")) return QString::fromUtf8(bytes);
    iconv_t cd = iconv_open("UTF-8", encoding.toLatin1().constData());
    if (cd == reinterpret_cast<iconv_t>(-1)) return QString::fromLatin1(bytes);
    QByteArray out;
    std::vector<char> buf(4096);
    char* in = bytes.data();
    std::size_t inLeft = std::size_t(bytes.size());
    // Each round fills at most one 4096-byte buffer; iconv moves in and inLeft forward by what it
    // consumed.
    while (inLeft > 0) {
        char* o = buf.data();
        std::size_t oLeft = buf.size();
        const std::size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        // Appended before the result is examined, since iconv may have converted many bytes before
        // it stopped.
        out.append(buf.data(), qsizetype(buf.size() - oLeft));
        if (r == std::size_t(-1)) {
            if (errno == E2BIG) continue;
            // a byte the code page does not have: keep it as Latin-1 and go on
            out += QString(QChar(uchar(*in))).toUtf8();
            // Exactly one byte is stepped over, which guarantees progress: 0x81 in windows-1252
            // comes out as U+0081 and conversion resumes behind it.
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return QString::fromUtf8(out);
}

namespace {
// Length of the UTF-8 sequence that starts with the byte c.
int utf8Length(uchar c) {
    // The high bits of the first byte give the length: 0xE2 & 0xF0 is 0xE0, so 3. A stray
    // continuation byte such as 0x82 counts as 1, so the caller still advances.
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 1;
}
}  // namespace

QByteArray EncodeText(const QString& text, const QString& encoding, int* unrepresentable, bool* ok) {
    if (unrepresentable) *unrepresentable = 0;
    iconv_t cd = iconv_open(encoding.toLatin1().constData(), "UTF-8");
    if (ok) *ok = cd != reinterpret_cast<iconv_t>(-1);
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    QByteArray bytes = text.toUtf8();
    QByteArray question("?");
    QByteArray out;
    std::vector<char> buf(4096);
    char* in = bytes.data();
    std::size_t inLeft = std::size_t(bytes.size());
    // Text and replacement characters share this path, so both go through the same descriptor and
    // its shift state.
    auto put = [&](char** from, std::size_t* left) {
        char* o = buf.data();
        std::size_t oLeft = buf.size();
        const std::size_t r = iconv(cd, from, left, &o, &oLeft);
        out.append(buf.data(), qsizetype(buf.size() - oLeft));
        return r;
    };
    while (inLeft > 0) {
        // A full buffer is no failure; the next round continues where iconv stopped.
        if (put(&in, &inLeft) != std::size_t(-1) || errno == E2BIG) continue;
        // a character the charset lacks (or a broken sequence): "?" in its place
        const std::size_t skip = std::min<std::size_t>(std::size_t(utf8Length(uchar(*in))), inLeft);
        in += skip;
        // iconv stops at the start of the failing character, so the whole sequence is skipped. For
        // "€" into ISO-8859-1 that is three bytes, one "?" and a count of one.
        inLeft -= skip;
        // Set anew each time because iconv advances the pointer and lowers the count.
        char* q = question.data();
        std::size_t qLeft = 1;
        put(&q, &qLeft);
        if (unrepresentable) ++*unrepresentable;
    }
    // A null input asks iconv for the closing sequence, for example the return to ASCII in
    // ISO-2022-JP; without it the text would end in the shifted state.
    std::size_t none = 0;
    char* o = buf.data();
    std::size_t oLeft = buf.size();
    iconv(cd, nullptr, &none, &o, &oLeft);  // the final shift state of stateful charsets
    out.append(buf.data(), qsizetype(buf.size() - oLeft));
    iconv_close(cd);
    return out;
}

}  // namespace vorak
