// Test entry for suites that drive real widgets: one application object,
// offscreen unless a display is asked for.
#include "toolkit/application.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests (the build does, to register them) needs no window system.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    TApplication application;
    Application = &application;
    application.Initialize();
    const int result = RUN_ALL_TESTS();
    Application = nullptr;
    return result;
}
