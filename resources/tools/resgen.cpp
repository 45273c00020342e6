// Generates the embedded data of the program from the tables below:
//   resgen <outdir>
// <outdir> gets smdcodes.csv, Lupe.cur, PopMenu.cur and Spruch.txt. The archive Spruch.zip is
// then packed from Spruch.txt, Hilfe.zip from the pages of resources/help (see regenerate.sh).
// Plain C++ without Qt so that it can run early in a build.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Binary mode keeps the "\r\n" line ends and the cursor bytes unchanged. After a failed open the
// stream ignores the write, so the one test at the end also reports a folder that is not there.
bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(f);
}

// ------------------------------------------------------------------ marking codes
struct Marking {
    const char* stempel;
    const char* typ;
    const char* hersteller;  // nullptr: written as NULL
    const char* base;
    const char* gehaeuse;
    const char* beschreibung;
};

// Marking codes of common small-signal devices as printed in their makers' data sheets.
const Marking kSemiconductors[] = {
    {"1AM", "MMBT3904", "ONS", "", "SOT-23", "NPN 40V 0.2A"},
    {"2A", "MMBT3906", "ONS", "", "SOT-23", "PNP 40V 0.2A"},
    {"1P", "MMBT2222A", "ONS", "", "SOT-23", "NPN 40V 0.6A"},
    {"1E", "BC847A", "NXP", "", "SOT-23", "NPN 45V 0.1A"},
    {"1F", "BC847B", "NXP", "", "SOT-23", "NPN 45V 0.1A"},
    {"1G", "BC847C", "NXP", "", "SOT-23", "NPN 45V 0.1A"},
    {"1B", "BC846B", "NXP", "", "SOT-23", "NPN 65V 0.1A"},
    {"1K", "BC848B", "NXP", "", "SOT-23", "NPN 30V 0.1A"},
    {"3E", "BC857A", "NXP", "", "SOT-23", "PNP 45V 0.1A"},
    {"3F", "BC857B", "NXP", "", "SOT-23", "PNP 45V 0.1A"},
    {"3G", "BC857C", "NXP", "", "SOT-23", "PNP 45V 0.1A"},
    {"3B", "BC856B", "NXP", "", "SOT-23", "PNP 65V 0.1A"},
    {"6A", "BC817-16", "NXP", "", "SOT-23", "NPN 45V 0.5A"},
    {"6B", "BC817-25", "NXP", "", "SOT-23", "NPN 45V 0.5A"},
    {"6C", "BC817-40", "NXP", "", "SOT-23", "NPN 45V 0.5A"},
    {"5A", "BC807-16", "NXP", "", "SOT-23", "PNP 45V 0.5A"},
    {"5B", "BC807-25", "NXP", "", "SOT-23", "PNP 45V 0.5A"},
    {"5C", "BC807-40", "NXP", "", "SOT-23", "PNP 45V 0.5A"},
    {"A6", "BAS16", "NXP", "", "SOT-23", "Schaltdiode 100V"},
    {"A7", "BAV99", "NXP", "", "SOT-23", "2 Dioden in Serie"},
    {"A4", "BAV70", "NXP", "", "SOT-23", "2 Dioden, gem. Kathode"},
    {"A1", "BAW56", "NXP", "", "SOT-23", "2 Dioden, gem. Anode"},
    {"702", "2N7002", nullptr, "", "SOT-23", "N-MOSFET 60V 0.3A"},
};

// A null pointer becomes a bare NULL and an empty string a pair of quotes, so the two stay
// distinct in the file. Quotes within a value are not doubled; the table entries must not contain
// any.
std::string csvField(const char* s) { return s ? std::string("\"") + s + "\"" : std::string("NULL"); }

// The resistance of an EIA-96 code in the program's notation: shortest decimal, "k" or "M"
// where needed, then the ohm sign.
std::string eiaText(std::int64_t centiOhm) {
    // The value is a whole number of hundredths of an ohm, so the text is made without
    // floating-point rounding. 100000 of them are 1 k, 100000000 are 1 M.
    const char* prefix = "";
    std::int64_t scale = 100;  // hundredths of the unit
    if (centiOhm >= 100000000) {
        prefix = "M";
        scale = 100000000;
    } else if (centiOhm >= 100000) {
        prefix = "k";
        scale = 100000;
    }
    // value = centiOhm / scale, at most three significant digits
    const std::int64_t whole = centiOhm / scale;
    std::int64_t frac = centiOhm % scale;
    std::string fracDigits;
    // Long division, one decimal place per turn, that stops once nothing remains, so no trailing
    // zeros appear while inner ones are kept. 499000 has scale 100000, whole 4 and remainder
    // 99000; the digits 9 and 9 give "4.99k". 102000 gives 0 and 2, so "1.02k".
    for (std::int64_t d = scale / 10; d >= 1 && frac > 0; d /= 10) {
        fracDigits += char('0' + frac / d);
        frac %= d;
    }
    std::string s = std::to_string(whole);
    if (!fracDigits.empty()) s += "." + fracDigits;
    return s + prefix + "\xE2\x84\xA6";  // U+2126
}

// Builds the whole table as text: a header line, the marking codes, then 96 times 8 resistor
// codes. Both kinds of line have six fields, in the order of the header.
std::string smdCodes() {
    std::string out = "\"stempel\";\"typ\";\"hersteller\";\"base\";\"gehaeuse\";\"beschreibung\"\r\n";
    for (const Marking& m : kSemiconductors) {
        out += csvField(m.stempel) + ";" + csvField(m.typ) + ";" + csvField(m.hersteller) + ";" + csvField(m.base) +
               ";" + csvField(m.gehaeuse) + ";" + csvField(m.beschreibung) + "\r\n";
    }
    // EIA-96: 96 values of the E96 series, multiplier letters Y X A B C D E F (0.01 .. 100,000)
    const char letters[] = {'Y', 'X', 'A', 'B', 'C', 'D', 'E', 'F'};
    for (int i = 0; i < 96; ++i) {
        // Rounding gives the three-digit series value: i 0 is 100, i 1 is 102 (from 102.43), i 2
        // is 105 (from 104.91, where truncation would give 104) and i 95 is 976.
        const auto base = std::int64_t(std::lround(100.0 * std::pow(10.0, i / 96.0)));
        std::int64_t centi = base;  // Y: base * 0.01 ohm = base centi-ohm
        // The order of the letters matters, as each turn multiplies by ten: 01Y is 1 ohm and 01F
        // is 10 M. Code 96F reaches 9760000000 hundredths, which needs more than 32 bits.
        for (char letter : letters) {
            // Exactly two digits, a letter and the terminator; i + 1 stays within 1 to 96.
            char code[4];
            std::snprintf(code, sizeof code, "%02d%c", i + 1, letter);
            out += std::string("\"") + code + "\";\"" + eiaText(centi) +
                   "\";\"EIA-96\";\"EIA-96\";\"EIA-96\";\"EIA-96\"\r\n";
            centi *= 10;
        }
    }
    return out;
}

// ------------------------------------------------------------------ cursors
struct Canvas {
    int size;
    std::vector<std::uint32_t> argb;  // top-down
    // Starts with all pixels at 0, which is fully transparent, so whatever a drawing leaves out
    // becomes see-through.
    explicit Canvas(int s) : size(s), argb(std::size_t(s) * std::size_t(s), 0) {}
    // Points outside the canvas are ignored, so a drawing need not clip its shapes.
    void set(int x, int y, std::uint32_t c) {
        if (x >= 0 && y >= 0 && x < size && y < size) argb[std::size_t(y) * std::size_t(size) + std::size_t(x)] = c;
    }
};

using Drawing = std::function<void(Canvas&, double scale)>;

// Alpha is in the top byte and the colours are not premultiplied, which matches the ARGB32 image
// that ParseCur fills. Only kGlass is partly transparent, with alpha 0x60.
constexpr std::uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu, kGlass = 0x60A0C8FFu, kGrey = 0xFF606060u;

void drawLupe(Canvas& c, double k) {
    // The added 0.5 puts the centre in the middle of pixel (9, 8) at scale 1 and (18, 16) at scale
    // 2, the hotspots that cursorFile writes for the two sizes.
    const double cx = 9.0 * k + 0.5, cy = 8.0 * k + 0.5, r = 7.0 * k;
    for (int y = 0; y < c.size; ++y)
        for (int x = 0; x < c.size; ++x) {
            // Measured from the middle of each pixel. At scale 1 the glass reaches to 5.5, the
            // black ring to 7 and a white rim to 8, which sets the ring off against dark
            // backgrounds.
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d <= r - 1.5 * k) c.set(x, y, kGlass);
            else if (d <= r) c.set(x, y, kBlack);
            else if (d <= r + 1.0 * k) c.set(x, y, kWhite);
        }
    // handle towards the lower right
    for (double t = r + 1.0 * k; t < 20.0 * k; t += 0.25) {
        // t runs along the 45-degree diagonal and w across it, with 0.7071 as the sine and cosine.
        // Both steps are below one pixel because the points are cut to whole coordinates.
        const double hx = cx + t * 0.7071, hy = cy + t * 0.7071;
        for (double w = -2.0 * k; w <= 2.0 * k; w += 0.5) {
            const int x = int(hx + w * 0.7071), y = int(hy - w * 0.7071);
            // The core up to 1.2 pixels from the axis, times the scale, is grey; the rest is a
            // white border.
            c.set(x, y, std::fabs(w) > 1.2 * k ? kWhite : kGrey);
        }
    }
    c.set(int(cx), int(cy), kBlack);  // the hot spot itself is visible
}

void drawPopMenu(Canvas& c, double k) {
    // arrow with its tip at (0, 0)
    const int len = int(16 * k);
    // The slanted edge advances about three pixels in four rows: row 7 ends at 3 + 1 = 4. Both
    // divisions cut off separately, so keep the same expression in the loop bound and in the edge
    // test.
    for (int y = 0; y < len; ++y)
        for (int x = 0; x <= y / 2 + y / 4 && x < len; ++x) c.set(x, y, (x == 0 || x == y / 2 + y / 4) ? kBlack : kWhite);
    // small menu box below right of the tip
    const int x0 = int(12 * k), y0 = int(12 * k), w = int(16 * k), h = int(16 * k);
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const bool border = x == x0 || y == y0 || x == x0 + w - 1 || y == y0 + h - 1;
            // Menu lines lie at box rows 2, 6, 10 and 14 at scale 1, and at 4, 12, 20 and 28 at
            // scale 2. They are one pixel thick in both sizes.
            const bool line = ((y - y0) % int(4 * k) == int(2 * k)) && x > x0 + int(2 * k) && x < x0 + w - int(2 * k);
            c.set(x, y, border || line ? kBlack : kWhite);
        }
}

// Low byte first whatever the host, as u16 in the cursor reader expects: 0x1234 becomes 34 12.
void put16(std::string& s, unsigned v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}

// Produces one image as a 40-byte header, the colour rows and the AND mask, the layout that
// ParseCur checks. A 32-pixel canvas gives 40 + 4096 + 128 = 4264 bytes.
std::string dibImage(const Canvas& c) {
    std::string s;
    const int n = c.size;
    const std::uint32_t maskRow = std::uint32_t((n + 31) / 32 * 4);
    // The header fields go by position: ParseCur reads its length at 0, the width at 4, the
    // doubled height at 8, the bit depth at 14 and the compression at 16. Adding or dropping a
    // field here would shift the pixels.
    put32(s, 40);
    put32(s, std::uint32_t(n));
    put32(s, std::uint32_t(2 * n));  // colour image and mask
    put16(s, 1);
    put16(s, 32);
    put32(s, 0);
    // Size of the colour rows and the mask together, without the header.
    put32(s, std::uint32_t(n * n * 4) + maskRow * std::uint32_t(n));
    put32(s, 0);
    put32(s, 0);
    put32(s, 0);
    put32(s, 0);
    for (int y = n - 1; y >= 0; --y)  // bottom-up, B G R A
        for (int x = 0; x < n; ++x) {
            const std::uint32_t p = c.argb[std::size_t(y) * std::size_t(n) + std::size_t(x)];
            s += char(p & 0xFF);
            s += char((p >> 8) & 0xFF);
            s += char((p >> 16) & 0xFF);
            s += char((p >> 24) & 0xFF);
        }
    for (int y = n - 1; y >= 0; --y) {  // AND mask: 1 = transparent
        // maskRow is already rounded up to four bytes, so the zeros it starts with include the
        // padding.
        std::string row(maskRow, '\0');
        for (int x = 0; x < n; ++x)
            if ((c.argb[std::size_t(y) * std::size_t(n) + std::size_t(x)] >> 24) == 0)
                row[std::size_t(x / 8)] = char(row[std::size_t(x / 8)] | (0x80 >> (x % 8)));
        s += row;
    }
    return s;
}

// Draws the same picture at 32 and 64 pixels. The hotspot is given for the small one and doubled
// for the large one, so a drawing has to scale all its coordinates with its factor.
std::string cursorFile(const Drawing& draw, int hx, int hy) {
    Canvas small(32), large(64);
    draw(small, 1.0);
    draw(large, 2.0);
    const std::string a = dibImage(small), b = dibImage(large);
    std::string s;
    put16(s, 0);
    put16(s, 2);
    // The number of images must agree with the entries of dir and with the 2 * 16 directory bytes
    // in off1.
    put16(s, 2);
    // The offsets count from the start of the file: 6 + 32 = 38 for the small image and 38 + 4264
    // = 4302 for the large one.
    const std::uint32_t off1 = 6 + 2 * 16, off2 = off1 + std::uint32_t(a.size());
    const struct {
        int size, hx, hy;
        std::uint32_t bytes, offset;
    } dir[] = {{32, hx, hy, std::uint32_t(a.size()), off1}, {64, 2 * hx, 2 * hy, std::uint32_t(b.size()), off2}};
    for (const auto& d : dir) {
        s += char(d.size & 0xFF);  // 64 fits in a byte
        s += char(d.size & 0xFF);
        s += char(0);
        s += char(0);
        // In a cursor these two words hold the hotspot, which ParseCur takes from bytes 4 to 7 of
        // the entry.
        put16(s, unsigned(d.hx));
        put16(s, unsigned(d.hy));
        put32(s, d.bytes);
        put32(s, d.offset);
    }
    // The small image has to come first, since off2 was computed from its length.
    return s + a + b;
}

// ------------------------------------------------------------------ sayings
const char* const kSayings[] = {
    "Ein Bauteil, das man sucht, liegt immer in der letzten Kiste.",
    "Wer sein Lager pflegt, findet den Widerstand vor dem Lötkolben.",
    "Ein Kondensator ohne Beschriftung ist ein Rätsel mit zwei Beinen.",
    "Messen ist besser als Vermuten, Notieren ist besser als Messen.",
    "Die Stückliste ist fertig, wenn das letzte Teil bestellt ist.",
    "Jede Kiste hat ein Fach zu wenig.",
    "Der Schaltplan stimmt, bis die Platine kommt.",
    "Rauch ist die schnellste Form der Fehlersuche, aber nicht die billigste.",
    "Eine gute Beschriftung spart eine lange Suche.",
    "Bestellt wird immer ein Stück zu wenig.",
    "Das Datenblatt weiß mehr als die Erinnerung.",
    "Ordnung im Lager ist halbe Entwicklung.",
    "Der Lötzinn reicht genau bis zur letzten Lötstelle minus eins.",
    "Wer die Polarität prüft, wechselt seltener Elkos.",
    "Auch ein Nullohmwiderstand will gezählt werden.",
    "Ein Projekt ohne Versionen ist eine Geschichte ohne Kapitel.",
    "Die beste Sicherung ist die, die man vorher eingebaut hat.",
    "Heute eingebucht ist morgen gefunden.",
    "Zwei Multimeter, drei Messwerte.",
    "Kleine Gehäuse, große Pinzetten.",
};

// Starts with the UTF-8 byte order mark, which tells a reader how to decode the umlauts, and puts
// one saying on each line.
std::string sayings() {
    std::string s = "\xEF\xBB\xBF";
    for (const char* l : kSayings) s += std::string(l) + "\r\n";
    return s;
}

}  // namespace

// Exit code 2 means a wrong call, 1 a file that could not be written, 0 success. The output folder
// must already exist, as opening a file does not create it.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: resgen <outdir>\n";
        return 2;
    }
    const std::string out = argv[1];
    bool ok = writeFile(out + "/smdcodes.csv", smdCodes());
    // After a failure the remaining files are skipped, while those already written stay. The point
    // (9, 8) is the lens centre in drawLupe; change both together.
    ok = ok && writeFile(out + "/Lupe.cur", cursorFile(drawLupe, 9, 8));
    // The hotspot is the tip of the arrow, which drawPopMenu places at the corner in both sizes.
    ok = ok && writeFile(out + "/PopMenu.cur", cursorFile(drawPopMenu, 0, 0));
    ok = ok && writeFile(out + "/Spruch.txt", sayings());
    if (!ok) {
        std::cerr << "resgen: cannot write the output files\n";
        return 1;
    }
    return 0;
}
