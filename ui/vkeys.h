#pragma once
// Virtual key numbers of the keys the program's handlers test, taken from a Qt key event
// by key position or unshifted key, never from the event text.
#include <QKeyEvent>
#include <QString>

namespace vorak {

inline constexpr int VK_RETURN = 13;
inline constexpr int VK_SPACE = 32;
inline constexpr int VK_PRIOR = 33;  // page up
inline constexpr int VK_NEXT = 34;   // page down
inline constexpr int VK_LEFT = 37;
inline constexpr int VK_UP = 38;
inline constexpr int VK_RIGHT = 39;
inline constexpr int VK_DOWN = 40;
inline constexpr int VK_DELETE = 46;
inline constexpr int VK_0 = 48;  // main-row digits 48..57
inline constexpr int VK_ADD = 107;       // keypad plus
inline constexpr int VK_SUBTRACT = 109;  // keypad minus
inline constexpr int VK_F1 = 112;        // F1..F12: 112..123
inline constexpr int VK_MEDIA_STOP = 178;
inline constexpr int VK_MEDIA_PLAY_PAUSE = 179;
inline constexpr int VK_OEM_PLUS = 187;   // plus of the main keyboard
inline constexpr int VK_OEM_MINUS = 189;  // minus of the main keyboard

// 0 when the key has no mapping here. Keypad keys never count as main-keyboard keys; the
// main-row digits are read by their position (the X11 key codes of the digit row), so a
// shifted digit on any layout still gives its digit.
int VirtualKeyOf(const QKeyEvent& event);
int VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode);

// The modifier set the handlers compare as a whole: Shift, Ctrl, Alt and Meta; the keypad
// flag is none of them.
Qt::KeyboardModifiers ShiftStateOf(Qt::KeyboardModifiers modifiers);

// The character a key press stands for: Ctrl with a letter or one of "@[\]^_" gives the
// control character #0..#31 from the key itself; otherwise the event's text when it is one
// character (Enter gives #13). Empty when the key produces no character.
QString KeyCharOf(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);
QString KeyCharOf(const QKeyEvent& event);

}  // namespace vorak
