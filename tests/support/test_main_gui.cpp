// Test main for window libraries: a QApplication on the offscreen platform.
#include <QApplication>
#include <gtest/gtest.h>

#include "foundation/missinghandler.h"
#include "test_env.h"

VORAK_TEST_SANITIZER_DEFAULTS

int main(int argc, char** argv) {
    vorak::test::applyTestEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    // a routine called by name that nobody registered and that is not listed as to come
    vorak::SetMissingHandlerHook(
        [](const QString& name) { ADD_FAILURE() << "no handler: " << name.toStdString(); });
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
