/*
 * Turns a Qt key press into the number of a virtual key and, separately, into the character it
 * stands for. Both QKeyEvent overloads only unpack the event and pass it to the overload that does
 * the work. The key lookup goes from the most specific evidence to the least: keypad flag, key
 * position, then Qt key code. Nothing is kept between calls.
 */
#include "ui/vkeys.h"

namespace vorak {

namespace {
// X11 key codes of the plus and minus keys of the main keyboard on a German layout (the
// positions that carry "+ * ~" and "- _").
constexpr quint32 kScanPlusDe = 35;
constexpr quint32 kScanMinusDe = 61;
// X11 key codes of the digit row: "1" is 10 ... "9" is 18, "0" is 19.
constexpr quint32 kScanDigit1 = 10;
constexpr quint32 kScanDigit0 = 19;

// Enter gives the same number here as on the main keyboard; only plus and minus get numbers of
// their own.
int keypadKey(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Plus: return VK_ADD;
        case Qt::Key_Minus: return VK_SUBTRACT;
        case Qt::Key_Enter:
        case Qt::Key_Return: return VK_RETURN;
        default: return 0;  // keypad digits and the rest do not count
    }
}
}  // namespace

int VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode) {
    // Must come first, otherwise a keypad plus would reach the Key_Plus case below and come out as
    // VK_OEM_PLUS.
    if (modifiers & Qt::KeypadModifier) return keypadKey(qtKey);
    // Position 12 gives 48 + (12 - 10) + 1 = 51, the digit 3, whatever qtKey says. Zero sits after
    // nine in the row, so it needs its own branch.
    if (nativeScanCode >= kScanDigit1 && nativeScanCode <= kScanDigit0)
        return nativeScanCode == kScanDigit0 ? VK_0 : VK_0 + int(nativeScanCode - kScanDigit1) + 1;
    // Position and symbol must both match, because another layout can carry a different symbol at
    // position 35; such a key falls through to the tests below.
    if (nativeScanCode == kScanPlusDe && (qtKey == Qt::Key_Plus || qtKey == Qt::Key_Asterisk || qtKey == Qt::Key_AsciiTilde))
        return VK_OEM_PLUS;
    if (nativeScanCode == kScanMinusDe && (qtKey == Qt::Key_Minus || qtKey == Qt::Key_Underscore)) return VK_OEM_MINUS;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return VK_0 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return VK_F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_PageUp: return VK_PRIOR;
        case Qt::Key_PageDown: return VK_NEXT;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Delete: return VK_DELETE;
        case Qt::Key_MediaStop: return VK_MEDIA_STOP;
        case Qt::Key_MediaPlay:
        case Qt::Key_MediaPause:
        case Qt::Key_MediaTogglePlayPause: return VK_MEDIA_PLAY_PAUSE;
        // Catches plus and equal at other positions. Asterisk and tilde are absent, so they count
        // only at position 35.
        case Qt::Key_Plus:
        case Qt::Key_Equal: return VK_OEM_PLUS;
        case Qt::Key_Minus:
        case Qt::Key_Underscore: return VK_OEM_MINUS;
        default: return 0;
    }
}

int VirtualKeyOf(const QKeyEvent& event) {
    return VirtualKeyOf(event.key(), event.modifiers(), event.nativeScanCode());
}

Qt::KeyboardModifiers ShiftStateOf(Qt::KeyboardModifiers modifiers) {
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

QString KeyCharOf(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text) {
    const Qt::KeyboardModifiers m = ShiftStateOf(modifiers);
    // With Alt or Meta also held, the control characters are skipped and the event's text decides.
    if ((m & Qt::ControlModifier) && !(m & (Qt::AltModifier | Qt::MetaModifier))) {
        // Ctrl+C gives 3.
        if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return QString(QChar(char16_t(qtKey - Qt::Key_A + 1)));
        switch (qtKey) {
            // A string of length one holding character 0, which callers can tell from the empty
            // "no character" result.
            case Qt::Key_At: return QString(QChar(char16_t(0)));
            case Qt::Key_BracketLeft: return QString(QChar(char16_t(27)));
            case Qt::Key_Backslash: return QString(QChar(char16_t(28)));
            case Qt::Key_BracketRight: return QString(QChar(char16_t(29)));
            case Qt::Key_AsciiCircum: return QString(QChar(char16_t(30)));
            case Qt::Key_Underscore: return QString(QChar(char16_t(31)));
            default: break;
        }
    }
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) return QString(QChar(char16_t(13)));
    // one character (a surrogate pair counts as one)
    if (text.size() == 1 || (text.size() == 2 && text.at(0).isHighSurrogate())) return text;
    return {};
}

QString KeyCharOf(const QKeyEvent& event) { return KeyCharOf(event.key(), event.modifiers(), event.text()); }

}  // namespace vorak
