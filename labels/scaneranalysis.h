#pragma once
// What the scanner analysis window shows of a recording, without widgets: the test codes, the
// line of one typed character, the hex dump and the recorded text with its control characters
// made visible (the recording is whatever the scanner typed, so every function takes any bytes).
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vorak {

// The test codes: RS, GS and EOT as separators; the special one in UTF-8 with the ohm sign.
QString ScanerCode2D();
QString ScanerCode2DSonder();
QString ScanerCode1D();  // "12345678"

// "KP: " line of one character: the character (its control name below the space) and each
// UTF-8 byte as hex and decimal.
QString ScanerKeyPressLine(const QString& ch);
// Lines of 16 bytes: the hex bytes (48 characters), a space, the bytes as characters ("·"
// below 32).
QStringList ScanerHexDump(const QByteArray& data);
// The recording as the memo shows it: decoded by its detected encoding, held to Windows-1252,
// control characters as signs and names.
QString ScanerMemoText(const QByteArray& data);
// The test code's text as lbCode shows it (#1, #4, #13, #29, #30 as signs).
QString ScanerCodeCaption(const QString& code);

}  // namespace vorak
