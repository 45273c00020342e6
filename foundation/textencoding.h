#pragma once
// Encoding guess and conversion of text files read whole (the configuration file, CAD
// parts lists): UTF-8 with and without byte-order mark is recognised by itself, other
// text is judged by uchardet (loaded at run time) and converted with iconv.
#include <QByteArray>
#include <QString>

namespace vorak {

bool IsValidUtf8(const QByteArray& bytes);
// "utf8bom", "utf8" or the guesser's charset in lower case; fallback when the guesser is
// missing or finds nothing but ASCII/UTF-8 in text that is not valid UTF-8.
QString GuessTextEncoding(const QByteArray& bytes, const QString& fallback = QStringLiteral("windows-1252"));
// The text of bytes in the given encoding (a BOM is dropped); a byte the code page lacks,
// or every byte when iconv does not know the charset, is taken as Latin-1.
QString DecodeText(const QByteArray& bytes, const QString& encoding);
// The bytes of text in the iconv charset encoding (no byte-order mark). A character the
// charset cannot hold becomes "?"; unrepresentable counts them. Empty and ok false when
// iconv does not know the charset.
QByteArray EncodeText(const QString& text, const QString& encoding, int* unrepresentable = nullptr, bool* ok = nullptr);

}  // namespace vorak
