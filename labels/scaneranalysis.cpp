/*
 * Provides fixed sample codes and turns what a scanner delivers, as key presses or raw bytes, into
 * readable lines. The functions keep no state and do not depend on each other; control characters
 * are shown through the helpers of the scan decoder, except in the hex dump, which puts a dot.
 */
#include "labels/scaneranalysis.h"

#include "foundation/textencoding.h"
#include "labels/scandecoder.h"

namespace vorak {

QString ScanerCode2D() {
    // The literals are split where a hex digit follows an escape, because the escape would run on:
    // \x1e06 would be one character.
    return QStringLiteral("[)>\x1e" "06\x1dPVorak\x1d" "1PVorak12345\x1d" "1VVorak\x1e\x04");
}

QString ScanerCode2DSonder() {
    return QStringLiteral("[)>\x1e" "06\x1dPVorak\x1d" "1P") +
           QString::fromUtf8("µäöüß|żóś|€\u2126¶≤≥±≈Ø|☺☻♣БЖД會聲金") + QStringLiteral("\x1d" "1VVorak\x1e\x04");
}

QString ScanerCode1D() { return QStringLiteral("12345678"); }

QString ScanerKeyPressLine(const QString& ch) {
    QString text = !ch.isEmpty() && ch.at(0).unicode() < 32 ? QLatin1Char('[') + ControlCharName(ch.at(0).unicode()) + QLatin1Char(']')
                                                           : ch;
    text += QLatin1Char(' ');
    // "ä" gives "KP: ä  C3 195 A4 164", each byte in hex and decimal, with at most seven bytes
    // shown.
    const QByteArray bytes = ch.toUtf8().left(7);
    for (char c : bytes) {
        const int b = quint8(c);
        text += QStringLiteral(" %1 %2").arg(QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper()).arg(b);
    }
    return QStringLiteral("KP: ") + text;
}

QStringList ScanerHexDump(const QByteArray& data) {
    QStringList lines;
    for (qsizetype at = 0; at < data.size(); at += 16) {
        const QByteArray row = data.mid(at, 16);
        QString hex, chars;
        for (char c : row) {
            const int b = quint8(c);
            hex += QStringLiteral("%1 ").arg(b, 2, 16, QLatin1Char('0')).toUpper();
            chars += b < 32 ? QString::fromUtf8("·") : QString(QChar(char16_t(b)));
        }
        // 16 bytes take 48 characters, so a shorter last row is padded and its character column
        // stays aligned.
        lines << hex.leftJustified(48) + QLatin1Char(' ') + chars;
    }
    return lines;
}

QString ScanerMemoText(const QByteArray& data) {
    QString encoding = GuessTextEncoding(data);
    if (encoding.startsWith(QLatin1String("utf8"))) encoding = QStringLiteral("UTF-8");
    const QString text = DecodeText(data, encoding);
    const QString ansi = DecodeText(EncodeText(text, QStringLiteral("windows-1252")), QStringLiteral("windows-1252"));
    return Scan2DDisplay(ansi);
}

QString ScanerCodeCaption(const QString& code) { return Scan1DDisplay(code); }

}  // namespace vorak
