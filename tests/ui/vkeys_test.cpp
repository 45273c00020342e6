// Virtual keys and characters of key events: by position and key, never by the event text.
#include <gtest/gtest.h>

#include "ui/vkeys.h"

using namespace vorak;

namespace {

TEST(VirtualKeys, KeysByCode) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        quint32 scan;
        int vk;
    };
    const Case cases[] = {
        {Qt::Key_Return, {}, 36, 13},
        {Qt::Key_Enter, Qt::KeypadModifier, 104, 13},
        {Qt::Key_Space, {}, 65, 32},
        {Qt::Key_PageUp, Qt::ControlModifier, 112, 33},
        {Qt::Key_PageDown, {}, 117, 34},
        {Qt::Key_Left, {}, 0, 37},
        {Qt::Key_Up, {}, 0, 38},
        {Qt::Key_Right, {}, 0, 39},
        {Qt::Key_Down, {}, 0, 40},
        {Qt::Key_F2, Qt::ShiftModifier, 68, 113},
        {Qt::Key_F12, {}, 96, 123},
        {Qt::Key_MediaStop, {}, 0, 178},
        {Qt::Key_MediaTogglePlayPause, {}, 0, 179},
        {Qt::Key_Plus, Qt::KeypadModifier, 86, 107},
        {Qt::Key_Minus, Qt::KeypadModifier, 82, 109},
        {Qt::Key_Plus, {}, 35, VK_OEM_PLUS},  // main row: not the keypad plus
        // the digit row by position: Ctrl+Shift+1 on a German layout reports "!"
        {Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier, 10, 49},
        {Qt::Key_Equal, Qt::ShiftModifier, 19, 48},
        {Qt::Key_3, Qt::ControlModifier, 0, 51},  // no scan code: the key itself
        // keypad digits do not count
        {Qt::Key_1, Qt::KeypadModifier, 87, 0},
        {Qt::Key_A, Qt::ControlModifier, 38, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(VirtualKeyOf(c.key, c.mods, c.scan), c.vk) << std::hex << c.key;
}

TEST(VirtualKeys, KeypadFlagIsNoModifier) {
    EXPECT_EQ(ShiftStateOf(Qt::KeypadModifier), Qt::NoModifier);
    EXPECT_EQ(ShiftStateOf(Qt::KeypadModifier | Qt::ControlModifier), Qt::ControlModifier);
}

TEST(VirtualKeys, ControlCharactersFromKeyAndCtrl) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {Qt::Key_A, Qt::ControlModifier, QString(), QString(QChar(char16_t(1)))},
        {Qt::Key_T, Qt::ControlModifier, QStringLiteral("t"), QString(QChar(char16_t(20)))},
        {Qt::Key_BracketRight, Qt::ControlModifier, QString(), QString(QChar(char16_t(29)))},
        {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("S"), QString(QChar(char16_t(19)))},
        {Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("a"), QStringLiteral("a")},
        {Qt::Key_Return, {}, QStringLiteral("\r"), QStringLiteral("\r")},
        {Qt::Key_X, {}, QStringLiteral("x"), QStringLiteral("x")},
        {Qt::Key_F2, {}, QString(), QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyCharOf(c.key, c.mods, c.text), c.expected) << std::hex << c.key;
}

}  // namespace
