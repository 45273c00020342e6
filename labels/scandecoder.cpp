/*
 * Takes a scanned text apart into a command, a list of data elements or neither, and builds the
 * texts shown for it. ScanDecoder::decode works on a copy: it repairs separators typed as text,
 * records the display text, tries the command prefix, rewrites TME and LCSC codes into the message
 * form and only then looks for the message header. The rewriting functions leave a text they do
 * not recognise as it is, so decode can call them in a row.
 */
#include "labels/scandecoder.h"

namespace vorak {

namespace {

const QString kHeader = QStringLiteral("[)>");

QChar fiveSign(char16_t c) {
    switch (c) {
        case kScanStart: return QChar(0x2551);  // ║
        case kScanEOT: return QChar(0x2021);    // ‡
        case kScanCR: return QChar(0x00B6);     // ¶
        case kScanGS: return QChar(0x2194);     // ↔
        case kScanRS: return QChar(0x20AA);     // ₪
        default: return QChar();
    }
}

// ASCII only; QChar::isUpper would also accept letters such as Ä.
bool isUpper(QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); }
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// An identifier starts at i: an upper-case letter, or 1-3 digits and an upper-case letter.
bool identifierAt(const QString& t, qsizetype i) {
    // At most three digits count: "10D" and "123P" are identifiers, "1234P" is not. An i at the
    // end of the text gives false.
    qsizetype digits = 0;
    while (i + digits < t.size() && digits < 3 && isDigit(t.at(i + digits))) ++digits;
    return i + digits < t.size() && isUpper(t.at(i + digits));
}

// No RS stands before the EOT here, unlike in PartCodeBuilder::Text; decode cuts an element at
// either, so both forms read the same.
QString frame(const QStringList& elements) {
    return kHeader + QChar(kScanRS) + QStringLiteral("06") + QChar(kScanGS) + elements.join(QChar(kScanGS)) +
           QChar(kScanEOT);
}

}  // namespace

QString ControlCharName(char16_t c) {
    static const char* const names[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS", "HT", "LF",
                                           "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                           "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    return c < 32 ? QString::fromLatin1(names[c]) : QString();
}

QString Scan1DDisplay(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const QChar s = fiveSign(c.unicode());
        out += s.isNull() ? c : s;
    }
    return out;
}

QString Scan1DSearch(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (fiveSign(c.unicode()).isNull()) out += c;
    return out;
}

QString Scan2DDisplay(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // The five signs go first, because they are below 32 too and would otherwise come out as
        // [GS] or [CR].
        const QChar s = fiveSign(c.unicode());
        if (!s.isNull())
            out += s;
        else if (c.unicode() < 32)
            out += QLatin1Char('[') + ControlCharName(c.unicode()) + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

void FixScannerEnvelope(QString& text) {
    static const QString head = QStringLiteral("[)>RS06@");
    static const QString tail = QStringLiteral("@RSEOT") + QChar(kScanEOT);
    // The header is looked for at index 1, behind one leading character that is copied unchanged.
    // Without header or trailer the text stays as it is.
    if (text.size() < 1 + head.size() || QStringView(text).mid(1, head.size()) != head) return;
    const qsizetype t = text.indexOf(tail, 20);
    if (t < 0) return;
    QString out;
    out.reserve(text.size());
    out += text.at(0);
    out += kHeader + QChar(kScanRS) + QStringLiteral("06") + QChar(kScanGS);
    for (qsizetype i = 1 + head.size(); i < t; ++i) {
        const QChar c = text.at(i);
        // "@1PAB" gets a GS, while "me@firm" keeps its "@" because a lower-case letter follows.
        if (c == QLatin1Char('@') && identifierAt(text, i + 1))
            out += QChar(kScanGS);
        else
            out += c;
    }
    // The typed trailer becomes GS, RS and EOT; the second EOT is the real one that stood behind
    // it.
    out += QChar(kScanGS);
    out += QChar(kScanRS);
    out += QChar(kScanEOT);
    out += QChar(kScanEOT);
    for (qsizetype i = t + tail.size(); i < text.size(); ++i) {
        const QChar c = text.at(i);
        out += (c == QLatin1Char('@') && identifierAt(text, i + 1)) ? QChar(kScanGS) : c;
    }
    text = out;
}

void Calc2D_TME(QString& text, const QString& host) {
    if (host.isEmpty() || !text.contains(QStringLiteral("https://") + host + QStringLiteral("/details/"))) return;
    // Shared by tokens without a colon and by unknown keys, so the numbers follow the order in the
    // text.
    int counter = 11;
    QStringList out;
    for (const QString& token : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype colon = token.indexOf(QLatin1Char(':'));
        if (colon < 0) {
            if (token == QLatin1String("RoHS"))
                out << QStringLiteral("ERoHS");
            else
                out << QString::number(counter++) + QLatin1Char('P') + token;
            continue;
        }
        const QString key = token.left(colon);
        const QString rest = token.mid(colon + 1);
        QString id;
        // An unknown key stays in the value with its colon. The web link itself is such a token,
        // with "https" as its key, and so comes out whole behind its number.
        if (key == QLatin1String("QTY")) id = QStringLiteral("Q");
        else if (key == QLatin1String("PN")) id = QStringLiteral("1P");
        else if (key == QLatin1String("PO")) id = QStringLiteral("11K");
        else if (key == QLatin1String("CPO")) id = QStringLiteral("K");
        else if (key == QLatin1String("MFR")) id = QStringLiteral("1V");
        else if (key == QLatin1String("MPN")) id = QStringLiteral("P");
        else id = QString::number(counter++) + QLatin1Char('P') + key + QLatin1Char(':');
        out << id + rest;
    }
    text = frame(out);
}

void Calc2D_LCSC(QString& text) {
    qsizetype end = text.size();
    while (end > 0) {
        const QChar c = text.at(end - 1);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n') && c != QLatin1Char(' ')) break;
        --end;
    }
    if (end < 2 || text.at(0) != QLatin1Char('{') || text.at(end - 1) != QLatin1Char('}')) return;
    const QStringList items = text.mid(1, end - 2).split(QLatin1Char(','));
    if (items.size() < 2) return;
    // All items are checked before one is rewritten, so a text that only looks similar stays
    // whole. A missing colon gives -1 and fails as well.
    for (const QString& item : items)
        if (item.indexOf(QLatin1Char(':')) < 2) return;  // the key must be longer than one character
    QStringList out;
    for (const QString& item : items) {
        const qsizetype colon = item.indexOf(QLatin1Char(':'));
        const QString key = item.left(colon);
        const QString rest = item.mid(colon + 1);
        if (rest.isEmpty()) continue;
        if (key == QLatin1String("qty")) out << QStringLiteral("Q") + rest;
        else if (key == QLatin1String("pm")) out << QStringLiteral("1P") + rest;
        else if (key == QLatin1String("pc")) out << QStringLiteral("K") + rest;
    }
    // Also reached when no key was known: the message then has no elements.
    text = frame(out);
}

ScanDecoded ScanDecoder::decode(const QString& input) const {
    ScanDecoded d;
    QString work = input;
    FixScannerEnvelope(work);
    d.display = Scan2DDisplay(work);
    // Done after the display text is made, so that one still shows the start character, while the
    // prefix tests below find their text at index 0.
    if (work.startsWith(QChar(kScanStart))) work.remove(0, 1);

    static const QString prefix = QStringLiteral("Vorak:");
    if (work.startsWith(prefix)) {
        const qsizetype eot = work.indexOf(QChar(kScanEOT), 1);
        if (eot > 0) work.truncate(eot);
        d.kind = ScanDecoded::Command;
        d.commandText = work;
        d.command = work.mid(prefix.size());
        return d;
    }
    if (work.startsWith(QLatin1String("QTY:")) && work.contains(tmeHost_)) Calc2D_TME(work, tmeHost_);
    Calc2D_LCSC(work);

    qsizetype at = work.indexOf(kHeader);
    if (at < 0) return d;
    work.remove(0, at + kHeader.size());
    at = work.indexOf(QChar(kScanRS));
    if (at >= 0) work.remove(0, at + 1);
    at = work.indexOf(QLatin1String("06"));
    if (at < 0) return d;
    work.remove(0, at + 2);
    d.envelope = true;
    if (work.isEmpty()) return d;

    // Whatever character follows "06" is taken as the separator, GS or not.
    const QChar sep = work.at(0);
    QString rest;
    rest.reserve(work.size());
    for (qsizetype i = 1; i < work.size(); ++i) {
        const QChar c = work.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) rest += c;
    }
    // kind stays None here although envelope is already true.
    if (rest.isEmpty()) return d;
    // Each part is a copy that can be cut: the last one carries the trailer, so "Q5" + RS + EOT
    // becomes "Q5", and a part holding the trailer alone is dropped.
    for (QString e : rest.split(sep)) {
        const qsizetype rs = e.indexOf(QChar(kScanRS));
        if (rs >= 0) e.truncate(rs);
        const qsizetype eot = e.indexOf(QChar(kScanEOT));
        if (eot >= 0) e.truncate(eot);
        if (!e.isEmpty()) d.elements << e;
    }
    d.kind = ScanDecoded::Message;
    return d;
}

}  // namespace vorak
