// The storage LED buttons of the project page on the real main window: shown when the configuration names a
// serial port, hidden without one.
#include <QWidget>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include "foundation/configvalues.h"
#include "mainwindow_fixture.h"

using namespace vorak;

namespace {

class StorageLedWindow : public test::MainWindowTest {};

TEST_F(StorageLedWindow, ButtonsFollowTheConfiguredPort) {
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    const QString port = QString::fromLocal8Bit(name);
    struct Case {
        bool withPort;
        bool shown;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.withPort ? "with port" : "without port");
        COMPort.clear();
        writeIni(c.withPort ? ("[Programm]\nCOMPort=" + port + "\n").toUtf8() : QByteArray());
        ASSERT_NO_FATAL_FAILURE(start());
        for (const char* button : {"spPLED", "spPGLED"}) {
            auto* b = control<QWidget>(button);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(!b->isHidden(), c.shown) << button;
        }
        stop();
    }
    close(slave);
    close(master);
}

}  // namespace
