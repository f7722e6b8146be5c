#include <QApplication>
#include <gtest/gtest.h>

#ifdef TESSALY_TEST_APPLICATION_HEADER
#include TESSALY_TEST_APPLICATION_HEADER
using TTestApplication = TESSALY_TEST_APPLICATION_CLASS;
#else
using TTestApplication = QApplication;
#endif

// Every test executable gets an application object, offscreen, with home and cache folders
// inside the build tree (so no test touches the user's documents or cache) and a UTF-8 locale
// for the tools it runs.
int main(int argc, char **argv)
{
    qputenv("HOME", TESSALY_TEST_HOME);
    qputenv("XDG_CACHE_HOME", TESSALY_TEST_HOME "/.cache");
    qputenv("LC_ALL", "C.UTF-8");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TTestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
