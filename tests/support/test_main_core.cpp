// Test main for logic libraries: a QCoreApplication around the GoogleTest run.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "test_env.h"

VORAK_TEST_SANITIZER_DEFAULTS

int main(int argc, char** argv) {
    vorak::test::applyTestEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
