#include "support/ScratchDatabase.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test program runs with a real application object (widgets render offscreen in tests).
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    mirvo::test::releaseTestDatabases();
    return result;
}
