#include "ui/vkeys.h"

namespace vorak {

namespace {
// X11 key codes of the plus and minus keys of the main keyboard on a German layout (the
// positions that carry "+ * ~" and "- _").
constexpr quint32 kScanPlusDe = 35;
constexpr quint32 kScanMinusDe = 61;
}  // namespace

int VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode) {
    if (modifiers & Qt::KeypadModifier) return 0;
    if (nativeScanCode == kScanPlusDe && (qtKey == Qt::Key_Plus || qtKey == Qt::Key_Asterisk || qtKey == Qt::Key_AsciiTilde))
        return VK_OEM_PLUS;
    if (nativeScanCode == kScanMinusDe && (qtKey == Qt::Key_Minus || qtKey == Qt::Key_Underscore)) return VK_OEM_MINUS;
    switch (qtKey) {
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

}  // namespace vorak
