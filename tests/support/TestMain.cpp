#include <QApplication>
#include <gtest/gtest.h>

#ifdef TESSALY_TEST_APPLICATION_HEADER
#include TESSALY_TEST_APPLICATION_HEADER
using TTestApplication = TESSALY_TEST_APPLICATION_CLASS;
#else
using TTestApplication = QApplication;
#endif

// Every test executable gets an application object (offscreen when no platform is named), so
// tests of widgets, pictures and event-driven code run alike.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TTestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
