#pragma once
// What a keyboard scanner typed, taken apart without any database: the program's own
// command codes ("Vorak:F2>-1"), the QR codes of the distributors TME and LCSC (rewritten
// into messages first), and messages in the ISO/IEC 15434 envelope (format 06) whose data
// elements are split off; everything else is left to the 1D path.
//
//   ScanDecoder dec(tmeHost);
//   ScanDecoded d = dec.decode(buffer);
//   if (d.kind == ScanDecoded::Message) for (const QString& e : d.elements) list.AddElem(e, false);
//   else if (d.kind == ScanDecoded::None) { Scan1DDisplay(buffer); Scan1DSearch(buffer); }
//
// Every step is linear in the length of the text.
#include <QString>
#include <QStringList>

namespace vorak {

inline constexpr char16_t kScanStart = 1;   // the scanner's start character
inline constexpr char16_t kScanEOT = 4;
inline constexpr char16_t kScanCR = 13;
inline constexpr char16_t kScanGS = 29;
inline constexpr char16_t kScanRS = 30;

// The 1D texts: the display text shows #1, #4, #13, #29 and #30 as "║", "‡", "¶", "↔" and
// "₪"; the search text has those five removed.
QString Scan1DDisplay(const QString& text);
QString Scan1DSearch(const QString& text);
// The 2D display text: the same five signs, then every other character below 32 as its
// abbreviation in brackets ("[NUL]", "[STX]", "[LF]", "[US]" ...).
QString Scan2DDisplay(const QString& text);
// The abbreviation of a control character 0..31 ("NUL" ... "US"); empty for others.
QString ControlCharName(char16_t c);

// Scanners that type the separators as text: "[)>RS06@" right after the start character
// and "@RSEOT" + EOT from the 21st character on. Repairs the header and trailer and turns an
// "@" into GS where an identifier follows it (an upper-case letter, or 1-3 digits and an
// upper-case letter); other "@" (mail addresses, URLs) stay.
void FixScannerEnvelope(QString& text);
// A TME code (it holds "https://" + host + "/details/"): tokens split at spaces become data
// elements (QTY→Q, PN→1P, PO→11K, CPO→K, MFR→1V, MPN→P, "RoHS"→ERoHS, the others numbered
// from 11P on) in a message.
void Calc2D_TME(QString& text, const QString& host);
// An LCSC code "{pc:..,pm:..,qty:..}" (trailing CR, LF and blanks aside) becomes a message
// with K, 1P and Q in the original order; other keys are dropped. Anything else stays.
void Calc2D_LCSC(QString& text);

struct ScanDecoded {
    enum Kind { None, Command, Message };
    Kind kind = None;
    QString command;      // the command after "Vorak:", cut at its first EOT
    QString commandText;  // what the log line shows: "Vorak:" and the command
    QStringList elements; // data elements, each cut at its first RS and EOT; empty ones left out
    QString display;      // the repaired text as the 2D log line shows it
    bool envelope = false;  // header "[)>" and "06" found: logged as a 2D scan even without elements
};

class ScanDecoder {
public:
    explicit ScanDecoder(QString tmeHost = QStringLiteral("www.tme.eu")) : tmeHost_(std::move(tmeHost)) {}
    ScanDecoded decode(const QString& text) const;
    const QString& tmeHost() const { return tmeHost_; }

private:
    QString tmeHost_;
};

}  // namespace vorak
