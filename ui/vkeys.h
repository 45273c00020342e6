#pragma once
// Virtual key numbers of the keys the program's handlers test, taken from a Qt key event
// by key position or unshifted key, never from the event text.
#include <QKeyEvent>

namespace vorak {

inline constexpr int VK_OEM_PLUS = 187;   // plus of the main keyboard
inline constexpr int VK_OEM_MINUS = 189;  // minus of the main keyboard

// 0 when the key has no mapping here. Keypad keys never count as main-keyboard keys.
int VirtualKeyOf(const QKeyEvent& event);
int VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode);

}  // namespace vorak
