// Test main for window libraries: a QApplication on the offscreen platform.
#include <QApplication>
#include <gtest/gtest.h>

#include "test_env.h"

VORAK_TEST_SANITIZER_DEFAULTS

int main(int argc, char** argv) {
    vorak::test::applyTestEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
